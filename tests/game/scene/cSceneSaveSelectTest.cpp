/*
 * Drives the save-select screen through scripted button presses on top of the test stage. It then
 * checks the cursor, guide keys, pop-ups, questions and sounds, and the record and system data the
 * screen leaves behind. The fixture empties every slot and the remembered slot before each test.
 * It also registers a plain scene under the stage-map id, so leaving for the map can be seen as a
 * change of top scene. Each test presses with tap, waits on the pop-up, the question or the return
 * to selection, and only then checks state. Written saves are seen as GameDataNN.bin files in the
 * data folder.
 */
#include "game/scene/cSceneSaveSelect.h"

#include "engine/core/IceNameHash.h"
#include "game/framework/cGameData.h"
#include "game/framework/cSystemData.h"
#include "game/framework/cTextSprite.h"
#include "game/framework/sDataManager.h"
#include "game/sub/cSubBaseSeq.h"
#include "game/sub/cSubMenuPopup.h"
#include "game/sub/cSubMenuSave.h"
#include "game/sub/cSubMessage.h"
#include "game/sub/cSubSaveInfo.h"
#include "game/sub/cSubTitleBar.h"
#include "tests/game/framework/cGameSceneTestFixture.h"
#include "tests/game/support/cStageRoad.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using cStageRoad::kCancel;
using cStageRoad::kDecide;
using cStageRoad::kDown;
using cStageRoad::kLeft;
using cStageRoad::kUp;
// Upper bound, in frames, for every runUntil wait in this file; a wait that runs past it fails the
// expectation instead of hanging the test.
constexpr int32_t kFrameLimit = 600;

/// The file screen pushed over the test stage on the test data set, saving into the data folder; slots are
/// set up in memory before it is pushed.
class cSceneSaveSelectTest : public cGameSceneTest
{
protected:
    // Starts every test from the same state: all slots reset, no remembered slot, and the two
    // party-unlock bits cleared. Bit 0 is cleared too, which the new-game test sets to get the
    // hint guide keys.
    void SetUp() override
    {
        cGameSceneTest::SetUp();
        for (int32_t slot = 0; slot < sDataManager::kSlotCount; ++slot)
        {
            record(slot).reset();
        }
        system().setCurrentSlot(cSystemData::kNoSlot);
        system().clearFlagBit(cSystemData::kFlagUnlockPartyA);
        system().clearFlagBit(cSystemData::kFlagUnlockPartyB);
        system().clearFlagBit(0);
        system().setDirty(false);
        // Kept so tests can wait for the stage to be the top scene again after the screen is
        // cancelled.
        mStageId = manager()->getTopId();
        // The stage map stays on top until the test leaves it.
        scenes().put(cSceneSaveSelect::kStageMapSceneId,
                     [](cSceneManager* m, IceWndView* v, cSceneParams*, cScene* parent) -> cScene*
                     { return new cPlainScene(m, v, nullptr, parent); });
    }

    // Both accessors dereference the data manager's pointers directly, so the slot passed in must
    // lie in 0..kSlotCount-1.
    static cGameData& record(int32_t slot) { return *sDataManager::instance()->getGameData(slot); }
    static cSystemData& system() { return *sDataManager::instance()->getSystemData(); }
    /// A used slot: game type 0, `mode`, `lives`.
    static void useSlot(int32_t slot, int32_t mode = 0, uint8_t lives = 4)
    {
        // startNewGame makes the slot used; the lives are then overwritten and the dirty mark
        // cleared, so the screen starts on a saved, unchanged record.
        record(slot).startNewGame(0, mode);
        record(slot).setLives(lives);
        record(slot).setDirty(false);
    }

