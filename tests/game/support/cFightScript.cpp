#include "tests/game/support/cFightScript.h"

#include "engine/core/IceTaskNode.h"
#include "engine/core/IceObjMotion.h"
#include "engine/world/IceObjSeq.h"
#include "game/boss/boss01/cBs01.h"
#include "game/boss/boss01/cEmBs01Arm.h"
#include "game/boss/boss01/cEshBs01.h"
#include "game/boss/boss02/cBs02.h"
#include "game/boss/boss02/cEshBs02.h"
#include "game/boss/boss06/cBs06.h"
#include "game/boss/cBsKit.h"
#include "game/boss/boss06/cEshBs06BloodyRain.h"
#include "game/boss/boss06/cEshBs06CrimsonDrop.h"
#include "game/boss/boss06/cEshBs06Needle.h"
#include "game/event/cEventBase.h"
#include "game/event/cEvent01.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneContext.h"
#include "game/framework/sApplication.h"
#include "game/player/cPlBase.h"
#include "tests/game/support/cRoadRunner.h"
#include "tests/game/support/cStageOneRoad.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

namespace
{
using cAction = cInputScript::cAction;
using cStageRoad::kAttack;
using cStageRoad::kDown;
using cStageRoad::kJump;
using cStageRoad::kLeft;
using cStageRoad::kRight;

/// How high his feet are when boss 1's script slashes in a jump (the jump's sixth frame): from its wind-up's
/// end to the landing the slash reaches the head.
constexpr float kSlashHeight = 17.0f;
/// Frames after the head begins a charge that he jumps: the short shell leaves 40 frames after its charge
/// began and flies 7 pixels a frame, the long one 120 frames after and 5 a frame; either then crosses him
/// while his feet are above it.
constexpr int32_t kQuickShellJumpAt = 29;
constexpr int32_t kLongShellJumpAt = 111;
/// The head's motions of the two charges, and of the shot that follows either.
constexpr int32_t kHeadQuickCharge = 5;
constexpr int32_t kHeadLongCharge = 6;
constexpr int32_t kHeadShot = 7;
/// A shell flying at him this many pixels away (its centre from his) is jumped, if no charge was seen.
constexpr float kShellJumpMin = 70.0f;
constexpr float kShellJumpMax = 110.0f;
/// Standing, crouching: the top of his body above his feet.
constexpr float kStandTop = 24.0f;
constexpr float kCrouchTop = 12.0f;
/// A fire's half size, and how far ahead a last fire is dodged.
constexpr float kFireHalf = 7.0f;
constexpr float kLastFireDodge = 80.0f;

cSceneContext* context()
{
    const sApplication* app = sApplication::instance();
    cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr;
    return scene != nullptr ? &scene->getContext() : nullptr;
}

} // namespace

// ---- cFightRecord ----

/// Watches the boss state from the boss's own layer, right after the boss's frame: the stage may answer a
/// value the boss wrote within the same frame (the defeat with its acknowledgement), so a frame's start would
/// not see it.
class cFightRecord::cStateWatch final : public IceTaskNode
{
public:
    explicit cStateWatch(cFightRecord& record) : mRecord(record) {}
    bool update() override
    {
        mRecord.recordState(cStageRoad::bossState());
        return false;
    }

private:
    cFightRecord& mRecord;
};

void cFightRecord::look(int32_t bossLayer, bool bossThere)
{
    recordState(cStageRoad::bossState());
    if (bossThere && !mBossSeen)
    {
        mBossSeen = true;
        note("the boss is made");
        if (cSceneContext* ctx = context(); ctx != nullptr && ctx->getLayer(bossLayer) != nullptr)
        {
            ctx->getLayer(bossLayer)->addChildTask(new cStateWatch(*this));
        }
    }
    if (!bossThere && mBossSeen && mRemovedFrame < 0)
    {
        mRemovedFrame = mPad.frame();
        note("the boss has removed itself");
    }
    if (cPlBase* player = cFightMoves::player())
    {
        const int32_t life = player->getVital();
        if (mLastLife >= 0 && life < mLastLife)
        {
            mLifeLost += mLastLife - life;
            mLargestLoss = std::max(mLargestLoss, mLastLife - life);
            std::ostringstream line;
            line << "life " << life << " at x " << player->getPos().x << " y " << player->getPos().y;
            note(line.str());
        }
        mLastLife = life;
    }
}

void cFightRecord::recordState(int32_t state)
{
    if (mStates.empty() || mStates.back().state != state)
    {
        mStates.push_back({mPad.frame(), state});
        note("boss state " + std::to_string(state));
    }
}

