// The fourth stage's event on its own map of the data set, in the room runner: the shared phase loop with the
// stage's music, its room grids and its one map task, and the boss road from the drop into the boss room to
// the stage's end with a scripted stand-in for boss 4: the turn on one spot, a boss that never writes its
// dying state, a missing boss, the room whose road never starts, and the boss rush.

#include "game/event/cEvent04.h"
#include "game/event/cEvent04MapTask.h"

#include "engine/core/IceNameHash.h"
#include "engine/world/IceScroll.h"
#include "game/boss/boss04/cBs04Ctrl.h"
#include "game/framework/cGameData.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneContext.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/player/cPlBase.h"
#include "game/scene/cSceneParams.h"
#include "tests/game/event/cStageRoadRoom.h"
#include "tests/game/support/cRoomRunner.h"
#include "tests/game/support/cStageRoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using cStageRoad::inOrder;
using cStageRoad::text;

constexpr float kFourRoom = 400.0f;
/// Row 7's floor, and a point over the drop of room (8, 7) into the boss room.
constexpr float kRowSevenY = 1712.0f;
constexpr float kFourDropX = 3440.0f;
/// The boss room's floor, and where the scripted boss stands.
constexpr float kFourBossFloorY = 1488.0f;
constexpr float kFourBossX = 3520.0f;
/// Where the approach's walks put the player: 112 into the boss room.
constexpr float kWalkX = 8.0f * kFourRoom + 112.0f;
/// Room (11, 1)'s floor.
constexpr float kLowRoomY = 272.0f;
constexpr int32_t kFourRoadLimit = 6000;

/// Boss 4's place: the scripted boss the tests make plays the boss.
const IceSetObjInfo kFourStandIns[] = {{cBs04Ctrl::kType, 1, "", &cStillStandIn::make, 64.0f}};

cEventBase* makeStageFour(const cSceneStageParams& /*params*/)
{
    static cSceneStageParams stage(4, 3);
    return new cEvent04(stage);
}

/// The player's facings.
constexpr int32_t kFacingRight = 0;
constexpr int32_t kFacingLeft = 1;

/// The player's x and facing in one frame of the road.
struct cPose
{
    float x;
    int32_t direction;
};

class cEvent04Test : public cStageRoadRoom<cEvent04, cEvent04MapTaskBoss>
{
protected:
    void SetUp() override {}
    void TearDown() override
    {
        stopGame();
        setEventFactory(nullptr);
        cScriptedBoss::timetable() = {};
    }

    /// Stage 4 in play for a new game of `type`.
    void begin(int32_t type = 0, bool bossRush = false)
    {
        forgetRoad();
        mPoses.clear();
        setEventFactory(&makeStageFour);
        startGame({});
        registerTypes(kFourStandIns);
        startNewGame(type).setStage(4);
        sDataManager::instance()->getSystemData()->setCurrentSlot(0);
        if (bossRush)
        {
            sGameManager::instance()->setBossRush(true, false, false);
            sGameManager::instance()->setBossRushBossNumber(4);
        }
        watchRoad();
        afterEachFrame(
            [this]
            {
                if (player() != nullptr && bossTask() != nullptr)
                {
                    const cPose pose{player()->getPos().x, player()->getDirection()};
                    if (mPoses.empty() || mPoses.back().direction != pose.direction ||
                        std::abs(mPoses.back().x - pose.x) > 0.5f)
                    {
                        mPoses.push_back(pose);
                    }
                }
            });
        ASSERT_TRUE(runUntil(
            [&] {
                return stage() != nullptr && stage()->getPhase() == cEvent04::kPhasePlay &&
                       (bossRush || isPlaying());
            },
            1500));
        step(2);
    }

    /// The player put over the drop into the boss room, the camera with him, and the scripted boss made.
    void dropIntoBossRoom(bool boss = true)
    {
        if (boss)
        {
            cScriptedBoss::spawn(kFourBossX, kFourBossFloorY);
        }
        stage()->placePlayer({kFourDropX, kRowSevenY + 8.0f, 0.0f}, 1.0f);
        step(1);
    }

    std::vector<cPose> mPoses;
};

} // namespace

