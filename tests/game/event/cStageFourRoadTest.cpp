// The whole program through the fourth stage, the one road of the stage: slot 0 continued from the data set's
// play-through that has reached stage 4 (Ostric and Vekkel joined), the stage map's fly-over, stage 4 with
// the player put on row 7 west of the drop into the boss room, the walk into the drop and the boss road, the
// fight with the real boss 4 from its placement, kept short by the boss keeper (each head's vital lowered as it
// appears, the last blows landed on both heads and then on the merged head, whose death is the defeat; boss 4
// never writes its dying state), the clear with no fellow scene, and the map demo toward stage 5 with its save
// read back. It photographs the fight, both heads in the picture.

#include "game/event/cEvent04.h"
#include "game/event/cEvent04MapTask.h"

#include "game/boss/boss04/cBs04Ctrl.h"
#include "game/boss/boss04/cBs04Head.h"
#include "game/framework/cGameData.h"
#include "game/framework/sApplication.h"
#include "game/scene/cSceneMapDemo.h"
#include "game/player/cPlBase.h"
#include "game/scene/cSceneStage.h"
#include "tests/game/support/cBossKeeper.h"
#include "tests/game/support/cBs04FightScript.h"
#include "tests/game/support/cRoadRunner.h"
#include "tests/game/support/cShownWorks.h"
#include "tests/game/support/cStageRoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
using namespace cStageRoad;

constexpr const char* kStageFourSave = "Stage04/GameData00.bin";
/// The play-through as the data set stores it: four lives, no score, stage 4, Corvia not joined.
const cSlot kStageFourSlot = {4, 0, 0, 4, false};
/// The stage as the kit takes it: played in phase 2, no gaps on the way into the drop.
const cStage kStageFour = {cEvent04::kPhasePlay, {}};
/// Row 7's floor west of the drop into the boss room, and the boss room's floor.
constexpr float kBeforeDropX = 3300.0f;
constexpr float kRowSevenY = 1712.0f;
constexpr float kBossFloorY = 1488.0f;
/// Where the approach's walks put the player: 112 into the boss room.
constexpr float kWalkX = 3200.0f + 112.0f;
/// Frames of the fight before the keeper lands the last blows.
constexpr int32_t kBossFourFightFrames = 30;
/// The whole road's frame limit: the measured run (4,815 frames) with a margin.
constexpr int32_t kRoadLimit = 5300;
constexpr int32_t kStageFive = 5;

TEST(cStageFourRoad, FromItsSaveThroughTheDropAndTheBossRoadToTheMapDemoTowardStageFive)
{
    cBossKeeper::setVital(3);
    cBossKeeper::setFinishAfter(kBossFourFightFrames);
    cRoadRunner road;
    // The kept boss's row, once the program has registered its own.
    road.call(
        []
        {
            const IceSetObjInfo kept[] = {cBossKeeper::keep(cBs04FightRoom::keptBoss())};
            EXPECT_TRUE(IceSSetEng::instance()->registerObjectTypes(cBossKeeper::gameRowsWith(kept)));
        });
    cSaveWatch saves(road);
    watchStage(road);
    std::shared_ptr<cGameData> saved;
    IceVector3 fightPose;

    stageAt(road, saves, kStageFourSave, kStageFourSlot, kStageFour, {kBeforeDropX, kRowSevenY, 0.0f});
    walkRightUntil(
        road, kStageFour, [] { return bossRoad() != nullptr && bossState() == cEventBase::kBossIntro; }, 600);
    waitForBossState(road, cEventBase::kBossFight, 1200);
    road.call([&] { fightPose = stagePlayer() != nullptr ? stagePlayer()->getPos() : IceVector3(); });
    road.waitFrames(20);
    road.shoot(
        [](const cRoadRunner::cShot& shot)
        {
            cBs04Ctrl* ctrl = cShownWorks::findOnLayer<cBs04Ctrl>(cBs04Ctrl::kLayer);
            const auto head = [ctrl](int32_t part)
            { return ctrl != nullptr ? dynamic_cast<cBs04Head*>(ctrl->getPart(static_cast<cBs04Ctrl::Part>(part))) : nullptr; };
            cShownWorks::expectShown({{"boss 4's lower head", head(cBs04Ctrl::kLowerHead)},
                                      {"boss 4's upper head", head(cBs04Ctrl::kUpperHead)}},
                                     sApplication::instance()->getCameraPos(),
                                     [&](float x, float y) { return shot.screenRgb(x, y); }, "stage4");
        });
    waitForBossState(road, cEventBase::kBossDeathDemoDone, 4000);
    waitForTop(road, cSceneMapDemo::kSceneId, 1500);
    saves.keepNextSave(saved, 2000);

    ASSERT_TRUE(runRoad(road, kRoadLimit));
    saves.verify();
    EXPECT_NEAR(fightPose.x, kWalkX, 1.0f) << "walked into place for the fight";
    EXPECT_NEAR(fightPose.y, kBossFloorY, 1.0f) << "standing on the boss room's floor";
    const std::vector<int32_t> boss = watchedValues(road, "bossState");
    // Boss 4 writes 4, 7, 9 and 11 (never 6 or 10); its 7 is answered with 8 within the frame.
    EXPECT_TRUE(inOrder(boss, {0, 1, 4, 5, 8, 9, 11})) << text(boss);
    EXPECT_TRUE(std::find(boss.begin(), boss.end(), 6) == boss.end()) << text(boss);
    EXPECT_TRUE(cBossKeeper::lowered());
    EXPECT_GE(cBossKeeper::blows(), 3) << "the keeper's blows land on both heads and the merged head";
    // Stage 4 has no fellow road: the fellow state stays 0 while the stage runs (−2 without a stage), the
    // stage clears (stage state 3) without ever entering a fellow scene (2), and the boss road never starts a
    // fellow selection (12).
    const std::vector<int32_t> fellow = watchedValues(road, "fellowState");
    EXPECT_TRUE(inOrder(fellow, {0})) << text(fellow);
    EXPECT_TRUE(std::all_of(fellow.begin(), fellow.end(), [](int32_t v) { return v == 0 || v == -2; }))
        << text(fellow);
    const std::vector<int32_t> stage = watchedValues(road, "stageState");
    EXPECT_TRUE(inOrder(stage, {0, 3})) << text(stage);
    EXPECT_TRUE(std::find(stage.begin(), stage.end(), 2) == stage.end()) << text(stage);
    EXPECT_TRUE(std::find(boss.begin(), boss.end(), 12) == boss.end()) << text(boss);
    ASSERT_NE(saved, nullptr);
    // The lives the stage began with: the data set's save's, or in the play-through the last road's.
    const int32_t began = saves.began() != nullptr ? saves.began()->getLives() : kStageFourSlot.lives;
    EXPECT_EQ(saved->getLives(), began) << "no extra life from a boss that never writes its dying state";
    EXPECT_TRUE((saved->getStageWord(4) >> cGameData::kStageCleared & 1u) != 0) << "stage 4 cleared";
    EXPECT_TRUE((saved->getStageWord(kStageFive) >> cGameData::kStageReached & 1u) != 0) << "stage 5 reached";
    EXPECT_EQ(saved->getCurrentStage(), kStageFive);
    ASSERT_EQ(road.shots().size(), 1u);
    expectHudBandDrawn(road.shots()[0], "stage 4");
    EXPECT_TRUE(road.shots()[0].keepFor("stage4"));
    cBossKeeper::setVital(3);
}
} // namespace
