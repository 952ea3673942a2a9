/*
 * Tests the stage map scene and the map demo. The fixture registers plain scenes for ids 7 and 10,
 * plus the real map and demo, fades the view in, and sets a static observer that records every new
 * top scene id in topIds. playThrough writes a play-through into slot 0 and gives it to the game
 * manager. openOver then either replaces the id 7 scene with the map, which goes straight on to
 * the demo or the stage, or pushes the map over another scene, where it waits for input. Tests
 * move the cursor with press, answer its confirmation through answer, and check the record's
 * chosenStage, the rewound game data and the scene stack.
 */
#include "game/scene/cSceneTwirightRegret.h"

#include "engine/core/IceNameHash.h"
#include "game/framework/cGameData.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/scene/cSceneMapDemo.h"
#include "game/scene/cSceneParams.h"
#include "game/scene/cSceneTitle.h"
#include "game/sub/cSubGuide.h"
#include "game/sub/cSubMessage.h"
#include "game/sub/cSubTitle.h"
#include "game/sub/cSubTitleBar.h"
#include "game/sub/cSubTwilightRegret.h"
#include "game/sub/cSubTwilightRegretCursor.h"
#include "game/sub/cSubTwilightRegretText.h"
#include "tests/game/framework/cGameSceneTestFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <utility>
#include <vector>

namespace
{
constexpr int32_t kSaveSelectId = 7;
constexpr int32_t kPauseId = 10;
constexpr int32_t kRegretMapId = cSceneTwirightRegret::kSceneId;
constexpr int32_t kRegretDemoId = cSceneMapDemo::kSceneId;
// Button numbers as the fixture's script takes them.
constexpr int32_t kButtonLeft = 0;
constexpr int32_t kButtonRight = 1;
constexpr int32_t kButtonDecide = 10;
constexpr int32_t kButtonCancel = 11;
/// A demo lasts some 440 frames with its loading and fades.
constexpr int32_t kRegretDemoFrames = 700;

// A function-local static, so that the capture-free function noteTop can reach it. It outlives
// each test, which is why SetUp clears it.
std::vector<int32_t>& topIds()
{
    static std::vector<int32_t> ids;
    return ids;
}

// Matches the top observer's signature, ignores the manager and appends the new top id.
void noteTop(const cSceneManager&, int32_t top)
{
    topIds().push_back(top);
}

// Serialises the record into a fresh kImageSize buffer. Tests compare two images byte for byte to
// show that a record was left unchanged.
std::vector<uint8_t> recordImageOf(const cGameData& data)
{
    std::vector<uint8_t> image(cGameData::kImageSize);
    EXPECT_TRUE(data.writeSaveImage(image));
    return image;
}

/// The stage map and the map demo on the game running on the test data set, under the room runner's stage
/// scene (id 9); plain scenes stand in for the save selection (7) and the pause menu (10) it is opened over.
class cSceneTwirightRegretTest : public cGameSceneTest
{
protected:
    void SetUp() override
    {
        cGameSceneTest::SetUp();
        for (const int32_t id : {kSaveSelectId, kPauseId})
        {
            scenes().put(id, [](cSceneManager* m, IceWndView* v, cSceneParams* p, cScene* parent) -> cScene*
                         { return new cPlainScene(m, v, p, parent); });
        }
        scenes().put(kRegretMapId, &cSceneTwirightRegret::make);
        scenes().put(kRegretDemoId, &cSceneMapDemo::make);
        // The view starts shown, so a fade of the manager's overlay is seen.
        duringFrame([] { manager()->startFadeIn(1.0f); });
        // Two frames let the fade-in start before topIds is cleared, so the observer records only
        // the test's own scene changes.
        step(2);
        topIds().clear();
        cSceneManager::setTopObserver(&noteTop);
    }
    void TearDown() override
    {
        // The observer is removed before the base teardown so the static hook stops recording once
        // this fixture ends.
        cSceneManager::setTopObserver(nullptr);
        cGameSceneTest::TearDown();
    }

