/*
 * The stage-8 boss area's map task is one coroutine road. Once play time counts, it runs the first
 * battle, the tower climb, the second battle, and then one ending chosen from the save record's
 * flags. At each step it trades boss states with the owner event: it sets idle, intro, fight and
 * defeat-handled, and waits for appeared, defeated and death-scene-done, which are set elsewhere.
 * The endings make demo actors (quake, core, copies, caption, pictures) held by weak links and
 * drive them with request bits, waiting on their rest or flags. mDemoHeld and mPoseHeld record
 * which player holds main's cleanup must give back if the road is cut off.
 */
#include "game/event/cEvent08MapTask.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "game/event/cEvent08.h"
#include "game/event/cGmkDemo01.h"
#include "game/event/cGmkDemo01CharText.h"
#include "game/event/cGmkDemo02.h"
#include "game/event/cGmkDemo02Boss10.h"
#include "game/event/cGmkDemo03.h"
#include "game/event/cGmkDemo04.h"
#include "game/framework/IceSAchievement.h"
#include "game/framework/cStageEvent.h"
#include "game/gimmick/cGmkBs10Copies.h"
#include "game/gimmick/cGmkBs10Ostric.h"
#include "game/gimmick/cGmkBs10Vekkel.h"
#include "game/event/cEventBase.h"
#include "game/framework/cGameData.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneContext.h"
#include "game/framework/cTaskCamera.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/gimmick/cGmk34.h"
#include "game/player/cPlWork.h"

#include <cstdio>

namespace
{
using cFrames = cEventBase::IceCoArgsframes;
using cWipe = cEventBase::IceCoArgsseqFade;
using cWaitState = cEventMapTask::IceCoArgswaitBossState;

/// The first battle's waits, frames.
constexpr float kAfterCameraTarget = 1.0f;
// After the tower appears in its quake mode: frames before the tower music starts.
constexpr float kAfterTower = 180.0f;
// Frames after the tower music starts before the cover wipe.
constexpr float kAfterTowerMusic = 60.0f;
/// The second battle's waits, frames.
constexpr float kEvent08MapTaskAfterAppearance = 30.0f;
// Frames from the second boss's defeat to the cover wipe.
constexpr float kAfterDefeat = 20.0f;
/// Wipes: covering and revealing from the centre.
constexpr int32_t kEvent08MapTaskWipeCover = 4;
constexpr int32_t kEvent08MapTaskWipeReveal = 5;
/// The tower's modes: the quake's, and the climbing one.
constexpr uint8_t kTowerQuake = 0;
// Passed to makeTower, which hands it to cGmk34::create.
constexpr uint8_t kTowerClimb = 1;
/// The gimmicks' scene layer.
constexpr int32_t kGimmickLayer = 2;
/// The progress flags the ending reads: members 1-3 joined, members 1-3 defeated.
constexpr uint32_t kJoinedBits = 0x1C0u;
// Bits 6 to 8 are the joined flags and bits 9 to 11 the defeated flags; chooseEnding compares each
// group with all-set and none-set.
constexpr uint32_t kDefeatedBits = 0xE00u;
/// The picture story's rumble and the hold on the story text's end, frames.
constexpr float kStoryQuakeFrames = 456.0f;
// Held after the story text reports done, before the picture is asked to close.
constexpr float kTextHoldFrames = 360.0f;
/// The copies' hit group, the dark side's dash and the blow the wide burst deals them.
constexpr uint32_t kCopyHitGroup = 1;
constexpr float kTorhavenDashX = 7392.0f;
constexpr float kTorhavenDashSpeed = 2.0f;
// hitCopy moves each struck copy with this velocity for kCopyHitFrames frames.
const IceVector3 kCopyHitVelocity{-10.0f, 10.0f, 0.0f};
constexpr float kCopyHitFrames = 30.0f;
/// How high over the Torhaven copy the held core floats.
constexpr float kCoreLift = 8.0f;

bool isCounting()
{
    const sGameManager* game = sGameManager::instance();
    // Without a game manager this reads as not counting, so main stays waiting.
    return game != nullptr && game->isCounting();
}

cScene* event08MapTaskCurrentScene()
{
    const sApplication* app = sApplication::instance();
    return app != nullptr ? app->getCurrentScene() : nullptr;
}

cSceneContext* sceneContext()
{
    cScene* scene = event08MapTaskCurrentScene();
    return scene != nullptr ? &scene->getContext() : nullptr;
}

/// Sets the running scene's horizontal scroll limits.
void setScrollLimitsX(float minX, float maxX)
{
    // Without a running scene the limits are left as they are.
    if (cSceneContext* context = sceneContext())
    {
        context->cameraMinX = minX;
        context->cameraMaxX = maxX;
    }
}

/// The tower's heights in turn, and what each does once the camera is above it.
enum class cRiseStep
{
    kNothing,
    kRegeneration,
    kCrush,
};
struct cRiseHeight
{
    float y;
    cRiseStep step;
};
// towerRise takes these entries strictly in order, each once the camera is above its y. So a lower
// height listed after a higher one would fire only after the higher one. There are two
// regenerations and two crushes, one each for the first and the repeat passes.
constexpr cRiseHeight kRiseHeights[] = {
    {cEvent08MapTaskBoss::kRiseFirst, cRiseStep::kNothing},
    {cEvent08MapTaskBoss::kRiseRegeneration, cRiseStep::kRegeneration},
    {cEvent08MapTaskBoss::kRiseCrush, cRiseStep::kCrush},
    {cEvent08MapTaskBoss::kRiseRegenerationAgain, cRiseStep::kRegeneration},
    {cEvent08MapTaskBoss::kRiseCrushAgain, cRiseStep::kCrush},
    {cEvent08MapTaskBoss::kRiseTop, cRiseStep::kNothing}};
constexpr size_t kRiseHeightCount = sizeof(kRiseHeights) / sizeof(kRiseHeights[0]);
} // namespace

// Reads the current slot's flags; a missing record counts as all flags clear. A full defeated
// group wins, whatever was joined (0xE00 gives Awakening). Otherwise a full joined group gives
// Dark Side (0x1C0). Nothing in either group gives True. Some defeated with none joined (0x200)
// gives the normal variant, and any other mix (0x40) gives Normal.
int32_t chooseEnding()
{
    const sDataManager* data = sDataManager::instance();
    const cGameData* record = data != nullptr ? data->getGameData(sDataManager::kCurrentSlot) : nullptr;
    if (record == nullptr)
    {
        std::fprintf(stderr,
                     "game: no play-through record to choose the ending from; the true ending plays.\n");
    }
    const uint32_t flags = record != nullptr ? record->getFlags() : 0u;
    const uint32_t joined = flags & kJoinedBits;
    const uint32_t defeated = flags & kDefeatedBits;
    if (defeated == kDefeatedBits)
    {
        return cEvent08MapTaskBoss::kEndingAwakening;
    }
    if (joined == kJoinedBits)
    {
        return cEvent08MapTaskBoss::kEndingDarkSide;
    }
    if (joined == 0 && defeated == 0)
    {
        return cEvent08MapTaskBoss::kEndingTrue;
    }
    return joined == 0 ? cEvent08MapTaskBoss::kEndingNormalVariant : cEvent08MapTaskBoss::kEndingNormal;
}

