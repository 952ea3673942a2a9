// The first stage's two map tasks on the stage's own rooms, with scripted stand-ins for boss 1 and the
// recruitable character: the ride from the upper corridor down to the lower one, and the boss road from the
// trigger line through the fight, the clear and the fellow scene to the stage's end.

#include "game/event/cEvent01.h"
#include "game/event/cEvent01MapTask.h"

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
#include "tests/game/event/cStageOneEvent.h"
#include "tests/game/event/cStageRoadRoom.h"
#include "tests/game/support/cRoomRunner.h"
#include "tests/game/support/cStageOneRoad.h"
#include "tests/game/support/cStageOneStandIns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace
{
using cStageOneRoad::inOrder;
using cStageOneRoad::text;

/// The recruitable stands in the boss's last room.
constexpr float kFellowX = 4700.0f;
/// The logical button that walks right.
constexpr int32_t kButtonRight = 1;
/// Frames a whole road may take.
constexpr int32_t kBossRoadLimit = 6000;

/// Stands in for the ride in the upper corridor: placed where the ride is, it never moves or arrives.
class cStillRide : public cWork
{
public:
    cStillRide() : cWork(0, 0, 0, 0) {}
    static IceWorkBase* make(const IceVector3& position, uint32_t /*type*/, uint8_t /*flags*/, uint32_t /*p1*/,
                             uint32_t /*p2*/, uint32_t /*p3*/, uint32_t /*layerHash*/)
    {
        auto* ride = new cStillRide;
        ride->getLocalMatrix().setRow(3, position.x, position.y, 0.0f, 1.0f);
        return ride;
    }
};
/// The ride's row with the stand-in.
const IceSetObjInfo kStillRideRow[] = {{0x0006000fu, 2, "", &cStillRide::make, 64.0f}};

class cEvent01BossRoadTest : public cStageRoadRoom<cEvent01, cEvent01MapTaskBoss>
{
protected:
    void SetUp() override {}
    void TearDown() override
    {
        stopGame();
        setEventFactory(nullptr);
        cScriptedBoss::timetable() = {};
    }

    /// Stage 1 in play for a new game of `type`, the stand-ins in place of the real works.
    /// `extra` rows are registered with the stand-ins, before the stage is built.
    void begin(int32_t type = 0, bool bossRush = false, std::span<const IceSetObjInfo> extra = {})
    {
        setEventFactory(&makeStageOneEvent);
        startGame({});
        std::vector<IceSetObjInfo> rows(cStageOneStandIns::standIns().begin(), cStageOneStandIns::standIns().end());
        rows.insert(rows.end(), extra.begin(), extra.end());
        registerTypes(rows);
        startNewGame(type).setFlag(cEvent01::kFlagOpeningSeen);
        sDataManager::instance()->getSystemData()->setCurrentSlot(0);
        if (bossRush)
        {
            sGameManager::instance()->setBossRush(true, false, false);
        }
        watchRoad();
        ASSERT_TRUE(runUntil(
            [&] { return stage()->getPhase() == cEvent01::kPhasePlay && (bossRush || isPlaying()); }, 1500));
        // Play begins in the frame after the start.
        step(2);
    }

    /// The player put in the boss's first room past the trigger line, the camera with him.
    void enterBossRoom(float x = kPastTriggerX)
    {
        stage()->placePlayer({x, kLowerFloorY + 8.0f, 0.0f}, 1.0f);
        step(2);
    }

    /// The names of the wipes played since the start, in order.
    std::vector<std::string> wipes() const
    {
        static const char* const kNames[] = {"Yoko_In",    "Yoko_Out",  "Tate_In",        "Tate_Out",
                                             "Center_Out", "Center_In", "Tate_White_Out", "Tate_White_In"};
        std::vector<std::string> out;
        for (const std::string& line : records())
        {
            for (const char* name : kNames)
            {
                char hash[32];
                std::snprintf(hash, sizeof hash, "seq 0x%08x started", IceNameHash(name));
                if (line.find(hash) != std::string::npos)
                {
                    out.emplace_back(name);
                }
            }
        }
        return out;
    }
};

} // namespace

