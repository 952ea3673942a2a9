/*
 * Tests the scenes run by the second view's scene manager. They cover the colour scene's colour
 * and its sixteen-step fades, an end request made during the fade-in, and a colour scene given no
 * colour record. They also cover the logo and wallpaper playing their out motion before a
 * one-frame fade, a scene change that skips the exit, and both calls doing nothing when there is
 * no second view. The fixture makes the second view and loads the logo set between frames, then
 * after every frame records the frames in which the under manager's fade begins. Tests read those
 * starts alongside helpers that step until the stack empties or collect each new fade opacity.
 */
#include "game/scene/cSceneUnderScreen.h"

#include "engine/core/IceNameHash.h"
#include "engine/world/IceResObjSeq.h"
#include "game/hud/cHudWallpaper.h"
#include "game/scene/cSceneColor.h"
#include "game/scene/cSceneColorParams.h"
#include "game/scene/cSceneDialogParams.h"
#include "game/scene/cSceneLogo.h"
#include "game/scene/cSceneLogoUnder.h"
#include "game/scene/cSceneWallpaper.h"
#include "tests/game/framework/cGameSceneTestFixture.h"
#include "tests/game/support/cTestSeams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Upper bound on the frames any wait here steps before it gives up, so a scene that never settles
// fails the test instead of hanging it.
constexpr int32_t kUnderFrameLimit = 300;

/// The game with a second view beside the game screen, as the test seam gives it, and the logo's set loaded
/// as the logo scene keeps it while it shows the logo.
class cSceneUnderScreenTest : public cGameSceneTest
{
protected:
    void SetUp() override
    {
        cGameSceneTest::SetUp();
        // The view and the logo set are made between frames, outside any scene update; mLogoSet
        // holds the set until TearDown.
        betweenFrames(
            [this]
            {
                cTestSeams::createUnderView(0.0f, 0.0f, 200.0f, 120.0f);
                mLogoSet = new IceResUpdaterLoadOSB(cSceneLogo::logoSetOf(sApplication::instance()->getLanguage()),
                                                    false);
            });
        afterEachFrame(
            [this]
            {
                // The null check covers a run with no under manager; only rising edges are kept,
                // so a fade lasting many frames adds one entry, in the frame where isFading first
                // turns true.
                const bool fading = under() != nullptr && under()->isFading();
                if (fading && !mWasFading)
                {
                    mFadeStarts.push_back(frame());
                }
                mWasFading = fading;
            });
    }
    void TearDown() override
    {
        // Released before the base class tears the game down.
        mLogoSet.reset();
        cGameSceneTest::TearDown();
    }
    static cSceneManager* under() { return sApplication::instance()->getUnderSceneManager(); }
    /// Runs `call` in the next frame.
    void now(const std::function<void()>& call) { duringFrame(call); }
    /// Frames from now until the under screen's stack is empty; -1 past the limit.
    int32_t framesToEmpty()
    {
        const int32_t start = frame();
        // stepUntil reports whether the predicate came true within the limit; starting at frame
        // 100 and emptying at frame 102 gives 2.
        return stepUntil([] { return under()->getStack().empty(); }, kUnderFrameLimit) ? frame() - start : -1;
    }
    /// The opacity of the under manager's fade object after each frame while it fades, each new value once.
    std::vector<float> fadeRamp()
    {
        std::vector<float> ramp;
        // Stops once the fade ends or after kUnderFrameLimit frames; called when no fade runs, it
        // returns an empty ramp.
        for (int32_t frames = 0; under()->isFading() && frames < kUnderFrameLimit; ++frames)
        {
            step(1);
            const float alpha = under()->getFadeObject()->getOwnModColor().a;
            // Repeated alphas are dropped, so a value held for several frames counts once and the
            // size is the number of distinct steps.
            if (ramp.empty() || ramp.back() != alpha)
            {
                ramp.push_back(alpha);
            }
        }
        return ramp;
    }

    IceResUpdaterLoadOSB::SPtr mLogoSet;
    /// The frames in which the under manager began to fade.
    std::vector<int32_t> mFadeStarts;
    // Whether the previous frame ended with a fade running; the edge test above compares against
    // it.
    bool mWasFading = false;
};

