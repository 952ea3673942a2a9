// The whole program through the fifth stage, the one road of the stage: slot 0 continued from the data set's
// play-through that has reached stage 5, the stage map's fly-over, stage 5 with the player put in the plain
// room before the shaft, the storm photographed there, the walk off the corridor's end down the shaft into
// the boss road, the battle with the real boss 5 from its placement, kept short by the boss keeper (its vital
// lowered, its last blow landed by the keeper) through its intro, the storm of its last attack that breaks the
// mast, and its defeat; the clear, and the map demo toward stage 6 with its save read back.

#include "game/event/cEvent05.h"
#include "game/event/cEvent05MapTask.h"

#include "game/boss/boss05/cBs05.h"
#include "game/framework/cGameData.h"
#include "game/framework/cWork.h"
#include "tests/game/support/cBossKeeper.h"
#include "tests/game/support/cKeptBosses.h"
#include "game/scene/cSceneMapDemo.h"
#include "tests/game/support/cRoadRunner.h"
#include "tests/game/support/cShownWorks.h"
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
/// The corridor's floor and a point of the plain room before the shaft.
constexpr float kCorridorY = 1712.0f;
constexpr float kBeforeShaftX = 6200.0f;
/// Frames of the fight before the keeper lands the last blow.
constexpr int32_t kBossFiveFightFrames = 30;
/// The whole road's frame limit: the measured run (4,171 frames) with a margin.
constexpr int32_t kRoadLimit = 4800;
constexpr int32_t kStageSix = 6;

using cKeptBosses::bossFive;

TEST(cStageFiveRoad, FromItsSaveDownTheShaftThroughBossFivesBattleToTheMapDemoTowardStageSix)
{
    cBossKeeper::setVital(3);
    cBossKeeper::setFinishAfter(kBossFiveFightFrames);
    cRoadRunner road;
    // The kept boss's row, once the program has registered its own.
    road.call(
        []
        {
            const IceSetObjInfo kept[] = {cBossKeeper::keep(bossFive())};
            EXPECT_TRUE(IceSSetEng::instance()->registerObjectTypes(cBossKeeper::gameRowsWith(kept)));
        });
    cSaveWatch saves(road);
    watchStage(road);
    std::shared_ptr<cGameData> saved;

    stageAt(road, saves, kStageFiveSave, kStageFiveSlot, kStageFive, {kBeforeShaftX, kCorridorY, 0.0f});
    road.waitFrames(20);
    road.shoot(
        [](const cRoadRunner::cShot& shot)
        {
            // The rain's chips (its two looks as "Rain" alternates them), streaking the sky over the corridor.
            constexpr uint32_t kRain[] = {0x283850u, 0x5070B0u};
            EXPECT_GT(cShownWorks::screenShareOf([&](float x, float y) { return shot.screenRgb(x, y); }, kRain), 0.05)
                << "the storm's rain in stage5-storm";
        });
    road.waitFrames(2);
    walkRightUntil(
        road, kStageFive, [] { return bossRoad() != nullptr && bossState() == cEventBase::kBossIntro; }, 600);
    waitForBossState(road, cEventBase::kBossDeathDemoDone, 3000);
    waitForTop(road, cSceneMapDemo::kSceneId, 1500);
    saves.keepNextSave(saved, 2000);

    ASSERT_TRUE(runRoad(road, kRoadLimit));
    saves.verify();
    const std::vector<int32_t> boss = watchedValues(road, "bossState");
    // The event answers boss 5's 7 with 8 within its frame.
    EXPECT_TRUE(inOrder(boss, {0, 1, 2, 3, 4, 5, 2, 3, 6, 8, 9, 11})) << text(boss);
    EXPECT_TRUE(cBossKeeper::lowered());
    EXPECT_GE(cBossKeeper::blows(), 1) << "the keeper's blow lands on boss 5";
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE((saved->getStageWord(5) >> cGameData::kStageCleared & 1u) != 0) << "stage 5 cleared";
    EXPECT_TRUE((saved->getStageWord(kStageSix) >> cGameData::kStageReached & 1u) != 0) << "stage 6 reached";
    EXPECT_EQ(saved->getCurrentStage(), kStageSix);
    ASSERT_EQ(road.shots().size(), 1u);
    expectHudBandDrawn(road.shots()[0], "stage 5");
    EXPECT_TRUE(road.shots()[0].keepFor("stage5-storm"));
    cBossKeeper::setVital(3);
}
} // namespace
