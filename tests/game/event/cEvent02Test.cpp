// The second stage's event on its own map of the data set, in the room runner: the shared phase loop with the
// stage's music, its set-up, its map tasks (the water flow in the plain rooms, the boss road in the boss's
// rooms), the chip flood paused outside the plain rooms and kept through a rebuild, the removal pulses, and
// the boss road from the trigger line to the stage's end with scripted stand-ins for boss 2 and the
// recruitable.

#include "game/event/cEvent02.h"
#include "game/event/cEvent02MapTask.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/world/IceScroll.h"
#include "game/boss/boss02/cBs02.h"
#include "game/framework/cGameData.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneContext.h"
#include "game/framework/cSystemData.h"
#include "game/framework/cTaskCamera.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/enemy/cEmDemo.h"
#include "game/gimmick/cGmk15.h"
#include "game/player/cPlBase.h"
#include "game/player/cPlOstric.h"
#include "game/player/cPlWork.h"
#include "game/player/cPshOstric.h"
#include "game/scene/cSceneParams.h"
#include "tests/game/event/cStageRoadRoom.h"
#include "tests/game/support/cRoomRunner.h"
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

/// Row 1's floor, and points of its rooms: the start's, the basin's two halves, the boss's rooms.
constexpr float kTwoFloorY = 272.0f;
constexpr float kRoom = 400.0f;
/// The basin's water, one chip under its surface (room (1, 1), chip 9 of row 5 from the top).
constexpr float kTwoBasinX = 400.0f + 9.5f * 16.0f;
constexpr float kTwoBasinY = 480.0f - 5.5f * 16.0f;
/// Just past the boss road's trigger line, and the boss's place in its room.
constexpr float kPastTriggerX = 5610.0f;
constexpr float kTwoBossX = 5900.0f;
/// Where the recruitable waits in the fellow's room.
constexpr float kTwoFellowX = 6704.0f;
constexpr float kFellowFloorY = 288.0f;
constexpr int32_t kTwoButtonRight = 1;
/// Ostric's member index, and where he stands on the basin's shelf.
constexpr int32_t kOstric = 2;
constexpr float kTwoShelfX = 500.0f;
constexpr float kTwoShelfY = 368.0f;
/// The ice's top once the basin is frozen.
constexpr float kIceTopY = 416.0f;
constexpr int32_t kTwoRoadLimit = 8000;

cEventBase* makeStageTwo(const cSceneStageParams& /*params*/)
{
    static cSceneStageParams stage(2, 1);
    return new cEvent02(stage);
}

/// Ostric's place, and boss 2's: the scripted fellow and boss the tests make play them.
const IceSetObjInfo kStandIns[] = {{cEmDemoB::kType, 1, "", &cStillStandIn::make, 64.0f},
                                   {cBs02::kType, 1, "", &cStillStandIn::make, 64.0f}};

/// The cell-hit gimmick's stand-in, counted while it lives.
class cCellHitStandIn : public cWork
{
public:
    cCellHitStandIn() : cWork(0, 0, 0, 0) { ++sLiving; }
    ~cCellHitStandIn() override { --sLiving; }
    static cWork* make()
    {
        auto* gimmick = new cCellHitStandIn;
        gimmick->attachToLayer(2, nullptr, true);
        return gimmick;
    }
    static inline int32_t sLiving = 0;
};

class cEvent02Test : public cStageRoadRoom<cEvent02, cEvent02MapTaskBoss>
{
protected:
    void SetUp() override {}
    void TearDown() override
    {
        stopGame();
        setEventFactory(nullptr);
        cEvent02::setGimmickMaker(&cFloodStageEvent::makeCellHitGimmick);
        cScriptedBoss::timetable() = {};
    }

    /// Stage 2 in play for a new game of `type` that has reached it; with `ostric`, the game's own Ostric
    /// plays it.
    void begin(int32_t type = 0, bool bossRush = false, bool ostric = false)
    {
        beginStage({&makeStageTwo, 2, cEvent02::kPhasePlay, type, bossRush, ostric ? kOstric : 0, ostric,
                    kStandIns});
    }

    /// The player put at (x, y) with the camera, and two frames for the rooms under it.
    void putPlayer(float x, float y = kTwoFloorY)
    {
        stage()->placePlayer({x, y + 8.0f, 0.0f}, 1.0f);
        step(2);
    }

