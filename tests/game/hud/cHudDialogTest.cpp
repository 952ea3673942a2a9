/*
 * Drives cHudDialog through its open, input, answer and hide cycle on a game scene, scripting
 * button presses frame by frame and reading the flags and parts the dialog exposes (windowStyle,
 * shown, answered, decided, cancelled, hidden, result, part positions and label colours). SetUp
 * loads the dialog's sprite set between frames and TearDown drops it after each test. make fills a
 * SetupRecord and places the dialog during a scene frame, open starts it and waits until it
 * accepts input, and press scripts a one-frame press. Every wait goes through runUntil bounded by
 * kFrameLimit, so a dialog that never reaches a state fails the test instead of hanging it.
 */
#include "game/hud/cHudDialog.h"

#include "engine/core/IceNameHash.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IceResObjSeq.h"
#include "engine/world/cResStringTable.h"
#include "game/framework/cScreenMask.h"
#include "game/framework/cTextSprite.h"
#include "game/hud/cHudGuide.h"
#include "tests/game/framework/cGameSceneTestFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Button ids handed to script: kLeft and kRight move the cursor, kDialogDecide and kCancel answer
// the dialog.
constexpr int32_t kLeft = 0;
constexpr int32_t kRight = 1;
constexpr int32_t kDialogDecide = 10;
constexpr int32_t kCancel = 11;
// Layer given to place for every dialog. It is separate from record.layer, which make always sets
// to 30.
constexpr int32_t kLayer = 18;
// Cap on the frames any runUntil here may wait. It is well above the longest motion timed in these
// tests (12 frames).
constexpr int32_t kFrameLimit = 300;

class cHudDialogTest : public cGameSceneTest
{
protected:
    void SetUp() override
    {
        cGameSceneTest::SetUp();
        // On the runner's stage scene, which runs.
        betweenFrames([this] { mParts = new IceResUpdaterLoadOSB(cHudDialog::kSpriteSet, false); });
    }
    void TearDown() override
    {
        // Releases the fixture's hold on the loaded sprite set before the base class tears the
        // scene down.
        mParts.reset();
        cGameSceneTest::TearDown();
    }

    // The defaults give a dialog that accepts cancel and has no mask and no guide. The dialog is
    // built inside a frame of scene(), and the raw pointer is returned so tests can read its
    // fields directly.
    cHudDialog* make(int32_t style, int32_t type, bool decideOnly = false, bool withMask = false,
                     bool noGuide = true)
    {
        cHudDialog::SetupRecord record;
        record.style = style;
        record.type = type;
        record.layer = 30;
        record.decideOnly = decideOnly;
        record.noGuide = noGuide;
        record.withMask = withMask;
        cHudDialog* dialog = nullptr;
        // dialog is captured by reference and is assigned inside the frame callback before make
        // returns it.
        duringFrameIn(scene(), [&] { dialog = place(new cHudDialog(record), kLayer); });
        return dialog;
    }
    /// Opens `dialog` and runs until it takes input; false past the limit.
    bool open(cHudDialog* dialog, int32_t cursor = 0)
    {
        dialog->startOpen(cursor);
        return runUntil([dialog] { return dialog->shown; }, kFrameLimit);
    }
    void press(int32_t button)
    {
        // The press lands on the next frame. Stepping two frames lets the dialog act on the input
        // it read in the first of them.
        script(frame() + 1, button, cAction::kPress);
        step(2);
    }
    // The position comes from the local matrix, so it is relative to the part's parent.
    static IceVector3 at(const IceObjParams* part) { return part->getLocalMatrix().getTranslation(); }
    // A selected label is drawn black (red 0) and an unselected one white (red 1). The tests read
    // that through this channel.
    static float red(const cTextSprite* text) { return text->getOwnModColor().r; }

    IceTSharedPointer<IceResUpdater> mParts;
};

// Style 6 picks the window by line count: 2 lines give style 0, 3 or 4 give 1, and 5 give 2. Style
// 3 always gives the warning window 3. The unknown styles 9 and -1 still count lines: 5 lines give
// 2 and 1 line gives 0. Each case checks the in motion two frames after opening and the message
// height once the dialog is shown.
TEST_F(cHudDialogTest, TheStyleFollowsTheMessagesLinesAndAnUnknownStyleCountsThemToo)
{
    struct cCase
    {
        int32_t style;
        const char* message;
        int32_t windowStyle;
        const char* motion;
    };
    const cCase cases[] = {{6, "one\ntwo", 0, "Window02_In"},
                           {6, "1\n2\n3", 1, "Window01_In"},
                           {6, "1\n2\n3\n4", 1, "Window01_In"},
                           {6, "1\n2\n3\n4\n5", 2, "Window00_In"},
                           {3, "one", 3, "WarningWin_In00"},
                           {9, "1\n2\n3\n4\n5", 2, "Window00_In"},
                           {-1, "one", 0, "Window02_In"}};
    for (const cCase& c : cases)
    {
        cHudDialog* dialog = make(c.style, 4);
        dialog->setMessage(c.message);
        dialog->startOpen(0);
        // Two frames are enough for the in motion to be current when its hash is read.
        step(2);
        EXPECT_EQ(dialog->windowStyle, c.windowStyle) << c.style << " " << c.message;
        EXPECT_EQ(dialog->window->getCurrentHash(), IceNameHash(c.motion)) << c.style << " " << c.message;
        ASSERT_TRUE(runUntil([dialog] { return dialog->shown; }, kFrameLimit));
        EXPECT_FLOAT_EQ(at(dialog->messageText).y, cHudDialog::kMessageY[static_cast<size_t>(c.windowStyle)]);
        // Ends this case's dialog before the next case places its own.
        dialog->requestEnd();
        step(1);
    }
}

