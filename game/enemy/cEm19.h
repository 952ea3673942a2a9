#pragma once

// The name hashes the code of enemy 19 plays its motions, parts and debris by, fixed at compile time.
// A table is played by index, so its order belongs to the unit; every name is spelled exactly as the
// sprite sets key it, misspellings included, since the data is looked up by these hashes.

#include "engine/core/IceNameHash.h"

#include <array>
#include <cstdint>

/// Enemy 19.
namespace cEm19Names
{
/// Motions by index.
inline constexpr std::array<uint32_t, 11> kMotions = {
    IceNameHash("stay"),  IceNameHash("walk0"),    IceNameHash("walk1"),       IceNameHash("jump_start"),
    IceNameHash("jump"),  IceNameHash("jump_end"), IceNameHash("atack_start"), IceNameHash("atack"),
    IceNameHash("shell"), IceNameHash("frozen0"),  IceNameHash("frozen1"),
};
} // namespace cEm19Names

#include "engine/core/IceVector3.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "game/enemy/cEmCommonBaseWork.h"
#include "game/enemy/cEmKit.h"

/// The patrolling lobber: it walks short steps around its home, keeping its distance from the player,
/// turning at walls and ledges (its jumping forms jump gaps instead), and between walks lobs shells in arcs
/// ahead of it: one walk, an attack; two walks, an attack; three walks, an attack; and again. Placement
/// flags 1 and 3 jump gaps; flags 2 and 3 take the stronger record and sprite set and lob one to three
/// shells an attack.
class cEm19 : public cEmCommonBaseWork
{
public:
    static constexpr int32_t kIndex = 31;
    static constexpr int32_t kStrongIndex = 66;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr int32_t kLayer = 6;
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr const char* kSpriteSet = "Em_19.osb";
    static constexpr const char* kStrongSpriteSet = "Em_19_b.osb";
    static constexpr const char* kPreload = "Em_19.osb/Em_19_b.osb";
    static constexpr int32_t kHitParamId = 79;
    static constexpr MoveBody kMoveBody = {14.0f, 40.0f, 2, 4, 0x20020000u};
    static constexpr ViewRect kViewRect = {0, 0, 48, 48};
    static constexpr Record kRecord = {.typeIndex = kIndex,
                                       .hitParamId = kHitParamId,
                                       .spriteFile = kSpriteSet,
                                       .moveBody = kMoveBody,
                                       .centerOffset = {0.0f, 24.0f, 0.0f},
                                       .viewRect = kViewRect};
    /// The stronger walker's (isStrong), chosen by the placement at construction.
    static constexpr Record kStrongRecord = kRecord.withIdentity(kStrongIndex, kHitParamId, kStrongSpriteSet);
    static constexpr IceObjAdjust::Shape kIceBox = {0.0f, 24.0f, 32.0f, 32.0f};

    /// Walking speed, pixels per second.
    static constexpr float kWalkSpeed = 112.0f;
    /// Walk lengths: a step, and the retreat from a player this near, pixels.
    static constexpr float kStep = 24.0f;
    static constexpr float kRetreat = 40.0f;
    static constexpr float kRetreatRange = 48.0f;
    /// Beyond this it steps toward the player; this far from home it steps back, pixels.
    static constexpr float kApproachRange = 112.0f;
    static constexpr float kHomeRange = 240.0f;
    /// The ledge test before a walk, pixels.
    static constexpr float kLedgeProbe = 24.0f;
    /// The jump spot: walls right ahead stop it; the landing column lies this far beyond the body's width,
    /// scanned from this high above the feet down to this far below that point, pixels.
    static constexpr float kJumpColumn = 32.0f;
    static constexpr float kJumpScanTop = 31.0f;
    static constexpr float kJumpScanDepth = 127.0f;
    /// The jumps, {speed x, speed y, gravity} per frame: up (48 px high, 40 frames) and down (16, 25).
    static constexpr float kJumpVx = 1.28f;
    static constexpr float kUpVy = 4.8f;
    static constexpr float kUpAy = -0.24f;
    static constexpr float kDownVy = 2.56f;
    static constexpr float kDownAy = -0.2048f;
    /// Falls from rest: 100 px over 21 frames.
    static constexpr float kFallDistance = -100.0f;
    static constexpr float kFallFrames = 21.0f;
    /// The attack: no shell while the screen's top lies this near above its feet, pixels.
    static constexpr float kTopClearance = 55.0f;
    /// Where a shell starts: ahead of and above the feet, pixels.
    static constexpr float kMuzzleAhead = 5.0f;
    static constexpr float kMuzzleUp = 35.0f;
    static constexpr int32_t kMaxShots = 3;
    /// Waits, frames.
    static constexpr int32_t kAfterWalkWait = 15;
    static constexpr int32_t kJumpStartWait = 6;
    static constexpr int32_t kLandWait = 6;
    static constexpr int32_t kShotWait = 5;
    static constexpr int32_t kAttackRest = 8;
    static constexpr int32_t kStrongAttackRest = 30;
    static constexpr uint32_t kSoundShot = 0x3DB3DADDu;
    static constexpr uint32_t kSoundFlags = 0x8001u;

