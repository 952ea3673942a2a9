/*
 * Runs boss 6 itself: its entrance, its hover, its table of actions, the requests it sends to its
 * parasols, tornado, needle core and blood storm, its hit and freeze handling, its death, and the
 * unit sheet of its sounds. app plays the entrance and then starts the first action through
 * setAct, which maps the requested action to its state coroutine. postProc moves the boss every
 * frame and measures the elegant step, while postUpDown bobs it up and down. onKilled sets the
 * killed bit that chkDead waits for to start deadreaction, which ends in dead. The helpers reach
 * their shots through weak links and share state through the two status bit sets.
 */
#include "game/boss/boss06/cBs06.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "game/boss/cBsKit.h"
#include "game/boss/boss06/cEffBs06AppTornado.h"
#include "game/boss/boss06/cEshBs06BloodyRain.h"
#include "game/boss/boss06/cEshBs06BloodyStorm.h"
#include "game/boss/boss06/cEshBs06CrimsonDrop.h"
#include "game/boss/boss06/cEshBs06Needle.h"
#include "game/boss/boss06/cEshBs06Parasol.h"
#include "game/enemy/cCommonBaseCoroutines.h"
#include "game/enemy/cEmKit.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/cWaitLimit.h"
#include "game/framework/sApplication.h"

#include <cmath>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <span>
#include <vector>

namespace
{
// This is passed as a motion channel's duration so that the move runs until stopChannel stops it.
constexpr float kEndless = std::numeric_limits<float>::max();
const IceVector3 kCenterOffset(0.0f, 32.0f, 0.0f);
const IceVector3 kMoveOffset(0.0f, -1.0f, 0.0f);
constexpr cActWork::ViewRect kViewRect = {0, 0, 32, 64};
} // namespace

IceSetObjInfo cBs06::typeRow()
{
    return makeRow<cBs06>();
}

// These construction constants go to cBsCommonBaseWork: the type and hit parameter, the sprite
// set, the move body, the ice shape that freezing also uses, the offsets, the view rectangle, and
// a facing of 0 at the start.
const cBsCommonBaseWork::cParamRow cBs06::kParams = {.typeIndex = kTypeIndex,
                                                     .hitParamId = kHitParamId,
                                                     .spriteFile = iBs06Owner::kSpriteFile,
                                                     .moveBody = kMoveBody,
                                                     .adjustShape = kIceShape,
                                                     .centerOffset = kCenterOffset,
                                                     .viewRect = kViewRect,
                                                     .moveBodyOffset = kMoveOffset,
                                                     .initialDirection = 0};

cBs06::cBs06(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
             uint32_t spawnParam)
    : cBsCommonBaseWork(pos, flags, p1, p2, p3, spawnParam, kMotions.data(),
                        static_cast<int>(kMotions.size()), kParams)
{
}

cBs06::~cBs06()
{
    // When the boss goes, each shot it still links to is asked to end; an empty link is skipped.
    for (auto& link : mParasols)
    {
        if (cEshBs06Parasol* p = link.get())
        {
            p->requestEnd();
        }
    }
    if (cEshBs06NeedleCore* core = mNeedleCore.get())
    {
        core->requestEnd();
    }
    if (cEshBs06BloodyStorm* storm = mStorm.get())
    {
        storm->requestEnd();
    }
}

// ---- Parameter getters ----

// ---- Hits and freeze ----

bool cBs06::reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result)
{
    // Before the base handling, this records which side the hit came from. mHitSide is 1 when the
    // attacker stands to the right of the boss and 0 otherwise, and deadreaction picks its
    // reaction motion from it. A hit without partner params keeps the last side.
    const auto* partnerParams = static_cast<const cHitParams*>(record.other.params);
    if (cHitWork* attacker = partnerParams != nullptr ? partnerParams->getWork() : nullptr)
    {
        mHitSide = getPos().x < attacker->getPos().x ? 1 : 0;
    }
    return cActWork::reactToDamage(record, newContact, result);
}

