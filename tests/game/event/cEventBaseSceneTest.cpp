/*
 * Runs cEventBase inside a test scene and checks its services: scene switches through the running
 * manager, waits scaled by the scene's time step, play start, stage-clear achievements, camera and
 * context settings, player creation and the logging fallbacks when no scene is current.
 * cRecordingEvent records the pause and player-death hooks instead of running them. cContractEvent
 * drives the phase loop a stage event is built on and rebuilds the stage whenever the phase
 * returns to set-up. Each test gets a fresh game manager, and tear-down detaches the event from
 * the scene before releasing it and destroying the manager.
 */
#include "game/event/cEventBase.h"

#include "engine/core/IceCoroutine.h"

#include "game/framework/IceSAchievement.h"
#include "game/framework/sGameManager.h"
#include "game/player/cPlOstric.h"
#include "game/player/cPlTorhaven.h"
#include "game/scene/cSceneParams.h"
#include "tests/game/event/cCallRecorder.h"
#include "tests/game/framework/cSceneTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
/// The flows of a stage's event, recorded.
class cRecordingEvent : public cCallRecorder<cEventBase>
{
public:
    explicit cRecordingEvent(const cSceneStageParams& params) : cCallRecorder<cEventBase>(params) {}
    void startGamePause() override { calls.push_back("pause"); }
    void launchPlayerDead() override { calls.push_back("dead"); }
    std::vector<const char*> calls;
};

/// A stage's event as every stage writes one: its sequence in group 0 loops on the phase, builds the stage
/// in init and plays it in stageMain until the phase ends.
class cContractEvent : public cEventBase
{
public:
    // Phase the sequence sets between init and stageMain. It differs from set-up, so the loop does
    // not build again while play runs.
    static constexpr int32_t kPhaseMain = 2;

    explicit cContractEvent(const cSceneStageParams& params) : cEventBase(params)
    {
        // The sequence starts at construction, so the first frame the event runs already checks
        // the phase.
        launchCoroutine(&cContractEvent::eventSequence, new IceCoArgs, kGroupSequence);
    }

    struct IceCoArgsinit : IceCoArgs
    {
        explicit IceCoArgsinit(bool r) : reentered(r) {}
        bool reentered;
    };
    bool eventSequence(IceContext& ctx, IceContext::Stack& st)
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        // The loop never ends on its own. Each pass either builds and plays the stage or yields
        // one frame.
        for (;;)
        {
            if (getPhase() == kPhaseSetUp)
            {
                // reentered is true once a stage has been entered. beginPlay sets stageEntered to
                // 1, so a first build with 0 passes false and every later rebuild passes true.
                ICE_CO_CALL(&cContractEvent::init,
                            new IceCoArgsinit(sGameManager::instance()->getStageEntered() != 0));
                // Leaving set-up before stageMain keeps the loop from building again as soon as
                // stageMain returns.
                setPhase(kPhaseMain);
                ICE_CO_CALL(&cContractEvent::stageMain, new IceCoArgs);
            }
            // An ended phase falls through to here, and the loop yields once a frame until the
            // phase is set back to set-up.
            ICE_CO_YIELD();
        }
        ICE_CO_FINISH();
    }
    bool init(IceContext& ctx, IceContext::Stack& st)
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgsinit);
        // Records each build and whether it was a re-entry, for the test to compare.
        inits.push_back(args->reentered);
        setInputLock(true);
        sGameManager::instance()->startStage(args->reentered);
        // init stays suspended until no layer sets are pending after the stage start.
        while (getPendingSetLayers() != 0)
        {
            ICE_CO_YIELD();
        }
        ICE_CO_FINISH();
    }
    bool stageMain(IceContext& ctx, IceContext::Stack& st)
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        // beginPlay unlocks input and sets the stage-entered word, both of which the test checks
        // after the first frame.
        beginPlay();
        while (getPhase() != kPhaseEnded)
        {
            ICE_CO_YIELD();
        }
        // Counts how many times play ran to an ended phase.
        ++mainsEnded;
        ICE_CO_FINISH();
    }

    std::vector<bool> inits;
    int32_t mainsEnded = 0;
};

