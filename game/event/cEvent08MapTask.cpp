#include "game/event/cEvent08MapTask.h"

#include "engine/core/IceCoroutine.h"
#include "game/event/cEvent08.h"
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
constexpr float kAfterTower = 180.0f;
constexpr float kAfterTowerMusic = 60.0f;
/// The second battle's waits, frames.
constexpr float kAfterAppearance = 30.0f;
constexpr float kAfterDefeat = 20.0f;
/// Wipes: covering and revealing from the centre.
constexpr int32_t kWipeCover = 4;
constexpr int32_t kWipeReveal = 5;
/// The tower's modes: the quake's, and the climbing one.
constexpr uint8_t kTowerQuake = 0;
constexpr uint8_t kTowerClimb = 1;
/// The gimmicks' scene layer.
constexpr int32_t kGimmickLayer = 2;
/// The progress flags the ending reads: members 1-3 joined, members 1-3 defeated.
constexpr uint32_t kJoinedBits = 0x1C0u;
constexpr uint32_t kDefeatedBits = 0xE00u;

bool isBossRush()
{
    const sGameManager* game = sGameManager::instance();
    return game != nullptr && game->isBossRush();
}

bool isCounting()
{
    const sGameManager* game = sGameManager::instance();
    return game != nullptr && game->isCounting();
}

cSceneContext* sceneContext()
{
    const sApplication* app = sApplication::instance();
    cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr;
    return scene != nullptr ? &scene->getContext() : nullptr;
}

/// Sets the running scene's horizontal scroll limits.
void setScrollLimitsX(float minX, float maxX)
{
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
constexpr cRiseHeight kRiseHeights[] = {
    {cEvent08MapTaskBoss::kRiseFirst, cRiseStep::kNothing},
    {cEvent08MapTaskBoss::kRiseRegeneration, cRiseStep::kRegeneration},
    {cEvent08MapTaskBoss::kRiseCrush, cRiseStep::kCrush},
    {cEvent08MapTaskBoss::kRiseRegenerationAgain, cRiseStep::kRegeneration},
    {cEvent08MapTaskBoss::kRiseCrushAgain, cRiseStep::kCrush},
    {cEvent08MapTaskBoss::kRiseTop, cRiseStep::kNothing}};
constexpr size_t kRiseHeightCount = sizeof(kRiseHeights) / sizeof(kRiseHeights[0]);
} // namespace