    /// The boss road from the trigger line with the scripted boss and, when asked, the scripted recruitable.
    void enterBossRoom(bool fellow, cScriptedFellow::cChoice choice = cScriptedFellow::cChoice::kJoin)
    {
        if (fellow)
        {
            cScriptedFellow::spawn({choice}, kTwoFellowX, kFellowFloorY);
        }
        putPlayer(kPastTriggerX);
        cScriptedBoss::spawn(kTwoBossX, kTwoFloorY);
    }
};

} // namespace

TEST_F(cEvent02Test, ThePhaseLoopBuildsTheStageWithItsMusicPushSpeedsAndInTheNightmareTypeItsAnimation)
{
    for (const int32_t type : {0, 1})
    {
        SCOPED_TRACE(type);
        begin(type);
        EXPECT_TRUE(inOrder(mPhases, {cEventBase::kPhaseSetUp, cEvent02::kPhaseStart, cEvent02::kPhasePlay}))
            << text(mPhases);
        EXPECT_TRUE(inOrder(mStageStates, {cEventBase::kStageStarting, cEventBase::kStagePlay}))
            << text(mStageStates);
        EXPECT_TRUE(inOrder(mBgms, {cEvent02::kStageBgm})) << text(mBgms);
        EXPECT_EQ(scene()->getContext().flowSpeedA, 24.0f);
        EXPECT_EQ(scene()->getContext().flowSpeedB, 24.0f);
        EXPECT_EQ(stage()->getSpriteSets().count(IceNameHash("Set15_01.osb")), 1u)
            << "the debris set is held";
        EXPECT_EQ(stage()->getScroll()->isSequencePlaying(IceNameHash("Nightmare")), type == 1);
        EXPECT_FALSE(scene()->getContext().isInputLock());
        EXPECT_EQ(stage()->getBossState(), cEventBase::kBossIdle);
        EXPECT_NE(dynamic_cast<cEvent02MapTaskWaterFlow*>(mapTask()), nullptr) << "the start's room flows";
        stopGame();
    }
}

TEST_F(cEvent02Test, TheFactoryMakesTheWaterFlowAndTheBossRoadEachStartingTheHandShakeAfresh)
{
    begin();
    struct cCase
    {
        uint8_t code;
        bool water;
        bool boss;
    };
    IceScroll* scroll = stage()->getScroll();
    ASSERT_NE(scroll, nullptr);
    IceScroll::IceMapTaskLayer& layer = *scroll->getMapTaskLayers().front();
    for (const cCase c : {cCase{0x00, true, false}, cCase{0x80, false, true}, cCase{0x40, false, false},
                          cCase{0x20, false, false}})
    {
        SCOPED_TRACE(static_cast<int>(c.code));
        stage()->setBossState(cEventBase::kBossDefeated);
        IceTSharedPointer<IceTask> task(cEvent02::createMapTask(
            layer, *scroll, reinterpret_cast<uintptr_t>(static_cast<cEventStageLoop*>(stage())), c.code));
        EXPECT_EQ(dynamic_cast<cEvent02MapTaskWaterFlow*>(task.get()) != nullptr, c.water);
        EXPECT_EQ(dynamic_cast<cEvent02MapTaskBoss*>(task.get()) != nullptr, c.boss);
        EXPECT_EQ(stage()->getBossState(),
                  task.get() != nullptr ? cEventBase::kBossIdle : cEventBase::kBossDefeated);
    }
    // The grids: the basin's east half is quiet, the boss's rooms alternate with plain ones along row 1.
    const auto code = [](int32_t column, int32_t row)
    { return cEvent02::kMapTaskCodes[static_cast<size_t>(row * cEvent02::kRoomColumns + column)]; };
    EXPECT_EQ(code(2, 1), cEvent02::kCodeQuiet);
    const std::string row1 = [&]
    {
        std::string s;
        for (int32_t c = 8; c <= 16; ++c)
        {
            s += code(c, 1) == cEvent02::kCodeBoss ? 'B' : code(c, 1) == 0 ? '.' : '?';
        }
        return s;
    }();
    EXPECT_EQ(row1, "BB.B.BB.B");
}

TEST_F(cEvent02Test, APlainRoomBetweenTheBossRoomsEndsTheRoadAndTheNextBossRoomWaitsForTheTriggerAgain)
{
    cScriptedBoss::timetable().appears = false;
    begin();
    putPlayer(9.5f * kRoom);
    ASSERT_NE(bossTask(), nullptr);
    stage()->setBossState(cEventBase::kBossFight);
    putPlayer(10.5f * kRoom);
    EXPECT_NE(dynamic_cast<cEvent02MapTaskWaterFlow*>(mapTask()), nullptr);
    EXPECT_EQ(stage()->getBossState(), cEventBase::kBossIdle) << "room (10, 1) resets the hand-shake";
    putPlayer(11.5f * kRoom);
    ASSERT_NE(bossTask(), nullptr);
    step(30);
    EXPECT_EQ(stage()->getBossState(), cEventBase::kBossIdle) << "short of the trigger line the road waits";
    EXPECT_FALSE(scene()->getContext().isInputLock());
}

