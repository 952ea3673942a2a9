/*
 * Tests the menu base: a list of entries with a cursor made of two halves that follows the
 * selected entry. makeBaseMenu builds a menu, and menuColourName and entryColours give each
 * entry's colour a name so a whole fade can be compared step by step. The tests build a menu, step
 * frames and check how fades, selection, the decide blink and close requests move through the
 * menu's busy, animating and closeRequest flags, and when the entries and the cursor are released.
 */
#include "game/sub/cSubMenuBase.h"

#include "engine/world/IcePlayer.h"
#include "tests/game/sub/cSubTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using cSubMenuBaseTest = cSubTest;

/// A menu of `count` entries 20 pixels apart, entry `selected` selected, cursor 96 wide on draw layer 23.
cSubMenuBase* makeBaseMenu(int32_t count, int32_t selected)
{
    cSubMenuBase* menu = new cSubMenuBase;
    cSubMenuBase::SetupRecord record;
    // The two cursor halves stand at plus and minus half this width, ±48.
    record.cursorWidth = 96.0f;
    record.layer = 23;
    menu->createCursor(record);
    for (int32_t i = 0; i < count; ++i)
    {
        // Entry i stands at y = 40 - 20i: entry 0 at 40, entry 1 at 20, entry 2 at 0.
        menu->addItem("Patch:Window00.osb", IceNameHash("Window_YesNo_Off"),
                      {0.0f, 40.0f - 20.0f * static_cast<float>(i), 0.0f});
    }
    // Selection comes after all entries exist, so the selected one can take the selected colour.
    menu->selectItem(selected);
    return menu;
}

/// "s<step>" for a palette colour, "grey" for the not-selected colour, "white?" never: white is step 4.
std::string menuColourName(const IceColor& c)
{
    // The unselected colour is checked first, so an entry in it is named "grey" even if a palette
    // step has the same colour.
    if (c == cSubBase::kUnselectedColor)
    {
        return "grey";
    }
    for (int32_t i = 0; i < cSubBase::kPaletteSteps; ++i)
    {
        if (cSubBase::kFadePalette[static_cast<size_t>(i)] == c)
        {
            return "s" + std::to_string(i);
        }
    }
    return "?";
}

std::vector<std::string> entryColours(const cSubMenuBase& menu)
{
    std::vector<std::string> out;
    for (const auto& item : menu.items)
    {
        // Gives one name per entry, in entry order.
        out.push_back(menuColourName(item->sprite->getOwnModColor()));
    }
    return out;
}
} // namespace

TEST_F(cSubMenuBaseTest, TheCursorIsBuiltHiddenWithMirroredHalvesAndEntriesStartUnselected)
{
    IceTSharedPointer<cSubMenuBase> menu = build<cSubMenuBase>([] { return makeBaseMenu(3, 1); });
    ASSERT_TRUE(menu->cursor);
    // The menu and its cursor are both hidden after building, until a fade shows them.
    EXPECT_FALSE(menu->getOwnVisible());
    EXPECT_FALSE(menu->cursor->getOwnVisible());
    EXPECT_EQ(menu->drawLayer, 23);
    const auto& halves = menu->cursor->halves;
    EXPECT_EQ(halves[0]->getLocalMatrix().getTranslation(), (IceVector3{-48.0f, 0.0f, 0.0f}));
    EXPECT_EQ(halves[1]->getLocalMatrix().getTranslation(), (IceVector3{48.0f, 0.0f, 0.0f}));
    // A first row x of -1 is the mirror: the right half is the left one flipped horizontally.
    EXPECT_EQ(halves[1]->getLocalMatrix().getRow(0).x, -1.0f) << "the right half is mirrored";
    EXPECT_EQ(halves[0]->getCurrentHash(), IceNameHash("Cursor_Select"));
    EXPECT_EQ(halves[1]->getLayer(), 23);
    // Before any fade, only the selected entry has palette step 4; the others are grey.
    EXPECT_EQ(entryColours(*menu), (std::vector<std::string>{"grey", "s4", "grey"}));
    step(1);
    // The cursor reaches entry 1's y of 20 only after a frame has run.
    EXPECT_EQ(menu->cursor->getPosition(), (IceVector3{0.0f, 20.0f, 0.0f})) << "on entry 1";
}

