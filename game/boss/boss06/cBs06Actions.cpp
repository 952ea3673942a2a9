/*
 * Runs the boss's five actions and the post-action that chains them. setAct starts an action
 * coroutine, which plays its motions and waits on the action timer, motion frames or the objects
 * it spawns, then sets kActionDone in status A; stay and step keep running until they are stopped.
 * postAction polls isPostDone for its action once a frame, then takePost clears the bits and sets
 * the timers before nextFrom starts the table's next action. The step and the rain also wait on
 * status A bits that this file only reads or clears (kStepFinished, kRainOnFloor, kRainFinished).
 */
#include "game/boss/boss06/cBs06.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "engine/world/IceScroll.h"
#include "game/boss/boss06/cEshBs06BloodyRain.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/cWaitLimit.h"
#include "game/framework/sApplication.h"
#include "game/gimmick/cGmkChips.h"

#include <limits>

namespace
{
// The walk's duration on the x channel, so a walk lasts until takePost or turnAtWall stops the
// channel.
constexpr float kStepEndless = std::numeric_limits<float>::max();
} // namespace

// ---- Operations of the actions ----

void cBs06::throwParasols()
{
    sApplication* app = sApplication::instance();
    // With no application instance the draw is 0, so the facings are −1, +1, −1.
    const uint32_t r = app != nullptr ? app->random() : 0u;
    float facing = (r & 1u) != 0 ? 1.0f : -1.0f;
    for (int32_t i = 0; i < kParasolSlots; ++i)
    {
        cEshBs06Parasol::Desc desc;
        desc.owner = this;
        desc.spawnParam = getPlacement();
        desc.direction = facing;
        desc.index = static_cast<int8_t>(i);
        // A parasol still alive in its slot is re-summoned with the new desc rather than replaced;
        // only an empty slot gets a new one.
        if (cEshBs06Parasol* p = getParasol(i))
        {
            p->resummon(desc);
        }
        else
        {
            mParasols[static_cast<size_t>(i)].set(cEshBs06Parasol::create(desc));
        }
        facing = -facing;
    }
}

void cBs06::startStep()
{
    const float v = getMotionVelocity(IceObjMotion::kPosX);
    // The sign of the current x velocity picks the way: for example, v = −0.5 gives d = −1, a
    // velocity of −1.3 and side 1 (left).
    float d = v > 0.0f ? 1.0f : v < 0.0f ? -1.0f : 0.0f;
    if (d == 0.0f)
    {
        d = mStepDirection;
    }
    setMotionChannel(IceObjMotion::kPosX, d * kStepSpeed, 0.0f, kStepEndless);
    mWalked = 0.0f;
    mSide = d > 0.0f ? 0 : 1;
    (void)playSideMotion(mSide, kRowStep, false);
}

bool cBs06::turnAtWall()
{
    const float v = getMotionVelocity(IceObjMotion::kPosX);
    // Only the wall ahead is checked; a velocity of 0 checks the right wall.
    const bool wall = v < 0.0f ? isWallLeft() != 0 : isWallRight() != 0;
    if (!wall)
    {
        return false;
    }
    getMotion().stopChannel(IceObjMotion::kPosX);
    // The channel is restarted with the negated velocity, so the speed stays 1.3 and only the way
    // turns.
    setMotionChannel(IceObjMotion::kPosX, -v, 0.0f, kStepEndless);
    return true;
}

bool cBs06::startRoomBlood()
{
    // Once set, this bit makes every later call return true at once, so the room's sequence and
    // the boss scene flag start only on the first call after the rain reached the floor.
    if (mStatusA.has(cBs06Status::kRoomBloody))
    {
        return true;
    }
    if (!mStatusA.has(cBs06Status::kRainOnFloor))
    {
        return false;
    }
    mStatusA.set(cBs06Status::kRoomBloody);
    if (IceScroll* map = cGmkChips::currentMap())
    {
        map->playSequence(kRoomBlood);
    }
    if (cStageEvent* event = getStageEvent())
    {
        event->setBossSceneFlag(true);
    }
    return true;
}

