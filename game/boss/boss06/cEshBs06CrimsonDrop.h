#pragma once

#include "engine/core/IceVector3.h"
#include "game/boss/boss06/iBs06Owner.h"
#include "game/boss/cBsShotFrame.h"

#include <cstdint>

/// Boss 6's crimson-drop manager: an invisible shot the boss makes when the fight begins. It drops one
/// crimson drop at once and then one every interval (the boss passes 500 or 300 frames), high in the view
/// and never within 112 pixels of the player, while the boss's drops-stop bit is clear. It stays until the
/// room goes; without the boss or a player it drops nothing.
class cEshBs06CrimsonDropMng : public cBsShotFrame<iBs06Owner>
{
public:
    /// The creation record.
    struct Desc
    {
        IceVector3 position;
        float interval = 0.0f;
    };

    static constexpr int32_t kTypeIndex = 22;
    static constexpr int32_t kHitParamId = 151;
    /// A drop keeps this far from the player, and starts this far below the view's top.
    static constexpr float kPlayerMargin = 112.0f;
    static constexpr float kDropDepth = 64.0f;
    /// The walls are measured this far below the view's top.
    static constexpr float kWallProbeDepth = 80.0f;
    static constexpr MoveBody kProbeBody = {16.0f, 16.0f, 1, 1, 0x20020000u};
    static constexpr uint32_t kSoundA = 0x3F887F53u;
    static constexpr uint32_t kSoundB = 0x3F890878u;

    /// Makes the manager under the shot layer of the current scene; null without one.
    static cEshBs06CrimsonDropMng* create(iBs06Owner* owner, const Desc& desc);

    cEshBs06CrimsonDropMng(iBs06Owner* owner, const Desc& desc);
    ~cEshBs06CrimsonDropMng() override = default;

    float getLeftWall() const { return mLeftWall; }
    float getRightWall() const { return mRightWall; }
    float getInterval() const { return mInterval; }

    /// Where the next drop goes with the player at `playerX`: false when neither side of the player leaves
    /// room between it and a wall (nothing is dropped then). Takes the random values it needs.
    bool pickDropX(float playerX, float& out);

    bool main(IceContext& ctx, IceContext::Stack& st) override;

protected:
    bool needsOwner() const override { return false; }

private:
    void spawnDrop();

    float mNextDrop = 0.0f;
    float mInterval = 0.0f;
    float mLeftWall = 0.0f;
    float mRightWall = 0.0f;
};

/// One crimson drop: it hangs 12 frames where the manager placed it, then sinks 1 pixel a frame while it
/// homes on the player across the room (accelerating by 0.1 up to 2.6 pixels a frame, and on a reversal
/// slowing down the old way until its motion has turned). It bursts when hit, when the boss is defeated,
/// and it goes once it has left the view.
class cEshBs06CrimsonDrop : public cBsShotFrame<iBs06Owner>
{
public:
    /// The creation record.
    struct Desc
    {
        IceVector3 position;
        /// −1, 0 or 1.
        int32_t direction = 0;
    };

    static constexpr int32_t kDrawLayer = 17;
    static constexpr MoveBody kMoveBody = {16.0f, 16.0f, 1, 1, 0x20030010u};
    static constexpr float kHangFrames = 12.0f;
    static constexpr float kSinkSpeed = 1.0f;
    static constexpr float kAcceleration = 0.1f;
    static constexpr float kTopSpeed = 2.6f;
    /// The step limit before the drop first homes.
    static constexpr float kFirstStepLimit = 8.0f;
    static constexpr uint32_t kBurstSound = 0xA5AF0840u;

    /// Makes a drop under the shot layer of the current scene; null without one.
    static cEshBs06CrimsonDrop* create(iBs06Owner* owner, const Desc& desc);

    cEshBs06CrimsonDrop(iBs06Owner* owner, const Desc& desc);
    ~cEshBs06CrimsonDrop() override = default;

    int32_t getHomingDirection() const { return mDirection; }
    float getTargetX() const { return mTargetX; }
    bool isDying() const { return mDying != 0; }

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    bool appear(IceContext& ctx, IceContext::Stack& st);
    bool accMove(IceContext& ctx, IceContext::Stack& st);
    bool linearMove(IceContext& ctx, IceContext::Stack& st);
    bool decMove(IceContext& ctx, IceContext::Stack& st);
    bool chkDie(IceContext& ctx, IceContext::Stack& st);
    bool burst(IceContext& ctx, IceContext::Stack& st);

protected:
    bool needsOwner() const override { return false; }
    IceVector3 limitMove(const IceVector3& move) override;
    void onKilled(const LastHit& lastHit) override;

private:
    float mTargetX = 0.0f;
    float mStepLimit = kFirstStepLimit;
    int32_t mDirection = 0;
    uint8_t mDying = 0;
};
