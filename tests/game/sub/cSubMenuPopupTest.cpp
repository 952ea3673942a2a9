/*
 * Tests the pop-up menu: where its window and title stand, the open and close motions, the open
 * sound, opening again after a close, and its teardown. makePopup builds the same three-entry
 * pop-up each time. shownParts reduces visibility to a string such as "ct012" or "-----", and
 * settle steps frames until the pop-up stops animating. Tests start the open and close with
 * startOpen and startClose and advance with step. They read sounds and motions through framesOf
 * and the parts' seq members.
 */
#include "game/sub/cSubMenuPopup.h"

#include "engine/world/IcePlayer.h"
#include "tests/game/sub/cSubTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using cSubMenuPopupTest = cSubTest;

/// The save select's game-mode choice: three entries at y 12, −12, −36, cursor 104 wide, layer 31.
cSubMenuPopup* makePopup()
{
    cSubMenuPopup* popup = new cSubMenuPopup;
    // The window is expected one layer below this record's layer 31, and the title on it.
    cSubMenuBase::SetupRecord record;
    record.cursorWidth = 104.0f;
    record.layer = 31;
    // The title is the "PAUSE" motion from GraphicText00.osb.
    record.titleSpriteFile = "GraphicText00.osb";
    record.titleMotion = "PAUSE";
    popup->setup(record);
    for (const float y : {12.0f, -12.0f, -36.0f})
    {
        // All three entries use the same window motion and differ only in y.
        popup->addItem("Patch:Window00.osb", IceNameHash("Window_YesNo_Off"), {0.0f, y, 0.0f});
    }
    return popup;
}

/// "c" cursor, "t" title, "0".."2" entries that show, in that order; "-" for each hidden one.
std::string shownParts(const cSubMenuPopup& popup)
{
    std::string out;
    // A missing cursor or title counts as hidden, so this works before the parts exist.
    out += popup.cursor && popup.cursor->getOwnVisible() ? 'c' : '-';
    out += popup.title && popup.title->getOwnVisible() ? 't' : '-';
    for (size_t i = 0; i < popup.items.size(); ++i)
    {
        // Each entry prints as its index digit, which only stays one character for indices 0 to 9.
        out += popup.items[i]->getOwnVisible() ? static_cast<char>('0' + i) : '-';
    }
    return out;
}

/// Frames until the pop-up stops animating.
int32_t settle(cRoomRunner& runner, const cSubMenuPopup& popup)
{
    // Capped at 200 frames so a stuck animation ends the loop. The return value is how many frames
    // it ran.
    int32_t frames = 0;
    while (popup.animating && frames < 200)
    {
        runner.step(1);
        ++frames;
    }
    return frames;
}
} // namespace

TEST_F(cSubMenuPopupTest, TheWindowSitsUnderTheTitleAndThePopUpStartsHidden)
{
    IceTSharedPointer<cSubMenuPopup> popup = build<cSubMenuPopup>(makePopup);
    step(1);
    // One frame after the build the window, title and cursor exist, while the pop-up and its
    // cursor are still hidden.
    ASSERT_TRUE(popup->window && popup->title && popup->cursor);
    EXPECT_FALSE(popup->getOwnVisible());
    EXPECT_FALSE(popup->cursor->getOwnVisible());
    EXPECT_EQ(popup->window->getPosition(), (IceVector3{0.0f, 0.0f, 0.0f}));
    // The window is at layer 30, one below the record's 31, while the title keeps 31, so the title
    // draws over the window.
    EXPECT_EQ(popup->window->seq->getLayer(), 30);
    EXPECT_EQ(popup->window->seq->getCurrentHash(), IceNameHash("Window_Select"));
    EXPECT_NE(popup->window->seq->getPlayer(), nullptr) << "the data set has the window";
    EXPECT_TRUE(popup->window->hasInOut);
    // The title stands 60 pixels above the window's centre and, unlike the window, has no in/out
    // motion.
    EXPECT_EQ(popup->title->getPosition(), (IceVector3{0.0f, 60.0f, 0.0f}));
    EXPECT_EQ(popup->title->seq->getLayer(), 31);
    EXPECT_EQ(popup->title->seq->getCurrentHash(), IceNameHash("PAUSE"));
    EXPECT_FALSE(popup->title->hasInOut);
    // Both parts move with the pop-up because it is their transform parent.
    for (cSubBaseSeq* part : {popup->window.get(), popup->title.get()})
    {
        EXPECT_EQ(part->getTransformParent(), popup.get());
    }
    EXPECT_EQ(popup->items.size(), 3u);
}

