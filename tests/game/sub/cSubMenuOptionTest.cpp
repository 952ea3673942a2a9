/*
 * Tests the option screen's main page and the PC key page, checking what their rows show, how
 * frames follow the selection, the fade-in colours and key-page scrolling. Each test builds a page
 * inside the fixture's frame loop with a helper and changes it through now(). It then advances
 * frames with step() and reads visibility, motion hashes, colours and positions straight off the
 * page's members. SetUp must finish loading the parts, word and option-text sets before any page
 * is built, because the rows take their words and texts from them.
 */
#include "engine/world/IcePlayer.h"
#include "game/framework/cTextSprite.h"
#include "game/sub/cSubMenuKeyConfig.h"
#include "tests/game/sub/cSubTestFixture.h"
#include "engine/world/cResStringTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class cSubMenuOptionTest : public cSubTest
{
protected:
    // Creates the three loaders between frames, then waits up to 100 frames for the text table.
    // The OSB loaders' failure flags are only checked after that wait.
    void SetUp() override
    {
        cSubTest::SetUp();
        betweenFrames(
            [&]
            {
                mParts = new IceResUpdaterLoadOSB("Parts00.osb", false);
                mWords = new IceResUpdaterLoadOSB("Patch:GraphicText00.osb", false);
                mTexts = new cResUpdaterLoadTTB("Patch:Option.ttb");
            });
        ASSERT_TRUE(runUntil([&] { return mTexts->resource()->ready() != 0; }, 100));
        ASSERT_EQ(mTexts->failed(), 0);
        ASSERT_EQ(mParts->failed(), 0);
        ASSERT_EQ(mWords->failed(), 0);
    }
    // Releases the loaders before the base teardown, so they go while the room that loaded them
    // still exists.
    void TearDown() override
    {
        mParts.reset();
        mWords.reset();
        mTexts.reset();
        cSubTest::TearDown();
    }

    IceResUpdaterLoadOSB::SPtr mParts;
    IceResUpdaterLoadOSB::SPtr mWords;
    cResUpdaterLoadTTB::SPtr mTexts;
};

// Both pages share layer 23 and differ only in cursor width: 304 on the main page and 128 on the
// key page.
cSubMenuBase::SetupRecord cursorRecord(float width)
{
    cSubMenuBase::SetupRecord record;
    record.cursorWidth = width;
    record.layer = 23;
    return record;
}

/// The option screen's main page: five rows of types 7, 7, 5, 9, 10 at the screen's places.
cSubMenuOptionMain* makeMainPage()
{
    cSubMenuOptionMain* menu = new cSubMenuOptionMain;
    menu->setup(cursorRecord(304.0f));
    const struct
    {
        int32_t type;
        const char* label;
        float x, y;
    } rows[] = {
        {7, "KEYBOARD_AND_MOUSE", 0.0f, 64.0f}, {7, "CONTROLLER", 0.0f, 32.0f},  {5, "LANGUAGE", -52.0f, 0.0f},
        {9, "RESOLUTION", -52.0f, -32.0f},      {10, "VIEWING_MODE", -52.0f, -64.0f},
    };
    for (const auto& row : rows)
    {
        // The size vector is 84 minus the row's x, so x plus width is 84 on every row. For
        // example, LANGUAGE at x -52 gets 136, and the test below expects each value word at x 84.
        menu->addOptionItem(row.type, IceNameHash(row.label), {row.x, row.y, 0.0f}, {84.0f - row.x, 0.0f, 0.0f});
    }
    // Row 0 starts selected, so its frame is the lit one when the tests first look.
    menu->selectItem(0);
    return menu;
}

/// A key page of ten rows of type 8, 20 pixels apart from y 70.
cSubMenuKeyConfigPc* makeKeyPage()
{
    cSubMenuKeyConfigPc* menu = new cSubMenuKeyConfigPc;
    menu->setup(cursorRecord(128.0f));
    for (int32_t i = 0; i < 10; ++i)
    {
        // Rows step down 20 pixels from y 70, so row i sits at 70 - 20i: row 1 at 50, row 9 at
        // -110.
        menu->addOptionItem(8, IceNameHash("UP"), {-40.0f, 70.0f - 20.0f * static_cast<float>(i), 0.0f},
                            {134.0f, 0.0f, 0.0f});
    }
    return menu;
}

