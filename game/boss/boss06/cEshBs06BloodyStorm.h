#pragma once

#include "engine/core/IceVector3.h"
#include "engine/world/IceObjSeq.h"
#include "game/boss/boss06/iBs06Owner.h"
#include "game/boss/cBsShotFrame.h"

#include <cstdint>

/// Boss 6's bloody storm, the last attack of its death: a tall blood tornado on the ground under the boss.
/// On the boss's start it rises; on its go it runs toward the player's side up to 48 pixels short of the
/// wall (skipped when that wall is too near), turns and runs to the far wall, bares its face and splits (30 +
/// 120 frames), then crosses the room at 4 pixels a frame to the other wall: the impact shakes the camera and
/// cuts the music, and once its split has played out it tells the boss it is done (status B's storm-done
/// bit). A hit destroys its face once; nothing ends it but the room.
class cEshBs06BloodyStorm : public cBsShotFrame<iBs06Owner>
{
public:
    /// Flag bits.
    static constexpr uint8_t kStart = 0x01;
    static constexpr uint8_t kGo = 0x02;
    static constexpr uint8_t kFaceDestroyed = 0x04;
    static constexpr uint8_t kWallTooNear = 0x08;
    static constexpr uint8_t kActive = 0x10;

    static constexpr int32_t kTypeIndex = 24;
    static constexpr int32_t kHitParamId = 153;
    static constexpr int32_t kFrontLayer = 17;
    static constexpr int32_t kBackLayer = 15;
    static constexpr MoveBody kMoveBody = {48.0f, 128.0f, 1, 1, 0x20020000u};
    /// The front's play time the rise takes before the storm heeds its go.
    static constexpr float kRiseTime = 14.0f;
    /// The walls are measured this far above the storm's feet; the first run stops this far from its wall.
    static constexpr float kProbeRaise = 64.0f;
    static constexpr float kWallMargin = 48.0f;
    static constexpr float kFirstAcceleration = 0.025f;
    static constexpr float kFirstStepLimit = 2.5f;
    static constexpr float kFarAcceleration = 0.1f;
    static constexpr float kFarStepLimit = 3.0f;
    static constexpr float kFacePause = 30.0f;
    static constexpr float kSplitFrames = 120.0f;
    static constexpr float kCrossAcceleration = 0.2f;
    static constexpr float kCrossSpeed = 4.0f;
    /// A run to the far wall, or a crossing, that meets no wall in this many frames (a side of the room
    /// without one) goes on as if it had met it: the run on to the crossing, the crossing to its impact.
    static constexpr int32_t kFarWallLimit = 400;
    static constexpr int32_t kCrossLimit = 300;
    /// A run whose body is stopped by the map short of its planned part goes on to its second part after
    /// this many frames. The longest plan, half the wall search's reach, takes the first run 130 frames.
    static constexpr int32_t kRunLimit = 180;
    static constexpr float kImpactShake = 6.0f;
    static constexpr float kFaceShake = 12.0f;
    static constexpr float kShakeFrames = 18.0f;
    static constexpr float kLoopPeriod = 22.0f;
    static constexpr uint32_t kLoopSoundA = 0xB52330B9u;
    static constexpr uint32_t kLoopSoundB = 0xB5215F50u;
    static constexpr uint32_t kFaceSoundA = 0x58E75408u;
    static constexpr uint32_t kFaceSoundB = 0x58E7537Bu;
    static constexpr uint32_t kImpactSounds[4] = {0x9E9CB8EFu, 0x9E9CB97Cu, 0x9E9E01C0u, 0x9E9C3057u};
    static constexpr uint32_t kBrokenSoundA = 0xDB328E3Bu;
    static constexpr uint32_t kBrokenSoundB = 0xDB328EC8u;

    /// Makes the storm under the shot layer of the current scene; null without one.
    static cEshBs06BloodyStorm* create(iBs06Owner* owner);

    explicit cEshBs06BloodyStorm(iBs06Owner* owner);
    ~cEshBs06BloodyStorm() override = default;

    /// The boss's signals.
    void raise(uint8_t flag) { mFlags = static_cast<uint8_t>(mFlags | flag); }
    uint8_t getFlags() const { return mFlags; }
    float getSign() const { return mSign; }
    float getDistance() const { return mDistance; }
    float getPlanned() const { return mPlanned; }
    float getStepLimit() const { return mStepLimit; }
    IceObjSeq* getBack() const { return mBack; }

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    bool appear(IceContext& ctx, IceContext::Stack& st);
    bool MovePLDirWall(IceContext& ctx, IceContext::Stack& st);
    bool MovePLFarWall(IceContext& ctx, IceContext::Stack& st);
    bool MoveAttack(IceContext& ctx, IceContext::Stack& st);
    bool loopSound(IceContext& ctx, IceContext::Stack& st);

    /// Arguments of run: a run's first part accelerates from rest by `acceleration`, its steps cut at
    /// `stepLimit`, until the planned part is covered; its second part decelerates over that time and
    /// distance times `stretch`.
    struct IceCoArgsrun : IceCoArgs
    {
        IceCoArgsrun(float a, float l, float s) : acceleration(a), stepLimit(l), stretch(s) {}
        float acceleration = 0.0f;
        float stepLimit = 0.0f;
        float stretch = 1.0f;
    };
    bool run(IceContext& ctx, IceContext::Stack& st);

protected:
    bool needsOwner() const override { return false; }
    IceVector3 limitMove(const IceVector3& move) override;
    void onMovedOnMap(const IceVector3& move) override;
    bool reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result) override;

private:
    bool hasRisen() const;
    /// Whether the last move met a wall on the side of `sign` (the right for sign ≥ 0).
    bool touchesWall(float sign) const;
    void playPair(uint32_t front, uint32_t back);

    float mTargetX = 0.0f;
    float mSign = 1.0f;
    float mDistance = 0.0f;
    float mPlanned = 0.0f;
    float mTimer = 0.0f;
    float mLoopTimer = 0.0f;
    float mStepLimit = 0.0f;
    float mTravelled = 0.0f;
    IceVector3 mBefore;
    uint8_t mFlags = 0;
    IceObjSeq* mBack = nullptr;
};