class cRecordingStore : public IceAchievementStore
{
public:
    // Keeps each unlocked name in order so a test can compare the full list.
    void setAchievement(const char* name) override { names.emplace_back(name); }
    void storeStats() override {}
    std::vector<std::string> names;
};

class cEventBaseSceneTest : public cSceneTest
{
protected:
    void SetUp() override
    {
        cSceneTest::SetUp();
        sGameManager::create()->init();
    }
    void TearDown() override
    {
        // Detaches the event from the scene before releasing it. A test that replaces the stage
        // scene sets mScene to null so this step is skipped.
        if (mScene != nullptr)
        {
            mScene->setStageEvent(nullptr);
        }
        mEvent.reset();
        sGameManager::destroy();
        cSceneTest::TearDown();
    }

    /// A scene with a recording event attached under it, as the stage scene attaches its event.
    cRecordingEvent& startStage()
    {
        mScene = startScene();
        mEvent = new cRecordingEvent(mStage);
        // setStageEvent lets the scene's services reach this event, and addChildTask makes the
        // scene run it each frame.
        mScene->setStageEvent(mEvent.get());
        mScene->addChildTask(mEvent.get());
        return *mEvent;
    }

    cSceneStageParams mStage{1, 0};
    cScene* mScene = nullptr;
    IceTSharedPointer<cRecordingEvent> mEvent;
};
} // namespace

TEST_F(cEventBaseSceneTest, ConstructionSetsTheStartingWordsAndLaunchesTheHudUpdate)
{
    // The flag is set beforehand, so the check below shows that construction clears it.
    sGameManager::instance()->setRunFlags(sGameManager::kRunFlagPartyWiped);
    IceTSharedPointer<cRecordingEvent> event(new cRecordingEvent(mStage));
    EXPECT_EQ(sGameManager::instance()->getRunFlags(), 0u) << "the stage-clear flag word starts cleared";
    EXPECT_EQ(event->getPhase(), cEventBase::kPhaseSetUp);
    EXPECT_EQ(event->getBossState(), cEventBase::kBossIdle) << "a new event has no battle state of -1";
    EXPECT_EQ(event->getFellowState(), cEventBase::kFellowNone);
    EXPECT_EQ(event->getStageState(), cEventBase::kStagePlay);
    EXPECT_TRUE(event->isBossRewardGiven());
    EXPECT_TRUE(event->isFreshStart());
    EXPECT_TRUE(event->isRemoveEnable());
    EXPECT_FALSE(event->isBossSceneFlag());
    EXPECT_EQ(event->getStageNo(), 1);
    EXPECT_EQ(event->getStageIndex(), 0);
    // main in group 0 and the HUD update in group 512: ending 512 leaves main alone.
    EXPECT_EQ(event->getLiveContextCount(), 3) << "main, the test's counter and the HUD update";
    // Killing the post-processing group takes effect on the next update, which leaves two live
    // contexts.
    event->killTaskGroup(cEventBase::kGroupPostProc);
    (void)event->update();
    EXPECT_EQ(event->getLiveContextCount(), 2);

    // A boss rush is set before the second construction, so it starts without a fresh start.
    sGameManager::instance()->setBossRush(true, false, false);
    IceTSharedPointer<cRecordingEvent> rush(new cRecordingEvent(mStage));
    EXPECT_FALSE(rush->isFreshStart()) << "a boss rush never starts from the stage marker";
}