    /// A new play-through of `type` in slot 0, made the current slot, standing at `stage` with the stages
    /// before it cleared.
    static cGameData& playThrough(int32_t type, int32_t stage, int32_t mode = 0)
    {
        sDataManager::instance()->getSystemData()->setCurrentSlot(0);
        cGameData* data = sDataManager::instance()->getGameData(0);
        data->startNewGame(type, mode);
        // For stage 4 this marks stages 1 to 3 cleared and 2 to 4 reached. For stage 1 the loop
        // does not run.
        for (int32_t s = 1; s < stage; ++s)
        {
            data->setStageFlag(s, cGameData::kStageCleared);
            data->setStageFlag(s + 1, cGameData::kStageReached);
        }
        data->setStage(stage);
        // The game manager gets the same record that the tests then inspect through
        // getGameData(0).
        sGameManager::instance()->setGameData(data);
        return *data;
    }

    /// Opens the stage map with `params` over a stand-in scene of id `under`, as that scene does.
    cSceneTwirightRegret* openOver(int32_t under, cSceneTwirightRegretParams* params)
    {
        duringFrame([&] { EXPECT_TRUE(manager()->push(under, nullptr, false, false)); });
        // Over id 7 the map replaces that scene. The first two tests show that in this case the
        // map moves straight on to the stage or the demo without waiting for input.
        if (under == kSaveSelectId)
        {
            duringFrame([&] { EXPECT_TRUE(manager()->replace(kRegretMapId, params, 1)); });
        }
        else
        {
            duringFrame([&] { EXPECT_TRUE(manager()->push(kRegretMapId, params, false, false)); });
        }
        // Null if the top scene is not the map.
        return dynamic_cast<cSceneTwirightRegret*>(manager()->getTopScene());
    }

    /// Opens the interactive map over the pause stand-in and runs until it takes input.
    cSceneTwirightRegret* openInteractive(cSceneTwirightRegretParams* params)
    {
        cSceneTwirightRegret* map = openOver(kPauseId, params);
        EXPECT_NE(map, nullptr);
        if (map != nullptr)
        {
            // Waits up to 300 frames for the cursor to exist and be visible, then two more frames
            // before the first press.
            EXPECT_TRUE(runUntil([&] { return map->getCursor() != nullptr && map->getCursor()->getOwnVisible(); },
                                 300));
            step(2);
        }
        return map;
    }

    // Press on one frame and release on the next, so each call advances two frames.
    void press(int32_t button)
    {
        script(frame() + 1, button, cAction::kPress);
        step(1);
        script(frame() + 1, button, cAction::kRelease);
        step(1);
    }

    /// Answers the open confirmation: "no" is where the cursor starts; "yes" one step left.
    void answer(cSceneTwirightRegret& map, bool yes)
    {
        // Waits up to 200 frames for the confirmation message to stop animating before giving the
        // answer.
        ASSERT_TRUE(runUntil([&] { return map.getMessage() != nullptr && !map.getMessage()->animating; }, 200));
        step(1);
        if (yes)
        {
            press(kButtonLeft);
        }
        press(kButtonDecide);
    }

    /// A play-through at `stage` marked unchanged, and the interactive map opened over the pause stand-in on
    /// a record the test holds; `image` takes the play-through's save image before the map opens.
    cSceneTwirightRegret* openOnUnchanged(int32_t stage, std::vector<uint8_t>& image)
    {
        cGameData& data = playThrough(0, stage);
        // Marked clean and imaged before the map opens, so any later write shows up as a changed
        // image or a dirty flag.
        data.setDirty(false);
        image = recordImageOf(data);
        // Held in mRecord so that chosenStage can still be read after the map's pop has released
        // its stack entry.
        mRecord = new cSceneTwirightRegretParams(1, 12);
        return openInteractive(mRecord.get());
    }

    static const cSceneStageParams* topStageParams()
    {
        // The top stack entry's parameters as stage parameters; null when the top scene is not a
        // stage.
        return dynamic_cast<const cSceneStageParams*>(manager()->getStack().back().params.get());
    }

    IceTSharedPointer<cSceneTwirightRegretParams> mRecord;
};
} // namespace

