// The first stage's opening on the whole program: a new game made on a fresh start tells the story with
// decide held, plays the mist scene and shows the stage banner, and the record, saved when the game is left,
// has seen the opening; a play-through that has not seen it skips it with held pause; the nightmare game type
// tells its own story with the map's "Nightmare" sequence and no mist. The text screen is photographed.

#include "game/event/cEvent01.h"

#include "engine/core/IceNameHash.h"
#include "engine/world/IceScroll.h"
#include "game/event/cGmkDemoOp.h"
#include "game/framework/cGameData.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/gimmick/cGmk38.h"
#include "game/hud/cHudStart.h"
#include "game/player/cPlBase.h"
#include "game/scene/cSceneAutoSave.h"
#include "game/scene/cScenePauseMenu.h"
#include "game/scene/cSceneSaveSelect.h"
#include "game/scene/cSceneStage.h"
#include "game/scene/cSceneStartup.h"
#include "tests/game/event/cOpeningRoad.h"
#include "tests/game/support/cRoadRunner.h"
#include "tests/game/support/cStageOneRoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace cStageOneRoad;

constexpr int32_t kPause = kStart;
/// Each road, from the first start to its end.
constexpr int32_t kRoadFrameLimit = 6000;
/// From the stage scene coming on top to the text screen: the stage's loads and the opening's sets.
constexpr int32_t kToTheText = 900;
/// The normal story with decide held, the mist scene and the banner, with room to spare.
constexpr int32_t kThroughTheOpening = 1500;
constexpr int32_t kMessageUp = 40;
constexpr float kStartX = 496.0f;
constexpr float kStartY = 1712.0f;
/// The colour of the backdrop behind the opening's text.
constexpr uint32_t kBackdrop = 0x303030u;
/// The text is photographed once it has climbed this far (it starts at −210 in English).
constexpr float kShotTextY = 0.0f;

/// The data set's save files of a play-through in stage 1 that has not seen its opening, as stored.
constexpr const char* kOpeningNotSeenSave = "OpeningNotSeen/GameData00.bin";

/// The live works of class W directly under scene task layer `layer` of the running scene.
template <class W> std::vector<W*> worksOn(int32_t layer)
{
    const sApplication* app = sApplication::instance();
    const cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr;
    return cShownWorks::liveOnLayer<W>(scene != nullptr ? &scene->getContext() : nullptr, layer);
}

cGmkDemoOp* openingScreen()
{
    const std::vector<cGmkDemoOp*> screens = worksOn<cGmkDemoOp>(cGmkDemoOp::kSceneLayer);
    return screens.empty() ? nullptr : screens.front();
}

/// The record of the play-through in use; null without one.
cGameData* currentRecord()
{
    const sDataManager* data = sDataManager::instance();
    return data != nullptr ? data->getGameData(sDataManager::kCurrentSlot) : nullptr;
}

/// The share of a picture's pixels for which `match` holds of their 0xRRGGBB.
template <class F> double shareOf(const cRoadRunner::cShot& shot, F match)
{
    int64_t hits = 0;
    for (int32_t y = 0; y < shot.height; ++y)
    {
        for (int32_t x = 0; x < shot.width; ++x)
        {
            hits += match(shot.rgb(x, y)) ? 1 : 0;
        }
    }
    const int64_t all = static_cast<int64_t>(shot.width) * shot.height;
    return all > 0 ? static_cast<double>(hits) / static_cast<double>(all) : 0.0;
}

/// What a road saw of the opening, looked at once a frame.
struct cSeen
{
    bool textScreen = false;
    uint32_t variant = 99;
    bool mist = false;
    bool copy = false;
    bool banner = false;
    bool pauseMenu = false;