TEST_F(cEventBaseSceneTest, AStageSequenceBuildsPlaysAndRebuildsThroughThePhase)
{
    mScene = startScene();
    IceTSharedPointer<cContractEvent> event(new cContractEvent(mStage));
    mScene->setStageEvent(event.get());
    mScene->addChildTask(event.get());
    // With stageEntered at 0, the first build is not a re-entry.
    sGameManager::instance()->setStageEntered(0);
    runFrames(1);
    EXPECT_EQ(event->inits, std::vector<bool>{false});
    EXPECT_EQ(event->getPhase(), cContractEvent::kPhaseMain);
    EXPECT_FALSE(mScene->getContext().isInputLock()) << "play began";
    EXPECT_EQ(sGameManager::instance()->getStageEntered(), 1u);
    EXPECT_TRUE(sGameManager::instance()->isCounting());

    // A boss defeat ends the phase; the death road sets it back to 0 and the stage is built again, now as
    // a re-entry.
    event->setPhase(cEventBase::kPhaseEnded);
    // stageMain sees the ended phase and returns once, and after that the loop only yields.
    runFrames(3);
    EXPECT_EQ(event->mainsEnded, 1);
    EXPECT_EQ(event->inits.size(), 1u) << "an ended phase only yields";
    // Back at set-up, the next frame builds again, now as a re-entry because play set stageEntered
    // to 1.
    event->setPhase(cEventBase::kPhaseSetUp);
    runFrames(1);
    EXPECT_EQ(event->inits, (std::vector<bool>{false, true}));
    EXPECT_EQ(event->getPhase(), cContractEvent::kPhaseMain);
    mScene->setStageEvent(nullptr);
}

TEST_F(cEventBaseSceneTest, SceneSwitchesGoThroughTheRunningManagerAndUnbuiltScenesMeetThePlaceholder)
{
    cRecordingEvent& event = startStage();
    cSceneParams::SPtr pushed(new cSceneStageParams(2, 1));
    // Factory for id 10. The pushed scene receives the exact params pointer passed in.
    mScenes.put(10, &cTestScene::make);
    event.pushSubScene(10, pushed.get(), true);
    runFrames(1);
    ASSERT_EQ(mManager->getStack().size(), 2u);
    EXPECT_EQ(mManager->getTopId(), 10);
    EXPECT_EQ(static_cast<cTestScene*>(mManager->getTopScene())->params, pushed.get());
    EXPECT_NE(mManager->getStack().front().scene.get(), nullptr) << "the stage scene is suspended, not ended";

    // Closing one level returns to the stage scene, id 9.
    event.closeSubScene(1);
    runFrames(1);
    EXPECT_EQ(mManager->getTopId(), 9);
    EXPECT_EQ(mManager->getTopScene(), mScene);

    // Credits (6) and congratulations (15) are not built: the placeholder stands in and leaves again.
    for (int32_t id : {6, 15})
    {
        SCOPED_TRACE(id);
        // A null factory marks the scene as not built, so the placeholder is used for it.
        mScenes.put(id, nullptr);
        event.pushSubScene(id, nullptr, false);
        // The switch is on top before any frame runs, and two frames later the placeholder has
        // left.
        EXPECT_EQ(mManager->getTopId(), id);
        runFrames(2);
        EXPECT_EQ(mManager->getTopId(), 9);
    }

    mScenes.put(12, &cTestScene::make);
    event.changeScene(12, nullptr);
    // The change replaces the stage scene, so the event is detached and mScene forgotten before
    // the frame runs, and tear-down then skips it.
    mScene->setStageEvent(nullptr);
    mScene = nullptr;
    runFrames(1);
    ASSERT_EQ(mManager->getStack().size(), 1u) << "the stage scene is replaced";
    EXPECT_EQ(mManager->getTopId(), 12);
}

