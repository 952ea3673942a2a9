/*
 * Tests the trial title and thank-you scenes pushed over the fixture's stage scene, driving frames
 * and scripted button presses through cGameSceneTest. SetUp registers a plain scene under the
 * title's next id and adds a per-frame hook that records the frame at which each manager fade
 * begins. The tests time their presses and their checks against those recorded fade starts. A
 * derived fixture reruns the flow with the logo and board sprite sets marked missing, and checks
 * that both scenes still close on a button.
 */
#include "game/scene/cSceneTrialThank.h"
#include "game/scene/cSceneTrialTitle.h"

#include "engine/core/IceNameHash.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IcePlayer.h"
#include "tests/game/framework/cGameSceneTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
// Upper bound in frames for every runUntil wait, so a scene that never reaches the awaited state
// fails the assertion instead of running on.
constexpr int32_t kTrialFrameLimit = 300;

/// The trial scenes pushed over the test stage; the save select's id runs a plain scene.
class cSceneTrialTest : public cGameSceneTest
{
protected:
    void SetUp() override
    {
        cGameSceneTest::SetUp();
        // The title moves to kNextSceneId when it ends. A plain scene registered there lets the
        // tests see that move as a change of top id without running the real next scene.
        scenes().put(cSceneTrialTitle::kNextSceneId,
                     [](cSceneManager* m, IceWndView* v, cSceneParams* p, cScene* parent) -> cScene*
                     { return new cPlainScene(m, v, p, parent); });
        // Edge detection: the hook keeps the previous frame's state in mWasFading and appends a
        // frame only on a change from not fading to fading. A fade covering frames 5 to 20
        // therefore adds the single entry 5.
        afterEachFrame(
            [this]
            {
                // The null check lets the hook run on frames where there is no manager.
                const bool fading = manager() != nullptr && manager()->isFading();
                if (fading && !mWasFading)
                {
                    mFadeStarts.push_back(frame());
                }
                mWasFading = fading;
            });
    }
    // Issues the push inside a frame and casts the new top scene. The result is null if the top
    // scene is not an S, which each caller asserts against.
    template <class S> S* push(int32_t id)
    {
        duringFrame([id] { EXPECT_TRUE(manager()->push(id, nullptr, false, false)); });
        return dynamic_cast<S*>(manager()->getTopScene());
    }
    void pressAt(int32_t at, int32_t button) { script(at, button, cAction::kPress); }
    // Counts the frames at which the decide sound was recorded. Tests compare this count before
    // and after a press, because earlier loop passes add to the total.
    int32_t decideSounds() const
    {
        return static_cast<int32_t>(framesOf("sound", cSceneTrialTitle::kSeDecide).size());
    }

    // Fade start frames in order: index 0 is the scene's fade-in and index 1 its fade-out.
    std::vector<int32_t> mFadeStarts;
    bool mWasFading = false;
};