// Built once by the lambda at static initialisation. approachBgm is played in approach, fightBgm
// in startFight, firstWalk is the approach's walk, and the fight limits bound the first fight's
// scroll.
const cEventMapTaskBoss::cRoad cEvent08MapTaskBoss::kRoad = []
{
    cRoad road;
    road.triggerX = kTriggerX;
    road.approachBgm = 39;
    road.fightBgm = 0;
    road.firstWalk = 152.0f;
    road.fightMinX = 2406.4f;
    road.fightMaxX = 2793.6f;
    road.fellowRoad = false;
    return road;
}();

cEvent08MapTaskBoss::cEvent08MapTaskBoss(IceScroll* scroll, cEventBase* event)
    : cEventMapTaskBoss(scroll, event, cEvent08::kCodeBoss, kRoad)
{
    // The boss state starts at idle as the task is made, so waits never see a state left over from
    // an earlier task.
    if (event != nullptr)
    {
        event->setBossState(cEventBase::kBossIdle);
    }
}

cEvent08MapTaskBoss::~cEvent08MapTaskBoss() = default;

bool cEvent08MapTaskBoss::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Idle again as the road starts, for the same reason as in the constructor.
    if (cEventBase* event = getOwnerEvent())
    {
        event->setBossState(cEventBase::kBossIdle);
    }
    // The tower's look, held while the boss area runs.
    ICE_CO_CALL(&cEventMapTask::loadOSB, new IceCoArgsloadOSB({cGmk34::kSpriteSet}));
    // Not during the stage's start: play time counts once play has begun.
    while (!isCounting())
    {
        ICE_CO_YIELD();
    }
    ICE_CO_CALL(&cEvent08MapTaskBoss::bs08Battle, new IceCoArgs);
    ICE_CO_CALL(&cEvent08MapTaskBoss::towerRise, new IceCoArgs);
    // Replaces the first boss's death-scene-done with idle, so the second battle's waits start
    // clean.
    if (cEventBase* event = getOwnerEvent())
    {
        event->setBossState(cEventBase::kBossIdle);
    }
    ICE_CO_CALL(&cEvent08MapTaskBoss::bs09Battle, new IceCoArgs);
    ICE_CO_END();
    ICE_CO_CLEANUP();
    // Cut off mid-road: play time, input and the player are given back.
    releaseHolds();
    // Demo control is ended only if this task took it; mPoseHeld is handled the same way below.
    if (mDemoHeld)
    {
        cPlWork::endDemoControl(cPlWork::getPlayerLink());
        mDemoHeld = false;
    }
    if (mPoseHeld)
    {
        cPlWork::clearDemoPose1(cPlWork::getPlayerLink());
        mPoseHeld = false;
    }
    ICE_CO_FINISH();
}

bool cEvent08MapTaskBoss::trigger(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Polls once per frame; while there is no player, the road simply keeps waiting.
    for (;;)
    {
        {
            // Scoped so that the link never lives across the yield.
            const cPlWork::Link player = cPlWork::getPlayerLink();
            if (player.get() != nullptr)
            {
                if (isTriggered(cPlWork::getPositionAt(player, 0.0f)))
                {
                    ICE_CO_END();
                }
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEvent08MapTaskBoss::approach(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Takes the player, play time and input for the walk-in; startFight gives them back.
    holdDemoControl();
    pausePlay();
    lockInput();
    cEventBase::playBgm(getRoad().approachBgm);
    if (cEventBase* event = getOwnerEvent())
    {
        event->setCameraFixedMode(true);
        event->setCameraTarget(kFirstCamera, true);
        event->setCameraFollowRate(kFirstFollowRate);
    }
    // A frame for the camera to start toward its new target. Otherwise waitCameraSettled could end
    // at once, before the camera has begun scrolling.
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kAfterCameraTarget));
    ICE_CO_CALL(&cEvent08MapTaskBoss::waitCameraSettled, new IceCoArgs);
    if (cEventBase* event = getOwnerEvent())
    {
        // The player walks firstWalk (152) from the start, and intro hands control to the boss's
        // entrance.
        event->startMovePlayer(0, getRoad().firstWalk);
        event->setBossState(cEventBase::kBossIntro);
    }
    ICE_CO_FINISH();
}

void cEvent08MapTaskBoss::startFight()
{
    // Gives back everything approach took, clamps the player to the screen, and limits the scroll
    // to 2406.4 to 2793.6.
    cEventBase::playBgm(getRoad().fightBgm);
    cEventBase* event = getOwnerEvent();
    if (event != nullptr)
    {
        event->setBossState(cEventBase::kBossFight);
    }
    resumePlay();
    unlockInput();
    cPlWork::endDemoControl(cPlWork::getPlayerLink());
    mDemoHeld = false;
    if (event != nullptr)
    {
        event->setPlayerScreenClamp(true);
    }
    setScrollLimitsX(getRoad().fightMinX, getRoad().fightMaxX);
}

bool cEvent08MapTaskBoss::bs08Battle(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cEvent08MapTaskBoss::trigger, new IceCoArgs);
    ICE_CO_CALL(&cEvent08MapTaskBoss::approach, new IceCoArgs);
    // Fails after kMissingWorkLogFrames with this description if the boss never appears; the
    // defeat wait below has no such limit.
    ICE_CO_CALL(&cEventMapTask::waitBossState,
                new cWaitState(cEventBase::kBossAppeared, cEventBase::kMissingWorkLogFrames,
                               "the first boss's entrance"));
    startFight();
    ICE_CO_CALL(&cEventMapTask::waitBossState, new cWaitState(cEventBase::kBossDefeated));
    // A defeat that comes with the player's death goes no further: the death's flow ends the stage.
    ICE_CO_CALL(&cEventMapTask::playerDeadTrap, new IceCoArgs);
    // Input is taken again at once, so the player does nothing during the death scene.
    lockInput();
    if (cEventBase* event = getOwnerEvent())
    {
        // Tells the boss its defeat has been seen, so its death scene can run.
        event->setBossState(cEventBase::kBossDefeatHandled);
    }
    ICE_CO_CALL(&cEventMapTask::waitBossState,
                new cWaitState(cEventBase::kBossDeathDemoDone, cEventBase::kMissingWorkLogFrames,
                               "the end of the first boss's death scene"));
    // Runs only after the death scene. The tower comes in its quake mode, then 180 frames later
    // its music, then 60 frames later the cover wipe.
    fadeOutMusic();
    pausePlay();
    makeTower(kTowerQuake);
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kAfterTower));
    cEventBase::playBgm(kTowerBgm);
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kAfterTowerMusic));
    ICE_CO_CALL(&cEventMapTask::seqFade, new cWipe(kEvent08MapTaskWipeCover));
    if (cEventBase* event = getOwnerEvent())
    {
        // With the screen covered, the camera, the clamp and the scroll limits are freed for the
        // shaft, and the quake tower is ended; towerRise then opens on the climb.
        event->setCameraFixedMode(false);
        event->setPlayerScreenClamp(false);
    }
    setScrollLimitsX(cSceneContext::kNoLowerLimit, cSceneContext::kNoUpperLimit);
    endTower();
    ICE_CO_FINISH();
}

