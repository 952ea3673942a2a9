#include "game/scene/cScenePauseMenu.h"

#include "engine/core/IceNameHash.h"
#include "game/hud/cHudScreenMask2.h"
#include "game/sub/cSubSaveInfo.h"
#include "tests/game/scene/cStageScreenTestFixture.h"
#include "tests/game/support/cStageRoad.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
using cStageRoad::kDown;
using cStageRoad::kLeft;
using cStageRoad::kUp;
// The pause button code; pressed on the open menu, it closes it the same way cancel does.
constexpr int32_t kPause = 8;
using cStageRoad::kCancel;
using cStageRoad::kDecide;

class cScenePauseMenuTest : public cStageScreenTest
{
protected:
    /// Pushes the menu over the stage, kept drawn, with a record as the stage event makes it.
    cScenePauseMenu* pushPause()
    {
        // Each push replaces the previous record, so every loop round reads only its own result;
        // the shared pointer keeps the record alive after the menu pops.
        mParams = new cScenePauseMenuParams(0, 1, nullptr, nullptr);
        return pushOverStage<cScenePauseMenu>(cScenePauseMenu::kSceneId, mParams.get(), true);
    }
    /// Moves the cursor to `entry` from the first entry and decides it.
    void decideEntry(int32_t entry)
    {
        // Counts down from entry 0, so it must run right after waitMenu on a fresh menu: for entry
        // 2 it presses down twice and then decides.
        for (int32_t i = 0; i < entry; ++i)
        {
            press(kDown);
        }
        press(kDecide);
    }
    // Play-through record 0; tests set its flags or dirty state before pushing the menu, or read
    // the flags it leaves.
    cGameData& record() { return *sDataManager::instance()->getGameData(0); }

    IceTSharedPointer<cScenePauseMenuParams> mParams;
};

TEST_F(cScenePauseMenuTest, CancelOrPauseClosesWithTheCuesAndTheUncoveringWipeAndResumes)
{
    // Sound and sequence records pile up across rounds, so each expected count equals the round
    // number: the second round expects 2 of each.
    int32_t round = 0;
    for (const int32_t button : {kCancel, kPause})
    {
        ++round;
        cScenePauseMenu* pause = pushPause();
        ASSERT_NE(pause, nullptr);
        ASSERT_TRUE(waitMenu(pause));
        EXPECT_EQ(countRecords(seqStarted("Yoko_Out")), round) << "coming from the stage, the wipe covers it first";
        press(button);
        ASSERT_TRUE(waitTop(kStageSceneId));
        EXPECT_EQ(mParams->result, cScenePauseMenuParams::kResultResume);
        EXPECT_EQ(countRecords(soundStarted(2, cScenePauseMenu::kSeClose0)), round);
        EXPECT_EQ(countRecords(soundStarted(3, cScenePauseMenu::kSeClose1)), round);
        EXPECT_EQ(countRecords(seqStarted("Yoko_In")), round);
        // Two frames give the manager time to clear its overlay once the stage is back on top.
        step(2);
        EXPECT_FALSE(manager()->isFading()) << "the manager's overlay is clear again";
        EXPECT_TRUE(scene()->getOwnVisible());
    }
}

TEST_F(cScenePauseMenuTest, OverAnotherSceneNoWipeCoversItButCancelStillUncovers)
{
    // With a plain scene under the menu instead of the stage, no covering wipe plays, but cancel
    // still plays the uncovering one once.
    cPlainScene* plain = pushScene<cPlainScene>();
    ASSERT_NE(plain, nullptr);
    cScenePauseMenu* pause = pushPause();
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(waitMenu(pause));
    EXPECT_EQ(countRecords(seqStarted("Yoko_Out")), 0);
    press(kCancel);
    ASSERT_TRUE(waitTop(kSceneId));
    EXPECT_EQ(countRecords(seqStarted("Yoko_In")), 1);
}