    /// Pushes the screen and runs until it takes input.
    cSceneSaveSelect* open()
    {
        // The push is made inside a frame; the new top scene is cast back to the screen type, and
        // a null result fails here while callers also assert on it.
        duringFrame([] { EXPECT_TRUE(manager()->push(cSceneSaveSelect::kSceneId, nullptr, false, false)); });
        auto* scene = dynamic_cast<cSceneSaveSelect*>(manager()->getTopScene());
        EXPECT_NE(scene, nullptr);
        if (scene != nullptr)
        {
            // Input is taken as ready once the information panel exists and shows; two more frames
            // are run before the caller presses anything.
            EXPECT_TRUE(runUntil([&] { return scene->getInfo() != nullptr && scene->getInfo()->getOwnVisible(); },
                                 kFrameLimit));
            step(2);
        }
        return scene;
    }
    /// One press of a logical button, and a few frames for the screen to answer it.
    void tap(int32_t button, int32_t frames = 4)
    {
        // The press is scripted for the next frame, then `frames` frames run, 4 by default; tests
        // pass 6 or 10 where a buzzer must reach the log.
        script(frame() + 1, button, cAction::kPress);
        step(frames);
    }
    /// Runs until the pop-up (or the question) has opened.
    void waitPopup(cSceneSaveSelect& scene)
    {
        // The pop-up must exist and have stopped animating, so the presses that follow reach a
        // settled pop-up.
        EXPECT_TRUE(runUntil([&] { return scene.getPopup() != nullptr && !scene.getPopup()->animating; }, kFrameLimit));
        step(1);
    }
    void waitMessage(cSceneSaveSelect& scene)
    {
        // The same wait for the yes/no question: it must exist and have finished animating.
        EXPECT_TRUE(
            runUntil([&] { return scene.getMessage() != nullptr && !scene.getMessage()->animating; }, kFrameLimit));
        step(1);
    }
    /// Runs until the screen is back in slot selection with no question open.
    void waitSelect(cSceneSaveSelect& scene)
    {
        EXPECT_TRUE(runUntil(
            [&]
            {
                // All three must hold together: the screen is top again, it is back in
                // kModeSelect, and any question has closed.
                return manager()->getTopScene() == &scene && scene.getMode() == cSceneSaveSelect::kModeSelect &&
                       scene.getMessage() == nullptr;
            },
            kFrameLimit));
        step(2);
    }
    bool soundPlayed(uint32_t hash) const
    {
        char want[32];
        // The hash is printed as 0x plus eight zero-padded lowercase hex digits, e.g. 0x1a2b
        // becomes "0x00001a2b started". Any earlier log line counts, not just the latest.
        std::snprintf(want, sizeof want, "0x%08x started", hash);
        for (const std::string& line : records())
        {
            if (line.find("sound") != std::string::npos && line.find(want) != std::string::npos)
            {
                return true;
            }
        }
        return false;
    }
    bool fileExists(int32_t slot) const
    {
        char name[32];
        // Slot numbers are zero-padded to two digits, e.g. slot 5 is checked as /GameData05.bin
        // under the data folder.
        std::snprintf(name, sizeof name, "/GameData%02d.bin", slot);
        return std::filesystem::exists(dataFolder() + name);
    }

    int32_t mStageId = 0;
};

std::string rowWord(const cSceneSaveSelect& scene, uint32_t row)
{
    const cSubMenuSave::cSubMenuSaveItem* item = scene.getMenu()->getSaveItem(row);
    // A row with no label is reported as "caption", one whose label shows the NODATA sequence as
    // "NODATA", and any other label as "word".
    return item->label ? (item->label->getCurrentHash() == IceNameHash("NODATA") ? "NODATA" : "word") : "caption";
}
} // namespace

TEST_F(cSceneSaveSelectTest, TheCursorStartsOnTheRememberedUsedSlotElseOnTheFirst)
{
    struct Case
    {
        int32_t remembered;
        bool rememberedUsed;
        int32_t cursor;
    };
    // A remembered used slot puts the cursor on it (5). A remembered empty slot, or kNoSlot, falls
    // back to entry 0. Slot 1 is used in every case.
    for (const Case& c : {Case{5, true, 5}, Case{5, false, 0}, Case{cSystemData::kNoSlot, false, 0}})
    {
        SCOPED_TRACE(c.remembered);
        useSlot(1);
        if (c.rememberedUsed)
        {
            useSlot(c.remembered);
        }
        system().setCurrentSlot(c.remembered);
        cSceneSaveSelect* scene = open();
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->getCursor(), c.cursor);
        EXPECT_EQ(scene->getMenu()->current, c.cursor);
        EXPECT_EQ(rowWord(*scene, 0), "NODATA");
        EXPECT_EQ(rowWord(*scene, 1), "caption");
        EXPECT_TRUE(scene->getMenu()->cursor->getOwnVisible());
        EXPECT_STREQ(scene->getGuideKey(), cSceneSaveSelect::kHelpTop);
        // Cancel goes back to the stage; the records are reset so the next case again starts from
        // slot 1 alone.
        tap(kCancel);
        ASSERT_TRUE(runUntil([&] { return manager()->getTopId() == mStageId; }, kFrameLimit));
        step(2);
        for (int32_t slot = 0; slot < sDataManager::kSlotCount; ++slot)
        {
            record(slot).reset();
        }
    }
    // After three cancelled visits neither a slot file nor the system file exists.
    EXPECT_FALSE(fileExists(1)) << "cancel writes nothing";
    EXPECT_FALSE(std::filesystem::exists(dataFolder() + "/SystemData.bin"));
}