bool cEvent08MapTaskBoss::towerRise(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        // The index of the next height to pass, kept in coroutine locals so it lasts across the
        // loop's yields.
        size_t next = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (cEventBase* event = getOwnerEvent())
    {
        event->placePlayer(kShaftFloor, 1.0f);
    }
    // Placement may drop the player, so the climb waits until they stand on the shaft floor.
    ICE_CO_CALL(&cEvent08MapTaskBoss::waitOnGround, new IceCoArgs);
    if (cTaskCamera* camera = cEventBase::getCamera())
    {
        // kRiseLead offsets the camera from the player during the climb; the offset is cleared
        // when the climb ends.
        camera->setFollowOffset(kRiseLead);
    }
    makeTower(kTowerClimb);
    ICE_CO_CALL(&cEventMapTask::seqFade, new cWipe(kEvent08MapTaskWipeReveal));
    // The heights in turn: a camera that passed several since the last frame runs all their steps now.
    for (;;)
    {
        // A dead road or a lost camera leaves the climb early, and the remaining heights' steps
        // never run.
        if (!isRoadLive() || cEventBase::getCamera() == nullptr)
        {
            break;
        }
        // If, say, the camera jumps past the first two heights in one frame, the kNothing step and
        // the regeneration both run now, and next becomes 2.
        while (lo->next < kRiseHeightCount && cameraY() > kRiseHeights[lo->next].y)
        {
            if (kRiseHeights[lo->next].step == cRiseStep::kRegeneration)
            {
                if (auto* stage = dynamic_cast<cEvent08*>(getOwnerEvent()))
                {
                    stage->playMapSequence(cEvent08::kRegenerationSequence);
                }
            }
            else if (kRiseHeights[lo->next].step == cRiseStep::kCrush)
            {
                cEvent08::playBossRoomCue(cEvent08::kCueCrush);
            }
            ++lo->next;
        }
        if (lo->next == kRiseHeightCount)
        {
            break;
        }
        ICE_CO_YIELD();
    }
    if (cTaskCamera* camera = cEventBase::getCamera())
    {
        // Freezes the camera where it is and drops the lead before the cover wipe, so the screen
        // closes on a still view.
        camera->setFixedMode(true);
        camera->setPosition(camera->getPosition(), true);
        camera->setFollowOffset({});
    }
    ICE_CO_CALL(&cEventMapTask::seqFade, new cWipe(kEvent08MapTaskWipeCover));
    if (cTaskCamera* camera = cEventBase::getCamera())
    {
        camera->setFixedMode(false);
        camera->setFollowOffset({});
    }
    endTower();
    (void)cEventBase::playSe(kTowerEndSe, kTowerEndSeFlags);
    ICE_CO_FINISH();
}

bool cEvent08MapTaskBoss::bs09Battle(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        const cEvent08::cEffectMakers& makers = cEvent08::effectMakers();
        const uint32_t tag = cEvent08::layer2Tag();
        // The backdrops attach themselves; the task only keeps track of them.
        scrStar.set(makers.scrStar != nullptr ? makers.scrStar(kBackdrop, tag) : nullptr);
        scrTower.set(makers.scrTower != nullptr ? makers.scrTower(kBackdrop, tag) : nullptr);
    }
    if (cEventBase* event = getOwnerEvent())
    {
        event->placePlayer(kArenaFloor, 1.0f);
    }
    ICE_CO_CALL(&cEvent08MapTaskBoss::waitOnGround, new IceCoArgs);
    if (cEventBase* event = getOwnerEvent())
    {
        event->setCameraFixedMode(true);
        // Puts the player in demo pose 1; mPoseHeld lets cleanup clear the pose if the road is cut
        // off.
        cPlWork::setDemoPose1(cPlWork::getPlayerLink());
        mPoseHeld = true;
        // The arena's first view is set before the reveal wipe; the call after the wipe then moves
        // the camera to the backdrop.
        event->setCameraTarget(kArenaFirstCamera, false);
    }
    ICE_CO_CALL(&cEventMapTask::seqFade, new cWipe(kEvent08MapTaskWipeReveal));
    if (cEventBase* event = getOwnerEvent())
    {
        event->setCameraTarget(kBackdrop, true);
        event->setCameraFollowRate(kSecondFollowRate);
    }
    // As in approach: a frame for the camera to start moving before settling is checked.
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kAfterCameraTarget));
    ICE_CO_CALL(&cEvent08MapTaskBoss::waitCameraSettled, new IceCoArgs);
    if (cEventBase* event = getOwnerEvent())
    {
        event->setBossState(cEventBase::kBossIntro);
    }
    ICE_CO_CALL(&cEventMapTask::waitBossState,
                new cWaitState(cEventBase::kBossAppeared, cEventBase::kMissingWorkLogFrames,
                               "the second boss's entrance"));
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kEvent08MapTaskAfterAppearance));
    cEventBase::playBgm(kSecondFightBgm);
    {
        // Gives back the pose, play time, input and demo control, and also unlocks the player's
        // form change.
        const cPlWork::Link player = cPlWork::getPlayerLink();
        cPlWork::clearDemoPose1(player);
        mPoseHeld = false;
        if (cEventBase* event = getOwnerEvent())
        {
            event->setBossState(cEventBase::kBossFight);
        }
        resumePlay();
        unlockInput();
        if (cEventBase* event = getOwnerEvent())
        {
            event->setPlayerScreenClamp(true);
        }
        cPlWork::endDemoControl(player);
        mDemoHeld = false;
        cPlWork::unlockFormChange(player);
    }
    setScrollLimitsX(kSecondMinX, kSecondMaxX);
    ICE_CO_CALL(&cEventMapTask::waitBossState, new cWaitState(cEventBase::kBossDefeated));
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kAfterDefeat));
    ICE_CO_CALL(&cEventMapTask::seqFade, new cWipe(kEvent08MapTaskWipeCover));
    // Here the death check comes after the cover wipe; in the first battle it comes straight after
    // the defeat.
    ICE_CO_CALL(&cEventMapTask::playerDeadTrap, new IceCoArgs);
    pausePlay();
    fadeOutMusic();
    if (cEventBase* event = getOwnerEvent())
    {
        event->setBossState(cEventBase::kBossDefeatHandled);
    }
    ICE_CO_CALL(&cEventMapTask::waitBossState,
                new cWaitState(cEventBase::kBossDeathDemoDone, cEventBase::kMissingWorkLogFrames,
                               "the end of the second boss's death scene"));
    // A bat is held under scripted control until it has turned back.
    while (isRoadLive() && cPlWork::isBatForm(cPlWork::getPlayerLink()))
    {
        holdDemoControl();
        ICE_CO_YIELD();
    }
    // A boss-rush run gives play and input back and ends the stage with its own scene. No ending
    // is chosen, and mEndingStarted is left as it was.
    if (cEventBase::isBossRushRun())
    {
        resumePlay();
        unlockInput();
        if (cEventBase* event = getOwnerEvent())
        {
            event->startStageEndSeqFade(kBossRushEndScene, kBossRushEndWipe);
        }
        ICE_CO_END();
    }
    mEndingStarted = chooseEnding();
    if (mEndingStarted == kEndingNormal || mEndingStarted == kEndingNormalVariant)
    {
        ICE_CO_CALL(&cEvent08MapTaskBoss::NormalEnding, new IceCoArgsNormalEnding(mEndingStarted));
    }
    else if (mEndingStarted == kEndingDarkSide)
    {
        ICE_CO_CALL(&cEvent08MapTaskBoss::DarkSideEnding, new IceCoArgs);
    }
    else if (mEndingStarted == kEndingTrue)
    {
        ICE_CO_CALL(&cEvent08MapTaskBoss::TrueEnding, new IceCoArgs);
    }
    else
    {
        ICE_CO_CALL(&cEvent08MapTaskBoss::AwakeingEnding, new IceCoArgs);
    }
    ICE_CO_FINISH();
}

