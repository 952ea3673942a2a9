// The epilogue pushed over the room runner's stage as the credit scene pushes it: the frames of its steps,
// equal in every run and with every button pressed along the way, what it tells the ending actors, an actor
// gone mid-way, and (on the OpenGL device) the picture of its script.

#include "game/scene/cSceneEpilogue.h"

#include "engine/core/IceFrameClock.h"
#include "engine/platform/IceResUpdaterLoadSound.h"
#include "game/event/cGmkDemo09.h"
#include "game/event/cGmkDemo09CharText.h"
#include "game/framework/sApplication.h"
#include "tests/game/scene/cStageScreenTestFixture.h"
#include "tests/game/support/cPngFile.h"
#include "tests/game/support/cRoadRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
using cEpilogueStep = cSceneEpilogue::cStep;
constexpr int32_t kEpilogueFrameLimit = 2500;
/// Every button a player might press: the directions, jump, attacks, action, start, select, decide, cancel.
constexpr int32_t kEpilogueButtons[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

class cSceneEpilogueTest : public cStageScreenTest
{
protected:
    void SetUp() override
    {
        cStageScreenTest::SetUp();
        scenes().put(cSceneEpilogue::kSceneId, &cSceneEpilogue::make);
        // The music is in the credit scene's sound group, which that scene holds beneath the epilogue.
        betweenFrames([this] { mEpilogueMusic = new IceResUpdaterLoadSound("GROUP_ENDING", false); });
        afterEachFrame([this] { sampleEpilogue(); });
    }
    void TearDown() override
    {
        mEpilogueMusic.reset();
        cStageScreenTest::TearDown();
    }

    cSceneEpilogue* open()
    {
        mTrace.clear();
        mCaptionRequests.clear();
        auto* epilogue = pushOverStage<cSceneEpilogue>(cSceneEpilogue::kSceneId, nullptr, true);
        mEpilogue = epilogue;
        mStart = frame();
        return epilogue;
    }
    /// The step changes as (frames since the push, step); the requests each caption had in its first frame.
    void sampleEpilogue()
    {
        const cSceneEpilogue* epilogue = mEpilogue.get();
        if (epilogue == nullptr)
        {
            return;
        }
        if (mTrace.empty() || mTrace.back().second != epilogue->getStep())
        {
            mTrace.emplace_back(frame() - mStart, epilogue->getStep());
        }
        const cGmkDemo09CharText* caption = epilogue->getCaption();
        if (caption != nullptr && caption != mLastCaption)
        {
            mCaptionRequests.push_back(caption->getDemoFlags());
        }
        mLastCaption = caption;
    }
    /// Frames the step lasted.
    int32_t lasted(cEpilogueStep step) const
    {
        for (size_t i = 0; i + 1 < mTrace.size(); ++i)
        {
            if (mTrace[i].second == step)
            {
                return mTrace[i + 1].first - mTrace[i].first;
            }
        }
        return -1;
    }
    /// Runs until the epilogue has popped; with `pressing`, one button after another is pressed all along.
    bool runOut(bool pressing)
    {
        size_t next = 0;
        for (int32_t frames = 0; frames < kEpilogueFrameLimit; frames += 2)
        {
            if (manager()->getTopId() == kStageSceneId)
            {
                return true;
            }
            if (pressing)
            {
                press(kEpilogueButtons[next++ % std::size(kEpilogueButtons)]);
            }
            else
            {
                step(2);
            }
        }
        return false;
    }

    IceResUpdaterLoadSound::SPtr mEpilogueMusic;
    IceWeakLink<cSceneEpilogue> mEpilogue;
    const cGmkDemo09CharText* mLastCaption = nullptr;
    int32_t mStart = 0;
    std::vector<std::pair<int32_t, cEpilogueStep>> mTrace;
    std::vector<uint16_t> mCaptionRequests;
};

TEST_F(cSceneEpilogueTest, ItsStepsTakeTheSameFramesInEveryRunAndNoButtonShortensThem)
{
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(
        runUntil([this] { return mEpilogue.get() != nullptr && mEpilogue->getActor() != nullptr; }, 300));
    cGmkDemo09* actor = mEpilogue->getActor();
    EXPECT_EQ(actor->getMode(), cGmkDemo09::kModeEpilogue);
    ASSERT_TRUE(
        runUntil([this] { return mEpilogue->getStep() == cEpilogueStep::kScript; }, kEpilogueFrameLimit));
    EXPECT_TRUE(actor->hasDemoFlags(cSceneEpilogue::kActorStart));
    EXPECT_EQ(sApplication::instance()->getBgmNumber(), cSceneEpilogue::kBgm);
    ASSERT_TRUE(runUntil([this] { return mEpilogue->getStep() == cEpilogueStep::kSecondCaption; },
                         kEpilogueFrameLimit));
    EXPECT_TRUE(actor->hasDemoFlags(cSceneEpilogue::kActorCue));
    ASSERT_TRUE(runOut(false));
    const auto quiet = mTrace;
    EXPECT_EQ(mCaptionRequests,
              (std::vector<uint16_t>{cSceneEpilogue::kCaptionRequests, cSceneEpilogue::kCaptionRequests}))
        << "both captions are told to leave as they are made";

    // The waits the steps make, frames of the scene's time; the script lasts as long as the actor's.
    EXPECT_EQ(lasted(cEpilogueStep::kFirstCaption),
              static_cast<int32_t>(cSceneEpilogue::kFirstCaptionFrames));
    // The manager's fade, and the frame that sees it over.
    EXPECT_EQ(lasted(cEpilogueStep::kFadingIn), static_cast<int32_t>(cSceneScreenBase::kFadeFrames) + 1);
    EXPECT_EQ(lasted(cEpilogueStep::kBeforeScript),
              static_cast<int32_t>(cSceneEpilogue::kBeforeScriptFrames));
    EXPECT_EQ(lasted(cEpilogueStep::kAfterScript), static_cast<int32_t>(cSceneEpilogue::kAfterScriptFrames));
    EXPECT_EQ(lasted(cEpilogueStep::kSecondCaption),
              static_cast<int32_t>(cSceneEpilogue::kSecondCaptionFrames));
    EXPECT_GT(lasted(cEpilogueStep::kScript), static_cast<int32_t>(cGmkDemo09::kEpilogueStandWait));

    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(runOut(true));
    EXPECT_EQ(mTrace, quiet) << "the same steps in the same frames, whatever was pressed";
}

TEST_F(cSceneEpilogueTest, AnActorGoneMidwayCountsAsFinishedAndSaysSo)
{
    IceFrameClock::get().setTimeStep(4.0f);
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(runUntil(
        [this] { return mEpilogue.get() != nullptr && mEpilogue->getStep() == cEpilogueStep::kScript; },
        kEpilogueFrameLimit));
    testing::internal::CaptureStderr();
    mEpilogue->getActor()->requestEnd();
    ASSERT_TRUE(runUntil([this] { return mEpilogue->getStep() == cEpilogueStep::kAfterScript; }, 10));
    EXPECT_TRUE(mEpilogue->isActorLost());
    ASSERT_TRUE(runOut(false));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("cSceneEpilogue: the ending actor is gone"), std::string::npos) << log;
    EXPECT_EQ(log.find("ending actor is gone"), log.rfind("ending actor is gone")) << "said once";
}