TEST_F(cSceneSaveSelectTest, TheCursorWrapsOverTheTenEntriesAndTheInformationFollowsIt)
{
    useSlot(0);
    cSceneSaveSelect* scene = open();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getCursor(), 0);
    EXPECT_EQ(scene->getInfo()->children.size() > 1, true) << "slot 0's record";
    // Up from entry 0 wraps to kEntryDelete, the last of the ten entries, and the panel then holds
    // no record.
    tap(kUp);
    EXPECT_EQ(scene->getCursor(), cSceneSaveSelect::kEntryDelete);
    EXPECT_EQ(scene->getMenu()->current, cSceneSaveSelect::kEntryDelete);
    EXPECT_TRUE(scene->getInfo()->children.empty()) << "no record on \"DELETE\"";
    tap(kDown);
    EXPECT_EQ(scene->getCursor(), 0);
    tap(kDown);
    EXPECT_EQ(scene->getCursor(), 1);
    ASSERT_EQ(scene->getInfo()->children.size(), 1u) << "\"NODATA\" for an empty slot";
    // At least one of the three moves above must have logged the cursor sound.
    EXPECT_TRUE(soundPlayed(cSceneScreenBase::kSeCursor));
}

TEST_F(cSceneSaveSelectTest, ANewGameChoosesTypeAndStyleSavesAndLeavesForTheStageMap)
{
    // Runs twice, without and then with system flag bit 0. The bit switches the locked types'
    // guide keys from the QUENSTION to the HINT text.
    for (const bool hint : {false, true})
    {
        SCOPED_TRACE(hint);
        if (hint)
        {
            system().setFlagBit(0);
        }
        cSceneSaveSelect* scene = open();
        ASSERT_NE(scene, nullptr);
        // Decide on empty slot 0 opens the three-entry type pop-up in kModeCreate.
        tap(kDecide);
        waitPopup(*scene);
        EXPECT_EQ(scene->getMode(), cSceneSaveSelect::kModeCreate);
        EXPECT_EQ(scene->getGuideKey(), nullptr) << "type 0 clears the guide";
        const cSubMenuPopup& popup = *scene->getPopup();
        ASSERT_EQ(popup.items.size(), 3u);
        EXPECT_EQ(popup.items[1]->sprite->getCurrentHash(), IceNameHash("?????")) << "locked";
        EXPECT_EQ(popup.items[0]->sprite->getCurrentHash(), IceNameHash("NORMAL"));
        tap(kDown);
        EXPECT_STREQ(scene->getGuideKey(), hint ? "MODE_NIGHTMARE_HINT" : "MODE_NIGHTMARE_QUENSTION");
        // Deciding the locked second type buzzes and leaves the very same pop-up open; 10 frames
        // give the buzzer time to reach the log.
        tap(kDecide, 10);
        EXPECT_TRUE(soundPlayed(cSceneScreenBase::kSeBuzzer));
        EXPECT_EQ(scene->getPopup(), &popup) << "a locked type only buzzes";
        tap(kDown);
        EXPECT_STREQ(scene->getGuideKey(), hint ? "MODE_ULTIMATE_HINT" : "MODE_ULTIMATE_QUENSTION");
        // The cursor must be on entry 0 before the next decide. In the hint round the type pop-up
        // is cancelled and reopened to get there. In the other round one more Down wraps from the
        // third entry back to 0.
        if (hint)
        {
            // Cancel the type: back in slot selection, nothing written.
            tap(kCancel);
            waitSelect(*scene);
            EXPECT_TRUE(scene->getMenu()->cursor->getOwnVisible());
            EXPECT_FALSE(fileExists(0));
            tap(kDecide);
            waitPopup(*scene);
        }
        else
        {
            tap(kDown);
        }
        EXPECT_EQ(scene->getPopup()->current, 0);
        tap(kDecide);
        // The style pop-up.
        ASSERT_TRUE(runUntil([&] { return scene->getPopup() != nullptr && scene->getPopup()->items.size() == 2; },
                             kFrameLimit));
        waitPopup(*scene);
        EXPECT_STREQ(scene->getGuideKey(), "STYLE_VETERAN");
        // Deciding the first style saves slot 0 and leaves for the stage map. The record is then a
        // type 0, mode 0 game at stage 1, and slot 0 becomes the remembered slot.
        tap(kDecide);
        ASSERT_TRUE(runUntil([&] { return manager()->getTopId() == cSceneSaveSelect::kStageMapSceneId; },
                             kFrameLimit));
        EXPECT_TRUE(fileExists(0));
        EXPECT_FALSE(record(0).isEmpty());
        EXPECT_EQ(record(0).getGameType(), 0);
        EXPECT_EQ(record(0).getMode(), 0);
        EXPECT_EQ(record(0).getCurrentStage(), 1);
        EXPECT_EQ(system().getCurrentSlot(), 0);
        // Back to the stage for the next round.
        duringFrame([&] { manager()->pop(1); });
        step(2);
        std::filesystem::remove(dataFolder() + "/GameData00.bin");
        record(0).reset();
    }
}