void cFightRecord::note(const std::string& line)
{
    mTrace.push_back(std::to_string(mPad.frame()) + " " + line);
}

std::vector<int32_t> cFightRecord::stateValues() const
{
    std::vector<int32_t> out;
    for (const cState& s : mStates)
    {
        out.push_back(s.state);
    }
    return out;
}

int32_t cFightRecord::frameOf(int32_t state) const
{
    for (const cState& s : mStates)
    {
        if (s.state == state)
        {
            return s.frame;
        }
    }
    return -1;
}

std::string cFightRecord::traceText() const
{
    std::ostringstream text;
    for (const std::string& line : mTrace)
    {
        text << line << "\n";
    }
    return text.str();
}

// ---- cFightMoves ----

cPlBase* cFightMoves::player()
{
    return cStageRoad::stagePlayer();
}

bool cFightMoves::isInputLocked()
{
    const cSceneContext* ctx = context();
    return ctx == nullptr || ctx->isInputLock();
}

void cFightMoves::play(cBossScript& script)
{
    if (player() == nullptr || isInputLocked())
    {
        stop();
        return;
    }
    update();
    script.play(*this);
}

void cFightMoves::hold(int32_t button)
{
    const uint32_t bit = 1u << button;
    if ((mHeld & bit) == 0)
    {
        mPad.input(button, cAction::kHold);
        mHeld |= bit;
    }
}

void cFightMoves::release(int32_t button)
{
    const uint32_t bit = 1u << button;
    if ((mHeld & bit) != 0)
    {
        mPad.input(button, cAction::kRelease);
        mHeld &= ~bit;
    }
}

void cFightMoves::tap(int32_t button)
{
    mPad.input(button, cAction::kPress);
}

void cFightMoves::releaseAll()
{
    for (const int32_t button : {kLeft, kRight, kDown, kJump})
    {
        release(button);
    }
}

void cFightMoves::stop()
{
    releaseAll();
    mJumpFrames = -1;
}

void cFightMoves::stand()
{
    release(kLeft);
    release(kRight);
}

void cFightMoves::crouch()
{
    stand();
    hold(kDown);
}

void cFightMoves::standUp()
{
    release(kDown);
}

void cFightMoves::update()
{
    cPlBase* p = player();
    if (mJumpFrames < 0)
    {
        return;
    }
    ++mJumpFrames;
    if (mJumpFrames >= kJumpHold)
    {
        release(kJump);
    }
    if (p->isOnGround() && mJumpFrames > kLandingAfter)
    {
        mJumpFrames = -1;
        release(kJump);
        return;
    }
    if (mSlashHeight >= 0.0f && p->getPos().y - mTakeOffY >= mSlashHeight)
    {
        tap(kAttack);
        mSlashHeight = -1.0f;
    }
}

bool cFightMoves::airborne() const
{
    cPlBase* p = player();
    return mJumpFrames >= 0 || (p != nullptr && !p->isOnGround());
}

bool cFightMoves::walkTo(float x)
{
    const float at = player()->getPos().x;
    // Once there, a turn's step does not take him away again.
    const float near = mArrived && mArrivedX == x ? kNear + kTurnStep : kNear;
    mArrived = false;
    if (at < x - near)
    {
        release(kLeft);
        hold(kRight);
        return false;
    }
    if (at > x + near)
    {
        release(kRight);
        hold(kLeft);
        return false;
    }
    stand();
    mArrived = true;
    mArrivedX = x;
    return true;
}

bool cFightMoves::face(float x)
{
    cPlBase* p = player();
    const bool wantsRight = x >= p->getPos().x;
    // Direction 0 faces right.
    if (wantsRight == (p->getDirection() == 0))
    {
        return true;
    }
    // A tap turns him without taking him off the spot.
    tap(wantsRight ? kRight : kLeft);
    return false;
}

bool cFightMoves::standUnder(float x)
{
    return walkTo(x) && player()->isOnGround();
}

bool cFightMoves::backOff(float x, float distance)
{
    return walkTo(player()->getPos().x <= x ? x - distance : x + distance);
}

void cFightMoves::jump()
{
    release(kDown);
    hold(kJump);
    mJumpFrames = 0;
    mSlashHeight = -1.0f;
    mTakeOffY = player()->getPos().y;
    ++mJumps;
}

void cFightMoves::jumpSlash(float height)
{
    jump();
    mSlashHeight = height;
}

// ---- cBs01Script ----