TEST_F(cEvent04Test, ThePhaseLoopBuildsTheStageOnItsGridsAndItsFactoryMakesOnlyTheBossRoad)
{
    const auto cell = [](const cEvent04::RoomGrid& grid, int32_t column, int32_t row)
    { return static_cast<int>(grid[static_cast<size_t>(row * cEvent04::kRoomColumns + column)]); };
    struct cSpot
    {
        int32_t column;
        int32_t row;
        int code;
        int lock;
    };
    for (const cSpot s : {cSpot{8, 6, 0x80, 0}, cSpot{11, 1, 0x80, 0}, cSpot{8, 7, 0x00, 0},
                          cSpot{10, 1, 0x00, 1}, cSpot{0, 0, 0x00, 0}, cSpot{16, 15, 0x00, 0}})
    {
        SCOPED_TRACE(std::to_string(s.column) + ", " + std::to_string(s.row));
        EXPECT_EQ(cell(cEvent04::kMapTaskCodes, s.column, s.row), s.code);
        EXPECT_EQ(cell(cEvent04::kCameraLocks, s.column, s.row), s.lock);
        for (int32_t slot = 0; slot < 3; ++slot)
        {
            EXPECT_EQ(cell(cEvent04::kSetLayerNumbers[static_cast<size_t>(slot)], s.column, s.row), slot + 1);
        }
    }

    begin();
    EXPECT_TRUE(inOrder(mPhases, {cEventBase::kPhaseSetUp, cEvent04::kPhaseStart, cEvent04::kPhasePlay}))
        << text(mPhases);
    EXPECT_TRUE(inOrder(mBgms, {cEvent04::kStageBgm})) << text(mBgms);
    EXPECT_FALSE(scene()->getContext().isInputLock());
    IceScroll* scroll = stage()->getScroll();
    EXPECT_EQ(scroll->getLayers().size(), 8u);
    // The boss room's three bottom rows of chips (y 1440-1488) hold chips 48-52.
    for (int32_t row = 90; row <= 92; ++row)
    {
        for (int32_t column = 8 * 25; column < 9 * 25; ++column)
        {
            const int32_t chip = scroll->getChipIndex(0, column, row);
            EXPECT_TRUE(chip >= 48 && chip <= 52) << column << ", " << row << ": " << chip;
        }
    }
    IceScroll::IceMapTaskLayer& layer = *scroll->getMapTaskLayers().front();
    for (const uint8_t code : {uint8_t{0x80}, uint8_t{0x00}, uint8_t{0x20}, uint8_t{0x40}})
    {
        SCOPED_TRACE(static_cast<int>(code));
        stage()->setBossState(cEventBase::kBossDefeated);
        IceTSharedPointer<IceTask> task(cEvent04::createMapTask(
            layer, *scroll, reinterpret_cast<uintptr_t>(static_cast<cEventStageLoop*>(stage())), code));
        EXPECT_EQ(dynamic_cast<cEvent04MapTaskBoss*>(task.get()) != nullptr, code == 0x80);
        EXPECT_EQ(stage()->getBossState(), code == 0x80 ? cEventBase::kBossIdle : cEventBase::kBossDefeated);
    }
}

TEST_F(cEvent04Test, TheDropStartsAFreshRoadThatTurnsThePlayerLeftThenRightOnOneSpot)
{
    begin();
    cScriptedBoss::timetable().appears = false;
    // A state left over from elsewhere: the fresh task starts the hand-shake again.
    stage()->setBossState(cEventBase::kBossDefeated);
    dropIntoBossRoom();
    ASSERT_TRUE(runUntil([&] { return bossTask() != nullptr; }, 60));
    EXPECT_EQ(stage()->getBossState(), cEventBase::kBossIdle);
    ASSERT_TRUE(runUntil([&] { return mStates.back() == cEventBase::kBossIntro; }, 300));
    ASSERT_GE(mTriggerFrame, 0);
    EXPECT_NEAR(mTriggerSeen.player.y, kFourBossFloorY, 0.5f) << "play stops once he has landed";
    EXPECT_EQ(mTriggerSeen.bgm, 34);
    EXPECT_FALSE(mTriggerSeen.counting);
    EXPECT_NEAR(mTriggerSeen.walkTarget, kWalkX, 0.01f);
    EXPECT_GE(mFrameOf[cEventBase::kBossIntro] - mTriggerFrame, 60);
    step(200);
    // He walked to 112 into the room and turned left, then turned right where he stood.
    const auto at = [&](int32_t direction)
    {
        return std::find_if(mPoses.begin(), mPoses.end(),
                            [&](const cPose& p)
                            { return std::abs(p.x - kWalkX) < 1.0f && p.direction == direction; });
    };
    const auto left = at(kFacingLeft);
    const auto right = at(kFacingRight);
    ASSERT_NE(left, mPoses.end()) << "facing left at " << kWalkX;
    ASSERT_NE(right, mPoses.end()) << "facing right at " << kWalkX;
    EXPECT_LT(left, right);
    EXPECT_NEAR(player()->getPos().x, kWalkX, 1.0f);
    EXPECT_EQ(player()->getDirection(), kFacingRight);
    EXPECT_EQ(stage()->getBossState(), cEventBase::kBossIntro)
        << "a boss that never appears keeps the road waiting";
    EXPECT_TRUE(scene()->getContext().isInputLock());
}

