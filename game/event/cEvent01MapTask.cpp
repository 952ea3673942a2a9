/*
 * Provides the first stage's two map tasks. The boss task passes its stage numbers, held in kRoad,
 * to the shared boss-road task. The boarding task runs the ride as a coroutine. It waits for the
 * player, starts the ride through the owner event's boss state and waits for the ride to report
 * its arrival. It then moves the player behind two wipes and gives back play, input and an idle
 * boss state.
 */
#include "game/event/cEvent01MapTask.h"

#include "engine/core/IceCoroutine.h"
#include "game/event/cEventBase.h"
#include "game/framework/sGameManager.h"
#include "game/player/cPlWork.h"

namespace
{
/// Wipes: the sideways cover and reveal.
constexpr int32_t kWipeCover = 1;
constexpr int32_t kWipeReveal = 0;
} // namespace

// Built once at static initialisation by a lambda, so every field of the shared road is set by
// name.
const cEventMapTaskBoss::cRoad cEvent01MapTaskBoss::kRoad = []
{
    cRoad road;
    road.triggerX = 3490.0f;
    road.approachBgm = 21;
    road.fightBgm = 18;
    road.walkOffBgm = 12;
    road.firstWalk = 336.0f;
    road.secondWalk = 480.0f;
    road.fightMinX = 3608.0f;
    road.fellowPoint = {4544.0f, 288.0f, 0.0f};
    road.walkOffPoint = {4432.0f, 288.0f, 0.0f};
    road.exitX = 4764.0f;
    road.exitWalk = 432.0f;
    return road;
}();

cEvent01MapTaskBoss::cEvent01MapTaskBoss(IceScroll* scroll, cEventBase* event, uint8_t code)
    : cEventMapTaskBoss(scroll, event, code, kRoad)
{
}

cEvent01MapTaskBoarding::cEvent01MapTaskBoarding(IceScroll* scroll, cEventBase* event, uint8_t code)
    : cEventMapTask(scroll, event, code)
{
}

bool cEvent01MapTaskBoarding::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Polls once a frame, and a null player link never starts the ride. For example, a middle at
    // (4250, 1800) starts it, while (4250, 1700) does not.
    for (;;)
    {
        {
            const cPlWork::Link player = cPlWork::getPlayerLink();
            const IceVector3 middle = cPlWork::getPositionAt(player, 0.0f);
            if (player.get() != nullptr && middle.x >= kBoardX && middle.y >= kBoardY)
            {
                break;
            }
        }
        ICE_CO_YIELD();
    }
    // Play time and input are held before the deck walk; the clean-up below hands them back if the
    // task is cut off before its end.
    pausePlay();
    lockInput();
    if (cEventBase* event = getOwnerEvent())
    {
        event->startMovePlayer(0, kDeckWalk);
    }
    ICE_CO_CALL(&cEventMapTask::waitProc, new cEventBase::IceCoArgsframes(kBeforeStart));
    if (cEventBase* event = getOwnerEvent())
    {
        // State 1 starts the ride. The next call waits for the arrival state 4, and the string
        // names what is being waited for.
        event->setBossState(cEventBase::kBossIntro);
    }
    ICE_CO_CALL(&cEventMapTask::waitBossState,
                new IceCoArgswaitBossState(cEventBase::kBossAppeared,
                                           cEventBase::kMissingWorkLogFrames, "the ride's arrival"));
    ICE_CO_CALL(&cEventMapTask::seqFade, new cEventBase::IceCoArgsseqFade(kWipeCover));
    if (cEventBase* event = getOwnerEvent())
    {
        // The move happens under the covering wipe, so the jump to the lower corridor is not seen.
        event->placePlayer({kArrivalX, kArrivalY, 0.0f}, 1.0f);
    }
    ICE_CO_CALL(&cEventMapTask::waitProc, new cEventBase::IceCoArgsframes(kBetweenWipes));
    ICE_CO_CALL(&cEventMapTask::seqFade, new cEventBase::IceCoArgsseqFade(kWipeReveal));
    resumePlay();
    unlockInput();
    if (cEventBase* event = getOwnerEvent())
    {
        // The ride's hand-shake is over: no boss is about, so what reads the state (the boss rooms' tall door
        // stays shut while one is) sees none until the boss road starts its own.
        event->setBossState(cEventBase::kBossIdle);
    }
    ICE_CO_END();
    ICE_CO_CLEANUP();
    // Cut off mid-ride: play time and input are given back.
    releaseHolds();
    ICE_CO_FINISH();
}