TEST_F(cEventBaseSceneTest, WaitCountsUpByTheSceneTimeStep)
{
    cRecordingEvent& event = startStage();
    struct Case
    {
        float scale;
        float frames;
        int32_t took;
    };
    // A wait advances by the scene's time step. 30 frames at scale 0.5 take 60 update frames,
    // while 0 or negative frames take none.
    const Case cases[] = {{1.0f, 30.0f, 30}, {0.5f, 30.0f, 60}, {1.0f, 0.0f, 0}, {1.0f, -4.0f, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.scale << " " << c.frames);
        mScene->setTimeScale(c.scale);
        event.call(&cEventBase::waitProc, new cEventBase::IceCoArgsframes(c.frames));
        // 80 frames cover the longest case of 60.
        runFrames(80);
        EXPECT_EQ(event.took, c.took);
    }
    mScene->setTimeScale(1.0f);
}

TEST_F(cEventBaseSceneTest, BeginPlayUnlocksInputAndCountsPlayTimeOutsideABossRush)
{
    cRecordingEvent& event = startStage();
    sGameManager& game = *sGameManager::instance();
    for (bool rush : {false, true})
    {
        SCOPED_TRACE(rush);
        game.setBossRush(rush, false, false);
        game.setCounting(false);
        game.setStageEntered(0);
        event.setInputLock(true);
        event.beginPlay();
        // The input lock stays set only in a boss rush. The stage-entered word and play-time
        // counting are set either way.
        EXPECT_EQ(mScene->getContext().isInputLock(), rush);
        EXPECT_EQ(game.getStageEntered(), 1u);
        EXPECT_TRUE(game.isCounting());
    }
}