TEST_F(cSceneTwirightRegretTest, FromTheSaveSelectionANewGameGoesStraightIntoStageOne)
{
    playThrough(0, 1);
    // A nonzero play time, so the check below shows that starting a new game resets it to 0.
    sGameManager::instance()->setPlayTime(77);
    cSceneTwirightRegret* map = openOver(kSaveSelectId, new cSceneTwirightRegretParams(1, 12));
    step(2);
    EXPECT_EQ(manager()->getTopId(), kStageSceneId);
    EXPECT_EQ(topIds(), (std::vector<int32_t>{kSaveSelectId, kRegretMapId, kStageSceneId}))
        << "no demo, no map shown";
    const cSceneStageParams* stage = topStageParams();
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->stageNo, 1);
    // The stage index is the stage number minus 1, here 1 - 1 = 0.
    EXPECT_EQ(stage->stageIndex, 0);
    EXPECT_EQ(sGameManager::instance()->getPlayTime(), 0u);
    (void)map;
}

TEST_F(cSceneTwirightRegretTest, FromTheSaveSelectionAContinuedGameShowsTheDemoWhichBecomesTheStage)
{
    playThrough(0, 4);
    (void)openOver(kSaveSelectId, new cSceneTwirightRegretParams(4, 12));
    step(1);
    ASSERT_EQ(manager()->getTopId(), kRegretDemoId);
    const auto* demoParams = dynamic_cast<const cSceneMapDemoParams*>(manager()->getStack().back().params.get());
    ASSERT_NE(demoParams, nullptr);
    EXPECT_EQ(demoParams->stageNo, 4);
    EXPECT_EQ(demoParams->gameType, 0);
    // The demo opened from the save selection carries saveFirst 0.
    EXPECT_EQ(demoParams->saveFirst, 0);
    // Allows up to kRegretDemoFrames for the demo's loading, fly-over and fades.
    ASSERT_TRUE(runUntil([] { return manager()->getTopId() == kStageSceneId; }, kRegretDemoFrames));
    EXPECT_EQ(topIds(), (std::vector<int32_t>{kSaveSelectId, kRegretMapId, kRegretDemoId, kStageSceneId}));
    const cSceneStageParams* stage = topStageParams();
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->stageNo, 4);
    EXPECT_EQ(stage->stageIndex, 3);
    // The stage replaced the demo: under it lies the stage map's entry, kept for a rebuild.
    const auto& stack = manager()->getStack();
    ASSERT_GE(stack.size(), 2u);
    EXPECT_EQ(std::prev(stack.end(), 2)->id, kRegretMapId);
}

TEST_F(cSceneTwirightRegretTest, AfterAPoppedStageTheCurrentStageStartsAgainAfterFiveFrames)
{
    playThrough(0, 3);
    // Pushed from the stage (id 9), as the map is rebuilt once the stage above it is popped.
    duringFrame(
        []
        { EXPECT_TRUE(manager()->push(kRegretMapId, new cSceneTwirightRegretParams(3, 12), false, false)); });
    // Frame of the push, so the restart delay can be measured as exactly 5 frames.
    const int32_t opened = frame();
    ASSERT_TRUE(runUntil([] { return manager()->getTopId() == kStageSceneId; }, 20));
    EXPECT_EQ(frame() - opened, 5);
    const cSceneStageParams* stage = topStageParams();
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->stageNo, 3);
    EXPECT_EQ(stage->stageIndex, 2);
}

