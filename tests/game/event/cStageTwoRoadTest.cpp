// The whole program through the second stage, the one road of the stage: slot 0 continued from the data set's
// play-through that has reached stage 2 (Ostric in play), the stage map's fly-over, stage 2 with the player
// put on row 1 short of the boss road's trigger line, the walk over it into the boss road, the real boss 2 from
// its placement, kept short by the boss keeper (its vital lowered, its last blow landed by the keeper) through
// its intro, fight and defeat, the clear, Ostric's fellow scene walked past to the screen's edge, and the map
// demo toward stage 3 with its save read back. It photographs the flooded basin on the way.

#include "game/event/cEvent02.h"
#include "game/event/cEvent02MapTask.h"

#include "game/framework/cGameData.h"
#include "game/scene/cSceneMapDemo.h"
#include "game/scene/cSceneStage.h"
#include "tests/game/support/cRoadRunner.h"
#include "tests/game/support/cShownWorks.h"
#include "tests/game/support/cStageRoad.h"
#include "tests/game/support/cStageTwoStandIns.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using namespace cStageRoad;

constexpr const char* kStageTwoSave = "Stage02/GameData00.bin";
/// The play-through as the data set stores it: four lives, no score, stage 2, Corvia not joined.
const cSlot kStageTwoSlot = {4, 0, 0, 2, false};
/// The stage as the kit takes it: played in phase 2, no gaps on row 1's last rooms.
const cStage kStageTwoKit = {cEvent02::kPhasePlay, {}};
/// Row 1's floor; the basin's shelf and a point of its water; a point on row 1 short of the trigger line.
constexpr float kStageTwoFloorY = 272.0f;
constexpr float kShelfX = 480.0f;
constexpr float kShelfY = 368.0f;
constexpr float kBasinX = 552.0f;
constexpr float kBasinY = 392.0f;
constexpr float kBeforeTriggerX = 5300.0f;
/// Frames of the fight before the keeper lands the last blow.
constexpr int32_t kStageTwoFightFrames = 30;
/// The whole road's frame limit: the measured run (4,023 frames) with a margin.
constexpr int32_t kStageTwoRoadLimit = 4500;
constexpr int32_t kStageThree = 3;

TEST(cStageTwoRoad, FromItsSaveThroughTheFloodAndTheBossRoadToTheMapDemoTowardStageThree)
{
    cWeakBossTwo::setVital(3);
    cWeakBossTwo::setFinishAfter(kStageTwoFightFrames);
    cRoadRunner road;
    // The kept boss's row, once the program has registered its own.
    road.call([] { EXPECT_TRUE(IceSSetEng::instance()->registerObjectTypes(cWeakBossTwo::rowsWithWeakBoss())); });
    cSaveWatch saves(road);
    watchStage(road);
    std::shared_ptr<cGameData> saved;

    stageAt(road, saves, kStageTwoSave, kStageTwoSlot, kStageTwoKit, {kShelfX, kShelfY, 0.0f});
    // The basin frozen from the shelf, as a freezing hit reports it, and photographed once frozen.
    road.call([] { stageEventAs<cEvent02>()->stageRequestA({kBasinX, kBasinY, 0.0f}); });
    road.waitUntil([] { return stageEventAs<cEvent02>()->chipFlood().flags() == 0; }, 120);
    road.shoot(
        [](const cRoadRunner::cShot& shot)
        {
            // The ice the water froze into (the stage's ice chips' three looks).
            constexpr uint32_t kIce[] = {0xC0E8F8u, 0xB0E0F0u, 0xA0D8F0u};
            EXPECT_GT(cShownWorks::screenShareOf([&](float x, float y) { return shot.screenRgb(x, y); }, kIce), 0.05)
                << "the frozen basin in stage2-flood";
        });
    road.waitFrames(2);
    placeAt(road, {kBeforeTriggerX, kStageTwoFloorY, 0.0f});
    walkRightUntil(
        road, kStageTwoKit, [] { return bossRoad() != nullptr && bossState() == cEventBase::kBossIntro; },
        600);
    waitForBossState(road, cEventBase::kBossFellowSelect, 2500);
    // Ostric's scene: walked past to the screen's right edge, no choice made.
    waitForFellowState(road, cEventBase::kFellowActing, 1200);
    walkRightUntil(
        road, kStageTwoKit, [] { return fellowState() == cEventBase::kFellowNoChoice; }, 900,
        cWalk{std::nullopt, false});
    waitForTop(road, cSceneMapDemo::kSceneId, 1500);
    saves.keepNextSave(saved, 2000);

    ASSERT_TRUE(runRoad(road, kStageTwoRoadLimit));
    saves.verify();
    const std::vector<int32_t> boss = watchedValues(road, "bossState");
    // The boss's 7 is answered with 8 within its frame.
    EXPECT_TRUE(inOrder(boss, {0, 1, 4, 5, 6, 8, 9, 10, 11, 12})) << text(boss);
    EXPECT_TRUE(cWeakBossTwo::lowered());
    EXPECT_GE(cWeakBossTwo::blows(), 1) << "the keeper's blow, from a player shot, lands on boss 2";
    const std::vector<int32_t> fellow = watchedValues(road, "fellowState");
    EXPECT_TRUE(inOrder(fellow, {1, 2, 3})) << text(fellow);
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE((saved->getStageWord(2) >> cGameData::kStageCleared & 1u) != 0) << "stage 2 cleared";
    EXPECT_TRUE((saved->getStageWord(kStageThree) >> cGameData::kStageReached & 1u) != 0)
        << "stage 3 reached";
    EXPECT_EQ(saved->getCurrentStage(), kStageThree);
    ASSERT_EQ(road.shots().size(), 1u);
    EXPECT_GT(road.shots()[0].middleLitShare(), 0.5);
    expectHudBandDrawn(road.shots()[0], "stage 2");
    EXPECT_TRUE(road.shots()[0].keepFor("stage2-flood"));
    cWeakBossTwo::setVital(3);
}
} // namespace