cBs01* cBs01Script::findBoss()
{
    const std::vector<cBs01*> bosses = fightWorksOn<cBs01>(cBs01::kLayer);
    return bosses.empty() ? nullptr : bosses.front();
}

bool cBs01Script::isArmLandedWithFireInAir()
{
    const cBs01* boss = findBoss();
    cEmBs01Arm* arm = boss != nullptr ? boss->getArm() : nullptr;
    if (arm == nullptr || !arm->isVisible() || !arm->isFlag(cEmBs01Arm::kFlagLanded))
    {
        return false;
    }
    for (cEshBs01* shot : fightWorksOn<cEshBs01>(cEshWork::kLayer))
    {
        const int32_t kind = shot->getShotKind();
        if (kind == cEshBs01::kRisingFire || kind == cEshBs01::kFallingFire || kind == cEshBs01::kLastFire)
        {
            return true;
        }
    }
    return false;
}

void cBs01Script::watch(cFightRecord& record)
{
    const cBs01* boss = findBoss();
    const cBs01::cHeadWork* head = boss != nullptr ? boss->getHead() : nullptr;
    const int32_t headVital = head != nullptr ? head->getVital() : -1;
    if (headVital != mLastHeadVital)
    {
        record.note("head vital " + std::to_string(headVital));
        mLastHeadVital = headVital;
    }
    for (cEshBs01* shot : fightWorksOn<cEshBs01>(cEshWork::kLayer))
    {
        const int32_t kind = shot->getShotKind();
        std::vector<uint64_t>& seen = kind == cEshBs01::kShell ? mShellsSeen : mGroundFiresSeen;
        if ((kind == cEshBs01::kShell || kind == cEshBs01::kGroundFire) &&
            std::find(seen.begin(), seen.end(), shot->getCreationSerial()) == seen.end())
        {
            seen.push_back(shot->getCreationSerial());
            (kind == cEshBs01::kShell ? mLongShells : mGroundFires) += 1;
            record.note(kind == cEshBs01::kShell ? "a long shell" : "a ground fire");
        }
    }
}

void cBs01Script::play(cFightMoves& moves)
{
    cBs01* boss = findBoss();
    if (boss == nullptr)
    {
        moves.stop();
        return;
    }
    const cBs01::cHeadWork* head = boss->getHead();
    if (mHeadVitalAtStart < 0)
    {
        mHeadVitalAtStart = head != nullptr ? head->getVital() : 0;
        moves.note("the fight begins, head vital " + std::to_string(mHeadVitalAtStart));
    }
    const float bossX = boss->getPos().x;
    const float strikeX = bossX - kStrikeOffset;
    const IceVector3 at = cFightMoves::player()->getPos();
    const bool airborne = moves.airborne();

    // Shells flying at him: jumped when they are the right way off.
    for (cEshBs01* shot : fightWorksOn<cEshBs01>(cEshWork::kLayer))
    {
        const int32_t kind = shot->getShotKind();
        const float ahead = shot->getPos().x - at.x;
        if ((kind == cEshBs01::kQuickShell || kind == cEshBs01::kShell) && !airborne && mCharge == 0 &&
            ahead >= kShellJumpMin && ahead <= kShellJumpMax)
        {
            moves.note("jumps a shell");
            moves.jumpSlash(kSlashHeight);
            return;
        }
    }

    if (head == nullptr || boss->isKilled())
    {
        dodgeLastFires(moves, bossX);
        return;
    }
    const int32_t motion = head->getHeadMotionIndex();
    if (motion == kHeadQuickCharge || motion == kHeadLongCharge)
    {
        if (mCharge != motion)
        {
            mCharge = motion;
            mChargeFrame = moves.frame();
            moves.note(motion == kHeadQuickCharge ? "sees the short charge" : "sees the long charge");
        }
    }
    else if (motion != kHeadShot)
    {
        mCharge = 0;
    }
    if (mCharge != 0)
    {
        const int32_t jumpAt = mChargeFrame + (mCharge == kHeadQuickCharge ? kQuickShellJumpAt : kLongShellJumpAt);
        if (moves.frame() < jumpAt)
        {
            // On his spot, on the ground, when the shell leaves.
            if (!airborne)
            {
                (void)moves.walkTo(strikeX);
            }
            return;
        }
        if (moves.frame() == jumpAt || (!airborne && moves.frame() < jumpAt + 4))
        {
            if (!airborne)
            {
                moves.note("jumps the charged shell");
                moves.jumpSlash(kSlashHeight);
            }
            return;
        }
    }
    if (airborne)
    {
        moves.stand();
        return;
    }
    if (moves.walkTo(strikeX) && moves.face(bossX))
    {
        moves.jumpSlash(kSlashHeight);
    }
}

