/*
 * Runs a boss room's road as one coroutine chain. main calls gate, trigger, approach, the waits on
 * the boss state, the fight start, the defeat, the clear with an optional fellow scene and the
 * walk-off, then ends the stage with the wipe held in mEndWipe. mRoad decides positions, walks,
 * music, waits and which holds apply. The event's boss state is the shared signal: the road writes
 * the intro, fight, defeat-handled and fellow-select states and waits on appeared, defeated,
 * soul-out and death-scene-done. Play time and input are held through the base's pause and lock
 * calls, and main's clean-up gives back whatever a road cut off mid-way still holds.
 */
#include "game/event/cEventMapTaskBoss.h"

#include "engine/core/IceCoroutine.h"
#include "game/event/cEventBase.h"
#include "game/event/cGmkDemoPicture.h"
#include "game/framework/IceSAchievement.h"
#include "game/framework/cWork.h"
#include "game/framework/cGameData.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneContext.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/player/cPlBase.h"
#include "game/player/cPlWork.h"

#include <cstdio>

namespace
{
using cFrames = cEventBase::IceCoArgsframes;
using cWipe = cEventBase::IceCoArgsseqFade;
using cWaitState = cEventMapTask::IceCoArgswaitBossState;

/// The road's waits, frames.
constexpr float kAfterFirstWalk = 90.0f;
constexpr float kEventMapTaskBossAfterIntroStart = 90.0f;
constexpr float kAfterSecondWalk = 180.0f;
constexpr float kEventMapTaskBossAfterAppearance = 30.0f;
constexpr float kBeforeFellowReveal = 30.0f;
constexpr float kBeforeExitWalk = 30.0f;
/// Wipes: covering and revealing from the centre.
constexpr int32_t kEventMapTaskBossWipeCover = 4;
constexpr int32_t kEventMapTaskBossWipeReveal = 5;
/// Game types whose story stages run the fellow scene.
constexpr int32_t kGameTypeStory = 0;
constexpr int32_t kGameTypeStoryExtra = 2;

void eventMapTaskBossFadeOutBgmAtOnce()
{
    if (sApplication* app = sApplication::instance())
    {
        app->fadeOutBgm(0.0f);
    }
}

// Null when there is no event, no player, or a player not of type cPlBase.
cPlBase* playerOf(const cEventBase* event)
{
    return event != nullptr ? dynamic_cast<cPlBase*>(event->getPlayer()) : nullptr;
}
} // namespace

// False in the boss rush; otherwise true only for the two story game types. A missing record
// counts as kGameTypeStory, so the fellow scene still runs without save data.
bool isFellowSelectEnabled()
{
    if (cEventBase::isBossRushRun())
    {
        return false;
    }
    const sDataManager* data = sDataManager::instance();
    const cGameData* record = data != nullptr ? data->getGameData(sDataManager::kCurrentSlot) : nullptr;
    const int32_t type = record != nullptr ? record->getGameType() : kGameTypeStory;
    return type == kGameTypeStory || type == kGameTypeStoryExtra;
}

cEventMapTaskBoss::cEventMapTaskBoss(IceScroll* scroll, cEventBase* event, uint8_t code, const cRoad& road)
    : cEventMapTask(scroll, event, code), mRoad(road)
{
}

cEventMapTaskBoss::~cEventMapTaskBoss() = default;

void cEventMapTaskBoss::fadeOutMusic()
{
    eventMapTaskBossFadeOutBgmAtOnce();
}

// Sets or clears only kEnemyRemoveBit and leaves the mask's other bits as they are; without an
// application nothing changes.
void cEventMapTaskBoss::setEnemyRemove(bool on)
{
    if (sApplication* app = sApplication::instance())
    {
        const uint32_t mask = app->getRemoveMask();
        app->setRemoveMask(on ? mask | kEnemyRemoveBit : mask & ~kEnemyRemoveBit);
    }
}

float cEventMapTaskBoss::playerX()
{
    return cPlWork::getPositionAt(cPlWork::getPlayerLink(), 0.0f).x;
}

