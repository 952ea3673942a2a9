/*
 * Tests cHudOptHudBase, a title-screen element driven by request flags (in, stay, loop, out, stop,
 * ok, die) that reports done flags and a state. SetUp loads two sprite sets and keeps their
 * loaders until TearDown. makeLogo builds an element with a motion entrance and exit. makeLine
 * uses one motion name for all four motions, and its entrance and exit run as colour steps through
 * startInColor and startOutColor. framesUntil counts the frames up to a condition. The last test
 * covers the title menu frame and arrow built on the same base.
 */
#include "game/hud/cHudOptHudBase.h"

#include "engine/core/IceNameHash.h"
#include "engine/platform/IceResUpdater.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IcePlayer.h"
#include "engine/world/IceResObjSeq.h"
#include "game/hud/cHudTitlePart.h"
#include "tests/game/framework/cGameSceneTestFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class cHudOptHudBaseTest : public cGameSceneTest
{
protected:
    void SetUp() override
    {
        cGameSceneTest::SetUp();
        ASSERT_NE(pushScene<cPlainScene>(), nullptr);
        for (const char* name : {"TitleLogo.osb", "Patch:Title00.osb"})
        {
            betweenFrames([&] { mLoaders.push_back(new IceResUpdaterLoadOSB(name, false)); });
            ASSERT_EQ(mLoaders.back()->failed(), 0) << name;
        }
    }
    void TearDown() override
    {
        mLoaders.clear();
        cGameSceneTest::TearDown();
    }

    /// The logo: a 30-frame entrance, a loop and a 20-frame exit.
    cHudOptHudBase* makeLogo()
    {
        cHudOptHudBase::cMotions m;
        m.in = IceNameHash("Logo_In");
        m.stay = IceNameHash("Logo_Loop");
        m.loop = IceNameHash("Logo_Loop");
        m.out = IceNameHash("Logo_Out");
        // Placed at (0, 5, 0) on layer 17, the same layer the line uses.
        return place(new cHudOptHudBase(IceVector3(0.0f, 5.0f, 0.0f), m, 0, 0, "TitleLogo.osb"), 17);
    }
    /// A line whose four motions are one word.
    cHudOptHudBase* makeLine()
    {
        cHudOptHudBase::cMotions m;
        m.in = m.stay = m.loop = m.out = IceNameHash("Copyright");
        return place(new cHudOptHudBase(IceVector3(0.0f, -100.0f, 0.0f), m, 0, 0, "GraphicText00.osb"), 17);
    }
    static IceColor colorOf(cHudOptHudBase& e) { return e.getSeq().getObjSeq()->getOwnModColor(); }
    /// Frames until `done` holds, at most `limit`.
    int32_t framesUntil(const std::function<bool()>& done, int32_t limit = 200)
    {
        // n starts at 1, so the result counts the step on which done became true, and is -1 past
        // the limit.
        for (int32_t n = 1; n <= limit; ++n)
        {
            step(1);
            if (done())
            {
                return n;
            }
        }
        return -1;
    }

    std::vector<IceResUpdater::SPtr> mLoaders;
};
} // namespace

