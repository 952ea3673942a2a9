/*
 * Stage scenes build cTestStageEvent through the factory that install sets, and every event starts
 * the watch coroutine. watch uncovers the screen, then runs once a frame: it counts the frame as
 * play, or hands off to gamePause or playerDead when asked. Those two push their sub-scene, wait
 * one yield while it is up, record its answer in sFlows and then resume, leave or restart the
 * stage. The static records are shared by every event made since install, and uninstall resets
 * them.
 */
#include "tests/game/support/cTestSeams.h"
#include "tests/game/support/cTestStageEvent.h"

#include "engine/core/IceCoroutine.h"
#include "game/framework/cGameData.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/scene/cSceneParams.h"

namespace
{
cEventBase* makeForStageOne(const cSceneStageParams& params)
{
    // Any other stage index gets null from the factory.
    return params.stageIndex == cTestStageEvent::kStageIndex ? new cTestStageEvent(params) : nullptr;
}

void setMusicVolume(float volume)
{
    if (sApplication* app = sApplication::instance())
    {
        app->setBgmVolume(volume);
    }
}

cGameData* currentRecord()
{
    const sDataManager* data = sDataManager::instance();
    // Null when there is no data manager, and callers then skip the change to the record.
    return data != nullptr ? data->getGameData(sDataManager::kCurrentSlot) : nullptr;
}
} // namespace

cTestStageEvent::cTestStageEvent(const cSceneStageParams& params) : cEventBase(params)
{
    // The newest event becomes current; the destructor clears it only if it is still this one, so
    // an old event dying after restartStage has made its successor leaves the successor current.
    sCurrent = this;
    ++sEventsMade;
    launchCoroutine(&cTestStageEvent::watch, new IceCoArgs, kGroupSequence);
}

cTestStageEvent::~cTestStageEvent()
{
    if (sCurrent == this)
    {
        sCurrent = nullptr;
    }
}

void cTestStageEvent::install()
{
    // Going through uninstall first means every install starts from empty records and no pending
    // game over.
    uninstall();
    cTestSeams::setStageEventFactory(&makeForStageOne);
}

void cTestStageEvent::uninstall()
{
    cTestSeams::setStageEventFactory(nullptr);
    sGameOverRequested = false;
    sFlows.clear();
    sPlayFrames = 0;
    sEventsMade = 0;
}

bool cTestStageEvent::watch(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // A stage comes in from a black screen (the scene before it faded out, or the game over did): it is
    // uncovered first, as a stage's start does, or every screen pushed over it would stay black too.
    ICE_CO_CALL(&cEventBase::fadeIn, new IceCoArgsframes(kWipeSceneFadeFrames));
    // Each pass is one frame, ended by the yield at its foot.
    for (;;)
    {
        {
            const sApplication* app = sApplication::instance();
            // The start button sets the same flag as startGamePause, so both paths pause the same
            // way.
            if (app != nullptr && app->isButtonPressed(kButtonStart))
            {
                mPauseRequested = true;
            }
        }
        // Pause comes before game over, so if both are asked in one frame, the game-over request
        // stays set for a later pass.
        if (mPauseRequested)
        {
            mPauseRequested = false;
            ICE_CO_CALL(&cTestStageEvent::gamePause, new IceCoArgs);
            ICE_CO_GUARD();
        }
        else if (sGameOverRequested)
        {
            sGameOverRequested = false;
            ICE_CO_CALL(&cTestStageEvent::playerDead, new IceCoArgs);
            ICE_CO_GUARD();
        }
        else
        {
            // Only frames with no flow running are counted as play.
            ++sPlayFrames;
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cTestStageEvent::gamePause(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceTSharedPointer<cScenePauseMenuParams> pause;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Input stays locked unless the answer is to resume.
    setInputLock(true);
    (void)playSe(kSePause0, kSePause0Flags);
    (void)playSe(kSePause1, kSePause1Flags);
    setMusicVolume(kPauseVolume);
    lo->pause = new cScenePauseMenuParams(cScenePauseMenuParams::kResultResume, 1, getPlayer(), getHud());
    pushSubScene(kPauseSceneId, lo->pause.get(), true);
    // The stage, and this event with it, stands still until the menu has popped.
    ICE_CO_YIELD();
    setMusicVolume(1.0f);
    // The answer is recorded before it is acted on, as "pause " followed by its numeric value.
    sFlows.push_back("pause " + std::to_string(lo->pause->result));
    if (lo->pause->result == cScenePauseMenuParams::kResultResume)
    {
        setInputLock(false);
        ICE_CO_END();
    }
    setAllRemove();
    if (lo->pause->result == cScenePauseMenuParams::kResultLeaveForStage)
    {
        // The chosen stage is written to the current record before the scene closes.
        if (cGameData* record = currentRecord())
        {
            record->setStage(lo->pause->stageNo);
        }
        closeSubScene(1);
    }
    else
    {
        closeSubScene(2);
    }
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cTestStageEvent::playerDead(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceTSharedPointer<cSceneGameOverParams> over;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    setInputLock(true);
    lo->over = new cSceneGameOverParams(0);
    pushSubScene(kGameOverSceneId, lo->over.get(), false);
    ICE_CO_YIELD();
    sFlows.push_back("gameover " + std::to_string(lo->over->result));
    // Answer 0 only restarts; answer 1 first switches the record to casual and starts the stage
    // through the game manager, then also restarts; 2 or more closes the sub-scenes.
    if (lo->over->result == 1)
    {
        if (cGameData* record = currentRecord())
        {
            record->setMode(cGameData::kModeCasual);
        }
        if (sGameManager* game = sGameManager::instance())
        {
            game->startStage(false);
        }
    }
    if (lo->over->result >= 2)
    {
        closeSubScene(2);
    }
    else
    {
        restartStage();
    }
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

void cTestStageEvent::restartStage()
{
    // Same stage number and index as this scene, so the stage is played again.
    changeScene(kStageSceneId, new cSceneStageParams(getStageNo(), getStageIndex()));
}
