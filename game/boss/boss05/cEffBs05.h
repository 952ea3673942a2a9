#pragma once

#include "engine/core/IceVector3.h"
#include "game/boss/boss05/iBs05Owner.h"
#include "game/boss/cEffOneShot.h"
#include "game/gimmick/cGmkDebris.h"

#include <cstdint>

/// Boss 5's effects, in three types carried in the creation flags: the dust smoke and the brake dust, which
/// end with one play of their motion, and the whirlwind of the tornado storm, which stays until the boss
/// sets its stop request.
class cEffBs05 : public cEffOneShot<iBs05Owner>
{
public:
    enum Type : int32_t
    {
        kSmoke = 0,
        kBrake = 1,
        kWhirlwind = 2,
        kTypeCount = 3,
    };

    static constexpr int32_t kDrawLayer = 16;
    /// The smoke is drawn behind the boss.
    static constexpr int32_t kSmokeDrawLayer = 14;

    /// Makes an effect of `type` at `position` under the effect layer of the current scene; null without
    /// one. A type outside 0-2 ends in its first frame.
    static cEffBs05* create(int32_t type, const IceVector3& position, uint32_t spawnParam);

    cEffBs05(int32_t type, const IceVector3& position, uint32_t spawnParam);
    ~cEffBs05() override = default;

    /// The type as the creation flags carry it (unchecked).
    uint32_t getEffectType() const { return getFlags(); }
    /// Ends the whirlwind at its next update.
    void setStopRequest() { mStopRequest = 1; }

    bool main(IceContext& ctx, IceContext::Stack& st) override;

private:
    uint8_t mStopRequest = 0;
};

/// The burst of feather fragments a broken feather leaves: three pieces thrown up, falling freely, each
/// mirrored at random; they fade after 180 frames.
class cEffBs05BrokenPiece : public cGmkBrokenPiece
{
public:
    static constexpr float kJitter = 8.0f;
    static constexpr float kSpeed = 6.0f;
    static constexpr float kSpread = 0.5f;

    /// Throws a burst from `position` under the effect layer of the current scene; null without one or
    /// without the sprite set.
    static cEffBs05BrokenPiece* create(const IceVector3& position, uint32_t spawnParam);
    /// The burst a feather leaves at `position`.
    static cGmkDebris debris(const IceVector3& position);

    explicit cEffBs05BrokenPiece(uint32_t spawnParam) : cGmkBrokenPiece(spawnParam) {}
    ~cEffBs05BrokenPiece() override = default;
};
