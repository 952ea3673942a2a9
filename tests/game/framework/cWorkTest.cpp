/*
 * Checks cWork behaviour on a running scene: sounds delayed on a coroutine that a task group can
 * cancel, removal through the game's remove mask, boss states relayed through the scene's stage
 * event, input lock, and sequences created as children. cSoundWork records immediate plays with
 * their frame so timing can be measured. cBossTest also creates the data and game managers and a
 * started game record, because boss defeat changes lives held there.
 */
#include "game/framework/cWork.h"

#include "game/event/cEventBase.h"
#include "game/scene/cSceneParams.h"
#include "game/framework/cGameData.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "tests/game/framework/cSceneTestFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
/// Records every sound that reaches the immediate path, with the frame it came in.
class cSoundWork : public cTestWork
{
public:
    // Records only calls with no delay and then forwards to cWork. The delayed sound later shows
    // up in played, so the waiting coroutine in cWork must come back through this override with no
    // delay.
    void playSound(IceSSoundEng::IcePlayer::SPtr& out, uint32_t hash, uint32_t flags, float delay,
                   int32_t group) override
    {
        if (delay <= 0.0f)
        {
            // The frame counter at play time lets the test check exactly when a delayed sound
            // fired.
            played.push_back({hash, flags, group, IceFrameClock::get().getFrameCounter()});
        }
        cWork::playSound(out, hash, flags, delay, group);
    }
    struct Played
    {
        uint32_t hash, flags;
        int32_t group;
        uint32_t frame;
    };
    std::vector<Played> played;
};

using cWorkTest = cSceneTest;
} // namespace

TEST_F(cWorkTest, DelayedSoundPlaysAfterItsDelayAndNeverOnceItsGroupStops)
{
    startScene();
    IceWeakLink<cSoundWork> work = place(new cSoundWork, 6);
    IceSSoundEng::IcePlayer::SPtr out(nullptr);
    work->playSound(out, 0x1234, 0x8001, 30.0f, 128);
    EXPECT_FALSE(out);
    EXPECT_TRUE(work->played.empty()) << "a delayed sound does not play in the call";
    const uint32_t start = IceFrameClock::get().getFrameCounter();
    // Launched outside the frame, the waiting coroutine first runs in the next update and counts 30 frames
    // of waiting from there.
    runFrames(30);
    EXPECT_TRUE(work->played.empty());
    // The 31st frame plays it, and the counter it reads then is start + 30, matching the comment
    // above about when the wait begins.
    runFrames(1);
    ASSERT_EQ(work->played.size(), 1u);
    EXPECT_EQ(work->played[0].hash, 0x1234u);
    EXPECT_EQ(work->played[0].flags, 0x8001u);
    EXPECT_EQ(work->played[0].group, 128);
    EXPECT_EQ(work->played[0].frame, start + 30);

    work->playSound(out, 0x5678, 0x8003, 10.0f, 128);
    runFrames(5);
    // Killing group 128 five frames into a ten-frame delay cancels the sound before it fires.
    work->killTaskGroup(128);
    runFrames(20);
    EXPECT_EQ(work->played.size(), 1u) << "stopping the group cancels the sound";

    // A zero delay plays inside the call, so played grows at once even though no sound answers to
    // this hash.
    work->playSound(out, 0xFFFFFFFFu, 0xFFFFFFFFu, 0.0f, 128);
    EXPECT_EQ(work->played.size(), 2u);
    EXPECT_FALSE(out) << "no sound is loaded, so the handle stays empty";
}

