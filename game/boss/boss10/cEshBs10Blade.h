#pragma once

#include "engine/core/IceVector3.h"
#include "game/boss/boss10/cEshBs10Shot.h"

#include <cstdint>

/// Boss 10's great blade: thrown down at 16 px a frame, it falls under the boss's gravity until it stands on
/// ground; there it is landed (before anything else of the landing), clangs, throws up stones, shakes the
/// camera and, while the boss lives, sends a shock wave; it stands ("blade_stay") until it strikes
/// ("blade_attack") on its strike signal. Its end request, the boss's end or the screen's edge removes it.
class cEshBs10Blade : public cEshBs10Shot
{
public:
    static constexpr int32_t kHitParamId = 186;
    static constexpr float kThrowSpeed = -16.0f;
    static constexpr float kGravity = -0.4535147f;
    static constexpr float kStepLimit = 32.0f;
    static constexpr cHitWork::MoveBody kMoveBody = {4.0f, 16.0f, 1, 1, kGroundMask};
    static constexpr uint32_t kSoundLanding = 0xE5FF301Bu;
    static constexpr uint32_t kVoice = 0x8001;
    /// The landing's stones (speed and spread) and shake (amplitude, frames).
    static constexpr float kDebrisSpeed = 12.0f;
    static constexpr float kDebrisJitter = 2.0f;
    static constexpr float kShakeAmplitude = 8.0f;
    static constexpr float kShakeFrames = 8.0f;

    /// The flag byte.
    static constexpr uint8_t kStrike = 0x01;
    static constexpr uint8_t kEndRequest = 0x02;
    static constexpr uint8_t kLanded = 0x04;
    static constexpr uint8_t kRemove = 0x08;

    /// Makes the blade at `position` under the shot layer of the current scene; null without one.
    static cEshBs10Blade* create(cBs10* boss, const IceVector3& position);

    cEshBs10Blade(cBs10* boss, const IceVector3& position);
    ~cEshBs10Blade() override = default;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// The fall, the landing, the stand and the strike (group 128).
    bool shell(IceContext& ctx, IceContext::Stack& st);


protected:
    /// A falling step ends on the ground under the blade (a step deeper than a chip would pass through a
    /// floor); landed, it moves no more (the step still handed out would push it into the ground).
    IceVector3 limitMove(const IceVector3& move) override;

private:
    /// Everything of the landing, in order.
    void land();

};

/// The shock wave of the blade's landing: one play of "blade_shockwave" where the blade landed, then gone
/// (its hits stay on to the end). It does not follow the boss once made.
class cEshBs10BladeLandWave : public cEshBs10Shot
{
public:
    static constexpr int32_t kHitParamId = 187;

    /// Makes the wave at `position` under the shot layer of the current scene; null without one.
    static cEshBs10BladeLandWave* create(cBs10* boss, const IceVector3& position);

    cEshBs10BladeLandWave(cBs10* boss, const IceVector3& position);
    ~cEshBs10BladeLandWave() override = default;

    bool main(IceContext& ctx, IceContext::Stack& st) override;

protected:
    bool needsOwner() const override { return false; }
};