void cBs06::onKilled(const LastHit& lastHit)
{
    // The kill is handled once: a second kill finds kKilled set and returns before the base
    // handler runs. kKilledHover pauses postUpDown, and kKilled is what chkDead waits for.
    if (mStatusB.has(cBs06Status::kKilled))
    {
        return;
    }
    mStatusB.set(cBs06Status::kKilled);
    mStatusA.set(cBs06Status::kKilledDrops | cBs06Status::kKilledHover);
    cBsCommonBaseWork::onKilled(lastHit);
}

void cBs06::makeFreezeInfo(FreezeParams& record)
{
    // Freezing shows the two frozen motions and the ice shape, while a wince gets only a hold
    // block of the current sequence.
    captureFreezeState(record, cEmKit::makeFreezeBlock(getSeq(), kMotions[kFrozen0], kMotions[kFrozen1], kIceShape));
}

void cBs06::makeWinceInfo(FreezeParams& record)
{
    captureFreezeState(record, cEmKit::makeHoldBlock(getSeq()));
}

void cBs06::endFreeze(FreezeParams& record)
{
    cBsCommonBaseWork::endFreeze(record);
    // After a freeze the next countActTimer call returns true at once, so the boss does not sit
    // out the rest of its wait.
    mStatusB.set(cBs06Status::kSkipWait);
}

// ---- Owner interface ----

uint32_t cBs06::getMotionHash(int32_t index) const
{
    // An index outside the motion table gives 0.
    return index >= 0 && index < kMotionCount ? kMotions[static_cast<size_t>(index)] : 0u;
}

cEshBs06Parasol* cBs06::getParasol(int32_t slot)
{
    // This is null for a slot outside 0 to kParasolSlots − 1, for an empty link, and for a parasol
    // that has been asked to end.
    if (slot < 0 || slot >= kParasolSlots)
    {
        return nullptr;
    }
    cEshBs06Parasol* p = mParasols[static_cast<size_t>(slot)].get();
    return p != nullptr && !p->isEndRequested() ? p : nullptr;
}

// ---- Operations ----

int32_t cBs06::nextAction()
{
    // The cursor wraps to the start when it is out of range or sits on a kActNone entry, which
    // marks the end of the table; then the entry is returned and the cursor moves on. For example,
    // with the entries A, B, kActNone and the cursor at 2, it resets to 0, returns A and leaves
    // the cursor at 1.
    if (mTableCursor < 0 || static_cast<size_t>(mTableCursor) >= kActionTable.size() ||
        kActionTable[static_cast<size_t>(mTableCursor)] == kActNone)
    {
        mTableCursor = 0;
    }
    return kActionTable[static_cast<size_t>(mTableCursor++)];
}

bool cBs06::countActTimer()
{
    // The skip-wait bit from endFreeze is used up by one call and ends the wait at once.
    if (mStatusB.has(cBs06Status::kSkipWait))
    {
        mStatusB.clear(cBs06Status::kSkipWait);
        mActTimer = 0.0f;
        return true;
    }
    // The timer counts down by the frame step and is clamped at 0. For example, from 2.0 with
    // steps of 1.0, it returns false on the first call and true on the second.
    mActTimer -= getTimeStep();
    if (mActTimer <= 0.0f)
    {
        mActTimer = 0.0f;
        return true;
    }
    return false;
}

void cBs06::closeParasols()
{
    eachParasol([](cEshBs06Parasol& p) {
        // Only parasols that are out get the end request; holdParasols and releaseParasols
        // likewise touch only those that are out.
        if (p.isOut())
        {
            p.raise(cEshBs06Parasol::kEndRequest);
        }
    });
}

void cBs06::holdParasols()
{
    eachParasol([](cEshBs06Parasol& p) {
        if (p.isOut())
        {
            p.raise(cEshBs06Parasol::kHold);
        }
    });
}