TEST_F(cEventBaseSceneTest, StageClearAchievementsByStageIndexAndNoneInABossRush)
{
    IceSAchievement::create();
    cRecordingStore store;
    IceSAchievement::setStore(&store);
    struct Case
    {
        int32_t index;
        bool rush;
        const char* name;
    };
    // For indices 0 to 7, stage index i unlocks achievement 1_(7+i): 0 gives 7, 3 gives 10 and 7
    // gives 14. Indices 8 and 9 unlock none, and so does the boss rush at index 3.
    const Case cases[] = {
        {0, false, "NEW_ACHIEVEMENT_1_7"},
        {3, false, "NEW_ACHIEVEMENT_1_10"},
        {7, false, "NEW_ACHIEVEMENT_1_14"},
        {8, false, nullptr},
        {9, false, nullptr},
        {3, true, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        store.names.clear();
        sGameManager::instance()->setBossRush(c.rush, false, false);
        // The stage number is the index plus one, so index 0 is stage 1.
        cSceneStageParams stage(c.index + 1, c.index);
        IceTSharedPointer<cEventBase> event(new cEventBase(stage));
        event->unlockStageClearAchievement();
        EXPECT_EQ(store.names,
                  c.name != nullptr ? std::vector<std::string>{c.name} : std::vector<std::string>{});
    }
    // Unhooks the local store before it goes out of scope.
    IceSAchievement::setStore(nullptr);
    IceSAchievement::destroy();
}

TEST_F(cEventBaseSceneTest, SoulOutDemoSetsItsStateInTheFrameItRuns)
{
    cRecordingEvent& event = startStage();
    event.setBossState(cEventBase::kBossDefeated);
    event.startBossDeadDemoSoulOut();
    // The call only starts the demo, and its state changes on the event's next frame.
    EXPECT_EQ(event.getBossState(), cEventBase::kBossDefeated);
    runFrames(1);
    EXPECT_EQ(event.getBossState(), cEventBase::kBossSoulOutDone);
}

TEST_F(cEventBaseSceneTest, ReachesTheSceneItRunsIn)
{
    cRecordingEvent& event = startStage();
    event.setInputLock(true);
    EXPECT_TRUE(mScene->getContext().isInputLock());
    event.setHitsDuringPause(true);
    EXPECT_TRUE(mScene->getContext().isHitsDuringPause());
    event.setCameraFollowRate(0.5f);
    EXPECT_FLOAT_EQ(mScene->getCamera()->getFollowRate(), 0.5f);
    event.setCameraFixedMode(true);
    EXPECT_TRUE(mScene->getCamera()->isFixedMode());
    event.setCameraFixedMode(false);
    event.setCameraTarget({300.0f, 140.0f, 0.0f}, false);
    IceVector3 at;
    event.getCameraPosition(at);
    EXPECT_FLOAT_EQ(at.x, mScene->getCamera()->getPosition().x);
    EXPECT_FALSE(event.isCameraCatchingUp());
    event.cameraShake(4.0f, 10.0f);
    // The shake offset shows only after a frame has run.
    runFrames(1);
    EXPECT_NE(mScene->getCamera()->getShakeOffset().x, 0.0f);
    EXPECT_NE(mScene->getCamera()->getShakeOffset().y, 0.0f);
    {
        // Without a factory of a test's own the index picks the character.
        const IceTSharedPointer<cWork> made(event.createPlayer(0, true));
        const auto* torhaven = dynamic_cast<const cPlTorhaven*>(made.get());
        ASSERT_NE(torhaven, nullptr);
        EXPECT_NE(torhaven->controlFlags & cPlBase::kControlEntry, 0u);
        const IceTSharedPointer<cWork> ostric(event.createPlayer(2, false));
        const auto* caster = dynamic_cast<const cPlOstric*>(ostric.get());
        ASSERT_NE(caster, nullptr);
        EXPECT_EQ(caster->controlFlags & cPlBase::kControlEntry, 0u);
        EXPECT_EQ(caster->getCharacter(), cPlBase::kCharOstric);
    }

    IceWeakLink<cWork> work = place(new cTestWork, 6);
    // setAllRemove deletes the placed work at once, so its weak link reads null, and the input
    // lock set earlier stays set.
    event.setAllRemove();
    EXPECT_EQ(work.get(), nullptr);
    EXPECT_TRUE(mScene->getContext().isInputLock());

    cEventBase& base = event;
    // Calls through the base reference reach the recording overrides in call order.
    base.startGamePause();
    base.launchPlayerDead();
    EXPECT_EQ(event.calls, (std::vector<const char*>{"pause", "dead"}));
    // stageRequestA and stageRequestB are only called here, with no expectation on their result.
    base.stageRequestA({1.0f, 2.0f, 0.0f});
    base.stageRequestB({1.0f, 2.0f, 0.0f});
}

TEST_F(cEventBaseSceneTest, WithoutASceneTheServicesLogAndDoNothing)
{
    IceTSharedPointer<cRecordingEvent> event(new cRecordingEvent(mStage));
    ASSERT_EQ(game().getCurrentScene(), nullptr);
    testing::internal::CaptureStderr();
    event->setInputLock(true);
    event->setHitsDuringPause(true);
    event->pushSubScene(10, nullptr, false);
    event->closeSubScene(1);
    event->changeScene(9, nullptr);
    event->setCameraTarget({1.0f, 1.0f, 0.0f}, false);
    event->cameraShake(1.0f, 1.0f);
    IceVector3 at{5.0f, 6.0f, 0.0f};
    // With no scene, getCameraPosition leaves its argument as it was, 5 on x.
    event->getCameraPosition(at);
    event->setAllRemove();
    event->placePlayer({1.0f, 1.0f, 0.0f}, 1.0f);
    event->requestCharacterChange(1);
    event->setPlayerScreenClamp(true);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FLOAT_EQ(at.x, 5.0f);
    EXPECT_FALSE(event->isCameraCatchingUp());
    // Each service writes "game: <name>: no " to stderr. The camera calls share the name "camera".
    for (const char* what :
         {"setInputLock", "setHitsDuringPause", "pushSubScene", "closeSubScene", "changeScene", "camera",
          "setAllRemove", "placePlayer", "requestCharacterChange", "setPlayerScreenClamp"})
    {
        EXPECT_NE(log.find(std::string("game: ") + what + ": no "), std::string::npos) << what << "\n" << log;
    }
    // With no scene current, the time step falls back to 1.
    EXPECT_FLOAT_EQ(cEventBase::getTimeStep(), 1.0f);
}
