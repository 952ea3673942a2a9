/*
 * Gives the third stage its ambient-sound task and its boss road. The ambient task plays the
 * stage's sound with its flags and finishes in the same frame. The boss road takes its numbers
 * from kRoad and replaces three of the shared road's coroutine steps. trigger waits for the player
 * to reach the boss room and land; approach walks him in, waits, stops play and starts the intro;
 * appeared fixes the camera where it stands and waits.
 */
#include "game/event/cEvent03MapTask.h"

#include "engine/core/IceCoroutine.h"
#include "game/event/cEvent03.h"
#include "game/event/cEventBase.h"
#include "game/framework/sGameManager.h"
#include "game/player/cPlWork.h"

namespace
{
using cFrames = cEventBase::IceCoArgsframes;

/// The wait once the boss has appeared, frames.
constexpr float kAfterAppearance = 30.0f;
/// The body point of the trigger's height: the middle.
constexpr float kBodyMiddle = 0.0f;
} // namespace

cEvent03MapTaskEnvSe::cEvent03MapTaskEnvSe(IceScroll* scroll, cEventBase* event, uint8_t code)
    : cEventMapTask(scroll, event, code)
{
}

bool cEvent03MapTaskEnvSe::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // One call and no wait: the task ends in the frame it starts, whatever playSe returns.
    cEventBase::playSe(cEvent03::kEnvSe, cEvent03::kEnvSeFlags);
    ICE_CO_FINISH();
}

// Fields not set here, triggerX and fightMinX among them, keep what cRoad's construction gives
// them.
const cEventMapTaskBoss::cRoad cEvent03MapTaskBoss::kRoad = []
{
    cRoad road;
    road.approachBgm = 32;
    road.fightBgm = 18;
    road.walkOffBgm = 12;
    road.firstWalk = 200.0f;
    road.fellowPoint = {1344.0f, 272.0f, 0.0f};
    road.walkOffPoint = {1232.0f, 272.0f, 0.0f};
    road.exitX = 1568.0f;
    road.exitWalk = 432.0f;
    road.holdScreenAtFight = false;
    road.holdAtDefeat = false;
    road.afterDefeat = 30.0f;
    road.releaseClampAtDefeat = false;
    road.clearAfterDeathScene = true;
    road.fellowCharacter = 0;
    road.afterClear = 30.0f;
    road.holdForFellow = true;
    return road;
}();

cEvent03MapTaskBoss::cEvent03MapTaskBoss(IceScroll* scroll, cEventBase* event, uint8_t code)
    : cEventMapTaskBoss(scroll, event, code, kRoad)
{
}

bool cEvent03MapTaskBoss::trigger(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Without a player nothing is crossed.
    while (cPlWork::getPlayerLink().get() == nullptr ||
           (playerX() > kTriggerMaxX &&
            cPlWork::getPositionAt(cPlWork::getPlayerLink(), kBodyMiddle).y < kTriggerMinY))
    {
        // Example: at x 600 with the body's middle at y 300, both conditions hold and the task
        // yields; once y reaches 480 or x falls to 400, the loop ends.
        ICE_CO_YIELD();
    }
    // The trigger also waits until the player stands on the ground, so the approach begins only
    // after landing.
    while (!cPlWork::isOnGround(cPlWork::getPlayerLink()))
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEvent03MapTaskBoss::approach(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (cEventBase* event = getOwnerEvent())
    {
        event->startMovePlayer(0, getRoad().firstWalk);
    }
    // A boss rush waits 4 frames after the walk starts instead of 90.
    ICE_CO_CALL(&cEventMapTask::waitProc,
                new cFrames(cEventBase::isBossRushRun() ? kAfterWalkBossRush : kAfterWalk));
    // Play stops only after that wait, so the walk begins while play is still running; the intro
    // state is set after the music starts.
    pausePlay();
    lockInput();
    cEventBase::playBgm(getRoad().approachBgm);
    if (cEventBase* event = getOwnerEvent())
    {
        event->setBossState(cEventBase::kBossIntro);
    }
    ICE_CO_FINISH();
}

bool cEvent03MapTaskBoss::appeared(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (cEventBase* event = getOwnerEvent())
    {
        // The camera stays where it stands, gliding there if it was still on its way.
        event->setCameraFixedMode(true);
        IceVector3 camera;
        event->getCameraPosition(camera);
        event->setCameraTarget(camera, true);
    }
    // 30 frames once the boss has appeared, before the shared road goes on.
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kAfterAppearance));
    ICE_CO_FINISH();
}
