/*
 * Tests the save menu: what each slot row shows, frame styles, cursor looks, fades, close requests
 * and single-row fades. The fixture loads the window sprite set and the save text table and sets
 * the language to English before any test. makeMenu builds eight slot rows plus "COPY" and
 * "DELETE" rows. content, frameOf and frames turn a row's state into strings for comparison. Tests
 * change the menu inside now() and advance with step().
 */
#include "game/sub/cSubMenuSave.h"

#include "engine/core/IceNameHash.h"
#include "engine/world/IceResObjSeq.h"
#include "engine/world/cResStringTable.h"
#include "game/framework/cTextSprite.h"
#include "game/framework/sApplication.h"
#include "tests/game/sub/cSubTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
/// The save menu's sprite sets and texts loaded, English first.
class cSubMenuSaveTest : public cSubTest
{
protected:
    // Loads Window00.osb and Save.ttb between frames and waits up to 100 frames for the table. The
    // language is then set to English, so captions are the English ones.
    void SetUp() override
    {
        cSubTest::SetUp();
        betweenFrames(
            [&]
            {
                mFrames = new IceResUpdaterLoadOSB("Window00.osb", false);
                mTable = new cResUpdaterLoadTTB("Save.ttb");
            });
        ASSERT_EQ(mFrames->failed(), 0);
        ASSERT_TRUE(runUntil([&] { return mTable->resource()->ready() != 0; }, 100));
        ASSERT_EQ(mTable->failed(), 0);
        sApplication::instance()->setLanguage(sApplication::kLanguageEnglish);
    }
    void TearDown() override
    {
        mFrames.reset();
        mTable.reset();
        cSubTest::TearDown();
    }

    IceResUpdaterLoadOSB::SPtr mFrames;
    cResUpdaterLoadTTB::SPtr mTable;
};

/// The screen's menu: slots 0-7 (`empty` slots in mode 3), then "COPY" and "DELETE", slot `selected` chosen.
cSubMenuSave* makeMenu(const std::vector<int32_t>& empty, int32_t selected)
{
    cSubMenuSave* menu = new cSubMenuSave;
    cSubMenuBase::SetupRecord record;
    record.cursorWidth = 128.0f;
    record.layer = 25;
    // Only the cursor is created here, with width 128 and layer 25, and the menu is made visible
    // straight away.
    menu->createCursor(record);
    menu->setVisible(true);
    for (int32_t slot = 0; slot < 8; ++slot)
    {
        const bool isEmpty = std::find(empty.begin(), empty.end(), slot) != empty.end();
        // Slot rows step down 16 pixels from y 76, so slot 3 sits at 28. Empty slots get the
        // no-data mode and the rest get the caption mode.
        menu->addSlotItem(slot, isEmpty ? cSubMenuSave::kModeNoData : cSubMenuSave::kModeCaption,
                          {-128.0f, 76.0f - 16.0f * static_cast<float>(slot), 0.0f});
    }
    // The "COPY" and "DELETE" rows sit under the slots, at -57 and -73.
    menu->addSlotItem(8, cSubMenuSave::kModeCopy, {-128.0f, -57.0f, 0.0f});
    menu->addSlotItem(9, cSubMenuSave::kModeDelete, {-128.0f, -73.0f, 0.0f});
    menu->selectItem(selected);
    return menu;
}

size_t captionChars(const cSubMenuSave::cSubMenuSaveItem& row)
{
    // A row with no text sprite counts as having zero characters.
    return row.text ? row.text->getTextSprite()->charBoxes().size() : 0;
}

/// "caption" (with its length), "word <name>" or "none".
std::string content(const cSubMenuSave::cSubMenuSaveItem& row)
{
    // A label takes precedence: a known label word gives "word X", with " and caption" added if a
    // caption is also laid out. An unknown label gives "word ?".
    if (row.label)
    {
        for (const char* word : {"COPY", "DELETE", "NODATA"})
        {
            if (row.label->getCurrentHash() == IceNameHash(word))
            {
                return std::string("word ") + word + (captionChars(row) != 0 ? " and caption" : "");
            }
        }
        return "word ?";
    }
    // With no label, the caption's character count is printed, or "none" when there is nothing.
    return captionChars(row) != 0 ? "caption " + std::to_string(captionChars(row)) : "none";
}