void cBs06::releaseParasols()
{
    eachParasol([](cEshBs06Parasol& p) {
        if (p.isOut())
        {
            p.lower(cEshBs06Parasol::kHold);
        }
    });
}

void cBs06::moveParasols()
{
    eachParasol([](cEshBs06Parasol& p) {
        // Only parasols in kStay or kSkillStop are released.
        if (p.getAction() == cEshBs06Parasol::kStay || p.getAction() == cEshBs06Parasol::kSkillStop)
        {
            p.raise(cEshBs06Parasol::kRelease);
        }
    });
}

void cBs06::removeParasols()
{
    // Every parasol visited gets the die request, whether it is out or not. deadreaction then
    // waits for all three links to clear.
    eachParasol([](cEshBs06Parasol& p) { p.raise(cEshBs06Parasol::kDieRequest); });
}

bool cBs06::isParasolsReady()
{
    bool all = true;
    // The result starts true and is cleared by any visited parasol that is not in kReady, so it
    // stays true when none is visited; isParasolsDeployed works the same way on isOut.
    eachParasol([&](cEshBs06Parasol& p) { all = all && p.getAction() == cEshBs06Parasol::kReady; });
    return all;
}

bool cBs06::isParasolsDeployed()
{
    bool all = true;
    eachParasol([&](cEshBs06Parasol& p) { all = all && p.isOut(); });
    return all;
}

bool cBs06::isParasolDeployed(int32_t index)
{
    // Through getParasol, an invalid slot or a parasol that is ending counts as not deployed.
    const cEshBs06Parasol* p = getParasol(index);
    return p != nullptr && p->isOut();
}

void cBs06::startTornado()
{
    // Once the tornado link is empty, the start and end requests do nothing.
    if (cEffBs06AppTornado* t = mTornado.get())
    {
        t->request(cEffBs06AppTornado::kStart);
    }
}

void cBs06::endTornado()
{
    if (cEffBs06AppTornado* t = mTornado.get())
    {
        t->request(cEffBs06AppTornado::kEnd);
    }
}

void cBs06::createCrimsonDrop()
{
    cEshBs06CrimsonDropMng::Desc desc;
    desc.position = getPos();
    // Any game type other than 0 uses the hard drop interval.
    desc.interval = cBsKit::gameType() != 0 ? kHardDropInterval : kDropInterval;
    mCrimson.set(cEshBs06CrimsonDropMng::create(this, desc));
}

bool cBs06::isNeedleCoreDone()
{
    const cEshBs06NeedleCore* core = mNeedleCore.get();
    // A core that is gone or ending counts as done, so a wait on it ends once the core goes.
    return core == nullptr || core->isEndRequested() || core->isReady();
}

IceObjSeq::IcePlayer* cBs06::playSideMotion(int32_t side, int32_t row, bool restart)
{
    // A row outside the side-motion table falls back to row 0. Side 0 picks column 0, and any
    // other side picks column 1.
    const size_t r = row >= 0 && row < static_cast<int32_t>(kSideMotions.size()) ? static_cast<size_t>(row) : 0;
    return playMotionIndex(kSideMotions[r][side == 0 ? 0 : 1], restart);
}

float cBs06::groundHeight()
{
    bool found = false;
    const float y = findGroundUnderBox(getPos(), kMoveBody, found);
    // Where no ground is found under the move body, the current height is used.
    return found ? y : getPos().y;
}

void cBs06::play(std::span<const cSound> sounds)
{
    for (const cSound& s : sounds)
    {
        // Each sound in the table plays as an action sound, in table order.
        playActionSound(s.hash, s.voice);
    }
}

// ---- Action requests ----

