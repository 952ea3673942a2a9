#pragma once

#include "engine/core/IceVector3.h"
#include "game/boss/boss08/cBs08.h"
#include "game/boss/cBsShotFrame.h"

#include <cstdint>

/// One camel shell of boss 8's ring. It orbits the point where the boss's centre was when it was made,
/// widening to the ring's radius over the expand time; on the boss's kFlagShellsStop it brakes to a standstill
/// over the brake time; on kFlagShellsFire it reverses its turn and spirals outwards, and ends once it is
/// 400 px beyond the screen's left or right edge (not above or below). A hit it takes or lands spends it; it
/// ends with its boss (gone or kFlagDying). Killed, a plain shell leaves the common blood burst, a "g" shell
/// its own burst.
class cEshBs08Camel : public cBsShotFrame<cBs08>
{
public:
    static constexpr int32_t kDrawLayer = 16;
    static constexpr int32_t kTypeIndex = 28;
    static constexpr int32_t kHitParamId = 164;
    /// Pixels beyond the screen's side edge at which the shell ends.
    static constexpr float kScreenOutMargin = 400.0f;

    /// Makes a shell of `boss` from `spawn` under the shot layer of the current scene; null without one.
    static cEshBs08Camel* create(cBs08* boss, cBs08::CamelSpawn spawn);

    cEshBs08Camel(cBs08* boss, const cBs08::CamelSpawn& spawn);
    ~cEshBs08Camel() override = default;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// Only the sides count: a shell above or below the screen runs on.
    bool isOutOfView() override;
    /// Touching its partner spends the shell.
    bool consumeOnHit(bool newContact) override;
    bool reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result) override;
    void onKilled(const LastHit& lastHit) override;

    bool isGreen() const { return mSpawn.kind != 0; }
    const cBs08::CamelSpawn& getSpawn() const { return mSpawn; }
    const IceVector3& getOrbitCentre() const { return mOrbitCentre; }
    float getAngle() const { return mAngle; }
    float getRadius() const { return mRadius; }
    /// Degrees per frame.
    float getAngularSpeed() const { return mOmega; }
    float getRadialSpeed() const { return mRadialSpeed; }

protected:
    bool isClearedBy(cBs08& boss) override { return boss.hasFlag(cBs08::kFlagDying); }

private:
    /// Places the shell on its orbit.
    void place();
    /// One step of the turn and the widening.
    void turn(float dt);

    IceVector3 mOrbitCentre;
    float mAngle = 0.0f;
    float mRadius = 0.0f;
    cBs08::CamelSpawn mSpawn;
    float mOmega = 0.0f;
    float mRadialSpeed = 0.0f;
};