int32_t chooseEnding()
{
    const sDataManager* data = sDataManager::instance();
    const cGameData* record = data != nullptr ? data->getGameData(sDataManager::kCurrentSlot) : nullptr;
    if (record == nullptr)
    {
        std::fprintf(stderr, "game: no play-through record to choose the ending from; the true ending plays.\n");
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
    if (cEventBase* event = getOwnerEvent())
    {
        event->setBossState(cEventBase::kBossIdle);
    }
    ICE_CO_CALL(&cEvent08MapTaskBoss::bs09Battle, new IceCoArgs);
    ICE_CO_END();
    ICE_CO_CLEANUP();
    // Cut off mid-road: play time, input and the player are given back.
    releaseHolds();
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
    for (;;)
    {
        {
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
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kAfterCameraTarget));
    ICE_CO_CALL(&cEvent08MapTaskBoss::waitCameraSettled, new IceCoArgs);
    if (cEventBase* event = getOwnerEvent())
    {
        event->startMovePlayer(0, getRoad().firstWalk);
        event->setBossState(cEventBase::kBossIntro);
    }
    ICE_CO_FINISH();
}

void cEvent08MapTaskBoss::startFight()
{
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
    ICE_CO_CALL(
        &cEventMapTask::waitBossState,
        new cWaitState(cEventBase::kBossAppeared, cEventBase::kMissingWorkLogFrames, "the first boss's entrance"));
    startFight();
    ICE_CO_CALL(&cEventMapTask::waitBossState, new cWaitState(cEventBase::kBossDefeated));
    // A defeat that comes with the player's death goes no further: the death's flow ends the stage.
    ICE_CO_CALL(&cEventMapTask::playerDeadTrap, new IceCoArgs);
    lockInput();
    if (cEventBase* event = getOwnerEvent())
    {
        event->setBossState(cEventBase::kBossDefeatHandled);
    }
    ICE_CO_CALL(&cEventMapTask::waitBossState,
                new cWaitState(cEventBase::kBossDeathDemoDone, cEventBase::kMissingWorkLogFrames,
                               "the end of the first boss's death scene"));
    fadeOutMusic();
    pausePlay();
    makeTower(kTowerQuake);
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kAfterTower));
    cEventBase::playBgm(kTowerBgm);
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kAfterTowerMusic));
    ICE_CO_CALL(&cEventMapTask::seqFade, new cWipe(kWipeCover));
    if (cEventBase* event = getOwnerEvent())
    {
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
        size_t next = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (cEventBase* event = getOwnerEvent())
    {
        event->placePlayer(kShaftFloor, 1.0f);
    }
    ICE_CO_CALL(&cEvent08MapTaskBoss::waitOnGround, new IceCoArgs);
    if (cTaskCamera* camera = cEventBase::getCamera())
    {
        camera->setFollowOffset(kRiseLead);
    }
    makeTower(kTowerClimb);
    ICE_CO_CALL(&cEventMapTask::seqFade, new cWipe(kWipeReveal));
    // The heights in turn: a camera that passed several since the last frame runs all their steps now.
    for (;;)
    {
        if (!isRoadLive() || cEventBase::getCamera() == nullptr)
        {
            break;
        }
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
        camera->setFixedMode(true);
        camera->setPosition(camera->getPosition(), true);
        camera->setFollowOffset({});
    }
    ICE_CO_CALL(&cEventMapTask::seqFade, new cWipe(kWipeCover));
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
        cPlWork::setDemoPose1(cPlWork::getPlayerLink());
        mPoseHeld = true;
        event->setCameraTarget(kArenaFirstCamera, false);
    }
    ICE_CO_CALL(&cEventMapTask::seqFade, new cWipe(kWipeReveal));
    if (cEventBase* event = getOwnerEvent())
    {
        event->setCameraTarget(kBackdrop, true);
        event->setCameraFollowRate(kSecondFollowRate);
    }
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kAfterCameraTarget));
    ICE_CO_CALL(&cEvent08MapTaskBoss::waitCameraSettled, new IceCoArgs);
    if (cEventBase* event = getOwnerEvent())
    {
        event->setBossState(cEventBase::kBossIntro);
    }
    ICE_CO_CALL(
        &cEventMapTask::waitBossState,
        new cWaitState(cEventBase::kBossAppeared, cEventBase::kMissingWorkLogFrames, "the second boss's entrance"));
    ICE_CO_CALL(&cEventMapTask::waitProc, new cFrames(kAfterAppearance));
    cEventBase::playBgm(kSecondFightBgm);
    {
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
    ICE_CO_CALL(&cEventMapTask::seqFade, new cWipe(kWipeCover));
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
    if (isBossRush())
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

bool cEvent08MapTaskBoss::NormalEnding(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsNormalEnding);
    leaveForCredits(args->variant == 0 ? kEndingNormal : kEndingNormalVariant);
    // The stage ends under it: the road stays here until it is torn down.
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEvent08MapTaskBoss::DarkSideEnding(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    leaveForCredits(kEndingDarkSide);
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEvent08MapTaskBoss::TrueEnding(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    leaveForCredits(kEndingTrue);
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEvent08MapTaskBoss::AwakeingEnding(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    leaveForCredits(kEndingAwakening);
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void cEvent08MapTaskBoss::leaveForCredits(int32_t ending)
{
    std::fprintf(stderr, "game: ending %d is not built yet; the stage goes on to the credits.\n",
                 static_cast<int>(ending));
    // The stage's end stops play time and locks input from here; the task no longer holds them.
    resumePlay();
    unlockInput();
    if (cEventBase* event = getOwnerEvent())
    {
        event->startStageEnd(kEndingFadeFrames);
    }
}

void cEvent08MapTaskBoss::makeTower(uint8_t mode)
{
    cGmk34* made = cGmk34::create(mode, cEvent08::layer2Tag());
    tower.set(cWork::attachToLayerOrFree(made, kGimmickLayer) ? made : nullptr);
}

void cEvent08MapTaskBoss::endTower()
{
    if (cWork* work = tower.get())
    {
        work->requestEnd();
    }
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
    while (isRoadLive() && cPlWork::getPlayerLink().get() != nullptr &&
           !cPlWork::isOnGround(cPlWork::getPlayerLink()))
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void cEvent08MapTaskBoss::holdDemoControl()
{
    mDemoHeld = cPlWork::startDemoControl(cPlWork::getPlayerLink()) || mDemoHeld;
}

float cEvent08MapTaskBoss::cameraY() const
{
    const cTaskCamera* camera = cEventBase::getCamera();
    return camera != nullptr ? camera->getPosition().y : 0.0f;
}
