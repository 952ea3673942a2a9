/*
 * Drives a boss fight test from the player's side of the pad and records what the fight does.
 * `cFightRecord` notes the stage's boss state, when the boss appears and leaves, and the player's
 * life losses into a trace stamped with pad frames; once the boss appears it hangs a `cStateWatch`
 * on the boss's layer so the state is also read right after the boss's own update. `cFightMoves`
 * turns a script's wishes into hold, release and press events, sending each hold or release only
 * when it changes what is held. Its `update` counts a jump's frames before the script plays each
 * frame.
 */
#include "tests/game/support/cFightScript.h"

#include "engine/core/IceTaskNode.h"
#include "engine/core/IceObjMotion.h"
#include "engine/world/IceObjSeq.h"
#include "game/boss/cBsKit.h"
#include "game/event/cEventBase.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneContext.h"
#include "game/framework/sApplication.h"
#include "game/player/cPlBase.h"
#include "tests/game/support/cRoadRunner.h"
#include "tests/game/support/cStageRoad.h"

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

// The current scene's context, or null without an application or a current scene; every caller
// here checks for null.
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
    // The state is read here and by the watch; `recordState` drops repeats, so a value both see is
    // noted once.
    recordState(cStageRoad::bossState());
    if (bossThere && !mBossSeen)
    {
        mBossSeen = true;
        note("the boss is made");
        // The watch is added only on the first frame the boss is seen; if its layer is missing
        // then, none is ever added, because `mBossSeen` is already set.
        if (cSceneContext* ctx = context(); ctx != nullptr && ctx->getLayer(bossLayer) != nullptr)
        {
            ctx->getLayer(bossLayer)->addChildTask(new cStateWatch(*this));
        }
    }
    // Only the first disappearance is noted; the frame stays fixed even if a boss shows again.
    if (!bossThere && mBossSeen && mRemovedFrame < 0)
    {
        mRemovedFrame = mPad.frame();
        note("the boss has removed itself");
    }
    if (cPlBase* player = cFightMoves::player())
    {
        const int32_t life = player->getVital();
        // Life is compared only once a previous reading is stored, and only drops count: going
        // from 8 to 5 adds 3 to the total and makes the largest loss at least 3, while a rise just
        // moves the baseline.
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
    // Only changes are stored, each with the frame it began on: states 2, 2, 3, 2 are stored as 2,
    // 3, 2.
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
    // The first frame the state was entered; later returns to it are not seen, and −1 means it
    // never appeared.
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
    // With no player or while input is locked, the held directions, Down and Jump are let go, any
    // jump count is ended, and the script is not asked for moves this frame.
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
    // Buttons are bit numbers in `mHeld`, so each must be below 32; because an event goes out only
    // on a change, scripts may call `hold` and `release` every frame.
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
    // Presses are not tracked in `mHeld`: each call sends a press.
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
    // −1 means no jump is under way.
    if (mJumpFrames < 0)
    {
        return;
    }
    ++mJumpFrames;
    // Jump is let go once it has been held `kJumpHold` frames; later calls to `release` send
    // nothing.
    if (mJumpFrames >= kJumpHold)
    {
        release(kJump);
    }
    // Landing ends the jump only after `kLandingAfter` frames, so the take-off frame, still on the
    // ground, does not end it at once.
    if (p->isOnGround() && mJumpFrames > kLandingAfter)
    {
        mJumpFrames = -1;
        release(kJump);
        return;
    }
    // The attack is pressed once, when the player has risen `mSlashHeight` above the take-off y,
    // then disarmed with −1. A height of 0 presses it on the first update whose y is not below the
    // take-off y.
    if (mSlashHeight >= 0.0f && p->getPos().y - mTakeOffY >= mSlashHeight)
    {
        tap(kAttack);
        mSlashHeight = -1.0f;
    }
}

bool cFightMoves::airborne() const
{
    cPlBase* p = player();
    // Counts as airborne while a jump is being counted, even on the frames still on the ground at
    // take-off.
    return mJumpFrames >= 0 || (p != nullptr && !p->isOnGround());
}

bool cFightMoves::readyOnGround(bool bossThere)
{
    if (!bossThere)
    {
        stop();
        return false;
    }
    if (airborne())
    {
        stand();
        return false;
    }
    return true;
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
    // An x equal to the player's counts as to the right.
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
    // The player goes to the side of `x` he already stands on: with x 100 and distance 64, from 80
    // he walks to 36, from 120 to 164.
    return walkTo(player()->getPos().x <= x ? x - distance : x + distance);
}

void cFightMoves::jump()
{
    // Down is let go and any earlier slash height cleared, so `jumpSlash` must set its height
    // after this call.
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

// ---- The works scripts read ----

std::vector<IceTaskNode*> fightLayerTasks(int32_t layer)
{
    std::vector<IceTaskNode*> out;
    cSceneContext* ctx = context();
    if (ctx == nullptr || ctx->getLayer(layer) == nullptr)
    {
        return out;
    }
    // The pointers belong to the layer's children and stay valid only while the layer keeps them.
    for (const auto& child : ctx->getLayer(layer)->getChildren())
    {
        out.push_back(child.get());
    }
    return out;
}

void noteBossVital(cFightRecord& record, int32_t vital, int32_t& atStart, int32_t& last,
                   const std::string& detail)
{
    // The start value is taken once, on the first call where the stage's boss state is at or past
    // `kBossFight`; the caller's variable must start negative for that.
    if (atStart < 0 && cStageRoad::bossState() >= cEventBase::kBossFight)
    {
        atStart = vital;
        record.note("the fight begins, vital " + std::to_string(vital));
    }
    // A change is noted only against a known earlier value; `last` is updated on every call, even
    // before the fight begins.
    if (last >= 0 && vital != last)
    {
        record.note("boss vital " + std::to_string(vital) + detail);
    }
    last = vital;
}
