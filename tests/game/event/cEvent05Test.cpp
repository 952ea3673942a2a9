// The fifth stage's event on its own map of the data set, in the room runner: the shared phase loop with the
// stage's music, the push speeds and the storm (none of it in a boss rush), the factory and the ambient sound
// of the marked rooms under its flag, and the boss road from the drop into the boss room to the stage's end
// with the kit's scripted stand-in for boss 5: the scripted control held from the trigger to the fight and
// from the defeat, a bat kept under it, the defeat acknowledged only on ground, the clear straight after the
// boss's death scene.

#include "game/event/cEvent05.h"
#include "game/event/cEvent05MapTask.h"

#include "engine/core/IceNameHash.h"
#include "engine/world/IceScroll.h"
#include "game/framework/cGameData.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneContext.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/player/cPlBase.h"
#include "game/player/cPlWork.h"
#include "game/scene/cSceneParams.h"
#include "tests/game/event/cStageRoadRoom.h"
#include "tests/game/support/cStageRoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{
using cStageRoad::inOrder;
using cStageRoad::text;

/// Row 7's floor and the boss rooms' floor; points of the rooms the ambient sound plays in and around.
constexpr float kCorridorY = 1712.0f;
constexpr float kFiveBossFloorY = 768.0f;
constexpr float kMarkedX = 5000.0f;
constexpr float kQuietX = 5800.0f;
constexpr float kPlainX = 6200.0f;
constexpr float kShaftX = 6900.0f;
constexpr float kShaftY = 1300.0f;
/// Over the boss rooms' floor, where the drop down the shaft comes in; boss 5's place.
constexpr float kFiveDropY = 900.0f;
constexpr float kFiveBossX = 6937.0f;
constexpr int32_t kVekkel = 3;
constexpr int32_t kButtonJump = 4;
constexpr int32_t kFiveRoadLimit = 3000;
const std::string kAmbient = "0xff1cab5f started";

cEventBase* makeStageFive(const cSceneStageParams& /*params*/)
{
    static cSceneStageParams stage(5, 4);
    return new cEvent05(stage);
}

/// The sequences the stage's start sets going, and those it stops.
const std::vector<const char*> kStarted = {"Rain",     "Thunder_Loop1", "Thunder_Loop2", "Boss_Flash_Out",
                                           "Rain_Out", "Mast_Stop",     "Mast"};
const std::vector<const char*> kStopped = {"Boss_Super_Loop", "Boss_Flash_Loop", "Mast_Flash"};

class cEvent05Test : public cStageRoadRoom<cEvent05, cEvent05MapTaskBoss>
{
protected:
    void SetUp() override { cEvent05::resetAmbient(); }
    void TearDown() override
    {
        stopGame();
        setEventFactory(nullptr);
        cScriptedBoss::timetable() = {};
        cEvent05::resetAmbient();
    }

    /// Stage 5 in play for a new game of `type` that has reached it, played by `member`.
    void begin(int32_t type = 0, bool bossRush = false, int32_t member = 0)
    {
        beginStage({.factory = &makeStageFive,
                    .stage = 5,
                    .playPhase = cEvent05::kPhasePlay,
                    .type = type,
                    .bossRush = bossRush,
                    .member = member});
    }

    /// The player put at (x, y) with the camera, and two frames for the rooms under it.
    void putPlayer(float x, float y)
    {
        stage()->placePlayer({x, y + 8.0f, 0.0f}, 1.0f);
        step(2);
    }

    /// How often the ambient sound has started.
    int32_t ambientPlays() const
    {
        return static_cast<int32_t>(std::count_if(records().begin(), records().end(),
                                                  [](const std::string& line)
                                                  { return line.find(kAmbient) != std::string::npos; }));
    }

    bool demoControl() { return cPlWork::isDemoControl(cPlWork::getPlayerLink()); }
};

} // namespace

