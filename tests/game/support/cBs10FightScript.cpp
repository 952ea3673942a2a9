/*
 * Plays the boss 10 fight for the player: watch logs what the boss and she do each frame, and play
 * turns the boss's action and motion into moves. watch must run each frame before play, since it
 * advances mFrame and sets mMotionFrame, from which play measures how long the current motion has
 * lasted. play crouches under dashes and the spin jump's take-off and strikes while the boss
 * stands on the floor. Otherwise it takes a spot for the attack it read from the boss's attack
 * table at the spin jump. From the death reaction on, reaper takes over and strikes down skull
 * fires before they reach the chanting copy. Every walk toward a spot goes through go, which jumps
 * the amulets on the floor, and most spots are first moved clear of them by clearOfAmulets.
 */
#include "tests/game/support/cBs10FightScript.h"

#include "game/boss/boss10/cBs10.h"
#include "game/boss/boss10/cEshBs10Amulet.h"
#include "game/boss/boss10/cEshBs10Fire.h"
#include "game/boss/boss10/cGmkBs10Control.h"
#include "game/enemy/shot/cEshWork.h"
#include "game/framework/sApplication.h"
#include "game/gimmick/cGmkBs10Ostric.h"
#include "game/player/cPlBase.h"
#include "tests/game/support/cStageRoad.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <typeinfo>

namespace
{
// The camera's position, or a zero vector while there is no application; its x is taken as the
// room's middle throughout.
IceVector3 bs10Camera()
{
    const sApplication* app = sApplication::instance();
    return app != nullptr ? app->getCameraPos() : IceVector3();
}

// The boss's director as the boss 10 control gimmick; the dynamic_cast gives null when the
// director work is missing or of another type.
cGmkBs10Control* bs10Director(cBs10& boss)
{
    return dynamic_cast<cGmkBs10Control*>(boss.getDirectorWork());
}

/// The room's floor: she keeps this far inside its walls (the camera's x ± 184).
constexpr float kBs10RoomHalf = 184.0f - 8.0f;
} // namespace

// The first boss 10 work on its type's layer; null before one exists.
cBs10* cBs10Script::findBoss()
{
    const std::vector<cBs10*> bosses = fightWorksOn<cBs10>(static_cast<int32_t>(cBs10::typeRow().layer));
    return bosses.empty() ? nullptr : bosses.front();
}

// Where amulets lie or will lie, by x only: every amulet shot now on the shot layer, and, while
// the boss crosses on its chain, each of its kAmuletDrops marks on the boss's side of the middle,
// kAmuletMarkStep apart. Listing the marks before the drops lets go plan jumps ahead of time.
std::vector<float> cBs10Script::amuletsAhead()
{
    std::vector<float> amulets;
    for (cEshBs10Amulet* a : fightWorksOn<cEshBs10Amulet>(cEshWork::kLayer))
    {
        amulets.push_back(a->getPos().x);
    }
    // Crossing the room on its chain the boss drops them at marks from the wall it left.
    cBs10* boss = findBoss();
    const int32_t m = boss != nullptr ? boss->getMotionIndex() : -1;
    // m is -1 without a boss, so boss is not null inside this branch.
    if (m == cBs10Names::kWallChainShot || m == cBs10Names::kChainMove)
    {
        const float cx = bs10Camera().x;
        const float s = boss->getPos().x > cx ? 1.0f : -1.0f;
        for (int32_t k = 0; k < cBs10::kAmuletDrops; ++k)
        {
            amulets.push_back(cx + s * (cBs10::kAmuletFirstMark - cBs10::kAmuletMarkStep * static_cast<float>(k)));
        }
    }
    return amulets;
}

