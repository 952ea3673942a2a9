#pragma once

#include "engine/core/IceVector3.h"
#include "game/boss/boss10/cEshBs10Shot.h"

#include <cstdint>

/// Boss 10's sickle wave: a great crescent that flies 10 px a frame along its vector (of any length) through
/// walls until it leaves the screen or the boss is gone.
class cEshBs10SickleWave : public cEshBs10Shot
{
public:
    static constexpr int32_t kHitParamId = 184;
    static constexpr float kSpeed = 10.0f;
    static constexpr float kStepLimit = 16.0f;

    /// Makes the wave at `position` flying along `vector` under the shot layer of the current scene; null
    /// without one.
    static cEshBs10SickleWave* create(cBs10* boss, const IceVector3& position, const IceVector3& vector);

    cEshBs10SickleWave(cBs10* boss, const IceVector3& position, const IceVector3& vector);
    ~cEshBs10SickleWave() override = default;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
};

/// One of boss 10's fireballs: 8 px a frame along its vector until a wall stops it or Ostric's burning
/// sphere puts it out ("fire_shell_end", then gone). It sits on hit group 3, so the boss's body and its other
/// shots leave it alone, except the amulets it has not set off yet: an amulet's touch asks that amulet to
/// burst and the fireball flies on. Nothing but Ostric's sphere damages it.
class cEshBs10Fire : public cEshBs10Shot
{
public:
    static constexpr int32_t kHitParamId = 185;
    static constexpr int32_t kHitGroup = 3;
    static constexpr float kSpeed = 8.0f;
    static constexpr cHitWork::MoveBody kMoveBody = {16.0f, 16.0f, 1, 1, kGroundMask};
    static constexpr uint32_t kSoundQuenched = 0xF27CE8F2u;
    static constexpr uint32_t kVoice = 0x8001;

    /// The flag byte.
    static constexpr uint8_t kQuenched = 0x01;

    /// Makes the fireball at `position` flying along `vector` under the shot layer of the current scene; null
    /// without one.
    static cEshBs10Fire* create(cBs10* boss, const IceVector3& position, const IceVector3& vector);

    cEshBs10Fire(cBs10* boss, const IceVector3& position, const IceVector3& vector);
    ~cEshBs10Fire() override = default;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// The base rule, and from the enemy side only the dropped amulets not yet set off.
    bool canHitTarget(cHitWork* attacker, const IceHitRecord& record) override;
    /// An amulet's touch asks it to burst; only Ostric's burning sphere deals damage, and puts it out.
    int32_t modifyDamageTaken(const IceHitRecord& record, int32_t damage) override;

    bool isFinishing() const { return mFinishing != 0; }

protected:
    /// Finishing, it moves no more.
    IceVector3 limitMove(const IceVector3& move) override;
    /// Flying, it ends itself when the boss goes (with its sound when it was put out); finishing, the boss's
    /// end ends it.
    bool needsOwner() const override { return mFinishing != 0; }

private:
    uint8_t mFinishing = 0;
};

/// A slow fire ball from one of the reaper's skulls: 0.7 px a frame along its vector through walls while the
/// boss's reaper phase shoots; a hit that deals damage destroys it (with a sound). When the phase ends, the
/// boss goes or it is destroyed it plays "fire_shell_end" (when the boss is there) and is gone.
class cEshBs10SkullFire : public cEshBs10Shot
{
public:
    static constexpr int32_t kHitParamId = 189;
    static constexpr int32_t kDrawLayer = 17;
    static constexpr float kSpeed = 0.7f;
    static constexpr uint32_t kSoundDestroyed = 0xF27CE8F2u;
    static constexpr uint32_t kVoice = 0x8001;

    /// The flag byte.
    static constexpr uint8_t kRemove = 0x04;

    /// Makes the skull fire at `position` flying along `vector` under the shot layer of the current scene;
    /// null without one.
    static cEshBs10SkullFire* create(cBs10* boss, const IceVector3& position, const IceVector3& vector);

    cEshBs10SkullFire(cBs10* boss, const IceVector3& position, const IceVector3& vector);
    ~cEshBs10SkullFire() override = default;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// The flight and the finish (group 128).
    bool shell(IceContext& ctx, IceContext::Stack& st);

    bool isFinishing() const { return mFinishing != 0; }

protected:
    /// It moves by jumps of its own.
    IceVector3 limitMove(const IceVector3& move) override;
    /// The boss gone, it finishes on its own.
    bool needsOwner() const override { return false; }

private:
    uint8_t mFinishing = 0;
};