    void look()
    {
        if (const cGmkDemoOp* screen = openingScreen())
        {
            textScreen = true;
            variant = screen->getFlags();
        }
        mist = mist || !worksOn<cGmk38>(cGmk38::kLayer).empty();
        copy = copy || (stageOne() != nullptr && stageOne()->getOpeningCopy() != nullptr);
        banner = banner || !worksOn<cHudStart>(cHudStart::kSceneLayer).empty();
        pauseMenu = pauseMenu || topSceneId() == cScenePauseMenu::kSceneId;
    }
    /// A wait of `road` until `done`, looking every frame; this must outlive the run.
    void until(cRoadRunner& road, std::function<bool()> done, int32_t limit)
    {
        road.waitUntil(
            [this, done = std::move(done)]
            {
                look();
                return done();
            },
            limit);
    }
};

/// Where the player stands once the opening is over, and how the stage and its record are.
struct cAfterOpening
{
    float x = 0.0f;
    float y = 0.0f;
    bool visible = false;
    int32_t bgm = 0;
    bool openingDone = false;
    bool seenInRecord = false;

    void read()
    {
        if (cPlBase* player = stagePlayer())
        {
            x = player->getPos().x;
            y = player->getPos().y;
            visible = player->getOwnVisible();
        }
        bgm = sApplication::instance()->getBgmNumber();
        openingDone = stageOne() != nullptr && stageOne()->isOpeningDone();
        seenInRecord = currentRecord() != nullptr && currentRecord()->isFlag(cEvent01::kFlagOpeningSeen);
    }
};

/// The stage's hand-shake values with the event's phase and the music playing.
void watchTheOpening(cRoadRunner& road)
{
    watchStageOne(road);
    road.watch("phase", [] { return stageOne() != nullptr ? stageOne()->getPhase() : -99; });
    road.watch("bgm", [] { return sApplication::instance()->getBgmNumber(); });
}

/// Until the text screen shows, with the record in use not marked seen then.
void untilTheTextScreen(cRoadRunner& road, bool& unseenAtTheStart)
{
    road.waitUntil([] { return openingScreen() != nullptr; }, kToTheText);
    road.call(
        [&unseenAtTheStart] {
            unseenAtTheStart =
                currentRecord() != nullptr && !currentRecord()->isFlag(cEvent01::kFlagOpeningSeen);
        });
}

/// A play-through of the data set's `save` (a new one in the veteran style) continued from a first start
/// to the opening's text screen, with the opening watched.
void continueToTheText(cRoadRunner& road, cSaveWatch& saves, const char* save, const cSlot& stored,
                       bool& unseenAtTheStart)
{
    watchTheOpening(road);
    continueToTheStage(road, saves, save, stored);
    untilTheTextScreen(road, unseenAtTheStart);
}
} // namespace

