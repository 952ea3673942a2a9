// The whole program through the sixth stage, the one road of the stage: slot 0 continued from the data set's
// play-through that has reached stage 6 (Ostric in play), the stage map's fly-over, stage 6 with the player
// put in the room east of the boss's, the walk left over the trigger line into the boss road, the fight with
// the real boss 6 from its placement, kept short by the boss keeper (its vital lowered, its last blow landed by
// the keeper) through its appearance, fight and its own death (it has no death scene), the clear at once
// after 8, and the map demo toward stage 7 with its save read back.

#include "game/event/cEvent06.h"
#include "game/event/cEvent06MapTask.h"

#include "game/boss/boss06/cBs06.h"
#include "game/framework/cGameData.h"
#include "game/framework/cWork.h"
#include "game/scene/cSceneMapDemo.h"
#include "tests/game/support/cBossKeeper.h"
#include "tests/game/support/cKeptBosses.h"
#include "tests/game/support/cRoadRunner.h"
#include "tests/game/support/cStageRoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
using namespace cStageRoad;

constexpr const char* kStageSixSave = "Stage06/GameData00.bin";
/// The play-through as the data set stores it: four lives, no score, stage 6, Corvia not joined.
const cSlot kStageSixSlot = {4, 0, 0, 6, false};
const cStage kStageSix = {cEvent06::kPhasePlay, {}};
/// Row 11's floor and a point of the room east of the boss's.
constexpr float kFloorY = 2688.0f;
constexpr float kBeforeBossX = 3800.0f;
/// Frames of the fight before the keeper lands the last blow.
constexpr int32_t kBossSixFightFrames = 30;
/// The whole road's frame limit: the measured run (3,726 frames) with a margin.
constexpr int32_t kRoadLimit = 4300;
constexpr int32_t kStageSeven = 7;

using cKeptBosses::bossSix;

TEST(cStageSixRoad, FromItsSaveLeftwardIntoTheBossRoadToTheMapDemoTowardStageSeven)
{
    cBossKeeper::setVital(3);
    cBossKeeper::setFinishAfter(kBossSixFightFrames);
    cRoadRunner road;
    // The kept boss's row, once the program has registered its own.
    road.call(
        []
        {
            const IceSetObjInfo kept[] = {cBossKeeper::keep(bossSix())};
            EXPECT_TRUE(IceSSetEng::instance()->registerObjectTypes(cBossKeeper::gameRowsWith(kept)));
        });
    cSaveWatch saves(road);
    watchStage(road);
    std::shared_ptr<cGameData> saved;

    stageAt(road, saves, kStageSixSave, kStageSixSlot, kStageSix, {kBeforeBossX, kFloorY, 0.0f});
    road.hold(kLeft);
    road.waitUntil([] { return bossRoad() != nullptr && bossState() == cEventBase::kBossIntro; }, 600);
    road.release(kLeft);
    waitForBossState(road, cEventBase::kBossDefeatHandled, 4000);
    waitForTop(road, cSceneMapDemo::kSceneId, 1500);
    saves.keepNextSave(saved, 2000);

    const bool ran = runRoad(road, kRoadLimit);
    ASSERT_TRUE(ran);
    saves.verify();
    const std::vector<int32_t> boss = watchedValues(road, "bossState");
    // Boss 6 writes 6 itself, and its 7 is answered with 8 within its frame; it never writes 9 or 11.
    EXPECT_TRUE(inOrder(boss, {0, 1, 4, 5, 6, 8})) << text(boss);
    EXPECT_EQ(std::count(boss.begin(), boss.end(), 9), 0) << text(boss);
    EXPECT_TRUE(cBossKeeper::lowered());
    EXPECT_GE(cBossKeeper::blows(), 1) << "the keeper's blow lands on boss 6";
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE((saved->getStageWord(6) >> cGameData::kStageCleared & 1u) != 0) << "stage 6 cleared";
    EXPECT_TRUE((saved->getStageWord(kStageSeven) >> cGameData::kStageReached & 1u) != 0)
        << "stage 7 reached";
    EXPECT_EQ(saved->getCurrentStage(), kStageSeven);
    cBossKeeper::setVital(3);
}
} // namespace