// True only in the genocide reaper action, with at least kPictureCircles of the Ostric copy's
// avatar slots filled and two or more skull fires out; false without a boss, director or copy.
bool cBs10Script::isReaperChanting()
{
    cBs10* boss = findBoss();
    cGmkBs10Control* director = boss != nullptr ? bs10Director(*boss) : nullptr;
    const cGmkBs10Ostric* ostric = director != nullptr ? director->getOstric() : nullptr;
    if (ostric == nullptr || boss->getAction() != cBs10::kActionGenocideReaper)
    {
        return false;
    }
    int32_t circles = 0;
    for (int32_t i = 0; i < cGmkBs10Ostric::kCircleCount; ++i)
    {
        circles += ostric->getAvatar(i) != nullptr ? 1 : 0;
    }
    const std::vector<cEshBs10SkullFire*> fires = fightWorksOn<cEshBs10SkullFire>(cEshWork::kLayer);
    return circles >= kPictureCircles && fires.size() >= 2;
}

// Returns the spot nearest wanted that lies within the room and at least kAmuletClear from every x
// in amuletsAhead.
float cBs10Script::clearOfAmulets(float wanted)
{
    const float cx = bs10Camera().x;
    const std::vector<float> amulets = amuletsAhead();
    const auto clear = [&](float x)
    {
        return std::none_of(amulets.begin(), amulets.end(), [x](float a) { return std::fabs(a - x) < kAmuletClear; });
    };
    const float from = std::clamp(wanted, cx - kBs10RoomHalf, cx + kBs10RoomHalf);
    // Searches outward in steps of 2, the lower side first. With the camera at 0 and wanted at
    // 200, from is 176; d 0 tries 176; d 2 tries 174, then 178, which lies outside the room and is
    // skipped. If no spot in the room is clear, the clamped spot is returned unchanged.
    for (float d = 0.0f; d <= 2.0f * kBs10RoomHalf; d += 2.0f)
    {
        for (const float x : {from - d, from + d})
        {
            if (x >= cx - kBs10RoomHalf && x <= cx + kBs10RoomHalf && clear(x))
            {
                return x;
            }
        }
    }
    return from;
}

// Logs but never steers. It counts frames, keeps the boss's vital, and writes a line when the
// boss's motion or her life changes. It also notes each change of the Ostric chant and lists the
// skull fires every kFireNotePeriod frames during the genocide reaper.
void cBs10Script::watch(cFightRecord& record)
{
    ++mFrame;
    cBs10* boss = findBoss();
    if (boss == nullptr)
    {
        return;
    }
    noteBossVital(record, boss->getVital(), mVitalAtStart, mLastVital);
    cPlBase* p = cFightMoves::player();
    if (boss->getMotionIndex() != mLastMotion || (p != nullptr && p->getVital() != mLastLife))
    {
        if (boss->getMotionIndex() != mLastMotion)
        {
            // Only a motion change restarts the motion clock that play reads; a change in her life
            // alone just writes the line.
            mMotionFrame = mFrame;
        }
        mLastMotion = boss->getMotionIndex();
        std::ostringstream line;
        const bool named = mLastMotion >= 0 && mLastMotion < cBs10Names::kMotionCount;
        line << "boss action " << boss->getAction() << " motion "
             << (named ? cBs10Names::kMotionNames[static_cast<size_t>(mLastMotion)] : "none") << " at "
             << boss->getPos().x << "," << boss->getPos().y;
        if (p != nullptr)
        {
            // Only once an earlier life is known (not below zero) and has dropped: shots within 40
            // across and 60 up or down of her are named by their dynamic type.
            if (mLastLife >= 0 && p->getVital() < mLastLife)
            {
                // What was near her when she was hurt.
                for (cEshBs10Shot* shot : fightWorksOn<cEshBs10Shot>(cEshWork::kLayer))
                {
                    const IceVector3 q = shot->getPos();
                    if (std::fabs(q.x - p->getPos().x) < 40.0f && std::fabs(q.y - p->getPos().y) < 60.0f)
                    {
                        line << " [" << typeid(*shot).name() << " " << q.x << "," << q.y << "]";
                    }
                }
            }
            mLastLife = p->getVital();
            line << "; she at " << p->getPos().x << "," << p->getPos().y << " life " << mLastLife;
        }
        if (cGmkBs10Control* director = bs10Director(*boss))
        {
            IceVector3 c;
            if (director->getOstricPos(c))
            {
                line << "; ostric " << c.x << "," << c.y;
            }
            if (director->getVekkelPos(c))
            {
                line << "; vekkel " << c.x << "," << c.y;
            }
        }
        record.note(line.str());
    }
    if (cGmkBs10Control* director = bs10Director(*boss))
    {
        // 2 for broken, 1 for released, 0 otherwise; broken wins when both hold.
        const int32_t chant = director->isOstricChantBroken() ? 2 : (director->isOstricChantReleased() ? 1 : 0);
        if (chant != mChant)
        {
            mChant = chant;
            record.note(chant == 2 ? "the chant is broken" : (chant == 1 ? "the chant is released" : "a new chant"));
            // Both flags stay set once seen, whatever the chant does afterwards.
            mChantReleased = mChantReleased || chant == 1;
            mChantBroken = mChantBroken || chant == 2;
        }
    }
    if (boss->getAction() == cBs10::kActionGenocideReaper && mFrame % kFireNotePeriod == 0)
    {
        std::ostringstream line;
        line << "fires:";
        for (cEshBs10SkullFire* fire : fightWorksOn<cEshBs10SkullFire>(cEshWork::kLayer))
        {
            line << " " << fire->getPos().x << "," << fire->getPos().y << (fire->isFinishing() ? "x" : "");
        }
        if (p != nullptr)
        {
            line << "; she " << p->getPos().x << "," << p->getPos().y;
        }
        record.note(line.str());
    }
}