// Short-circuits on a null piece or a null seq, so it can be called on parts a row type never
// creates. It is true only when the piece itself is visible and its current motion hash matches
// the named motion.
bool shows(const IceTSharedPointer<cSubBaseSeq>& piece, const char* motion)
{
    return piece && piece->getOwnVisible() && piece->seq && piece->seq->getCurrentHash() == IceNameHash(motion);
}
} // namespace

TEST_F(cSubMenuOptionTest, ValueIndicesShowATextAWordOrNothing)
{
    // A single type-8 row, the key-page type, which has both a text and a value word.
    IceTSharedPointer<cSubMenuOptionMain> menu = build<cSubMenuOptionMain>(
        []
        {
            cSubMenuOptionMain* m = new cSubMenuOptionMain;
            m->setup(cursorRecord(128.0f));
            m->addOptionItem(8, IceNameHash("ATTACK"), {0.0f, 0.0f, 0.0f}, {94.0f, 0.0f, 0.0f});
            return m;
        });
    ASSERT_EQ(menu->buttons.size(), 1u);
    const cSubMenuOptionMain::cSubOptionButton& button = *menu->buttons[0];
    struct Case
    {
        int32_t value;
        bool text;
        const char* word;
    };
    // Each value index is paired with whether the text shows and which word, if any, shows.
    // Indices 52 and -1 are expected to show neither.
    const Case cases[] = {
        {0, false, nullptr},      {3, true, nullptr},      {14, false, "ON"},   {15, false, "OFF"},
        {21, false, "x4"},        {51, false, "LEFT2"},    {52, false, nullptr}, {-1, false, nullptr},
        {10, true, nullptr},      {29, false, "SPACE"},
    };
    for (const Case& c : cases)
    {
        // Tags any failure inside this pass with the value index being tried.
        SCOPED_TRACE(c.value);
        now([&] { menu->setRowValue(0, c.value); });
        // The text's visibility must match the case, and when shown its sprite must have laid out
        // at least one character box.
        EXPECT_EQ(button.text->getOwnVisible(), c.text);
        if (c.text)
        {
            EXPECT_FALSE(button.text->getTextSprite()->charBoxes().empty()) << "the key's text is laid out";
        }
        EXPECT_EQ(button.valueWord->getOwnVisible(), c.word != nullptr);
        if (c.word != nullptr)
        {
            EXPECT_TRUE(shows(button.valueWord, c.word));
        }
    }
    // A row past the list is ignored; on/off picks its word.
    now([&] { menu->setRowValue(1, 14); });
    // Row 1 does not exist, so the call just before this one must leave row 0 alone. Passing true
    // here is expected to show the "OFF" word, and false the "ON" word.
    now([&] { menu->setRowOnOff(0, true); });
    EXPECT_TRUE(shows(button.valueWord, "OFF"));
    now([&] { menu->setRowOnOff(0, false); });
    EXPECT_TRUE(shows(button.valueWord, "ON"));
    // A free text hides the word.
    now([&] { menu->buttons[0]->setText("F5"); });
    // A free text set on the button shows the text and hides any word left from an earlier value.
    EXPECT_TRUE(button.text->getOwnVisible());
    EXPECT_FALSE(button.valueWord->getOwnVisible());
}