void cBs01Script::dodgeLastFires(cFightMoves& moves, float bossX)
{
    // The head is gone: away from the body, and out of the last fires' way.
    if (moves.airborne())
    {
        moves.stand();
        return;
    }
    const IceVector3 at = cFightMoves::player()->getPos();
    for (cEshBs01* shot : fightWorksOn<cEshBs01>(cEshWork::kLayer))
    {
        if (shot->getShotKind() != cEshBs01::kLastFire)
        {
            continue;
        }
        const IceVector3 fire = shot->getPos();
        const float ahead = fire.x - at.x;
        if (ahead <= 0.0f || ahead > kLastFireDodge || fire.y - kFireHalf >= at.y + kStandTop)
        {
            continue;
        }
        if (fire.y - kFireHalf >= at.y + kCrouchTop)
        {
            moves.crouch();
        }
        else
        {
            moves.note("jumps a last fire");
            moves.jump();
        }
        return;
    }
    moves.standUp();
    (void)moves.backOff(bossX, kRetreatOffset);
}

// ---- cBs02Script ----

namespace
{
/// Boss 2's body box reaches this far below its position; a slash in a jump reaches this far above his feet.
constexpr float kBs02BodyBelow = 28.0f;
constexpr float kBs02JumpReach = 50.0f;
/// How far inside the screen's edges he keeps: the left edge, and the boss room's east wall on the right.
constexpr float kBs02LeftMargin = 12.0f;
constexpr float kBs02RightMargin = 48.0f;
/// A stone (its box and his body) reaches this far from its x, a small stone this far; where a stone will be
/// is reckoned as it passes the middle of his body.
constexpr float kBs02StoneReach = 16.0f;
constexpr float kBs02SmallStoneReach = 12.0f;
constexpr float kStoneAim = 12.0f;
/// How far from the spot he wants a safe spot is looked for, and in what steps.
constexpr float kBs02SearchWidth = 400.0f;
constexpr float kBs02SearchStep = 4.0f;
/// How close to the spot under a resting boss he must stand to jump.
constexpr float kBs02JumpSpot = 4.0f;

uint32_t bs02Motion(cBs02& boss)
{
    const IceObjSeq* seq = boss.getObjSeq().getObjSeq();
    return seq != nullptr ? seq->getCurrentHash() : 0u;
}

/// Boss 2's live shots, under the shot and the effect layers.
std::vector<cEshBs02*> bs02Shots()
{
    std::vector<cEshBs02*> out = fightWorksOn<cEshBs02>(cEshWork::kLayer);
    const std::vector<cEshBs02*> effects = fightWorksOn<cEshBs02>(cEshBs02::kEffectSceneLayer);
    out.insert(out.end(), effects.begin(), effects.end());
    return out;
}
} // namespace

cBs02* cBs02Script::findBoss()
{
    const std::vector<cBs02*> bosses = fightWorksOn<cBs02>(cBs02::kLayer);
    return bosses.empty() ? nullptr : bosses.front();
}

bool cBs02Script::isRondoRingCircling()
{
    cBs02* boss = findBoss();
    if (boss == nullptr || !boss->actFlags().has(cBs02Flags::kRondoMoving) || boss->isRondoFinishShot())
    {
        return false;
    }
    const std::vector<cEshBs02*> shots = bs02Shots();
    return std::any_of(shots.begin(), shots.end(), [](cEshBs02* s) { return s->getShotKind() == cEshBs02::kRondo; });
}

void cBs02Script::watch(cFightRecord& record)
{
    cBs02* boss = findBoss();
    const int32_t vital = boss != nullptr ? boss->getVital() : -1;
    if (vital != mLastVital)
    {
        record.note("boss vital " + std::to_string(vital));
        mLastVital = vital;
    }
    int32_t ring = 0;
    std::map<uint64_t, cStoneHeight> heights;
    for (cEshBs02* shot : bs02Shots())
    {
        if (shot->getShotKind() == cEshBs02::kDebris || shot->getShotKind() == cEshBs02::kDebrisEff)
        {
            const auto last = mStoneHeights.find(shot->getCreationSerial());
            const float y = shot->getPos().y;
            heights[shot->getCreationSerial()] = {y, last != mStoneHeights.end() ? last->second.y - y : 0.0f};
        }
        if (shot->getShotKind() == cEshBs02::kRondo)
        {
            ++ring;
        }
        if (shot->getShotKind() == cEshBs02::kShock &&
            std::find(mShocksSeen.begin(), mShocksSeen.end(), shot->getCreationSerial()) == mShocksSeen.end())
        {
            mShocksSeen.push_back(shot->getCreationSerial());
            ++mShockWaves;
            record.note("a shock wave");
        }
    }
    mStoneHeights = std::move(heights);
    if (ring > mRondoShells)
    {
        mRondoShells = ring;
        record.note("rondo shells " + std::to_string(ring));
    }
}