TEST_F(cScenePauseMenuTest, AnOrdinaryRunListsThreeEntriesAndTheCursorWrapsWithTheGuide)
{
    cScenePauseMenu* pause = pushPause();
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(waitMenu(pause));
    const cSubMenuBase& menu = *pause->getMenu();
    // An ordinary run offers three entries, each drawn with its own word at its own fixed height.
    ASSERT_EQ(menu.items.size(), 3u);
    for (size_t i = 0; i < menu.items.size(); ++i)
    {
        EXPECT_EQ(menu.items[i]->sprite->getCurrentHash(), IceNameHash(cScenePauseMenu::kEntryWords[i]));
        EXPECT_FLOAT_EQ(menu.items[i]->getPosition().y, cScenePauseMenu::kEntryY[i]);
    }
    EXPECT_STREQ(pause->getGuideKey(), "PAUSE_GUIDE");
    // Pieces: wallpaper, caption bar, help line, menu, status window.
    EXPECT_EQ(pause->getSubScreens().size(), 5u);
    EXPECT_NE(pause->getStatusWindow(), nullptr);
    // The status window is the last of the five pieces.
    EXPECT_EQ(pause->getSubScreens().at(4), pause->getStatusWindow());
    struct cMove
    {
        int32_t button;
        int32_t entry;
        const char* key;
    };
    // Up from entry 0 wraps to entry 2 and down from entry 2 wraps to entry 0, and the guide text
    // follows the cursor; each of the four moves plays one cursor cue.
    const cMove moves[] = {{kUp, 2, "PAUSE_EXIT_GAME"},
                           {kDown, 0, "PAUSE_GUIDE"},
                           {kDown, 1, "PAUSE_LAMENT_OF_THE_TIDE"},
                           {kUp, 0, "PAUSE_GUIDE"}};
    for (const cMove& move : moves)
    {
        press(move.button);
        EXPECT_EQ(pause->getMenu()->current, move.entry);
        EXPECT_STREQ(pause->getGuideKey(), move.key);
    }
    EXPECT_EQ(countRecords(soundStarted(3, cSceneScreenBase::kSeCursor)), 4);
}

TEST_F(cScenePauseMenuTest, TheMapIsExplainedOncePerPlayThroughInTheWordingOfItsGameType)
{
    struct cCase
    {
        int32_t gameType;
        const char* key;
    };
    // Each round starts a new game of that type, so the explained flag is clear before the first
    // decide.
    for (const cCase& c : {cCase{0, cScenePauseMenu::kMapExplanationKey},
                           cCase{cScenePauseMenu::kNightmareType, cScenePauseMenu::kMapExplanationNightmareKey}})
    {
        (void)startNewGame(c.gameType, 0);
        ASSERT_FALSE(record().isFlag(cScenePauseMenu::kFlagMapExplained));
        cScenePauseMenu* pause = pushPause();
        ASSERT_NE(pause, nullptr);
        ASSERT_TRUE(waitMenu(pause));
        decideEntry(cScenePauseMenu::kEntryStageMap);
        ASSERT_TRUE(waitMessage(*pause));
        EXPECT_EQ(pause->getMessage()->kind, cSubMessage::kKindDecide);
        EXPECT_STREQ(pause->getAskedKey(), c.key);
        EXPECT_TRUE(record().isFlag(cScenePauseMenu::kFlagMapExplained));
        // The map stays closed until the explanation has been dismissed with decide.
        EXPECT_EQ(cStageMapStandIn::sOpened, 0) << "the map waits for the explanation";
        press(kDecide);
        // Backing out of the map (no stage chosen) brings the menu back.
        ASSERT_TRUE(runUntil([] { return cStageMapStandIn::sOpened == 1; }, kFrameLimit));
        EXPECT_EQ(cStageMapStandIn::sOpenedOn, 1) << "the map opens on its first page";
        ASSERT_TRUE(waitMenu(pause));
        EXPECT_EQ(manager()->getTopScene(), pause);
        EXPECT_TRUE(pause->getMenu()->cursor->getOwnVisible());
        // A result of 0 means backing out of the map reported nothing, and the menu stays open.
        EXPECT_EQ(mParams->result, 0);
        // The second time goes straight to the map.
        press(kDecide);
        ASSERT_TRUE(runUntil([] { return cStageMapStandIn::sOpened == 2; }, kFrameLimit));
        EXPECT_EQ(pause->getMessage(), nullptr);
        ASSERT_TRUE(waitMenu(pause));
        press(kCancel);
        ASSERT_TRUE(waitTop(kStageSceneId));
        // Resetting the counter lets the next round wait on 1 and 2 again.
        cStageMapStandIn::sOpened = 0;
    }
}