TEST_F(cEvent01BossRoadTest, TheRideCarriesThePlayerToTheLowerCorridorAndGivesPlayBack)
{
    begin();
    // On the ride's deck in the upper corridor's room (10, 7).
    stage()->placePlayer({4270.0f, 1712.0f, 0.0f}, 1.0f);
    player()->setPos({4270.0f, 1764.0f, 0.0f});
    step(3);
    ASSERT_NE(dynamic_cast<cEvent01MapTaskBoarding*>(mapTask()), nullptr);
    ASSERT_TRUE(runUntil([&] { return mStates.back() == cEventBase::kBossIntro; }, 200));
    EXPECT_TRUE(mAt[cEventBase::kBossIntro].locked);
    EXPECT_FALSE(mAt[cEventBase::kBossIntro].counting);
    EXPECT_NEAR(mAt[cEventBase::kBossIntro].walkTarget, 4288.0f, 0.01f) << "walked 288 into the room";
    ASSERT_TRUE(runUntil([&] { return mStates.back() == cEventBase::kBossAppeared; }, 600))
        << "the ride arrives while the camera stays over its room";
    ASSERT_TRUE(runUntil([&] { return !scene()->getContext().isInputLock(); }, 200));
    EXPECT_TRUE(sGameManager::instance()->isCounting());
    EXPECT_NEAR(player()->getPos().x, 848.0f, 0.01f);
    EXPECT_NEAR(player()->getPos().y, kLowerFloorY, 0.01f);
    const std::vector<std::string> played = wipes();
    ASSERT_GE(played.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(played.end() - 2, played.end()),
              (std::vector<std::string>{"Yoko_Out", "Yoko_In"}))
        << "covered for the move, then shown again";
    EXPECT_TRUE(stage()->isBossRewardGiven());
    EXPECT_EQ(stage()->getBossState(), cEventBase::kBossIdle) << "no boss is about: the tall door opens";
    // Play goes on in the lower corridor.
    const float x = player()->getPos().x;
    script(frame() + 1, kButtonRight, cAction::kHold);
    step(30);
    EXPECT_GT(player()->getPos().x, x + 10.0f);
}

TEST_F(cEvent01BossRoadTest, StoryRoadWithAMemberJoiningWalksOffAndEndsWithTheSidewaysWipe)
{
    begin();
    cScriptedFellow::spawn({cScriptedFellow::cChoice::kJoin}, kFellowX, kLowerFloorY);
    enterBossRoom();
    ASSERT_NE(bossTask(), nullptr);
    ASSERT_TRUE(runUntil([&] { return mStates.back() == cEventBase::kBossFellowSelect; }, kBossRoadLimit))
        << text(mStates) << " fellow " << text(mFellow) << " stage " << text(mStageStates) << " x "
        << player()->getPos().x << " y " << player()->getPos().y << " boss "
        << (void*)cScriptedBoss::current();
    ASSERT_TRUE(runUntil(
        [&] {
            return stage()->getStageState() == cEventBase::kStagePlay && !scene()->getContext().isInputLock();
        },
        1000));
    // The walk-off: the player walks to the exit line himself, the joining walk's control given back.
    EXPECT_FALSE(cPlWork::isDemoControl(cPlWork::getPlayerLink()));
    script(frame() + 1, kButtonRight, cAction::kHold);
    ASSERT_TRUE(runUntil([&] { return bossTask() == nullptr || bossTask()->getEndWipe() == 1; }, 1000));
    step(5);

    // The defeat (7) is acknowledged (8) within the frame the boss wrote it.
    EXPECT_TRUE(inOrder(mStates, {0, 1, 4, 5, 8, 10, 11, 12})) << text(mStates);
    const cRoadSnapshot& intro = mAt[cEventBase::kBossIntro];
    EXPECT_EQ(intro.bgm, 21);
    EXPECT_TRUE(intro.locked);
    EXPECT_FALSE(intro.counting);
    const cRoadSnapshot& fight = mAt[cEventBase::kBossFight];
    EXPECT_EQ(fight.bgm, 18);
    EXPECT_FALSE(fight.locked);
    EXPECT_TRUE(fight.counting);
    EXPECT_TRUE(fight.clamp);
    EXPECT_NEAR(fight.player.x, 3680.0f, 1.0f) << "walked to 336 and 480 in the first room";
    const cRoadSnapshot& defeat = mAt[cEventBase::kBossDefeatHandled];
    EXPECT_TRUE(defeat.locked);
    EXPECT_FALSE(defeat.counting);
    EXPECT_FALSE(defeat.clamp);
    EXPECT_GE(mFrameOf[cEventBase::kBossFellowSelect] - mFrameOf[cEventBase::kBossDeathDemoDone], 0);
    EXPECT_TRUE(inOrder(mFellow, {1, 2, 4, 5, 9, 11})) << text(mFellow);
    EXPECT_TRUE(inOrder(mStageStates, {3, 0, 2, 0})) << text(mStageStates);
    EXPECT_EQ(wipes().back(), "Yoko_Out") << "the stage ends with the sideways wipe after a walk-off";
}

