/*
 * Checks IceSApplication's frame loop against a fake game and the null graphics back end, whose
 * trace lists executed commands in order. Probes are ProbeTask children of the application's root
 * task, so they run inside each frame's update. Each one records what that moment shows: how much
 * of the trace has executed, the frame counter and update flag, keyboard state, or the game's
 * music index. initFrame starts the game and records device creation; later frames update the
 * tasks and then hand their scene commands on.
 */
#include "engine/platform/IceSApplication.h"

#include "engine/core/IceFrameClock.h"
#include "engine/core/IceTaskNode.h"
#include "engine/platform/IceSInputEng.h"
#include "engine/render/IceGraCmd.h"
#include "engine/render/IceSGraEng.h"
#include "engine/render/IceSWndEng.h"
#include "engine/render/backend/null/IceGraBackEndNull.h"
#include "tests/support/FakeGame.h"
#include "tests/support/FakeHostInput.h"
#include "tests/support/IceEngineFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
using E = IceSGraEng;

/// The frame's own commands in the trace; what the widgets record and draw lies between them.
std::vector<int32_t> frameIds(const IceGraBackEndNull& backEnd)
{
    // Keeps trace order and drops every other command, so two frames give the BeginScene,
    // EndScene, Flip pattern twice.
    std::vector<int32_t> ids;
    for (const IceGraBackEndNull::TraceEntry& entry : backEnd.trace())
    {
        if (entry.id == E::CmdInit::kId || entry.id == E::CmdBeginScene::kId ||
            entry.id == E::CmdEndScene::kId || entry.id == E::CmdFlip::kId)
        {
            ids.push_back(entry.id);
        }
    }
    return ids;
}

/// A task of the application's tree that runs a probe every frame.
class ProbeTask final : public IceTaskNode
{
public:
    explicit ProbeTask(std::function<void()> probe) : mProbe(std::move(probe)) {}
    bool update() override
    {
        mProbe();
        // With false the probe stays in the tree: the tests expect one call per frame, three calls
        // over three frames.
        return false;
    }

private:
    std::function<void()> mProbe;
};

class IceSApplicationTest : public IceEngineFixture
{
protected:
    void SetUp() override
    {
        // The fake game goes in before the fixture's own SetUp, so it is already in place when
        // that setup runs.
        FakeGame::install();
        IceEngineFixture::SetUp();
    }

    void attachProbe(std::function<void()> probe)
    {
        // The fixture keeps no handle to the probe; it is reached only through the root task.
        app().rootTask()->addChildTask(new ProbeTask(std::move(probe)));
    }
};

TEST_F(IceSApplicationTest, FirstFrameCreatesTheDeviceThenStartsTheGameInsideTheScene)
{
    size_t executedAtGameStart = 0;
    bool widgetsReadyAtGameStart = false;
    FakeGame::onInitialize = [&]
    {
        // A size of 0 here means no command has executed yet when the game's initialize hook runs,
        // although CmdInit is the first entry the frame records.
        executedAtGameStart = nullBackEnd().trace().size();
        widgetsReadyAtGameStart = IceSWndEng::instance()->getRootView() != nullptr;
    };
    initFrame();

    EXPECT_EQ(FakeGame::initializeCalls, 1);
    // The widget engine was ready, and nothing executed, when the game started.
    EXPECT_TRUE(widgetsReadyAtGameStart);
    EXPECT_EQ(executedAtGameStart, 0u);
    EXPECT_EQ(frameIds(nullBackEnd()), (std::vector<int32_t>{E::CmdInit::kId, E::CmdBeginScene::kId,
                                                             E::CmdEndScene::kId, E::CmdFlip::kId}));
    EXPECT_EQ(nullBackEnd().trace().front().id, E::CmdInit::kId);
    EXPECT_TRUE(nullBackEnd().hasDevice());
    // No update in the first frame.
    EXPECT_EQ(IceFrameClock::get().getFrameCounter(), 0u);
}

TEST_F(IceSApplicationTest, OrdinaryFramesRecordSceneAndFlipAroundTheUpdateAndNeverRestartTheGame)
{
    initFrame();
    // Clearing drops the first frame's commands, so the trace starts with the next frame's
    // BeginScene.
    nullBackEnd().clearTrace();
    std::vector<int32_t> executedDuringUpdate;
    // If frame one leaves N entries in the trace, the probe sees 0 in its first update and N in
    // its second.
    attachProbe([&] { executedDuringUpdate.push_back(static_cast<int32_t>(nullBackEnd().trace().size())); });

    runFrames(1);
    const auto firstFrame = static_cast<int32_t>(nullBackEnd().trace().size());
    runFrames(1);

    EXPECT_EQ(frameIds(nullBackEnd()),
              (std::vector<int32_t>{E::CmdBeginScene::kId, E::CmdEndScene::kId, E::CmdFlip::kId,
                                    E::CmdBeginScene::kId, E::CmdEndScene::kId, E::CmdFlip::kId}));
    EXPECT_EQ(nullBackEnd().trace().front().id, E::CmdBeginScene::kId);
    EXPECT_EQ(nullBackEnd().trace().back().id, E::CmdFlip::kId);
    // Each frame's commands execute after its update, at the hand-off.
    EXPECT_EQ(executedDuringUpdate, (std::vector<int32_t>{0, firstFrame}));
    EXPECT_EQ(FakeGame::initializeCalls, 1);
    EXPECT_EQ(IceSGraEng::instance()->droppedRecords(), 0u);
}