/// A data set without the epilogue's pictures.
class cSceneEpilogueNoPicturesTest : public cSceneEpilogueTest
{
protected:
    cOptions gameOptions() override
    {
        cOptions options;
        options.missingFiles = {"Ending02.osb"};
        return options;
    }
};

TEST_F(cSceneEpilogueNoPicturesTest, TheScriptRunsWithoutItsPicturesAndTheEpilogueStillEnds)
{
    IceFrameClock::get().setTimeStep(4.0f);
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(runOut(false));
    EXPECT_EQ(mTrace.back().second, cEpilogueStep::kDone);
    EXPECT_EQ(mCaptionRequests.size(), 2u);
}

/// The same drawn by the OpenGL device; only the frame kept is drawn.
class cSceneEpiloguePixelTest : public cSceneEpilogueTest
{
protected:
    cOptions gameOptions() override
    {
        cOptions options;
        options.openGL = true;
        options.drawOnlyCaptured = true;
        return options;
    }
};

TEST_F(cSceneEpiloguePixelTest, TheScriptShowsItsPictureOverTheStage)
{
    ASSERT_NE(open(), nullptr);
    IceFrameClock::get().setTimeStep(4.0f);
    ASSERT_TRUE(runUntil(
        [this] { return mEpilogue.get() != nullptr && mEpilogue->getStep() == cEpilogueStep::kScript; },
        kEpilogueFrameLimit));
    IceFrameClock::get().setTimeStep(1.0f);
    // Into the script: Bill_In has played and the picture stands.
    step(90);
    captureNextFrame();
    step(1);
    ASSERT_GT(frameWidth(), 0);
    EXPECT_TRUE(keepPicture("epilogue"));
    EXPECT_NE(screenPixel(0.0f, 0.0f) & 0x00FFFFFFu, 0u) << "the picture stands at the screen's centre";
}
} // namespace
