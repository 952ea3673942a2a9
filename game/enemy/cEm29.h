#pragma once

// The name hashes the code of enemy 29 plays its motions by, fixed at compile time. The table is played by
// index, so its order belongs to the unit; every name is spelled exactly as the sprite set keys it.

#include "engine/core/IceNameHash.h"

#include <array>
#include <cstdint>

/// Enemy 29.
namespace cEm29Names
{
/// Motions by index.
inline constexpr std::array<uint32_t, 7> kMotions = {
    IceNameHash("stay"),    IceNameHash("move"),    IceNameHash("jump_start"), IceNameHash("jump"),
    IceNameHash("jump_end"), IceNameHash("frozen0"), IceNameHash("frozen1"),
};
} // namespace cEm29Names

#include "engine/core/IceVector3.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "game/enemy/cEmCommonBaseWork.h"
#include "game/enemy/cEmKit.h"

/// The leaping walker: a low, wide ground enemy that waits until the player comes close in front of it,
/// then walks back and forth and, when the player is just ahead and not below it, leaps at the player: a
/// high hop, then a long flat leap, a short rest and on. It turns at walls and bodies, keeps part of its speed
/// off a ledge and bounces back off a wall in mid-leap.
class cEm29 : public cEmCommonBaseWork
{
public:
    static constexpr int32_t kIndex = 42;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr int32_t kLayer = 6;
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr const char* kPreload = "Em_29.osb";
    static constexpr int32_t kHitParamId = 96;
    static constexpr MoveBody kMoveBody = {40.0f, 15.0f, 4, 2, 0x20020000u};
    static constexpr ViewRect kViewRect = {0, 0, 48, 20};
    static constexpr Record kRecord = {.typeIndex = kIndex,
                                       .hitParamId = kHitParamId,
                                       .spriteFile = kPreload,
                                       .moveBody = kMoveBody,
                                       .centerOffset = {0.0f, 8.0f, 0.0f},
                                       .viewRect = kViewRect};
    static constexpr IceObjAdjust::Shape kIceBox = {0.0f, 8.0f, 48.0f, 16.0f};

    enum Motion : int32_t
    {
        kMotionStay,
        kMotionMove,
        kMotionJumpStart,
        kMotionJump,
        kMotionJumpEnd,
        kMotionFrozen0,
        kMotionFrozen1,
    };
    /// Placement flags: the facing while it waits (0 turns toward the player).
    static constexpr uint32_t kModeFaceLeft = 1;
    static constexpr uint32_t kModeFaceRight = 2;

    /// Pixels per second of the walk; the share of it kept off a ledge.
    static constexpr float kWalkSpeed = 160.0f;
    static constexpr float kLedgeShare = 0.8f;
    /// The walk's fall: from rest, this far in kFallFrames, never ending.
    static constexpr float kFallDistance = -100.0f;
    static constexpr float kFallFrames = 21.0f;
    /// The wake distance in front; the leap's reach on x and up.
    static constexpr float kWakeReach = 128.0f;
    static constexpr float kLeapReach = 72.0f;
    static constexpr float kLeapRise = 80.0f;
    /// Frames: the crouch before each leap and the rest after it; the rests after the hop and the long leap;
    /// the pause after a fall; walking frames without a leap after the long leap.
    static constexpr float kCrouchFrames = 6.0f;
    static constexpr float kHopRestFrames = 20.0f;
    static constexpr float kLeapRestFrames = 10.0f;
    static constexpr float kFallRestFrames = 16.0f;
    static constexpr float kCooldownFrames = 60.0f;

    /// One leap: time, horizontal distance, vertical speed and acceleration.
    struct Leap
    {
        float frames;
        float width;
        float verticalSpeed;
        float acceleration;
    };
    static constexpr Leap kHop = {33.0f, 80.0f, 160.0f / 33.0f, -0.29384756f};
    static constexpr Leap kLongLeap = {23.0f, 112.0f, 64.0f / 23.0f, -0.24196598f};

    static constexpr cEmKit::SoundRecord kSoundLand = {0x6BA8F551u, 0x8001u};

    cEm29(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~cEm29() override = default;
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm29>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm29>;

    void makeFreezeInfo(FreezeParams& record) override;

    bool app(IceContext& ctx, IceContext::Stack& st) override;
    virtual bool stay(IceContext& ctx, IceContext::Stack& st);
    virtual bool move(IceContext& ctx, IceContext::Stack& st);
    virtual bool fall(IceContext& ctx, IceContext::Stack& st);
    virtual bool startJump(IceContext& ctx, IceContext::Stack& st);
    virtual bool jump(IceContext& ctx, IceContext::Stack& st);
    virtual bool endJump(IceContext& ctx, IceContext::Stack& st);

    /// The walk on the facing: kWalkSpeed, or `share` of it.
    void startWalk(float share = 1.0f);
    /// A body ahead of the front edge (one walking step on), or the last move stopped on the facing side.
    bool isBlockedAhead();
    /// A player in front within kLeapReach on x, level with it or up to kLeapRise above.
    bool canLeap();

    bool isLongLeap() const { return mLongLeap != 0; }
    bool hasBounced() const { return mBounced != 0; }
    bool isCoolingDown() const { return mCooldown != 0; }

private:
    /// The walk's sign: +1 facing right, −1 facing left.
    int32_t sign() const { return getDirection() == 1 ? -1 : 1; }
    /// Landed: on the ground and no longer rising.
    bool hasLanded();
    /// Stops every position channel and hands out no further change.
    void stopAndClear();
    void facePlacement();

    uint8_t mLongLeap = 0;
    uint8_t mBounced = 0;
    uint8_t mCooldown = 0;
    float mCooldownFrames = 0.0f;
};