TEST_F(cHudOptHudBaseTest, TheColourEntranceAndExitTakeFortyEightFramesEach)
{
    cHudOptHudBase* line = makeLine();
    EXPECT_FALSE(line->getOwnVisible()) << "hidden until its entrance";
    EXPECT_EQ(line->getCurrentMotion(), IceNameHash("Copyright"));
    EXPECT_FLOAT_EQ(line->getLocalMatrix().getTranslation().y, -100.0f);
    step(5);
    EXPECT_FALSE(line->getOwnVisible()) << "waits for its request";

    line->startInColor();
    // startInColor works by raising inRequest.
    EXPECT_TRUE(line->inRequest);
    // Four steps of 12 frames from the frame the request is seen; done in the frame after the last.
    std::vector<float> reds;
    const int32_t in = framesUntil(
        [&]
        {
            reds.push_back(colorOf(*line).r);
            return line->inDone;
        });
    // 49 frames: four steps of 12 frames each, plus the frame in which inDone is set.
    EXPECT_EQ(in, 49);
    ASSERT_EQ(reds.size(), 49u);
    EXPECT_NEAR(reds[0], 24.0f / 255.0f, 1e-6);
    EXPECT_NEAR(reds[11], 24.0f / 255.0f, 1e-6);
    // The red values step from 24/255 to 115/255 at sample 12 and reach white at sample 36, the
    // fourth step.
    EXPECT_NEAR(reds[12], 115.0f / 255.0f, 1e-6);
    EXPECT_NEAR(reds[35], 189.0f / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(reds[36], 1.0f);
    EXPECT_TRUE(line->getOwnVisible());
    EXPECT_EQ(line->getState(), cHudOptHudBase::kStateStay);
    const IceColor white = colorOf(*line);
    EXPECT_FLOAT_EQ(white.r, 1.0f);
    EXPECT_FLOAT_EQ(white.b, 1.0f);
    step(30);
    EXPECT_FLOAT_EQ(colorOf(*line).g, 1.0f) << "stays white";

    line->startOutColor();
    const int32_t out = framesUntil([&] { return line->outDone; });
    // The exit takes the same 49 frames and ends black.
    EXPECT_EQ(out, 49);
    const IceColor black = colorOf(*line);
    EXPECT_FLOAT_EQ(black.r, 0.0f);
    EXPECT_FLOAT_EQ(black.g, 0.0f);
    step(1);
    // The element hides and stops one frame after outDone.
    EXPECT_FALSE(line->getOwnVisible());
    EXPECT_EQ(line->getState(), cHudOptHudBase::kStateStopped);

    // Asked again once stopped: the steps replay on the hidden element, which stays stopped.
    line->startOutColor();
    step(10);
    EXPECT_EQ(line->getState(), cHudOptHudBase::kStateOut);
    // Ten frames into the replay the colour is on the first exit step, 189/255.
    EXPECT_NEAR(colorOf(*line).r, 189.0f / 255.0f, 1e-6);
    step(40);
    EXPECT_EQ(line->getState(), cHudOptHudBase::kStateStopped);
    EXPECT_FALSE(line->getOwnVisible());

    IceWeakLink<cHudOptHudBase> gone = line;
    // dieRequest is honoured even in the stopped state, and the element is gone within two frames.
    line->dieRequest = true;
    step(2);
    EXPECT_EQ(gone.get(), nullptr) << "removed once it dies";
}

// The logo's entrance runs for its 30-frame motion and is seen on frame 31. Stay and loop share
// Logo_Loop, so switching between them does not restart playback. The exit takes 20 frames, and a
// stopped logo ignores a new inRequest.
TEST_F(cHudOptHudBaseTest, TheMotionEntranceAndExitLastTheirMotionsAndTheStayIsNotRestarted)
{
    cHudOptHudBase* logo = makeLogo();
    IceObjSeq* seq = logo->getSeq().getObjSeq();
    ASSERT_NE(seq, nullptr);
    EXPECT_EQ(seq->getCurrentHash(), IceNameHash("Logo_Loop"));
    logo->inRequest = true;
    EXPECT_EQ(framesUntil([&] { return logo->inDone; }), 31) << "30 frames of motion, from the frame after";
    EXPECT_EQ(logo->getState(), cHudOptHudBase::kStateStay);
    EXPECT_EQ(seq->getCurrentHash(), IceNameHash("Logo_Loop"));
    step(5);
    // Play time is taken before the loop request to show that playback keeps advancing across the
    // switch.
    const float playTime = seq->getPlayer()->getPlayTime();
    logo->loopRequest = true;
    step(3);
    EXPECT_EQ(logo->getState(), cHudOptHudBase::kStateLoop);
    EXPECT_GT(seq->getPlayer()->getPlayTime(), playTime) << "the loop motion is the stay motion: not restarted";
    logo->stayRequest = true;
    step(2);
    EXPECT_EQ(logo->getState(), cHudOptHudBase::kStateStay);

    logo->outRequest = true;
    EXPECT_EQ(framesUntil([&] { return logo->outDone; }), 21);
    EXPECT_EQ(seq->getCurrentHash(), IceNameHash("Logo_Out"));
    EXPECT_FALSE(logo->getOwnVisible());
    step(1);
    EXPECT_EQ(logo->getState(), cHudOptHudBase::kStateStopped);
    logo->inRequest = true;
    step(40);
    // Checks both flags together: a stopped logo must not come back visible with its entrance
    // done.
    EXPECT_FALSE(logo->inDone && logo->getOwnVisible()) << "a stopped element does not come back";
    EXPECT_EQ(logo->getState(), cHudOptHudBase::kStateStopped);
}

TEST_F(cHudOptHudBaseTest, AStopRequestBeforeTheEntranceStopsItForGood)
{
    cHudOptHudBase* line = makeLine();
    // A stop before the entrance clears stopRequest and stops the element, so the later inRequest
    // is ignored.
    line->stopRequest = true;
    step(2);
    EXPECT_EQ(line->getState(), cHudOptHudBase::kStateStopped);
    EXPECT_FALSE(line->stopRequest);
    line->inRequest = true;
    step(60);
    EXPECT_FALSE(line->inDone);
    EXPECT_FALSE(line->getOwnVisible());

    // Priority in the stay: die before out before stop before loop.
    cHudOptHudBase* other = makeLine();
    other->startInColor();
    // The entrance must finish before the competing requests are raised in the stay state.
    ASSERT_GT(framesUntil([&] { return other->inDone; }), 0);
    IceWeakLink<cHudOptHudBase> gone = other;
    other->outRequest = true;
    other->dieRequest = true;
    other->loopRequest = true;
    step(3);
    EXPECT_EQ(gone.get(), nullptr) << "the die request wins";
}

// The menu frame and the arrow finish their entrance in a single frame. The frame sits at y -60 on
// draw layer 25. setArrows and hideUp toggle the arrow's up and down marks. On ok the arrow hides
// at once, while the frame plays Frame_Ok for 20 frames.
TEST_F(cHudOptHudBaseTest, TheMenuFrameConfirmsWithItsMotionAndTheArrowByGoingAway)
{
    cHudTitleMenuFrame* frame = place(new cHudTitleMenuFrame, 17);
    cHudTitleArrow* arrow = place(new cHudTitleArrow, 17);
    EXPECT_FLOAT_EQ(frame->getLocalMatrix().getTranslation().y, -60.0f);
    EXPECT_FLOAT_EQ(arrow->getLocalMatrix().getTranslation().y, 0.0f);
    EXPECT_EQ(frame->getSeq().getObjSeq()->getLayer(), 25);
    step(3);
    EXPECT_FALSE(frame->getOwnVisible());
    EXPECT_FALSE(arrow->getOwnVisible());

    frame->inRequest = true;
    arrow->inRequest = true;
    step(1);
    EXPECT_TRUE(frame->inDone);
    EXPECT_TRUE(arrow->inDone);
    EXPECT_TRUE(frame->getOwnVisible());
    EXPECT_EQ(frame->getSeq().getObjSeq()->getCurrentHash(), IceNameHash("Frame_Loop"));
    EXPECT_EQ(arrow->getSeq().getObjSeq()->getCurrentHash(), IceNameHash("Cursor_Loop"));

    arrow->setArrows(false, true);
    EXPECT_FALSE(arrow->isArrowShown("Up"));
    EXPECT_TRUE(arrow->isArrowShown("Down"));
    arrow->setArrows(true, false);
    EXPECT_TRUE(arrow->isArrowShown("Up"));
    EXPECT_FALSE(arrow->isArrowShown("Down"));
    arrow->hideUp();
    EXPECT_FALSE(arrow->isArrowShown("Up"));

    step(1);
    frame->okRequest = true;
    arrow->okRequest = true;
    step(1);
    EXPECT_TRUE(arrow->okDone);
    EXPECT_FALSE(arrow->getOwnVisible()) << "the arrow goes at once";
    EXPECT_EQ(frame->getSeq().getObjSeq()->getCurrentHash(), IceNameHash("Frame_Ok"));
    // Starts at 1 to count the step that followed the ok requests.
    int32_t frames = 1;
    while (!frame->okDone && frames < 100)
    {
        EXPECT_TRUE(frame->getOwnVisible()) << "visible while it confirms";
        step(1);
        ++frames;
    }
    EXPECT_EQ(frames, 21) << "the 20-frame confirm motion";
    // hideFrame hides only the frame's sequence; the work itself stays visible.
    frame->hideFrame();
    EXPECT_FALSE(frame->getSeq().getObjSeq()->getOwnVisible());
    EXPECT_TRUE(frame->getOwnVisible()) << "the frame work stays";

    IceWeakLink<cHudTitleArrow> goneArrow = arrow;
    arrow->dieRequest = true;
    step(2);
    EXPECT_EQ(goneArrow.get(), nullptr);
}
