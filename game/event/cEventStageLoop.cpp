/*
 * Runs a stage's phase loop as one coroutine that makes one dispatch a frame on the event's phase:
 * set-up runs init and afterInit, the start phase runs the base stageStart, and the play phase
 * runs stageMain. The virtual hooks let a stage add steps around these without rewriting the loop.
 * After each called coroutine returns, the phase is read again, so a call that moved the phase
 * elsewhere skips the steps that follow it.
 */
#include "game/event/cEventStageLoop.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "game/framework/cGameData.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneContext.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"

#include <cstdio>
#include <string>

namespace
{
constexpr uint32_t kNightmareSequence = IceNameHash("Nightmare");
constexpr int32_t kNightmareGameType = 1;
} // namespace

cEventStageLoop::cEventStageLoop(const cSceneStageParams& params, const cLoopRow& row)
    : cEventBase(params), mRow(row)
{
    // The loop is launched from the constructor in the sequence group, so it runs from the event's
    // first update.
    launchCoroutine(&cEventStageLoop::eventSequence, new IceCoArgs, kGroupSequence);
}

void cEventStageLoop::setPushSpeeds(float speed)
{
    const sApplication* app = sApplication::instance();
    // Without an application or a current scene, nothing is set.
    if (cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr)
    {
        scene->getContext().flowSpeedA = speed;
        scene->getContext().flowSpeedB = speed;
    }
}

void cEventStageLoop::playMapSequence(const char* name)
{
    // A map without a scroll is skipped without a log line.
    IceScroll* scroll = getScroll();
    if (scroll == nullptr)
    {
        return;
    }
    const uint32_t hash = IceNameHash(name);
    scroll->playSequence(hash);
    // The sequence is checked right after it is started, so a name the map lacks is logged once
    // per call and play goes on.
    if (!scroll->isSequencePlaying(hash))
    {
        std::fprintf(stderr,
                     "game: the stage's map has no animation \"%s\"; the stage plays on without it.\n", name);
    }
}

bool cEventStageLoop::isNightmareRun()
{
    const sDataManager* data = sDataManager::instance();
    const cGameData* record = data != nullptr ? data->getGameData(sDataManager::kCurrentSlot) : nullptr;
    // False when there is no data manager or no current record; otherwise the record's game type
    // must equal the nightmare value.
    return record != nullptr && record->getGameType() == kNightmareGameType;
}

bool cEventStageLoop::eventSequence(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        if (getPhase() == kPhaseSetUp)
        {
            ICE_CO_CALL(&cEventStageLoop::init, new IceCoArgsinit(isStageEntered()));
            // init may leave set-up, for instance when the stage could not be built; only a phase
            // still in set-up goes on to afterInit and the animation.
            if (getPhase() == kPhaseSetUp)
            {
                ICE_CO_CALL(&cEventStageLoop::afterInit, new IceCoArgs);
                // All three must hold: the row allows the animation, the record is a nightmare run
                // and the map has a scroll.
                if (mRow.nightmare && isNightmareRun() && getScroll() != nullptr)
                {
                    getScroll()->playSequence(kNightmareSequence);
                }
                stageBuilt();
            }
        }
        else if (getPhase() == mRow.startPhase)
        {
            beforeStart();
            // The banner flag is the inverse of isStageEntered, so only a first entry shows it;
            // the music comes from the overridable startMusic.
            ICE_CO_CALL(&cEventBase::stageStart, new IceCoArgsstageStart(!isStageEntered(), startMusic()));
            // Play begins only if stageStart left the phase unchanged.
            if (getPhase() == mRow.startPhase)
            {
                setPhase(mRow.playPhase);
                afterStart();
            }
        }
        else if (getPhase() == mRow.playPhase)
        {
            ICE_CO_CALL(&cEventStageLoop::stageMain, new IceCoArgs);
        }
        else
        {
            otherPhase();
        }
        // One yield per turn keeps the loop to one phase dispatch per frame, even after a call
        // that returned at once.
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEventStageLoop::afterInit(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Goes straight to the row's start phase without yielding, so the next frame's turn already
    // runs the start.
    setPhase(mRow.startPhase);
    ICE_CO_FINISH();
}

bool cEventStageLoop::stageMain(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    beginPlay();
    // The phase is checked before each frame, so if beginPlay already ended the stage, no
    // playFrame runs.
    while (getPhase() != kPhaseEnded)
    {
        playFrame();
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}