// Type 0 has no buttons. There is no buttonRow or cursorLoop, the window stays at y 0 instead of
// kWindowRaise, and the message drops by kNoButtonDrop.
TEST_F(cHudDialogTest, WithoutButtonsTheMessageSitsLowerAndNoInputIsTaken)
{
    cHudDialog* dialog = make(0, 0);
    EXPECT_EQ(dialog->buttonRow, nullptr);
    EXPECT_EQ(dialog->cursorLoop, nullptr);
    EXPECT_FLOAT_EQ(at(dialog->window).y, 0.0f);
    ASSERT_TRUE(open(dialog));
    EXPECT_FLOAT_EQ(at(dialog->messageText).y, cHudDialog::kMessageY[0] - cHudDialog::kNoButtonDrop);
    // Each press costs two frames. The extra 20 frames afterwards give any late reaction time to
    // show.
    for (const int32_t button : {kDialogDecide, kCancel, kLeft})
    {
        press(button);
    }
    step(20);
    EXPECT_FALSE(dialog->answered);
    EXPECT_FALSE(dialog->decided);
    EXPECT_FALSE(dialog->cancelled);
    // It stays open until hidden.
    dialog->startHide();
    ASSERT_TRUE(runUntil([dialog] { return dialog->hidden; }, kFrameLimit));
    EXPECT_FALSE(dialog->window->getOwnVisible());
}

// Type 4 has two buttons. Opening with cursor 7 is expected to land on button 1, the right one at
// +kButtonSideX.
TEST_F(cHudDialogTest, TwoButtonsFlipOncePerPressAndTheSelectedTextIsBlack)
{
    cHudDialog* dialog = make(0, 4);
    dialog->setButtonText(0, "Yes");
    dialog->setButtonText(1, "No");
    dialog->setButtonText(2, "ignored");
    EXPECT_FLOAT_EQ(at(dialog->window).y, cHudDialog::kWindowRaise);
    ASSERT_TRUE(open(dialog, 7));
    // The starting button is clamped to 1.
    EXPECT_FLOAT_EQ(at(dialog->cursorPart).x, cHudDialog::kButtonSideX);
    EXPECT_FLOAT_EQ(red(dialog->buttonLabels[1]), 0.0f);
    EXPECT_FLOAT_EQ(red(dialog->buttonLabels[0]), 1.0f);
    press(kLeft);
    EXPECT_FLOAT_EQ(at(dialog->cursorPart).x, -cHudDialog::kButtonSideX);
    EXPECT_FLOAT_EQ(red(dialog->buttonLabels[0]), 0.0f);
    EXPECT_FLOAT_EQ(red(dialog->buttonLabels[1]), 1.0f);
    // Held for a second: one flip, no repeat.
    script(frame() + 1, kRight, cAction::kHold);
    // Sixty held frames must move the cursor once only. Otherwise the cursor would not end back on
    // the right after starting from the left.
    step(60);
    script(frame() + 1, kRight, cAction::kRelease);
    step(2);
    EXPECT_FLOAT_EQ(at(dialog->cursorPart).x, cHudDialog::kButtonSideX);
    press(kDialogDecide);
    ASSERT_TRUE(runUntil([dialog] { return dialog->decided; }, kFrameLimit));
    // result is the index of the selected button, here 1 after the move right.
    EXPECT_EQ(dialog->result, 1);
}

// Type 1 with one button: decide sets answered in the same frame and switches cursorLoop to
// Cursor_Ok00. decided waits for that motion to finish.
TEST_F(cHudDialogTest, DecideAnswersAtOnceAndDecidesOnlyAfterTheOkMotion)
{
    cHudDialog* dialog = make(0, 1);
    ASSERT_TRUE(open(dialog));
    // A single step instead of press, so answered can be checked before the OK motion ends.
    script(frame() + 1, kDialogDecide, cAction::kPress);
    step(1);
    EXPECT_TRUE(dialog->answered);
    EXPECT_FALSE(dialog->decided);
    EXPECT_EQ(dialog->cursorLoop->getCurrentHash(), IceNameHash("Cursor_Ok00"));
    int32_t frames = 0;
    ASSERT_TRUE(runUntil(
        [&]
        {
            ++frames;
            return dialog->decided;
        },
        kFrameLimit));
    // The OK motion lasts 12 frames.
    EXPECT_GE(frames, 11);
    // The window of 11 to 14 frames around the 12-frame motion allows for the frame the press
    // lands on and for how runUntil counts.
    EXPECT_LE(frames, 14);
    EXPECT_FALSE(dialog->cancelled);
    // The dialog opened on cursor 0 and never moved, so result is 0.
    EXPECT_EQ(dialog->result, 0);
    step(30);
    EXPECT_TRUE(dialog->window->getOwnVisible()) << "an answered dialog stays until hidden";
}

