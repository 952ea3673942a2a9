/*
 * Supplies the fifth stage's two map tasks: one that only plays the stage's ambient sound and
 * ends, and the boss road, which plays the sound too and then runs the shared cEventMapTaskBoss
 * road with its own steps filled in. The road records in mDemoHeld whether it has put the player
 * under scripted control. holdDemoControl sets it, while startFight and the road's normal end
 * clear it. The cleanup gives control back when the coroutine is cut off with the flag still set.
 * The approach and defeat steps pause play and lock input before they wait on frames, on the
 * player or on the boss state the event reports.
 */
#include "game/event/cEvent05MapTask.h"

#include "engine/core/IceCoroutine.h"
#include "game/event/cEvent05.h"
#include "game/event/cEventBase.h"
#include "game/player/cPlWork.h"

namespace
{
using cFrames = cEventBase::IceCoArgsframes;
using cWaitState = cEventMapTask::IceCoArgswaitBossState;

/// The approach's waits, frames.
constexpr float kEvent05MapTaskBeforeIntro = 60.0f;
constexpr float kEvent05MapTaskAfterIntroStart = 90.0f;

// Height of the player's position taken at -1.0, read afresh on each call so the trigger sees the
// current frame's value.
float feetY()
{
    return cPlWork::getPositionAt(cPlWork::getPlayerLink(), -1.0f).y;
}
} // namespace

cEvent05MapTaskEnvSe::cEvent05MapTaskEnvSe(IceScroll* scroll, cEventBase* event, uint8_t code)
    : cEventMapTask(scroll, event, code)
{
}

bool cEvent05MapTaskEnvSe::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Plays only if the sound has not played since an ordinary room was last entered, so moving
    // between marked rooms does not restart it.
    cEvent05::playAmbient();
    ICE_CO_FINISH();
}

// This stage's road: approach music 36 and fight music 18, no screen hold at the fight and no
// clamp release at the defeat; every other field keeps cRoad's default.
const cEventMapTaskBoss::cRoad cEvent05MapTaskBoss::kRoad = []
{
    cRoad road;
    road.approachBgm = 36;
    road.fightBgm = 18;
    road.holdScreenAtFight = false;
    road.releaseClampAtDefeat = false;
    return road;
}();

cEvent05MapTaskBoss::cEvent05MapTaskBoss(IceScroll* scroll, cEventBase* event, uint8_t code)
    : cEventMapTaskBoss(scroll, event, code, kRoad)
{
}

bool cEvent05MapTaskBoss::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    cEvent05::playAmbient();
    // Going through road(), which forwards to the base main, lets the shared road drive this
    // class's overrides.
    ICE_CO_CALL(&cEvent05MapTaskBoss::road, new IceCoArgs);
    // The stage ends with the player under scripted control.
    mDemoHeld = false;
    ICE_CO_END();
    ICE_CO_CLEANUP();
    // Cut off mid-road: the player is not left under scripted control.
    if (mDemoHeld)
    {
        cPlWork::endDemoControl(cPlWork::getPlayerLink());
    }
    ICE_CO_FINISH();
}

bool cEvent05MapTaskBoss::road(IceContext& ctx, IceContext::Stack& st)
{
    return cEventMapTaskBoss::main(ctx, st);
}

bool cEvent05MapTaskBoss::trigger(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // First step: yields until the feet read at least 760. Example: readings of 700, 750 and 765
    // end this loop on 765.
    while (feetY() < kTriggerFeetY)
    {
        ICE_CO_YIELD();
    }
    // A do-while yields at least once, so the floor test never runs on the frame the trigger
    // height was reached. Continuing the example, a next reading of 768 ends the trigger.
    do
    {
        ICE_CO_YIELD();
    } while (feetY() < kFloorFeetY);
    ICE_CO_FINISH();
}

bool cEvent05MapTaskBoss::approach(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // A null owner event skips only the state changes; the hold, the pause and the waits still
    // run.
    if (cEventBase* event = getOwnerEvent())
    {
        event->setStageState(cEventBase::kStagePlay);
    }
    holdDemoControl();
    pausePlay();
    lockInput();
    cEventBase::playBgm(getRoad().approachBgm);
    // 60 frames, then the boss intro, then 90 more frames before the shared road moves on.
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kEvent05MapTaskBeforeIntro));
    if (cEventBase* event = getOwnerEvent())
    {
        event->setBossState(cEventBase::kBossIntro);
    }
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kEvent05MapTaskAfterIntroStart));
    ICE_CO_FINISH();
}

void cEvent05MapTaskBoss::startFight()
{
    // Control is given back here and the flag is cleared, so the cleanup does not end scripted
    // control a second time.
    cPlWork::endDemoControl(cPlWork::getPlayerLink());
    mDemoHeld = false;
    cEventMapTaskBoss::startFight();
}

void cEvent05MapTaskBoss::defeatSeen()
{
    // At the defeat only the music fades; the player is held later, in acknowledgeDefeat.
    fadeOutMusic();
}

bool cEvent05MapTaskBoss::acknowledgeDefeat(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    pausePlay();
    lockInput();
    // A bat is held under scripted control until it has turned back, and the defeat is seen on ground.
    while (isRoadLive() && cPlWork::isBatForm(cPlWork::getPlayerLink()))
    {
        // Re-held every frame of bat form. The OR in holdDemoControl keeps the flag set once any
        // call has succeeded.
        holdDemoControl();
        ICE_CO_YIELD();
    }
    // Both waits also end as soon as isRoadLive turns false, so a road that is ending does not
    // stall here.
    while (isRoadLive() && !cPlWork::isOnGround(cPlWork::getPlayerLink()))
    {
        ICE_CO_YIELD();
    }
    // The defeat is reported as handled first. The hold after it covers a player who was never in
    // bat form.
    if (cEventBase* event = getOwnerEvent())
    {
        event->setBossState(cEventBase::kBossDefeatHandled);
    }
    holdDemoControl();
    ICE_CO_FINISH();
}

bool cEvent05MapTaskBoss::clearAndFellow(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // No walk-off. The clear waits only for the boss state kBossDeathDemoDone, then runs clearNow
    // with no fellow scene.
    setWalkOffDue(false);
    ICE_CO_CALL(&cEventMapTask::waitBossState, new cWaitState(cEventBase::kBossDeathDemoDone));
    ICE_CO_CALL(&cEvent05MapTaskBoss::clearNow, new IceCoArgs);
    ICE_CO_FINISH();
}

void cEvent05MapTaskBoss::beforeStageEnd()
{
    // The player is held once more before the stage ends.
    holdDemoControl();
}

void cEvent05MapTaskBoss::holdDemoControl()
{
    // ORing in the result means a later failed start never clears a hold made earlier; only
    // startFight and the road's normal end clear the flag.
    mDemoHeld = cPlWork::startDemoControl(cPlWork::getPlayerLink()) || mDemoHeld;
}