// Joins the names with '/': the picture set, the text set for the current language, and the core
// set, plus the final boss's set when finalBoss is true. For example, picture set P gives "P/T/C",
// or "P/T/C/F" when finalBoss is true.
std::string cEvent08MapTaskBoss::endingSets(const char* pictureSet, bool finalBoss)
{
    std::string sets = pictureSet;
    sets += '/';
    sets += sDataManager::isLanguageOther() ? cGmkDemoBase::kTextSetOther : cGmkDemoBase::kTextSet;
    sets += '/';
    sets += kEndingCoreSet;
    if (finalBoss)
    {
        sets += '/';
        sets += kEndingFinalBossSet;
    }
    return sets;
}

bool cEvent08MapTaskBoss::NormalEnding(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsNormalEnding);
    // The normal ending loads no sky loop and makes no core or copies; only the quake is made, and
    // it is finished at once.
    ICE_CO_CALL(&cEvent08MapTaskBoss::openEnding,
                new IceCoArgsopenEnding(endingSets(cGmkDemo01::kPictureSet, false), false, kEndingPlayerX));
    cPlWork::setVisible(cPlWork::getPlayerLink(), false);
    makeQuake();
    raiseQuake(cGmkDemo03::kFlagFinished);
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(30.0f));
    coverScreen();
    ICE_CO_CALL(&cEvent08MapTaskBoss::waitMaskSettled, new IceCoArgs);
    ICE_CO_CALL(&cEventMapTask::seqFade, new cWipe(kEvent08MapTaskWipeReveal));
    cEventBase::playBgm(kNormalEndingBgm);
    ICE_CO_CALL(
        &cEvent08MapTaskBoss::pictureStory,
        new IceCoArgspictureStory(args->variant == 0 ? 0 : cGmkDemo01::kTypeNormalB,
                                  args->variant == 0 ? kAchievementNormal : kAchievementNormalVariant));
    ICE_CO_FINISH();
}

bool cEvent08MapTaskBoss::TrueEnding(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // All four copies are made, at the four x values, with caption 0.
    ICE_CO_CALL(&cEvent08MapTaskBoss::openFigures,
                new IceCoArgsopenFigures(endingSets(cGmkDemo01::kPictureSet, false), kEndingPlayerX,
                                         cGmkDemo02::kRequestBsDisp, {7264.0f, 7352.0f, 7304.0f, 7328.0f},
                                         0));
    faceCopiesLeft();
    if (cGmkBs10Character* torhaven = copyOf(copyTorhaven))
    {
        torhaven->setMotionKneel();
    }
    // The delayed fade runs as a separate coroutine beside the scene that follows.
    launchDelayedFade();
    ICE_CO_CALL(&cEventMapTask::seqFade, new cWipe(kEvent08MapTaskWipeReveal));
    unlockAchievement(kAchievementTrue);
    ICE_CO_CALL(&cEvent08MapTaskBoss::chargeCore, new IceCoArgs);
    raiseFigure(core, cGmkDemo02::kRequestCoreMoveCenter);
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(5.0f));
    // Each one-frame fade brackets the caption: out, shake paused, caption shown, in, then 120
    // frames, out, caption ended.
    ICE_CO_CALL(&cEventMapTask::fadeOut, new cFrames(1.0f));
    raiseQuake(cGmkDemo03::kFlagShakePaused);
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(10.0f));
    raiseDemo(charText, cGmkDemo01CharText::kReqShow);
    ICE_CO_CALL(&cEventMapTask::fadeIn, new cFrames(1.0f));
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(120.0f));
    ICE_CO_CALL(&cEventMapTask::fadeOut, new cFrames(1.0f));
    raiseDemo(charText, cGmkDemo01CharText::kReqEnd);
    ICE_CO_CALL(&cEvent08MapTaskBoss::waitActor, waitIdle(core, "the core's drift"));
    clearQuake(cGmkDemo03::kFlagShakePaused);
    forEachFallenCopy([](cGmkBs10Character& copy) { copy.setMotionGuard(); });
    ICE_CO_CALL(&cEventMapTask::fadeIn, new cFrames(1.0f));
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(90.0f));
    raiseFigure(core, cGmkDemo02::kRequestBurstIn);
    clearQuake(cGmkDemo03::kFlagAura);
    raiseQuake(cGmkDemo03::kFlagBomb);
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(60.0f));
    ICE_CO_CALL(&cEvent08MapTaskBoss::waitActor, waitIdle(core, "the core's burst"));
    raiseFigure(core, cGmkDemo02::kRequestBurstOut);
    clearQuake(cGmkDemo03::kFlagBomb);
    forEachFallenCopy([](cGmkBs10Character& copy) { copy.setMotionDead(); });
    // One frame for the core to take the burst-out request before its rest is checked.
    ICE_CO_YIELD();
    ICE_CO_CALL(&cEvent08MapTaskBoss::waitActor, waitIdle(core, "the burst's end"));
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(120.0f));
    ICE_CO_CALL(&cEventMapTask::seqFade, new cWipe(kEvent08MapTaskWipeCover));
    coverScreen();
    ICE_CO_CALL(&cEventMapTask::seqFade, new cWipe(kEvent08MapTaskWipeReveal));
    raiseQuake(cGmkDemo03::kFlagFinished);
    clearQuake(cGmkDemo03::kFlagQuake);
    cEventBase::playBgm(kTrueEndingBgm);
    // -1 unlocks nothing at the picture's intro; this ending's achievement was unlocked after the
    // reveal.
    ICE_CO_CALL(&cEvent08MapTaskBoss::pictureStory, new IceCoArgspictureStory(cGmkDemo01::kTypeTrue, -1));
    ICE_CO_FINISH();
}

