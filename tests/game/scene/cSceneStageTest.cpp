/*
 * Tests the stage scene on the fixture's scene manager. SetUp creates the game manager and routes
 * stage event creation through makePlainEvent so every event made is counted. It also registers
 * the stage scene's builder, and pushStage then pushes a stage and runs one frame. The tests check
 * four things: a fresh stage resets the game manager's counters and builds one event parented to
 * the scene; play time grows only while the stage is on top; getPlayer follows the event's player;
 * and a stage with no event logs and unwinds to the title. A last test checks how
 * cSceneStageParams::forStory maps story numbers.
 */
#include "game/scene/cSceneStage.h"

#include "game/event/cEventBase.h"
#include "game/framework/sGameManager.h"
#include "game/scene/cSceneParams.h"
#include "tests/game/framework/cSceneTestFixture.h"
#include "tests/game/support/cTestSeams.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Counts calls to makePlainEvent; SetUp sets it back to zero so each test sees only its own
// events.
int32_t sEventsMade = 0;

// Event factory installed through cTestSeams: it builds a bare cEventBase from the params and
// counts it, so a test can tell how many stage events a scene asked for.
cEventBase* makePlainEvent(const cSceneStageParams& params)
{
    ++sEventsMade;
    return new cEventBase(params);
}

/// Stage scenes pushed on a stack of their own, with a stand-in stage event for every stage.
class cSceneStageTest : public cSceneTest
{
protected:
    void SetUp() override
    {
        cSceneTest::SetUp();
        // The game manager exists before the factory and builder are set, and it is destroyed only
        // after the base TearDown has run.
        sGameManager::create()->init();
        sEventsMade = 0;
        cTestSeams::setStageEventFactory(&makePlainEvent);
        mScenes.put(cSceneStage::kSceneId, &cSceneStage::make);
    }
    void TearDown() override
    {
        // Clearing the factory puts the default stage event creation back for the tests that
        // follow.
        cTestSeams::setStageEventFactory(nullptr);
        cSceneTest::TearDown();
        sGameManager::destroy();
    }

    // One frame is run so the push takes effect; the cast gives null when the top scene is not a
    // stage, for example after a stage has unwound.
    cSceneStage* pushStage(int32_t stage, int32_t index)
    {
        EXPECT_TRUE(mManager->push(cSceneStage::kSceneId, new cSceneStageParams(stage, index), false, false));
        runFrames(1);
        return dynamic_cast<cSceneStage*>(mManager->getTopScene());
    }

    static sGameManager& game() { return *sGameManager::instance(); }
};

TEST_F(cSceneStageTest, AFreshStageClearsTheCountersMakesItsEventAndCountsPlayTimeOnlyWhileOnTop)
{
    // Nonzero play time and entered count before the push let the test see that a fresh stage
    // resets both.
    game().setPlayTime(5000);
    game().setStageEntered(3);
    game().resume();
    cSceneStage* stage = pushStage(10, 9);
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(sEventsMade, 1);
    ASSERT_NE(stage->getStageEvent(), nullptr);
    EXPECT_EQ(stage->getStageEvent()->getParent(), static_cast<IceTask*>(stage));
    EXPECT_EQ(game().getStageEntered(), 0u);
    // At most the one frame run inside pushStage has been counted.
    EXPECT_LE(game().getPlayTime(), 1u);

    runFrames(10);
    const uint32_t counted = game().getPlayTime();
    // Ten frames on top move the play time to about 10; the check allows 9 to 11.
    EXPECT_GE(counted, 9u);
    EXPECT_LE(counted, 11u);

    // A pause pushed over it, the stage kept drawn: the stage stands still.
    mScenes.put(10, &cTestScene::make);
    ASSERT_TRUE(mManager->push(10, nullptr, false, true));
    runFrames(20);
    EXPECT_EQ(game().getPlayTime(), counted);
    mManager->pop(1);
    runFrames(5);
    EXPECT_GT(game().getPlayTime(), counted);
    EXPECT_EQ(sEventsMade, 1) << "resuming makes no second event";
}