std::string frameOf(const cSubMenuSave::cSubMenuSaveItem& row)
{
    // Searches the selected sets before the normal sets, matching the row sprite's current hash
    // against each set's first motion name. "?" means no set matched.
    for (const auto* sets : {&cSubMenuSave::kSelectedSets, &cSubMenuSave::kNormalSets})
    {
        for (const cSubMenuSave::cMotionSet& set : *sets)
        {
            if (row.sprite->getCurrentHash() == IceNameHash(set[0]))
            {
                return set[0];
            }
        }
    }
    return "?";
}

std::vector<std::string> frames(const cSubMenuSave& menu)
{
    std::vector<std::string> out;
    for (uint32_t i = 0; i < menu.items.size(); ++i)
    {
        // One frame name per row, in item order.
        out.push_back(frameOf(*menu.getSaveItem(i)));
    }
    return out;
}
} // namespace

TEST_F(cSubMenuSaveTest, RowsShowACaptionForAUsedSlotAndAWordOtherwise)
{
    IceTSharedPointer<cSubMenuSave> menu = build<cSubMenuSave>([] { return makeMenu({1, 6}, 0); });
    ASSERT_EQ(menu->items.size(), 10u);
    // Slots 1 and 6 are empty and show NODATA. Every used slot's caption is six characters long.
    const std::vector<std::string> expected = {
        "caption 6", "word NODATA", "caption 6", "caption 6", "caption 6",
        "caption 6", "word NODATA", "caption 6", "word COPY", "word DELETE",
    };
    std::vector<std::string> shown;
    for (uint32_t i = 0; i < 10; ++i)
    {
        shown.push_back(content(*menu->getSaveItem(i)));
    }
    EXPECT_EQ(shown, expected) << "\"FILE n\" from the slot keys";
    const cSubMenuSave::cSubMenuSaveItem& row = *menu->getSaveItem(9);
    EXPECT_EQ(row.getPosition(), (IceVector3{-128.0f, -73.0f, 0.0f}));
    EXPECT_EQ(row.sprite->getLayer(), 25);
    EXPECT_EQ(row.label->getLayer(), 25);
    // The caption's pass matches the layer 25 of the row's sprites, and the row hangs off the
    // menu.
    EXPECT_EQ(row.text->getPass(), 25);
    EXPECT_EQ(row.getTransformParent(), menu.get());

    // Refreshing both ways; an index at the row count or a mode outside 0-3 changes nothing.
    now(
        [&]
        {
            // Only the first two refreshes change anything. Index 10 equals the row count, and
            // modes 4 and -1 fall outside 0 to 3, so those rows keep their captions.
            menu->refreshSlotItem(1, cSubMenuSave::kModeCaption);
            menu->refreshSlotItem(2, cSubMenuSave::kModeNoData);
            menu->refreshSlotItem(10, cSubMenuSave::kModeNoData);
            menu->refreshSlotItem(3, 4);
            menu->refreshSlotItem(4, -1);
            // Adding a row with mode 7 at index 10 leaves the menu at ten rows.
            menu->addSlotItem(10, 7, {});
        });
    EXPECT_EQ(content(*menu->getSaveItem(1)), "caption 6");
    EXPECT_EQ(content(*menu->getSaveItem(2)), "word NODATA");
    EXPECT_EQ(content(*menu->getSaveItem(3)), "caption 6");
    EXPECT_EQ(content(*menu->getSaveItem(4)), "caption 6");
    EXPECT_EQ(menu->items.size(), 10u);
}

