/*
 * Tests the game-over screen pushed over the stage through the shared stage-screen fixture. Each
 * test pushes it with a fresh params record, waits for its menu (or, in a boss rush, its caption),
 * drives it with presses, and checks the menu entries, the guide text, the sound records and the
 * result written into the record. The fixture holds the record in a shared pointer, so its result
 * can still be read after the screen has popped and the stage is back on top. The boss-rush test
 * sets the game manager's flag before the push, so the screen is built without a menu.
 */
#include "game/scene/cSceneGameOver.h"

#include "engine/core/IceNameHash.h"
#include "game/framework/sApplication.h"
#include "game/sub/cSubBaseSeq.h"
#include "tests/game/scene/cStageScreenTestFixture.h"
#include "tests/game/support/cStageRoad.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
using cStageRoad::kCancel;
using cStageRoad::kDecide;
using cStageRoad::kDown;
using cStageRoad::kLeft;
using cStageRoad::kUp;

class cSceneGameOverTest : public cStageScreenTest
{
protected:
    /// Pushes the screen as the stage event does (the stage not drawn beneath) with a record of its own.
    cSceneGameOver* pushGameOver()
    {
        // A new record on every push, so a result left by an earlier push in the same test (the
        // loop at 321 pushes twice) is never read as this one's.
        mParams = new cSceneGameOverParams(0);
        return pushOverStage<cSceneGameOver>(cSceneGameOver::kSceneId, mParams.get(), false);
    }

    IceTSharedPointer<cSceneGameOverParams> mParams;
};

TEST_F(cSceneGameOverTest, AnOrdinaryRunShowsTheThreeEntriesUnderTheRaisedCaptionWithItsMusic)
{
    cSceneGameOver* over = pushGameOver();
    ASSERT_NE(over, nullptr);
    ASSERT_TRUE(waitMenu(over));
    const cSubMenuBase& menu = *over->getMenu();
    // Entries are checked by index against kEntryWords and kEntryY, so their order on screen must
    // match those tables.
    ASSERT_EQ(menu.items.size(), 3u);
    for (size_t i = 0; i < menu.items.size(); ++i)
    {
        EXPECT_EQ(menu.items[i]->sprite->getCurrentHash(), IceNameHash(cSceneGameOver::kEntryWords[i]));
        EXPECT_FLOAT_EQ(menu.items[i]->getPosition().y, cSceneGameOver::kEntryY[i]);
    }
    EXPECT_EQ(menu.current, 0);
    EXPECT_EQ(menu.cursorStyle, cSceneGameOver::kCursorStyle) << "the red cursor";
    EXPECT_FLOAT_EQ(over->getCaption()->getPosition().y, cSceneGameOver::kCaptionY);
    EXPECT_STREQ(over->getGuideTable(), cSceneGameOver::kTextTable);
    EXPECT_STREQ(over->getGuideKey(), "GUIDE_CONTINUE");
    EXPECT_EQ(sApplication::instance()->getBgmNumber(), cSceneGameOver::kBgm);
    // Pieces: wallpaper, caption, help line, menu.
    EXPECT_EQ(over->getSubScreens().size(), 4u);
    EXPECT_NE(over->getGuide(), nullptr);
}

TEST_F(cSceneGameOverTest, TheCursorWrapsBothWaysAndTheGuideFollowsIt)
{
    cSceneGameOver* over = pushGameOver();
    ASSERT_NE(over, nullptr);
    ASSERT_TRUE(waitMenu(over));
    struct cMove
    {
        int32_t button;
        int32_t entry;
        const char* key;
    };
    // The cursor starts on entry 0. Up wraps to 2, down wraps back to 0, then down goes to 1 and
    // up returns to 0, which covers both wraps and both plain steps.
    const cMove moves[] = {{kUp, 2, "GUIDE_GAME_END"},
                           {kDown, 0, "GUIDE_CONTINUE"},
                           {kDown, 1, "GUIDE_STYLE_CHANGE"},
                           {kUp, 0, "GUIDE_CONTINUE"}};
    for (const cMove& move : moves)
    {
        press(move.button);
        EXPECT_EQ(over->getMenu()->current, move.entry);
        EXPECT_STREQ(over->getGuideKey(), move.key);
    }
    // One cursor cue per move, so four in all; a missing or doubled cue changes the count.
    EXPECT_EQ(countRecords(soundStarted(3, cSceneScreenBase::kSeCursor)), 4);
    EXPECT_EQ(manager()->getTopScene(), over) << "nothing was decided";
}

TEST_F(cSceneGameOverTest, ContinueReportsZeroAndPopsBackToTheStage)
{
    cSceneGameOver* over = pushGameOver();
    ASSERT_NE(over, nullptr);
    ASSERT_TRUE(waitMenu(over));
    // Cancel is pressed and five frames are stepped first, to show that it does nothing on this
    // screen.
    press(kCancel);
    step(5);
    EXPECT_EQ(manager()->getTopScene(), over) << "there is no cancel on this screen";
    // An odd value is planted first, so the check at 315 proves that decide wrote kEntryContinue
    // and that the value was not already there.
    mParams->result = -5;
    press(kDecide);
    ASSERT_TRUE(waitTop(kStageSceneId));
    EXPECT_EQ(mParams->result, cSceneGameOver::kEntryContinue);
    // Continuing goes straight back to the stage without passing through the automatic save.
    EXPECT_FALSE(cameOnTop(cSceneAutoSave::kSceneId));
}