TEST_F(cSubMenuPopupTest, OpeningCuesAtOnceAndShowsThePartsWithTheSelectionOnlyAfterTheInMotion)
{
    IceTSharedPointer<cSubMenuPopup> popup = build<cSubMenuPopup>(makePopup);
    // Entry 2 is selected before opening, so after the open the cursor and colours should be on
    // entry 2.
    now([&] { popup->selectItem(2); });
    step(1);
    const int32_t opened = frame();
    now([&] { popup->startOpen(); });
    EXPECT_TRUE(popup->animating);
    // The open sound is logged in the same frame as the startOpen call, not in a later update.
    ASSERT_EQ(framesOf("sound", cSubMenuPopup::kSeOpen), (std::vector<int32_t>{opened})) << "in the call";
    step(1);
    EXPECT_TRUE(popup->getOwnVisible());
    EXPECT_TRUE(popup->window->getOwnVisible());
    EXPECT_EQ(popup->window->seq->getCurrentHash(), IceNameHash("Window_Select_In"));
    // Something greys the selected entry while the window opens: the open colours it again at its end.
    now([&] { popup->items[2]->setSelected(false); });
    // Starts at 1 because one frame has already run since startOpen.
    int32_t frames = 1;
    while (popup->animating && frames < 100)
    {
        EXPECT_EQ(shownParts(*popup), "-----") << "frame " << frames;
        step(1);
        ++frames;
    }
    // The window's 12-frame in motion plus the frames around it make 14 before animating clears.
    // Until then nothing but the window shows.
    EXPECT_EQ(frames, 14) << "the 12-frame in motion, which ends in the window's own update";
    EXPECT_EQ(shownParts(*popup), "ct012");
    EXPECT_EQ(popup->items[2]->sprite->getOwnModColor(), cSubBase::kSelectedColor);
    EXPECT_EQ(popup->items[0]->sprite->getOwnModColor(), cSubBase::kUnselectedColor);
    EXPECT_EQ(popup->current, 2);
    step(1);
    // One frame after the open the cursor reaches entry 2 at y -36.
    EXPECT_EQ(popup->cursor->getPosition(), (IceVector3{0.0f, -36.0f, 0.0f}));
    EXPECT_EQ(framesOf("sound", cSubMenuPopup::kSeOpen).size(), 1u);
}

TEST_F(cSubMenuPopupTest, ClosingDuringTheOpenCutsItShortAndThePartsStayHidden)
{
    IceTSharedPointer<cSubMenuPopup> popup = build<cSubMenuPopup>(makePopup);
    step(1);
    now([&] { popup->startOpen(); });
    // Five frames into the 12-frame open, the close cuts it short.
    step(5);
    now([&] { popup->startClose(); });
    step(1);
    EXPECT_EQ(popup->window->seq->getCurrentHash(), IceNameHash("Window_Select_Out"));
    int32_t frames = 1;
    while (popup->animating && frames < 100)
    {
        EXPECT_EQ(shownParts(*popup), "-----") << "frame " << frames;
        step(1);
        ++frames;
    }
    // The whole out motion still runs 14 frames, even though the open was cut short.
    EXPECT_EQ(frames, 14) << "the whole 12-frame out motion";
    EXPECT_EQ(shownParts(*popup), "-----");
    EXPECT_FALSE(popup->window->getOwnVisible());
    // Twenty more frames check that the cut-off open never finishes and shows the parts.
    step(20);
    EXPECT_EQ(shownParts(*popup), "-----") << "the cut open never comes back";
    EXPECT_EQ(framesOf("sound", cSubMenuPopup::kSeOpen).size(), 1u) << "closing plays nothing";
}

TEST_F(cSubMenuPopupTest, APopUpOpensAgainAfterAClose)
{
    IceTSharedPointer<cSubMenuPopup> popup = build<cSubMenuPopup>(makePopup);
    step(1);
    // Two open-and-close rounds, and each open is expected to play the open sound once, giving two
    // in total.
    for (int32_t round = 0; round < 2; ++round)
    {
        now([&] { popup->startOpen(); });
        settle(*this, *popup);
        EXPECT_EQ(shownParts(*popup), "ct012") << "round " << round;
        EXPECT_TRUE(popup->window->getOwnVisible());
        now([&] { popup->startClose(); });
        settle(*this, *popup);
        EXPECT_EQ(shownParts(*popup), "-----") << "round " << round;
        EXPECT_FALSE(popup->window->getOwnVisible());
    }
    EXPECT_EQ(framesOf("sound", cSubMenuPopup::kSeOpen).size(), 2u);
}

TEST_F(cSubMenuPopupTest, AClosedMenuEndsWithItsWindowAndTitle)
{
    IceTSharedPointer<cSubMenuPopup> popup = build<cSubMenuPopup>(makePopup);
    step(1);
    // Weak links hold no ownership, so they read null once the objects are destroyed.
    IceWeakLink<cSubBaseSeq> window(popup->window.get());
    IceWeakLink<cSubBaseSeq> title(popup->title.get());
    IceWeakLink<cSubMenuPopup> alive(popup.get());
    now([&] { popup->closeRequest = true; });
    // After the close request the test drops its own reference, so within three frames the pop-up,
    // window and title are all expected to be gone.
    popup.reset();
    step(3);
    EXPECT_EQ(window.get(), nullptr);
    EXPECT_EQ(title.get(), nullptr);
    EXPECT_EQ(alive.get(), nullptr);
}