TEST_F(cSceneStageTest, TheStageAnswersItsEventsPlayerAndNullWithoutOne)
{
    cSceneStage* stage = pushStage(1, 0);
    ASSERT_NE(stage, nullptr);
    ASSERT_NE(stage->getStageEvent(), nullptr);
    EXPECT_EQ(stage->getPlayer(), nullptr) << "the event has no player yet";
    IceTSharedPointer<cTestWork> player(new cTestWork(cWork::kKindPlayer));
    stage->getStageEvent()->setPlayer(player.get());
    EXPECT_EQ(stage->getPlayer(), player.get());
    player.reset();
    EXPECT_EQ(stage->getPlayer(), nullptr) << "a player that is gone is not answered";
}

TEST_F(cSceneStageTest, AStageWithoutAnEventLogsOnceAndGivesEverySceneUpToTheTitle)
{
    // sEventsMade stays at 0 below, so these indexes are refused before the installed factory is
    // ever called.
    for (const int32_t index : {-1, 10, 1000})
    {
        EXPECT_EQ(cEventBase::createStageEvent(cSceneStageParams(1, index)), nullptr) << index;
    }
    EXPECT_EQ(sEventsMade, 0);
    // The stage map below the stage: it would start the same stage again, so it goes too.
    mScenes.put(8, &cTestScene::make);
    mScenes.put(cSceneStage::kTitleSceneId, &cTestScene::make);
    // Scene 8 sits under the stage; the stack is expected to end holding only the title, so scene
    // 8 must be removed as well.
    ASSERT_TRUE(mManager->push(8, nullptr, false, false));
    runFrames(1);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(mManager->push(cSceneStage::kSceneId, new cSceneStageParams(11, 10), false, false));
    runFrames(5);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_EQ(mManager->getStack().size(), 1u);
    EXPECT_EQ(mManager->getTopId(), cSceneStage::kTitleSceneId);
    const std::string line = "game: the stage scene has no stage event; going back to the title.\n";
    // find equal to rfind means the line appears at most once; the next check makes it exactly
    // once.
    EXPECT_EQ(log.find(line), log.rfind(line)) << log;
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_NE(log.find("game: stage 11 (index 10) has no stage event."), std::string::npos) << log;

    // Without the test's events a stage past the last has none either, and the title is not built: its
    // stand-in leaves.
    cTestSeams::setStageEventFactory(nullptr);
    EXPECT_EQ(cEventBase::createStageEvent(cSceneStageParams(11, 10)), nullptr);
    // With no builder for the title, unwinding the stage leaves the stack empty.
    mScenes.put(cSceneStage::kTitleSceneId, nullptr);
    EXPECT_TRUE(mManager->push(cSceneStage::kSceneId, new cSceneStageParams(11, 10), false, false));
    runFrames(5);
    EXPECT_TRUE(mManager->getStack().empty()) << "nothing is left to idle on a black screen";
}

TEST(cSceneStageParams, AStoryStageOutsideOneToNineStartsStageOne)
{
    // Each row holds the asked story number and the expected stageNo and stageIndex; the index is
    // stageNo minus 1, and 0, 10 and 12 all fall back to stage 1 with index 0.
    const struct
    {
        int32_t asked;
        int32_t stage;
        int32_t index;
    } cases[] = {{1, 1, 0}, {9, 9, 8}, {0, 1, 0}, {10, 1, 0}, {12, 1, 0}};
    for (const auto& c : cases)
    {
        const IceTSharedPointer<cSceneStageParams> params(cSceneStageParams::forStory(c.asked));
        EXPECT_EQ(params->stageNo, c.stage) << c.asked;
        EXPECT_EQ(params->stageIndex, c.index) << c.asked;
    }
}
} // namespace
