#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "game/boss/boss06/iBs06Owner.h"
#include "game/boss/cBsShotFrame.h"

#include <cstdint>

/// Boss 6's needle ball: dropped from the boss, it falls until it lands (on the floor or on a parasol),
/// then spreads a row of ground needles to each side, one pair every 5 frames and 16 pixels apart, until each
/// row comes within a needle's width of its wall; it then reports ready (flag 0x04) and waits for the boss
/// to drop it again (`relaunch`). It goes when the boss is defeated or gone, and when it falls far below the
/// view without landing.
class cEshBs06NeedleCore : public cBsShotFrame<iBs06Owner>
{
public:
    /// Flag bits.
    static constexpr uint8_t kRightDone = 0x01;
    static constexpr uint8_t kLeftDone = 0x02;
    static constexpr uint8_t kReady = 0x04;
    static constexpr uint8_t kRightDue = 0x08;
    static constexpr uint8_t kLeftDue = 0x10;
    static constexpr uint8_t kDropRequest = 0x20;

    static constexpr int32_t kTypeIndex = 20;
    static constexpr int32_t kDrawLayer = 15;
    static constexpr int32_t kHitParamId = 149;
    /// The body of the ball and its needles. The ball stands on platform bodies (one-way ones such as a
    /// parasol's), so its own mask leaves out the one-way bit the needles pass through.
    static constexpr MoveBody kNeedleBody = {32.0f, 32.0f, 1, 1, 0x20030000u};
    static constexpr MoveBody kBallBody = {32.0f, 32.0f, 1, 1, 0x20020000u};
    /// Frames between needle pairs and the needles' spacing, pixels.
    static constexpr float kSpawnPeriod = 5.0f;
    static constexpr float kNeedleSpacing = 16.0f;
    /// A ball this far below the view's lower edge without having landed ends itself.
    static constexpr float kLostDepth = 240.0f;

    /// Makes the ball at the boss's position under the shot layer of the current scene; null without one.
    static cEshBs06NeedleCore* create(iBs06Owner* owner);

    explicit cEshBs06NeedleCore(iBs06Owner* owner);
    ~cEshBs06NeedleCore() override = default;

    /// Puts the ball back at the boss's position and raises the drop request, which only a ready ball acts
    /// on.
    void relaunch(iBs06Owner* boss);

    uint8_t getFlags() const { return mFlags; }
    bool isReady() const { return (mFlags & kReady) != 0; }
    /// Written by a needle of side `side` (0 right, 1 left): room for the next one, or the row is done.
    void reportRow(int32_t side, bool room);
    const IceVector3& getCursor(int32_t side) const { return side == 0 ? mRightCursor : mLeftCursor; }
    bool isFalling() const { return getHitParams().attackActive != 0 && (getHitFlags() & kHitActive) != 0; }

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    bool fall(IceContext& ctx, IceContext::Stack& st);
    bool stay(IceContext& ctx, IceContext::Stack& st);
    bool ready(IceContext& ctx, IceContext::Stack& st);
    bool chkDie(IceContext& ctx, IceContext::Stack& st);

private:
    void setHitSwitch(bool on);
    void spawnNeedle(int32_t side);

    float mSpawnTimer = 0.0f;
    IceVector3 mLeftCursor;
    IceVector3 mRightCursor;
    uint8_t mFlags = 0;
};

/// One ground needle of the ball's rows: it stands 30 frames (or until its ball goes), tells the ball
/// whether there is room for the next needle of its row, then retracts and ends.
class cEshBs06Needle : public cBsShotFrame<iBs06Owner>
{
public:
    /// The spawn record the ball passes.
    struct Desc
    {
        iBs06Owner* owner = nullptr;
        cEshBs06NeedleCore* core = nullptr;
        uint32_t spawnParam = 0;
        IceVector3 position;
        /// 0 right, 1 left.
        int32_t side = 0;
    };

    static constexpr int32_t kDrawLayer = 16;
    static constexpr int32_t kHitParamId = 150;
    static constexpr float kLife = 30.0f;
    /// The room test measures the walls this far above the ground under the needle.
    static constexpr float kProbeRaise = 64.0f;
    /// The least distance to the wall that leaves room for the next needle.
    static constexpr float kRoom = 32.0f;
    /// Sounds when it comes out.
    static constexpr uint32_t kSoundA = 0x2910CC43u;
    static constexpr uint32_t kSoundB = 0x29115568u;

    /// Makes a needle under the shot layer of the current scene; null without one.
    static cEshBs06Needle* create(const Desc& desc);

    explicit cEshBs06Needle(const Desc& desc);
    ~cEshBs06Needle() override = default;

    int32_t getSide() const { return mSide; }
    float getLife() const { return mLife; }
    /// Whether the needle has room for the next one of its row: the wall on its side, measured 64 pixels
    /// above the ground under it, lies at least 32 pixels away.
    bool hasRoomAhead();

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    bool stay(IceContext& ctx, IceContext::Stack& st);
    bool die(IceContext& ctx, IceContext::Stack& st);

private:
    IceWeakLink<cEshBs06NeedleCore> mCore;
    float mLife = 0.0f;
    int32_t mSide = 0;
};