TEST_F(cScenePauseMenuTest, AStageChosenOnTheMapIsReportedAndOnlyTheMenuPops)
{
    record().setFlag(cScenePauseMenu::kFlagMapExplained);
    cStageMapStandIn::sAnswer = 3;
    cScenePauseMenu* pause = pushPause();
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(waitMenu(pause));
    // Depth is taken while the menu is on top; after the pop it is one less, because only the menu
    // left.
    const size_t depth = manager()->getStack().size();
    decideEntry(cScenePauseMenu::kEntryStageMap);
    ASSERT_TRUE(waitTop(kStageSceneId));
    EXPECT_EQ(mParams->result, cScenePauseMenuParams::kResultLeaveForStage);
    EXPECT_EQ(mParams->stageNo, 3);
    step(5);
    EXPECT_EQ(manager()->getStack().size(), depth - 1) << "the stage beneath stays";
}

TEST_F(cScenePauseMenuTest, TheOptionsOpenOverTheMenuAndItComesBackAfterThem)
{
    cScenePauseMenu* pause = pushPause();
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(waitMenu(pause));
    decideEntry(cScenePauseMenu::kEntryOptions);
    // The options scene has to reach the top before the menu can come back under the cursor.
    ASSERT_TRUE(runUntil([] { return cameOnTop(kOptionSceneId); }, kFrameLimit));
    ASSERT_TRUE(waitMenu(pause));
    EXPECT_EQ(manager()->getTopScene(), pause);
    EXPECT_STREQ(pause->getGuideKey(), "PAUSE_GUIDE");
    press(kCancel);
    ASSERT_TRUE(waitTop(kStageSceneId));
    EXPECT_EQ(mParams->result, cScenePauseMenuParams::kResultResume);
}

TEST_F(cScenePauseMenuTest, AConfirmedExitSavesBeforeTheOneFrameBlackoutAndReportsTwo)
{
    // A dirty record and a removed file mean the file can only exist afterwards if the autosave
    // wrote it.
    record().setDirty(true);
    std::filesystem::remove(dataFolder() + "/GameData00.bin");
    cScenePauseMenu* pause = pushPause();
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(waitMenu(pause));
    decideEntry(cScenePauseMenu::kEntryExit);
    ASSERT_TRUE(waitMessage(*pause));
    EXPECT_EQ(pause->getMessage()->kind, cSubMessage::kKindYesNo);
    // While the yes/no question is up, the menu shows no selected entry (-1).
    EXPECT_EQ(pause->getMenu()->current, -1) << "no entry is selected under the question";
    // Decide alone answers "no", so left first moves the answer to "yes".
    press(kLeft);
    press(kDecide);
    ASSERT_TRUE(waitTop(cSceneAutoSave::kSceneId));
    // The autosave runs with no manager fade over it.
    EXPECT_FALSE(manager()->isFading());
    ASSERT_TRUE(runUntil([pause] { return manager()->getTopScene() == pause; }, kFrameLimit));
    EXPECT_TRUE(std::filesystem::exists(dataFolder() + "/GameData00.bin"));
    ASSERT_TRUE(waitTop(kStageSceneId));
    EXPECT_EQ(mParams->result, cScenePauseMenuParams::kResultLeaveTwo);
    EXPECT_EQ(countRecords(seqStarted("Yoko_In")), 0) << "leaving does not uncover the stage";
}