// Both dialogs stay placed. The first is decide-only and ignores cancel. The second, opened on
// button 1, reports cancelled without decided, hides its cursor and turns the selected label
// white.
TEST_F(cHudDialogTest, CancelAnswersUnlessOnlyDecideIsTaken)
{
    cHudDialog* dialog = make(0, 4, true);
    ASSERT_TRUE(open(dialog));
    press(kCancel);
    step(5);
    EXPECT_FALSE(dialog->answered) << "a decide-only dialog ignores cancel";

    cHudDialog* other = make(0, 4);
    ASSERT_TRUE(open(other, 1));
    press(kCancel);
    ASSERT_TRUE(runUntil([other] { return other->cancelled; }, kFrameLimit));
    EXPECT_FALSE(other->decided);
    EXPECT_FALSE(other->cursorPart->getOwnVisible());
    EXPECT_FLOAT_EQ(red(other->buttonLabels[1]), 1.0f) << "the selected text turns white";
}

// A dialog never opened reads hidden after its first frame. startHide clears hidden at once and
// sets it again on the next frame without playing Window02_Out.
TEST_F(cHudDialogTest, HidingADialogNeverOpenedIsAtOnceWithoutMotions)
{
    cHudDialog* dialog = make(0, 4);
    step(1);
    EXPECT_TRUE(dialog->hidden);
    dialog->startHide();
    EXPECT_FALSE(dialog->hidden);
    step(1);
    EXPECT_TRUE(dialog->hidden);
    EXPECT_NE(dialog->window->getCurrentHash(), IceNameHash("Window02_Out"));
}

// With withMask the mask darkens while the dialog opens and is idle once input is taken. Hiding
// then waits for the mask to clear as well as for the window.
TEST_F(cHudDialogTest, TheMaskDarkensBeforeInputAndClearsBeforeHidden)
{
    cHudDialog* dialog = make(0, 4, false, true);
    ASSERT_NE(dialog->mask, nullptr);
    dialog->startOpen(0);
    step(2);
    // Either branch may hold two frames in: the mask still fading in, or already visible.
    EXPECT_TRUE(dialog->mask->isBusy() || dialog->mask->getSeq()->getOwnVisible());
    ASSERT_TRUE(runUntil([dialog] { return dialog->shown; }, kFrameLimit));
    EXPECT_FALSE(dialog->mask->isBusy());
    press(kDialogDecide);
    ASSERT_TRUE(runUntil([dialog] { return dialog->decided; }, kFrameLimit));
    dialog->startHide();
    int32_t frames = 0;
    ASSERT_TRUE(runUntil(
        [&]
        {
            ++frames;
            return dialog->hidden;
        },
        kFrameLimit));
    // The window's out motion takes 8 frames; the clearing takes 11.
    EXPECT_GE(frames, 11);
    // The dialog reports hidden only after the mask has finished, so the mask is idle here.
    EXPECT_FALSE(dialog->mask->isBusy());
}

// noGuide false gives the dialog a guide. It stays hidden until the dialog opens, then shows
// kHelpDecideCancel, or kHelpDecide for a decide-only dialog, and it is hidden again with the
// dialog.
TEST_F(cHudDialogTest, TheGuideShowsTheHelpLineOnceOpen)
{
    struct cCase
    {
        bool decideOnly;
        const char* key;
    };
    for (const cCase& c : {cCase{false, cHudDialog::kHelpDecideCancel}, cCase{true, cHudDialog::kHelpDecide}})
    {
        cHudDialog* dialog = make(0, 4, c.decideOnly, false, false);
        ASSERT_NE(dialog->guide, nullptr);
        EXPECT_FALSE(dialog->guide->getOwnVisible());
        ASSERT_TRUE(open(dialog));
        // The expected line is looked up through the same string table as the dialog uses, so no
        // language's text is written into the test.
        const std::string expected = cResStringTable::getText(IceNameHash(cHudDialog::kHelpTable), c.key).getText();
        EXPECT_EQ(std::string(dialog->guide->getText().getText()), expected);
        EXPECT_TRUE(dialog->guide->getOwnVisible());
        dialog->startHide();
        ASSERT_TRUE(runUntil([dialog] { return dialog->hidden; }, kFrameLimit));
        EXPECT_FALSE(dialog->guide->getOwnVisible());
        dialog->requestEnd();
        step(1);
    }
}
} // namespace
