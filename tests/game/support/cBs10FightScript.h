#pragma once

// Boss 10's fight script for the final room (cRoomFight): the player, made Corvia by the room's director,
// fights by input alone. She strikes the boss whenever it stands on the floor, ducks under its dashes and
// steps clear of its spin jump; for the attack that follows she goes where it cannot reach her: the floor
// on the side of the wall the sickle is swung from (its blade passes over it), behind the Ostric copy and
// its burning sphere while the fire pours down, up on the Vekkel copy's bats while the stone hands stand;
// she jumps the amulets on her way. In the reaper she strikes the skull fires down before they reach the
// chanting Ostric copy, so that the chant is released.

#include "engine/core/IceVector3.h"
#include "tests/game/support/cFightScript.h"

#include <cstdint>
#include <map>
#include <vector>

class cBs10;

class cBs10Script final : public cBossScript
{
public:
    /// Where she strikes from: this far from the boss's x; frames between strikes.
    static constexpr float kStrikeOffset = 36.0f;
    static constexpr int32_t kStrikePeriod = 29;
    /// The spin jump's take-off: she steps this far from it and crouches.
    static constexpr float kTakeOffClear = 64.0f;
    /// Frames of the spin jump's stand-by she may still strike in (her swing is over before the jump).
    static constexpr int32_t kStandbyStrikes = 18;
    /// Frames of the first dash's stand-by she may still strike in.
    static constexpr int32_t kDashStrikes = 28;
    /// Where she waits out the sickle: this far from the room's middle on the side of the wall it is swung
    /// from.
    static constexpr float kSickleStand = 90.0f;
    /// How far behind the Ostric copy she keeps from the fire.
    static constexpr float kBehindOstric = 20.0f;
    /// How far from the room's middle she keeps while the blade falls there, and where she waits for the
    /// Vekkel copy's bats.
    static constexpr float kBladeClear = 48.0f;
    static constexpr float kVekkelSpot = 56.0f;
    /// The Vekkel copy's centre this high over the floor: its bats have lifted it. She jumps for them at
    /// most once in this many frames.
    static constexpr float kBatsLift = 30.0f;
    static constexpr int32_t kBatsJumpPeriod = 120;
    /// Frames into the boss's catch of its blade she jumps off the bats.
    static constexpr int32_t kBatsLeave = 16;
    /// An amulet this near on her way is jumped.
    static constexpr float kAmuletJump = 24.0f;
    /// Nearer than this she steps back before she jumps it.
    static constexpr float kAmuletRunUp = 20.0f;
    /// In the reaper she stands at the chanting copy, whose body a skull fire this near (across) reaches.
    static constexpr float kOstricReach = 12.0f;
    /// She jump-strikes the fire that would reach it first where it will be once her swing comes out, this
    /// many frames after the jump: at most this far in front (her reach and its half width), at least this
    /// far (short of her body, which it would knock back), and at most this high over the floor; the strike
    /// is pressed with the jump.
    static constexpr float kSwingLead = 10.0f;
    static constexpr float kFireReach = 36.0f;
    static constexpr float kFireNear = 12.0f;
    static constexpr float kFireHigh = 54.0f;
    static constexpr float kFireSlashHeight = 0.0f;
    /// Frames between the trace's lists of the skull fires; circles the picture of the reaper waits for.
    static constexpr int32_t kFireNotePeriod = 20;
    static constexpr int32_t kPictureCircles = 3;
    /// How far from an amulet on the floor she keeps.
    static constexpr float kAmuletClear = 16.0f;

    void watch(cFightRecord& record) override;
    void play(cFightMoves& moves) override;

    int32_t vitalAtStart() const { return mVitalAtStart; }
    int32_t strikes() const { return mStrikes; }
    /// Skull fires struck down (by her or the Vekkel copy's bats).
    int32_t skullFiresDown() const { return mSkullFiresDown; }

    /// Whether the chant was seen released, or broken.
    bool chantReleased() const { return mChantReleased; }
    bool chantBroken() const { return mChantBroken; }

    /// The boss, while it has not asked to go; null before it is made.
    static cBs10* findBoss();
    /// The reaper as a picture shows it: the skulls' fires flying at the Ostric copy, its circles standing.
    static bool isReaperChanting();

private:
    void reaper(cFightMoves& moves, cBs10& boss);
    /// Strikes the boss from beside it (on the side of `side`), when she is there facing it.
    void strike(cFightMoves& moves, float bossX, float side);
    /// The x nearest `wanted` clear of every amulet.
    static float clearOfAmulets(float wanted);
    /// The amulets on the floor or falling, and the marks the boss crossing the room drops them at.
    static std::vector<float> amuletsAhead();
    /// Walks to `x`, jumping an amulet on the way; true once there.
    bool go(cFightMoves& moves, float x);

    int32_t mVitalAtStart = -1;
    int32_t mLastVital = -1;
    int32_t mLastMotion = -1;
    int32_t mMotionFrame = 0;
    int32_t mLastAction = -1;
    int32_t mLastLife = -1;
    int32_t mStrikes = 0;
    int32_t mLastStrike = -1000;
    int32_t mSkullFiresDown = 0;
    int32_t mFrame = 0;
    /// The chant as last seen: 0 going on, 1 released, 2 broken.
    int32_t mChant = 0;
    bool mChantReleased = false;
    bool mChantBroken = false;
    /// Dashes seen since the dash's stand-by began; the frame of her last jump.
    int32_t mDashes = 0;
    int32_t mLastJump = -1000;
    /// The attack after the spin jump, read as the boss leaves the floor (−1 none), and the wall it left.
    int32_t mNextAttack = -1;
    float mTakeOffX = 0.0f;
    float mFloorY = -1.0f;
    /// By creation serial.
    std::vector<uint64_t> mSkullFiresDone;
    /// Where each skull fire was in the last frame she looked.
    /// Where each skull fire stood the last frame, by creation serial.
    std::map<uint64_t, IceVector3> mFirePos;
    /// Where the Vekkel copy's centre was in the last frame she looked.
    IceVector3 mLastVekkel;
    /// Where a jump over an amulet takes her.
    float mAirTarget = -1.0e9f;
};