bool cEvent08MapTaskBoss::DarkSideEnding(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The copies stand at other x values here, with caption 1; the player is placed at
    // kDarkPlayerX.
    ICE_CO_CALL(&cEvent08MapTaskBoss::openFigures,
                new IceCoArgsopenFigures(endingSets(cGmkDemo04::kPictureSet, false), kDarkPlayerX,
                                         cGmkDemo02::kRequestBsDisp, {7240.0f, 7336.0f, 7304.0f, 7272.0f},
                                         1));
    faceCopiesLeft();
    if (cGmkBs10Character* torhaven = copyOf(copyTorhaven))
    {
        torhaven->setMotionDown();
    }
    forEachFallenCopy([](cGmkBs10Character& copy) { copy.setMotionDown(); });
    ICE_CO_CALL(&cEventMapTask::seqFade, new cWipe(kEvent08MapTaskWipeCover));
    if (cScene* scene = event08MapTaskCurrentScene())
    {
        scene->fadeScreenMaskFrom(1.0f, 1.0f);
    }
    ICE_CO_CALL(&cEventMapTask::seqFade, new cWipe(kEvent08MapTaskWipeReveal));
    unlockAchievement(kAchievementDarkSide);
    ICE_CO_CALL(&cEvent08MapTaskBoss::chargeCore, new IceCoArgs);
    if (cGmkBs10Character* torhaven = copyOf(copyTorhaven))
    {
        torhaven->setMotionDash();
        // The Torhaven copy dashes to x 7392 at speed 2; the road waits until its busy bit clears.
        torhaven->reqDash(kTorhavenDashX, kTorhavenDashSpeed);
    }
    ICE_CO_CALL(&cEvent08MapTaskBoss::waitActor, waitNotBusy(copyTorhaven, "the Torhaven copy's dash"));
    if (cGmkBs10Character* torhaven = copyOf(copyTorhaven))
    {
        torhaven->setMotionGuard();
    }
    raiseFigure(core, cGmkDemo02::kRequestCoreMoveCenter2);
    ICE_CO_YIELD();
    ICE_CO_CALL(&cEvent08MapTaskBoss::waitActor, waitIdle(core, "the core's drift"));
    if (cGmkBs10Character* torhaven = copyOf(copyTorhaven))
    {
        torhaven->setMotion(cGmkBs10Torhaven::kGuard2Motion, true);
    }
    playSe(kSeGuardSwell, kSeGuardSwellFlags);
    playSe(kSeGuardClash, kSeGuardClashFlags);
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(120.0f));
    ICE_CO_CALL(&cEventMapTask::seqFade, new cWipe(kEvent08MapTaskWipeCover));
    raiseQuake(cGmkDemo03::kFlagShakePaused);
    clearQuake(cGmkDemo03::kFlagAura);
    raiseDemo(charText, cGmkDemo01CharText::kReqShow);
    ICE_CO_CALL(&cEventMapTask::seqFade, new cWipe(kEvent08MapTaskWipeReveal));
    // The caption stays up for 660 frames between the two wipes.
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(660.0f));
    ICE_CO_CALL(&cEventMapTask::seqFade, new cWipe(kEvent08MapTaskWipeCover));
    raiseDemo(charText, cGmkDemo01CharText::kReqEnd);
    raiseFigure(core, cGmkDemo02::kRequestCoreHold);
    // The held core floats 8 above the Torhaven copy; the wide burst later sets it back onto the
    // copy at lift 0.
    coreOntoTorhaven(kCoreLift);
    if (cGmkBs10Character* torhaven = copyOf(copyTorhaven))
    {
        torhaven->setMotionKneel();
    }
    ICE_CO_CALL(&cEventMapTask::seqFade, new cWipe(kEvent08MapTaskWipeReveal));
    clearQuake(cGmkDemo03::kFlagShakePaused);
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(90.0f));
    raiseFigure(core, cGmkDemo02::kRequestBurstWide);
    raiseQuake(cGmkDemo03::kFlagBomb);
    coreOntoTorhaven(0.0f);
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(2.0f));
    // The three copies are struck one frame apart, Corvia first.
    hitCopy(copyCorvia);
    ICE_CO_YIELD();
    hitCopy(copyOstric);
    ICE_CO_YIELD();
    hitCopy(copyVekkel);
    ICE_CO_YIELD();
    ICE_CO_CALL(&cEvent08MapTaskBoss::waitActor, waitIdle(core, "the wide burst"));
    clearQuake(cGmkDemo03::kFlagBomb);
    ICE_CO_CALL(&cEventMapTask::fadeOut, new cFrames(1.0f));
    coverScreen();
    ICE_CO_CALL(&cEvent08MapTaskBoss::waitMaskSettled, new IceCoArgs);
    // Kind 1 is the dark side's picture; the awakening ending passes 0.
    ICE_CO_CALL(&cEvent08MapTaskBoss::darkPicture, new IceCoArgsdarkPicture(1));
    ICE_CO_FINISH();
}