TEST_F(cEvent05Test, ThePhaseLoopBuildsTheStageWithItsPushSpeedsAndItsStormButTheBossRushGetsNoStorm)
{
    struct cCase
    {
        const char* name;
        int32_t type;
        bool rush;
    };
    for (const cCase c :
         {cCase{"game type 0", 0, false}, cCase{"nightmare", 1, false}, cCase{"boss rush", 0, true}})
    {
        SCOPED_TRACE(c.name);
        begin(c.type, c.rush);
        EXPECT_TRUE(inOrder(mPhases, {cEventBase::kPhaseSetUp, cEvent05::kPhaseStart, cEvent05::kPhasePlay}))
            << text(mPhases);
        EXPECT_EQ(scene()->getContext().flowSpeedA, 32.0f);
        EXPECT_EQ(scene()->getContext().flowSpeedB, 32.0f);
        IceScroll* map = stage()->getScroll();
        ASSERT_NE(map, nullptr);
        for (const char* name : kStarted)
        {
            EXPECT_EQ(map->isSequencePlaying(IceNameHash(name)), !c.rush) << name;
        }
        for (const char* name : kStopped)
        {
            EXPECT_FALSE(map->isSequencePlaying(IceNameHash(name))) << name;
        }
        EXPECT_EQ(map->isSequencePlaying(IceNameHash("Nightmare")), c.type == 1);
        if (!c.rush)
        {
            EXPECT_TRUE(inOrder(mBgms, {cEvent05::kStageBgm})) << text(mBgms);
            EXPECT_FALSE(scene()->getContext().isInputLock());
        }
        stopGame();
    }
}

TEST_F(cEvent05Test,
       TheFactoryMakesTheAmbientAndTheBossTasksOnlyTheyResetTheHandShakeAndOrdinaryRoomsFreeTheSound)
{
    begin();
    IceScroll* scroll = stage()->getScroll();
    ASSERT_NE(scroll, nullptr);
    IceScroll::IceMapTaskLayer& layer = *scroll->getMapTaskLayers().front();
    struct cCase
    {
        uint8_t code;
        bool ambient;
        bool boss;
        bool freesSound;
    };
    for (const cCase c :
         {cCase{0x00, false, false, true}, cCase{0x40, false, false, true}, cCase{0x20, true, false, false},
          cCase{0x80, false, true, false}, cCase{0x10, false, false, false}})
    {
        SCOPED_TRACE(static_cast<int>(c.code));
        cEvent05::playAmbient();
        ASSERT_TRUE(cEvent05::isAmbientPlayed());
        stage()->setBossState(cEventBase::kBossDefeated);
        IceTSharedPointer<IceTask> task(cEvent05::createMapTask(
            layer, *scroll, reinterpret_cast<uintptr_t>(static_cast<cEventStageLoop*>(stage())), c.code));
        EXPECT_EQ(dynamic_cast<cEvent05MapTaskEnvSe*>(task.get()) != nullptr, c.ambient);
        EXPECT_EQ(dynamic_cast<cEvent05MapTaskBoss*>(task.get()) != nullptr, c.boss);
        EXPECT_EQ(stage()->getBossState(),
                  task.get() != nullptr ? cEventBase::kBossIdle : cEventBase::kBossDefeated);
        EXPECT_EQ(cEvent05::isAmbientPlayed(), !c.freesSound);
    }
    // The grids: the shaft of columns 16 and 17 is marked from row 9 down to the boss's rooms on row 3.
    const auto code = [](int32_t column, int32_t row)
    { return cEvent05::kMapTaskCodes[static_cast<size_t>(row * cEvent05::kRoomColumns + column)]; };
    std::string column16;
    for (int32_t row = 10; row >= 1; --row)
    {
        column16 += code(16, row) == 0x20   ? 'M'
                    : code(16, row) == 0x80 ? 'B'
                    : code(16, row) == 0    ? '.'
                                            : '?';
    }
    EXPECT_EQ(column16, ".MMMMMMBM.");
    EXPECT_EQ(code(10, 7), 0x40);
    EXPECT_EQ(code(14, 7), 0x40);
    EXPECT_EQ(code(2, 1), 0x40);
    EXPECT_EQ(code(12, 9), 0x20);
}

