#include "tests/game/support/cFightScript.h"

#include "game/boss/boss01/cBs01.h"
#include "game/boss/boss01/cEmBs01Arm.h"
#include "game/boss/boss01/cEshBs01.h"
#include "game/event/cEvent01.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneContext.h"
#include "game/framework/sApplication.h"
#include "engine/core/IceTaskNode.h"
#include "game/player/cPlBase.h"
#include "tests/game/support/cRoadRunner.h"
#include "tests/game/support/cStageOneRoad.h"

#include <algorithm>
#include <sstream>

namespace
{
using cAction = cInputScript::cAction;

using cStageOneRoad::bossState;
using cStageOneRoad::kAttack;
using cStageOneRoad::kDown;
using cStageOneRoad::kJump;
using cStageOneRoad::kLeft;
using cStageOneRoad::kRight;

/// How close counts as there.
constexpr float kNear = 2.0f;
/// The jump: frames the button is held (the full height), the frame of the slash (it reaches the head from
/// its wind-up's end to the landing), the frames before a landing counts.
constexpr int32_t kJumpHold = 20;
constexpr int32_t kSlashAt = 6;
constexpr int32_t kLandingAfter = 4;
/// Frames after the head begins a charge that he jumps: the short shell leaves 40 frames after its charge
/// began and flies 7 pixels a frame, the long one 120 frames after and 5 a frame; either then crosses him
/// while his feet are above it.
constexpr int32_t kQuickShellJumpAt = 29;
constexpr int32_t kLongShellJumpAt = 111;
/// The head's motions of the two charges.
constexpr int32_t kHeadQuickCharge = 5;
constexpr int32_t kHeadLongCharge = 6;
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

/// The live works of class W directly under scene task layer `layer`.
template <class W> std::vector<W*> worksOn(int32_t layer)
{
    std::vector<W*> out;
    cSceneContext* ctx = context();
    if (ctx == nullptr || ctx->getLayer(layer) == nullptr)
    {
        return out;
    }
    for (const auto& child : ctx->getLayer(layer)->getChildren())
    {
        auto* w = dynamic_cast<W*>(child.get());
        if (w != nullptr && !w->isEndRequested())
        {
            out.push_back(w);
        }
    }
    return out;
}

bool isInputLocked()
{
    const cSceneContext* ctx = context();
    return ctx == nullptr || ctx->isInputLock();
}
} // namespace

/// Watches the boss state from the boss's own layer, right after the boss's frame: the boss road may answer a
/// value the boss wrote within the same frame (the defeat with its acknowledgement), so a frame's start would
/// not see it.
class cFightScript::cStateWatch final : public IceTaskNode
{
public:
    explicit cStateWatch(cFightScript& script) : mScript(script) {}
    bool update() override
    {
        mScript.recordState(bossState());
        return false;
    }

private:
    cFightScript& mScript;
};

cFightScript::cFightScript(cRoadRunner& road) : mRoad(road) {}

cBs01* cFightScript::findBoss()
{
    const std::vector<cBs01*> bosses = worksOn<cBs01>(cBs01::kLayer);
    return bosses.empty() ? nullptr : bosses.front();
}

bool cFightScript::isArmLandedWithFireInAir()
{
    const cBs01* boss = findBoss();
    cEmBs01Arm* arm = boss != nullptr ? boss->getArm() : nullptr;
    if (arm == nullptr || !arm->isVisible() || !arm->isFlag(cEmBs01Arm::kFlagLanded))
    {
        return false;
    }
    for (cEshBs01* shot : worksOn<cEshBs01>(cEshWork::kLayer))
    {
        const int32_t kind = shot->getShotKind();
        if (kind == cEshBs01::kRisingFire || kind == cEshBs01::kFallingFire || kind == cEshBs01::kLastFire)
        {
            return true;
        }
    }
    return false;
}

void cFightScript::fight(int32_t limit)
{
    mRoad.waitUntil([this] { return play(); }, limit);
}

void cFightScript::fightWithPicture(int32_t limit, bool (*pictureWhen)(), int32_t pictureLimit)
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
    mRoad.shoot();
    fight(limit);
}

std::vector<int32_t> cFightScript::stateValues() const
{
    std::vector<int32_t> out;
    for (const cState& s : mStates)
    {
        out.push_back(s.state);
    }
    return out;
}

std::string cFightScript::traceText() const
{
    std::ostringstream text;
    for (const std::string& line : mTrace)
    {
        text << line << "\n";
    }
    return text.str();
}