TEST_F(cSceneTrialTest, ThePressesTheTitleTakesAfterItsFadeInLeadToTheSaveSelectAfterOkAndTenFrames)
{
    // Each pass pushes a fresh title and pops back to the stage at the end, so every button starts
    // from the same stack.
    for (const int32_t button : {10, 11, 8})
    {
        SCOPED_TRACE(testing::Message() << "button " << button);
        // Cleared on each pass so that indices 0 and 1 refer to this title's own fades.
        mFadeStarts.clear();
        auto* title = push<cSceneTrialTitle>(cSceneTrialTitle::kSceneId);
        ASSERT_NE(title, nullptr);
        ASSERT_TRUE(runUntil([&] { return !mFadeStarts.empty(); }, kTrialFrameLimit));
        ASSERT_NE(title->getLogo(), nullptr);
        EXPECT_EQ(title->getTitle()->getCurrentHash(), IceNameHash(cSceneTrialTitle::kTitleMotion));
        ASSERT_NE(title->getTitle()->getPlayer(), nullptr) << "the title's set is in the data set";
        EXPECT_EQ(sApplication::instance()->getBgmNumber(), cSceneTrialTitle::kBgm);
        const int32_t sounds = decideSounds();
        // Pressed in the fade-in's first and last frames: neither is seen.
        pressAt(frame() + 1, button);
        // With a fade of 16 frames, start + 15 is its last frame. For example, a fade starting at
        // frame 40 covers frames 40 to 55.
        pressAt(mFadeStarts[0] + 15, button);
        ASSERT_TRUE(runUntil([] { return !manager()->isFading(); }, kTrialFrameLimit));
        // Three extra frames give a late-seen press time to show up in the decide sound count
        // before it is checked.
        step(3);
        EXPECT_EQ(decideSounds(), sounds);
        EXPECT_EQ(title->getLogo()->getCurrentHash(), IceNameHash(cSceneTrialTitle::kLogoLoop));
        pressAt(frame() + 1, button);
        step(1);
        EXPECT_EQ(decideSounds(), sounds + 1);
        EXPECT_EQ(title->getLogo()->getCurrentHash(), IceNameHash(cSceneTrialTitle::kLogoOk));
        const int32_t pressed = frame();
        ASSERT_TRUE(runUntil([] { return manager()->getTopId() == cSceneTrialTitle::kNextSceneId; },
                             kTrialFrameLimit));
        // "Ok" lasts 20 frames, 10 more follow, then the fade-out of 16.
        ASSERT_EQ(mFadeStarts.size(), 2u);
        // The fade-out must start 30 to 32 frames after the accepted press. For example, a press
        // at frame 100 allows a start between 130 and 132.
        EXPECT_GE(mFadeStarts[1] - pressed, 20 + 10);
        EXPECT_LE(mFadeStarts[1] - pressed, 20 + 10 + 2);
        // The switch to the next scene comes no sooner than the 16-frame fade-out's last frame.
        EXPECT_GE(frame() - mFadeStarts[1], 15);
        const auto& stack = manager()->getStack();
        ASSERT_GE(stack.size(), 2u);
        // The title's entry stays second from the top with its scene released.
        EXPECT_EQ(std::prev(stack.end(), 2)->id, cSceneTrialTitle::kSceneId);
        EXPECT_EQ(std::prev(stack.end(), 2)->scene.get(), nullptr) << "the title ended itself";
        // Pops both the next scene and the title's entry, so the stage is on top again for the
        // next button.
        duringFrame([] { manager()->pop(2); });
        ASSERT_EQ(manager()->getTopId(), kStageSceneId);
    }
}

TEST_F(cSceneTrialTest, TheLanguagePicksTheTitlesSet)
{
    // Language 0 and the out-of-range -1 give the plain set, and every language from 1 to
    // kLanguageCount - 1 gives the _en set.
    EXPECT_STREQ(cSceneTrialTitle::titleSetOf(0), "DEMOversionTitle00.osb");
    for (int32_t language = 1; language < sApplication::kLanguageCount; ++language)
    {
        EXPECT_STREQ(cSceneTrialTitle::titleSetOf(language), "DEMOversionTitle00_en.osb") << language;
    }
    EXPECT_STREQ(cSceneTrialTitle::titleSetOf(-1), "DEMOversionTitle00.osb");
    for (const int32_t language : {0, 1})
    {
        SCOPED_TRACE(language);
        sApplication::instance()->setLanguage(language);
        auto* title = push<cSceneTrialTitle>(cSceneTrialTitle::kSceneId);
        ASSERT_NE(title, nullptr);
        ASSERT_TRUE(runUntil([&] { return title->getTitle() != nullptr; }, kTrialFrameLimit));
        const auto& sets = title->getLoadedSpriteSets();
        const std::string want = cSceneTrialTitle::titleSetOf(language);
        // The scene must have actually loaded the set that titleSetOf names for the current
        // language.
        EXPECT_TRUE(std::any_of(sets.begin(), sets.end(), [&](const IceRes::SPtr& set) { return set->name() == want; }));
        // Pops the title so that the next language's push starts from the stage again.
        duringFrame([] { manager()->pop(1); });
    }
}