TEST_F(cSceneTwirightRegretTest, ClearedStagesOpenEntriesAndTheCursorStartsOnTheFurthest)
{
    playThrough(0, 4);
    cSceneTwirightRegret* map = openInteractive(new cSceneTwirightRegretParams(1, 12));
    ASSERT_NE(map, nullptr);
    // Stage 4 reached: entries 1 to 4 are open and the cursor starts on entry 4.
    EXPECT_EQ(map->getOpenEntries(), 4);
    EXPECT_EQ(map->getCurrentEntry(), 4);
    EXPECT_EQ(map->getMap()->count, 5);
    EXPECT_EQ(map->getMap()->selected, 4);
    EXPECT_EQ(map->getMap()->getPosition().x, 0.0f) << "entry 4 stands on the first page";
    // Three plates, the caption bar, the help line, the map, the two texts and the cursor, faded together.
    const auto& pieces = map->getSubScreens();
    ASSERT_EQ(pieces.size(), 9u);
    // The pieces' indices follow the order given above: the bar at 3, the help line at 4 and the
    // map at 5.
    const auto* bar = dynamic_cast<const cSubTitleBar*>(pieces[3].get());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->caption->seq->getCurrentHash(), IceNameHash("TWILIGHT_REGRET"));
    const auto* guide = dynamic_cast<const cSubGuide*>(pieces[4].get());
    ASSERT_NE(guide, nullptr);
    EXPECT_GT(guide->textWidth, 0.0f) << "the help line shows its text";
    EXPECT_EQ(pieces[5].get(), static_cast<cSubBase*>(map->getMap()));
    // Stage 1's character has not joined: passed by; stage 2's item not found yet: the generic icon.
    EXPECT_EQ(map->getMap()->getMarker(1)->characterState, 2);
    EXPECT_EQ(map->getMap()->getMarker(2)->item, cSubTwilightRegret::cSubStageImage::kItemGeneric);

    // Right from the last open entry keeps the cursor on 4. Left then right moves 4 to 3 and back,
    // and only the selected marker is visible.
    press(kButtonRight);
    EXPECT_EQ(map->getCurrentEntry(), 4) << "nothing beyond the open entries";
    press(kButtonLeft);
    EXPECT_EQ(map->getCurrentEntry(), 3);
    EXPECT_EQ(map->getMap()->selected, 3);
    EXPECT_FALSE(map->getMap()->getMarker(4)->getOwnVisible()) << "the entry just left goes out of sight";
    press(kButtonRight);
    EXPECT_EQ(map->getCurrentEntry(), 4);
    EXPECT_TRUE(map->getMap()->getMarker(4)->getOwnVisible());
}

TEST_F(cSceneTwirightRegretTest, WithNoStageClearedOneEntryIsOpenAndLeftAndRightDoNothing)
{
    playThrough(0, 1);
    cSceneTwirightRegret* map = openInteractive(new cSceneTwirightRegretParams(1, 12));
    ASSERT_NE(map, nullptr);
    // With only stage 1 reached, a single entry is open. Every direction leaves the cursor on it
    // and starts no scroll.
    EXPECT_EQ(map->getOpenEntries(), 1);
    for (const int32_t button : {kButtonLeft, kButtonRight, kButtonLeft})
    {
        press(button);
        EXPECT_EQ(map->getCurrentEntry(), 1);
    }
    EXPECT_FALSE(map->getMap()->scrolling);
}

TEST_F(cSceneTwirightRegretTest, MovingOverThePageEdgeSlidesTheMapAndHidesTheTextsMeanwhile)
{
    playThrough(0, 9);
    cSceneTwirightRegret* map = openInteractive(new cSceneTwirightRegretParams(1, 12));
    ASSERT_NE(map, nullptr);
    // Stage 9 reached in type 0 opens all 8 entries, and entry 8 puts the map at x = -287.
    EXPECT_EQ(map->getOpenEntries(), 8) << "every entry cleared up to the last one";
    EXPECT_EQ(map->getMap()->getPosition().x, -287.0f) << "the furthest entry is on the second page";
    // Three presses take the cursor from 8 to 5 within the second page, without scrolling.
    for (int32_t e = 8; e > 5; --e)
    {
        press(kButtonLeft);
    }
    EXPECT_EQ(map->getCurrentEntry(), 5);
    EXPECT_FALSE(map->getMap()->scrolling);
    // Going from 5 to 4 crosses to the first page, which starts the slide and hides both texts.
    press(kButtonLeft);
    EXPECT_EQ(map->getCurrentEntry(), 4);
    EXPECT_TRUE(map->getMap()->scrolling);
    EXPECT_FALSE(map->getText(0)->getOwnVisible());
    EXPECT_FALSE(map->getText(1)->getOwnVisible());
    press(kButtonLeft);
    EXPECT_EQ(map->getCurrentEntry(), 4) << "no input while the map slides";
    // The slide ends within 40 frames at x = 0. Going right to 5 slides back to -287.
    ASSERT_TRUE(runUntil([&] { return !map->getMap()->scrolling; }, 40));
    step(1);
    EXPECT_EQ(map->getMap()->getPosition().x, 0.0f);
    EXPECT_TRUE(map->getText(0)->getOwnVisible());
    press(kButtonRight);
    EXPECT_EQ(map->getCurrentEntry(), 5);
    ASSERT_TRUE(runUntil([&] { return !map->getMap()->scrolling; }, 40));
    EXPECT_EQ(map->getMap()->getPosition().x, -287.0f);
}