float cBs02Script::safeX(float wanted) const
{
    cPlBase* player = cFightMoves::player();
    cBs02* boss = findBoss();
    const cBs02::Screen screen = cBs02::screen();
    const float feet = player->getPos().y;
    struct cHazard
    {
        float x;
        float reach;
    };
    std::vector<cHazard> hazards;
    for (cEshBs02* shot : bs02Shots())
    {
        const uint32_t kind = shot->getShotKind();
        const IceVector3 p = shot->getPos();
        const bool above = p.y > feet;
        if (kind == cEshBs02::kIcicle && boss != nullptr &&
            (shot->isPassedBySweep() || (above && p.y < boss->getCeilingY() - cBs02::kIcicleBelowCeiling - 1.0f)))
        {
            // Brought down by the sweep, or falling.
            hazards.push_back({p.x, kFallingReach});
        }
        else if ((kind == cEshBs02::kDebris || kind == cEshBs02::kDebrisEff) && above)
        {
            // A stone is thrown across as it falls: kept from where it will pass his head.
            const auto seen = mStoneHeights.find(shot->getCreationSerial());
            const float down = seen != mStoneHeights.end() ? std::max(seen->second.down, 0.0f) : 0.0f;
            const float drop = std::max(p.y - (feet + kStoneAim), 0.0f);
            const float g = cEshBs02::kGravity;
            const float t = (-down + std::sqrt(std::max(down * down + 2.0f * g * drop, 0.0f))) / g;
            hazards.push_back({p.x + shot->getMotion().getVelocity(IceObjMotion::kPosX) * t,
                               kind == cEshBs02::kDebris ? kBs02StoneReach : kBs02SmallStoneReach});
        }
        else if (kind == cEshBs02::kShock)
        {
            hazards.push_back({p.x, kFallingReach});
        }
    }
    if (boss != nullptr && bs02Motion(*boss) == cBs02Names::hashOf(cBs02Names::kSpin))
    {
        hazards.push_back({boss->getPos().x, kPressReach});
    }
    const float low = screen.minX + kBs02LeftMargin;
    const float high = screen.maxX - kBs02RightMargin;
    const auto clear = [&](float x)
    {
        return x >= low && x <= high &&
               std::none_of(hazards.begin(), hazards.end(),
                            [x](const cHazard& h) { return std::fabs(h.x - x) < h.reach; });
    };
    const float from = std::clamp(wanted, low, high);
    for (float d = 0.0f; d <= kBs02SearchWidth; d += kBs02SearchStep)
    {
        for (const float x : {from - d, from + d})
        {
            if (clear(x))
            {
                return x;
            }
        }
    }
    return from;
}

