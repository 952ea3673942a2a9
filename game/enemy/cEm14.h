#pragma once

// The name hashes the code of enemy 14 plays its motions, parts and debris by, fixed at compile time.
// A table is played by index, so its order belongs to the unit; every name is spelled exactly as the
// sprite sets key it, misspellings included, since the data is looked up by these hashes.

#include "engine/core/IceNameHash.h"

#include <cstdint>

/// Enemy 14.
namespace cEm14Names
{
inline constexpr uint32_t kStay1 = IceNameHash("stay1");
inline constexpr uint32_t kStay2 = IceNameHash("stay2");
inline constexpr uint32_t kFrozen0 = IceNameHash("frozen0");
inline constexpr uint32_t kFrozen1 = IceNameHash("frozen1");
inline constexpr uint32_t kFrozen2 = IceNameHash("frozen2");
inline constexpr uint32_t kFrozen3 = IceNameHash("frozen3");
} // namespace cEm14Names

#include "engine/core/IceVector3.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "game/enemy/cEmKit.h"
#include "game/enemy/cEmWork.h"
#include "game/framework/TitleUtil.h"

#include <array>

/// The hanging swooper: hangs still until the player passes through the window below it, then drops,
/// screeches and dives at the player, and afterwards hovers, swooping on a fixed 16-step pattern, until its
/// third long dive, after which it rises out of sight for good. It flies through walls: its moves come from
/// the animator's channels, smoothed and added to the position without map collision.
class cEm14 : public cEmWork
{
public:
    static constexpr int32_t kIndex = 30;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr int32_t kLayer = 6;
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr const char* kPreload = "Em_14.osb";
    static constexpr int32_t kHitParamId = 78;
    static constexpr int32_t kDrawLayer = 23;

    /// A detection window, offsets from the position: left, bottom, right, top.
    struct Window
    {
        float left = 0.0f;
        float bottom = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
    };
    static constexpr std::array<Window, 6> kWindows = {{
        {0.0f, -240.0f, 96.0f, -48.0f},
        {-96.0f, -240.0f, 0.0f, -48.0f},
        {-96.0f, -240.0f, -64.0f, -48.0f},
        {64.0f, -240.0f, 96.0f, -48.0f},
        {0.0f, -240.0f, 128.0f, -48.0f},
        {-128.0f, -240.0f, 0.0f, -48.0f},
    }};
    /// The hover pattern: frames of hovering, then the attack (0 short swoop, 1 long dive).
    static constexpr std::array<float, 16> kHoverFrames = {0, 0, 30, 30, 15, 45, 15, 45, 30, 30, 60, 30, 45, 15, 15, 45};
    static constexpr std::array<uint8_t, 16> kAttackChoice = {0, 0, 1, 1, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1};
    /// The acceleration every timed fall and rise assumes, pixels per frame².
    static constexpr float kFallAcceleration = 0.1f;
    /// Beyond this distance on x the player always draws a long dive.
    static constexpr float kFarX = 160.0f;
    /// Nearer than this on x a short swoop turns away from the player.
    static constexpr float kTooClose = 32.0f;
    /// A long dive drifts at most this far on x while it brakes.
    static constexpr float kMaxDrift = 128.0f;
    /// From this long dive on the rise never ends.
    static constexpr int32_t kLastDive = 3;
    /// The smoothing of the post-process and its speed limit per unit step.
    static constexpr float kSmoothNew = 0.1f;
    static constexpr float kSmoothOld = 0.9f;
    static constexpr float kMaxSpeed = 8.0f;
    /// A rising enemy this far above the view's top has left for good.
    static constexpr float kGoneAbove = 240.0f;
    static constexpr cEmKit::SoundRecord kSoundDrop = {0xD873B0D3u, 0x8001u};
    static constexpr cEmKit::SoundRecord kSoundScreech = {0xD87439F8u, 0x8003u};
    static constexpr MoveBody kMoveBody = {32.0f, 32.0f, 3, 3, 0x20020000u};
    static constexpr ViewRect kViewRect = {0, 0, 32, 32};
    static constexpr IceObjAdjust::Shape kIceHanging = {0.0f, 0.0f, 16.0f, 16.0f};
    static constexpr IceObjAdjust::Shape kIceFlying = {0.0f, 0.0f, 48.0f, 24.0f};

    cEm14(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~cEm14() override;
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm14>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm14>;

    /// The window of placement `flags`: rows past the table take row 0, with a log line.
    static const Window& windowFor(uint32_t flags);
    /// Frames a fall or rise of `distance` takes at kFallAcceleration; never below one frame.
    static float fallTime(float distance);

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    void makeFreezeInfo(FreezeParams& record) override;

    bool postProc(IceContext& ctx, IceContext::Stack& st);
    bool appearState(IceContext& ctx, IceContext::Stack& st);
    bool stayState(IceContext& ctx, IceContext::Stack& st);
    bool findPlayerState(IceContext& ctx, IceContext::Stack& st);
    bool flyStayState(IceContext& ctx, IceContext::Stack& st);
    bool littleAttackState(IceContext& ctx, IceContext::Stack& st);
    bool strongAttackState(IceContext& ctx, IceContext::Stack& st);
    bool upperAttackState(IceContext& ctx, IceContext::Stack& st);

    bool isHanging() const { return mHanging != 0; }
    const Window& getWindow() const { return mWindow; }
    int32_t getPatternIndex() const { return mPattern; }
    int32_t getLongDives() const { return mLongDives; }
    const IceVector3& getHome() const { return mHome; }
    TitleUtil::cObjSeq& getObjSeq() { return mSeq; }

private:
    /// The rise after a dive: kind 1, or the endless form for an enemy that leaves.
    void startRise(float distance, float frames, bool endless);
    /// An endless rise ends the enemy, finished, once it is kGoneAbove over the view's top.
    void leaveIfGone();

    TitleUtil::cObjSeq mSeq;
    IceVector3 mHome;
    uint8_t mHanging = 0;
    Window mWindow;
    int32_t mPattern = 0;
    int32_t mLongDives = 0;
    uint8_t mLeaving = 0;
};