TEST(cEvent01OpeningRoad, ANewGameToldWithDecideHeldPlaysTheMistSceneShowsTheBannerAndIsSavedAsSeen)
{
    const cEnglishLocale english;
    cRoadRunner road;
    watchTheOpening(road);
    road.passFirstStart();
    road.waitForScene(cSceneStartup::kTitleSceneId, 400);
    toTheSaveSelection(road);
    press(road, kDecide, kSettle);      // slot 0, empty: a new game
    press(road, kDecide, kPopupSwitch); // NORMAL
    press(road, kDecide);               // VETERAN
    road.waitForScene(cSceneAutoSave::kSceneId);
    road.waitUntil([] { return topSceneId() != cSceneAutoSave::kSceneId; });
    std::unique_ptr<cGameData> made;
    road.call([&] { made = readSlotZero(road); });
    road.waitForScene(cSceneStage::kSceneId, 1500);
    bool unseenAtTheStart = false;
    untilTheTextScreen(road, unseenAtTheStart);

    cSeen seen;
    road.hold(kDecide);
    // The text photographed on its way up, over the middle of the screen.
    seen.until(
        road, [] { return openingScreen() != nullptr && openingScreen()->getTextPos().y >= kShotTextY; },
        600);
    size_t textShot = 0;
    road.call([&] { textShot = road.shots().size(); });
    road.shoot();
    seen.until(
        road, [] { return stageOne()->getBossState() == cEventBase::kBossAppeared; }, kThroughTheOpening);
    road.release(kDecide);
    seen.until(road, &isPlaying, kThroughTheOpening);
    cAfterOpening after;
    road.call([&after] { after.read(); });

    // Left from the pause menu: the question, "yes", the save, the title.
    road.waitFrames(30);
    press(road, kPause);
    road.waitForScene(cScenePauseMenu::kSceneId);
    road.waitFrames(kMenuUp);
    press(road, kUp);
    press(road, kDecide, kMessageUp);
    press(road, kLeft);
    press(road, kDecide);
    road.waitForScene(cSceneAutoSave::kSceneId);
    road.waitForScene(cSceneStartup::kTitleSceneId, 600);
    road.waitUntil([] { return topSceneId() != cSceneAutoSave::kSceneId; });
    std::unique_ptr<cGameData> saved;
    road.call([&] { saved = readSlotZero(road); });

    ASSERT_TRUE(runRoad(road, kRoadFrameLimit)) << road.traceText();
    EXPECT_TRUE(unseenAtTheStart) << "a new game has not seen the opening";
    EXPECT_TRUE(seen.textScreen);
    EXPECT_EQ(seen.variant, cGmkDemoOp::kVariantNormal);
    EXPECT_TRUE(seen.mist);
    EXPECT_TRUE(seen.copy);
    EXPECT_TRUE(seen.banner);
    // The hand-shake: the text scrolls at 2, the mist comes at 1 and rises with 4, and clears with 3.
    const std::vector<int32_t> boss = watchedValues(road, "bossState");
    const std::vector<int32_t> handShake = {0, 2, 1, 4, 3};
    EXPECT_NE(std::search(boss.begin(), boss.end(), handShake.begin(), handShake.end()), boss.end())
        << ::testing::PrintToString(boss);
    // The opening's music, then the stage's.
    const std::vector<int32_t> music = watchedValues(road, "bgm");
    const auto opening = std::find(music.begin(), music.end(), cEvent01::kOpeningBgm);
    ASSERT_NE(opening, music.end()) << ::testing::PrintToString(music);
    EXPECT_NE(std::find(opening, music.end(), cEvent01::kStageBgm), music.end())
        << ::testing::PrintToString(music);

    EXPECT_FLOAT_EQ(after.x, kStartX);
    EXPECT_NEAR(after.y, kStartY, 16.0f);
    EXPECT_TRUE(after.visible);
    EXPECT_TRUE(after.openingDone);
    EXPECT_TRUE(after.seenInRecord);
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->isFlag(cEvent01::kFlagOpeningSeen)) << "the new game is saved before its opening";
    EXPECT_EQ(made->getGameType(), 0);
    EXPECT_EQ(made->getMode(), 0) << "veteran";
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(saved->isFlag(cEvent01::kFlagOpeningSeen)) << "the next save keeps the opening seen";
    EXPECT_EQ(saved->getGameType(), 0);

    // The text screen: the story's white lines over the backdrop, between the mask's bands.
    ASSERT_GT(road.shots().size(), textShot);
    const cRoadRunner::cShot& shot = road.shots()[textShot];
    EXPECT_EQ(shot.sceneId, cSceneStage::kSceneId);
    EXPECT_GT(shot.middleLitShare(), 0.5) << shot.file;
    // The data set's colours: the backdrop stretched over the screen and the letters' white, a few lines of
    // them, not a block.
    EXPECT_GT(shareOf(shot, [](uint32_t c) { return c == kBackdrop; }), 0.2) << shot.file;
    const double white = shareOf(shot, [](uint32_t c) { return c == 0xFFFFFFu; });
    EXPECT_GT(white, 0.005) << shot.file;
    EXPECT_LT(white, 0.2) << shot.file;
    EXPECT_TRUE(shot.keepFor("opening-text")) << shot.file;
}