TEST_F(cEvent05Test, TheAmbientSoundPlaysOnceOverTheMarkedAndBossRoomsAndAgainOnlyAfterAnOrdinaryRoom)
{
    cScriptedBoss::timetable().appears = false;
    begin();
    struct cVisit
    {
        const char* where;
        float x;
        float y;
        int32_t plays;
    };
    // Each visit: where the player is put, and how often the sound has played by then.
    const cVisit visits[] = {
        {"the start (0x00)", 300.0f, kCorridorY, 0},
        {"a marked room (0x20)", kMarkedX, kCorridorY, 1},
        {"the boss room (0x80)", kFiveBossX, kFiveBossFloorY, 1},
        {"the shaft (0x20)", kShaftX, kShaftY, 1},
        {"the plain room before the shaft (0x00)", kPlainX, kCorridorY, 1},
        {"the shaft again", kShaftX, kShaftY, 2},
        {"the quiet room (0x40)", kQuietX, kCorridorY, 2},
        {"the boss room straight after it", kFiveBossX, kFiveBossFloorY, 3},
        {"a marked room after the boss room", kMarkedX, kCorridorY, 3},
    };
    for (const cVisit& v : visits)
    {
        SCOPED_TRACE(v.where);
        putPlayer(v.x, v.y);
        step(3);
        EXPECT_EQ(ambientPlays(), v.plays);
    }
    // The flag outlives the run: a later one entered straight into the boss's room (the boss rush's start)
    // plays nothing while it is set, and once when it is not. The runner starts that run in a program of its
    // own, whose end forgets the flag, so the flag is carried over as the same program keeps it.
    for (const bool set : {true, false})
    {
        SCOPED_TRACE(set ? "the flag left set" : "the flag clear");
        ASSERT_EQ(cEvent05::isAmbientPlayed(), set);
        stopGame();
        EXPECT_FALSE(cEvent05::isAmbientPlayed()) << "the program's end forgets it";
        if (set)
        {
            cEvent05::playAmbient();
        }
        begin(0, true);
        ASSERT_NE(bossTask(), nullptr);
        step(3);
        EXPECT_EQ(ambientPlays(), set ? 0 : 1);
        cEvent05::resetAmbient();
    }
}

TEST_F(cEvent05Test, TheDropStartsTheRoadUnderScriptedControlTheDefeatIsSeenOnGroundAndTheClearFollowsAtOnce)
{
    begin();
    std::map<int32_t, bool> demoAt;
    afterEachFrame(
        [&]
        {
            if (stage() != nullptr && demoAt.count(stage()->getBossState()) == 0)
            {
                demoAt[stage()->getBossState()] = demoControl();
            }
        });
    // Dropped down the shaft from row 4 onto the boss rooms' floor.
    putPlayer(kShaftX, kFiveDropY + 150.0f);
    cScriptedBoss::spawn(kFiveBossX, kFiveBossFloorY);
    cEvent05MapTaskBoss* task = nullptr;
    ASSERT_TRUE(runUntil([&] { return (task = bossTask()) != nullptr; }, 300));
    IceTSharedPointer<IceTask> held(task);
    // A jump a few frames before the boss falls: the player is in the air at the defeat.
    ASSERT_TRUE(runUntil([&] { return stage()->getBossState() == cEventBase::kBossFight; }, kFiveRoadLimit));
    script(frame() + cScriptedBoss::timetable().fight - 6, kButtonJump, cAction::kPress);
    ASSERT_TRUE(runUntil([&] { return task->isRoadDone(); }, kFiveRoadLimit)) << text(mStates);
    EXPECT_TRUE(inOrder(mStates, {0, 1, 4, 5, 8, 10, 11})) << text(mStates);
    EXPECT_EQ(std::find(mStates.begin(), mStates.end(), cEventBase::kBossFellowSelect), mStates.end())
        << "no fellow scene in this stage";
    const cRoadSnapshot& intro = mAt[cEventBase::kBossIntro];
    EXPECT_EQ(intro.bgm, 36);
    EXPECT_TRUE(intro.locked);
    EXPECT_FALSE(intro.counting);
    EXPECT_TRUE(demoAt[cEventBase::kBossIntro]);
    const cRoadSnapshot& fight = mAt[cEventBase::kBossFight];
    EXPECT_EQ(fight.bgm, 18);
    EXPECT_FALSE(fight.locked);
    EXPECT_TRUE(fight.counting);
    EXPECT_FALSE(fight.clamp) << "this road leaves the screen's edges open";
    EXPECT_FALSE(demoAt[cEventBase::kBossFight]);
    const cRoadSnapshot& defeat = mAt[cEventBase::kBossDefeatHandled];
    EXPECT_TRUE(defeat.locked);
    EXPECT_FALSE(defeat.counting);
    EXPECT_TRUE(demoAt[cEventBase::kBossDefeatHandled]);
    EXPECT_NEAR(defeat.player.y, kFiveBossFloorY, 1.0f) << "acknowledged on ground";
    EXPECT_GT(mFrameOf[cEventBase::kBossDefeatHandled], mFrameOf[cEventBase::kBossDefeated] + 5)
        << "after the landing";
    // The clear starts in the frame the death scene ends, and the stage ends under scripted control.
    const auto clear = std::find(mStageStates.begin(), mStageStates.end(), cEventBase::kStageClear);
    ASSERT_NE(clear, mStageStates.end());
    EXPECT_LE(mStageFrames[static_cast<size_t>(clear - mStageStates.begin())] -
                  mFrameOf[cEventBase::kBossDeathDemoDone],
              1);
    EXPECT_TRUE(demoControl());
    EXPECT_EQ(task->getEndWipe(), cEventMapTaskBoss::kEndWipeCovered);
}

