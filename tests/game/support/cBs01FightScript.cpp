#include "tests/game/support/cBs01FightScript.h"

#include "engine/core/IceObjMotion.h"
#include "engine/core/IceTaskNode.h"
#include "engine/world/IceObjSeq.h"
#include "game/boss/boss01/cBs01.h"
#include "game/boss/boss01/cEmBs01Arm.h"
#include "game/boss/boss01/cEshBs01.h"
#include "game/boss/cBsKit.h"
#include "game/event/cEvent01.h"
#include "game/event/cEventBase.h"
#include "game/framework/sApplication.h"
#include "game/player/cPlBase.h"
#include "tests/game/support/cRoadRunner.h"
#include "tests/game/support/cStageOneRoad.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace
{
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
} // namespace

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