TEST_F(cSceneUnderScreenTest, TheColourSceneClearsTheUnderScreenToItsColourAndFadesInAndOutOverSixteenFrames)
{
    ASSERT_NE(under(), nullptr);
    IceTSharedPointer<cSceneColorParams> params(new cSceneColorParams(0.25f, 0.5f, 0.75f, 1.0f));
    now([&] { EXPECT_TRUE(under()->push(cSceneColor::kSceneId, params.get(), false, false)); });
    auto* colour = dynamic_cast<cSceneColor*>(under()->getTopScene());
    ASSERT_NE(colour, nullptr);
    const IceColor want = {0.25f, 0.5f, 0.75f, 1.0f};
    EXPECT_EQ(colour->getColour(), want);
    // The passes' clear colour shows in the pixel test.
    EXPECT_EQ(manager()->getTopId(), kStageSceneId) << "the game screen's stack is not touched";
    // The fade may begin a few frames after the push, so up to five frames are allowed before the
    // ramp is read.
    ASSERT_TRUE(runUntil([] { return under()->isFading(); }, 5));
    // Sixteen steps from black to clear.
    const std::vector<float> in = fadeRamp();
    // Sixteen distinct values from opaque to clear: 15/16 after the first step, down to 0 at the
    // sixteenth.
    ASSERT_EQ(in.size(), 16u);
    EXPECT_FLOAT_EQ(in.front(), 15.0f / 16.0f);
    EXPECT_FLOAT_EQ(in.back(), 0.0f);
    step(30);
    EXPECT_EQ(under()->getTopScene(), colour) << "it stays until it is asked to close";
    now([] { sApplication::instance()->endUnderScene(); });
    ASSERT_TRUE(runUntil([] { return under()->isFading(); }, 5)) << "the colour fades out at once";
    const std::vector<float> out = fadeRamp();
    ASSERT_EQ(out.size(), 16u);
    // The fade-out mirrors it: 1/16 after the first step, up to 1 at the sixteenth.
    EXPECT_FLOAT_EQ(out.front(), 1.0f / 16.0f);
    EXPECT_FLOAT_EQ(out.back(), 1.0f);
    // Once the cover is opaque the scene leaves the stack within two frames.
    EXPECT_LE(framesToEmpty(), 2);
}

TEST_F(cSceneUnderScreenTest, AnEndRequestDuringTheFadeInIsActedOnWhenTheFadeInEnds)
{
    IceTSharedPointer<cSceneColorParams> params(new cSceneColorParams(1.0f, 0.0f, 0.0f, 1.0f));
    now([&] { EXPECT_TRUE(under()->push(cSceneColor::kSceneId, params.get(), false, false)); });
    ASSERT_TRUE(runUntil([] { return under()->isFading(); }, 5));
    // The three frames plus the request's own frame use four of the sixteen fade-in steps, leaving
    // twelve.
    step(3);
    now([] { sApplication::instance()->endUnderScene(); });
    const int32_t frames = framesToEmpty();
    // The rest of the fade-in, then the whole fade-out.
    EXPECT_GE(frames, 16 - 4 + 16);
    // Three frames of slack for starting the fade-out and removing the scene.
    EXPECT_LE(frames, 16 - 4 + 16 + 3);
}

TEST_F(cSceneUnderScreenTest, AColourSceneWithoutAColourRecordIsOpaqueBlackAndSaysSo)
{
    IceTSharedPointer<cSceneDialogParams> other(new cSceneDialogParams("?", "a", "b", ""));
    // A null params pointer and params of another kind must both fall back to kDefaultColour and
    // print the message.
    for (cSceneParams* params : {static_cast<cSceneParams*>(nullptr), static_cast<cSceneParams*>(other.get())})
    {
        // Stderr is captured only around the frame that builds the scene, so the message must come
        // from that construction.
        testing::internal::CaptureStderr();
        now([&] { EXPECT_TRUE(under()->replace(cSceneColor::kSceneId, params, 1)); });
        const std::string said = testing::internal::GetCapturedStderr();
        auto* colour = dynamic_cast<cSceneColor*>(under()->getTopScene());
        ASSERT_NE(colour, nullptr);
        EXPECT_EQ(colour->getColour(), cSceneColor::kDefaultColour);
        EXPECT_NE(said.find("the colour scene has no colour record"), std::string::npos) << said;
    }
}

