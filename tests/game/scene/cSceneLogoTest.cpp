/*
 * Tests the logo scene pushed onto the game-scene fixture's manager, with the next scene's id
 * registered as a plain scene so that the logo's hand-over shows on the stack. SetUp installs two
 * hooks that work through file-scope variables: one answers the logo's common-resource query from
 * sResources, the other records the title of any error box in sBoxTitle. Tests can then change the
 * resource state mid-run and check the box afterwards. TearDown removes both hooks before the base
 * fixture tears down. The tests cover the timing of fade-in, hold and fade-out, a decide press
 * shortening only the hold, waiting on or failing over the common resources, and the choice of
 * logo set by language.
 */
#include "game/scene/cSceneLogo.h"

#include "engine/core/IceNameHash.h"
#include "engine/platform/IceProgramMain.h"
#include "engine/platform/host/IceHostMessageBox.h"
#include "engine/world/IceObjSeq.h"
#include "tests/game/framework/cGameSceneTestFixture.h"
#include "tests/game/support/cStageRoad.h"
#include "tests/game/support/cTestSeams.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Frame budget for every wait in these tests.
constexpr int32_t kLogoFrameLimit = 600;
using cStageRoad::kDecide;

// The answer given to the logo's resource query. Tests change it while the scene runs.
cSceneLogo::cCommonResources sResources = cSceneLogo::cCommonResources::kLoaded;
// Title of the last error box shown, empty if none.
std::string sBoxTitle;

/// The logo pushed over the test stage on the test data set; the start-up scene's id runs a plain scene.
class cSceneLogoTest : public cGameSceneTest
{
protected:
    void SetUp() override
    {
        cGameSceneTest::SetUp();
        scenes().put(cSceneLogo::kSceneId, &cSceneLogo::make);
        scenes().put(cSceneLogo::kNextSceneId,
                     [](cSceneManager* m, IceWndView* v, cSceneParams* p, cScene* parent) -> cScene*
                     { return new cPlainScene(m, v, p, parent); });
        // Reset in every SetUp because the file-scope values outlive each test.
        sResources = cSceneLogo::cCommonResources::kLoaded;
        cTestSeams::setCommonResourceQuery([] { return sResources; });
        sBoxTitle.clear();
        IceHostSetErrorBoxHandler([](const char* title, const char*) { sBoxTitle = title; });
    }
    void TearDown() override
    {
        IceHostSetErrorBoxHandler(nullptr);
        cTestSeams::setCommonResourceQuery(nullptr);
        cGameSceneTest::TearDown();
    }

    cSceneLogo* pushLogo()
    {
        // The push is made inside a frame. The cast then yields null if the top scene is not a
        // logo.
        duringFrame([] { EXPECT_TRUE(manager()->push(cSceneLogo::kSceneId, nullptr, false, false)); });
        return dynamic_cast<cSceneLogo*>(manager()->getTopScene());
    }

    /// Frames until the logo's hold has begun: its timer counts down.
    bool runToHold(const cSceneLogo& logo)
    {
        // Below kHoldFrames and above zero means the countdown has begun but not yet run out.
        return runUntil(
            [&] { return logo.getHoldTimer() < cSceneLogo::kHoldFrames && logo.getHoldTimer() > 0.0f; },
            kLogoFrameLimit);
    }

};

TEST_F(cSceneLogoTest, TheLogoFadesInHoldsAndOutThenPushesTheStartUpSceneEndingItself)
{
    cSceneLogo* logo = pushLogo();
    ASSERT_NE(logo, nullptr);
    ASSERT_TRUE(runUntil([&] { return logo->getLogo() != nullptr; }, kLogoFrameLimit));
    EXPECT_EQ(logo->getLogo()->getCurrentHash(), IceNameHash(cSceneLogo::kMotionIn));
    ASSERT_NE(logo->getLogo()->getPlayer(), nullptr) << "the logo's set is in the data set";
    const int32_t shown = frame();
    ASSERT_TRUE(runToHold(*logo));
    // The In sequence (10 frames) and the pause of 30 came first.
    EXPECT_GE(frame() - shown, 40);
    const int32_t held = frame();
    ASSERT_TRUE(runUntil([&] { return manager()->getTopId() == cSceneLogo::kNextSceneId; }, kLogoFrameLimit));
    EXPECT_GE(frame() - held, 59 + 10) << "the full hold and the Out sequence";
    EXPECT_EQ(manager()->getStack().back().scene.get() != nullptr, true);
    // Ended, kept for a rebuild under the start-up scene.
    const auto& stack = manager()->getStack();
    ASSERT_GE(stack.size(), 2u);
    // The entry under the start-up scene keeps the logo's id but no scene object.
    EXPECT_EQ(std::prev(stack.end(), 2)->id, cSceneLogo::kSceneId);
    EXPECT_EQ(std::prev(stack.end(), 2)->scene.get(), nullptr);
}