TEST_F(cSceneTwirightRegretTest, TheNightmareTypeShowsTheNinthStageOnTheLastEntry)
{
    playThrough(1, 9);
    cSceneTwirightRegret* map = openInteractive(new cSceneTwirightRegretParams(1, 12));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getOpenEntries(), 8);
    // In type 1, entry 8 shows stage 9 while entry 7 shows stage 7.
    EXPECT_EQ(map->getEntryStage(8), 9);
    EXPECT_EQ(map->getEntryStage(7), 7);
    EXPECT_STREQ(cSceneTwirightRegret::stageCaptionKey(map->getEntryStage(8)), "STAGE_FINAL");
    EXPECT_STREQ(cSceneTwirightRegret::stageNameKey(map->getEntryStage(8), nullptr), "NAME_STAGE_09");
    EXPECT_EQ(map->getMap()->getMarker(8)->stageNumber, 9);
    // Game type 1 meets nobody: no faces; its first stage holds the first life upgrade.
    EXPECT_FALSE(map->getMap()->getMarker(1)->playerIcon);
    EXPECT_EQ(map->getMap()->getMarker(1)->item, cSubTwilightRegret::cSubStageImage::kItemGeneric);
}

TEST_F(cSceneTwirightRegretTest, TheStageTextsFollowTheTableAndTheFinalStageNameTheParty)
{
    cGameData& data = playThrough(0, 1);
    // Stages 8 and 9 share the final caption. Stage 8's name changes once the member flag at
    // kFlagFirstMember + 2 is set, and stages 0 and 10 have no caption or name.
    const char* captions[] = {"STAGE_01", "STAGE_07", "STAGE_FINAL", "STAGE_FINAL"};
    const int32_t stages[] = {1, 7, 8, 9};
    for (size_t i = 0; i < std::size(stages); ++i)
    {
        EXPECT_STREQ(cSceneTwirightRegret::stageCaptionKey(stages[i]), captions[i]);
    }
    EXPECT_STREQ(cSceneTwirightRegret::stageNameKey(8, &data), "NAME_STAGE_08_A");
    data.setFlag(cGameData::kFlagFirstMember + 2);
    EXPECT_STREQ(cSceneTwirightRegret::stageNameKey(8, &data), "NAME_STAGE_08_B");
    EXPECT_STREQ(cSceneTwirightRegret::stageNameKey(3, &data), "NAME_STAGE_03");
    EXPECT_EQ(cSceneTwirightRegret::stageCaptionKey(0), nullptr);
    EXPECT_EQ(cSceneTwirightRegret::stageNameKey(10, &data), nullptr);
}

TEST_F(cSceneTwirightRegretTest, AnsweringNoLeavesThePlayThroughUntouchedAndTheCursorWhereItWas)
{
    std::vector<uint8_t> before;
    cSceneTwirightRegret* map = openOnUnchanged(4, before);
    ASSERT_NE(map, nullptr);
    const cGameData& data = *sDataManager::instance()->getGameData(0);
    // Left then decide asks about entry 3. Answering no must keep that entry, the record's image,
    // its clean flag and chosenStage 12.
    press(kButtonLeft);
    press(kButtonDecide);
    answer(*map, false);
    ASSERT_TRUE(runUntil([&] { return map->getMessage() == nullptr; }, 200));
    step(2);
    EXPECT_EQ(manager()->getTopScene(), map) << "back on the map";
    EXPECT_EQ(map->getCurrentEntry(), 3);
    EXPECT_EQ(recordImageOf(data), before);
    EXPECT_FALSE(data.isDirty());
    EXPECT_EQ(mRecord->chosenStage, 12);
    // And the map still answers.
    press(kButtonLeft);
    EXPECT_EQ(map->getCurrentEntry(), 2);
}