bool cEventMapTaskBoss::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Reset on every run, so a road that skips the walk-off ends with the covered wipe.
    mEndWipe = kEndWipeCovered;
    ICE_CO_CALL(&cEventMapTaskBoss::gate, new IceCoArgs);
    ICE_CO_CALL(&cEventMapTaskBoss::trigger, new IceCoArgs);
    ICE_CO_CALL(&cEventMapTaskBoss::approach, new IceCoArgs);
    ICE_CO_CALL(
        &cEventMapTask::waitBossState,
        new cWaitState(cEventBase::kBossAppeared, cEventBase::kMissingWorkLogFrames, "the boss's entrance"));
    ICE_CO_CALL(&cEventMapTaskBoss::appeared, new IceCoArgs);
    startFight();
    ICE_CO_CALL(&cEventMapTask::waitBossState, new cWaitState(cEventBase::kBossDefeated));
    defeatSeen();
    // A defeat that comes with the player's death goes no further: the death's flow ends the stage.
    ICE_CO_CALL(&cEventMapTask::playerDeadTrap, new IceCoArgs);
    ICE_CO_CALL(&cEventMapTaskBoss::acknowledgeDefeat, new IceCoArgs);
    ICE_CO_CALL(&cEventMapTaskBoss::clearAndFellow, new IceCoArgs);
    // mWalkOffDue is set only when a fellow scene ends with kFellowDone.
    if (mWalkOffDue)
    {
        ICE_CO_CALL(&cEventMapTaskBoss::walkOff, new IceCoArgs);
    }
    // Gives back any hold still taken before the stage ends; both calls run even when nothing is
    // held.
    resumePlay();
    unlockInput();
    beforeStageEnd();
    endStage();
    // Set only by a road that reached its end, never by one cut off.
    mRoadDone = true;
    ICE_CO_END();
    ICE_CO_CLEANUP();
    // Cut off mid-road: what the road stopped or locked is given back.
    releaseHolds();
    ICE_CO_FINISH();
}

void cEventMapTaskBoss::endStage()
{
    if (cEventBase* event = getOwnerEvent())
    {
        event->startStageEndSeqFade(kStageMapScene, mEndWipe);
    }
}

// Acts only for roads with rushGate in a boss-rush run. The state must first be seen at
// kStageStarting and then at kStagePlay, so a kStagePlay read before the start has begun does not
// open the gate. Without an event, both loops fall through.
bool cEventMapTaskBoss::gate(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (!mRoad.rushGate || !cEventBase::isBossRushRun())
    {
        ICE_CO_END();
    }
    while (getOwnerEvent() != nullptr && getOwnerEvent()->getStageState() != cEventBase::kStageStarting)
    {
        ICE_CO_YIELD();
    }
    while (getOwnerEvent() != nullptr && getOwnerEvent()->getStageState() != cEventBase::kStagePlay)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// Yields until the player's x reaches triggerX; a player already at or past it passes without a
// single yield.
bool cEventMapTaskBoss::trigger(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    while (playerX() < mRoad.triggerX)
    {

        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// The pause and lock taken here last until startFight gives them back. The three waits add up to
// 90 + 90 + 180 = 360 frames, with kBossIntro set after the first.
bool cEventMapTaskBoss::approach(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    pausePlay();
    lockInput();
    cEventBase::playBgm(mRoad.approachBgm);
    cPlWork::setSpeedX(cPlWork::getPlayerLink(), 0.0f);
    if (cEventBase* event = getOwnerEvent())
    {
        event->startMovePlayer(0, mRoad.firstWalk);
    }
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kAfterFirstWalk));
    if (cEventBase* event = getOwnerEvent())
    {
        event->setBossState(cEventBase::kBossIntro);
    }
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kEventMapTaskBossAfterIntroStart));
    if (cEventBase* event = getOwnerEvent())
    {
        event->startMovePlayer(0, mRoad.secondWalk);
    }
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kAfterSecondWalk));
    ICE_CO_FINISH();
}

bool cEventMapTaskBoss::appeared(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kEventMapTaskBossAfterAppearance));
    ICE_CO_FINISH();
}

