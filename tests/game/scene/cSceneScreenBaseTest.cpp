/*
 * Checks the shared screen base. It covers how load, build, move and exit follow each other across
 * frames with the fade in and fade out, the static helpers that wrap a cursor index, the four
 * sound cues, and the side-panel frame object. cStepScreen overrides each step and notes its name
 * with the frame counter, so a test can read back both order and timing. cFramedScreen builds the
 * side-panel frame twice to show that the first one is kept. Screens are pushed through the
 * fixture and driven frame by frame with step and runUntil.
 */
#include "game/scene/cSceneScreenBase.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/world/IcePlayer.h"
#include "game/hud/cHudGameBg.h"
#include "tests/game/framework/cGameSceneTestFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace
{
/// A screen that overrides every step and records them with the frame each ran in.
class cStepScreen : public cSceneScreenBase
{
public:
    using cSceneScreenBase::cSceneScreenBase;

    bool load(IceContext& ctx, IceContext::Stack& st) override
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        // Coroutine load: notes itself, waits on the base loader for the side-panel sets, and
        // notes again once that call returns.
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        note("load");
        ICE_CO_CALL(&cSceneScreenBase::loadSideBgData, new IceCoArgs);
        note("loaded");
        ICE_CO_FINISH();
    }
    void buildObjects() override { note("build"); }
    bool move(IceContext& ctx, IceContext::Stack& st) override
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        note("move");
        // Sleeping two frames shows up as a gap of 3 between the move and moved frame counters.
        ICE_CO_SLEEP(2);
        note("moved");
        ICE_CO_FINISH();
    }
    void onExit() override { note("exit"); }

    void note(const char* what)
    {
        // Each entry reads name@frame, e.g. "move@57"; the tests split it at the @ to get the name
        // and the frame.
        steps.push_back(std::string(what) + "@" + std::to_string(IceFrameClock::get().getFrameCounter()));
    }
    std::vector<std::string> steps;
};

/// A screen that loads the side-panel sets and makes its frame twice while building.
class cFramedScreen : public cStepScreen
{
public:
    using cStepScreen::cStepScreen;

    void buildObjects() override
    {
        createGameBgNX();
        first = getGameBgNX();
        // The second call passes a transform, yet the tests expect the frame object from the first
        // call to remain.
        createGameBgNX(&transform);
    }

    cHudGameBgNX* first = nullptr;
    IceObjParams transform;
};

float fadeAlpha()
{
    const IceObjSeq* fade = cGameSceneTest::manager()->getFadeObject();
    // Returns -1 when there is no fade object, so a missing fade never matches the 0 or 1 the
    // tests expect.
    return fade != nullptr ? fade->getOwnModColor().a : -1.0f;
}

using cSceneScreenBaseTest = cGameSceneTest;
} // namespace

TEST_F(cSceneScreenBaseTest, AScreenThatOverridesNothingFadesInAndStays)
{
    const uint32_t start = IceFrameClock::get().getFrameCounter();
    cSceneScreenBase* screen = pushScene<cSceneScreenBase>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getParams(), nullptr);
    EXPECT_TRUE(manager()->isFading()) << "the fade in started in the first frame";
    // The fade in must end within 40 frames of running and within 18 frames of the push.
    ASSERT_TRUE(runUntil([] { return !manager()->isFading(); }, 40));
    EXPECT_LE(IceFrameClock::get().getFrameCounter() - start, 18u);
    EXPECT_FLOAT_EQ(fadeAlpha(), 0.0f) << "the view shows";
    // Without an override the move step never finishes, so after 300 more frames the screen is
    // still on top with no fade running.
    step(300);
    EXPECT_EQ(manager()->getTopScene(), screen) << "the default move never ends";
    EXPECT_FALSE(manager()->isFading());
}

TEST_F(cSceneScreenBaseTest, StepsRunInOrderEachInTheFrameTheOneBeforeReturned)
{
    cStepScreen* screen = pushScene<cStepScreen>();
    ASSERT_NE(screen, nullptr);
    // Waits until the last note starts with "exit", which is the final step.
    ASSERT_TRUE(
        runUntil([&] { return !screen->steps.empty() && screen->steps.back().rfind("exit", 0) == 0; }, 200));
    const auto frameOf = [&](size_t i)
    { return std::stoi(screen->steps[i].substr(screen->steps[i].find('@') + 1)); };
    const char* order[] = {"load", "loaded", "build", "move", "moved", "exit"};
    ASSERT_EQ(screen->steps.size(), std::size(order));
    for (size_t i = 0; i < std::size(order); ++i)
    {
        EXPECT_EQ(screen->steps[i].substr(0, screen->steps[i].find('@')), order[i]);
    }
    EXPECT_EQ(frameOf(1), frameOf(2)) << "build follows the load in its frame";
    EXPECT_EQ(frameOf(4) - frameOf(3), 3) << "the move slept two frames";
    EXPECT_GT(frameOf(5), frameOf(4)) << "the fade out took frames";
    EXPECT_FALSE(manager()->isFading());
    EXPECT_FLOAT_EQ(fadeAlpha(), 1.0f) << "faded out at the exit";
    std::vector<std::string> loaded;
    for (const IceRes::SPtr& res : screen->getLoadedSpriteSets())
    {
        loaded.push_back(res->name());
    }
    // The side-panel load leaves Side00.osb and then Side01.osb in the loaded sprite sets, in that
    // order.
    EXPECT_EQ(loaded, (std::vector<std::string>{"Side00.osb", "Side01.osb"}));
}