TEST_F(cSceneTwirightRegretTest, AnsweringYesRewindsThePlayThroughAndHandsTheStageBack)
{
    // Runs once for the default mode and once for kModeCasual, which differ in weapon points and
    // lives after the rewind.
    for (const int32_t mode : {0, cGameData::kModeCasual})
    {
        SCOPED_TRACE(mode);
        cGameData& data = playThrough(0, 4, mode);
        data.setScore(12345);
        data.setSubWeapon(2, 3);
        data.setLives(1);
        // Stage 3's snapshot is the current flag word with bit 6 set; after the rewind, flag 6
        // shows that the snapshot was restored.
        data.setStageSnapshot(3, data.getFlags() | 1u << 6);
        data.setDirty(false);
        sGameManager::instance()->setLives(2);
        auto* params = new cSceneTwirightRegretParams(1, 12);
        // Holding a second reference keeps params alive, so chosenStage can be read after the map
        // has popped.
        const cSceneParams::SPtr held(params);
        cSceneTwirightRegret* map = openInteractive(params);
        ASSERT_NE(map, nullptr);
        press(kButtonLeft);
        press(kButtonDecide);
        answer(*map, true);
        ASSERT_TRUE(runUntil([] { return manager()->getTopId() == kPauseId; }, 200));
        EXPECT_EQ(params->chosenStage, 3);
        EXPECT_EQ(data.getCurrentStage(), 3);
        EXPECT_EQ(data.getScore(), 0u);
        EXPECT_EQ(data.getStageWord(3), 0u) << "the progress of stage 3 on is forgotten";
        EXPECT_EQ(data.getStageWord(4), 0u);
        EXPECT_NE(data.getStageWord(2) & 2u, 0u) << "earlier stages stay cleared";
        EXPECT_TRUE(data.isFlag(6)) << "the flag word as stage 3 was entered";
        EXPECT_TRUE(data.isFlag(cSceneTwirightRegret::kFlagStageSelectShown));
        EXPECT_FALSE(data.isFlag(cSceneTwirightRegret::kFlagOpeningSeen));
        // Weapon points become 5 in the default mode and 10 in casual mode.
        EXPECT_EQ(data.getWeaponPoints(), mode == 0 ? 5 : 10);
        for (int32_t m = 0; m < cGameData::kMemberCount; ++m)
        {
            EXPECT_EQ(data.getMember(m).subWeapon, 1) << m;
        }
        EXPECT_EQ(data.getLives(), mode == 0 ? 4 : 1) << "only the veteran style gets its stock back";
        EXPECT_EQ(sGameManager::instance()->getLives(), mode == 0 ? 4 : 2);
        EXPECT_TRUE(data.isDirty());
        EXPECT_EQ(manager()->getFadeObject()->getOwnModColor().a, 1.0f) << "closed with the manager's fade out";
        // Fades back in and pops the id 10 scene, so the next mode starts over the stage with a
        // visible view.
        duringFrame([] { manager()->startFadeIn(1.0f); });
        duringFrame([] { manager()->pop(1); });
    }
}

TEST_F(cSceneTwirightRegretTest, ChoosingStageOneAlsoMarksTheOpeningSeen)
{
    cGameData& data = playThrough(0, 2);
    // Only the stack entry holds this record: the answer is written before the map's pop lets it go (the
    // sanitizer would see a write after it).
    cSceneTwirightRegret* map = openInteractive(new cSceneTwirightRegretParams(1, 12));
    ASSERT_NE(map, nullptr);
    press(kButtonLeft);
    press(kButtonDecide);
    answer(*map, true);
    ASSERT_TRUE(runUntil([] { return manager()->getTopId() == kPauseId; }, 200));
    // Choosing entry 1 from stage 2 rewinds to stage 1 and sets the opening-seen flag.
    EXPECT_EQ(data.getCurrentStage(), 1);
    EXPECT_TRUE(data.isFlag(cSceneTwirightRegret::kFlagOpeningSeen));
}