TEST_F(cSceneTrialTest, TheBoardWaitsExactlySixteenFramesAfterEachFadeStartsThenPopsToTheSceneBelow)
{
    auto* thanks = push<cSceneTrialThank>(cSceneTrialThank::kSceneId);
    ASSERT_NE(thanks, nullptr);
    ASSERT_TRUE(runUntil([&] { return !mFadeStarts.empty(); }, kTrialFrameLimit));
    ASSERT_NE(thanks->getBoard(), nullptr);
    ASSERT_NE(thanks->getBoard()->seq, nullptr);
    EXPECT_EQ(thanks->getBoard()->seq->getCurrentHash(), IceNameHash(cSceneTrialThank::cSubGdcEnd::kMotion));
    EXPECT_NE(thanks->getBoard()->seq->getPlayer(), nullptr);
    EXPECT_EQ(sApplication::instance()->getBgmNumber(), cSceneTrialThank::kBgm);
    const int32_t fadeIn = mFadeStarts[0];
    const int32_t sounds = decideSounds();
    // Presses at fade start + 15 and + 16. The sound checks below show that only the second press
    // is taken, so input is ignored for the first 16 frames of the fade.
    pressAt(fadeIn + 15, 5);
    pressAt(fadeIn + 16, 6);
    // Steps to fade start + 17, so the press at + 16 has been handled.
    step(fadeIn + 17 - frame());
    ASSERT_EQ(decideSounds(), sounds + 1) << "the press 16 frames after the fade began is the first one seen";
    EXPECT_EQ(framesOf("sound", cSceneTrialTitle::kSeDecide).back(), fadeIn + 16);
    EXPECT_EQ(sApplication::instance()->getBgmNumber(), sApplication::kNoBgm) << "the music fades out";
    step(1);
    EXPECT_GT(manager()->getFadeObject()->getOwnModColor().a, 0.0f) << "the fade-out began with the press";
    // At fade start + 31 the scene is still on top; one frame later the stage is, which is 16
    // frames after the fade-out began at + 16.
    step(fadeIn + 31 - frame());
    EXPECT_EQ(manager()->getTopId(), cSceneTrialThank::kSceneId);
    step(1);
    EXPECT_EQ(manager()->getTopId(), kStageSceneId) << "16 frames after the fade-out began";
}

/// A data set without the trial logo and the thank-you board.
class cSceneTrialMissingTest : public cSceneTrialTest
{
protected:
    cOptions gameOptions() override
    {
        cOptions options;
        // Both sprite sets are named as missing, so neither loads in this data set.
        options.missingFiles = {cSceneTrialTitle::kLogoSet, cSceneTrialThank::cSubGdcEnd::kSpriteSet};
        return options;
    }
};

TEST_F(cSceneTrialMissingTest, AMissingOkCountsAsEndedAndAMissingBoardStillClosesOnAButton)
{
    auto* title = push<cSceneTrialTitle>(cSceneTrialTitle::kSceneId);
    ASSERT_NE(title, nullptr);
    // Waits until the fade-in has both begun and ended before pressing.
    ASSERT_TRUE(runUntil([&] { return !mFadeStarts.empty() && !manager()->isFading(); }, kTrialFrameLimit));
    pressAt(frame() + 1, 10);
    // One press is enough, even without the logo, because the absent "ok" motion counts as already
    // finished.
    ASSERT_TRUE(runUntil([] { return manager()->getTopId() == cSceneTrialTitle::kNextSceneId; }, 60));

    // Error output is captured across the push and 40 frames so that the load failure message can
    // be checked.
    testing::internal::CaptureStderr();
    auto* thanks = push<cSceneTrialThank>(cSceneTrialThank::kSceneId);
    ASSERT_NE(thanks, nullptr);
    step(40);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(thanks->getBoard(), nullptr);
    EXPECT_NE(said.find("\"Thank00.osb\" did not load"), std::string::npos) << said;
    // With no board, a button still closes the scene, which returns the plain scene left by the
    // title to the top.
    pressAt(frame() + 1, 10);
    ASSERT_TRUE(runUntil([] { return manager()->getTopId() == cSceneTrialTitle::kNextSceneId; }, 60));
}
} // namespace