TEST_F(cSubMenuBaseTest, FadesColourEachEntryPerStepAndShowTheCursorAfterwards)
{
    IceTSharedPointer<cSubMenuBase> menu = build<cSubMenuBase>([] { return makeBaseMenu(3, 1); });
    step(1);
    now([&] { menu->startFadeIn(); });
    std::vector<std::vector<std::string>> seen;
    int32_t frames = 0;
    do
    {
        step(1);
        ++frames;
        if (menu->busy)
        {
            EXPECT_FALSE(menu->cursor->getOwnVisible()) << "hidden during the fade";
            if (seen.empty() || seen.back() != entryColours(*menu))
            {
                seen.push_back(entryColours(*menu));
            }
        }
    } while (menu->busy && frames < 100);
    EXPECT_EQ(frames, 31) << "five steps of six frames; busy clears in the frame after";
    const std::vector<std::vector<std::string>> in = {
        {"s0", "s0", "s0"}, {"s1", "s1", "s1"}, {"s2", "s2", "s2"}, {"grey", "s3", "grey"}, {"grey", "s4", "grey"},
    };
    EXPECT_EQ(seen, in);
    EXPECT_TRUE(menu->getOwnVisible());
    EXPECT_TRUE(menu->cursor->getOwnVisible());
    EXPECT_EQ(menuColourName(menu->fadeColour), "s4");

    now([&] { menu->startFadeOut(); });
    seen.clear();
    frames = 0;
    do
    {
        step(1);
        ++frames;
        if (menu->busy && (seen.empty() || seen.back() != entryColours(*menu)))
        {
            seen.push_back(entryColours(*menu));
        }
    } while (menu->busy && frames < 100);
    EXPECT_EQ(frames, 31);
    const std::vector<std::vector<std::string>> out = {
        {"grey", "s4", "grey"}, {"grey", "s3", "grey"}, {"s2", "s2", "s2"}, {"s1", "s1", "s1"}, {"s0", "s0", "s0"},
    };
    EXPECT_EQ(seen, out);
    // After fading out, the cursor is hidden again while the menu itself stays visible.
    EXPECT_FALSE(menu->cursor->getOwnVisible());
    EXPECT_TRUE(menu->getOwnVisible()) << "the menu stays, black";
}

TEST_F(cSubMenuBaseTest, AnEmptyMenuFadesInThirtyFramesAndASecondFadeInRestartsFromBlack)
{
    IceTSharedPointer<cSubMenuBase> menu = build<cSubMenuBase>([] { return makeBaseMenu(0, 0); });
    IceTSharedPointer<cSubMenuBase> full = build<cSubMenuBase>([] { return makeBaseMenu(2, 0); });
    step(1);
    now(
        [&]
        {
            menu->startFadeIn();
            full->startFadeIn();
        });
    step(14);
    // After 14 frames the fade is in its third six-frame step, step 2.
    EXPECT_EQ(entryColours(*full)[0], "s2");
    now([&] { full->startFadeIn(); });
    step(1);
    EXPECT_EQ(entryColours(*full)[0], "s0") << "the second fade starts from black";
    // The empty menu has now run 31 frames since its fade began and is done. The full menu's fade
    // restarted 16 frames ago, so it is still busy.
    step(16);
    EXPECT_FALSE(menu->busy);
    EXPECT_TRUE(menu->cursor->getOwnVisible()) << "only the cursor shows";
    EXPECT_TRUE(full->busy);
}