TEST_F(cSubMenuSaveTest, FrameStylesMarkTheCopySourceAndFollowTheSelection)
{
    IceTSharedPointer<cSubMenuSave> menu = build<cSubMenuSave>([] { return makeMenu({}, 0); });
    using V = std::vector<std::string>;
    // At the start only the selected slot 0 is lit. The copy and delete rows use their own frames.
    EXPECT_EQ(frames(*menu), (V{"File_On", "File_Off", "File_Off", "File_Off", "File_Off", "File_Off", "File_Off",
                                "File_Off", "File_Copy_Off", "File_Delete_Off"}));

    // Copy: the source row alone of the slots uses the copy frames, selected or not.
    now(
        [&]
        {
            // Only the first call takes effect: index 10 and style 4 are ignored.
            menu->setSlotFrameStyle(2, cSubMenuSave::kStyleCopySource);
            menu->setSlotFrameStyle(10, cSubMenuSave::kStyleCopySource);
            menu->setSlotFrameStyle(3, 4);
            menu->selectItem(2);
        });
    // The copy-source slot uses the copy frames, lit while it is selected and dim after the
    // selection moves.
    EXPECT_EQ(frames(*menu), (V{"File_Off", "File_Off", "File_Copy_On", "File_Off", "File_Off", "File_Off",
                                "File_Off", "File_Off", "File_Copy_Off", "File_Delete_Off"}));
    now([&] { menu->selectItem(8); });
    EXPECT_EQ(frames(*menu)[2], "File_Copy_Off");
    EXPECT_EQ(frames(*menu)[8], "File_Copy_On") << "the \"COPY\" row always uses the copy frames";

    // Style 3 looks as style 0; the caption and its colour stay through a style change.
    now(
        [&]
        {
            // Style 3 draws the normal File frames, the same as style 0.
            menu->setSlotFrameStyle(2, 3);
            menu->selectItem(2);
        });
    EXPECT_EQ(frames(*menu)[2], "File_On");
    EXPECT_EQ(content(*menu->getSaveItem(2)), "caption 6");
    const cSubMenuSave::cSubMenuSaveItem& row = *menu->getSaveItem(2);
    // Text colour follows the selection, while frame sprites keep kSelectedColor on every row.
    EXPECT_EQ(row.text->getModColor(), cSubBase::kSelectedColor);
    EXPECT_EQ(menu->getSaveItem(0)->text->getModColor(), cSubBase::kUnselectedColor);
    EXPECT_EQ(menu->getSaveItem(8)->label->getModColor(), cSubBase::kUnselectedColor);
    EXPECT_EQ(menu->getSaveItem(8)->sprite->getOwnModColor(), cSubBase::kSelectedColor) << "frames stay white";
    // Changing the style back to 0 leaves the caption's selected colour alone.
    now([&] { menu->setSlotFrameStyle(2, 0); });
    EXPECT_EQ(menu->getSaveItem(2)->text->getModColor(), cSubBase::kSelectedColor);
}

TEST_F(cSubMenuSaveTest, TheCursorTakesTheLookOfEachMode)
{
    IceTSharedPointer<cSubMenuSave> menu = build<cSubMenuSave>([] { return makeMenu({}, 3); });
    step(1);
    // Slot 3 is at y 76 - 48 = 28, so the cursor starts there.
    EXPECT_EQ(menu->cursor->getPosition(), (IceVector3{-128.0f, 28.0f, 0.0f}));
    for (const char* look : {"Cursor_Select_Copy", "Cursor_Select_Delete", "Cursor_Select"})
    {
        // Maps each look to the mode that shows it: Copy is 1, plain Select is 0 and Delete is 2.
        const int32_t mode = look == std::string("Cursor_Select_Copy") ? 1 : look == std::string("Cursor_Select") ? 0 : 2;
        now([&] { menu->setCursorMode(mode); });
        step(1);
        EXPECT_EQ(menu->cursor->halves[0]->getCurrentHash(), IceNameHash(look));
        EXPECT_EQ(menu->cursor->halves[1]->getCurrentHash(), IceNameHash(look));
    }
    now([&] { menu->setCursorMode(1); });
    // Mode 3 shows no look of its own, so both halves keep the copy look left by mode 1.
    now([&] { menu->setCursorMode(3); });
    step(1);
    EXPECT_EQ(menu->cursor->halves[0]->getCurrentHash(), IceNameHash("Cursor_Select_Copy")) << "mode 3 is none";
    step(2);
    // The cursor keeps its position on the selected slot even in mode 3.
    EXPECT_EQ(menu->cursor->getPosition(), (IceVector3{-128.0f, 28.0f, 0.0f})) << "the cursor still follows";
}