void cBs02Script::play(cFightMoves& moves)
{
    cBs02* boss = findBoss();
    if (boss == nullptr)
    {
        moves.stop();
        return;
    }
    if (mVitalAtStart < 0)
    {
        mVitalAtStart = boss->getVital();
        moves.note("the fight begins, vital " + std::to_string(mVitalAtStart));
    }
    if (moves.airborne())
    {
        moves.stand();
        return;
    }
    using cBs02Names::hashOf;
    const IceVector3 at = cFightMoves::player()->getPos();
    const IceVector3 b = boss->getPos();
    const uint32_t motion = bs02Motion(*boss);
    const cBs02::Screen screen = cBs02::screen();
    const float centre = (screen.minX + screen.maxX) * 0.5f;
    // The side of the boss he stands on: towards the screen's middle, where the boss does not go home.
    const float side = b.x > centre ? -1.0f : 1.0f;

    if (motion == hashOf(cBs02Names::kFinalDash))
    {
        // The last dash comes at his height: slashed once as it nears, it is knocked away.
        moves.stand();
        if (!mDashSlashed && moves.face(b.x) && std::fabs(b.x - at.x) <= kDashSlashReach)
        {
            moves.note("slashes the last dash");
            moves.tap(kAttack);
            mDashSlashed = true;
        }
        return;
    }
    if (boss->isDyingFlag())
    {
        // Beaten: its last appearance is waited out, clear of what falls.
        (void)moves.walkTo(safeX(at.x));
        return;
    }
    if (motion == hashOf(cBs02Names::kSpin))
    {
        // The press: out from under it as it drops, then slashed while it spins on the floor.
        const float spot = safeX(b.x + side * kPressOffset);
        const bool landed = b.y <= boss->getPressY() + 1.0f;

        if (moves.walkTo(spot) && landed && moves.face(b.x) && moves.frame() - mLastSlash >= kSlashPeriod)
        {
            moves.tap(kAttack);
            mLastSlash = moves.frame();
            ++mPressSlashes;
        }
        return;
    }
    const std::vector<cEshBs02*> shots = bs02Shots();
    const bool ring = std::any_of(shots.begin(), shots.end(),
                                  [](cEshBs02* s) { return s->getShotKind() == cEshBs02::kRondo; });
    if (ring)
    {
        // The ring circles the boss: to the screen's far side from it.
        (void)moves.walkTo(safeX(b.x > centre ? screen.minX : screen.maxX));
        return;
    }
    const bool resting = motion == hashOf(cBs02Names::kStay) || motion == hashOf(cBs02Names::kSpinStop) ||
                         motion == hashOf(cBs02Names::kChangeMS) || motion == hashOf(cBs02Names::kRondoStart);
    if (resting && boss->isVisible() && b.y - kBs02BodyBelow <= at.y + kBs02JumpReach)
    {
        // Resting low enough: jump-slashed from just in front of its body.
        const float spot = b.x + side * kJumpOffset;
        const float safe = safeX(spot);
        if (moves.walkTo(safe) && std::fabs(safe - spot) <= kBs02JumpSpot && moves.face(b.x))
        {
            moves.jumpSlash(kSlashHeight);
            ++mRestingJumps;
        }
        return;
    }
    // Firing, dashing, shaking the room: stand, clear of what falls.
    (void)moves.walkTo(safeX(at.x));
}

// ---- cFightScript ----

int32_t cFightScript::cRoadPad::frame() const
{
    return mRoad.frames();
}

void cFightScript::cRoadPad::input(int32_t button, cInputScript::cAction action)
{
    mRoad.inputNow(button, action);
}

cFightScript::cFightScript(cRoadRunner& road) : mRoad(road), mPad(road), mRecord(mPad), mMoves(mPad, mRecord) {}

void cFightScript::fight(int32_t limit)
{
    mRoad.waitUntil([this] { return play(); }, limit);
}

void cFightScript::fightWithPicture(int32_t limit, bool (*pictureWhen)(), int32_t pictureLimit,
                                    std::function<void(const cRoadRunner::cShot&)> look)
{
    mRoad.waitUntil(
        [this, pictureWhen]
        {
            const bool over = play();
            if (mPhase == cPhase::kFight && pictureWhen())
            {
                mPictureFrame = mRoad.frames();
                return true;
            }
            return over;
        },
        pictureLimit);
    mRoad.shoot(std::move(look));
    fight(limit);
}

bool cFightScript::play()
{
    // Two steps may ask within one frame; a frame is played once.
    if (mRoad.frames() == mLastFrame)
    {
        return mPhase == cPhase::kDone;
    }
    mLastFrame = mRoad.frames();
    mRecord.look(cBs01::kLayer, findBoss() != nullptr);
    mBoss.watch(mRecord);
    const cEvent01* event = cStageOneRoad::stageOne();
    if (mClearFrame < 0 && event != nullptr && event->getStageState() == cEventBase::kStageClear)
    {
        mClearFrame = mRoad.frames();
        mRecord.note("the stage clear begins");
    }
    const int32_t state = cStageRoad::bossState();
    switch (mPhase)
    {
    case cPhase::kWalkIn:
        mMoves.hold(kRight);
        if (state >= cEventBase::kBossIntro || (cFightMoves::isInputLocked() && cStageOneRoad::isPlaying()))
        {
            mMoves.releaseAll();
            mRecord.note("the boss road takes over");
            mPhase = cPhase::kWaitFight;
        }
        break;
    case cPhase::kWaitFight:
        if (state == cEventBase::kBossFight && !cFightMoves::isInputLocked())
        {
            mPhase = cPhase::kFight;
        }
        break;
    case cPhase::kFight:
        mMoves.play(mBoss);
        break;
    case cPhase::kDone:
        break;
    }
    if (mPhase != cPhase::kDone && mRecord.removedFrame() >= 0)
    {
        mMoves.releaseAll();
        mPhase = cPhase::kDone;
    }
    return mPhase == cPhase::kDone;
}

