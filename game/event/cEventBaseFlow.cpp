// The flows that carry a stage to its end: the pause, the player's death with the party's take-over, the
// lost life and the game over, the clear with its tallies, and the leaving of the stage for the next scene.

#include "game/event/cEventBase.h"

#include "engine/core/IceCoroutine.h"
#include "game/framework/IceSAchievement.h"
#include "game/framework/cGameData.h"
#include "game/framework/cScene.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/hud/cHudPlayerDead.h"
#include "game/hud/cHudStage.h"
#include "game/player/cPlBase.h"
#include "game/scene/cSceneCongratulations.h"
#include "game/scene/cSceneCredit.h"
#include "game/scene/cSceneParams.h"

namespace
{
/// Scenes the flows open.
constexpr int32_t kCreditsScene = cSceneCredit::kSceneId;
constexpr int32_t kStageMapScene = 8;
constexpr int32_t kStageScene = 9;
constexpr int32_t kPauseScene = 10;
constexpr int32_t kGameOverScene = 11;
constexpr int32_t kMapDemoScene = 12;
constexpr int32_t kCongratulationsScene = cSceneCongratulations::kSceneId;

/// The pause's two cues and the music's volume under the menu.
constexpr uint32_t kSePause0 = 0xF4853E27u;
constexpr uint16_t kSePause0Flags = 0x8002;
constexpr uint32_t kSePause1 = 0xF4853EB4u;
constexpr uint16_t kSePause1Flags = 0x8003;
constexpr float kPauseBgmVolume = 0.5f;

/// The death: the music's fade, the frames the fallen player stays in view, the wipe that covers the
/// screen and the fades around the defeated screen.
constexpr float kDeathBgmFadeFrames = 16.0f;
constexpr float kDeathHoldFrames = 180.0f;
constexpr int32_t kDeathWipe = 4;
constexpr float kDefeatedFadeFrames = 16.0f;
/// The defeated screen shows while at least this many lives remain.
constexpr uint8_t kDefeatedScreenLives = 2;
/// The game type whose restarts begin with the second member.
constexpr int32_t kSecondMemberType = 1;
/// Weapon points of a restart, casual and not.
constexpr uint8_t kRestartWeaponPointsCasual = 10;
constexpr uint8_t kRestartWeaponPoints = 5;
/// A game over leaves the record this stock.
constexpr uint8_t kGameOverLives = 4;
/// The continue in the casual style: its weapon points, and the maximum's base and step per upgrade.
constexpr uint8_t kCasualWeaponPoints = 10;
constexpr uint8_t kCasualMaxWeaponBase = 40;
constexpr uint8_t kCasualMaxWeaponStep = 10;
/// Game-over answers.
constexpr int32_t kGameOverContinue = 0;
constexpr int32_t kGameOverCasual = 1;

/// The clear: its music, the tally cues and steps, and the stock it raises the lives to.
constexpr int32_t kClearBgm = 9;
constexpr uint32_t kSeTally = 0x7A2B6F76u;
constexpr uint16_t kSeTallyFlags = 0x8001;
constexpr uint32_t kSeRefill = 0x7BF00474u;
constexpr uint16_t kSeRefillFlags = 0x8003;
constexpr uint32_t kPointsPerWeaponPoint = 100;
constexpr float kTallyStepFrames = 6.0f;
constexpr float kTallyPauseFrames = 30.0f;
constexpr uint8_t kClearLives = 4;

/// Boss rush: the hub's stage and index, the last boss and its achievement.
constexpr int32_t kHubStage = cSceneStageParams::kBossRushHubStage;
constexpr int32_t kHubIndex = cSceneStageParams::kBossRushHubIndex;
constexpr int32_t kLastBossRushStage = 8;
constexpr int32_t kBossRushAchievement = 6;
/// Game type 1 goes from stage 7 straight to stage 9.
constexpr int32_t kSkippingType = 1;
constexpr int32_t kSkippedFrom = 7;
constexpr int32_t kSkippedTo = 9;

// Each helper below turns a missing singleton or record into a neutral value (0, false, nullptr or
// no call), so the flows keep running without them.
sGameManager* gameManager()
{
    return sGameManager::instance();
}

int32_t gameLives()
{
    // Without a manager the lives count as 0, which is below kDefeatedScreenLives, so playerDead
    // then skips the defeated screen.
    const sGameManager* game = gameManager();
    return game != nullptr ? game->getLives() : 0;
}

/// The record the run plays on.
cGameData* playRecord()
{
    const sGameManager* game = gameManager();
    return game != nullptr ? game->getGameData() : nullptr;
}

/// The record of the slot in use: in a boss rush the boss rush's own, which no save file holds.
cGameData* slotRecord()
{
    const sDataManager* data = sDataManager::instance();
    return data != nullptr ? data->getGameData(sDataManager::kCurrentSlot) : nullptr;
}

bool isCasual(const cGameData* record)
{
    return record != nullptr && record->getMode() == cGameData::kModeCasual;
}

int32_t systemLanguage()
{
    const sDataManager* data = sDataManager::instance();
    const cSystemData* system = data != nullptr ? data->getSystemData() : nullptr;
    return system != nullptr ? system->getLanguage() : 0;
}

void setBgmVolume(float volume)
{
    if (sApplication* app = sApplication::instance())
    {
        app->setBgmVolume(volume);
    }
}

bool isBgmPlaying()
{
    const sApplication* app = sApplication::instance();
    return app != nullptr && app->isBgmPlaying();
}

/// The next member with life left, trying the current one first and then the others in order; the record
/// is unchanged when none has.
void takeOver(cGameData& record)
{
    const int32_t current = record.getCurrentMember();
    // A current member outside 0..kMemberCount-1 starts the search at 0. With current 2 the order
    // is 2, 3, and so on, wrapping back to 0 and 1, so the current member stays when it still
    // qualifies.
    const int32_t first = current >= 0 && current < cGameData::kMemberCount ? current : 0;
    for (int32_t i = 0; i < cGameData::kMemberCount; ++i)
    {
        const int32_t member = (first + i) % cGameData::kMemberCount;
        // A member needs both life left and availability. If none qualifies, the current member is
        // left as it was; the shown callers check isPartyWiped before calling.
        if (record.getMember(member).life != 0 && record.isMemberAvailable(member))
        {
            record.setCurrentMember(member);
            return;
        }
    }
}

void refillParty(cGameData& record)
{
    for (int32_t m = 0; m < cGameData::kMemberCount; ++m)
    {
        // Each member's life is set to its maxLife, whether or not the member is available.
        record.setMemberLife(m, record.getMember(m).maxLife);
    }
}

void setSubWeapons(cGameData& record, uint8_t subWeapon)
{
    for (int32_t m = 0; m < cGameData::kMemberCount; ++m)
    {
        record.setSubWeapon(m, subWeapon);
    }
}

/// Back to the boss rush's hub with empty sub-weapons and full weapon points.
void prepareHubReturn(cGameData* record)
{
    if (record != nullptr)
    {
        setSubWeapons(*record, 0);
        // The weapon points go to the record's own maximum, which the casual continue may have
        // raised.
        record->setWeaponPoints(record->getMaxWeaponPoints());
    }
}
} // namespace