TEST_F(cSubMenuOptionTest, RowTypesGiveTheirContentsAndFrames)
{
    IceTSharedPointer<cSubMenuOptionMain> menu = build<cSubMenuOptionMain>(&makeMainPage);
    // The five rows from makeMainPage: types 7, 7, 5, 9, 10.
    ASSERT_EQ(menu->buttons.size(), 5u);
    // Rows 0 and 1 (type 7) show nothing; the value rows only a word; every button stands at x 84.
    for (size_t row : {0u, 1u})
    {
        EXPECT_FALSE(menu->buttons[row]->text);
        EXPECT_FALSE(menu->buttons[row]->valueWord);
        // Type-7 rows get frame style 0 and no text or word; the value rows below get style 1 and
        // a word only.
        EXPECT_EQ(menu->buttons[row]->frameStyle, 0);
    }
    for (size_t row : {2u, 3u, 4u})
    {
        EXPECT_FALSE(menu->buttons[row]->text);
        ASSERT_TRUE(menu->buttons[row]->valueWord);
        // Checks the word's own x against 84, which is where every row's right end falls whatever
        // the row's x.
        EXPECT_EQ(menu->buttons[row]->valueWord->getPosition().x, 84.0f);
        EXPECT_EQ(menu->buttons[row]->frameStyle, 1);
    }
    // Row 0 is selected: its frame lit, row 1's dim.
    EXPECT_TRUE(shows(menu->buttons[0]->frame, "Base_Option_a_On"));
    EXPECT_TRUE(shows(menu->buttons[1]->frame, "Base_Option_a_Off"));
    EXPECT_TRUE(shows(menu->buttons[2]->frame, "Base_Option_b_Off"));
    // Moving the selection to row 2 dims row 0's "a" frame and lights row 2's "b" frame.
    now([&] { menu->selectItem(2); });
    EXPECT_TRUE(shows(menu->buttons[0]->frame, "Base_Option_a_Off"));
    EXPECT_TRUE(shows(menu->buttons[2]->frame, "Base_Option_b_On"));
    // Row 2 is at y 0, so the left/right cursor sits at (84, 0, 0), beside that row's value. The
    // menu cursor target is expected to stay at the origin.
    EXPECT_EQ(menu->lrCursorPosition, (IceVector3{84.0f, 0.0f, 0.0f})) << "beside the selected value";
    EXPECT_EQ(menu->cursorTarget, (IceVector3{0.0f, 0.0f, 0.0f})) << "the menu cursor stays centred";

    // A text-and-word row has a selected-only frame: invisible until its row is selected.
    IceTSharedPointer<cSubMenuKeyConfigPc> keys = build<cSubMenuKeyConfigPc>(&makeKeyPage);
    // Key rows use frame style 2: the frame stays hidden until its row is selected and hides again
    // once the selection leaves.
    EXPECT_EQ(keys->buttons[1]->frameStyle, 2);
    EXPECT_FALSE(keys->buttons[1]->frame->getOwnVisible());
    now([&] { keys->selectItem(1); });
    EXPECT_TRUE(shows(keys->buttons[1]->frame, "Base_KeyConfig_On"));
    // Row 1 sits at y 70 - 20 = 50, and its frame is expected at 49.
    EXPECT_EQ(keys->buttons[1]->frame->getPosition().y, 49.0f) << "one pixel under the row";
    now([&] { keys->selectItem(2); });
    EXPECT_FALSE(keys->buttons[1]->frame->getOwnVisible());
}

TEST_F(cSubMenuOptionTest, TheFadeInGreysOtherRowsFromStepThreeAndRestartsStay)
{
    IceTSharedPointer<cSubMenuOptionMain> menu = build<cSubMenuOptionMain>(&makeMainPage);
    // Row 3 is selected before the fade, so row 3 and row 0 can be told apart once their colours
    // split.
    now([&] { menu->selectItem(3); });
    now([&] { menu->startFadeIn(); });
    // Holds (selected row colour, row 0 colour) pairs, adding one only when it differs from the
    // last, so each fade step appears once.
    std::vector<std::pair<IceColor, IceColor>> seen;
    int32_t frames = 0;
    // Capped at 100 frames so a fade that never clears busy cannot hang the test.
    while (menu->busy && frames < 100)
    {
        const std::pair<IceColor, IceColor> colours = {menu->items[3]->sprite->getOwnModColor(),
                                                       menu->items[0]->sprite->getOwnModColor()};
        if (seen.empty() || seen.back() != colours)
        {
            seen.push_back(colours);
        }
        step(1);
        ++frames;
    }
    // Four steps of six frames make 24, and busy clears on the 25th.
    EXPECT_EQ(frames, 25) << "four steps of six frames; busy clears in the frame after";
    ASSERT_GE(seen.size(), 4u);
    const auto& k = cSubBase::kFadePalette;
    // Both rows share palette entries 1 and 2. From step 3 the unselected row holds
    // kUnselectedColor while the selected row goes on to entries 3 and 4.
    EXPECT_EQ(seen[seen.size() - 4], std::make_pair(k[1], k[1]));
    EXPECT_EQ(seen[seen.size() - 3], std::make_pair(k[2], k[2]));
    EXPECT_EQ(seen[seen.size() - 2], std::make_pair(k[3], cSubBase::kUnselectedColor));
    EXPECT_EQ(seen[seen.size() - 1], std::make_pair(k[4], cSubBase::kUnselectedColor));
    // The menu cursor is visible once the fade has ended.
    EXPECT_TRUE(menu->cursor->getOwnVisible());

    // A close asked for after the fade is still honoured: stay runs again.
    now([&] { menu->closeRequest = true; });
    // Two frames after a close request set after the fade, the buttons list is empty and the
    // left/right cursor is gone.
    step(2);
    EXPECT_TRUE(menu->buttons.empty());
    EXPECT_FALSE(menu->lrCursor);
}

