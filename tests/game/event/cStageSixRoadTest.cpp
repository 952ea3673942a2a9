// The whole program through the sixth stage, the one road of the stage: slot 0 continued from the data set's
// play-through that has reached stage 6 (Ostric in play), the stage map's fly-over, stage 6 with the player
// put in the room east of the boss's, the walk left over the trigger line into the boss road, the fight with
// the kit's scripted stand-in for boss 6 (made at the boss's place: the map has no boss 6 yet; like boss 6 it
// has no death scene), the clear at once, and the map demo toward stage 7 with its save read back.

#include "game/event/cEvent06.h"
#include "game/event/cEvent06MapTask.h"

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

constexpr const char* kStageSixSave = "Stage06/GameData00.bin";
/// The play-through as the data set stores it: four lives, no score, stage 6, Corvia not joined.
const cSlot kStageSixSlot = {4, 0, 0, 6, false};
const cStage kStageSix = {cEvent06::kPhasePlay, {}};
/// Row 11's floor, a point of the room east of the boss's, and boss 6's place.
constexpr float kFloorY = 2688.0f;
constexpr float kBeforeBossX = 3800.0f;
constexpr float kBossX = 3300.0f;
/// The whole road's frame limit: the measured run (2,354 frames) with a margin.
constexpr int32_t kRoadLimit = 2700;
constexpr int32_t kStageSeven = 7;

TEST(cStageSixRoad, FromItsSaveLeftwardIntoTheBossRoadToTheMapDemoTowardStageSeven)
{
    cScriptedBoss::timetable().deathScenePlays = false;
    cRoadRunner road;
    cSaveWatch saves(road);
    watchStage(road);
    std::shared_ptr<cGameData> saved;

    stageAt(road, saves, kStageSixSave, kStageSixSlot, kStageSix, {kBeforeBossX, kFloorY, 0.0f});
    road.call([] { cScriptedBoss::spawn(kBossX, kFloorY); });
    road.hold(kLeft);
    road.waitUntil([] { return bossRoad() != nullptr && bossState() == cEventBase::kBossIntro; }, 600);
    road.release(kLeft);
    waitForBossState(road, cEventBase::kBossDefeatHandled, 2000);
    waitForTop(road, cSceneMapDemo::kSceneId, 1500);
    saves.keepNextSave(saved, 2000);

    const bool ran = runRoad(road, kRoadLimit);
    cScriptedBoss::timetable() = {};
    ASSERT_TRUE(ran);
    saves.verify();
    const std::vector<int32_t> boss = watchedValues(road, "bossState");
    EXPECT_TRUE(inOrder(boss, {0, 1, 4, 5, 8})) << text(boss);
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE((saved->getStageWord(6) >> cGameData::kStageCleared & 1u) != 0) << "stage 6 cleared";
    EXPECT_TRUE((saved->getStageWord(kStageSeven) >> cGameData::kStageReached & 1u) != 0)
        << "stage 7 reached";
    EXPECT_EQ(saved->getCurrentStage(), kStageSeven);
}
} // namespace