// startStageEnd always passes the credits scene and no params; stageEnd hands sceneId and params
// on to stageEndSetScene.
cEventBase::IceCoArgsstageEnd::IceCoArgsstageEnd(int32_t id, cSceneParams* record, float frames)
    : sceneId(id), params(record), fadeFrames(frames)
{
}
cEventBase::IceCoArgsstageEnd::~IceCoArgsstageEnd() = default;

cEventBase::IceCoArgsstageEndSeqFade::IceCoArgsstageEndSeqFade(int32_t id, int32_t wipeIndex,
                                                             cSceneParams* record)
    : sceneId(id), wipe(wipeIndex), params(record)
{
}
cEventBase::IceCoArgsstageEndSeqFade::~IceCoArgsstageEndSeqFade() = default;

cEventBase::IceCoArgsstageEndSetScene::IceCoArgsstageEndSetScene(int32_t id, cSceneParams* record)
    : sceneId(id), params(record)
{
}
cEventBase::IceCoArgsstageEndSetScene::~IceCoArgsstageEndSetScene() = default;

void cEventBase::startGamePause()
{
    // A pause is refused once the phase has ended. launchPlayerDead sets that phase, so no pause
    // can start during a normal death flow.
    if (mPhase == kPhaseEnded)
    {
        return;
    }
    launchCoroutine(&cEventBase::gamePause, new IceCoArgs, kGroupSequence);
    // Input is locked at once, before the coroutine body first runs.
    setInputLock(true);
}