TEST_F(cScenePauseMenuTest, AnExitAnsweredNoGoesBackToTheMenuOnTheExitEntry)
{
    cScenePauseMenu* pause = pushPause();
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(waitMenu(pause));
    decideEntry(cScenePauseMenu::kEntryExit);
    ASSERT_TRUE(waitMessage(*pause));
    // Deciding at once answers "no", which returns to the menu with the cursor on the exit entry.
    press(kDecide);
    ASSERT_TRUE(runUntil([pause] { return pause->getMessage() == nullptr; }, kFrameLimit));
    step(2);
    EXPECT_EQ(manager()->getTopScene(), pause);
    EXPECT_EQ(pause->getMenu()->current, cScenePauseMenu::kEntryExit);
    EXPECT_TRUE(pause->getMenu()->cursor->getOwnVisible());
    press(kPause);
    ASSERT_TRUE(waitTop(kStageSceneId));
    EXPECT_EQ(mParams->result, cScenePauseMenuParams::kResultResume);
    // An exit answered "no" never brings the autosave on top.
    EXPECT_FALSE(cameOnTop(cSceneAutoSave::kSceneId));
}

TEST_F(cScenePauseMenuTest, ABossRushOffersOnlyTheExitAtTheMiddleAndLeavesWithoutASave)
{
    // A boss rush shrinks the menu to one exit entry, drawn at the map entry's height and using
    // the boss-rush text table and guide.
    sGameManager::instance()->setBossRush(true, false, false);
    cScenePauseMenu* pause = pushPause();
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(waitMenu(pause));
    const cSubMenuBase& menu = *pause->getMenu();
    ASSERT_EQ(menu.items.size(), 1u);
    EXPECT_EQ(menu.items[0]->sprite->getCurrentHash(), IceNameHash("EXIT_GAME"));
    EXPECT_FLOAT_EQ(menu.items[0]->getPosition().y, cScenePauseMenu::kEntryY[cScenePauseMenu::kEntryStageMap]);
    EXPECT_STREQ(pause->getGuideTable(), cScenePauseMenu::kBossRushTextTable);
    EXPECT_STREQ(pause->getGuideKey(), cScenePauseMenu::kBossRushGuideKey);
    // "No" first: the menu comes back on its one entry.
    press(kDecide);
    ASSERT_TRUE(waitMessage(*pause));
    press(kDecide);
    ASSERT_TRUE(runUntil([pause] { return pause->getMessage() == nullptr; }, kFrameLimit));
    step(2);
    // After "no", the cursor is back on the only entry, index 0.
    EXPECT_EQ(pause->getMenu()->current, 0);
    // Then "yes".
    press(kDecide);
    ASSERT_TRUE(waitMessage(*pause));
    press(kLeft);
    press(kDecide);
    ASSERT_TRUE(waitTop(kStageSceneId));
    EXPECT_EQ(mParams->result, cScenePauseMenuParams::kResultLeaveTwo);
    // Leaving a boss rush reports the same result as an ordinary exit but pushes no autosave.
    EXPECT_FALSE(cameOnTop(cSceneAutoSave::kSceneId));
}

TEST_F(cScenePauseMenuTest, WithoutAPlayThroughRecordTheMenuStillWorks)
{
    // With no slot chosen there is no status window, so only four pieces remain, yet the map's
    // explanation is still shown before the map opens.
    sDataManager::instance()->getSystemData()->setCurrentSlot(cSystemData::kNoSlot);
    cScenePauseMenu* pause = pushPause();
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(waitMenu(pause));
    EXPECT_EQ(pause->getStatusWindow(), nullptr);
    EXPECT_EQ(pause->getSubScreens().size(), 4u);
    decideEntry(cScenePauseMenu::kEntryStageMap);
    ASSERT_TRUE(waitMessage(*pause));
    press(kDecide);
    ASSERT_TRUE(runUntil([] { return cStageMapStandIn::sOpened == 1; }, kFrameLimit));
    ASSERT_TRUE(waitMenu(pause));
    press(kCancel);
    ASSERT_TRUE(waitTop(kStageSceneId));
    EXPECT_EQ(mParams->result, cScenePauseMenuParams::kResultResume);
}
} // namespace