TEST_F(cEvent02Test, AFloodPausesWhileTheCameraIsInARoomWithoutAWaterFlowAndGoesOnBackInAPlainRoom)
{
    struct cCase
    {
        const char* name;
        float x;
    };
    for (const cCase c :
         {cCase{"the basin's quiet half (0x40)", 2.5f * kRoom}, cCase{"a boss room (0x80)", 8.5f * kRoom}})
    {
        SCOPED_TRACE(c.name);
        begin();
        putPlayer(1.2f * kRoom);
        IceScroll* scroll = stage()->getScroll();
        const int32_t column = static_cast<int32_t>(kTwoBasinX / 16.0f);
        const int32_t row = static_cast<int32_t>(kTwoBasinY / 16.0f);
        ASSERT_EQ(scroll->getChipIndex(0, column, row), 64);
        stage()->stageRequestA({kTwoBasinX, kTwoBasinY, 0.0f});
        step(1);
        EXPECT_EQ(scroll->getChipIndex(0, column, row), 115);
        putPlayer(c.x);
        const std::list<IceVector3> front = stage()->chipFlood().convertFront();
        step(20);
        EXPECT_EQ(stage()->chipFlood().flags() & cChipFlood::kConverting, cChipFlood::kConverting);
        EXPECT_EQ(stage()->chipFlood().convertFront().size(), front.size()) << "the front waits where it was";
        EXPECT_EQ(scroll->getChipIndex(0, column + 8, row), 64);
        putPlayer(1.2f * kRoom);
        step(60);
        EXPECT_EQ(stage()->chipFlood().flags(), 0);
        EXPECT_EQ(scroll->getChipIndex(0, column + 8, row), 115);
        EXPECT_EQ(scroll->getChipIndex(0, column + 20, row), 116) << "into the east half";
        EXPECT_EQ(scroll->getChipIndex(5, column + 8, row), 0) << "the water's overlay cleared";
        stopGame();
    }
}

TEST_F(cEvent02Test, ARebuildAfterADeathKeepsTheFloodsFrontAndLeavesOneCellHitGimmick)
{
    cEvent02::setGimmickMaker(&cCellHitStandIn::make);
    begin();
    EXPECT_EQ(cCellHitStandIn::sLiving, 1);
    EXPECT_EQ(stage()->chipFlood().gimmick.get() != nullptr, true);
    putPlayer(1.2f * kRoom);
    betweenFrames([&] { stage()->launchPlayerDead(); });
    // Once the stage is taken down, a hit starts a flood that must run on the rebuilt map.
    ASSERT_TRUE(runUntil([&] { return stage()->getScroll() == nullptr; }, 1500));
    stage()->stageRequestA({kTwoBasinX, kTwoBasinY, 0.0f});
    ASSERT_TRUE(runUntil([&] { return stage()->getPhase() == cEvent02::kPhasePlay; }, 1500));
    step(2);
    EXPECT_EQ(cCellHitStandIn::sLiving, 1) << "made again, the old one gone";
    putPlayer(1.2f * kRoom);
    ASSERT_TRUE(runUntil([&] { return stage()->chipFlood().flags() == 0; }, 120));
    IceScroll* scroll = stage()->getScroll();
    EXPECT_EQ(scroll->getChipIndex(0, static_cast<int32_t>(kTwoBasinX / 16.0f) + 10,
                                   static_cast<int32_t>(kTwoBasinY / 16.0f)),
              115);
}

TEST_F(cEvent02Test, TheCamerasTheDoorsAndTheBossRoadsRemovalPulsesClearTheEnemiesWhileTheStageEventExists)
{
    begin();
    bool enabled = true;
    afterEachFrame([&] { enabled = enabled && (stage() == nullptr || stage()->isRemoveEnable()); });
    // The door entered from the west on the start room's floor.
    expectCameraAndDoorPulsesClearEnemies(240.0f, kTwoFloorY);
    {
        SCOPED_TRACE("the boss road's pulse, one frame from the trigger on");
        IceWeakLink<cWork> enemy(new cPlainEnemy);
        enemy.get()->attachToLayer(6, nullptr, true);
        step(2);
        enterBossRoom(false);
        step(3);
        EXPECT_TRUE(enemy.get() == nullptr || enemy.get()->isEndRequested());
        ASSERT_GE(mTriggerFrame, 0);
        EXPECT_NE(mTriggerSeen.removeMask & cEvent02MapTaskBoss::kEnemyRemoveBit, 0u);
        EXPECT_EQ(mAfterTrigger.removeMask & cEvent02MapTaskBoss::kEnemyRemoveBit, 0u)
            << "cleared the next frame";
        IceWeakLink<cWork> later(new cPlainEnemy);
        later.get()->attachToLayer(6, nullptr, true);
        step(3);
        EXPECT_TRUE(later.get() != nullptr && !later.get()->isEndRequested())
            << "one made after the pulse stays";
    }
    EXPECT_TRUE(enabled) << "removal stays enabled all through the stage";
}

