#pragma once

// The name hashes the code of enemy 16 plays its motions, parts and debris by, fixed at compile time.
// A table is played by index, so its order belongs to the unit; every name is spelled exactly as the
// sprite sets key it, misspellings included, since the data is looked up by these hashes.

#include "engine/core/IceNameHash.h"

#include <array>
#include <cstdint>

/// Enemy 16.
namespace cEm16Names
{
/// Motions by index.
inline constexpr std::array<uint32_t, 11> kMotions = {
    IceNameHash("stay0"),     IceNameHash("stay1"),      IceNameHash("walk0"),  IceNameHash("walk1"),
    IceNameHash("jump_down"), IceNameHash("jump_start"), IceNameHash("jump"),   IceNameHash("jump_end"),
    IceNameHash("frozen0"),   IceNameHash("frozen1"),    IceNameHash("appear"),
};
} // namespace cEm16Names

#include "engine/core/IceVector3.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "game/enemy/cEmCommonBaseWork.h"
#include "game/enemy/cEmKit.h"
#include "game/enemy/cGntTemp.h"

/// The floor and ceiling walkers: small walkers that patrol a floor or, upside down, a ceiling. On the floor
/// they turn at walls, jump gaps to a landing spot they can see and fall where the ground ends; on the
/// ceiling they turn at walls and ceiling ends and drop onto a player who walks under them. A placement can
/// make one lie in wait until the player has passed, or fall into the room from above. The two variants
/// differ only in their records and sprite sets.
class cEm16 : public cEmCommonBaseWork
{
public:
    static constexpr int32_t kLayer = 6;
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr MoveBody kFloorBody = {32.0f, 15.0f, 3, 2, 0x20020000u};
    /// The ceiling body hangs down from the position.
    static constexpr MoveBody kCeilingBody = {32.0f, -15.0f, 3, 2, 0x20020000u};
    static constexpr ViewRect kFloorView = {0, 0, 16, 32};
    static constexpr ViewRect kCeilingView = {0, 0, 16, -32};
    static constexpr IceObjAdjust::Shape kIceBox = {0.0f, 8.0f, 40.0f, 16.0f};

    /// Walking speed, pixels per second.
    static constexpr float kWalkSpeed = 88.0f;
    /// The half-width the out-of-view test adds while a placement lies in wait, and how far the player must
    /// have gone past it, pixels.
    static constexpr float kAmbushRange = 216.0f;
    /// The ceiling drop: the player's front this far behind it at most, pixels (the enemy up to the body's
    /// half-width behind that front also counts).
    static constexpr float kDropReach = 18.0f;
    /// The jump target: walls this far ahead stop it; the landing column this far ahead, scanned from this
    /// high above the feet down to this far below that point, pixels.
    static constexpr float kJumpWallProbe = 32.0f;
    static constexpr float kJumpColumn = 64.0f;
    static constexpr float kJumpScanTop = 30.99609375f;
    static constexpr float kJumpScanDepth = 127.0f;
    /// The arcs: small (down or level) and big (up), {speed x, speed y, gravity}, per frame.
    static constexpr float kSmallVx = 64.0f / 35.0f;
    static constexpr float kSmallVy = 2.742857f;
    static constexpr float kSmallAy = -0.15673469f;
    static constexpr float kBigVx = 64.0f * 1.5f / 40.0f;
    static constexpr float kBigVy = 4.0f;
    static constexpr float kBigAy = -0.2f;
    /// Falls from rest: leaving the ground, and the slower ones of a drop and of falling in (pixels over
    /// kFallFrames).
    static constexpr float kLedgeFall = -100.0f;
    static constexpr float kDropFall = -18.0f;
    static constexpr float kFallFrames = 21.0f;
    /// The drop starts this far under the ceiling, pixels.
    static constexpr float kDropStep = 16.0f;
    /// Waits in frames.
    static constexpr int32_t kShortWait = 6;
    static constexpr int32_t kLandWait = 8;
    static constexpr uint32_t kSoundLand = 0x285F7C01u;
    static constexpr uint32_t kSoundFlags = 0x8001u;

    enum Motion : int32_t
    {
        kMotionStay0,
        kMotionStay1,
        kMotionWalk0,
        kMotionWalk1,
        kMotionJumpDown,
        kMotionJumpStart,
        kMotionJump,
        kMotionJumpEnd,
        kMotionFrozen0,
        kMotionFrozen1,
        kMotionAppear,
    };

