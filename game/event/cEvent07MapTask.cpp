/*
 * Supplies the seventh stage's two map tasks. The book task restarts the scene's book timer once
 * on entry, only when that timer already exists, and then ends its coroutine. The boss road takes
 * cEventMapTaskBoss's steps with this stage's settings and replaces only the approach. That
 * approach walks the player, lets the music fade, and then starts the boss intro with the approach
 * music.
 */
#include "game/event/cEvent07MapTask.h"

#include "engine/core/IceCoroutine.h"
#include "game/event/cEventBase.h"
#include "game/framework/cScene.h"
#include "game/framework/sApplication.h"
#include "game/gimmick/cGmkWork.h"

namespace
{
using cFrames = cEventBase::IceCoArgsframes;
} // namespace

cEvent07MapTaskBook::cEvent07MapTaskBook(IceScroll* scroll, cEventBase* event, uint8_t code)
    : cEventMapTask(scroll, event, code)
{
}

bool cEvent07MapTaskBook::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        // Only a timer the stage has made is restarted: a book room entered before it makes none.
        const sApplication* app = sApplication::instance();
        cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr;
        if (cScene::cSyncTimer* timer =
                scene != nullptr ? scene->findSyncTimer(cGmkWork::kSyncCtrlBoonBookTimer) : nullptr)
        {
            timer->value = 0.0f;
        }
    }
    ICE_CO_FINISH();
}

const cEventMapTaskBoss::cRoad cEvent07MapTaskBoss::kRoad = []
{
    cRoad road;
    // No rush gate, a trigger at x 7246, approach music 38 and fight music 18, a first walk of 96,
    // and the screen's edges left open. There is also no clamp release at the defeat, no fellow
    // road and no wait before the clear.
    road.rushGate = false;
    road.triggerX = 7246.0f;
    road.approachBgm = 38;
    road.fightBgm = 18;
    road.firstWalk = 96.0f;
    road.holdScreenAtFight = false;
    road.releaseClampAtDefeat = false;
    road.fellowRoad = false;
    road.beforeClear = 0.0f;
    return road;
}();

cEvent07MapTaskBoss::cEvent07MapTaskBoss(IceScroll* scroll, cEventBase* event, uint8_t code)
    : cEventMapTaskBoss(scroll, event, code, kRoad)
{
}

bool cEvent07MapTaskBoss::approach(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    pausePlay();
    lockInput();
    if (cEventBase* event = getOwnerEvent())
    {
        // Direction 0 with the road's firstWalk of 96. 40 frames later the music fades, and 20
        // frames after that the intro starts.
        event->startMovePlayer(0, getRoad().firstWalk);
    }
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kAfterWalk));
    fadeOutMusic();
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kAfterMusicOut));
    if (cEventBase* event = getOwnerEvent())
    {
        event->setBossState(cEventBase::kBossIntro);
    }
    // The approach music starts only after the intro has been signalled, once the stage music has
    // faded.
    cEventBase::playBgm(getRoad().approachBgm);
    ICE_CO_FINISH();
}