// Sets kBossFight and releases approach's hold. With holdScreenAtFight it clamps the player to the
// screen and bounds the camera on one side only: a fightMaxX above 0 sets cameraMaxX, otherwise
// fightMinX sets cameraMinX. For example, fightMaxX 0 with fightMinX 800 sets only cameraMinX to
// 800.
void cEventMapTaskBoss::startFight()
{
    cEventBase::playBgm(mRoad.fightBgm);
    cEventBase* event = getOwnerEvent();
    if (event != nullptr)
    {
        event->setBossState(cEventBase::kBossFight);
    }
    resumePlay();
    unlockInput();
    if (!mRoad.holdScreenAtFight)
    {
        return;
    }
    if (event != nullptr)
    {
        event->setPlayerScreenClamp(true);
    }
    const sApplication* app = sApplication::instance();
    if (cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr)
    {
        if (mRoad.fightMaxX > 0.0f)
        {
            scene->getContext().cameraMaxX = mRoad.fightMaxX;
        }
        else
        {
            scene->getContext().cameraMinX = mRoad.fightMinX;
        }
    }
}

// The hold taken under holdAtDefeat lasts until main releases it before the stage end. The wait
// runs only for a positive afterDefeat.
bool cEventMapTaskBoss::acknowledgeDefeat(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    eventMapTaskBossFadeOutBgmAtOnce();
    if (mRoad.holdAtDefeat)
    {
        pausePlay();
        lockInput();
    }
    if (cEventBase* event = getOwnerEvent())
    {
        event->setBossState(cEventBase::kBossDefeatHandled);
        if (mRoad.releaseClampAtDefeat)
        {
            event->setPlayerScreenClamp(false);
        }
    }
    if (mRoad.afterDefeat > 0.0f)
    {
        ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(mRoad.afterDefeat));
    }
    ICE_CO_FINISH();
}

bool cEventMapTaskBoss::clearAndFellow(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        bool fellow = false;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Cleared first, so a road whose fellow scene does not finish never walks off.
    mWalkOffDue = false;
    // Decided once and kept in the locals for the rest of the coroutine.
    lo->fellow = mRoad.fellowRoad && isFellowSelectEnabled();
    // Without the fellow scene the road waits for the boss's death scene to end; with it, in the roads that
    // do not wait for that, only for the soul-out, and the death scene ends under the clear.
    ICE_CO_CALL(&cEventMapTask::waitBossState,
                new cWaitState(lo->fellow && !mRoad.clearAfterDeathScene ? cEventBase::kBossSoulOutDone
                                                                         : cEventBase::kBossDeathDemoDone));
    if (mRoad.beforeClear > 0.0f)
    {
        ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(mRoad.beforeClear));
    }
    ICE_CO_CALL(&cEventMapTaskBoss::clearNow, new IceCoArgs);
    // If the event is gone after the clear, the road ends here.
    if (getOwnerEvent() == nullptr)
    {
        ICE_CO_END();
    }
    if (mRoad.afterClear > 0.0f)
    {
        ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(mRoad.afterClear));
    }
    if (!lo->fellow)
    {
        ICE_CO_END();
    }
    if (mRoad.holdForFellow)
    {
        pausePlay();
        lockInput();
    }
    // The cover wipe hides the character change and the move to fellowPoint; the reveal comes
    // kBeforeFellowReveal frames later.
    ICE_CO_CALL(&cEventMapTask::seqFade, new cWipe(kEventMapTaskBossWipeCover));
    if (cEventBase* event = getOwnerEvent())
    {
        if (mRoad.fellowCharacter >= 0)
        {
            event->requestCharacterChange(mRoad.fellowCharacter);
        }
        event->placePlayer(mRoad.fellowPoint, 1.0f);
        if (cPlBase* player = playerOf(event))
        {
            player->controlFlags &= ~cPlBase::kControlClearPose;
        }
    }
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kBeforeFellowReveal));
    ICE_CO_CALL(&cEventMapTask::seqFade, new cWipe(kEventMapTaskBossWipeReveal));
    // After a soul-out wait the death scene may still be running, so this wait makes sure it is
    // over before fellow select. It passes at once if the state is still kBossDeathDemoDone.
    ICE_CO_CALL(&cEventMapTask::waitBossState, new cWaitState(cEventBase::kBossDeathDemoDone));
    if (getOwnerEvent() == nullptr)
    {
        ICE_CO_END();
    }
    getOwnerEvent()->setBossState(cEventBase::kBossFellowSelect);
    getOwnerEvent()->startFellowSelectDemo();
    // The scene's end is read from the stage state leaving kStageFellow, and its outcome from the
    // fellow state below.
    while (getOwnerEvent() != nullptr && getOwnerEvent()->getStageState() == cEventBase::kStageFellow)
    {
        ICE_CO_YIELD();
    }
    if (getOwnerEvent() == nullptr || getOwnerEvent()->getFellowState() != cEventBase::kFellowDone)
    {
        // No one joined or was refused: the stage ends from where the scene left the player.
        eventMapTaskBossFadeOutBgmAtOnce();
        ICE_CO_END();
    }
    // Only a kFellowDone outcome moves the player to walkOffPoint, reveals the screen and marks
    // the walk-off due for main.
    getOwnerEvent()->placePlayer(mRoad.walkOffPoint, 1.0f);
    ICE_CO_CALL(&cEventMapTask::seqFade, new cWipe(kEventMapTaskBossWipeReveal));
    mWalkOffDue = true;
    ICE_CO_FINISH();
}