TEST_F(cSceneSaveSelectTest, ContinuingSetsTheStockOnlyWhenTheStyleChanges)
{
    struct Case
    {
        int32_t mode;
        int32_t moves;
        int32_t wantMode;
        int32_t wantLives;
    };
    // Casual asks for a stock that is not counted, which the record keeps as it is.
    for (const Case& c :
         {Case{0, 1, 1, cGameData::kUnlimitedLives}, Case{1, 1, 0, 4}, Case{0, 0, 0, 3}, Case{1, 2, 1, 7}})
    {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.moves);
        // Style 1 records start with 7 lives and style 0 ones with 3, so a kept stock can be told
        // apart from a set one. Two Down presses on the two-entry pop-up wrap back to style 1 and
        // keep 7. One press from style 1 moves to 0 and sets 4.
        useSlot(2, c.mode, c.mode == 1 ? 7 : 3);
        system().setCurrentSlot(2);
        cSceneSaveSelect* scene = open();
        ASSERT_NE(scene, nullptr);
        tap(kDecide);
        waitPopup(*scene);
        EXPECT_EQ(scene->getMode(), cSceneSaveSelect::kModeContinue);
        EXPECT_EQ(scene->getPopup()->current, c.mode) << "the record's style";
        for (int32_t i = 0; i < c.moves; ++i)
        {
            tap(kDown);
        }
        tap(kDecide);
        ASSERT_TRUE(runUntil([&] { return manager()->getTopId() == cSceneSaveSelect::kStageMapSceneId; },
                             kFrameLimit));
        EXPECT_EQ(record(2).getMode(), c.wantMode);
        EXPECT_EQ(record(2).getLives(), c.wantLives);
        EXPECT_TRUE(fileExists(2));
        duringFrame([&] { manager()->pop(1); });
        step(2);
        record(2).reset();
    }
}

