/*
 * Runs the boss rush's hub. The constructor starts a phase loop that builds the hub, brings it up
 * with its music and fade, and then hands over to play. During play the loop watches bossState.
 * When bossState reaches step 2 and no warp has been refused, it runs the warp. The warp pauses
 * the game, locks input, plays the cues and the wipe, records the target stage and replaces the
 * scene with that boss stage. The loop, play and warp share the phase, the boss state and
 * mWarpRefused.
 */
#include "game/event/cEvent10.h"

#include "engine/core/IceCoroutine.h"
#include "game/event/cEventStageLoop.h"
#include "game/framework/cGameData.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/scene/cSceneParams.h"
#include "game/scene/cSceneStage.h"

#include <cstdio>

namespace
{
using cHubGrids = cRoomGrids<cEvent10::kRoomColumns, cEvent10::kRoomRows>;

// Returns 0 when there is no game manager. Since kFirstBossStage is 1, a 0 here makes bossWarp
// refuse the warp.
int32_t bossRushStage()
{
    const sGameManager* game = sGameManager::instance();
    return game != nullptr ? game->getBossRushBossNumber() : 0;
}
} // namespace

const cEvent10::RoomGrid cEvent10::kMapTaskCodes = cHubGrids::make(0);
const cEvent10::RoomGrid cEvent10::kCameraLocks = cHubGrids::make(0);
// Slots 1 and 2 both show "Layer2".
const std::array<cEvent10::RoomGrid, 3> cEvent10::kSetLayerNumbers = {cHubGrids::make(1), cHubGrids::make(2),
                                                                      cHubGrids::make(2)};

// The base constructor has already launched postProc. The phase loop runs in kGroupSequence.
cEvent10::cEvent10(const cSceneStageParams& params) : cEventBase(params)
{
    launchCoroutine(&cEvent10::eventSequence, new IceCoArgs, kGroupSequence);
}

cEvent10::~cEvent10() = default;

cEventBase* cEvent10::make(const cSceneStageParams& params)
{
    return new cEvent10(params);
}

bool cEvent10::eventSequence(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // Each branch reads the phase again after its call. This keeps a phase set during the
        // call, for example by a build that failed, from being overwritten with the next phase.
        if (getPhase() == kPhaseSetUp)
        {
            // isStageEntered is true once beginPlay has run on an earlier entry. So coming back to
            // the hub after a boss or a death rebuilds it as a restart.
            ICE_CO_CALL(&cEvent10::init, new IceCoArgsinit(isStageEntered()));
            if (getPhase() == kPhaseSetUp)
            {
                setPhase(kPhaseComingUp);
            }
        }
        else if (getPhase() == kPhaseComingUp)
        {
            // The stage is Starting while the fade runs. Entry is requested only after the fade
            // has finished, and then play begins.
            playBgm(kHubBgm);
            setStageState(kStageStarting);
            ICE_CO_CALL(&cEventBase::fadeIn, new IceCoArgsframes(kFadeInFrames));
            requestPlayerEntry();
            setStageState(kStagePlay);
            if (getPhase() == kPhaseComingUp)
            {
                setPhase(kPhasePlay);
            }
        }
        else if (getPhase() == kPhasePlay)
        {
            // stageMain returns only when the phase is ended. After that no branch matches, and
            // the loop just yields each frame.
            ICE_CO_CALL(&cEvent10::stageMain, new IceCoArgs);
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEvent10::init(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsinit);
    ICE_CO_CALL(&cEventBase::buildStage,
                new IceCoArgsbuildStage(args->restart,
                                        stageSetUpOf<cEvent10>("map10.stb", "Map10.ttb", "GROUP_TITLE")));
    ICE_CO_FINISH();
}

bool cEvent10::stageMain(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // As every stage's play begins, but the hub is walked in the boss rush too.
    beginPlay();
    // beginPlay leaves input alone in a boss rush, and the hub is only reached in one, so the
    // unlock is done here.
    setInputLock(false);
    for (;;)
    {
        if (getPhase() == kPhaseEnded)
        {
            ICE_CO_END();
        }
        // Without the refusal flag, a stone that keeps writing 2 would start the warp again on
        // every frame.
        if (getBossState() == kBossStep2 && mWarpRefused == 0)
        {
            ICE_CO_CALL(&cEvent10::bossWarp, new IceCoArgs);
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEvent10::bossWarp(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t stage = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // For example, 0 (no game manager) or 9 is refused, while 3 warps to stage 3.
    lo->stage = bossRushStage();
    if (lo->stage < kFirstBossStage || lo->stage > kLastBossStage)
    {
        // No boss stage to go to: rather than clear the hub and stay on a blank screen, give it up as a
        // stage that cannot be built is given up. The stone keeps writing 2; the hub warps no more.
        std::fprintf(stderr, "game: the boss rush has no boss stage %d to warp to; going back to the title.\n",
                     static_cast<int>(lo->stage));
        mWarpRefused = 1;
        setBossState(kBossIdle);
        leaveForTitle();
        ICE_CO_GUARD();
        ICE_CO_END();
    }
    if (sGameManager* game = sGameManager::instance())
    {
        // The game is paused and input locked so that nothing moves while the cues and the wipe
        // play.
        game->pause();
    }
    setInputLock(true);
    (void)playSe(kWarpCue, kWarpCueFlags);
    (void)playSe(kWarpCue2, kWarpCue2Flags);
    // Returns only after the wipe and the scene fade that follows it have finished.
    ICE_CO_CALL(&cEventBase::seqFade, new IceCoArgsseqFade(kWarpWipe));
    // The boss rush's own record, which no save file holds.
    if (const sDataManager* data = sDataManager::instance())
    {
        if (cGameData* record = data->getGameData(sDataManager::kCurrentSlot))
        {
            record->setStage(lo->stage);
        }
    }
    // The hub's objects, scroll map, HUD and player are torn down before the scene is replaced.
    setAllRemove();
    // The second argument is the stage index, one below the stage number. Stage 3 gives index 2,
    // which createStageEvent maps to cEvent03.
    changeScene(cSceneStage::kSceneId, new cSceneStageParams(lo->stage, lo->stage - 1));
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

// Returns null for every code, so no room of the hub ever makes a task.
IceTask* cEvent10::createMapTask(IceScroll::IceMapTaskLayer& /*layer*/, IceScroll& /*scroll*/, uintptr_t /*user*/,
                                 uint8_t /*code*/)
{
    return nullptr;
}