TEST_F(cEvent05Test, ABatAtTheDefeatIsHeldUnderScriptedControlUntilItTurnsBack)
{
    begin(0, false, kVekkel);
    auto* vekkel = player();
    ASSERT_NE(vekkel, nullptr);
    ASSERT_EQ(vekkel->getCharacter(), kVekkel);
    putPlayer(kShaftX, kFiveDropY + 150.0f);
    cScriptedBoss::spawn(kFiveBossX, kFiveBossFloorY);
    ASSERT_TRUE(runUntil([&] { return stage()->getBossState() == cEventBase::kBossFight; }, kFiveRoadLimit));
    vekkel->moveFlags |= cPlBase::kMoveBatForm2;
    ASSERT_TRUE(
        runUntil([&] { return stage()->getBossState() == cEventBase::kBossDefeated; }, kFiveRoadLimit));
    // Each frame the bat is let go of, the road takes it again.
    for (int32_t i = 0; i < 20; ++i)
    {
        betweenFrames([] { cPlWork::endDemoControl(cPlWork::getPlayerLink()); });
        step(1);
        ASSERT_TRUE(demoControl()) << i;
        ASSERT_EQ(stage()->getBossState(), cEventBase::kBossDefeated) << i;
    }
    betweenFrames([&] { vekkel->moveFlags &= ~cPlBase::kMoveBatForm2; });
    ASSERT_TRUE(runUntil([&] { return stage()->getBossState() == cEventBase::kBossDefeatHandled; }, 60));
    EXPECT_TRUE(vekkel->isOnGround());
    EXPECT_NEAR(vekkel->getPos().y, kFiveBossFloorY, 1.0f);
    EXPECT_TRUE(demoControl());
}

TEST_F(cEvent05Test, TheBossRushRoadWaitsForTheRushsStartAndGoesBackToTheHub)
{
    begin(0, true);
    ASSERT_NE(bossTask(), nullptr) << "the rush enters in the boss's room";
    cScriptedBoss::spawn(kFiveBossX, kFiveBossFloorY);
    cEvent05MapTaskBoss* task = bossTask();
    IceTSharedPointer<IceTask> held(task);
    ASSERT_TRUE(runUntil([&] { return task->isRoadDone(); }, kFiveRoadLimit)) << text(mStates);
    EXPECT_TRUE(inOrder(mStates, {1, 4, 5, 8, 11})) << text(mStates);
    EXPECT_TRUE(
        inOrder(mStageStates, {cEventBase::kStageStarting, cEventBase::kStagePlay, cEventBase::kStageClear}))
        << text(mStageStates);
    EXPECT_GT(mFrameOf[cEventBase::kBossIntro], mStageFrames[1]) << "the road began after the rush's start";
    ASSERT_TRUE(runUntil([] { return sGameManager::instance()->getBossRushBossNumber() == 6; }, 600))
        << "the next boss is queued";
    EXPECT_EQ(sDataManager::instance()->bossRushRecord().getCurrentStage(),
              cSceneStageParams::kBossRushHubStage);
}

TEST_F(cEvent05Test, RemovalStaysEnabledAndTheCamerasAndADoorsPulsesClearTheEnemies)
{
    begin();
    bool enabled = true;
    afterEachFrame([&] { enabled = enabled && (stage() == nullptr || stage()->isRemoveEnable()); });
    // The door entered from the west on the start room's floor.
    expectCameraAndDoorPulsesClearEnemies(240.0f, kCorridorY);
    EXPECT_TRUE(enabled) << "removal stays enabled all through the stage";
}