void cBs06::setAct()
{
    // The request is used up: its slot goes back to kActNone, so one request starts one state.
    mCurrentAction = mRequestedAction;
    mRequestedAction = kActNone;
    switch (mCurrentAction)
    {
    case kActStay:
        startState(&cBs06::actionStay);
        break;
    case kActTriParasol:
        startState(&cBs06::actionTriParasol);
        break;
    case kActElegantStep:
        startState(&cBs06::actionElegantStep);
        break;
    case kActSprenderNeedle:
        startState(&cBs06::actionSprenderNeedle);
        break;
    case kActBloodyRain:
        startState(&cBs06::actionBloodyRain);
        break;
    // An action outside the five known ones kills both action task groups instead, which leaves
    // the boss with no action running.
    default:
        killTaskGroup(kGroupAction);
        killTaskGroup(kGroupActionHelpers);
        break;
    }
}

void cBs06::setPostAct()
{
    // The post-action helper runs only for actions from kActStay to kActBloodyRain. It runs in the
    // helper group that setAct's default case kills.
    if (mCurrentAction >= kActStay && mCurrentAction <= kActBloodyRain)
    {
        launchCoroutine(&cBs06::postAction, new IceCoArgspostAction(mCurrentAction), kGroupActionHelpers);
    }
}

void cBs06::enterAction(int32_t action)
{
    // This makes an action current without going through setAct and starts its helper.
    mCurrentAction = action;
    setPostAct();
}

void cBs06::nextFrom(int32_t action)
{
    // The action that just ended is kept as mPreviousAction before the next entry in the table
    // starts.
    mRequestedAction = nextAction();
    mPreviousAction = action;
    setAct();
}

// ---- Coroutines ----

bool cBs06::app(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Before the intro, the boss is raised kStartHeight above the ground under it, set to step
    // right on side 1, and given its entrance tornado.
    raiseVitalByGameType(kHardVital);
    setPos(IceVector3(getPos().x, groundHeight() + kStartHeight, getPos().z));
    mPrevPos = getPos();
    mStepDirection = 1.0f;
    setWinceLevel(1);
    setHitEffectKind(kEffectBlood);
    mSide = 1;
    mTornado.set(cEffBs06AppTornado::create(this));

    // Nothing more happens until the stage event reaches the boss intro.
    while (isBossStateNot(cStageEvent::kBossIntro))
    {
        ICE_CO_YIELD();
    }
    (void)playMotionIndex(kDemoDive, true);
    ICE_CO_CALL(&cBs06::waitProc, new IceCoArgswaitProc(kDiveWait));
    play(kDiveSounds);
    ICE_CO_CALL(&cBs06::waitProc, new IceCoArgswaitProc(kWhirlWait));

    // The entrance runs in this order: the tornado starts, the boss rises, and the appeal ends the
    // tornado. Hovering then starts from kFirstHover, the boss laughs, and only after that come
    // the crimson drops and the appear state.
    startTornado();
    ICE_CO_CALL(&cBs06::appRise, new IceCoArgs);
    ICE_CO_CALL(&cBs06::appAppeal, new IceCoArgs);
    mHoverDistance = kFirstHover;
    launchCoroutine(&cBs06::postUpDown, new IceCoArgs, kGroupTablePostProc);
    ICE_CO_CALL(&cBs06::appMoveDefaultPos, new IceCoArgs);
    createCrimsonDrop();
    setBossStateAppear();

    while (isBossStateNot(cStageEvent::kBossFight))
    {
        ICE_CO_YIELD();
    }
    // The fight starts with the death watch, the first post wait, a cleared action history and the
    // table read from its first entry.
    launchCoroutine(&cBs06::chkDead, new IceCoArgs, kGroupDeathWatch);
    mPostTimer = kFirstPostWait;
    mPreviousAction = kActNone;
    mCurrentAction = kActNone;
    mTableCursor = 0;
    mRequestedAction = nextAction();
    setAct();
    ICE_CO_END();
    ICE_CO_FINISH();
}