// Walks toward x and returns what walkTo returns, or false on frames spent on an amulet. Amulets
// are checked only when x is more than kAmuletJump away and she is on the ground. For each amulet
// ahead with x beyond it, the run-up test comes first: under kAmuletRunUp ahead sends her to
// kAmuletJump short of it; failing that, one at most kAmuletJump ahead makes her jump.
bool cBs10Script::go(cFightMoves& moves, float x)
{
    cPlBase* p = cFightMoves::player();
    const float at = p->getPos().x;
    // way is +1 toward greater x, so (a - at) * way is how far ahead an amulet lies and (x - a) *
    // way is positive when x is beyond it.
    const float way = x > at ? 1.0f : -1.0f;
    if (std::fabs(x - at) > kAmuletJump)
    {
        for (const float a : amuletsAhead())
        {
            const float ahead = (a - at) * way;
            // An amulet on the way, and the spot beyond it: jumped from just short of it.
            if (ahead > 0.0f && ahead < kAmuletRunUp && (x - a) * way > 0.0f && p->isOnGround())
            {
                // Too near to clear it: back for a run-up.
                (void)moves.walkTo(a - way * kAmuletJump);
                return false;
            }
            if (ahead > 0.0f && ahead <= kAmuletJump && (x - a) * way > 0.0f && p->isOnGround())
            {
                moves.note("jumps an amulet at " + std::to_string(static_cast<int32_t>(a)));
                moves.jump();
                // Setting mAirTarget makes play keep steering to x while she is in the air.
                mAirTarget = x;
                (void)moves.walkTo(x);
                return false;
            }
        }
    }
    return moves.walkTo(x);
}

// Walks to kStrikeOffset beside the boss on side, moved clear of amulets, and taps attack once
// there, facing the boss, and kStrikePeriod frames after the last strike.
void cBs10Script::strike(cFightMoves& moves, float bossX, float side)
{
    const float spot = clearOfAmulets(bossX + side * kStrikeOffset);
    // The last test skips the strike when clearOfAmulets has pushed the spot more than 12 past the
    // strike offset from the boss.
    if (go(moves, spot) && moves.face(bossX) && moves.frame() - mLastStrike >= kStrikePeriod &&
        std::fabs(spot - bossX) < kStrikeOffset + 12.0f)
    {
        moves.tap(cStageRoad::kAttack);
        mLastStrike = moves.frame();
        ++mStrikes;
    }
}

