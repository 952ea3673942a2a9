// Stage 1 through the whole program as a person sees it, read back from OpenGL: the stage's banner over the
// upper corridor, the HUD in play a little way along it (its shown values against the game's), and the boss
// room once boss 1 has appeared. With ICE_SHOT_FOLDER set the pictures are kept there for a person to look
// at.

#include "game/event/cEventBase.h"
#include "game/hud/cHudStart.h"
#include "tests/game/support/cRoadRunner.h"
#include "tests/game/support/cStageOneRoad.h"
#include "tests/game/support/cStartPoint.h"

#include <gtest/gtest.h>

#include <string>

using namespace cStageOneRoad;

namespace
{
/// The picture `shoot` took as the `index`-th shot of the run, kept under `name`.
const cRoadRunner::cShot* kept(const cRoadRunner& road, size_t index, const char* name)
{
    if (index >= road.shots().size())
    {
        return nullptr;
    }
    const cRoadRunner::cShot& shot = road.shots()[index];
    EXPECT_TRUE(shot.keepFor(name)) << name;
    return &shot;
}
} // namespace

TEST(cStageOnePicturesRoad, TheBannerOverTheUpperCorridorThenTheHudInPlayShowTheGamesValues)
{
    const cEnglishLocale english;
    cRoadRunner road;
    cSaveWatch saves(road);
    // The normal style, whose lives the HUD counts.
    continueToTheStage(road, saves, kOpeningSeenSave, kNewVeteranSlot);
    road.waitUntil([] { return layerHolds<cHudStart>(cHudStart::kSceneLayer); }, 1500);
    // The banner has come in over the corridor.
    road.waitFrames(45);
    size_t bannerShot = 0;
    road.call([&] { bannerShot = road.shots().size(); });
    road.shoot();
    road.waitUntil(&isPlaying, 1500);
    walkRightTo(road, 900.0f, 900);
    road.waitFrames(30);
    cHudSeen inPlay;
    size_t playShot = 0;
    road.call(
        [&]
        {
            inPlay = readHud();
            playShot = road.shots().size();
        });
    road.shoot();
    road.waitFrames(2);

    ASSERT_TRUE(runRoad(road, 6000));
    saves.verify();
    expectShowsTheGame(inPlay, "the upper corridor");
    EXPECT_EQ(inPlay.gameLives, 4u);
    for (const auto& [index, name] : {std::pair<size_t, const char*>{bannerShot, "stage1-banner"},
                                      std::pair<size_t, const char*>{playShot, "stage1-hud-upper-corridor"}})
    {
        const cRoadRunner::cShot* shot = kept(road, index, name);
        ASSERT_NE(shot, nullptr) << name;
        EXPECT_GT(shot->middleLitShare(), 0.3) << name << ": the stage is drawn, not a black screen";
        cStageRoad::expectHudBandDrawn(*shot, name);
    }
}

TEST(cStageOnePicturesRoad, TheBossRoomOnceBossOneHasAppeared)
{
    const cEnglishLocale english;
    cRoadRunner road;
    const IceVector3 start(cStartPoint::kBeforeGateX, cStartPoint::kLowerFloorY + cStartPoint::kAboveFloor,
                           0.0f);
    cSaveWatch saves(road);
    cStartPoint::stageOneAt(road, saves, kCasualSave, {255, 1, 0, 1, false}, start);
    watchStageOne(road);
    road.hold(kRight);
    waitForBossState(road, cEventBase::kBossIntro, 600);
    road.release(kRight);
    waitForBossState(road, cEventBase::kBossFight, 3000);
    road.waitFrames(20);
    size_t bossShot = 0;
    road.call([&] { bossShot = road.shots().size(); });
    road.shoot();
    road.waitFrames(2);

    ASSERT_TRUE(runRoad(road, cStartPoint::kToStageFrames + 4000));
    saves.verify();
    const cRoadRunner::cShot* shot = kept(road, bossShot, "stage1-boss-room");
    ASSERT_NE(shot, nullptr);
    EXPECT_GT(shot->middleLitShare(), 0.3) << "the boss room is drawn, not a black screen";
}