TEST_F(cSceneGameOverTest, AStyleChangeAnsweredNoOrCancelledKeepsTheCursorOnItAndReportsNothing)
{
    // The same path runs twice, once answering with decide on the preselected no and once with
    // cancel. Each round pushes a new screen and a new record.
    for (const int32_t answer : {kDecide, kCancel})
    {
        cSceneGameOver* over = pushGameOver();
        ASSERT_NE(over, nullptr);
        ASSERT_TRUE(waitMenu(over));
        press(kDown);
        press(kDecide);
        ASSERT_TRUE(waitMessage(*over));
        EXPECT_EQ(over->getMessage()->kind, cSubMessage::kKindYesNo);
        EXPECT_EQ(over->getMessage()->current, cSubMessage::kAnswerNo) << "no is offered first";
        // The menu cursor is hidden while the question is up. It must be visible again afterwards
        // (339).
        EXPECT_FALSE(over->getMenu()->cursor->getOwnVisible());
        // Decide answers the selected "no"; cancel answers "no" as well.
        press(answer);
        ASSERT_TRUE(runUntil([over] { return over->getMessage() == nullptr; }, kFrameLimit));
        // Two frames after the message has gone, so the restored menu state is read settled.
        step(2);
        EXPECT_EQ(manager()->getTopScene(), over);
        EXPECT_EQ(over->getResult(), cSceneGameOver::kEntryStyleChange);
        EXPECT_EQ(over->getMenu()->current, cSceneGameOver::kEntryStyleChange);
        EXPECT_TRUE(over->getMenu()->cursor->getOwnVisible());
        // The record still holds the 0 it was built with.
        EXPECT_EQ(mParams->result, 0) << "nothing is reported until a choice is confirmed";
        EXPECT_GE(countRecords(soundStarted(3, cSceneScreenBase::kSeCancel)), 1) << "no plays the cancel cue";
        // Then CONTINUE ends the screen.
        press(kUp);
        press(kDecide);
        ASSERT_TRUE(waitTop(kStageSceneId));
        EXPECT_EQ(mParams->result, cSceneGameOver::kEntryContinue);
    }
}

TEST_F(cSceneGameOverTest, AStyleChangeAnsweredYesReportsOne)
{
    cSceneGameOver* over = pushGameOver();
    ASSERT_NE(over, nullptr);
    ASSERT_TRUE(waitMenu(over));
    press(kDown);
    press(kDecide);
    ASSERT_TRUE(waitMessage(*over));
    // Left moves the answer off the preselected no, so decide confirms yes.
    press(kLeft);
    press(kDecide);
    ASSERT_TRUE(waitTop(kStageSceneId));
    EXPECT_EQ(mParams->result, cSceneGameOver::kEntryStyleChange);
}

TEST_F(cSceneGameOverTest, EndSavesFirstThenFadesToBlackAndReportsTwo)
{
    // The slot is marked dirty and its file removed, so the file's existence at 377 shows that
    // this exit really wrote it.
    sDataManager::instance()->getGameData(0)->setDirty(true);
    std::filesystem::remove(dataFolder() + "/GameData00.bin");
    cSceneGameOver* over = pushGameOver();
    ASSERT_NE(over, nullptr);
    ASSERT_TRUE(waitMenu(over));
    press(kUp);
    press(kDecide);
    ASSERT_TRUE(waitTop(cSceneAutoSave::kSceneId));
    EXPECT_TRUE(over->isSaveBeforeExit());
    // The save runs over the screen before any fade. The fade starts only once the screen is back
    // on top (378).
    EXPECT_FALSE(manager()->isFading()) << "the screen is still shown under the save";
    ASSERT_TRUE(runUntil([over] { return manager()->getTopScene() == over; }, kFrameLimit));
    EXPECT_TRUE(std::filesystem::exists(dataFolder() + "/GameData00.bin"));
    ASSERT_TRUE(runUntil([] { return manager()->isFading(); }, kFrameLimit)) << "the fade to black follows";
    ASSERT_TRUE(waitTop(kStageSceneId));
    EXPECT_EQ(mParams->result, cSceneGameOver::kEntryEnd);
}

TEST_F(cSceneGameOverTest, InABossRushThereIsNoMenuCancelDoesNothingAndDecideReportsTwo)
{
    sGameManager::instance()->setBossRush(true, false, false);
    cSceneGameOver* over = pushGameOver();
    ASSERT_NE(over, nullptr);
    // With no menu to wait for, the wait is on the caption having arrived, its busy flag cleared.
    ASSERT_TRUE(runUntil([over] { return over->getCaption() != nullptr && !over->getCaption()->busy; },
                         kFrameLimit));
    step(2);
    EXPECT_EQ(over->getMenu(), nullptr);
    EXPECT_FLOAT_EQ(over->getCaption()->getPosition().y, 0.0f);
    EXPECT_STREQ(over->getGuideTable(), cSceneGameOver::kBossRushTextTable);
    EXPECT_STREQ(over->getGuideKey(), cSceneGameOver::kBossRushGuideKey);
    // Cancel and a cursor move are both ignored here; the screen stays on top.
    press(kCancel);
    press(kDown);
    step(5);
    EXPECT_EQ(manager()->getTopScene(), over);
    press(kDecide);
    ASSERT_TRUE(waitTop(kStageSceneId));
    EXPECT_EQ(mParams->result, cSceneGameOver::kEntryEnd);
    EXPECT_FALSE(cameOnTop(cSceneAutoSave::kSceneId)) << "a boss rush is not saved";
}
} // namespace