void cBs10Script::play(cFightMoves& moves)
{
    cBs10* boss = findBoss();
    cPlBase* p = cFightMoves::player();
    if (boss == nullptr || p == nullptr)
    {
        // Without a boss or a player she lets go of every button.
        moves.stop();
        return;
    }
    // mFloorY is taken once, on her first grounded frame; while it is still negative, onFloor
    // stays false.
    if (mFloorY < 0.0f && p->isOnGround())
    {
        mFloorY = p->getPos().y;
    }
    // Actions from the death reaction upward are left to reaper.
    if (boss->getAction() >= cBs10::kActionDeathReaction)
    {
        reaper(moves, *boss);
        return;
    }
    const IceVector3 b = boss->getPos();
    const float at = p->getPos().x;
    const float cx = bs10Camera().x;
    const int32_t m = boss->getMotionIndex();
    const int32_t action = boss->getAction();
    // Frames since watch last saw the boss's motion change.
    const int32_t inMotion = mFrame - mMotionFrame;
    if (action != mLastAction)
    {
        mLastAction = action;
        if (action == cBs10::kActionOneFlash)
        {
            mDashes = 0;
        }
        if (action == cBs10::kActionRotatingSlash)
        {
            // The mask keeps the cursor within 16 table entries. The attack is fixed at the spin
            // jump's start, and the take-off x decides wallSide below.
            mNextAttack = cBs10::kAttackTable[static_cast<size_t>(boss->getAttackCursor() & 15)];
            mTakeOffX = b.x;
            moves.note("the spin jump; attack " + std::to_string(mNextAttack) + " next");
        }
    }
    // Each dash is counted once, on its first frame; the count restarts with each one flash.
    if (m == cBs10Names::kDash && inMotion == 0)
    {
        ++mDashes;
    }
    // In the air she only steers to a target go set, or stands. A target below -1e8 means none,
    // and landing clears it.
    if (moves.airborne())
    {
        if (mAirTarget > -1.0e8f)
        {
            (void)moves.walkTo(mAirTarget);
        }
        else
        {
            moves.stand();
        }
        return;
    }
    mAirTarget = -1.0e9f;
    // The boss counts as on the floor when it is within 4 of her floor height.
    const bool onFloor = mFloorY >= 0.0f && b.y - mFloorY < 4.0f;
    // The dash, and the spin jump's take-off: crouched, out of their reach.
    const bool dashComing = m == cBs10Names::kDashStandby && (mDashes > 0 || inMotion >= kDashStrikes);
    // A dash standby is about to dash once a dash has come in this one flash or the standby has
    // lasted kDashStrikes frames. She crouches through that, the dash, and the spin jump while the
    // boss is less than 40 over the floor.
    if (m == cBs10Names::kDash || dashComing || (m == cBs10Names::kSpinJump && b.y - mFloorY < 40.0f))
    {
        moves.crouch();
        return;
    }
    // Beside a wall she strikes from the room's side; elsewhere from her own.
    const float side = std::fabs(b.x - cx) > 120.0f ? (b.x > cx ? -1.0f : 1.0f) : (at < b.x ? -1.0f : 1.0f);
    // For side: with the camera at 0 and the boss at 150 (past 120), side is -1, so she strikes
    // from the room side; nearer the middle she keeps her own side. Late in the spin jump standby,
    // if she is within kTakeOffClear of the boss, she stands and walks out to 2 past that
    // distance; farther away she crouches.
    if (m == cBs10Names::kSpinJumpStandby && inMotion >= kStandbyStrikes)
    {
        if (std::fabs(at - b.x) < kTakeOffClear)
        {
            moves.standUp();
            (void)moves.walkTo(b.x + side * (kTakeOffClear + 2.0f));
            return;
        }
        moves.crouch();
        return;
    }
    moves.standUp();
    const bool standing = m == cBs10Names::kStay || m == cBs10Names::kLanding || m == cBs10Names::kSpinJumpStandby ||
                          m == cBs10Names::kFireAttackEnd || m == cBs10Names::kHandLanding ||
                          (m == cBs10Names::kDashStandby && mDashes == 0 && inMotion < kDashStrikes);
    // She strikes only while the boss stands on the floor in one of these motions and its fire
    // flag is clear.
    if (onFloor && standing && !boss->hasFlag(cBs10::kFireActive))
    {
        strike(moves, b.x, side);
        return;
    }
    // During one flash or wait she heads for where the boss will stand, but stands still through
    // dash standby and dash end.
    if (action == cBs10::kActionOneFlash || action == cBs10::kActionWait)
    {
        // Toward where the boss will stand.
        if (m != cBs10Names::kDashStandby && m != cBs10Names::kDashEnd)
        {
            (void)go(moves, clearOfAmulets(b.x + side * kStrikeOffset));
        }
        else
        {
            moves.stand();
        }
        return;
    }
    // +1 when the spin jump began right of the middle; the attacks below are placed relative to
    // that wall.
    const float wallSide = mTakeOffX > cx ? 1.0f : -1.0f;
    cGmkBs10Control* director = bs10Director(*boss);
    switch (mNextAttack)
    {
    case 0:
        // The sickle is swung from the wall the boss left: its blade passes over the floor on that side.
        (void)go(moves, clearOfAmulets(cx + wallSide * kSickleStand));
        return;
    case 1:
    {
        // The fire: behind the Ostric copy and its sphere, on the side away from the boss.
        IceVector3 o;
        const bool ostric = director != nullptr && director->getOstricPos(o);
        // The copy's spot is used only when the copy stands on the far side of the middle from
        // that wall, or once the fire is active. She then keeps kBehindOstric beyond it, away from
        // the wall and held within the room. Otherwise she takes the far edge of the room.
        if (ostric && ((o.x - cx) * wallSide < 0.0f || boss->hasFlag(cBs10::kFireActive)))
        {
            (void)go(moves, clearOfAmulets(
                                std::clamp(o.x - wallSide * kBehindOstric, cx - kBs10RoomHalf, cx + kBs10RoomHalf)));
            return;
        }
        (void)go(moves, clearOfAmulets(cx - wallSide * kBs10RoomHalf));
        return;
    }
    case 2:
    {
        // The blade falls in the middle; the stone hands stand everywhere but on the Vekkel copy's bats.
        // The Vekkel copy lands on her side of the middle and raises its bats there.
        IceVector3 v;
        const float mySide = at < cx ? -1.0f : 1.0f;
        // The bats are used only while the Vekkel copy is on her side, more than kBladeClear from
        // the middle. Otherwise she waits kVekkelSpot out on her side, a spot not moved for
        // amulets.
        if (director != nullptr && director->getVekkelPos(v) && (v.x - cx) * mySide > kBladeClear)
        {
            // The bats lift the copy before they spread under it as a footing, which then glides up: she
            // jumps as they lift it, and comes down on the footing as it rises.
            const bool onBats = p->getPos().y - mFloorY > 8.0f;
            // Lifted, it hangs still for a moment (its jump over, it stands there).
            const bool batsRising = v.y - mFloorY > kBatsLift && v.x == mLastVekkel.x && v.y == mLastVekkel.y;
            // mLastVekkel is refreshed only in this branch, so the stillness test compares against
            // the last frame on which the branch ran.
            mLastVekkel = v;
            // While she is on the bats, walkTo is not called. She jumps only after arriving under
            // the copy, once it is lifted and still, and kBatsJumpPeriod frames after her last
            // jump.
            if (!onBats && moves.walkTo(v.x) && batsRising && moves.frame() - mLastJump > kBatsJumpPeriod)
            {
                mLastJump = moves.frame();
                moves.note("jumps for the bats");
                moves.jump();
            }
            if (onBats && ((m == cBs10Names::kHandBladeCatch && inMotion >= kBatsLeave) || m == cBs10Names::kHandLanding))
            {
                // The bats let go once the blade is caught, as the hands begin to sink: she jumps from them
                // and comes down once the hands under her have sunk.
                moves.note("jumps off the bats");
                // stand drops the walk before the jump, so she leaves the bats straight up.
                moves.stand();
                moves.jump();
                return;
            }
            if (onBats)
            {
                moves.stand();
            }
            return;
        }
        (void)go(moves, cx + mySide * kVekkelSpot);
        return;
    }
    default:
        break;
    }
    // For any other attack value she stands.
    moves.stand();
}

