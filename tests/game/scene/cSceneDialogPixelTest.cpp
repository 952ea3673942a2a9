// What the dialog and the colour scene show, read back from the OpenGL device: the dialog over the trial
// title, which stays drawn round it, and the colour scene on a second view.

#include "game/scene/cSceneColor.h"
#include "game/scene/cSceneColorParams.h"
#include "game/scene/cSceneDialog.h"
#include "game/scene/cSceneDialogParams.h"
#include "game/scene/cSceneTrialTitle.h"
#include "tests/game/framework/cGameSceneTestFixture.h"
#include "tests/game/support/cPngFile.h"
#include "tests/game/support/cTestSeams.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
// Bound on the frames of every wait in this file; a wait that runs out returns false and the test
// fails instead of hanging.
constexpr int32_t kDialogPixelLimit = 300;

// Picks one 8-bit channel out of an ARGB word: shift 16 gives red, 8 green, 0 blue, so 0xFF8000
// with shift 8 gives 0x80.
uint32_t cSceneDialogPixelChannel(uint32_t argb, int32_t shift)
{
    return (argb >> shift) & 0xFFu;
}

class cSceneDialogPixelTest : public cGameSceneTest
{
protected:
    cOptions gameOptions() override
    {
        cOptions options;
        // The picture has to come from the OpenGL device so that its pixels can be read back.
        options.openGL = true;
        options.drawOnlyCaptured = true;
        return options;
    }
    // Asks for the next frame to be kept, runs that one frame so it is drawn, and checks a picture
    // was really taken before any pixel is read.
    void capture()
    {
        captureNextFrame();
        step(1);
        ASSERT_GT(frameWidth(), 0);
    }
    /// Pushes the dialog over the top scene, kept drawn, and runs until its window takes input.
    cSceneDialog* openDialog(cSceneDialogParams* params)
    {
        duringFrame([params] { EXPECT_TRUE(manager()->push(cSceneDialog::kSceneId, params, false, true)); });
        auto* dialog = dynamic_cast<cSceneDialog*>(manager()->getTopScene());
        EXPECT_NE(dialog, nullptr);
        if (dialog != nullptr)
        {
            EXPECT_TRUE(runUntil([&] { return dialog->getWindow() != nullptr && dialog->getWindow()->shown; },
                                 kDialogPixelLimit));
        }
        return dialog;
    }
    void closeDialog()
    {
        // Button 11 is scripted for the next frame; it closes the dialog, and the wait lasts until
        // another scene is on top.
        script(frame() + 1, 11, cAction::kPress);
        EXPECT_TRUE(runUntil([] { return manager()->getTopId() != cSceneDialog::kSceneId; }, kDialogPixelLimit));
    }
};

TEST_F(cSceneDialogPixelTest, TheTitleShowsRoundTheDialogAndTheDimDarkensIt)
{
    duringFrame([] { EXPECT_TRUE(manager()->push(cSceneTrialTitle::kSceneId, nullptr, false, false)); });
    // Waits for the fade to start and then to end: waiting only for "not fading" would pass at
    // once, before the fade has begun.
    ASSERT_TRUE(runUntil([] { return manager()->isFading(); }, kDialogPixelLimit));
    ASSERT_TRUE(runUntil([] { return !manager()->isFading(); }, kDialogPixelLimit));
    capture();
    // A corner far from the window, and a point inside the window, away from its texts.
    const uint32_t corner = screenPixel(-180.0f, 100.0f) & 0xFFFFFFu;
    ASSERT_NE(corner, 0u) << "the title's picture covers the screen";
    // The point inside the later window matches the corner, so any change there after the dialog
    // opens comes from the window.
    ASSERT_EQ(screenPixel(150.0f, 32.0f) & 0xFFFFFFu, corner);

    IceTSharedPointer<cSceneDialogParams> plain(new cSceneDialogParams("Start the trial?", "Yes", "No", ""));
    ASSERT_NE(openDialog(plain.get()), nullptr);
    capture();
    EXPECT_EQ(screenPixel(-180.0f, 100.0f) & 0xFFFFFFu, corner) << "the title shows round the window";
    EXPECT_NE(screenPixel(150.0f, 32.0f) & 0xFFFFFFu, corner) << "the window covers the middle";
    EXPECT_TRUE(keepPicture("dialog"));
    closeDialog();

    IceTSharedPointer<cSceneDialogParams> dimmed(new cSceneDialogParams("Start the trial?", "Yes", "No", ""));
    // The second dialog asks for the dim; its text is the same as the first.
    dimmed->dim = 1;
    ASSERT_NE(openDialog(dimmed.get()), nullptr);
    capture();
    const uint32_t dark = screenPixel(-180.0f, 100.0f);
    for (const int32_t shift : {16, 8, 0})
    {
        // Black at 75 % over the picture leaves a quarter of each channel.
        const int32_t want = static_cast<int32_t>(cSceneDialogPixelChannel(corner, shift)) / 4;
        EXPECT_LE(std::abs(static_cast<int32_t>(cSceneDialogPixelChannel(dark, shift)) - want), 3) << "channel " << shift;
    }
}

TEST_F(cSceneDialogPixelTest, TheColourSceneClearsTheSecondViewToItsColour)
{
    // Makes a second view of 120 by 80 with its own scene manager.
    betweenFrames([] { cTestSeams::createUnderView(0.0f, 0.0f, 120.0f, 80.0f); });
    cSceneManager* under = sApplication::instance()->getUnderSceneManager();
    ASSERT_NE(under, nullptr);
    const auto countOrange = [this]
    {
        int32_t count = 0;
        for (const uint32_t argb : picture())
        {
            // Green 0.5 may come out as 0x80 or 0x7F, so both oranges count.
            count += (argb & 0xFFFFFFu) == 0xFF8000u || (argb & 0xFFFFFFu) == 0xFF7F00u ? 1 : 0;
        }
        return count;
    };
    capture();
    // Before the colour scene there is no orange, so later counts come only from it.
    EXPECT_EQ(countOrange(), 0);
    IceTSharedPointer<cSceneColorParams> orange(new cSceneColorParams(1.0f, 0.5f, 0.0f, 1.0f));
    duringFrame([&] { EXPECT_TRUE(under->push(cSceneColor::kSceneId, orange.get(), false, false)); });
    ASSERT_TRUE(runUntil([&] { return under->isFading(); }, 5));
    ASSERT_TRUE(runUntil([&] { return !under->isFading(); }, kDialogPixelLimit));
    capture();
    // 120 * 80 * 9 / 10 = 8640, nine tenths of the view's 9600 pixels.
    EXPECT_GE(countOrange(), 120 * 80 * 9 / 10) << "the whole second view";
}
} // namespace