TEST_F(cEvent04Test, ABossThatNeverWritesItsDyingStateGivesNoExtraLifeAndTheRoadEndsWithoutAFellowScene)
{
    struct cCase
    {
        bool writesDying;
        int32_t extraLives;
    };
    for (const cCase c : {cCase{false, 0}, cCase{true, 1}})
    {
        SCOPED_TRACE(c.writesDying ? "a boss that writes 6" : "boss 4's way: no 6");
        begin();
        cScriptedBoss::timetable().writesDying = c.writesDying;
        const int32_t lives = sGameManager::instance()->getLives();
        // What the boss wrote: 6 and 7 come in one frame, and the road answers 7 in it.
        std::vector<int32_t> written;
        afterEachFrame(
            [&]
            {
                if (cScriptedBoss::current() != nullptr)
                {
                    written = cScriptedBoss::current()->written;
                }
            });
        dropIntoBossRoom();
        cEvent04MapTaskBoss* task = nullptr;
        ASSERT_TRUE(runUntil([&] { return (task = bossTask()) != nullptr; }, 60));
        IceTSharedPointer<IceTask> held(task);
        ASSERT_TRUE(runUntil([&] { return task->isRoadDone(); }, kFourRoadLimit)) << text(mStates);
        EXPECT_TRUE(inOrder(mStates, {0, 1, 4, 5, 8, 10, 11})) << text(mStates);
        const std::vector<int32_t> wanted =
            c.writesDying ? std::vector<int32_t>{4, 6, 7, 9, 11} : std::vector<int32_t>{4, 7, 9, 11};
        EXPECT_EQ(written, wanted) << text(written);
        EXPECT_EQ(sGameManager::instance()->getLives() - lives, c.extraLives);
        EXPECT_TRUE(stage()->isBossRewardGiven());
        EXPECT_EQ(std::find(mStates.begin(), mStates.end(), cEventBase::kBossFellowSelect), mStates.end());
        EXPECT_EQ(task->getEndWipe(), cEventMapTaskBoss::kEndWipeCovered);
        const cRoadSnapshot& fight = mAt[cEventBase::kBossFight];
        EXPECT_EQ(fight.bgm, 18);
        EXPECT_FALSE(fight.locked);
        EXPECT_TRUE(fight.counting);
        EXPECT_FALSE(fight.clamp);
        const cRoadSnapshot& defeat = mAt[cEventBase::kBossDefeatHandled];
        EXPECT_TRUE(defeat.locked);
        EXPECT_FALSE(defeat.counting);
        held.reset();
        stopGame();
    }
}

TEST_F(cEvent04Test, RoomElevenOnesRoadWaitsForADropItNeverSeesAndAMissingBossIsLogged)
{
    begin();
    {
        SCOPED_TRACE("room (11, 1)");
        stage()->placePlayer({11.5f * kFourRoom, kLowRoomY + 8.0f, 0.0f}, 1.0f);
        step(2);
        ASSERT_NE(bossTask(), nullptr);
        step(120);
        EXPECT_EQ(stage()->getBossState(), cEventBase::kBossIdle);
        EXPECT_FALSE(scene()->getContext().isInputLock());
        EXPECT_TRUE(sGameManager::instance()->isCounting());
        EXPECT_EQ(mTriggerFrame, -1);
    }
    SCOPED_TRACE("the boss room without a boss");
    dropIntoBossRoom(false);
    ASSERT_TRUE(runUntil([&] { return mStates.back() == cEventBase::kBossIntro; }, 300));
    // The wait for the entrance begins 90 frames after the intro.
    testing::internal::CaptureStderr();
    step(cEventBase::kMissingWorkLogFrames + 100);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("the boss's entrance has not come after 1800 frames"), std::string::npos) << log;
    EXPECT_EQ(stage()->getBossState(), cEventBase::kBossIntro);
}

TEST_F(cEvent04Test, TheBossRushRoadGoesBackToTheHub)
{
    begin(0, true);
    ASSERT_NE(bossTask(), nullptr) << "the rush enters in the boss room";
    cScriptedBoss::timetable().writesDying = false;
    cScriptedBoss::spawn(kFourBossX, kFourBossFloorY);
    cEvent04MapTaskBoss* task = bossTask();
    IceTSharedPointer<IceTask> held(task);
    ASSERT_TRUE(runUntil([&] { return task->isRoadDone(); }, kFourRoadLimit)) << text(mStates);
    EXPECT_TRUE(inOrder(mStates, {1, 4, 5, 8, 11})) << text(mStates);
    ASSERT_TRUE(runUntil([] { return sGameManager::instance()->getBossRushBossNumber() == 5; }, 600))
        << "the next boss is queued";
    EXPECT_EQ(sDataManager::instance()->bossRushRecord().getCurrentStage(),
              cSceneStageParams::kBossRushHubStage);
}