TEST_F(cEvent01BossRoadTest, EachRoadEndsTheStageWithItsWipeAndLeavesTheFellowSceneInPlay)
{
    struct cCase
    {
        const char* name;
        int32_t gameType;
        bool fellow;
        cScriptedFellow::cChoice choice;
        /// The stage end's wipe, and whether the fellow scene ran.
        int32_t endWipe;
        bool walkedOff;
    };
    const cCase cases[] = {
        {"a refused character", 0, true, cScriptedFellow::cChoice::kRefuse, 1, true},
        {"no choice", 0, true, cScriptedFellow::cChoice::kNoChoice, 4, false},
        {"game type 1", 1, false, cScriptedFellow::cChoice::kJoin, 4, false},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        mStates.clear();
        mFellow.clear();
        mStageStates.clear();
        begin(c.gameType);
        if (c.fellow)
        {
            cScriptedFellow::spawn({c.choice}, kFellowX, kLowerFloorY);
        }
        enterBossRoom();
        // Walking right all the way: the pad counts only while the road lets it.
        script(frame() + 1, kButtonRight, cAction::kHold);
        cEvent01MapTaskBoss* task = bossTask();
        ASSERT_NE(task, nullptr);
        IceTSharedPointer<IceTask> held(task);
        ASSERT_TRUE(runUntil([&] { return task->isRoadDone(); }, kBossRoadLimit)) << text(mStates);
        EXPECT_EQ(task->getEndWipe(), c.endWipe);
        step(3);
        const std::vector<std::string> played = wipes();
        ASSERT_FALSE(played.empty());
        EXPECT_EQ(played.back(), c.endWipe == 1 ? "Yoko_Out" : "Center_Out");
        const bool fellowRan =
            std::find(mStates.begin(), mStates.end(), cEventBase::kBossFellowSelect) != mStates.end();
        EXPECT_EQ(fellowRan, c.fellow) << text(mStates);
        if (c.fellow)
        {
            // The refusal (6) is seen (7) within the frame it was written.
            EXPECT_TRUE(inOrder(mStageStates, {cEventBase::kStageClear, cEventBase::kStagePlay,
                                               cEventBase::kStageFellow, cEventBase::kStagePlay}))
                << text(mStageStates);
            EXPECT_TRUE(inOrder(mFellow, c.choice == cScriptedFellow::cChoice::kRefuse
                                             ? std::vector<int32_t>{1, 2, 7, 8, 10, 11}
                                             : std::vector<int32_t>{1, 2, 3}))
                << text(mFellow);
        }
        else
        {
            EXPECT_TRUE(inOrder(mStates, {5, 8, 11})) << text(mStates);
            EXPECT_EQ(std::find(mStates.begin(), mStates.end(), cEventBase::kBossSoulOutDone) !=
                              mStates.end() &&
                          mFrameOf[cEventBase::kBossSoulOutDone] > mFrameOf[cEventBase::kBossDeathDemoDone],
                      false)
                << "the clear waits for the death scene's end";
        }
        held.reset();
        stopGame();
    }
}