bool cEvent08MapTaskBoss::AwakeingEnding(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The Torhaven copy stands alone, where the quake is; no caption.
    ICE_CO_CALL(&cEvent08MapTaskBoss::openFigures,
                new IceCoArgsopenFigures(endingSets(cGmkDemo04::kPictureSet, true), kDarkPlayerX,
                                         cGmkDemo02::kRequestChangeCore, {kQuakeX}, -1));
    if (cGmkBs10Character* torhaven = copyOf(copyTorhaven))
    {
        torhaven->setMotionStay();
    }
    launchDelayedFade();
    ICE_CO_CALL(&cEventMapTask::seqFade, new cWipe(kEvent08MapTaskWipeReveal));
    unlockAchievement(kAchievementAwakening);
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(120.0f));
    if (cGmkBs10Character* torhaven = copyOf(copyTorhaven))
    {
        torhaven->setMotion(torhaven->getExtraMotion1(), true);
    }
    playSe(kSeSoulGet, kSeSoulFlags);
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(30.0f));
    raiseFigure(core, cGmkDemo02::kRequestCoreMoveGet);
    ICE_CO_CALL(&cEvent08MapTaskBoss::waitActor, waitIdle(core, "the core's flight"));
    raiseFigure(core, cGmkDemo02::kRequestCoreHold);
    // One frame for the hold request to take effect before the core is moved onto the copy.
    ICE_CO_YIELD();
    coreOntoTorhaven(kCoreLift);
    if (cGmkBs10Character* torhaven = copyOf(copyTorhaven))
    {
        torhaven->setMotion(torhaven->getExtraMotion2(), true);
    }
    playSe(kSeSoulGrip, kSeSoulFlags);
    ICE_CO_YIELD();
    if (cGmkBs10Character* torhaven = copyOf(copyTorhaven))
    {
        torhaven->setMotion(torhaven->getExtraMotion3(), true);
    }
    ICE_CO_YIELD();
    raiseFigure(core, cGmkDemo02::kRequestBurstIn);
    raiseQuake(cGmkDemo03::kFlagBomb);
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(60.0f));
    ICE_CO_CALL(&cEvent08MapTaskBoss::waitActor, waitIdle(core, "the core's burst"));
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(30.0f));
    hideActor(copyTorhaven);
    // The Torhaven copy is hidden as the final boss is made at kFinalBossX on the ending floor.
    finalBoss.set(cGmkDemo02Boss10::create({kFinalBossX, kEndingFloorY, 0.0f}));
    raiseFigure(finalBoss, cGmkDemo02Boss10::kRequestBsDisp);
    ICE_CO_CALL(&cEvent08MapTaskBoss::waitActor, waitIdle(finalBoss, "the final boss's entrance"));
    raiseFigure(core, cGmkDemo02::kRequestBurstOut);
    clearQuake(cGmkDemo03::kFlagBomb);
    ICE_CO_YIELD();
    ICE_CO_CALL(&cEvent08MapTaskBoss::waitActor, waitIdle(core, "the burst's end"));
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(30.0f));
    raiseFigure(finalBoss, cGmkDemo02Boss10::kRequestPose);
    playSe(kSeFinalPose, kSeFinalPoseFlags);
    ICE_CO_CALL(&cEvent08MapTaskBoss::waitActor, waitIdle(finalBoss, "the final boss's pose"));
    ICE_CO_CALL(&cEventMapTask::seqFade, new cWipe(kEvent08MapTaskWipeCover));
    // The screen mask covers between the two wipes, and darkPicture's one-frame fade-in opens it
    // again.
    coverScreen();
    ICE_CO_CALL(&cEventMapTask::seqFade, new cWipe(kEvent08MapTaskWipeReveal));
    ICE_CO_CALL(&cEvent08MapTaskBoss::darkPicture, new IceCoArgsdarkPicture(0));
    ICE_CO_FINISH();
}

bool cEvent08MapTaskBoss::openEnding(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsopenEnding);
    // Play time and input stay taken through the ending; leaveForCredits gives them back.
    pausePlay();
    lockInput();
    ICE_CO_CALL(&cEventMapTask::loadOSB, new IceCoArgsloadOSB({args->sets}));
    // The sky loop plays only when it is asked for and a scroll exists.
    if (args->skyLoop && getScroll() != nullptr)
    {
        getScroll()->playSequence(IceNameHash("Ending_Loop"));
    }
    if (cEventBase* event = getOwnerEvent())
    {
        event->setCameraFixedMode(false);
        event->setPlayerScreenClamp(false);
        // The scroll limits are cleared only when there is an owner event, inside this block;
        // without one, the player also stays where they were.
        setScrollLimitsX(cSceneContext::kNoLowerLimit, cSceneContext::kNoUpperLimit);
        event->placePlayer({args->playerX, kEndingFloorY, 0.0f}, 1.0f);
    }
    // One frame for the placement to take effect before the caller goes on.
    ICE_CO_YIELD();
    ICE_CO_FINISH();
}

bool cEvent08MapTaskBoss::openFigures(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsopenFigures);
    // Each figure ending asks for the sky loop.
    ICE_CO_CALL(&cEvent08MapTaskBoss::openEnding, new IceCoArgsopenEnding(args->sets, true, args->playerX));
    cPlWork::setVisible(cPlWork::getPlayerLink(), false);
    makeQuake();
    makeCore(args->coreRequest);
    // makeCopies reads at most four x values; see there for what fewer give.
    makeCopies(args->copiesX);
    if (args->caption >= 0)
    {
        charText.set(cGmkDemo01CharText::create(args->caption));
    }
    raiseQuake(cGmkDemo03::kFlagQuake);
    // The core was given its request as it was made, and the scene begins only once the core is at
    // rest.
    ICE_CO_CALL(&cEvent08MapTaskBoss::waitActor, waitIdle(core, "the core's first action"));
    ICE_CO_FINISH();
}

bool cEvent08MapTaskBoss::chargeCore(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Used by the True and Dark Side endings: 120 frames, the core's change, at least 120 frames
    // more and its rest, then its charge with the aura, its rest again, and 60 frames.
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(120.0f));
    raiseFigure(core, cGmkDemo02::kRequestChangeCore);
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(120.0f));
    ICE_CO_CALL(&cEvent08MapTaskBoss::waitActor, waitIdle(core, "the core's change"));
    raiseFigure(core, cGmkDemo02::kRequestEffCore);
    raiseQuake(cGmkDemo03::kFlagAura);
    ICE_CO_CALL(&cEvent08MapTaskBoss::waitActor, waitIdle(core, "the core's charge"));
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(60.0f));
    ICE_CO_FINISH();
}