TEST_F(cEvent02Test, TheStoryRoadGlidesTheCameraOnWalksEightyAndEndsWithTheFellowsWalkOff)
{
    begin();
    enterBossRoom(true);
    script(frame() + 1, kTwoButtonRight, cAction::kHold);
    cEvent02MapTaskBoss* task = bossTask();
    ASSERT_NE(task, nullptr);
    IceTSharedPointer<IceTask> held(task);
    ASSERT_TRUE(runUntil([&] { return task->isRoadDone(); }, kTwoRoadLimit))
        << text(mStates) << " fellow " << text(mFellow) << " stage " << text(mStageStates);
    EXPECT_TRUE(inOrder(mStates, {0, 1, 4, 5, 8, 10, 11, 12})) << text(mStates);
    // The trigger: the camera fixed and gliding 200 on, the player walked to 80 into the room.
    EXPECT_TRUE(mTriggerSeen.fixed);
    EXPECT_NEAR(mTriggerSeen.fixedX - mTriggerSeen.cameraX, 200.0f, 1.0f);
    EXPECT_NEAR(mTriggerSeen.walkTarget, 5680.0f, 0.01f);
    EXPECT_NE(mTriggerSeen.removeMask & cEvent02MapTaskBoss::kEnemyRemoveBit, 0u);
    EXPECT_EQ(mAfterTrigger.removeMask & cEvent02MapTaskBoss::kEnemyRemoveBit, 0u)
        << "the pulse lasts one frame";
    EXPECT_TRUE(mAfterTrigger.clamp) << "the next frame keeps the player on the screen";
    EXPECT_EQ(mAfterTrigger.minX, 5600.0f) << "and the camera east of the trigger line";
    EXPECT_EQ(mAfterTrigger.bgm, 31);
    const cRoadSnapshot& intro = mAt[cEventBase::kBossIntro];
    EXPECT_EQ(intro.bgm, 31);
    EXPECT_TRUE(intro.locked);
    EXPECT_FALSE(intro.counting);
    EXPECT_TRUE(intro.clamp);
    EXPECT_EQ(intro.minX, 5600.0f);
    // By the intro the camera has glided onto the boss room, whose area stops it at the room's middle.
    EXPECT_NEAR(intro.cameraX, std::min(mTriggerSeen.fixedX, 5800.0f), 1.0f);
    EXPECT_GT(intro.cameraX, mTriggerSeen.cameraX + 150.0f);
    const cRoadSnapshot& fight = mAt[cEventBase::kBossFight];
    EXPECT_EQ(fight.bgm, 18);
    EXPECT_FALSE(fight.locked);
    EXPECT_TRUE(fight.counting);
    EXPECT_EQ(fight.minX, 5600.0f);
    const cRoadSnapshot& defeat = mAt[cEventBase::kBossDefeatHandled];
    EXPECT_TRUE(defeat.locked);
    EXPECT_FALSE(defeat.counting);
    EXPECT_TRUE(defeat.clamp) << "this road keeps the player on the screen";
    // The clear waits for the end of the boss's death scene.
    ASSERT_GE(mStageFrames.size(), mStageStates.size());
    const auto clear = std::find(mStageStates.begin(), mStageStates.end(), cEventBase::kStageClear);
    ASSERT_NE(clear, mStageStates.end());
    EXPECT_GT(mStageFrames[static_cast<size_t>(clear - mStageStates.begin())],
              mFrameOf[cEventBase::kBossDeathDemoDone]);
    EXPECT_TRUE(inOrder(mFellow, {1, 2, 4, 5, 9, 11})) << text(mFellow);
    EXPECT_EQ(mAt[cEventBase::kBossFellowSelect].player.x, 6544.0f);
    EXPECT_EQ(task->getEndWipe(), cEventMapTaskBoss::kEndWipeWalkedOff);
    EXPECT_GE(player()->getPos().x, 6768.0f);
}

