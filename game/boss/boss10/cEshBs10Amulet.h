#pragma once

#include "engine/core/IceVector3.h"
#include "game/boss/boss10/cEshBs10Control.h"
#include "game/boss/boss10/cEshBs10Shot.h"

#include <cstdint>

/// The amulet boss 10 throws at a scripted copy during its entrance: 8 px a frame along its vector (a zero
/// vector leaves it where it was made), hurting only what is not on the player's hit group and the copies.
/// A hit it lands lets it make one more step and end in the frame after; touching the map ends it at once.
class cEshBs10AppAmulet : public cEshBs10Shot
{
public:
    static constexpr int32_t kHitParamId = 189;
    static constexpr float kSpeed = 8.0f;
    static constexpr float kStepLimit = 16.0f;
    static constexpr cHitWork::MoveBody kMoveBody = {8.0f, 8.0f, 1, 1, kGroundMask};

    /// The flag byte.
    static constexpr uint8_t kTouched = 0x01;
    static constexpr uint8_t kRemove = 0x04;

    /// Makes the amulet at `position` flying along `vector` under the shot layer of the current scene; null
    /// without one.
    static cEshBs10AppAmulet* create(cBs10* boss, const IceVector3& position, const IceVector3& vector);

    cEshBs10AppAmulet(cBs10* boss, const IceVector3& position, const IceVector3& vector);
    ~cEshBs10AppAmulet() override = default;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// Only victims off the player's hit group, and the scripted copies.
    bool canReceiveHit(cHitWork* victim, const HitPartner& entry) override;
    bool onAttackHit(const IceHitRecord& record, bool newContact) override;

protected:
    void onMovedOnMap(const IceVector3& move) override;
};

/// The amulet boss 10 drops while it crosses the room: it falls 8 px a frame to the ground, lies there 30
/// frames, arms ("juf_bomb") and waits as a mine; `kDetonate` bursts it ("juf_burst"), and the burst lasts at
/// least 16 frames and until `kDetonateRequest` ("juf_burstend", then gone). A request alone bursts it one
/// frame later and ends the burst at its shortest. It goes on without the boss.
class cEshBs10Amulet : public cEshBs10Shot, public iBs10FlagShot
{
public:
    static constexpr int32_t kHitParamArmed = 182;
    static constexpr int32_t kHitParamBurst = 183;
    static constexpr float kFallSpeed = -8.0f;
    static constexpr float kStepLimit = 16.0f;
    static constexpr float kLieFrames = 30.0f;
    static constexpr float kBurstFrames = 16.0f;
    static constexpr float kLoopInterval = 12.0f;
    static constexpr cHitWork::MoveBody kMoveBody = {8.0f, 8.0f, 1, 1, kGroundMask};
    static constexpr uint32_t kSoundArmed = 0x09408B51u;
    static constexpr uint32_t kSoundBurst = 0xDAC6D71Cu;
    static constexpr uint32_t kVoiceArmed = 0x8001;
    static constexpr uint32_t kVoiceBurst = 0x8003;

    /// The flag byte.
    static constexpr uint8_t kDetonate = 0x01;
    static constexpr uint8_t kDetonateRequest = 0x02;
    static constexpr uint8_t kRemove = 0x04;

    /// Where the amulet is in its life.
    enum class Stage : uint8_t
    {
        kFalling,
        kLying,
        kArmed,
        kBursting,
        kEnding,
    };

    /// Makes the amulet at `position` under the shot layer of the current scene; null without one.
    static cEshBs10Amulet* create(cBs10* boss, const IceVector3& position);

    cEshBs10Amulet(cBs10* boss, const IceVector3& position);
    ~cEshBs10Amulet() override = default;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// The fall, the wait, the mine and the burst (group 128).
    bool shell(IceContext& ctx, IceContext::Stack& st);
    void raiseShotFlag(uint8_t bits) override { raise(bits); }

    Stage getStage() const { return mStage; }

protected:
    bool needsOwner() const override { return false; }
    /// Lying on the ground it moves no more.
    IceVector3 limitMove(const IceVector3& move) override;

private:
    Stage mStage = Stage::kFalling;
};