TEST_F(cSubMenuOptionTest, TheKeyPageScrollsToKeepTheSelectedRowInView)
{
    IceTSharedPointer<cSubMenuKeyConfigPc> menu = build<cSubMenuKeyConfigPc>(&makeKeyPage);
    const uint32_t push = IceNameHash("Cursor_UpDown0_Push");
    // One character per row: '1' when both the row item and its button are visible, '0' otherwise.
    auto visibleRows = [&]
    {
        std::string rows;
        for (size_t i = 0; i < menu->items.size(); ++i)
        {
            rows += menu->items[i]->getOwnVisible() && menu->buttons[i]->getOwnVisible() ? '1' : '0';
        }
        return rows;
    };
    // "up" when arrow half 0 shows and "down" when half 1 shows, concatenated, so both give
    // "updown".
    auto arrows = [&]
    {
        return std::string(menu->scrollArrow->halves[0]->getOwnVisible() ? "up" : "") +
               (menu->scrollArrow->halves[1]->getOwnVisible() ? "down" : "");
    };
    // One frame lets world matrices settle before the window's and arrows' screen positions are
    // recorded as the fixed reference.
    step(1);
    const IceVector3 windowOnScreen = menu->keyConfigWindow->getWorldMatrix().getTranslation();
    const IceVector3 arrowsOnScreen = menu->scrollArrow->getWorldMatrix().getTranslation();
    struct Move
    {
        int32_t to;
        int32_t topRow;
        bool pushed;
        const char* rows;
        const char* arrows;
    };
    // Each move gives the row to select and the expected top row, whether a push motion was
    // logged, the visible-row string and the arrow string. Eight rows show at a time, starting at
    // topRow: top 1 shows rows 1 to 8, and top 2 shows rows 2 to 9.
    const Move moves[] = {
        {0, 0, false, "1111111100", "down"}, {6, 0, false, "1111111100", "down"},
        {7, 0, true, "1111111100", "down"},  {8, 1, true, "0111111110", "updown"},
        {1, 1, false, "0111111110", "updown"}, {0, 0, true, "1111111100", "down"},
        {9, 2, true, "0011111111", "up"},    {2, 2, false, "0011111111", "up"},
        {1, 1, true, "0111111110", "updown"},
    };
    for (const Move& m : moves)
    {
        SCOPED_TRACE(m.to);
        // Counts push frames logged under "seq" before the move, so the check after the move sees
        // only new ones.
        const size_t before = framesOf("seq", push).size();
        now([&] { menu->selectItem(m.to); });
        // Long enough for the push to end and the arrows to return to rest.
        step(20);
        EXPECT_EQ(menu->topRow, m.topRow);
        EXPECT_EQ(framesOf("seq", push).size() > before, m.pushed);
        EXPECT_EQ(visibleRows(), m.rows);
        EXPECT_EQ(arrows(), m.arrows);
        // The menu rises 20 pixels per top row, for example 40 at top row 2. This cancels the
        // 20-pixel row pitch, so the top visible row keeps the same place on screen.
        EXPECT_EQ(menu->getPosition().y, 20.0f * static_cast<float>(m.topRow));
        // The window and the arrows must keep the screen positions recorded before any move,
        // however far the menu has scrolled.
        EXPECT_EQ(menu->keyConfigWindow->getWorldMatrix().getTranslation(), windowOnScreen);
        EXPECT_EQ(menu->scrollArrow->getWorldMatrix().getTranslation(), arrowsOnScreen);
        // The cursor is placed in the menu's own space at the selected row's y: selecting row 9
        // puts it at 70 - 180 = -110.
        EXPECT_EQ(menu->cursor->getPosition().y, 70.0f - 20.0f * static_cast<float>(m.to)) << "in the menu's space";
    }
    // The left/right cursor stands closer to the values on the key pages.
    EXPECT_EQ(menu->lrCursorPosition.x, 94.0f);
    EXPECT_EQ(menu->lrCursor->halves[1]->getLocalMatrix().getTranslation().x, 34.0f);
}