TEST_F(cWorkTest, RemoveRequestEndsTheKindsOfTheMaskUnlessRefused)
{
    struct Case
    {
        const char* name;
        bool event;
        bool accepts;
        bool enemyGoes;
    };
    const Case cases[] = {
        {"no stage event", false, true, true},
        {"stage event", true, true, true},
        {"work refuses", false, false, false},
        {"work refuses under a stage event", true, false, false},
    };
    cSceneStageParams stage(1, 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Reuses the top scene across cases and starts one only when none is running.
        cScene* scene = mManager->getTopScene() != nullptr ? mManager->getTopScene() : startScene();
        IceTask::SPtr event;
        if (c.event)
        {
            auto* e = new cEventBase(stage);
            event = e;
            scene->setStageEvent(e);
        }
        auto* enemy = new cTestWork(cWork::kKindEnemy);
        enemy->accepts = c.accepts;
        IceWeakLink<cWork> enemyLink = place(enemy, 6);
        IceWeakLink<cWork> shot = place(new cTestWork(cWork::kKindEnemyShot), 7);
        IceWeakLink<cWork> gimmick = place(new cTestWork(cWork::kKindGimmick), 2);
        game().setRemoveMask(0x12);
        // Two frames let the removal happen; the mask is cleared afterwards so it does not carry
        // into the next case.
        runFrames(2);
        game().setRemoveMask(0);
        EXPECT_EQ(enemyLink.get() == nullptr, c.enemyGoes);
        EXPECT_EQ(shot.get(), nullptr);
        EXPECT_NE(gimmick.get(), nullptr) << "kind 6 is not in the mask";
        scene->setStageEvent(nullptr);
        scene->createUpdateTasks();
    }
}

TEST_F(cWorkTest, RemovedWorkIsHiddenAndStopsItsGroupsInTheSameFrame)
{
    startScene();
    cTestWork* work = place(new cTestWork(cWork::kKindEnemy), 6);
    IceTSharedPointer<cTestWork> hold(work);
    // Starts a colour pulse that the post-process advances each frame, so the added red rises
    // above 0 after one frame.
    work->getColorCycle().setPulse(4, 0.0f, 1.0f, false, 30.0f, -1.0f);
    runFrames(1);
    const float before = work->getOwnAddColor().r;
    EXPECT_GT(before, 0.0f);
    game().setRemoveMask(1u << cWork::kKindEnemy);
    runFrames(1);
    game().setRemoveMask(0);
    EXPECT_FALSE(work->getOwnVisible());
    EXPECT_TRUE(work->isEndRequested());
    runFrames(2);
    // The added colour stays at its value from before the removal, showing the post-process ran no
    // further.
    EXPECT_FLOAT_EQ(work->getOwnAddColor().r, before) << "the post-process stopped with the removal";
    EXPECT_EQ(work->getParent(), nullptr);
}

namespace
{
// Builds the managers and a new game before starting the scene, then attaches a stage event.
// TearDown detaches the event before destroying the managers in reverse order of creation.
class cBossTest : public cSceneTest
{
protected:
    void SetUp() override
    {
        cSceneTest::SetUp();
        sDataManager::create();
        sGameManager::create()->init();
        record = sDataManager::instance()->getGameData(0);
        record->startNewGame(0, 0);
        sGameManager::instance()->setGameData(record);
        scene = startScene();
        event = new cEventBase(stage);
        scene->setStageEvent(event.get());
    }
    void TearDown() override
    {
        scene->setStageEvent(nullptr);
        event.reset();
        sGameManager::destroy();
        sDataManager::destroy();
        cSceneTest::TearDown();
    }

    cGameData* record = nullptr;
    cScene* scene = nullptr;
    cSceneStageParams stage{1, 0};
    IceTSharedPointer<cEventBase> event;
};
} // namespace