void cEventBase::launchPlayerDead()
{
    // One death flow at a time: a second report (another hit of the same fall, a death in the boss's last
    // frames) would remove the stage twice and replace the scene twice.
    if (mDeathFlowRunning != 0)
    {
        return;
    }
    // Boss-rush deaths are accepted even after the phase ended, and mPhase is not set here;
    // playerDeadBossRush sets kPhaseSetUp itself.
    if (isBossRushRun())
    {
        mDeathFlowRunning = 1;
        launchCoroutine(&cEventBase::playerDeadBossRush, new IceCoArgs, kGroupSequence);
    }
    else
    {
        // Outside the boss rush, a death reported after the phase ended is dropped unless the boss
        // is already defeated.
        if (mPhase == kPhaseEnded && mBossState != kBossDefeated)
        {
            return;
        }
        mDeathFlowRunning = 1;
        launchCoroutine(&cEventBase::playerDead, new IceCoArgs, kGroupSequence);
        // The ended phase blocks startGamePause and makes a pending gamePause leave while this
        // flow runs.
        mPhase = kPhaseEnded;
    }
    setInputLock(true);
}

void cEventBase::startStageClear()
{
    // The stage state is set before branching, so a boss-rush clear with an inactive player still
    // marks the stage cleared but launches no flow.
    mStageState = kStageClear;
    if (!isBossRushRun())
    {
        launchCoroutine(&cEventBase::stageClear, new IceCoArgs, kGroupSequence);
        return;
    }
    auto* player = dynamic_cast<cPlBase*>(getPlayer());
    if (player != nullptr && player->isActive())
    {
        launchCoroutine(&cEventBase::stageClearBossRush, new IceCoArgs, kGroupSequence);
    }
}

void cEventBase::startStageEnd(float fadeFrames)
{
    launchCoroutine(&cEventBase::stageEnd, new IceCoArgsstageEnd(kCreditsScene, nullptr, fadeFrames),
                    kGroupSequence);
    setInputLock(true);
}

void cEventBase::startStageEndSeqFade(int32_t sceneId, int32_t wipe)
{
    launchCoroutine(&cEventBase::stageEndSeqFade, new IceCoArgsstageEndSeqFade(sceneId, wipe, nullptr),
                    kGroupSequence);
    setInputLock(true);
}

bool cEventBase::gamePause(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t language = 0;
        IceTSharedPointer<cScenePauseMenuParams> menu;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The language is read before the menu opens, so a language change made inside the pause menu
    // can be noticed on resume.
    lo->language = systemLanguage();
    // Rechecked when the body runs: an ended phase leaves without pausing the game or opening the
    // menu.
    if (mPhase == kPhaseEnded)
    {
        ICE_CO_END();
    }
    setInputLock(true);
    if (sGameManager* game = gameManager())
    {
        game->pause();
    }
    (void)playSe(kSePause0, kSePause0Flags);
    (void)playSe(kSePause1, kSePause1Flags);
    setBgmVolume(kPauseBgmVolume);
    // The params start with kResultResume, so a menu that sets no other result resumes the stage.
    lo->menu = new cScenePauseMenuParams(cScenePauseMenuParams::kResultResume, 1, getPlayer(), getHud());
    pushSubScene(kPauseScene, lo->menu.get(), true);
    // The stage, and this event with it, stands still until the menu has popped.
    ICE_CO_YIELD();
    setBgmVolume(1.0f);
    switch (lo->menu->result)
    {
        case cScenePauseMenuParams::kResultResume:
        {
            if (auto* hud = dynamic_cast<cHudStage*>(getHud()))
            {
                if (auto* player = dynamic_cast<cPlBase*>(getPlayer()))
                {
                    // The gauge is redrawn from the player's current vital after the menu.
                    hud->setLifeGauge(player->getVital(), player->getMaxVital(), player->getBodyCenter(), true);
                }
                if (systemLanguage() != lo->language)
                {
                    // The lives row's label is a word of the language.
                    const sGameManager* game = gameManager();
                    // Rebuilt only when the language changed, with the casual flag from the play
                    // record.
                    hud->createLivesCounter(cHudStage::shownLives(game != nullptr ? game->getLives() : 0),
                                            isCasual(playRecord()));
                }
            }
            if (sGameManager* game = gameManager())
            {
                game->resume();
            }
            setInputLock(false);
            break;
        }
        case cScenePauseMenuParams::kResultLeaveForStage:
        {
            setAllRemove();
            const int32_t stage = lo->menu->stageNo;
            cGameData* record = playRecord();
            // The chosen stage is written only when it lies in kFirstStage..kLastStage; otherwise
            // the record keeps its stage.
            if (record != nullptr && stage >= cGameData::kFirstStage && stage <= cGameData::kLastStage)
            {
                record->setStage(stage);
            }
            closeSubScene(1);
            break;
        }
        case cScenePauseMenuParams::kResultLeaveTwo:
            setAllRemove();
            closeSubScene(2);
            break;
        default:
            break;
    }
    ICE_CO_FINISH();
}