TEST_F(cSubMenuSaveTest, FadesStepEveryRowAlikeAndEndOnTheSelectionColours)
{
    // Slot 4 is empty, so it has a NODATA label, and slot 1 is selected.
    IceTSharedPointer<cSubMenuSave> menu = build<cSubMenuSave>([] { return makeMenu({4}, 1); });
    step(1);
    for (const bool in : {true, false})
    {
        now([&] { in ? menu->startFadeIn() : menu->startFadeOut(); });
        std::vector<IceColor> steps;
        int32_t frames = 0;
        while (menu->busy && frames < 100)
        {
            step(1);
            ++frames;
            // Checks only frames where the fade is still running, so the frame where busy clears
            // is left out.
            if (menu->busy)
            {
                EXPECT_FALSE(menu->cursor->getOwnVisible());
                for (uint32_t i = 0; i < 10; ++i)
                {
                    const cSubMenuSave::cSubMenuSaveItem& row = *menu->getSaveItem(i);
                    EXPECT_EQ(row.sprite->getOwnModColor(), menu->fadeColour);
                    // Each row is checked on its label if it has one, otherwise on its caption.
                    // Both the word and the frame must carry the current fade colour.
                    EXPECT_EQ((row.label ? row.label->getModColor() : row.text->getModColor()), menu->fadeColour);
                }
                if (steps.empty() || !(steps.back() == menu->fadeColour))
                {
                    steps.push_back(menu->fadeColour);
                }
            }
        }
        // Five steps of six frames make 30, and busy clears on the 31st.
        EXPECT_EQ(frames, 31) << "five steps of six frames";
        ASSERT_EQ(steps.size(), 5u);
        for (size_t k = 0; k < 5; ++k)
        {
            // A fade-in goes up the palette from entry 0 to 4, and a fade-out comes back down from
            // 4 to 0.
            EXPECT_EQ(steps[k], cSubBase::kFadePalette[in ? k : 4 - k]);
        }
        EXPECT_TRUE(menu->getOwnVisible());
        // The menu itself stays visible after both fades, but the cursor is shown only after a
        // fade-in.
        EXPECT_EQ(menu->cursor->getOwnVisible(), in);
    }
    // After the fade-in the selection has its colours whatever the last step left.
    now([&] { menu->startFadeIn(); });
    // Thirty-one frames cover a whole fade-in.
    step(31);
    // Afterwards the selected caption and the unselected words have their selection colours, the
    // frames are back at kSelectedColor, and row 1 has its lit frame.
    EXPECT_EQ(menu->getSaveItem(1)->text->getModColor(), cSubBase::kSelectedColor);
    EXPECT_EQ(menu->getSaveItem(4)->label->getModColor(), cSubBase::kUnselectedColor);
    EXPECT_EQ(menu->getSaveItem(0)->text->getModColor(), cSubBase::kUnselectedColor);
    EXPECT_EQ(menu->getSaveItem(0)->sprite->getOwnModColor(), cSubBase::kSelectedColor);
    EXPECT_EQ(frameOf(*menu->getSaveItem(1)), "File_On");
}

TEST_F(cSubMenuSaveTest, ACloseRequestIsHonouredDuringAndAfterAFade)
{
    for (const bool during : {true, false})
    {
        IceTSharedPointer<cSubMenuSave> menu = build<cSubMenuSave>([] { return makeMenu({}, 0); });
        // A weak link to row 0, so the test can tell when the row is destroyed.
        IceWeakLink<cSubMenuBase::cSubMenuItem> row(menu->items[0].get());
        step(1);
        now([&] { menu->startFadeIn(); });
        // Either 3 frames into the fade-in or 32 frames after its start, when the fade has ended.
        step(during ? 3 : 32);
        menu->closeRequest = true;
        if (during)
        {
            // Twenty frames after the request the fade is still running at frame 23 of 31, and all
            // ten rows remain.
            step(20);
            EXPECT_FALSE(menu->isEndRequested()) << "the fade runs on";
            EXPECT_EQ(menu->items.size(), 10u);
            // Eight more frames reach frame 31, where the fade ends and the request is honoured.
            step(8);
        }
        else
        {
            // After the fade a single frame is enough for the request to take effect.
            step(1);
        }
        EXPECT_TRUE(menu->isEndRequested()) << (during ? "at the fade's end" : "stay runs again after the fade");
        EXPECT_TRUE(menu->items.empty());
        // Two more frames after the end request, the row itself is expected to be destroyed.
        step(2);
        EXPECT_EQ(row.get(), nullptr);
    }
}

TEST_F(cSubMenuSaveTest, ARowFadeWaitsForItsFramesInOrOutMotion)
{
    IceTSharedPointer<cSubMenuSave> menu = build<cSubMenuSave>([] { return makeMenu({}, 0); });
    // Row 8 is the "COPY" row, so its in and out motions are the File_Copy ones.
    cSubMenuSave::cSubMenuSaveItem* row = menu->getSaveItem(8);
    step(1);
    now([&] { row->startFadeIn(); });
    // The row's own fade sets busy within the call, and its motion starts on the next frame.
    EXPECT_TRUE(row->busy);
    step(1);
    EXPECT_EQ(row->sprite->getCurrentHash(), IceNameHash("File_Copy_In"));
    int32_t frames = 1;
    while (row->busy && frames < 50)
    {
        step(1);
        ++frames;
    }
    // The row is expected to stay busy for six to eight frames, the length of its in motion.
    EXPECT_GE(frames, 6) << "the in motion lasts six frames";
    EXPECT_LE(frames, 8);
    now([&] { row->startFadeOut(); });
    step(1);
    EXPECT_EQ(row->sprite->getCurrentHash(), IceNameHash("File_Copy_Out"));
}