// Starts the clear and yields while the stage state is kStageClear; without an event it does
// nothing.
bool cEventMapTaskBoss::clearNow(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (getOwnerEvent() == nullptr)
    {
        ICE_CO_END();
    }
    getOwnerEvent()->startStageClear();
    while (getOwnerEvent() != nullptr && getOwnerEvent()->getStageState() == cEventBase::kStageClear)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// True while an event exists and its boss state is anything other than kBossNone.
bool cEventMapTaskBoss::isRoadLive() const
{
    const cEventBase* event = getOwnerEvent();
    return event != nullptr && event->getBossState() != cEventBase::kBossNone;
}

// Hands input back so the player can walk to exitX, then locks it again, waits and starts
// exitWalk. It sets the walked-off wipe for endStage, the only place mEndWipe changes after main's
// reset.
bool cEventMapTaskBoss::walkOff(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    cEventBase::playBgm(mRoad.walkOffBgm);
    unlockInput();
    while (playerX() < mRoad.exitX)
    {
        ICE_CO_YIELD();
    }
    lockInput();
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kBeforeExitWalk));
    if (cEventBase* event = getOwnerEvent())
    {
        event->startMovePlayer(0, mRoad.exitWalk);
    }
    mEndWipe = kEndWipeWalkedOff;
    eventMapTaskBossFadeOutBgmAtOnce();
    ICE_CO_FINISH();
}

// Polls every frame and ends when the actor is gone, logging its name, or when args->done is true
// for it with args->bits.
bool cEventMapTaskBoss::waitActor(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgswaitActor);
    for (;;)
    {
        {
            cWork* work = args->link.get();
            if (work == nullptr)
            {
                std::fprintf(stderr, "game: the ending's wait for %s passes: its actor is gone.\n",
                             args->what);
                break;
            }
            if (args->done(*work, args->bits))
            {
                break;
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

cEventMapTaskBoss::IceCoArgswaitActor* cEventMapTaskBoss::waitFlags(const IceWeakLink<cWork>& link,
                                                                        uint16_t bits, const char* what)
{
    // The args are made with new for an ICE_CO_CALL of waitActor. An actor that is not a
    // cGmkDemoBase passes at once.
    return new IceCoArgswaitActor(
        link,
        [](cWork& work, uint32_t b)
        {
            auto* demo = dynamic_cast<cGmkDemoBase*>(&work);
            // The bits are carried as uint32_t in the args and narrowed back to uint16_t here.
            return demo == nullptr || demo->hasDemoFlags(static_cast<uint16_t>(b));
        },
        bits, what);
}

// Raises the flags only on a live actor of type cGmkDemoBase and ignores anything else.
void cEventMapTaskBoss::raiseDemo(const IceWeakLink<cWork>& link, uint16_t bits)
{
    if (auto* demo = dynamic_cast<cGmkDemoBase*>(link.get()))
    {
        demo->raiseDemoFlags(bits);
    }
}

void cEventMapTaskBoss::unlockAchievement(int32_t index)
{
    if (const IceSAchievement* achievements = IceSAchievement::instance())
    {
        achievements->unlock(index);
    }
}

// Yields while the current scene's screen mask is fading; with no application or scene the wait
// ends at once.
bool cEventMapTaskBoss::waitMaskSettled(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            const sApplication* app = sApplication::instance();
            const cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr;
            if (scene == nullptr || !scene->isScreenMaskFading())
            {
                break;
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}