void cFightScript::note(const std::string& line)
{
    mTrace.push_back(std::to_string(mRoad.frames()) + " " + line);
}

void cFightScript::hold(int32_t button)
{
    const uint32_t bit = 1u << button;
    if ((mHeld & bit) == 0)
    {
        mRoad.inputNow(button, cAction::kHold);
        mHeld |= bit;
    }
}

void cFightScript::release(int32_t button)
{
    const uint32_t bit = 1u << button;
    if ((mHeld & bit) != 0)
    {
        mRoad.inputNow(button, cAction::kRelease);
        mHeld &= ~bit;
    }
}

void cFightScript::releaseAll()
{
    for (const int32_t button : {kLeft, kRight, kDown, kJump})
    {
        release(button);
    }
}

bool cFightScript::play()
{
    // Two steps may ask within one frame; a frame is played once.
    if (mRoad.frames() == mLastFrame)
    {
        return mPhase == cPhase::kDone;
    }
    mLastFrame = mRoad.frames();
    record();
    switch (mPhase)
    {
    case cPhase::kWalkIn:
        hold(kRight);
        if (bossState() >= cEventBase::kBossIntro || (isInputLocked() && cStageOneRoad::isPlaying()))
        {
            releaseAll();
            note("the boss road takes over");
            mPhase = cPhase::kWaitFight;
        }
        break;
    case cPhase::kWaitFight:
        if (bossState() == cEventBase::kBossFight && !isInputLocked())
        {
            const cBs01* boss = findBoss();
            const cBs01::cHeadWork* head = boss != nullptr ? boss->getHead() : nullptr;
            mHeadVitalAtStart = head != nullptr ? head->getVital() : -1;
            note("the fight begins, head vital " + std::to_string(mHeadVitalAtStart));
            mPhase = cPhase::kFight;
        }
        break;
    case cPhase::kFight:
        fightFrame();
        break;
    case cPhase::kDone:
        break;
    }
    if (mPhase != cPhase::kDone && mRemovedFrame >= 0)
    {
        releaseAll();
        mPhase = cPhase::kDone;
    }
    return mPhase == cPhase::kDone;
}

void cFightScript::recordState(int32_t state)
{
    if (mStates.empty() || mStates.back().state != state)
    {
        mStates.push_back({mRoad.frames(), state});
        note("boss state " + std::to_string(state));
    }
}

void cFightScript::record()
{
    recordState(bossState());
    const cEvent01* event = cStageOneRoad::stageOne();
    if (mClearFrame < 0 && event != nullptr && event->getStageState() == cEventBase::kStageClear)
    {
        mClearFrame = mRoad.frames();
        note("the stage clear begins");
    }
    cBs01* boss = findBoss();
    if (boss != nullptr && !mBossSeen)
    {
        mBossSeen = true;
        note("the boss is made");
        if (cSceneContext* ctx = context(); ctx != nullptr && ctx->getLayer(cBs01::kLayer) != nullptr)
        {
            ctx->getLayer(cBs01::kLayer)->addChildTask(new cStateWatch(*this));
        }
    }
    if (boss == nullptr && mBossSeen && mRemovedFrame < 0)
    {
        mRemovedFrame = mRoad.frames();
        note("the boss has removed itself");
    }
    const cBs01::cHeadWork* head = boss != nullptr ? boss->getHead() : nullptr;
    const int32_t headVital = head != nullptr ? head->getVital() : -1;
    if (headVital != mLastHeadVital)
    {
        note("head vital " + std::to_string(headVital));
        mLastHeadVital = headVital;
    }
    if (cPlBase* player = cStageOneRoad::stagePlayer())
    {
        const int32_t life = player->getVital();
        if (mLastLife >= 0 && life < mLastLife)
        {
            mLifeLost += mLastLife - life;
            std::ostringstream line;
            line << "life " << life << " at x " << player->getPos().x << " y " << player->getPos().y;
            note(line.str());
        }
        mLastLife = life;
    }
    for (cEshBs01* shot : worksOn<cEshBs01>(cEshWork::kLayer))
    {
        const int32_t kind = shot->getShotKind();
        std::vector<const void*>& seen = kind == cEshBs01::kShell ? mShellsSeen : mGroundFiresSeen;
        if ((kind == cEshBs01::kShell || kind == cEshBs01::kGroundFire) &&
            std::find(seen.begin(), seen.end(), shot) == seen.end())
        {
            seen.push_back(shot);
            (kind == cEshBs01::kShell ? mLongShells : mGroundFires) += 1;
            note(kind == cEshBs01::kShell ? "a long shell" : "a ground fire");
        }
    }
}

