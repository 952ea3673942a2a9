/*
 * Pushes the dialog scene over the test stage and checks what it writes back into its params
 * record: the chosen button's index, -1 for a cancel, and a cancel when its window cannot be
 * built. With no record it asks its error question on its default buttons, and a guide text adds a
 * guide bar. Each case pushes during a frame, runs until the window is shown, scripts its presses
 * one frame ahead, then runs until the dialog is no longer on top. The stage beneath is back on
 * top after each case, so the loops reuse it.
 */
#include "game/scene/cSceneDialog.h"

#include "game/hud/cHudDialog.h"
#include "game/hud/cHudScreenMask.h"
#include "game/scene/cSceneDialogParams.h"
#include "tests/game/framework/cGameSceneTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Logical button numbers as the dialog reads them: decide, cancel and right.
constexpr int32_t kSceneDialogFrameLimit = 300;
constexpr int32_t kSceneDialogDecide = 10;
constexpr int32_t kSceneDialogCancel = 11;
constexpr int32_t kSceneDialogRight = 1;

/// The dialog pushed over the test stage, which stays drawn under it, as an opener pushes it.
class cSceneDialogTest : public cGameSceneTest
{
protected:
    /// Pushes the dialog with `params` (may be null) and gives the scene; the record is the caller's.
    cSceneDialog* pushDialog(cSceneDialogParams* params)
    {
        duringFrame([params] { EXPECT_TRUE(manager()->push(cSceneDialog::kSceneId, params, false, true)); });
        // Read right after the push; null when the top scene is not a dialog.
        return dynamic_cast<cSceneDialog*>(manager()->getTopScene());
    }
    /// Runs until the dialog's window takes input.
    bool runToOpen(const cSceneDialog& dialog)
    {
        return runUntil([&] { return dialog.getWindow() != nullptr && dialog.getWindow()->shown; },
                        kSceneDialogFrameLimit);
    }
    // The press is scripted for the next frame and that frame is run, so each press is taken
    // before the next one is scripted.
    void pressNext(int32_t button)
    {
        script(frame() + 1, button, cAction::kPress);
        step(1);
    }
    bool runToPopped()
    {
        return runUntil([] { return manager()->getTopId() != cSceneDialog::kSceneId; }, kSceneDialogFrameLimit);
    }
};

TEST_F(cSceneDialogTest, TheChosenButtonOrMinusOneForACancelIsWrittenBackAndTheDialogPops)
{
    struct cCase
    {
        int32_t initial;
        std::vector<int32_t> presses;
        int32_t result;
    };
    // The initial result picks the highlighted button. Right moves it to the other one (0 to 1, 1
    // to 0), and cancel writes -1 whichever was highlighted.
    const cCase cases[] = {
        {0, {kSceneDialogDecide}, 0},
        {1, {kSceneDialogDecide}, 1},
        {0, {kSceneDialogRight, kSceneDialogDecide}, 1},
        {1, {kSceneDialogRight, kSceneDialogDecide}, 0},
        {0, {kSceneDialogCancel}, -1},
        {1, {kSceneDialogCancel}, -1},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "initial " << c.initial << ", result " << c.result);
        IceTSharedPointer<cSceneDialogParams> params(new cSceneDialogParams("Save?", "Yes", "No", ""));
        params->result = c.initial;
        cSceneDialog* dialog = pushDialog(params.get());
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(runToOpen(*dialog));
        EXPECT_STREQ(dialog->getWindow()->message.getText(), "Save?");
        // The window's layer is one above the params' default priority.
        EXPECT_EQ(dialog->getWindow()->layer, cSceneDialogParams::kDefaultPriority + 1);
        for (const int32_t button : c.presses)
        {
            pressNext(button);
        }
        ASSERT_TRUE(runToPopped());
        EXPECT_EQ(params->result, c.result);
        EXPECT_EQ(manager()->getTopId(), kStageSceneId) << "back to the scene below";
    }
}