bool cEventBase::playerDeadOpening(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float elapsed = 0.0f;
    };
    // This opening is shared by both death flows: it pauses the game, locks input, fades the
    // music, holds the view, wipes the screen and removes everything.
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (sGameManager* game = gameManager())
    {
        game->pause();
    }
    setInputLock(true);
    if (sApplication* app = sApplication::instance())
    {
        app->fadeOutBgm(kDeathBgmFadeFrames);
    }
    // elapsed grows by each update's time step, so with a step of 1.0 the fallen player stays in
    // view for 180 updates before the wipe.
    while (lo->elapsed < kDeathHoldFrames)
    {
        lo->elapsed += getTimeStep();
        ICE_CO_YIELD();
    }
    ICE_CO_CALL(&cEventBase::seqFade, new IceCoArgsseqFade(kDeathWipe));
    // The removal comes after the wipe has covered the screen.
    setAllRemove();
    ICE_CO_END();
    ICE_CO_FINISH();
}

bool cEventBase::playerDead(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceWeakLink<cHudPlayerDead> screen;
        IceTSharedPointer<cSceneGameOverParams> over;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cEventBase::playerDeadOpening, new IceCoArgs);

    // With a survivor there is no lost life, no defeated screen and no game over.
    if (cGameData* record = playRecord(); record != nullptr && !record->isPartyWiped())
    {
        // A survivor takes over where the stage left off: the phase loop builds the stage again with it
        // at the respawn point, invincible for a moment and without the banner.
        mFreshStart = 0;
        mPhase = kPhaseSetUp;
        takeOver(*record);
        ICE_CO_END();
    }

    // The screen needs at least 2 lives before this death's decrement. With 1 life it is skipped,
    // and in a non-casual run the decrement below reaches 0, which is the game over.
    if (gameLives() >= kDefeatedScreenLives)
    {
        {
            // The screen shows the stock before this death's decrement.
            auto* screen = new cHudPlayerDead(cHudStage::shownLives(gameLives()), isCasual(playRecord()));
            screen->attachToLayer(cHudPlayerDead::kSceneLayer, sceneFor("playerDead"), true);
            // The weak link lets the waits below end if the screen is destroyed on its own.
            lo->screen = screen;
        }
        ICE_CO_CALL(&cEventBase::fadeIn, new IceCoArgsframes(kDefeatedFadeFrames));
        if (cHudPlayerDead* screen = lo->screen.get())
        {
            screen->setCommand(cHudPlayerDead::kCommandStart);
        }
        // The flow waits until the screen reports done or has gone.
        while (lo->screen.get() != nullptr && !lo->screen->isDone())
        {
            ICE_CO_YIELD();
        }
        ICE_CO_CALL(&cEventBase::fadeOut, new IceCoArgsframes(kDefeatedFadeFrames));
        if (cHudPlayerDead* screen = lo->screen.get())
        {
            screen->setCommand(cHudPlayerDead::kCommandRemove);
        }
        // The flow waits until the removal has actually destroyed the screen, seen by the weak
        // link turning null.
        while (lo->screen.get() != nullptr)
        {
            ICE_CO_YIELD();
        }
    }

    // The stage starts again from its checkpoint with a full party.
    if (sGameManager* game = gameManager())
    {
        game->setRunFlags(0);
    }
    mFreshStart = 1;
    mPhase = kPhaseSetUp;
    if (cGameData* record = playRecord())
    {
        // Game type 1 restarts with member 1, every other type with member 0.
        record->setCurrentMember(record->getGameType() == kSecondMemberType ? 1 : 0);
        refillParty(*record);
        // Every member gets sub-weapon 1, whatever it held before.
        setSubWeapons(*record, 1);
        // The weapon points follow the slot record's mode, not the play record's: 10 in casual and
        // 5 otherwise.
        record->setWeaponPoints(isCasual(slotRecord()) ? kRestartWeaponPointsCasual : kRestartWeaponPoints);
    }
    // The respawn fields are copied from the checkpoint, so the rebuilt stage starts there rather
    // than where the player fell.
    mRespawnPriority = mCheckpointPriority;
    mRespawnPos = mCheckpointPos;
    mRespawnZ = mCheckpointZ;
    mRespawnFacing = mCheckpointFacing;
    if (sGameManager* game = gameManager())
    {
        // Each restart counts one more stage entry, and the stage counter returns to its
        // checkpoint value.
        game->setStageEntered(game->getStageEntered() + 1);
        game->setStageCounter(game->getCheckpointCounter());
        if (!isCasual(playRecord()))
        {
            (void)game->addLives(-1);
        }
    }

    // The flow stops here in casual, without a manager, or with lives left. Only a non-casual run
    // whose lives reached 0 goes on to the game over.
    if (const sGameManager* game = gameManager();
        isCasual(playRecord()) || game == nullptr || game->getLives() != 0)
    {
        ICE_CO_END();
    }
    // Game over.
    if (cGameData* record = playRecord())
    {
        // The record is reset to 4 lives and a score of 0 before the menu, whatever the answer.
        record->setLives(kGameOverLives);
        record->setScore(0);
    }
    lo->over = new cSceneGameOverParams(kGameOverContinue);
    pushSubScene(kGameOverScene, lo->over.get(), false);
    // This resumes once the game-over scene has popped with its answer.
    ICE_CO_YIELD();
    if (lo->over->result == kGameOverCasual)
    {
        if (cGameData* slot = slotRecord())
        {
            slot->setMode(cGameData::kModeCasual);
        }
        if (cGameData* record = playRecord())
        {
            // The maximum grows by 10 for each of the two flags from kFlagFirstWeaponUp that is
            // set. With both set it becomes 40 + 10 × 2 = 60.
            const int32_t upgrades = (record->isFlag(cGameData::kFlagFirstWeaponUp) ? 1 : 0) +
                                     (record->isFlag(cGameData::kFlagFirstWeaponUp + 1) ? 1 : 0);
            record->setMaxWeaponPoints(static_cast<uint8_t>(kCasualMaxWeaponBase + kCasualMaxWeaponStep * upgrades));
            record->setWeaponPoints(kCasualWeaponPoints);
            record->setLives(cGameData::kUnlimitedLives);
        }
    }
    // Continue and casual both restart this stage with its number and index; any other answer
    // closes the sub-scenes.
    if (lo->over->result == kGameOverContinue || lo->over->result == kGameOverCasual)
    {
        changeScene(kStageScene, new cSceneStageParams(getStageNo(), getStageIndex()));
    }
    else
    {
        closeSubScene(2);
    }
    ICE_CO_GUARD();
    ICE_CO_CLEANUP();
    // Clearing the flag lets launchPlayerDead accept a later death.
    mDeathFlowRunning = 0;
    ICE_CO_FINISH();
}