// ---- Waits ----

bool cBs06::actTimerWait(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    while (!countActTimer())
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBs06::frameWait(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsframeWait);
    for (;;)
    {
        {
            const IceObjSeq::IcePlayer* player = getSeq().getPlayer();
            // A missing player ends the wait at once, so an action whose motion did not start does
            // not stall.
            if (player == nullptr || player->getPlayTime() >= args->frame)
            {
                break;
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// ---- Actions ----

bool cBs06::actionStay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    (void)playSideMotion(mSide, kRowStay, false);
    enterAction(kActStay);
    mActTimer = kStayWait;
    ICE_CO_CALL(&cBs06::actTimerWait, new IceCoArgs);
    (void)playMotionIndex(kLaugh, true);
    play(kLaughSounds);
    ICE_CO_CALL(&cBs06::waitProc, new IceCoArgswaitProc(1.0f));
    ICE_CO_CALL(&cBs06::seqEndWait, new IceCoArgs);
    // Stay counts as done only after its first laugh has played through; the loop below keeps
    // laughing until setAct stops group 128.
    mStatusA.set(cBs06Status::kActionDone);
    for (;;)
    {
        (void)playMotionIndex(kLaugh, true);
        ICE_CO_CALL(&cBs06::waitProc, new IceCoArgswaitProc(1.0f));
        ICE_CO_CALL(&cBs06::seqEndWait, new IceCoArgs);
    }
    ICE_CO_FINISH();
}

bool cBs06::actionTriParasol(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    enterAction(kActTriParasol);
    closeParasols();
    // The throw motion starts only once the parasols have closed and report ready.
    while (!isParasolsReady())
    {
        ICE_CO_YIELD();
    }
    (void)playSideMotion(mSide, kRowTriParasol, true);
    ICE_CO_CALL(&cBs06::frameWait, new IceCoArgsframeWait(kTriParasolThrowFrame));
    throwParasols();
    while (!isParasolsDeployed())
    {
        ICE_CO_YIELD();
    }
    ICE_CO_CALL(&cBs06::seqEndWait, new IceCoArgs);
    mStatusA.set(cBs06Status::kActionDone);
    ICE_CO_FINISH();
}

bool cBs06::actionElegantStep(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    enterAction(kActElegantStep);
    // Set at once, but the step's post-action ignores this bit and waits for kStepFinished.
    mStatusA.set(cBs06Status::kActionDone);
    startStep();
    for (;;)
    {
        if (turnAtWall())
        {
            // The side follows the turned velocity, so the step motion restarts facing the new
            // way.
            mSide = 1 - mSide;
            (void)playSideMotion(mSide, kRowStep, true);
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBs06::actionSprenderNeedle(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    enterAction(kActSprenderNeedle);
    // Cleared so the post-action waits for the whole needle attack and not for a bit left from
    // before.
    mStatusA.clear(cBs06Status::kActionDone);
    holdParasols();
    mActTimer = kNeedleChargeWait;
    ICE_CO_CALL(&cBs06::actTimerWait, new IceCoArgs);
    (void)playMotionIndex(kSprenderNeedle, true);
    ICE_CO_CALL(&cBs06::seqEndWait, new IceCoArgs);
    // A needle ball still alive and not ending is relaunched; otherwise a new one replaces the
    // link.
    if (cEshBs06NeedleCore* core = mNeedleCore.get(); core != nullptr && !core->isEndRequested())
    {
        core->relaunch(this);
    }
    else
    {
        mNeedleCore.set(cEshBs06NeedleCore::create(this));
    }
    ICE_CO_CALL(&cBs06::waitProc, new IceCoArgswaitProc(1.0f));
    while (!isNeedleCoreDone())
    {
        ICE_CO_YIELD();
    }
    mActTimer = kNeedleAfterWait;
    ICE_CO_CALL(&cBs06::actTimerWait, new IceCoArgs);
    (void)playSideMotion(mSide, kRowStay, true);
    releaseParasols();
    mStatusA.set(cBs06Status::kActionDone);
    ICE_CO_FINISH();
}

bool cBs06::actionBloodyRain(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        cWaitLimit wait;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    enterAction(kActBloodyRain);
    (void)playMotionIndex(kBloodyRainStandby, true);
    ICE_CO_CALL(&cBs06::seqEndWait, new IceCoArgs);
    // Game type 0 waits 100 frames here, the other types 60.
    mActTimer = cBsKit::gameType() == 0 ? kRainStandby : kHardRainStandby;
    ICE_CO_CALL(&cBs06::actTimerWait, new IceCoArgs);
    (void)playMotionIndex(kBloodyRain, true);
    ICE_CO_CALL(&cBs06::waitProc, new IceCoArgswaitProc(kRainStartWait));
    (void)cEshBs06BloodyRain::create(this);
    lo->wait.start(kRainFallLimit, "cBs06", "its blood rain to fall");
    // If the rain is culled before it falls, kRainOnFloor never comes, so after 60 frames the wait
    // moves on and the room stays unbloodied.
    while (!startRoomBlood() && !lo->wait.expired())
    {
        ICE_CO_YIELD();
    }
    lo->wait.start(kRainEndLimit, "cBs06", "its blood rain to end");
    while (!mStatusA.has(cBs06Status::kRainFinished) && !lo->wait.expired())
    {
        ICE_CO_YIELD();
    }
    // Cleared so the next rain's wait does not pass at once.
    mStatusA.clear(cBs06Status::kRainFinished);
    mActTimer = kRainAfterWait;
    ICE_CO_CALL(&cBs06::actTimerWait, new IceCoArgs);
    (void)playMotionIndex(kStayR, true);
    ICE_CO_CALL(&cBs06::seqEndWait, new IceCoArgs);
    mActTimer = kRainAfterWait;
    ICE_CO_CALL(&cBs06::actTimerWait, new IceCoArgs);
    closeParasols();
    while (!isParasolsReady())
    {
        ICE_CO_YIELD();
    }
    mStatusA.set(cBs06Status::kActionDone);
    ICE_CO_FINISH();
}

// ---- Post-actions ----

bool cBs06::isPostDone(int32_t action)
{
    switch (action)
    {
    case kActStay:
    case kActTriParasol:
        // Only these two count the post timer down.
        mPostTimer -= getTimeStep();
        // The timer counted here was set by the previous action's takePost: step then stay waits
        // 90 frames, rain then parasols (the table wraps) 30, and a timer of 0 passes on the first
        // frame that kActionDone is set.
        return mPostTimer <= 0.0f && mStatusA.has(cBs06Status::kActionDone);
    case kActElegantStep:
        return mStatusA.has(cBs06Status::kStepFinished);
    default:
        return mStatusA.has(cBs06Status::kActionDone);
    }
}

void cBs06::takePost(int32_t action)
{
    // Cleared first so the next action's post-action cannot pass on this action's bit.
    mStatusA.clear(cBs06Status::kActionDone);
    switch (action)
    {
    case kActElegantStep:
        mStatusA.clear(cBs06Status::kStepFinished);
        // Stops the endless walk started by startStep; without this the boss would keep walking
        // into the next action.
        getMotion().stopChannel(IceObjMotion::kPosX);
        mWalked = 0.0f;
        mPostTimer = kAfterStepWait;
        break;
    case kActSprenderNeedle:
        mPostTimer = 0.0f;
        mActTimer = 0.0f;
        break;
    case kActBloodyRain:
        mActTimer = 0.0f;
        mPostTimer = kAfterRainWait;
        break;
    default:
        mPostTimer = 0.0f;
        break;
    }
}

bool cBs06::postAction(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgspostAction);
    while (!isPostDone(args->action))
    {
        ICE_CO_YIELD();
    }
    takePost(args->action);
    // Must come last: nextFrom starts the next action through setAct, which stops group 384 and
    // with it this coroutine, so its frame cannot be used after this call.
    nextFrom(args->action);
    ICE_CO_END();
    ICE_CO_FINISH();
}