TEST_F(cEvent02Test, GameTypeOneAndTheBossRushSkipTheFellowSceneTheRushGoingBackToTheHub)
{
    for (const bool rush : {false, true})
    {
        SCOPED_TRACE(rush ? "boss rush" : "game type 1");
        begin(rush ? 0 : 1, rush);
        if (rush)
        {
            ASSERT_GE(player()->getPos().x, 5600.0f) << "the rush enters past the trigger line";
            cScriptedBoss::spawn(kTwoBossX, kTwoFloorY);
        }
        else
        {
            enterBossRoom(true);
        }
        cEvent02MapTaskBoss* task = nullptr;
        ASSERT_TRUE(runUntil([&] { return (task = bossTask()) != nullptr; }, 300));
        IceTSharedPointer<IceTask> held(task);
        ASSERT_TRUE(runUntil([&] { return task->isRoadDone(); }, kTwoRoadLimit)) << text(mStates);
        EXPECT_EQ(std::find(mStates.begin(), mStates.end(), cEventBase::kBossFellowSelect), mStates.end());
        EXPECT_EQ(task->getEndWipe(), cEventMapTaskBoss::kEndWipeCovered);
        if (rush)
        {
            ASSERT_TRUE(runUntil([] { return sGameManager::instance()->getBossRushBossNumber() == 3; }, 600))
                << "the next boss is queued";
            EXPECT_EQ(sDataManager::instance()->bossRushRecord().getCurrentStage(),
                      cSceneStageParams::kBossRushHubStage);
        }
        held.reset();
        stopGame();
    }
}

TEST_F(cEvent02Test, OstricsFrostSwordFreezesTheBasinHeStandsOnTheIceAndASpellThatStrikesBreaksIt)
{
    // The game's own cell-hit detector reports the hits.
    begin(0, false, true);
    ASSERT_NE(dynamic_cast<cGmk15*>(stage()->chipFlood().gimmick.get()), nullptr);
    auto* ostric = dynamic_cast<cPlOstric*>(player());
    ASSERT_NE(ostric, nullptr) << "Ostric plays";
    putPlayer(kTwoShelfX, kTwoShelfY);
    ASSERT_TRUE(runUntil([&] { return ostric->isOnGround(); }, 120));
    IceScroll* map = stage()->getScroll();
    const auto chip = [&](float x, float y)
    { return map->getChipIndex(0, static_cast<int32_t>(x / 16.0f), static_cast<int32_t>(y / 16.0f)); };
    ASSERT_EQ(chip(700.0f, 376.0f), 96);
    castOstric(*ostric, cPshOstric::kKindFrost, {kTwoShelfX + 16.0f, kTwoShelfY + 12.0f, 0.0f});
    ASSERT_TRUE(runUntil([&] { return stage()->chipFlood().flags() != 0; }, 120))
        << "the sword reached the water";
    ASSERT_TRUE(runUntil([&] { return stage()->chipFlood().flags() == 0; }, 120));
    EXPECT_EQ(chip(700.0f, 376.0f), 117);
    EXPECT_EQ(chip(700.0f, 408.0f), 112);
    EXPECT_EQ(chip(1000.0f, 392.0f), 116) << "into the east half";
    // He stands on the ice.
    putPlayer(720.0f, kIceTopY);
    step(30);
    EXPECT_TRUE(ostric->isOnGround());
    EXPECT_NEAR(ostric->getPos().y, kIceTopY, 1.0f);
    // While the sword flies on through the ice, its freezing points come first and hold back any strike. Once
    // it has gone, a blow into the ice strikes it: the ice breaks away under him, and he falls to the shelf.
    ASSERT_TRUE(freezingShotsGone(600));
    ASSERT_NE(map->getChipAttr({760.0f, kIceTopY - 8.0f, 0.0f}) & cChipFlood::kAttrIce, 0u);
    strikeAt({768.0f, kIceTopY - 8.0f, 0.0f});
    ASSERT_TRUE(runUntil([&] { return stage()->chipFlood().flags() != 0; }, 60));
    ASSERT_TRUE(runUntil([&] { return stage()->chipFlood().flags() == 0; }, 120));
    EXPECT_EQ(chip(700.0f, 376.0f), 0);
    EXPECT_EQ(chip(1000.0f, 392.0f), 0);
    ASSERT_TRUE(runUntil([&] { return ostric->isOnGround(); }, 120));
    EXPECT_NEAR(ostric->getPos().y, kTwoShelfY, 1.0f);
}