TEST(cEvent01OpeningRoad, HeldPauseSkipsTheOpeningAndTheStageStartsWithTheOpeningSeenButNotDone)
{
    cRoadRunner road;
    cSaveWatch saves(road);
    bool unseenAtTheStart = false;
    continueToTheText(road, saves, kOpeningNotSeenSave, kNewVeteranSlot, unseenAtTheStart);
    road.waitFrames(30);
    cSeen seen;
    road.hold(kPause);
    seen.until(
        road, [] { return stageOne()->getPhase() != cEventBase::kPhaseSetUp; }, 120);
    cAfterOpening skipped;
    bool piecesGone = false;
    road.call(
        [&]
        {
            skipped.read();
            piecesGone = openingScreen() == nullptr && worksOn<cGmk38>(cGmk38::kLayer).empty();
        });
    road.release(kPause);
    road.waitFrames(2);
    bool copyGone = false;
    road.call([&copyGone] { copyGone = stageOne()->getOpeningCopy() == nullptr; });
    seen.until(road, &isPlaying, kThroughTheOpening);
    cAfterOpening playing;
    road.call([&playing] { playing.read(); });
    road.waitFrames(30);
    road.call([&seen] { seen.look(); });

    ASSERT_TRUE(runRoad(road, kRoadFrameLimit)) << road.traceText();
    saves.verify();
    EXPECT_TRUE(unseenAtTheStart);
    EXPECT_TRUE(seen.textScreen);
    EXPECT_FALSE(seen.pauseMenu) << "the held pause skips the opening and opens no menu";
    EXPECT_TRUE(seen.banner);
    EXPECT_TRUE(piecesGone);
    EXPECT_TRUE(copyGone);
    EXPECT_FLOAT_EQ(skipped.x, kStartX);
    EXPECT_NEAR(skipped.y, kStartY, 16.0f);
    EXPECT_TRUE(skipped.visible);
    EXPECT_EQ(skipped.bgm, -1) << "the skip fades the music out";
    EXPECT_FALSE(skipped.openingDone);
    EXPECT_TRUE(playing.seenInRecord);
    EXPECT_FALSE(playing.openingDone);
    EXPECT_FLOAT_EQ(playing.x, kStartX);
    EXPECT_TRUE(playing.visible);
    const std::vector<int32_t> phases = watchedValues(road, "phase");
    EXPECT_NE(std::find(phases.begin(), phases.end(), cEvent01::kPhaseOpeningSeen), phases.end())
        << ::testing::PrintToString(phases);
}

TEST(cEvent01OpeningRoad, TheNightmareGameTypeTellsItsOwnStoryWithTheNightmareSequenceAndNoMist)
{
    cRoadRunner road;
    cSaveWatch saves(road);
    bool unseenAtTheStart = false;
    continueToTheText(road, saves, kNightmareSave, kNightmareSlot, unseenAtTheStart);
    cSeen seen;
    road.hold(kDecide);
    seen.until(
        road, [] { return stageOne()->getPhase() != cEventBase::kPhaseSetUp; }, kThroughTheOpening);
    road.release(kDecide);
    seen.until(road, &isPlaying, kThroughTheOpening);
    cAfterOpening playing;
    bool nightmare = false;
    road.call(
        [&]
        {
            playing.read();
            nightmare = stageOne()->getScroll() != nullptr &&
                        stageOne()->getScroll()->isSequencePlaying(IceNameHash("Nightmare"));
        });

    ASSERT_TRUE(runRoad(road, kRoadFrameLimit)) << road.traceText();
    saves.verify();
    EXPECT_TRUE(unseenAtTheStart);
    EXPECT_TRUE(seen.textScreen);
    EXPECT_EQ(seen.variant, cGmkDemoOp::kVariantNightmare);
    EXPECT_FALSE(seen.mist);
    EXPECT_FALSE(seen.copy);
    EXPECT_TRUE(nightmare);
    EXPECT_TRUE(playing.openingDone);
    EXPECT_TRUE(playing.seenInRecord);
    EXPECT_FLOAT_EQ(playing.x, kStartX);
    // The text's hand-shake alone: 2 while it scrolls, 3 at its end.
    const std::vector<int32_t> boss = watchedValues(road, "bossState");
    EXPECT_EQ(std::find(boss.begin(), boss.end(), cEventBase::kBossAppeared), boss.end())
        << ::testing::PrintToString(boss);
    const std::vector<int32_t> handShake = {2, 3};
    EXPECT_NE(std::search(boss.begin(), boss.end(), handShake.begin(), handShake.end()), boss.end())
        << ::testing::PrintToString(boss);
}