    /// Placement flags with a meaning of their own; every other value walks the floor at once.
    static constexpr uint32_t kFlagsAmbushFloor = 2;
    static constexpr uint32_t kFlagsAmbushCeiling = 3;
    static constexpr uint32_t kFlagsGeneratedFloor = 4;
    static constexpr uint32_t kFlagsGeneratedCeiling = 5;
    static constexpr uint32_t kFlagsFallIn = 6;

    /// `record` names the variant; the body follows the placement (floor or ceiling), so those getters
    /// are the family's own.
    cEm16(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData,
          const Record& record);
    ~cEm16() override = default;

    void makeFreezeInfo(FreezeParams& record) override;
    const MoveBody& getMoveBody() override;
    const IceVector3& getCenterOffset() override;
    const ViewRect& getViewRect() override;
    int32_t getFirstMotion() override;

    bool app(IceContext& ctx, IceContext::Stack& st) override;
    virtual bool stay(IceContext& ctx, IceContext::Stack& st);
    virtual bool move(IceContext& ctx, IceContext::Stack& st);
    virtual bool fall(IceContext& ctx, IceContext::Stack& st);
    virtual bool startJump(IceContext& ctx, IceContext::Stack& st);
    virtual bool jump(IceContext& ctx, IceContext::Stack& st);
    virtual bool endJump(IceContext& ctx, IceContext::Stack& st);

    /// Placement flags 1, 3 and 5 hang from a ceiling.
    static bool isCeilingPlacement(uint32_t flags) { return flags == 1 || flags == 3 || flags == 5; }
    /// Pixels a frame at the work's time step.
    float walkStep() const;
    /// A solid body one step ahead, or the last move stopped by a wall on either side.
    bool chkWallAhead();
    /// The surface it walks on runs on for the coming step.
    bool chkGroundAhead();
    /// A landing spot across the gap ahead; sets the big-jump flag when it lies above the feet.
    bool chkJumpTarget();
    /// The player has gone kAmbushRange past it; it then turns to face the player.
    bool chkPlayerPassed();
    /// The player walks under it, facing it, close enough to be dropped on.
    bool chkPlayerBelow();

    /// +1 facing right, −1 facing left.
    int32_t facing() const { return getDirection() == 1 ? -1 : 1; }
    bool isOnCeiling() const { return mCeiling != 0; }
    bool isBigJump() const { return mBigJump != 0; }
    bool isFalling() const { return mFalling != 0; }

private:
    void setWalkSpeed();
    void turn();
    /// The fall from rest of `distance` pixels over kFallFrames, never ending.
    void startFallChannel(float distance);
    /// On its feet after a jump, a fall or a drop: not rising, and the last move found ground.
    bool hasLanded() const;

    uint8_t mBigJump = 0;
    uint8_t mCeiling = 0;
    uint8_t mFalling = 0;
};

/// The floor and ceiling walker of the first kind.
class cEm16a : public cEm16
{
public:
    static constexpr int32_t kIndex = 40;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr const char* kSpriteSet = "Em_16_a.osb";
    static constexpr const char* kPreload = kSpriteSet;
    static constexpr int32_t kHitParamId = 94;

    static constexpr Record kRecord = {
        .typeIndex = kIndex, .hitParamId = kHitParamId, .spriteFile = kSpriteSet};

    cEm16a(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
        : cEm16(pos, flags, p1, p2, p3, layerData, kRecord)
    {
    }
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm16a>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm16a>;
};

/// The floor and ceiling walker of the second kind.
class cEm16b : public cEm16
{
public:
    static constexpr int32_t kIndex = 41;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr const char* kSpriteSet = "Em_16_b.osb";
    static constexpr const char* kPreload = kSpriteSet;
    static constexpr int32_t kHitParamId = 95;

    static constexpr Record kRecord = {
        .typeIndex = kIndex, .hitParamId = kHitParamId, .spriteFile = kSpriteSet};

    cEm16b(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
        : cEm16(pos, flags, p1, p2, p3, layerData, kRecord)
    {
    }
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm16b>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm16b>;
};

/// The walkers' generators: a walker spawned at or above the camera's centre walks the ceiling (flags 5),
/// one below it the floor (flags 4); both remove themselves once off screen.
extern const cGntSetup kEm16aGeneratorSetup;
extern const cGntSetup kEm16bGeneratorSetup;
using cGnt16aTemp = cGntTemp<cEm16a, 14, kEm16aGeneratorSetup>;
using cGnt16bTemp = cGntTemp<cEm16b, 15, kEm16bGeneratorSetup>;