bool cFightScript::moveTo(float x, bool faceRight)
{
    cPlBase* player = cStageOneRoad::stagePlayer();
    const float at = player->getPos().x;
    if (at < x - kNear)
    {
        release(kLeft);
        hold(kRight);
        return false;
    }
    if (at > x + kNear)
    {
        release(kRight);
        hold(kLeft);
        return false;
    }
    release(kLeft);
    release(kRight);
    if (faceRight && player->getDirection() != 0)
    {
        // A tap turns him without taking him off the spot.
        mRoad.inputNow(kRight, cAction::kPress);
        return false;
    }
    return true;
}

void cFightScript::startJump()
{
    release(kDown);
    hold(kJump);
    mJumpFrames = 0;
    mSlashed = false;
    ++mJumps;
}

void cFightScript::fightFrame()
{
    cPlBase* player = cStageOneRoad::stagePlayer();
    cBs01* boss = findBoss();
    if (player == nullptr || boss == nullptr || isInputLocked())
    {
        releaseAll();
        mJumpFrames = -1;
        return;
    }
    const IceVector3 at = player->getPos();
    const bool onGround = player->isOnGround();
    if (mJumpFrames >= 0)
    {
        ++mJumpFrames;
        if (mJumpFrames >= kJumpHold)
        {
            release(kJump);
        }
        if (onGround && mJumpFrames > kLandingAfter)
        {
            mJumpFrames = -1;
            release(kJump);
        }
    }
    const bool airborne = mJumpFrames >= 0 || !onGround;

    // Shells flying at him: jumped when they are the right way off.
    for (cEshBs01* shot : worksOn<cEshBs01>(cEshWork::kLayer))
    {
        const int32_t kind = shot->getShotKind();
        const float ahead = shot->getPos().x - at.x;
        if ((kind == cEshBs01::kQuickShell || kind == cEshBs01::kShell) && !airborne && mCharge == 0 &&
            ahead >= kShellJumpMin && ahead <= kShellJumpMax)
        {
            note("jumps a shell");
            startJump();
            return;
        }
    }

    const cBs01::cHeadWork* head = boss->getHead();
    if (head != nullptr && !boss->isKilled())
    {
        const int32_t motion = head->getHeadMotionIndex();
        if (motion == kHeadQuickCharge || motion == kHeadLongCharge)
        {
            if (mCharge != motion)
            {
                mCharge = motion;
                mChargeFrame = mRoad.frames();
                note(motion == kHeadQuickCharge ? "sees the short charge" : "sees the long charge");
            }
        }
        else if (motion != 7)
        {
            mCharge = 0;
        }
        if (mCharge != 0)
        {
            const int32_t jumpAt = mChargeFrame + (mCharge == kHeadQuickCharge ? kQuickShellJumpAt : kLongShellJumpAt);
            if (mRoad.frames() < jumpAt)
            {
                // On his spot, on the ground, when the shell leaves.
                if (!airborne)
                {
                    (void)moveTo(kStrikeX, false);
                }
                else if (mJumpFrames == kSlashAt && !mSlashed)
                {
                    mRoad.inputNow(kAttack, cAction::kPress);
                    mSlashed = true;
                }
                return;
            }
            if (mRoad.frames() == jumpAt || (!airborne && mRoad.frames() < jumpAt + 4))
            {
                if (!airborne)
                {
                    note("jumps the charged shell");
                    startJump();
                }
                return;
            }
        }
        if (airborne)
        {
            release(kLeft);
            release(kRight);
            if (mJumpFrames == kSlashAt && !mSlashed)
            {
                mRoad.inputNow(kAttack, cAction::kPress);
                mSlashed = true;
            }
            return;
        }
        if (moveTo(kStrikeX, true))
        {
            startJump();
        }
        return;
    }

    // The head is gone: away from the body, and out of the last fires' way.
    if (airborne)
    {
        release(kLeft);
        release(kRight);
        return;
    }
    for (cEshBs01* shot : worksOn<cEshBs01>(cEshWork::kLayer))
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
            release(kLeft);
            release(kRight);
            hold(kDown);
        }
        else
        {
            note("jumps a last fire");
            startJump();
        }
        return;
    }
    release(kDown);
    (void)moveTo(kRetreatX, false);
}