bool cEvent08MapTaskBoss::pictureStory(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgspictureStory);
    // The picture's type comes from the caller: 0, kTypeNormalB or kTypeTrue.
    pictureA.set(cGmkDemo01::create(args->type));
    raiseDemo(pictureA, cGmkDemoStoryBits::kReqStart);
    // A frame for the picture to take its start request before the delayed fade launches and its
    // intro flag is waited on.
    ICE_CO_YIELD();
    launchDelayedFade();
    ICE_CO_CALL(&cEvent08MapTaskBoss::waitActor,
                waitFlags(pictureA, cGmkDemoStoryBits::kInDone, "the picture's intro"));
    if (args->achievement >= 0)
    {
        unlockAchievement(args->achievement);
    }
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(30.0f));
    raiseDemo(pictureA, cGmkDemoStoryBits::kReqSlide);
    ICE_CO_CALL(&cEvent08MapTaskBoss::waitActor,
                waitFlags(pictureA, cGmkDemoStoryBits::kSlideDone, "the picture's slide"));
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(35.0f));
    raiseDemo(pictureA, cGmkDemoStoryBits::kReqAnime);
    // The rumble's timer is set to 456 frames along with the story's animation.
    raiseQuake(cGmkDemo03::kFlagQuake, kStoryQuakeFrames);
    ICE_CO_CALL(&cEvent08MapTaskBoss::waitActor,
                waitFlags(pictureA, cGmkDemoStoryBits::kTextDone, "the story text's end"));
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kTextHoldFrames));
    raiseDemo(pictureA, cGmkDemoStoryBits::kReqOut);
    ICE_CO_CALL(&cEvent08MapTaskBoss::waitActor,
                waitFlags(pictureA, cGmkDemoStoryBits::kOutDone, "the picture's close"));
    ICE_CO_CALL(&cEvent08MapTaskBoss::leaveForCredits, new IceCoArgs);
    ICE_CO_FINISH();
}

bool cEvent08MapTaskBoss::darkPicture(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsdarkPicture);
    // The Torhaven copy and the core are hidden, and the quake is finished, before the picture
    // comes in.
    hideActor(copyTorhaven);
    hideActor(core);
    raiseQuake(cGmkDemo03::kFlagFinished);
    clearQuake(cGmkDemo03::kFlagQuake);
    ICE_CO_CALL(&cEventMapTask::fadeIn, new cFrames(1.0f));
    cEventBase::playBgm(kDarkEndingBgm);
    pictureB.set(cGmkDemo04::create(args->kind));
    raiseDemo(pictureB, cGmkDemo04::kReqStart);
    ICE_CO_YIELD();
    launchDelayedFade();
    ICE_CO_CALL(&cEvent08MapTaskBoss::waitActor,
                waitFlags(pictureB, cGmkDemo04::kInDone, "the picture's intro"));
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(30.0f));
    raiseDemo(pictureB, cGmkDemo04::kReqSlide);
    ICE_CO_CALL(&cEvent08MapTaskBoss::waitActor,
                waitFlags(pictureB, cGmkDemo04::kSlideDone, "the picture's slide"));
    // Unlike pictureStory, no animation request is raised; the text is waited on straight after
    // the slide.
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(30.0f));
    ICE_CO_CALL(&cEvent08MapTaskBoss::waitActor,
                waitFlags(pictureB, cGmkDemo04::kTextDone, "the story text's end"));
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kTextHoldFrames));
    raiseDemo(pictureB, cGmkDemo04::kReqOut);
    ICE_CO_CALL(&cEvent08MapTaskBoss::waitActor,
                waitFlags(pictureB, cGmkDemo04::kOutDone, "the picture's close"));
    ICE_CO_CALL(&cEvent08MapTaskBoss::leaveForCredits, new IceCoArgs);
    ICE_CO_FINISH();
}

bool cEvent08MapTaskBoss::leaveForCredits(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    coverScreen();
    ICE_CO_CALL(&cEvent08MapTaskBoss::waitMaskSettled, new IceCoArgs);
    resumePlay();
    unlockInput();
    if (cEventBase* event = getOwnerEvent())
    {
        // Play time and input are given back before the stage end, so the stage ends with nothing
        // held.
        event->startStageEnd(kEndingFadeFrames);
    }
    // The stage ends under it: the road stays here until it is torn down.
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEvent08MapTaskBoss::derayFadeOut(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsderayFadeOut);
    // Launched through launchDelayedFade in its own group; after args->delay frames, it fades the
    // screen mask back from full cover.
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(args->delay));
    if (cScene* scene = event08MapTaskCurrentScene())
    {
        scene->fadeScreenMaskFrom(1.0f, 1.0f);
    }
    ICE_CO_FINISH();
}

cEvent08MapTaskBoss::IceCoArgswaitActor* cEvent08MapTaskBoss::waitIdle(const IceWeakLink<cWork>& link,
                                                                       const char* what)
{
    return new IceCoArgswaitActor(
        link,
        [](cWork& work, uint32_t)
        {
            // A linked work that isn't a cGmkDemo02Sequencer counts as at rest, so it never holds
            // a wait.
            auto* figure = dynamic_cast<cGmkDemo02Sequencer*>(&work);
            return figure == nullptr || figure->isAtRest();
        },
        0, what);
}

cEvent08MapTaskBoss::IceCoArgswaitActor* cEvent08MapTaskBoss::waitNotBusy(const IceWeakLink<cWork>& link,
                                                                          const char* what)
{
    return new IceCoArgswaitActor(
        link,
        [](cWork& work, uint32_t)
        {
            auto* copy = dynamic_cast<cGmkBs10Character*>(&work);
            // Likewise, a work that isn't a copy counts as not busy.
            return copy == nullptr || (copy->flags & cGmkBs10Character::kBusy) == 0;
        },
        0, what);
}

cGmkBs10Character* cEvent08MapTaskBoss::copyOf(const IceWeakLink<cWork>& link)
{
    // Null when the link holds nothing or holds a work that isn't a cGmkBs10Character.
    return dynamic_cast<cGmkBs10Character*>(link.get());
}

void cEvent08MapTaskBoss::makeQuake()
{
    // Each call links a new quake and drops any earlier one from the link.
    quake.set(cGmkDemo03::create({kQuakeX, kEndingFloorY, 0.0f}));
}

void cEvent08MapTaskBoss::makeCore(uint16_t request)
{
    core.set(cGmkDemo02::create({kCoreX, kEndingFloorY, 0.0f}));
    // The request is raised at once, before the caller waits on the core.
    raiseFigure(core, request);
}