TEST_F(IceSApplicationTest, TasksSeeThePreviousFramesCountWhileTheUpdateFlagIsSet)
{
    struct Seen
    {
        uint32_t counter;
        bool inUpdate;
    };
    std::vector<Seen> seen;
    attachProbe(
        [&] {
            // Each call stores the counter and flag as seen from inside the update; frame k is
            // expected to see k, the count before its own increment.
            seen.push_back({IceFrameClock::get().getFrameCounter(), IceFrameClock::get().isInUpdate()});
        });

    runFrames(3);

    ASSERT_EQ(seen.size(), 3u);
    for (uint32_t frame = 0; frame < 3; ++frame)
    {
        EXPECT_EQ(seen[frame].counter, frame);
        EXPECT_TRUE(seen[frame].inUpdate);
    }
    EXPECT_EQ(IceFrameClock::get().getFrameCounter(), 3u);
    EXPECT_FALSE(IceFrameClock::get().isInUpdate());
    EXPECT_EQ(app().timeStep(), 1.0f);
}

TEST_F(IceSApplicationTest, AKeyPressedBeforeAFrameIsPressedForTasksInThatFrame)
{
    const int32_t key = 10;
    // Key index 10 must map to a nonzero virtual key for the fake host to hold it.
    const int32_t virtualKey = IceSInputEng::virtualKeyFromKeyIndex(key);
    ASSERT_NE(virtualKey, 0);
    std::vector<bool> pressed;
    attachProbe(
        [&]
        { pressed.push_back(IceSInputEng::instance()->device(IceSInputEng::kKeyboardId).isPressed(key)); });

    runFrames(1);
    // The key stays in keysDown for both later frames; the result false, true, false shows
    // isPressed reports only the first frame of a hold.
    input().keysDown.insert(virtualKey);
    runFrames(2);

    EXPECT_EQ(pressed, (std::vector<bool>{false, true, false}));
}

TEST_F(IceSApplicationTest, BackgroundMusicIndexIsClearedOnTheFirstFrameWithoutMusic)
{
    runFrames(2);
    // While no music is wanted the game is not asked.
    EXPECT_EQ(FakeGame::bgmQueries, 0);

    // With music playing, the game is asked once per frame and the index is left alone: two
    // frames, two queries.
    FakeGame::bgmIndex = 3;
    FakeGame::bgmPlaying = true;
    runFrames(2);
    EXPECT_EQ(FakeGame::bgmIndex, 3);
    EXPECT_EQ(FakeGame::bgmQueries, 2);

    // On the first frame without music the task still sees index 3, and the index becomes -1 only
    // after that frame; that frame makes the third query, and later frames ask nothing more.
    FakeGame::bgmPlaying = false;
    bool indexSeenByTask = false;
    attachProbe([&] { indexSeenByTask = FakeGame::bgmIndex == 3; });
    runFrames(1);
    EXPECT_TRUE(indexSeenByTask);
    EXPECT_EQ(FakeGame::bgmIndex, -1);
    EXPECT_EQ(FakeGame::bgmQueries, 3);

    runFrames(2);
    EXPECT_EQ(FakeGame::bgmQueries, 3);
    EXPECT_EQ(FakeGame::bgmIndex, -1);
}

TEST(IceSApplication, FramesRunWithoutGraphicsOrGame)
{
    // No graphics and no game hooks: the application is created and destroyed by hand, without the
    // fixture.
    IceSApplication::setGraphics(nullptr);
    IceGameHooks::clear();
    IceSApplication::create();
    int32_t updates = 0;
    IceSApplication::instance()->rootTask()->addChildTask(new ProbeTask([&] { ++updates; }));
    // initFrame runs no update, so two stepFrame calls give exactly two updates and a counter of
    // 2.
    IceSApplication::instance()->initFrame();
    IceSApplication::instance()->stepFrame();
    IceSApplication::instance()->stepFrame();
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(IceFrameClock::get().getFrameCounter(), 2u);
    IceSApplication::destroy();
}
} // namespace
