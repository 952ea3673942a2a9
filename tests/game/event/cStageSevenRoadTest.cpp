// The whole program through the seventh stage, the one road of the stage: slot 0 continued from the data
// set's play-through that has reached stage 7, the stage map's fly-over, stage 7 with the player put on the
// floor of book room (6, 2), where the book timer keeps reading 0.0 (photographed there), his walk east from
// there up the ramp to row 14's corridor on his own feet, then put west of the boss road's trigger line in
// the boss rooms, the walk over it into the boss road, the fight with the
// real boss 7 from its placement, kept short by the boss keeper (its vital lowered, its last blow landed by
// the keeper) through its entrance, fight and final attack, the clear after its death, and the map demo
// toward stage 8 with its save read back; the same road in the second game type, toward stage 9.

#include "game/event/cEvent07.h"
#include "game/event/cEvent07MapTask.h"

#include "game/boss/boss07/cBs07.h"
#include "game/framework/cGameData.h"
#include "game/framework/cScene.h"
#include "game/framework/cWork.h"
#include "game/framework/sApplication.h"
#include "game/gimmick/cGmkWork.h"
#include "game/player/cPlBase.h"
#include "game/scene/cSceneMapDemo.h"
#include "tests/game/support/cBossKeeper.h"
#include "tests/game/support/cKeptBosses.h"
#include "tests/game/support/cRoadRunner.h"
#include "tests/game/support/cStageRoad.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using namespace cStageRoad;

constexpr const char* kStageSevenSave = "Stage07/GameData00.bin";
/// The play-through as the data set stores it: four lives, no score, stage 7, no second member.
const cSlot kStageSevenSlot = {4, 0, 0, 7, false};
/// The same stage in the second game type: the three members besides Torhaven, the first of them in play.
constexpr const char* kNightmareSave = "Stage07Nightmare/GameData00.bin";
const cSlot kNightmareSlot = {4, 0, 0, 7, true};
const cStage kStageSeven = {cEvent07::kPhasePlay, {}};
/// The floor of row 2 in book room (6, 2); the boss rooms' floor west of the trigger line.
constexpr float kBookFloorY = 528.0f;
constexpr float kBookX = 2460.0f;
constexpr float kBossFloorY = 3408.0f;
constexpr float kBeforeTriggerX = 7100.0f;
/// The ramp's foot and top, where the walk ends a chip past it, and row 14's corridor floor at its top.
constexpr float kRampFootX = 2800.0f;
constexpr float kRampTopX = 5728.0f;
constexpr float kPastTheTop = 16.0f;
constexpr float kCorridorFloorY = 3456.0f;
/// The walk from the book room to a chip past the ramp's top: 3,284 pixels at 80 a second (2,463 frames)
/// with a margin.
constexpr int32_t kRampWalkLimit = 2800;
/// Frames in a row the book timer must read 0.0 in the book area.
constexpr int32_t kZeroFrames = 10;
/// The whole road's frame limit: the measured run (3,369 frames before the ramp was walked) with a margin.
constexpr int32_t kRoadLimit = 3700 + kRampWalkLimit;
constexpr int32_t kStageEight = 8;
constexpr int32_t kStageNine = 9;
/// Frames of the fight before the keeper lands the last blow.
constexpr int32_t kBossSevenFightFrames = 30;

using cKeptBosses::bossSeven;

float bookTime()
{
    cScene* scene = sApplication::instance()->getCurrentScene();
    const cScene::cSyncTimer* timer =
        scene != nullptr ? scene->findSyncTimer(cGmkWork::kSyncCtrlBoonBookTimer) : nullptr;
    return timer != nullptr ? timer->value : -1.0f;
}