bool cEventBase::playerDeadBossRush(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceTSharedPointer<cSceneGameOverParams> over;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cEventBase::playerDeadOpening, new IceCoArgs);
    // The phase returns to set-up at once, before the take-over or the game over.
    mPhase = kPhaseSetUp;

    if (playRecord() != nullptr && !playRecord()->isPartyWiped())
    {
        // After a take-over the flow still falls through to the hub, so a boss-rush death always
        // ends in the hub when it is not closed.
        takeOver(*playRecord());
    }
    else
    {
        lo->over = new cSceneGameOverParams(kGameOverContinue);
        pushSubScene(kGameOverScene, lo->over.get(), false);
        ICE_CO_YIELD();
        // Answers above kGameOverCasual close the sub-scenes. Continue and casual go on alike
        // here, and casual does not switch the mode.
        if (lo->over->result > kGameOverCasual)
        {
            closeSubScene(2);
            ICE_CO_GUARD();
            ICE_CO_END();
        }
        if (cGameData* record = playRecord())
        {
            // A continue restarts the party with member 0 and every member's life full.
            record->setCurrentMember(0);
            refillParty(*record);
        }
    }
    prepareHubReturn(playRecord());
    if (cGameData* slot = slotRecord())
    {
        slot->setStage(kHubStage);
    }
    changeScene(kStageScene, new cSceneStageParams(kHubStage, kHubIndex));
    ICE_CO_GUARD();
    ICE_CO_CLEANUP();
    mDeathFlowRunning = 0;
    ICE_CO_FINISH();
}