// ---- cBs06Script ----

cBs06* cBs06Script::findBoss()
{
    const std::vector<cBs06*> bosses = fightWorksOn<cBs06>(cBs06::kLayer);
    return bosses.empty() ? nullptr : bosses.front();
}

bool cBs06Script::isRainFalling()
{
    return !fightWorksOn<cEshBs06BloodyRain>(cEshWork::kLayer).empty();
}

cEshBs06Parasol* cBs06Script::shelter()
{
    cBs06* boss = findBoss();
    // Parasols 0 and 1 float high enough to stand under (parasol 2 lies on the floor): one standing still
    // first, else parasol 1 (which he can strike to a stop and keep up with), else parasol 0.
    cEshBs06Parasol* out = nullptr;
    for (int32_t i : {1, 0})
    {
        cEshBs06Parasol* p = boss != nullptr ? boss->getParasol(i) : nullptr;
        if (p == nullptr || !p->isOut())
        {
            continue;
        }
        if (p->getAction() != cEshBs06Parasol::kMove)
        {
            return p;
        }
        if (out == nullptr)
        {
            out = p;
        }
    }
    return out;
}

void cBs06Script::watch(cFightRecord& record)
{
    cBs06* boss = findBoss();

    if (boss != nullptr && mVitalAtStart < 0 && cWork::getBossState() == cEventBase::kBossFight)
    {
        mVitalAtStart = boss->getVital();
        record.note("the fight begins, vital " + std::to_string(mVitalAtStart));
    }
    if (boss != nullptr && mVitalAtStart >= 0 && boss->getVital() != mLastVital)
    {
        mLastVital = boss->getVital();
        record.note("boss vital " + std::to_string(mLastVital) + " in action " + std::to_string(boss->getCurrentAction()));
    }
    if (cPlBase* player = cFightMoves::player(); player != nullptr && boss != nullptr)
    {
        const int32_t life = player->getVital();
        if (mLastLife >= 0 && life < mLastLife)
        {
            record.note("hit in action " + std::to_string(boss->getCurrentAction()) + ", drops " +
                        std::to_string(fightWorksOn<cEshBs06CrimsonDrop>(cEshWork::kLayer).size()) + ", needles " +
                        std::to_string(fightWorksOn<cEshBs06Needle>(cEshWork::kLayer).size()) +
                        (isRainFalling() ? ", rain" : ""));
        }
        mLastLife = life;
    }
    if (!isRainFalling())
    {
        return;
    }
    ++mRainFrames;
    cPlBase* pl = cFightMoves::player();
    cEshBs06Parasol* p = shelter();
    if (pl != nullptr && p != nullptr && std::fabs(pl->getPos().x - p->getPos().x) < kShelterNear)
    {
        ++mShelteredFrames;
    }
}