TEST_F(cEvent01BossRoadTest, FellowSelectIsEnabledInTheStoryGameTypesOutsideABossRush)
{
    struct cCase
    {
        int32_t gameType;
        bool bossRush;
        bool enabled;
    };
    setEventFactory(&makeStageOneEvent);
    startGame({});
    for (const cCase c : {cCase{0, false, true}, cCase{1, false, false}, cCase{2, false, true},
                          cCase{0, true, false}, cCase{2, true, false}})
    {
        startNewGame(c.gameType).setFlag(cEvent01::kFlagOpeningSeen);
        sDataManager::instance()->getSystemData()->setCurrentSlot(0);
        if (c.bossRush)
        {
            sGameManager::instance()->setBossRush(true, false, false);
        }
        else
        {
            sGameManager::instance()->clearBossRush();
        }
        EXPECT_EQ(isFellowSelectEnabled(), c.enabled) << c.gameType << " " << c.bossRush;
    }
}

TEST_F(cEvent01BossRoadTest, APlayerDyingAsTheBossFallsHoldsTheRoadAtTheDeathTrap)
{
    cScriptedBoss::timetable().fight = 100000;
    begin();
    enterBossRoom();
    ASSERT_TRUE(runUntil([&] { return mStates.back() == cEventBase::kBossFight; }, 1500));
    step(10);
    cPlWork::kill(cPlWork::getPlayerLink());
    step(2);
    // The boss falls while the player dies.
    cWork::setBossStateDefeated();
    step(120);
    EXPECT_EQ(std::find(mStates.begin(), mStates.end(), cEventBase::kBossDefeatHandled), mStates.end())
        << text(mStates);
}

TEST_F(cEvent01BossRoadTest, ARoadOrARideCutOffMidWayGivesPlayTimeAndInputBack)
{
    // The boss's road stopped at its intro, or the ride that never arrives: both hold play time and input
    // when the camera leaves their rooms.
    for (const bool ride : {false, true})
    {
        SCOPED_TRACE(ride ? "the ride" : "the boss's road");
        mStates.clear();
        cScriptedBoss::timetable().appears = false;
        begin(0, false, ride ? std::span<const IceSetObjInfo>(kStillRideRow) : std::span<const IceSetObjInfo>());
        if (ride)
        {
            stage()->placePlayer({4270.0f, 1712.0f, 0.0f}, 1.0f);
            player()->setPos({4270.0f, 1764.0f, 0.0f});
        }
        else
        {
            enterBossRoom();
        }
        ASSERT_TRUE(runUntil([&] { return mStates.back() == cEventBase::kBossIntro; }, 600));
        auto* task = dynamic_cast<cEventMapTask*>(mapTask());
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(dynamic_cast<cEvent01MapTaskBoarding*>(task) != nullptr, ride);
        EXPECT_TRUE(task->isHoldingPlay());
        EXPECT_TRUE(task->isHoldingInput());
        ASSERT_TRUE(scene()->getContext().isInputLock());
        ASSERT_FALSE(sGameManager::instance()->isCounting());
        // The camera leaves the task's rooms.
        stage()->placePlayer({2000.0f, kLowerFloorY + 8.0f, 0.0f}, 1.0f);
        step(3);
        EXPECT_EQ(bossTask(), nullptr);
        EXPECT_EQ(dynamic_cast<cEvent01MapTaskBoarding*>(mapTask()), nullptr);
        EXPECT_FALSE(scene()->getContext().isInputLock());
        EXPECT_TRUE(sGameManager::instance()->isCounting());
    }
}