bool cBs06::appRise(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float target = 0.0f;
        cWaitLimit rise;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The appear motion waits for the kArrived bit in mStatusA.
    while (!mStatusA.has(cBs06Status::kArrived))
    {
        ICE_CO_YIELD();
    }
    (void)playMotionIndex(kDemoAppear, true);
    // The rise starts with a jump of kRiseJump and then keeps a steady speed. It ends when the
    // boss reaches its target of kHoverHeight above the ground, or when kRiseLimit runs out so
    // that a blocked rise does not wait forever.
    setPos(getPos() + IceVector3(0.0f, kRiseJump, 0.0f));
    setMotionChannelEntry(IceObjMotion::kPosY, kRiseSpeed, kEndless);
    lo->target = groundHeight() + kHoverHeight;
    lo->rise.start(kRiseLimit, "cBs06", "its rise to its hover height");
    while (lo->target > getPos().y && !lo->rise.expired())
    {
        ICE_CO_YIELD();
    }
    getMotion().stopChannel(IceObjMotion::kPosY);
    // The post-process has still to make the rise's move of the last frame: the boss stops on its mark.
    setPos(IceVector3(getPos().x, lo->target - getMotion().getDelta().y, getPos().z));
    ICE_CO_FINISH();
}

bool cBs06::appAppeal(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The tornado is ended after the appeal wait, just before the appeal motion, and mSide is
    // reset to 1 at the end.
    ICE_CO_CALL(&cBs06::waitProc, new IceCoArgswaitProc(kAppealWait));
    endTornado();
    (void)playMotionIndex(kAppeal, true);
    play(kAppealSounds);
    ICE_CO_CALL(&cBs06::seqEndWait, new IceCoArgs);
    ICE_CO_CALL(&cBs06::waitProc, new IceCoArgswaitProc(kAfterAppealWait));
    mSide = 1;
    ICE_CO_FINISH();
}

bool cBs06::appMoveDefaultPos(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    (void)playSideMotion(mSide, kRowStay, true);
    ICE_CO_CALL(&cBs06::waitProc, new IceCoArgswaitProc(kBeforeLaughWait));
    (void)playMotionIndex(kLaugh, true);
    play(kLaughSounds);
    ICE_CO_CALL(&cBs06::seqEndWait, new IceCoArgs);
    ICE_CO_CALL(&cBs06::waitProc, new IceCoArgswaitProc(kAfterLaughWait));
    (void)playSideMotion(mSide, kRowStay, true);
    ICE_CO_CALL(&cBs06::waitProc, new IceCoArgswaitProc(kReadyWait));
    ICE_CO_FINISH();
}