void cBs06Script::play(cFightMoves& moves)
{
    cBs06* boss = findBoss();
    if (boss == nullptr)
    {
        moves.stop();
        return;
    }
    if (boss->getCurrentAction() == cBs06::kActBloodyRain && mLastAction != cBs06::kActBloodyRain)
    {
        mRainActionFrame = moves.frame();
    }
    mLastAction = boss->getCurrentAction();
    // The rain comes after the stand-by's motion, the game type's wait and 10 frames.
    const int32_t rainAt = mRainActionFrame + kRainStandbyMotion +
                           static_cast<int32_t>(cBsKit::gameType() == 0 ? cBs06::kRainStandby : cBs06::kHardRainStandby) +
                           static_cast<int32_t>(cBs06::kRainStartWait);
    const bool rainSoon = boss->getCurrentAction() == cBs06::kActBloodyRain && rainAt - moves.frame() <= kShelterTime;
    if (moves.airborne())
    {
        moves.stand();
        return;
    }
    const IceVector3 at = cFightMoves::player()->getPos();
    const IceVector3 b = boss->getPos();
    // Under the falling rain, and shortly before it: with the parasol he shelters under.
    if (isRainFalling() || rainSoon)
    {
        cEshBs06Parasol* p = shelter();
        if (p != nullptr)
        {
            (void)moves.walkTo(p->getPos().x);
        }
        else
        {
            moves.stand();
        }
        return;
    }
    // A crimson drop homing on him is waited for on the ground, facing where it will be, and met with a jump
    // slash timed by where it will be when the slash comes out.
    for (cEshBs06CrimsonDrop* drop : fightWorksOn<cEshBs06CrimsonDrop>(cEshWork::kLayer))
    {
        const IceVector3 d = drop->getPos();
        if (std::fabs(d.x - at.x) >= kDropWatch || d.y - at.y >= kDropWatch)
        {
            continue;
        }
        moves.stand();
        const float ahead = d.x + drop->getMotionVelocity(IceObjMotion::kPosX) * kDropLead;
        if (moves.face(ahead) && std::fabs(ahead - at.x) < kDropReach && d.y - at.y < kDropSlashHeight &&
            moves.frame() - mLastSlash >= kDropSlashPeriod)
        {
            moves.note("slashes a crimson drop");
            moves.jumpSlash(kDropJumpSlash);
            mLastSlash = moves.frame();
        }
        return;
    }
    if (boss->getStatusB().has(cBs06Status::kKilled))
    {
        // Beaten: its storm is waited out where he stands.
        moves.stand();
        return;
    }
    // The rain's stand-by: under a parasol he can stand under, struck first to stop it spinning.
    if (boss->getCurrentAction() == cBs06::kActBloodyRain)
    {
        cEshBs06Parasol* p = shelter();
        if (p == nullptr)
        {
            moves.stand();
            return;
        }
        const float px = p->getPos().x;
        // One spinning toward him is met and walked with; one spinning away is struck to a stop while there
        // is time.
        const bool coming = (px - at.x) * p->getMotionVelocity(IceObjMotion::kPosX) < 0.0f;
        if (p->getAction() == cEshBs06Parasol::kMove && !coming && rainAt - moves.frame() > kStrikeTime)
        {
            // Struck from beside it, clear of its underside, so that he lands beside it and not on it.
            const float side = at.x <= px ? -1.0f : 1.0f;
            if (moves.walkTo(px + side * kParasolStrike) && moves.face(px) &&
                moves.frame() - mLastSlash >= kSlashPeriod)
            {
                moves.note("strikes a parasol");
                moves.jumpSlash(kDropJumpSlash);
                mLastSlash = moves.frame();
            }
            return;
        }
        (void)moves.walkTo(px);
        return;
    }
    // Out from under the needle ball as it falls (its needles reach him wherever he stands).
    for (cEshBs06NeedleCore* core : fightWorksOn<cEshBs06NeedleCore>(cEshWork::kLayer))
    {
        if (core->isFalling() && std::fabs(core->getPos().x - at.x) < kNeedleBallClear)
        {
            (void)moves.backOff(core->getPos().x, kNeedleBallClear);
            return;
        }
    }
    // Under the boss, a jump-slash as soon as he is there, facing it; ahead of it on its step walk, turned to
    // meet it as it comes.
    const float v = boss->getMotionVelocity(IceObjMotion::kPosX);
    const bool coming = v != 0.0f && (at.x - b.x) * v > 0.0f;
    const float reach = coming ? kMeetStep : kUnderBoss;
    if (std::fabs(b.x - at.x) < reach && cFightMoves::player()->isOnGround() &&
        moves.frame() - mLastSlash >= kSlashPeriod)
    {
        moves.stand();
        if (moves.face(b.x))
        {
            moves.jumpSlash(kSlashHeight);
            mLastSlash = moves.frame();
            ++mSlashes;
        }
        return;
    }
    if (v != 0.0f)
    {
        if (moves.walkTo(b.x + (v > 0.0f ? kLeadStep : -kLeadStep)))
        {
            (void)moves.face(b.x);
        }
        return;
    }
    (void)moves.walkTo(b.x);
}

// ---- The works scripts read ----

std::vector<IceTaskNode*> fightLayerTasks(int32_t layer)
{
    std::vector<IceTaskNode*> out;
    cSceneContext* ctx = context();
    if (ctx == nullptr || ctx->getLayer(layer) == nullptr)
    {
        return out;
    }
    for (const auto& child : ctx->getLayer(layer)->getChildren())
    {
        out.push_back(child.get());
    }
    return out;
}

void noteBossVital(cFightRecord& record, int32_t vital, int32_t& atStart, int32_t& last)
{
    if (atStart < 0 && cStageRoad::bossState() >= cEventBase::kBossFight)
    {
        atStart = vital;
    }
    if (last >= 0 && vital != last)
    {
        record.note("boss vital " + std::to_string(vital));
    }
    last = vital;
}