TEST_F(cEvent01BossRoadTest, InABossRushTheRoadWaitsForTheRushStartAndRunsNoFellowScene)
{
    begin(0, true);
    // The rush enters past the trigger line.
    ASSERT_NE(player(), nullptr);
    EXPECT_GE(player()->getPos().x, 3490.0f);
    ASSERT_TRUE(runUntil([&] { return mStates.back() == cEventBase::kBossIntro; }, 1500));
    EXPECT_TRUE(inOrder(mStageStates, {cEventBase::kStageStarting, cEventBase::kStagePlay}))
        << text(mStageStates);
    EXPECT_GT(mFrameOf[cEventBase::kBossIntro], 0);
    ASSERT_TRUE(runUntil([&] { return bossTask() == nullptr || bossTask()->isRoadDone(); }, kBossRoadLimit));
    EXPECT_EQ(std::find(mStates.begin(), mStates.end(), cEventBase::kBossFellowSelect), mStates.end());
}

TEST_F(cEvent01BossRoadTest, TheFightsLeftScrollLimitHoldsForTheWholeFight)
{
    cScriptedBoss::timetable().fight = 240;
    begin();
    float lowest = 1e9f;
    float highest = -1e9f;
    int32_t fightFrames = 0;
    afterEachFrame(
        [&]
        {
            if (stage() != nullptr && stage()->getBossState() == cEventBase::kBossFight)
            {
                lowest = std::min(lowest, scene()->getContext().cameraMinX);
                highest = std::max(highest, scene()->getContext().cameraMinX);
                ++fightFrames;
            }
        });
    enterBossRoom();
    ASSERT_TRUE(runUntil([&] { return mStates.back() == cEventBase::kBossFight; }, 1500));
    // The player stands past the stage's no-return line the whole fight.
    ASSERT_GT(player()->getMidPoint().x, cEvent01::kNoReturnX);
    ASSERT_TRUE(runUntil([&] { return mStates.back() != cEventBase::kBossFight; }, 600));
    EXPECT_GT(fightFrames, 200);
    EXPECT_EQ(lowest, 3608.0f);
    EXPECT_EQ(highest, 3608.0f);
}

TEST_F(cEvent01BossRoadTest, AWaitForAWorkThatNeverComesLogsOnceAfter1800FramesAndGoesOnWaiting)
{
    struct cCase
    {
        const char* name;
        /// The line's words for what did not come.
        const char* what;
        bool ride;
    };
    const cCase cases[] = {
        {"the ride never arrives", "the ride's arrival", true},
        {"the boss never appears", "the boss's entrance", false},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        mStates.clear();
        cScriptedBoss::timetable().appears = false;
        begin(0, false, c.ride ? std::span<const IceSetObjInfo>(kStillRideRow) : std::span<const IceSetObjInfo>());
        if (c.ride)
        {
            // Where the ride's deck would be.
            stage()->placePlayer({4270.0f, 1712.0f, 0.0f}, 1.0f);
            player()->setPos({4270.0f, 1764.0f, 0.0f});
        }
        else
        {
            enterBossRoom();
        }
        ASSERT_TRUE(runUntil([&] { return mStates.back() == cEventBase::kBossIntro; }, 600));
        // The wait begins with the intro (the ride's) or once the player has been walked into place after
        // it (the boss's): no line before 1,800 frames from the intro, one soon after, and no second.
        const std::string line = std::string("game: ") + c.what + " has not come after 1800 frames";
        testing::internal::CaptureStderr();
        step(1795);
        const std::string before = testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        step(400);
        const std::string at = testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        step(1200);
        const std::string after = testing::internal::GetCapturedStderr();
        EXPECT_EQ(before.find(line), std::string::npos);
        EXPECT_NE(at.find(line), std::string::npos) << at;
        EXPECT_EQ(at.find(line, at.find(line) + 1), std::string::npos) << "once";
        EXPECT_EQ(after.find(line), std::string::npos) << "once only";
        // Still waiting, with the player held.
        EXPECT_EQ(stage()->getBossState(), cEventBase::kBossIntro);
        EXPECT_TRUE(scene()->getContext().isInputLock());
        stopGame();
        cScriptedBoss::timetable() = {};
    }
}
