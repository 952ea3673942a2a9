// The whole program through the fifth stage, the one road of the stage: slot 0 continued from the data set's
// play-through that has reached stage 5, the stage map's fly-over, stage 5 with the player put in the plain
// room before the shaft, the storm photographed there, the walk off the corridor's end down the shaft into
// the boss road, the fight with the kit's scripted stand-in for boss 5 (made at the boss's place: the map has
// no boss 5 yet), the clear, and the map demo toward stage 6 with its save read back.

#include "game/event/cEvent05.h"
#include "game/event/cEvent05MapTask.h"

#include "game/framework/cGameData.h"
#include "game/scene/cSceneMapDemo.h"
#include "tests/game/support/cRoadRunner.h"
#include "tests/game/support/cStageRoad.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using namespace cStageRoad;

constexpr const char* kStageFiveSave = "Stage05/GameData00.bin";
/// The play-through as the data set stores it: four lives, no score, stage 5, no second member.
const cSlot kStageFiveSlot = {4, 0, 0, 5, false};
/// The stage as the kit takes it: played in phase 2, no gaps on the corridor's last rooms.
const cStage kStageFive = {cEvent05::kPhasePlay, {}};
/// The corridor's floor, a point of the plain room before the shaft, and boss 5's place.
constexpr float kCorridorY = 1712.0f;
constexpr float kBeforeShaftX = 6200.0f;
constexpr float kBossX = 6937.0f;
constexpr float kBossFloorY = 768.0f;
/// The whole road's frame limit: the measured run (2,639 frames) with a margin.
constexpr int32_t kRoadLimit = 3000;
constexpr int32_t kStageSix = 6;

TEST(cStageFiveRoad, FromItsSaveDownTheShaftIntoTheBossRoadToTheMapDemoTowardStageSix)
{
    cRoadRunner road;
    cSaveWatch saves(road);
    watchStage(road);
    std::shared_ptr<cGameData> saved;

    stageAt(road, saves, kStageFiveSave, kStageFiveSlot, kStageFive, {kBeforeShaftX, kCorridorY, 0.0f});
    road.waitFrames(20);
    road.shoot();
    road.waitFrames(2);
    road.call([] { cScriptedBoss::spawn(kBossX, kBossFloorY); });
    walkRightUntil(
        road, kStageFive, [] { return bossRoad() != nullptr && bossState() == cEventBase::kBossIntro; }, 600);
    waitForBossState(road, cEventBase::kBossDeathDemoDone, 2000);
    waitForTop(road, cSceneMapDemo::kSceneId, 1500);
    saves.keepNextSave(saved, 2000);

    ASSERT_TRUE(runRoad(road, kRoadLimit));
    saves.verify();
    const std::vector<int32_t> boss = watchedValues(road, "bossState");
    EXPECT_TRUE(inOrder(boss, {0, 1, 4, 5, 8, 10, 11})) << text(boss);
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE((saved->getStageWord(5) >> cGameData::kStageCleared & 1u) != 0) << "stage 5 cleared";
    EXPECT_TRUE((saved->getStageWord(kStageSix) >> cGameData::kStageReached & 1u) != 0) << "stage 6 reached";
    EXPECT_EQ(saved->getCurrentStage(), kStageSix);
    ASSERT_EQ(road.shots().size(), 1u);
    EXPECT_TRUE(road.shots()[0].keepFor("stage5-storm"));
}
} // namespace