void cBs10Script::reaper(cFightMoves& moves, cBs10& boss)
{
    moves.standUp();
    cPlBase* p = cFightMoves::player();
    const float cx = bs10Camera().x;
    const float at = p->getPos().x;
    for (cEshBs10SkullFire* fire : fightWorksOn<cEshBs10SkullFire>(cEshWork::kLayer))
    {
        // Each finishing fire is handled once, by creation serial. One with no vital left is
        // counted as struck down; any other is only marked as done.
        if (fire->isFinishing() && std::find(mSkullFiresDone.begin(), mSkullFiresDone.end(),
                                             fire->getCreationSerial()) == mSkullFiresDone.end())
        {
            mSkullFiresDone.push_back(fire->getCreationSerial());
            if (fire->getVital() <= 0)
            {
                ++mSkullFiresDown;
                moves.note("a skull fire is struck down at " + std::to_string(static_cast<int32_t>(fire->getPos().x)) +
                           "," + std::to_string(static_cast<int32_t>(fire->getPos().y)));
            }
        }
    }
    if (moves.airborne())
    {
        // Unlike play, she does not steer in the air here.
        moves.stand();
        return;
    }
    // Without the copy's position she aims at the room's middle, at floor height.
    IceVector3 o(cx, mFloorY, 0.0f);
    cGmkBs10Control* director = bs10Director(boss);
    if (director != nullptr)
    {
        (void)director->getOstricPos(o);
    }
    // Before the genocide reaper itself begins, she only walks to the copy.
    if (boss.getAction() != cBs10::kActionGenocideReaper)
    {
        (void)moves.walkTo(o.x);
        return;
    }
    // She stands at the chanting copy and strikes, turned to it, the fire that would reach it first.
    cEshBs10SkullFire* next = nullptr;
    float soonest = 1.0e9f;
    std::map<uint64_t, IceVector3> seen;
    for (cEshBs10SkullFire* fire : fightWorksOn<cEshBs10SkullFire>(cEshWork::kLayer))
    {
        const IceVector3 f = fire->getPos();
        seen[fire->getCreationSerial()] = f;
        const auto last = mFirePos.find(fire->getCreationSerial());
        if (fire->isFinishing() || last == mFirePos.end())
        {
            continue;
        }
        const float vx = std::fabs(f.x - last->second.x);
        // Frames until the fire comes within kOstricReach of the copy, at its x speed over the
        // last frame. A fire 120 beyond that reach, moving 3 per frame, gives 40. A still fire
        // gives 1e8, and one already within reach gives a negative count, so it comes first. New
        // fires and finishing ones are passed over.
        const float frames = vx > 0.0f ? (std::fabs(f.x - o.x) - kOstricReach) / vx : 1.0e8f;
        if (frames < soonest)
        {
            soonest = frames;
            next = fire;
        }
    }
    // This frame's positions become the kept ones for the next frame, dropping fires that are
    // gone. previous holds last frame's positions for the lead below.
    std::map<uint64_t, IceVector3> previous = std::move(mFirePos);
    mFirePos = std::move(seen);
    // She strikes only after reaching the copy and turning to the chosen fire.
    if (!moves.walkTo(o.x) || next == nullptr)
    {
        return;
    }
    const IceVector3 f = next->getPos();
    if (!moves.face(f.x))
    {
        return;
    }
    // Where the fire will be when her swing comes out: within its reach, not yet at her body, low enough.
    const auto before = previous.find(next->getCreationSerial());
    const IceVector3 last = before != previous.end() ? before->second : f;
    // A linear lead of the fire's last step over kSwingLead frames: with a lead of 7, a fire at
    // 100 that was at 103 is placed at 79.
    const IceVector3 then = f + (f - last) * kSwingLead;
    const float ahead = std::fabs(then.x - at);
    // She jump-slashes only if the predicted x is between kFireNear and kFireReach from her and
    // the predicted height is within kFireHigh over the floor.
    if (ahead <= kFireReach && ahead >= kFireNear && then.y - mFloorY <= kFireHigh)
    {
        moves.note("jump-strikes the skull fire at " + std::to_string(static_cast<int32_t>(f.x)) + "," +
                   std::to_string(static_cast<int32_t>(f.y)));
        moves.jumpSlash(kFireSlashHeight);
    }
}