TEST_F(cSubMenuBaseTest, SelectingOutsideTheEntriesSelectsNothingAndKeepsTheCursor)
{
    IceTSharedPointer<cSubMenuBase> menu = build<cSubMenuBase>([] { return makeBaseMenu(3, 2); });
    step(1);
    const IceVector3 onEntry2 = {0.0f, 0.0f, 0.0f};
    // Entry 2 stands at y 0, so this is where the cursor rests first.
    ASSERT_EQ(menu->cursorTarget, onEntry2);
    struct Case
    {
        int32_t index;
        std::vector<std::string> colours;
        IceVector3 target;
    };
    const Case cases[] = {
        {-1, {"grey", "grey", "grey"}, onEntry2},
        {3, {"grey", "grey", "grey"}, onEntry2},
        {1000, {"grey", "grey", "grey"}, onEntry2},
        {0, {"s4", "grey", "grey"}, {0.0f, 40.0f, 0.0f}},
        {0, {"s4", "grey", "grey"}, {0.0f, 40.0f, 0.0f}},
        {-7, {"grey", "grey", "grey"}, {0.0f, 40.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        now([&] { menu->selectItem(c.index); });
        step(1);
        EXPECT_EQ(menu->current, c.index);
        EXPECT_EQ(entryColours(*menu), c.colours) << c.index;
        EXPECT_EQ(menu->cursorTarget, c.target) << c.index;
        EXPECT_EQ(menu->cursor->getPosition(), c.target) << c.index;
    }
}

TEST_F(cSubMenuBaseTest, TheDecideBlinkLastsThirtySixFramesAndEndsShownInThePushMotion)
{
    for (const int32_t style : {0, 1})
    {
        IceTSharedPointer<cSubMenuBase> menu = build<cSubMenuBase>([] { return makeBaseMenu(2, 0); });
        // The style is set after building and before the fade. Style 1 switches the idle motion to
        // the _Delete one checked below.
        menu->cursorStyle = style;
        now([&] { menu->startFadeIn(); });
        ASSERT_TRUE(runUntil([&] { return !menu->busy; }, 40));
        const std::string idle = style == 0 ? "Cursor_Select" : "Cursor_Select_Delete";
        now([&] { menu->beginPlayAnimDecide(); });
        EXPECT_TRUE(menu->animating);
        std::string shown;
        int32_t frames = 0;
        while (menu->animating && frames < 100)
        {
            step(1);
            ++frames;
            shown += menu->cursor->getOwnVisible() ? '#' : '.';
        }
        EXPECT_EQ(frames, 37) << "six phases of six frames";
        // The cursor alternates six frames shown and six hidden, three times, and is shown again
        // in frame 37.
        EXPECT_EQ(shown, "######......######......######......#");
        EXPECT_EQ(menu->cursor->halves[0]->getCurrentHash(), IceNameHash((idle + "_Push").c_str()));
        EXPECT_EQ(menu->cursor->halves[1]->getCurrentHash(), IceNameHash((idle + "_Push").c_str()));
        // resetCursorMotion takes the halves from the push motion back to the idle one.
        now([&] { menu->resetCursorMotion(); });
        EXPECT_EQ(menu->cursor->halves[0]->getCurrentHash(), IceNameHash(idle.c_str()));
        menu->closeRequest = true;
        step(1);
        EXPECT_TRUE(menu->isEndRequested()) << "stay runs again after the blink";
    }
}

TEST_F(cSubMenuBaseTest, StayKeepsRunningDuringTheBlinkAndACloseRequestEndsTheMenu)
{
    IceTSharedPointer<cSubMenuBase> menu = build<cSubMenuBase>([] { return makeBaseMenu(2, 0); });
    step(1);
    now([&] { menu->beginPlayAnimDecide(); });
    // Only five frames into the blink, the close request ends the menu at once and releases the
    // cursor and the entries.
    step(5);
    menu->closeRequest = true;
    step(1);
    EXPECT_TRUE(menu->isEndRequested());
    EXPECT_FALSE(menu->cursor) << "the cursor and the entries are gone";
    EXPECT_TRUE(menu->items.empty());
}

TEST_F(cSubMenuBaseTest, ACloseRequestDuringAFadeWaitsForItsEnd)
{
    for (const bool in : {true, false})
    {
        IceTSharedPointer<cSubMenuBase> menu = build<cSubMenuBase>([] { return makeBaseMenu(2, 0); });
        // Weak links see the entry and the cursor without keeping them alive, so the test can tell
        // when they are destroyed.
        IceWeakLink<cSubMenuBase::cSubMenuItem> entry(menu->items[0].get());
        IceWeakLink<cSubMenuBase::cSubMenuCursor> cursor(menu->cursor.get());
        step(1);
        now([&] { in ? menu->startFadeIn() : menu->startFadeOut(); });
        step(3);
        menu->closeRequest = true;
        // 23 frames into a 31-frame fade, the close request is still waiting.
        step(20);
        EXPECT_TRUE(menu->busy) << "the fade runs on";
        EXPECT_FALSE(menu->isEndRequested());
        EXPECT_EQ(menu->items.size(), 2u);
        step(8);
        EXPECT_FALSE(menu->busy);
        EXPECT_TRUE(menu->isEndRequested()) << "cleared and ended at the fade's end";
        EXPECT_TRUE(menu->items.empty());
        EXPECT_FALSE(menu->cursor);
        // Two more frames pass before both weak links read null.
        step(2);
        EXPECT_EQ(entry.get(), nullptr) << "the entries died";
        EXPECT_EQ(cursor.get(), nullptr);
    }
}

TEST_F(cSubMenuBaseTest, ABlinkWithoutACursorOnlyClearsAnimating)
{
    IceTSharedPointer<cSubMenuBase> menu = build<cSubMenuBase>([] { return new cSubMenuBase; });
    // The flag is forced on by hand to show that the decide blink clears it even when there is no
    // cursor.
    menu->animating = true;
    now([&] { menu->beginPlayAnimDecide(); });
    EXPECT_FALSE(menu->animating);
    now([&] { menu->resetCursorMotion(); });
    now([&] { menu->selectItem(0); });
    step(2);
    // With no entries, selecting 0 still stores it as current.
    EXPECT_EQ(menu->current, 0);
}

TEST_F(cSubMenuBaseTest, TheCursorPlaysAnAnimationWaitsForItAndReturnsToIdleWhenAsked)
{
    IceTSharedPointer<cSubMenuBase> menu = build<cSubMenuBase>([] { return makeBaseMenu(2, 1); });
    step(1);
    cSubMenuBase::cSubMenuCursor& cursor = *menu->cursor;
    now([&] { cursor.beginPlayAnim("Cursor_Select_Push", menu->playerLabel, false, true); });
    step(1);
    EXPECT_EQ(cursor.halves[0]->getCurrentHash(), IceNameHash("Cursor_Select_Push"));
    EXPECT_EQ(cursor.getPosition(), (IceVector3{0.0f, 20.0f, 0.0f})) << "it follows during the animation";
    // The push motion holds for 12 frames: 1 plus 11 more still show it, and the next frame is
    // back on idle.
    step(11);
    EXPECT_EQ(cursor.halves[0]->getCurrentHash(), IceNameHash("Cursor_Select_Push"));
    step(1);
    EXPECT_EQ(cursor.halves[0]->getCurrentHash(), IceNameHash("Cursor_Select")) << "back after 12 frames";
    // A missing motion asked to be waited for ends at once.
    now([&] { cursor.beginPlayAnim("NoSuchMotion", menu->playerLabel, true, true); });
    step(1);
    EXPECT_EQ(cursor.halves[0]->getCurrentHash(), IceNameHash("Cursor_Select"));
    // After the animation the cursor follows selection again: entry 0 moves it to y 40.
    now([&] { menu->selectItem(0); });
    step(1);
    EXPECT_EQ(cursor.getPosition(), (IceVector3{0.0f, 40.0f, 0.0f})) << "updatePos was relaunched";
}