    enum Motion : int32_t
    {
        kMotionStay,
        kMotionWalk0,
        kMotionWalk1,
        kMotionJumpStart,
        kMotionJump,
        kMotionJumpEnd,
        kMotionAtackStart,
        kMotionAtack,
        kMotionShell,
        kMotionFrozen0,
        kMotionFrozen1,
    };

    cEm19(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~cEm19() override = default;
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm19>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm19>;

    void makeFreezeInfo(FreezeParams& record) override;

    bool app(IceContext& ctx, IceContext::Stack& st) override;
    virtual bool decideMove(IceContext& ctx, IceContext::Stack& st);
    virtual bool move(IceContext& ctx, IceContext::Stack& st);
    virtual bool fall(IceContext& ctx, IceContext::Stack& st);
    virtual bool startJump(IceContext& ctx, IceContext::Stack& st);
    virtual bool jump(IceContext& ctx, IceContext::Stack& st);
    virtual bool endJump(IceContext& ctx, IceContext::Stack& st);
    virtual bool attack(IceContext& ctx, IceContext::Stack& st);

    /// Pixels a frame at the work's time step.
    float getWalkSpeed() const;
    /// One step ahead in the walk: a solid body there, or else the last move's wall: +1 on the facing side,
    /// −1 on the back side, 0 when the way is free.
    int32_t getBlockedSide();
    /// A landing spot across the gap toward `direction` (±1); sets the jump-up flag.
    bool findJumpSpot(int32_t direction);
    /// Starts a walk of `length` pixels toward `direction` (±1) from where it stands.
    void startWalk(int32_t direction, float length);
    /// The next walk's direction and length, as the decision chooses them (ledges, the player, home).
    void chooseWalk(int32_t& direction, float& length);

    /// Flags 2 and 3: the stronger record and sprite set, one to three shells.
    bool isStrong() const { return isStrongPlacement(getFlags()); }
    static constexpr bool isStrongPlacement(uint32_t flags) { return flags == 2 || flags == 3; }
    /// Flags 1 and 3 jump gaps.
    bool isJumper() const { return getFlags() == 1 || getFlags() == 3; }
    /// +1 facing right, −1 facing left.
    int32_t facing() const { return getDirection() == 1 ? -1 : 1; }
    int32_t getWalkDirection() const { return mWalkDirection; }
    float getWalkLength() const { return mWalkLength; }
    int32_t getWalksLeft() const { return mWalksLeft; }
    int32_t getWalkCycle() const { return mWalkCycle; }
    float getHomeX() const { return mHomeX; }
    bool isJumpUp() const { return mJumpUp != 0; }
    bool isTurnRequested() const { return mTurnRequest != 0; }

private:
    void startFallChannel();
    /// A walk (or the jump that ended it) is over: one walk fewer left, the step stopped, standing.
    void endWalk();

    uint8_t mTurnRequest = 0;
    uint8_t mJumpUp = 0;
    int8_t mWalkDirection = 1;
    int32_t mWalksLeft = 1;
    int32_t mWalkCycle = 1;
    int32_t mShotsLeft = 0;
    float mWalkLength = 0.0f;
    float mHomeX = 0.0f;
    IceVector3 mWalkStart;
    /// The last shell's lob (1 short); the first of an attack is drawn.
    uint8_t mLastShort = 0;
};