TEST_F(cSceneDialogTest, WithoutARecordTheErrorQuestionIsAskedAndAnEmptyGuideMakesNoGuideBar)
{
    // A null record still opens: the scene asks its own error question with the type of two
    // buttons and, with no guide text, no guide bar.
    cSceneDialog* dialog = pushDialog(nullptr);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(runToOpen(*dialog));
    const cHudDialog* window = dialog->getWindow();
    EXPECT_STREQ(window->message.getText(), cSceneDialog::kErrorMessage);
    EXPECT_STREQ(window->buttonTexts[0].getText(), "はい");
    EXPECT_STREQ(window->buttonTexts[1].getText(), "いいえ");
    EXPECT_EQ(window->type, cHudDialog::kTypeTwo);
    EXPECT_EQ(dialog->getGuide(), nullptr);
    pressNext(kSceneDialogDecide);
    ASSERT_TRUE(runToPopped());
    EXPECT_EQ(manager()->getTopId(), kStageSceneId);

    IceTSharedPointer<cSceneDialogParams> guided(new cSceneDialogParams("Quit?", "Yes", "No", "Choose one"));
    dialog = pushDialog(guided.get());
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(runToOpen(*dialog));
    EXPECT_NE(dialog->getGuide(), nullptr) << "a guide text shows the guide bar";
}

TEST_F(cSceneDialogTest, TheDimFlagDarkensTheScreenToThreeQuartersBeforeTheWindowOpensAndWithoutItNothingDarkens)
{
    for (const uint8_t dim : {uint8_t{1}, uint8_t{0}})
    {
        SCOPED_TRACE(testing::Message() << "dim " << int{dim});
        IceTSharedPointer<cSceneDialogParams> params(new cSceneDialogParams("Dim?", "Yes", "No", ""));
        params->dim = dim;
        cSceneDialog* dialog = pushDialog(params.get());
        ASSERT_NE(dialog, nullptr);
        // Waits only for the window to exist, not to be shown, so the mask is checked while the
        // window is still closed.
        ASSERT_TRUE(runUntil([&] { return dialog->getWindow() != nullptr; }, kSceneDialogFrameLimit));
        cHudScreenMask* mask = dialog->getScreenMask();
        if (dim != 0)
        {
            ASSERT_NE(mask, nullptr);
            // The window is not yet shown while the mask is up, so the dim comes first.
            EXPECT_FALSE(dialog->getWindow()->shown);
            EXPECT_FLOAT_EQ(mask->getCurrentColor().a, cScene::kDimAlpha);
            EXPECT_EQ(mask->getSeq().getObjSeq()->getLayer(), cSceneDialog::kMaskPriority);
        }
        else
        {
            EXPECT_EQ(mask, nullptr);
        }
        ASSERT_TRUE(runToOpen(*dialog));
        // A cancel closes each dialog, so the next case starts again from the stage.
        pressNext(kSceneDialogCancel);
        ASSERT_TRUE(runToPopped());
    }
}

/// A data set without the window's sprite set.
class cSceneDialogNoWindowTest : public cSceneDialogTest
{
protected:
    cOptions gameOptions() override
    {
        cOptions options;
        // Only the window's sprite set is missing; the rest of the data set loads.
        options.missingFiles = {cHudDialog::kSpriteSet};
        return options;
    }
};

TEST_F(cSceneDialogNoWindowTest, AWindowThatCannotBeBuiltCountsAsACancelAndIsTold)
{
    IceTSharedPointer<cSceneDialogParams> params(new cSceneDialogParams("Save?", "Yes", "No", ""));
    // Seeded with 1, so reading the cancel value afterwards shows the scene wrote it.
    params->result = 1;
    // Capturing starts before the push, because the load failure is printed while the dialog
    // builds.
    testing::internal::CaptureStderr();
    cSceneDialog* dialog = pushDialog(params.get());
    ASSERT_NE(dialog, nullptr);
    const bool popped = runToPopped();
    // Captured output is taken back before any assertion can end the test, so stderr is always
    // restored.
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(popped) << "no window ever opens; the dialog does not wait for one";
    EXPECT_EQ(params->result, cSceneDialogParams::kResultCancel);
    EXPECT_NE(said.find("\"CommonWindow00.osb\" did not load"), std::string::npos) << said;
}
} // namespace