TEST_F(cBossTest, DefeatGivesOneExtraLifeOnlyWhenTheRewardWasNotGiven)
{
    struct Case
    {
        const char* name;
        // A static cWork setter that puts the boss into a state before it is defeated.
        void (*before)();
        int32_t extraLives;
    };
    const Case cases[] = {
        {"dying then defeated", &cWork::setBossStateDying, 1},
        {"appeared then defeated", &cWork::setBossStateAppear, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Defeat ends the phase and locks input, so both are reset before each case.
        event->setPhase(0);
        scene->getContext().setInputLock(false);
        const uint8_t lives = sGameManager::instance()->getLives();
        c.before();
        cWork::setBossStateDefeated();
        EXPECT_EQ(sGameManager::instance()->getLives(), lives + c.extraLives);
        EXPECT_EQ(event->getBossState(), cEventBase::kBossDefeated);
        EXPECT_EQ(event->getPhase(), cEventBase::kPhaseEnded);
        EXPECT_TRUE(event->isBossRewardGiven());
        EXPECT_TRUE(scene->getContext().isInputLock());
        // The reward flag already set keeps a repeated defeat from granting another life.
        cWork::setBossStateDefeated();
        EXPECT_EQ(sGameManager::instance()->getLives(), lives + c.extraLives)
            << "a second defeat does nothing";
    }
}

TEST_F(cBossTest, StatesAnswerWithAndWithoutAnEvent)
{
    // A new event starts at 0, and isBossStateNot(5) is true for it.
    EXPECT_EQ(event->getBossState(), 0) << "a new event has no battle state of -1";
    EXPECT_TRUE(cWork::isBossStateNot(5));
    cWork::setBossState2();
    EXPECT_EQ(cWork::getBossState(), 2);
    cWork::setBossState3();
    EXPECT_EQ(cWork::getBossState(), 3);
    cWork::setBossState9();
    EXPECT_EQ(cWork::getBossState(), 9);
    EXPECT_FALSE(cWork::isBossStateNot(9));
    event->setBossState(cEventBase::kBossNone);
    EXPECT_FALSE(cWork::isBossStateNot(9));

    // In a boss rush, dying is ignored and the reward is counted as given on appearance.
    sGameManager::instance()->setBossRush(true, false, false);
    cWork::setBossStateAppear();
    cWork::setBossStateDying();
    EXPECT_EQ(cWork::getBossState(), cEventBase::kBossAppeared) << "no dying state in a boss rush";
    EXPECT_TRUE(event->isBossRewardGiven());

    // With no event, getBossState answers -1, isBossStateNot answers false, and defeat leaves the
    // detached event untouched.
    scene->setStageEvent(nullptr);
    EXPECT_EQ(cWork::getBossState(), -1);
    EXPECT_FALSE(cWork::isBossStateNot(3));
    cWork::setBossStateDefeated();
    EXPECT_EQ(event->getBossState(), cEventBase::kBossAppeared);
}

TEST_F(cWorkTest, InputLockSilencesTheButtonsOfWorks)
{
    cScene* scene = startScene();
    input().keysDown.insert(0x25);
    runFrames(1);
    const bool held = game().isButtonHeld(0);
    EXPECT_EQ(cWork::isButtonHeld(0), held);
    scene->getContext().setInputLock(true);
    // The lock makes held and pressed false whatever the device reports.
    EXPECT_FALSE(cWork::isButtonHeld(0));
    EXPECT_FALSE(cWork::isButtonPressed(0));
}

TEST_F(cWorkTest, ObjSeqsAreIndependentChildrenOnTheWorksLayer)
{
    startScene();
    cTestWork* work = place(new cTestWork, 8);
    IceObjSeq* a = work->createObjSeq("BlackBg00.osb");
    IceObjSeq* b = work->createObjSeq("BlackBg00.osb");
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    // Each sequence is a separate object with the work as both its task parent and its object
    // parent.
    EXPECT_EQ(a->IceTaskNode::getParent(), work);
    EXPECT_EQ(b->IceTaskNode::getParent(), work);
    EXPECT_EQ(a->IceObjParams::getParent(), work);
    EXPECT_FALSE(cWork::isResourceLoaded("NotThere.osb"));
    EXPECT_FALSE(cWork::isResourceLoaded(nullptr));
}