TEST_F(cSceneTwirightRegretTest, CancelClosesAtOnceAndLeavesTheChosenStageNone)
{
    std::vector<uint8_t> before;
    cSceneTwirightRegret* map = openOnUnchanged(3, before);
    ASSERT_NE(map, nullptr);
    const cGameData& data = *sDataManager::instance()->getGameData(0);
    press(kButtonLeft);
    press(kButtonCancel);
    bool faded = false;
    ASSERT_TRUE(runUntil(
        [&]
        {
            // The flag latches true if the manager was fading at any check during the wait.
            faded = faded || manager()->isFading();
            return manager()->getTopId() == kPauseId;
        },
        60));
    // Cancel keeps chosenStage at 12 and leaves the record's image unchanged.
    EXPECT_EQ(mRecord->chosenStage, 12);
    EXPECT_EQ(recordImageOf(data), before);
    EXPECT_FALSE(faded) << "no fade of the manager on cancel";
    EXPECT_EQ(manager()->getFadeObject()->getOwnModColor().a, 0.0f);
}

TEST_F(cSceneTwirightRegretTest, WithoutARecordTheMapStillOpensOnOneEntry)
{
    // Slot -1 selects no record. With null parameters the map still opens one entry, and a yes
    // still closes it.
    sDataManager::instance()->getSystemData()->setCurrentSlot(-1);
    cSceneTwirightRegret* map = openInteractive(nullptr);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getOpenEntries(), 1);
    press(kButtonDecide);
    answer(*map, true);
    ASSERT_TRUE(runUntil([] { return manager()->getTopId() == kPauseId; }, 200));
}

TEST_F(cSceneTwirightRegretTest, OverTheRealTitleTheMapWaitsForInputAndCancelGivesTheTitleBackAsItWas)
{
    // Registers the real title scene in place of the fixture's scene for that id.
    scenes().put(cSceneTitle::kSceneId, &cSceneTitle::make);
    playThrough(0, 3);
    duringFrame([] { EXPECT_TRUE(manager()->push(cSceneTitle::kSceneId, nullptr, false, false)); });
    auto* title = dynamic_cast<cSceneTitle*>(manager()->getTopScene());
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(runUntil([&] { return title->getTitle() != nullptr; }, 600));
    step(5);

    // Any scene but the save selection and a stage under it makes the map the interactive one.
    mRecord = new cSceneTwirightRegretParams(1, 12);
    duringFrame([&] { EXPECT_TRUE(manager()->push(kRegretMapId, mRecord.get(), false, false)); });
    auto* map = dynamic_cast<cSceneTwirightRegret*>(manager()->getTopScene());
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(runUntil([&] { return map->getCursor() != nullptr && map->getCursor()->getOwnVisible(); }, 300));
    // 120 frames without input leave the map on top, with only the title and the map recorded as
    // tops.
    step(120);
    EXPECT_EQ(manager()->getTopId(), kRegretMapId) << "without input the map stays";
    EXPECT_EQ(topIds(), (std::vector<int32_t>{cSceneTitle::kSceneId, kRegretMapId}));
    EXPECT_EQ(map->getOpenEntries(), 3);

    // Cancel must return the same title object, with chosenStage still 12 and the title not marked
    // decided.
    press(kButtonCancel);
    ASSERT_TRUE(runUntil([] { return manager()->getTopId() == cSceneTitle::kSceneId; }, 60));
    EXPECT_EQ(manager()->getTopScene(), title);
    EXPECT_EQ(mRecord->chosenStage, 12);
    ASSERT_NE(title->getTitle(), nullptr);
    EXPECT_FALSE(title->getTitle()->decided);
}