bool cBs06::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // The position before the animator's move is stored every frame, and the step measurement
        // below compares against it.
        mPrevPos = getPos();
        moveByAnimator(*this);
        // During the elegant step, and until it is marked finished, the horizontal distance moved
        // is added up.
        if (mCurrentAction == kActElegantStep && !mStatusA.has(cBs06Status::kStepFinished))
        {
            mWalked += std::fabs(getPos().x - mPrevPos.x);
            if (mWalked >= kStepLength)
            {
                // The direction comes from the x velocity, with 0 counting as right. For example,
                // with a step length of 64 and 66 walked to the right, the boss is set back 2 px.
                const float d = getMotionVelocity(IceObjMotion::kPosX) >= 0.0f ? 1.0f : -1.0f;
                mStepDirection = d;
                // The overshoot is taken back: the step walked exactly its length.
                setPos(getPos() + IceVector3((kStepLength - mWalked) * d, 0.0f, 0.0f));
                mWalked = kStepLength;
                mStatusA.set(cBs06Status::kStepFinished);
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBs06::postUpDown(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // The hover waits while kKilledHover is set, before each half of the cycle.
        while (mStatusA.has(cBs06Status::kKilledHover))
        {
            ICE_CO_YIELD();
        }
        {
            // The move time is the distance over kHoverSpeed, taken as positive, and the wait is
            // half of it. For example, a distance of 8 at 0.5 px per frame moves over 16 frames
            // and waits 8 before the next half starts.
            const float t = std::fabs(mHoverDistance / kHoverSpeed);
            getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveDecelerate, mHoverDistance, t);
            mHoverWait = t * 0.5f;
        }
        ICE_CO_CALL(&cBs06::waitProc, new IceCoArgswaitProc(mHoverWait));
        // The first cycle moves kFirstHover one way and kHover back, and every later cycle uses
        // kHover both ways.
        mHoverDistance = kHover;
        while (mStatusA.has(cBs06Status::kKilledHover))
        {
            ICE_CO_YIELD();
        }
        {
            const float t = std::fabs(-mHoverDistance / kHoverSpeed);
            getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveDecelerate, -mHoverDistance, t);
            mHoverWait = t * 0.5f;
        }
        ICE_CO_CALL(&cBs06::waitProc, new IceCoArgswaitProc(mHoverWait));
        while (mStatusA.has(cBs06Status::kKilledHover))
        {
            ICE_CO_YIELD();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBs06::chkDead(IceContext& ctx, IceContext::Stack& st)
{
    // This hands over to the shared watcher, which enters deadreaction once the kKilled bit is
    // set.
    return cCommonBaseCoroutines::dieWhenKilled(
        *this, ctx, st, [](const cBs06& self) { return self.mStatusB.has(cBs06Status::kKilled); },
        &cBs06::deadreaction);
}

bool cBs06::deadreaction(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        cWaitLimit wait;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The boss flashes in, plays the reaction motion for the side the last hit came from, stops
    // both move channels, and flashes out.
    ICE_CO_CALL(&cBs06::flashWhiteIn, new IceCoArgsflashWhite(kFlashFrames));
    (void)playMotionIndex(mHitSide == 1 ? kDeadReactionL : kDeadReactionR, true);
    getMotion().stopChannel(IceObjMotion::kPosX);
    getMotion().stopChannel(IceObjMotion::kPosY);
    ICE_CO_CALL(&cBs06::flashWhiteOut, new IceCoArgsflashWhite(kFlashFrames));

    // It then falls at kFallAcceleration, throwing its parasols first if they are not all out. The
    // fall ends on the ground or when kDeathFallLimit runs out.
    setMotionChannel(IceObjMotion::kPosY, 0.0f, kFallAcceleration, kEndless);
    if (!isParasolsDeployed())
    {
        throwParasols();
    }
    lo->wait.start(kDeathFallLimit, "cBs06", "its death fall to land");
    while (isOnGroundFlag() == 0 && !lo->wait.expired())
    {
        ICE_CO_YIELD();
    }
    getMotion().stopChannel(IceObjMotion::kPosY);

    // The storm is made only once every parasol is out and has been released.
    while (!isParasolsDeployed())
    {
        ICE_CO_YIELD();
    }
    moveParasols();
    mStorm.set(cEshBs06BloodyStorm::create(this));
    setBossStateDying();
    ICE_CO_CALL(&cBs06::waitProc, new IceCoArgswaitProc(kDeathWait));

    (void)playMotionIndex(kSpDead, true);
    // The storm may already be gone, so each signal checks its link first.
    if (cEshBs06BloodyStorm* storm = mStorm.get())
    {
        storm->raise(cEshBs06BloodyStorm::kStart);
    }
    ICE_CO_CALL(&cBs06::seqEndWait, new IceCoArgs);
    ICE_CO_CALL(&cBs06::waitProc, new IceCoArgswaitProc(kDeathWait));
    if (cEshBs06BloodyStorm* storm = mStorm.get())
    {
        storm->raise(cEshBs06BloodyStorm::kGo);
    }

    // A storm that is gone tells nothing more.
    lo->wait.start(kStormLimit, "cBs06", "its blood storm to be done");
    // The wait ends on the storm's done bit, on its link clearing, or on kStormLimit, whichever
    // comes first.
    while (!mStatusB.has(cBs06Status::kStormDone) && mStorm.get() != nullptr && !lo->wait.expired())
    {
        ICE_CO_YIELD();
    }
    if (const cStageEvent* event = getStageEvent())
    {
        // The stage-clear achievement is unlocked whichever way the storm wait ended.
        event->unlockStageClearAchievement();
    }
    ICE_CO_CALL(&cBs06::waitProc, new IceCoArgswaitProc(kDeathWait));

    // The parasols are closed, waited on until ready, and removed. The boss moves to dead only
    // when all three slots are empty.
    closeParasols();
    while (!isParasolsReady())
    {
        ICE_CO_YIELD();
    }
    removeParasols();
    while (mParasols[0].get() != nullptr || mParasols[1].get() != nullptr || mParasols[2].get() != nullptr)
    {
        ICE_CO_YIELD();
    }
    ICE_ENTER_STATE(&cBs06::dead);
    ICE_CO_FINISH();
}

bool cBs06::dead(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The boss reports its defeat and marks itself finished, then waits until the stage event has
    // handled the defeat before asking to end.
    setBossStateDefeated();
    setFinished();
    while (!cBsKit::bossStateReached(cStageEvent::kBossDefeatHandled))
    {
        ICE_CO_YIELD();
    }
    requestEnd();
    ICE_CO_YIELD();
    ICE_CO_FINISH();
}

namespace
{
constexpr uint32_t kBs06Types[] = {cBs06::kType};
// Collects every sound hash boss 6's unit uses: the listed constants of its shots and effects, the
// storm's impact table, and the hash of each entry in the dive, appeal and laugh tables.
std::vector<uint32_t> bs06Sounds()
{
    std::vector<uint32_t> out = {
        cEffBs06AppTornado::kWindSoundA,  cEffBs06AppTornado::kWindSoundB,   cEshBs06BloodyRain::kSoundA,
        cEshBs06BloodyRain::kSoundB,      cEshBs06BloodyStorm::kLoopSoundA,  cEshBs06BloodyStorm::kLoopSoundB,
        cEshBs06BloodyStorm::kFaceSoundA, cEshBs06BloodyStorm::kFaceSoundB,  cEshBs06BloodyStorm::kBrokenSoundA,
        cEshBs06BloodyStorm::kBrokenSoundB, cEshBs06CrimsonDropMng::kSoundA, cEshBs06CrimsonDropMng::kSoundB,
        cEshBs06CrimsonDrop::kBurstSound, cEshBs06Needle::kSoundA,           cEshBs06Needle::kSoundB,
        cEshBs06Parasol::kAppearSoundA,   cEshBs06Parasol::kAppearSoundB,    cEshBs06Parasol::kEndSound};
    out.insert(out.end(), std::begin(cEshBs06BloodyStorm::kImpactSounds), std::end(cEshBs06BloodyStorm::kImpactSounds));
    for (std::span<const cBs06::cSound> sounds :
         {std::span<const cBs06::cSound>(cBs06::kDiveSounds), std::span<const cBs06::cSound>(cBs06::kAppealSounds),
          std::span<const cBs06::cSound>(cBs06::kLaughSounds)})
    {
        for (const cBs06::cSound& sound : sounds)
        {
            out.push_back(sound.hash);
        }
    }
    return out;
}
// The list is built once during static initialisation, earlier in this unit than the sheet below
// that refers to it.
const std::vector<uint32_t> kBs06Sounds = bs06Sounds();
constexpr const cUnitSheet* kBs06Uses[] = {&cUnitSheets::kBossBase};
} // namespace

// The unit sheet holds its name, its one work type, its sounds and the base boss sheet it uses,
// with an empty last field.
const cUnitSheet cUnitSheets::kBs06 = {"boss 6", kBs06Types, kBs06Sounds, kBs06Uses, {}};