void cEvent08MapTaskBoss::makeCopies(const std::vector<float>& x)
{
    // No x values make no copies. One to three make only the Torhaven copy from x[0]. Four or more
    // make all four copies, and anything past x[3] is ignored.
    if (x.empty())
    {
        return;
    }
    copyTorhaven.set(cGmkBs10Torhaven::create({x[0], kEndingFloorY, 0.0f}));
    if (x.size() < 4)
    {
        return;
    }
    copyCorvia.set(cGmkBs10Corvia::create({x[1], kEndingFloorY, 0.0f}, kCopyHitGroup));
    copyOstric.set(cGmkBs10Ostric::create({x[2], kEndingFloorY, 0.0f}, kCopyHitGroup));
    copyVekkel.set(cGmkBs10Vekkel::create({x[3], kEndingFloorY, 0.0f}, kCopyHitGroup));
}

void cEvent08MapTaskBoss::faceCopiesLeft()
{
    for (const IceWeakLink<cWork>* link : {&copyTorhaven, &copyCorvia, &copyOstric, &copyVekkel})
    {
        if (cGmkBs10Character* copy = copyOf(*link))
        {
            // Facing a point one unit to its left turns each existing copy leftward.
            copy->faceTowardX(copy->getPos().x - 1.0f);
        }
    }
}

void cEvent08MapTaskBoss::forEachFallenCopy(void (*act)(cGmkBs10Character&))
{
    // Only the three other copies; the Torhaven copy is handled on its own, and missing copies are
    // skipped.
    for (const IceWeakLink<cWork>* link : {&copyCorvia, &copyOstric, &copyVekkel})
    {
        if (cGmkBs10Character* copy = copyOf(*link))
        {
            act(*copy);
        }
    }
}

void cEvent08MapTaskBoss::hitCopy(const IceWeakLink<cWork>& link)
{
    if (cGmkBs10Character* copy = copyOf(link))
    {
        copy->setMotionDamage();
        // The struck copy moves with velocity (-10, 10) for 30 frames.
        copy->reqMoveLiner(kCopyHitVelocity, kCopyHitFrames);
    }
}

void cEvent08MapTaskBoss::raiseFigure(const IceWeakLink<cWork>& link, uint16_t bits)
{
    // Ignored when the link holds nothing or a work that isn't a sequencer.
    if (auto* figure = dynamic_cast<cGmkDemo02Sequencer*>(link.get()))
    {
        figure->requestActions(bits);
    }
}

void cEvent08MapTaskBoss::raiseQuake(uint8_t bits, float soundFrames)
{
    auto* work = dynamic_cast<cGmkDemo03*>(quake.get());
    if (work == nullptr)
    {
        return;
    }
    // The same soundFrames goes to every timed flag in bits before all the bits are raised. For
    // example, kFlagQuake with 456 sets the quake time to 456.
    if ((bits & cGmkDemo03::kFlagQuake) != 0)
    {
        work->setQuakeTime(soundFrames);
    }
    if ((bits & cGmkDemo03::kFlagAura) != 0)
    {
        work->setAuraTime(soundFrames);
    }
    if ((bits & cGmkDemo03::kFlagBomb) != 0)
    {
        work->setBombTime(soundFrames);
    }
    work->raiseFlags(bits);
}

void cEvent08MapTaskBoss::clearQuake(uint8_t bits)
{
    if (auto* work = dynamic_cast<cGmkDemo03*>(quake.get()))
    {
        work->clearFlags(bits);
    }
}

void cEvent08MapTaskBoss::launchDelayedFade()
{
    // The fade waits kDelayedFadeFrames frames.
    launchCoroutine(&cEvent08MapTaskBoss::derayFadeOut, new IceCoArgsderayFadeOut(kDelayedFadeFrames),
                    kGroupDelayedFade);
}

void cEvent08MapTaskBoss::coverScreen()
{
    if (cScene* scene = event08MapTaskCurrentScene())
    {
        // Fades the screen mask to full cover; waitMaskSettled waits for it to finish.
        scene->fadeScreenMaskTo(1.0f, 1.0f);
    }
}

void cEvent08MapTaskBoss::hideActor(const IceWeakLink<cWork>& link)
{
    // Copies are hidden through their sprite, and figures through their sequence; any other work
    // is left as it is.
    if (cGmkBs10Character* copy = copyOf(link))
    {
        copy->setSpriteVisible(false);
    }
    else if (auto* figure = dynamic_cast<cGmkDemo02Sequencer*>(link.get()))
    {
        figure->getSeq().setVisible(false);
    }
}

void cEvent08MapTaskBoss::coreOntoTorhaven(float lift)
{
    cGmkBs10Character* torhaven = copyOf(copyTorhaven);
    auto* figure = dynamic_cast<cHitWork*>(core.get());
    // Does nothing unless both the Torhaven copy and the core exist.
    if (torhaven != nullptr && figure != nullptr)
    {
        figure->setPos(torhaven->getPos() + IceVector3{0.0f, lift, 0.0f});
    }
}

void cEvent08MapTaskBoss::playSe(uint32_t id, uint16_t flags)
{
    (void)cStageEvent::playSe(id, flags);
}

void cEvent08MapTaskBoss::makeTower(uint8_t mode)
{
    cGmk34* made = cGmk34::create(mode, cEvent08::layer2Tag());
    // The link is kept only when attaching to the gimmick layer succeeded; otherwise it is null,
    // and endTower has nothing to end.
    tower.set(cWork::attachToLayerOrFree(made, kGimmickLayer) ? made : nullptr);
}

void cEvent08MapTaskBoss::endTower()
{
    if (cWork* work = tower.get())
    {
        work->requestEnd();
    }
    // The link is cleared even when no tower was linked.
    tower.set(nullptr);
}

bool cEvent08MapTaskBoss::waitCameraSettled(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            const cTaskCamera* camera = cEventBase::getCamera();
            // Settled means the camera is scrolling on neither axis; a dead road or a missing
            // camera also ends the wait.
            if (!isRoadLive() || camera == nullptr || (!camera->isScrollingX() && !camera->isScrollingY()))
            {
                ICE_CO_END();
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEvent08MapTaskBoss::waitOnGround(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The wait also ends when the road dies or there is no player.
    while (isRoadLive() && cPlWork::getPlayerLink().get() != nullptr &&
           !cPlWork::isOnGround(cPlWork::getPlayerLink()))
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void cEvent08MapTaskBoss::holdDemoControl()
{
    // Once any start succeeds the flag stays set, and a later failure does not clear it.
    mDemoHeld = cPlWork::startDemoControl(cPlWork::getPlayerLink()) || mDemoHeld;
}

float cEvent08MapTaskBoss::cameraY() const
{
    const cTaskCamera* camera = cEventBase::getCamera();
    // Reads 0 without a camera; towerRise leaves its loop before reading in that case.
    return camera != nullptr ? camera->getPosition().y : 0.0f;
}