/// The road from `save` (`slot` as stored) to the map demo toward stage `next`, whose save it reads back; the
/// picture of the book area is kept as `picture` (none when null).
void bookAreaToTheBossRoad(const char* save, const cSlot& slot, int32_t next, const char* picture)
{
    cBossKeeper::setVital(3);
    cBossKeeper::setFinishAfter(kBossSevenFightFrames);
    cRoadRunner road;
    // The kept boss's row, once the program has registered its own.
    road.call(
        []
        {
            const IceSetObjInfo kept[] = {cBossKeeper::keep(bossSeven())};
            EXPECT_TRUE(IceSSetEng::instance()->registerObjectTypes(cBossKeeper::gameRowsWith(kept)));
        });
    cSaveWatch saves(road);
    watchStage(road);
    road.watch("bookTimer", [] { return static_cast<double>(bookTime()); });
    std::shared_ptr<cGameData> saved;
    int32_t zeroes = 0;

    stageAt(road, saves, save, slot, kStageSeven, {kBookX, kBookFloorY, 0.0f});
    road.waitUntil(
        [&]
        {
            zeroes = bookTime() == 0.0f ? zeroes + 1 : 0;
            return zeroes >= kZeroFrames;
        },
        60);
    road.shoot();
    road.waitFrames(2);
    // Up the ramp as a player walks it: right held, never off the ground from its foot to its top.
    int32_t airborneOnRamp = 0;
    float rampTopY = 0.0f;
    walkRightUntil(
        road, kStageSeven,
        [&]
        {
            cPlBase* player = stagePlayer();
            if (player == nullptr)
            {
                return false;
            }
            const IceVector3 at = player->getPos();
            airborneOnRamp += at.x > kRampFootX && !player->isOnGround() ? 1 : 0;
            rampTopY = at.y;
            return at.x >= kRampTopX + kPastTheTop;
        },
        kRampWalkLimit);
    // Right let go takes a frame: he stands before he is put in the boss rooms.
    road.waitFrames(2);
    placeAt(road, {kBeforeTriggerX, kBossFloorY, 0.0f});
    walkRightUntil(
        road, kStageSeven, [] { return bossRoad() != nullptr && bossState() == cEventBase::kBossIntro; },
        600);
    waitForBossState(road, cEventBase::kBossDeathDemoDone, 2000);
    waitForTop(road, cSceneMapDemo::kSceneId, 1500);
    saves.keepNextSave(saved, 2000);

    ASSERT_TRUE(runRoad(road, kRoadLimit));
    saves.verify();
    EXPECT_GE(zeroes, kZeroFrames) << "the timer read 0.0 in the book area";
    EXPECT_EQ(airborneOnRamp, 0) << "the ramp is walked, not jumped";
    EXPECT_FLOAT_EQ(rampTopY, kCorridorFloorY) << "on row 14's corridor past the ramp";
    const std::vector<int32_t> boss = watchedValues(road, "bossState");
    // Boss 7's 7 is answered with 8 within its frame.
    EXPECT_TRUE(inOrder(boss, {0, 1, 4, 5, 6, 8, 9, 11})) << text(boss);
    EXPECT_TRUE(cBossKeeper::lowered());
    EXPECT_GE(cBossKeeper::blows(), 1) << "the keeper's blow lands on boss 7";
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE((saved->getStageWord(7) >> cGameData::kStageCleared & 1u) != 0) << "stage 7 cleared";
    EXPECT_TRUE((saved->getStageWord(next) >> cGameData::kStageReached & 1u) != 0) << "stage " << next << " reached";
    EXPECT_EQ(saved->getCurrentStage(), next);
    ASSERT_EQ(road.shots().size(), 1u);
    expectHudBandDrawn(road.shots()[0], "stage 7");
    if (picture != nullptr)
    {
        EXPECT_TRUE(road.shots()[0].keepFor(picture));
    }
    cBossKeeper::setVital(3);
}

TEST(cStageSevenRoad, FromItsSaveThroughTheBookAreaIntoTheBossRoadToTheMapDemoTowardStageEight)
{
    bookAreaToTheBossRoad(kStageSevenSave, kStageSevenSlot, kStageEight, "stage7-books");
}

// In the second game type stage 7's clear leads on to stage 9, the game's last stage there.
TEST(cStageSevenRoad, InTheNightmareGameTypeTheClearLeadsOnToStageNine)
{
    bookAreaToTheBossRoad(kNightmareSave, kNightmareSlot, kStageNine, nullptr);
}
} // namespace