TEST_F(cSceneLogoTest, ADecidePressCutsOnlyTheHoldShortInTheFrameItComes)
{
    cSceneLogo* logo = pushLogo();
    ASSERT_NE(logo, nullptr);
    ASSERT_TRUE(runUntil([&] { return logo->getLogo() != nullptr; }, kLogoFrameLimit));
    // Pressed during the In sequence and the pause: nothing changes.
    script(frame() + 3, kDecide, cAction::kPress);
    script(frame() + 25, kDecide, cAction::kPress);
    ASSERT_TRUE(runToHold(*logo));
    // Still within two frames of the full hold, so the presses during In and the pause did not
    // shorten it.
    EXPECT_GT(logo->getHoldTimer(), cSceneLogo::kHoldFrames - 2.0f);
    step(5);
    EXPECT_GT(logo->getHoldTimer(), 0.0f);
    // The press is scheduled for the very next frame. After one step the hold is zero and the Out
    // motion is playing, so the cut comes in that same frame.
    script(frame() + 1, kDecide, cAction::kPress);
    step(1);
    EXPECT_EQ(logo->getHoldTimer(), 0.0f);
    EXPECT_EQ(logo->getLogo()->getCurrentHash(), IceNameHash(cSceneLogo::kMotionOut));
}

TEST_F(cSceneLogoTest, AfterItsOutSequenceTheLogoWaitsForTheCommonResourcesOrEndsTheProgramOnAFailure)
{
    // While the resources report loading, the logo waits after its Out sequence instead of handing
    // over.
    sResources = cSceneLogo::cCommonResources::kLoading;
    cSceneLogo* logo = pushLogo();
    ASSERT_NE(logo, nullptr);
    ASSERT_TRUE(runToHold(*logo));
    // Skipping the hold brings the Out sequence, and then the wait, sooner.
    script(frame() + 1, kDecide, cAction::kPress);
    step(60);
    EXPECT_EQ(manager()->getTopScene(), logo) << "still loading: the logo stays on its faded picture";
    EXPECT_FALSE(manager()->isFading());
    // Switching to failed must bring the data-missing box within two frames.
    sResources = cSceneLogo::cCommonResources::kFailed;
    step(2);
    EXPECT_EQ(sBoxTitle, cSceneLogo::kDataMissingTitle);
    int32_t exitCode = -1;
    EXPECT_TRUE(pumpMessages(exitCode)) << "the program is asked to end";
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(manager()->getTopId(), cSceneLogo::kSceneId) << "no start-up scene after a failure";
}

TEST_F(cSceneLogoTest, EveryLanguageButJapaneseShowsTheEnglishLogo)
{
    // Only index 0 and out-of-range values (-1 and 12 here) get the set without the _en suffix.
    EXPECT_STREQ(cSceneLogo::logoSetOf(0), "LogoMorv.osb");
    for (int32_t language = 1; language < sApplication::kLanguageCount; ++language)
    {
        EXPECT_STREQ(cSceneLogo::logoSetOf(language), "LogoMorv_en.osb") << language;
    }
    EXPECT_STREQ(cSceneLogo::logoSetOf(-1), "LogoMorv.osb");
    EXPECT_STREQ(cSceneLogo::logoSetOf(12), "LogoMorv.osb");
}

/// A common resource missing from the data set: the real application's answer ends the road at the logo.
class cSceneLogoMissingDataTest : public cSceneLogoTest
{
protected:
    cOptions gameOptions() override
    {
        cOptions options;
        // Removing Parts00.osb from the data set makes the application's own resource check fail.
        options.missingFiles = {"Parts00.osb"};
        return options;
    }
};

TEST_F(cSceneLogoMissingDataTest, AMissingCommonFileShowsTheDataMissingBox)
{
    // With the hook cleared, the logo asks the application, which already reports the failure
    // (552).
    cTestSeams::setCommonResourceQuery(nullptr);
    ASSERT_TRUE(sApplication::instance()->hasCommonResourceFailed());
    cSceneLogo* logo = pushLogo();
    ASSERT_NE(logo, nullptr);
    ASSERT_TRUE(runUntil([] { return !sBoxTitle.empty(); }, kLogoFrameLimit));
    EXPECT_EQ(sBoxTitle, cSceneLogo::kDataMissingTitle);
    int32_t exitCode = -1;
    EXPECT_TRUE(pumpMessages(exitCode));
    EXPECT_EQ(exitCode, 0);
}
} // namespace