TEST_F(cSceneSaveSelectTest, CopyAsksBeforeOverwritingAndRefusesTheSource)
{
    // Slot 2 is the source (style 1, 9 lives) and slot 5 a used target, so the copy shows in the
    // values read back.
    useSlot(2, 1, 9);
    useSlot(5);
    cSceneSaveSelect* scene = open();
    ASSERT_NE(scene, nullptr);
    // From entry 0, two Up presses wrap past DELETE to the COPY entry, 8.
    tap(kUp);
    tap(kUp); // "COPY"
    tap(kDecide);
    EXPECT_EQ(scene->getMode(), cSceneSaveSelect::kModeCopy);
    EXPECT_STREQ(scene->getGuideKey(), cSceneSaveSelect::kHelpCopyFrom);
    EXPECT_EQ(scene->getMenu()->cursor->halves[0]->getCurrentHash(), IceNameHash("Cursor_Select_Copy"));
    // In copy mode, deciding on the COPY entry itself only buzzes.
    tap(kDecide, 6);
    EXPECT_TRUE(soundPlayed(cSceneScreenBase::kSeBuzzer)) << "\"COPY\" is no source";
    for (int32_t i = 0; i < 4; ++i)
    {
        // From entry 8, four Down presses go 9, 0, 1, 2.
        tap(kDown); // slot 2
    }
    ASSERT_EQ(scene->getCursor(), 2);
    tap(kDecide);
    EXPECT_STREQ(scene->getGuideKey(), cSceneSaveSelect::kHelpCopyTo);
    // While a target is chosen, the source row switches to the second normal set.
    EXPECT_EQ(scene->getMenu()->getSaveItem(2)->normalSet, &cSubMenuSave::kNormalSets[1]) << "source marked";
    // Deciding the source again as the target opens no question.
    tap(kDecide);
    EXPECT_EQ(scene->getMessage(), nullptr) << "the source is refused";
    for (int32_t i = 0; i < 3; ++i)
    {
        tap(kDown); // slot 5
    }
    tap(kDecide);
    waitMessage(*scene);
    ASSERT_NE(scene->getMessage(), nullptr);
    // The question opens on No; Left moves off it before the decide, so the copy goes ahead.
    EXPECT_EQ(scene->getMessage()->current, cSubMessage::kAnswerNo);
    EXPECT_EQ(scene->getMessage()->text->getTextTableHash(), IceNameHash("Save.ttb"));
    tap(kLeft);
    tap(kDecide);
    waitSelect(*scene);
    // Slot 5 now holds slot 2's style and lives. On the return to selection, the source mark and
    // the copy cursor are gone.
    EXPECT_EQ(record(5).getMode(), 1);
    EXPECT_EQ(record(5).getLives(), 9);
    EXPECT_TRUE(fileExists(5));
    EXPECT_FALSE(fileExists(2)) << "only the changed slot is written";
    EXPECT_TRUE(soundPlayed(cSceneSaveSelect::kSeCopied));
    EXPECT_EQ(scene->getMenu()->getSaveItem(2)->normalSet, &cSubMenuSave::kNormalSets[0]) << "source unmarked";
    EXPECT_EQ(scene->getMenu()->cursor->halves[0]->getCurrentHash(), IceNameHash("Cursor_Select"));
}

TEST_F(cSceneSaveSelectTest, DeleteClearsTheSlotAndKeepsTheRememberedSlot)
{
    useSlot(3);
    system().setCurrentSlot(3);
    system().setDirty(false);
    cSceneSaveSelect* scene = open();
    ASSERT_NE(scene, nullptr);
    // The remembered slot 3 starts the cursor on row 3; four Down presses reach 7, and two more
    // reach DELETE at 9.
    ASSERT_EQ(scene->getCursor(), 3);
    for (int32_t i = 0; i < 4; ++i)
    {
        tap(kDown);
    }
    ASSERT_EQ(scene->getCursor(), 7);
    tap(kDown);
    tap(kDown); // "DELETE"
    tap(kDecide);
    EXPECT_EQ(scene->getMode(), cSceneSaveSelect::kModeDelete);
    EXPECT_EQ(scene->getMenu()->cursor->halves[0]->getCurrentHash(), IceNameHash("Cursor_Select_Delete"));
    // Deciding the DELETE entry itself buzzes; four Down presses then wrap 9, 0, 1, 2, 3.
    tap(kDecide, 6);
    EXPECT_TRUE(soundPlayed(cSceneScreenBase::kSeBuzzer)) << "\"DELETE\" is nothing to delete";
    for (int32_t i = 0; i < 4; ++i)
    {
        tap(kDown); // slot 3
    }
    ASSERT_EQ(scene->getCursor(), 3);
    // A "no" keeps the slot.
    tap(kDecide);
    waitMessage(*scene);
    // Deciding at once answers the default No: the question closes, the record stays, and the
    // screen remains in kModeDelete.
    tap(kDecide);
    EXPECT_TRUE(runUntil([&] { return scene->getMessage() == nullptr; }, kFrameLimit));
    EXPECT_FALSE(record(3).isEmpty());
    EXPECT_EQ(scene->getMode(), cSceneSaveSelect::kModeDelete);
    step(2);
    tap(kDecide);
    waitMessage(*scene);
    // Left then decide confirms. The slot is emptied and its file written, while the remembered
    // slot stays 3.
    tap(kLeft);
    tap(kDecide);
    waitSelect(*scene);
    EXPECT_TRUE(record(3).isEmpty());
    EXPECT_TRUE(fileExists(3));
    EXPECT_EQ(system().getCurrentSlot(), 3);
    EXPECT_TRUE(soundPlayed(cSceneSaveSelect::kSeDeleted));
    EXPECT_EQ(rowWord(*scene, 3), "NODATA");
    EXPECT_EQ(scene->getMenu()->cursor->halves[0]->getCurrentHash(), IceNameHash("Cursor_Select"));
}