TEST_F(cSceneUnderScreenTest, TheLogoAndTheWallpaperPlayTheirOutMotionToItsEndBeforeTheirOneFrameFade)
{
    struct cCase
    {
        int32_t id;
        const char* in;
        const char* out;
    };
    // Each case gives a scene and the motion names that mark its content coming in and going out;
    // the wallpaper's in motion is its HUD piece's.
    const cCase cases[] = {
        {cSceneLogoUnder::kSceneId, cSceneLogoUnder::kInMotion, cSceneLogoUnder::kOutMotion},
        {cSceneWallpaper::kSceneId, cHudWallpaperUnderScreen::kInMotion, cSceneWallpaper::kOutMotion},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.id);
        now([&] { sApplication::instance()->changeUnderScene(c.id); });
        ASSERT_EQ(under()->getTopId(), c.id);
        // A non-empty framesOf list for the in motion's hash is taken as the content having come
        // in.
        ASSERT_TRUE(runUntil([&] { return !framesOf("seq", IceNameHash(c.in)).empty(); }, kUnderFrameLimit))
            << "the content comes in";
        ASSERT_TRUE(runUntil([] { return !under()->isFading(); }, kUnderFrameLimit));
        step(20);
        // No out motion may be recorded before the end request, so the one found later comes from
        // that request.
        EXPECT_TRUE(framesOf("seq", IceNameHash(c.out)).empty());
        // Cleared so that only the fade caused by the end request is counted.
        mFadeStarts.clear();
        now([] { sApplication::instance()->endUnderScene(); });
        const int32_t asked = frame();
        const int32_t frames = framesToEmpty();
        ASSERT_GE(frames, 0);
        const std::vector<int32_t> out = framesOf("seq", IceNameHash(c.out));
        ASSERT_EQ(out.size(), 1u) << "the out motion plays once";
        // The out motion starts in the request's frame or the next one.
        EXPECT_LE(out[0], asked + 1);
        ASSERT_EQ(mFadeStarts.size(), 1u);
        const int32_t fadeStart = mFadeStarts[0];
        // The out motion is 10 frames long; the fade of 1 frame follows it.
        EXPECT_GE(fadeStart - out[0], 10);
        EXPECT_LE(fadeStart - out[0], 11);
        // The one-frame fade and the removal take at most two frames after the fade starts.
        EXPECT_LE(frame() - fadeStart, 2);
    }
}

TEST_F(cSceneUnderScreenTest, ChangingTheUnderSceneEndsTheCurrentOneOutrightWithoutItsExit)
{
    now([] { sApplication::instance()->changeUnderScene(cSceneWallpaper::kSceneId); });
    // Expected to read null once the wallpaper is destroyed, which shows whether the change ended
    // it.
    IceWeakLink<cScene> wallpaper(under()->getTopScene());
    ASSERT_NE(wallpaper.get(), nullptr);
    ASSERT_TRUE(runUntil([] { return !under()->isFading(); }, kUnderFrameLimit));
    step(5);
    now([] { sApplication::instance()->changeUnderScene(cSceneColor::kSceneId); });
    // One frame after the change, the old scene is gone, only the colour scene remains and no
    // wallpaper out motion was recorded, so no exit ran.
    step(1);
    EXPECT_EQ(wallpaper.get(), nullptr);
    ASSERT_EQ(under()->getStack().size(), 1u);
    EXPECT_EQ(under()->getTopId(), cSceneColor::kSceneId);
    EXPECT_TRUE(framesOf("seq", IceNameHash(cSceneWallpaper::kOutMotion)).empty());
}

/// The game as it runs here: no second view.
using cSceneUnderScreenAbsentTest = cGameSceneTest;

TEST_F(cSceneUnderScreenAbsentTest, WithoutASecondViewBothCallsDoNothing)
{
    sApplication* app = sApplication::instance();
    // No under view is made here, so there is no under manager and both calls must leave the game
    // screen's stack as it was.
    ASSERT_EQ(app->getUnderView(), nullptr);
    ASSERT_EQ(app->getUnderSceneManager(), nullptr);
    const size_t scenes = manager()->getStack().size();
    duringFrame(
        [app]
        {
            app->changeUnderScene(cSceneWallpaper::kSceneId);
            app->endUnderScene();
        });
    step(5);
    EXPECT_EQ(app->getUnderSceneManager(), nullptr) << "nothing runs, so nothing is drawn on a second screen";
    EXPECT_EQ(manager()->getStack().size(), scenes);
    EXPECT_EQ(manager()->getTopId(), kStageSceneId);
}
} // namespace