bool cEventBase::stageClear(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mStageState = kStageClear;
    // The clear music plays first, and the tally only starts once it has stopped.
    playBgm(kClearBgm);
    // A piece that cannot play counts as ended: the clear never waits for a missing jingle.
    while (isBgmPlaying())
    {
        ICE_CO_YIELD();
    }
    // playRecord is read again on each step, and each weapon point becomes one cue, 100 score and
    // a 6-frame wait. For example, 3 points give 300 score over 18 frames and end at 0.
    while (playRecord() != nullptr && playRecord()->getWeaponPoints() > 0)
    {
        (void)playSe(kSeTally, kSeTallyFlags);
        if (sGameManager* game = gameManager())
        {
            (void)game->addScore(kPointsPerWeaponPoint);
        }
        playRecord()->setWeaponPoints(static_cast<uint8_t>(playRecord()->getWeaponPoints() - 1));
        ICE_CO_CALL(&cEventBase::waitProc, new IceCoArgsframes(kTallyStepFrames));
    }
    if (cGameData* record = playRecord())
    {
        const int32_t member = record->getCurrentMember();
        // Only a hurt current member is healed, both in the record and on the live player.
        if (member >= 0 && member < cGameData::kMemberCount &&
            record->getMember(member).life < record->getMember(member).maxLife)
        {
            if (auto* player = dynamic_cast<cPlBase*>(getPlayer()))
            {
                player->setVital(player->getMaxVital());
            }
            record->setMemberLife(member, record->getMember(member).maxLife);
        }
    }
    ICE_CO_CALL(&cEventBase::waitProc, new IceCoArgsframes(kTallyPauseFrames));
    // Lives are raised to 4 when below it and never lowered.
    if (sGameManager* game = gameManager(); game != nullptr && game->getLives() < kClearLives)
    {
        game->setLives(kClearLives);
    }
    ICE_CO_CALL(&cEventBase::waitProc, new IceCoArgsframes(kTallyPauseFrames));
    if (cGameData* record = playRecord())
    {
        bool hurt = false;
        for (int32_t m = 0; m < cGameData::kMemberCount; ++m)
        {
            // Only available members count as hurt, but refillParty then fills every member. The
            // cue plays only when someone was hurt.
            hurt = hurt || (record->isMemberAvailable(m) && record->getMember(m).life < record->getMember(m).maxLife);
        }
        if (hurt)
        {
            (void)playSe(kSeRefill, kSeRefillFlags);
            refillParty(*record);
        }
    }
    ICE_CO_CALL(&cEventBase::waitProc, new IceCoArgsframes(kTallyPauseFrames));
    // The pose returns the stage state to kStagePlay once its scripted part is over.
    ICE_CO_CALL(&cEventBase::clearPose, new IceCoArgs);
    ICE_CO_FINISH();
}

bool cEventBase::stageClearBossRush(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mStageState = kStageClear;
    ICE_CO_CALL(&cEventBase::waitProc, new IceCoArgsframes(kTallyPauseFrames));
    ICE_CO_CALL(&cEventBase::clearPose, new IceCoArgs);
    ICE_CO_FINISH();
}