TEST_F(cSceneScreenBaseTest, CursorsWrapAndUpWinsOverDown)
{
    ASSERT_NE(pushScene<cSceneScreenBase>(), nullptr);
    struct Case
    {
        const char* name;
        std::vector<int32_t> buttons;
        bool upDown;
        int32_t index, count;
        int32_t want;
        bool moved;
    };
    // Buttons 0 to 3 act as left, right, up and down here. For example, up from 0 of 3 gives 2,
    // and down from 2 of 3 gives 0. With a single entry nothing moves. Pressing both directions
    // takes up or left. The up-down helper ignores left and right.
    const Case cases[] = {
        {"up wraps", {2}, true, 0, 3, 2, true},
        {"down wraps", {3}, true, 2, 3, 0, true},
        {"up and down: up", {2, 3}, true, 1, 3, 0, true},
        {"one entry", {2}, true, 0, 1, 0, false},
        {"one entry down", {3}, true, 0, 1, 0, false},
        {"left", {0}, false, 0, 4, 3, true},
        {"right", {1}, false, 3, 4, 0, true},
        {"left and right: left", {0, 1}, false, 2, 4, 1, true},
        {"up does not move sideways", {2}, false, 1, 4, 1, false},
        {"no button", {}, true, 1, 3, 1, false},
    };
    for (const Case& c : cases)
    {
        for (int32_t b : c.buttons)
        {
            script(frame() + 1, b, cAction::kPress);
        }
        // The scripted presses are in place after one frame; the helper reads them then, and one
        // more frame separates this case from the next.
        step(1);
        int32_t index = c.index;
        const bool moved = c.upDown ? cSceneScreenBase::moveCursorUpDown(index, c.count)
                                    : cSceneScreenBase::moveCursorLeftRight(index, c.count);
        EXPECT_EQ(index, c.want) << c.name;
        EXPECT_EQ(moved, c.moved) << c.name;
        step(1);
    }
}

TEST_F(cSceneScreenBaseTest, TheFourCuesPlayTheirSoundsOnChannelThree)
{
    ASSERT_NE(pushScene<cSceneScreenBase>(), nullptr);
    const std::pair<IceSSoundEng::IcePlayer::SPtr (*)(), uint32_t> cues[] = {
        {&cSceneScreenBase::playCursorSe, 0xD7FBC398u},
        {&cSceneScreenBase::playDecideSe, 0xEF22C3A2u},
        {&cSceneScreenBase::playCancelSe, 0x41D0AFD8u},
        {&cSceneScreenBase::playBuzzerSe, 0x446CF400u},
    };
    // After each cue, the last log line must name channel 3 and the cue's hash as eight hex
    // digits.
    for (const auto& [play, hash] : cues)
    {
        (void)play();
        char want[32];
        std::snprintf(want, sizeof want, "sound 3 0x%08x", hash);
        ASSERT_FALSE(records().empty());
        EXPECT_NE(records().back().find(want), std::string::npos) << records().back();
    }
}

TEST_F(cSceneScreenBaseTest, TheSidePanelFrameIsMadeOnceUnderLayer17AndEndsWithTheScreen)
{
    cFramedScreen* screen = pushScene<cFramedScreen>();
    ASSERT_NE(screen, nullptr);
    // The frame object hangs under layer task 17, takes that layer's params as its transform
    // parent, and plays the Side01 sequence on layer 47.
    ASSERT_TRUE(runUntil([&] { return screen->getGameBgNX() != nullptr; }, 20));
    IceWeakLink<cHudGameBgNX> frame = screen->getGameBgNX();
    EXPECT_EQ(frame.get(), screen->first) << "the second call keeps the first frame";
    EXPECT_EQ(frame->getLayer(), cSceneScreenBase::kGameBgLayer);
    EXPECT_EQ(frame->getParent(), screen->getContext().getLayerTask(17));
    EXPECT_EQ(frame->getTransformParent(), screen->getContext().getLayerParams(17));
    const IceObjSeq* seq = frame->getSeq().getObjSeq();
    ASSERT_NE(seq, nullptr) << "the screen loaded the patched set";
    EXPECT_EQ(seq->getCurrentHash(), IceNameHash("Side01"));
    EXPECT_TRUE(seq->getSetup()->hasSequence(*seq, IceNameHash("Side01")));
    EXPECT_EQ(seq->getLayer(), 47);

    // Weak links show both the screen and its frame gone two frames after the pop.
    IceWeakLink<cFramedScreen> alive = screen;
    duringFrame([] { manager()->pop(1); });
    step(2);
    EXPECT_EQ(alive.get(), nullptr);
    EXPECT_EQ(frame.get(), nullptr) << "the frame ended with its screen";
}

TEST_F(cSceneScreenBaseTest, TheSidePanelFrameTakesTheTransformItIsGiven)
{
    cStepScreen* screen = pushScene<cStepScreen>();
    ASSERT_NE(screen, nullptr);
    IceObjParams parent;
    // The call is made inside the screen's frame. With a transform given, that transform becomes
    // the frame's parent transform while the frame still hangs under layer task 17.
    duringFrameIn(screen, [&] { screen->createGameBgNX(&parent); });
    ASSERT_NE(screen->getGameBgNX(), nullptr);
    EXPECT_EQ(screen->getGameBgNX()->getTransformParent(), &parent);
    EXPECT_EQ(screen->getGameBgNX()->getParent(), screen->getContext().getLayerTask(17));
    duringFrame([] { manager()->pop(1); });
    step(2);
}
