// The whole program through the third stage, the one road of the stage: slot 0 continued from the data set's
// play-through that has reached stage 3 (Ostric joined), the stage map's fly-over, stage 3 with the player
// put on row 3 west of the drop into the boss room, the walk into the drop and the boss road, the fight with
// the real boss 3 from its placement, kept short by the boss keeper (its vital lowered, its last blow landed
// by the keeper) through its intro, fight, last attack and defeat, the clear, Vekkel's fellow scene walked
// past to the screen's edge, and the map demo toward stage 4 with its save read back. It photographs the
// fight, boss 3's head in the picture.

#include "game/boss/boss03/cBs03.h"
#include "game/event/cEvent03.h"
#include "game/event/cEvent03MapTask.h"

#include "game/framework/cGameData.h"
#include "game/framework/cWork.h"
#include "game/framework/sApplication.h"
#include "game/scene/cSceneMapDemo.h"
#include "game/player/cPlBase.h"
#include "game/scene/cSceneStage.h"
#include "tests/game/support/cBossKeeper.h"
#include "tests/game/support/cBs03FightScript.h"
#include "tests/game/support/cRoadRunner.h"
#include "tests/game/support/cShownWorks.h"
#include "tests/game/support/cStageRoad.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using namespace cStageRoad;

constexpr const char* kStageThreeSave = "Stage03/GameData00.bin";
/// The play-through as the data set stores it: four lives, no score, stage 3, Corvia not joined.
const cSlot kStageThreeSlot = {4, 0, 0, 3, false};
/// The stage as the kit takes it: played in phase 2, no gaps on the way into the drop.
const cStage kStageThree = {cEvent03::kPhasePlay, {}};
/// Row 3's floor west of the drop into the boss room, and the boss room's floor.
constexpr float kBeforeDropX = 440.0f;
constexpr float kRowThreeY = 752.0f;
constexpr float kBossFloorY = 528.0f;
/// Where the approach's walk puts the player: 200 into the boss room.
constexpr float kWalkX = 400.0f + 200.0f;
/// Frames of the fight before the keeper lands the last blow.
constexpr int32_t kBossThreeFightFrames = 30;
/// The whole road's frame limit: the measured run (4,251 frames) with a margin.
constexpr int32_t kRoadLimit = 4700;
constexpr int32_t kStageFour = 4;

TEST(cStageThreeRoad, FromItsSaveThroughTheDropAndTheBossRoadPastVekkelToTheMapDemoTowardStageFour)
{
    cBossKeeper::setVital(3);
    cBossKeeper::setFinishAfter(kBossThreeFightFrames);
    cRoadRunner road;
    // The kept boss's row, once the program has registered its own.
    road.call(
        []
        {
            const IceSetObjInfo kept[] = {cBossKeeper::keep(cBs03FightRoom::keptBoss())};
            EXPECT_TRUE(IceSSetEng::instance()->registerObjectTypes(cBossKeeper::gameRowsWith(kept)));
        });
    cSaveWatch saves(road);
    watchStage(road);
    std::shared_ptr<cGameData> saved;
    IceVector3 fightPose;

    stageAt(road, saves, kStageThreeSave, kStageThreeSlot, kStageThree, {kBeforeDropX, kRowThreeY, 0.0f});
    // Right is let go once he drops into the boss room: the road walks him from where he lands.
    walkRightUntil(
        road, kStageThree, [] { return bossRoad() != nullptr; }, 600);
    // Its entrance runs some 700 frames: from the data set's save the fight began 31 frames short of 900,
    // from the play-through's 44 frames later than that.
    waitForBossState(road, cEventBase::kBossFight, 1200);
    road.call([&] { fightPose = stagePlayer() != nullptr ? stagePlayer()->getPos() : IceVector3(); });
    road.waitFrames(20);
    road.shoot(
        [](const cRoadRunner::cShot& shot)
        {
            // The head: the body carries no box to find it by.
            cShownWorks::expectShown({{"boss 3's head", cShownWorks::findOnLayer<cBs03>(cBs03::kLayer)}},
                                     sApplication::instance()->getCameraPos(),
                                     [&](float x, float y) { return shot.screenRgb(x, y); }, "stage3-boss");
        });
    waitForBossState(road, cEventBase::kBossFellowSelect, 4000);
    // Vekkel's scene: walked past to the screen's right edge, no choice made.
    waitForFellowState(road, cEventBase::kFellowActing, 1200);
    walkRightUntil(
        road, kStageThree, [] { return fellowState() == cEventBase::kFellowNoChoice; }, 900,
        cWalk{std::nullopt, false});
    waitForTop(road, cSceneMapDemo::kSceneId, 1500);
    saves.keepNextSave(saved, 2000);

    ASSERT_TRUE(runRoad(road, kRoadLimit));
    saves.verify();
    EXPECT_NEAR(fightPose.x, kWalkX, 1.0f) << "walked into place for the fight";
    EXPECT_NEAR(fightPose.y, kBossFloorY, 1.0f) << "standing on the boss room's floor";
    const std::vector<int32_t> boss = watchedValues(road, "bossState");
    // Boss 3 writes 4, 6, 7, 9 and 11; the event answers 5, 8 (7 within its frame), 10 and 12.
    EXPECT_TRUE(inOrder(boss, {0, 1, 4, 5, 6, 8, 9, 10, 11, 12})) << text(boss);
    EXPECT_TRUE(cBossKeeper::lowered());
    EXPECT_GE(cBossKeeper::blows(), 1) << "the keeper's blow lands on boss 3";
    const std::vector<int32_t> fellow = watchedValues(road, "fellowState");
    EXPECT_TRUE(inOrder(fellow, {1, 2, 3})) << text(fellow);
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE((saved->getStageWord(3) >> cGameData::kStageCleared & 1u) != 0) << "stage 3 cleared";
    EXPECT_TRUE((saved->getStageWord(kStageFour) >> cGameData::kStageReached & 1u) != 0) << "stage 4 reached";
    EXPECT_EQ(saved->getCurrentStage(), kStageFour);
    ASSERT_EQ(road.shots().size(), 1u);
    expectHudBandDrawn(road.shots()[0], "stage 3");
    EXPECT_TRUE(road.shots()[0].keepFor("stage3-boss"));
    cBossKeeper::setVital(3);
}
} // namespace