bool cEventBase::clearPose(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceWeakLink<cWork> player;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (auto* player = dynamic_cast<cPlBase*>(getPlayer()))
    {
        player->startClearPose();
        // A weak link is used so the wait below ends if the player object is destroyed.
        lo->player = player;
    }
    // The pose lowers the scripted-input flag once its scripted part is over.
    while (lo->player.get() != nullptr &&
           (static_cast<cPlBase*>(lo->player.get())->controlFlags & cPlBase::kControlDemo) != 0)
    {
        ICE_CO_YIELD();
    }
    mStageState = kStagePlay;
    ICE_CO_FINISH();
}

void cEventBase::freezeForStageEnd()
{
    setInputLock(true);
    if (sGameManager* game = gameManager())
    {
        // Counting stops before the fade, shared by both stage-end flows.
        game->setCounting(false);
    }
}

bool cEventBase::stageEnd(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsstageEnd);
    freezeForStageEnd();
    // The fade length comes from the caller, for example startStageEnd's fadeFrames.
    ICE_CO_CALL(&cEventBase::fadeOut, new IceCoArgsframes(args->fadeFrames));
    ICE_CO_CALL(&cEventBase::stageEndSetScene, new IceCoArgsstageEndSetScene(args->sceneId, args->params.get()));
    ICE_CO_FINISH();
}

bool cEventBase::stageEndSeqFade(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsstageEndSeqFade);
    freezeForStageEnd();
    ICE_CO_CALL(&cEventBase::seqFade, new IceCoArgsseqFade(args->wipe));
    ICE_CO_CALL(&cEventBase::stageEndSetScene, new IceCoArgsstageEndSetScene(args->sceneId, args->params.get()));
    ICE_CO_FINISH();
}

bool cEventBase::stageEndSetScene(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsstageEndSetScene);
    // In a normal run the clear is recorded, everything is removed and the next scene opens.
    if (!isBossRushRun())
    {
        if (sGameManager* game = gameManager())
        {
            game->recordStageClear();
        }
        setAllRemove();
        // A request for the stage map opens the map demo of the next stage instead.
        if (args->sceneId == kStageMapScene)
        {
            const cGameData* record = playRecord();
            const int32_t type = record != nullptr ? record->getGameType() : 0;
            const int32_t stage = record != nullptr ? record->getCurrentStage() : getStageNo();
            // Game type 1 jumps from stage 7 to 9; every other case takes the next number, so
            // stage 3 gives 4. Without a record, type 0 and this event's stage number are used.
            const int32_t next = type == kSkippingType && stage == kSkippedFrom ? kSkippedTo : stage + 1;
            changeScene(kMapDemoScene, new cSceneMapDemoParams(next, type, 1));
        }
        else
        {
            changeScene(args->sceneId, args->params.get());
        }
        ICE_CO_GUARD();
        ICE_CO_END();
    }
    // Reaching the last boss unlocks the achievement and shows the congratulations scene instead
    // of returning to the hub.
    if (gameManager() != nullptr && gameManager()->getBossRushBossNumber() >= kLastBossRushStage)
    {
        if (const IceSAchievement* achievements = IceSAchievement::instance())
        {
            achievements->unlock(kBossRushAchievement);
        }
        pushSubScene(kCongratulationsScene, args->params.get(), false);
        // This resumes once the congratulations scene has popped; then everything is removed and
        // the sub-scenes close.
        ICE_CO_YIELD();
        setAllRemove();
        closeSubScene(2);
        ICE_CO_GUARD();
        ICE_CO_END();
    }
    // For any earlier boss, the party returns to the hub with cleared sub-weapons and full weapon
    // points, and the boss number advances by 1.
    prepareHubReturn(playRecord());
    if (sGameManager* game = gameManager())
    {
        game->setBossRushBossNumber(game->getBossRushBossNumber() + 1);
    }
    setAllRemove();
    if (cGameData* slot = slotRecord())
    {
        slot->setStage(kHubStage);
    }
    changeScene(kStageScene, new cSceneStageParams(kHubStage, kHubIndex));
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}
