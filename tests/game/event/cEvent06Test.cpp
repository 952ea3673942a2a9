// The sixth stage's event on its own map of the data set, in the room runner: the shared phase loop with the
// stage's music and "RoomReset" (started in the set-up and again once the stage is built), the push speeds
// left alone, the factory, the stage's flood tables on its basin and on a map without the water's overlay,
// Ostric freezing and breaking the basin, and the boss road entered walking left with the kit's scripted
// stand-in for boss 6, which has no death scene: the enemies kept away from the trigger until the boss has
// appeared, the right scroll limit, and the clear at once after the defeat.

#include "game/event/cEvent06.h"
#include "game/event/cEvent06MapTask.h"

#include "engine/core/IceNameHash.h"
#include "engine/world/IceScroll.h"
#include "game/boss/boss06/cBs06.h"
#include "game/framework/cGameData.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneContext.h"
#include "game/framework/cSystemData.h"
#include "game/framework/cTaskCamera.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/gimmick/cGmk15.h"
#include "game/gimmick/cGmkChips.h"
#include "game/player/cPlBase.h"
#include "game/player/cPlOstric.h"
#include "game/player/cPlWork.h"
#include "game/player/cPshOstric.h"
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

/// Row 11's floor; the room before the boss's; the boss's place.
constexpr float kFloorY = 2688.0f;
constexpr float kBeforeBossX = 3800.0f;
constexpr float kSixBossX = 3300.0f;
/// The basin: its shelf west of the water, and a point of its water's middle row (83).
constexpr float kShelfX = 6460.0f;
constexpr float kShelfY = 2784.0f;
constexpr float kWaterX = 6600.0f;
constexpr float kWaterY = 2808.0f;
constexpr int32_t kButtonLeft = 0;
constexpr int32_t kSixOstric = 2;
constexpr int32_t kSixRoadLimit = 3000;

cEventBase* makeStageSix(const cSceneStageParams& /*params*/)
{
    static cSceneStageParams stage(6, 5);
    return new cEvent06(stage);
}

/// The sixth stage's event, telling whether "RoomReset" (and, in the nightmare type, "Nightmare") was running
/// each time the stage was built, as the loop's hook comes.
class cWatchedSix : public cEvent06
{
public:
    using cEvent06::cEvent06;
    static cEventBase* make(const cSceneStageParams& /*params*/)
    {
        static cSceneStageParams stage(6, 5);
        return new cWatchedSix(stage);
    }
    void stageBuilt() override
    {
        const IceScroll* map = getScroll();
        sBuilt.push_back({map != nullptr && map->isSequencePlaying(IceNameHash(kRoomResetSequence)),
                          map != nullptr && map->isSequencePlaying(IceNameHash("Nightmare"))});
        cEvent06::stageBuilt();
    }
    struct cBuilt
    {
        bool roomReset;
        bool nightmare;
    };
    static inline std::vector<cBuilt> sBuilt;
};

/// Boss 6's place: the scripted boss the tests make plays the boss.
const IceSetObjInfo kSixStandIns[] = {{cBs06::kType, 1, "", &cStillStandIn::make, 64.0f}};

class cEvent06Test : public cStageRoadRoom<cEvent06, cEvent06MapTaskBoss>
{
protected:
    void SetUp() override { cWatchedSix::sBuilt.clear(); }
    void TearDown() override
    {
        stopGame();
        setEventFactory(nullptr);
        cScriptedBoss::timetable() = {};
    }

    /// Stage 6 in play for a new game of `type` that has reached it; with `ostric`, the game's own Ostric
    /// plays it.
    void begin(int32_t type = 0, bool bossRush = false, bool ostric = false,
               cEventFactory factory = &makeStageSix)
    {
        beginStage({.factory = factory,
                    .stage = 6,
                    .playPhase = cEvent06::kPhasePlay,
                    .type = type,
                    .bossRush = bossRush,
                    .member = ostric ? kSixOstric : 0,
                    .gameCharacters = ostric,
                    .types = kSixStandIns});
    }

    void putPlayer(float x, float y = kFloorY)
    {
        stage()->placePlayer({x, y + 8.0f, 0.0f}, 1.0f);
        step(2);
    }
};

} // namespace

TEST_F(cEvent06Test, TheLoopStartsRoomResetInTheSetUpAndAgainOnceBuiltAfterTheNightmareAndLeavesThePushAlone)
{
    for (const int32_t type : {0, 1})
    {
        SCOPED_TRACE(type);
        cWatchedSix::sBuilt.clear();
        begin(type, false, false, &cWatchedSix::make);
        EXPECT_TRUE(inOrder(mBgms, {cEvent06::kStageBgm})) << text(mBgms);
        ASSERT_EQ(cWatchedSix::sBuilt.size(), 1u);
        EXPECT_TRUE(cWatchedSix::sBuilt[0].roomReset) << "the set-up started it before the hook";
        EXPECT_EQ(cWatchedSix::sBuilt[0].nightmare, type == 1) << "the nightmare comes before the hook";
        EXPECT_TRUE(stage()->getScroll()->isSequencePlaying(IceNameHash("RoomReset")));
        EXPECT_EQ(scene()->getContext().flowSpeedA, cSceneContext::kDefaultFlowSpeedA);
        EXPECT_EQ(scene()->getContext().flowSpeedB, cSceneContext::kDefaultFlowSpeedB);
        EXPECT_EQ(stage()->getSpriteSets().count(IceNameHash("Set19_01.osb")), 1u)
            << "the debris set is held";
        EXPECT_NE(dynamic_cast<cEvent06MapTaskWaterFlow*>(mapTask()), nullptr) << "the start's room flows";
        stopGame();
    }
    // A rebuild after a death goes through both again.
    cWatchedSix::sBuilt.clear();
    begin(0, false, false, &cWatchedSix::make);
    betweenFrames([&] { stage()->launchPlayerDead(); });
    ASSERT_TRUE(runUntil([&] { return cWatchedSix::sBuilt.size() == 2; }, 1500));
    EXPECT_TRUE(cWatchedSix::sBuilt[1].roomReset);
}

TEST_F(cEvent06Test, TheFactoryMakesTheWaterFlowEverywhereButTheBossRoomEachStartingTheHandShakeAfresh)
{
    begin();
    IceScroll* scroll = stage()->getScroll();
    IceScroll::IceMapTaskLayer& layer = *scroll->getMapTaskLayers().front();
    struct cCase
    {
        uint8_t code;
        bool water;
        bool boss;
    };
    for (const cCase c : {cCase{0x00, true, false}, cCase{0x40, false, true}, cCase{0x80, false, false},
                          cCase{0x20, false, false}})
    {
        SCOPED_TRACE(static_cast<int>(c.code));
        stage()->setBossState(cEventBase::kBossDefeated);
        IceTSharedPointer<IceTask> task(cEvent06::createMapTask(
            layer, *scroll, reinterpret_cast<uintptr_t>(static_cast<cEventStageLoop*>(stage())), c.code));
        EXPECT_EQ(dynamic_cast<cEvent06MapTaskWaterFlow*>(task.get()) != nullptr, c.water);
        EXPECT_EQ(dynamic_cast<cEvent06MapTaskBoss*>(task.get()) != nullptr, c.boss);
        EXPECT_EQ(stage()->getBossState(),
                  task.get() != nullptr ? cEventBase::kBossIdle : cEventBase::kBossDefeated);
    }
    EXPECT_EQ(std::count(cEvent06::kMapTaskCodes.begin(), cEvent06::kMapTaskCodes.end(), cEvent06::kCodeBoss),
              1);
    EXPECT_EQ(cEvent06::kMapTaskCodes[11 * cEvent06::kRoomColumns + 8], cEvent06::kCodeBoss);
}

TEST_F(cEvent06Test, TheBasinsOwnWatersFreezeToTheStagesOwnIcesAndBreakAway)
{
    begin();
    putPlayer(kShelfX, kShelfY);
    IceScroll* map = stage()->getScroll();
    const auto chip = [&](float x, float y, int32_t layer = 0)
    { return map->getChipIndex(layer, static_cast<int32_t>(x / 16.0f), static_cast<int32_t>(y / 16.0f)); };
    struct cCell
    {
        float x;
        float y;
        uint16_t water;
        uint16_t ice;
    };
    const cCell cells[] = {{kWaterX, kWaterY + 16.0f, 82, 119}, {kWaterX, kWaterY, 83, 120},
                           {kWaterX, kWaterY - 16.0f, 94, 121}, {6900.0f, kWaterY + 16.0f, 84, 119},
                           {6900.0f, kWaterY, 85, 120},         {6900.0f, kWaterY - 16.0f, 95, 122}};
    for (const cCell& c : cells)
    {
        ASSERT_EQ(chip(c.x, c.y), c.water) << c.x << ", " << c.y;
    }
    stage()->stageRequestA({kWaterX, kWaterY, 0.0f});
    ASSERT_TRUE(runUntil([&] { return stage()->chipFlood().flags() == 0; }, 120));
    for (const cCell& c : cells)
    {
        EXPECT_EQ(chip(c.x, c.y), c.ice) << c.x << ", " << c.y;
        EXPECT_EQ(chip(c.x, c.y, 5), 0) << "the overlay cleared";
    }
    stage()->stageRequestB({kWaterX, kWaterY, 0.0f});
    ASSERT_TRUE(runUntil([&] { return stage()->chipFlood().flags() == 0; }, 120));
    for (const cCell& c : cells)
    {
        EXPECT_EQ(chip(c.x, c.y), 0) << c.x << ", " << c.y;
    }
}

TEST_F(cEvent06Test, OnAMapWithoutTheOverlayLayerTheFloodRunsOnWithALogLineAndUnlistedWaterGoes)
{
    // One layer only: 82 and 94 of the stage's own waters and 90, which no record lists.
    startGame({});
    tile('.', 0, 0);
    tile('a', cChipFlood::kAttrWater, 82);
    tile('f', cChipFlood::kAttrWater, 94);
    tile('u', cChipFlood::kAttrWater, 90);
    tile('P', cChipFlood::kAttrIce | 16u, 119);
    tile('R', cChipFlood::kAttrIce | 16u, 121);
    cRoom room;
    room.rows = {"......", ".afu..", "......"};
    ASSERT_TRUE(buildRoom(room));
    step(1);
    IceScroll& map = *cGmkChips::currentMap();
    ASSERT_EQ(map.getLayers().size(), 1u);
    cChipFlood flood(cFloodRows::kStageSix);
    testing::internal::CaptureStderr();
    flood.requestConvert({1.5f * kChip, 1.5f * kChip, 0.0f});
    for (int32_t i = 0; i < 6 && (i == 0 || flood.flags() != 0); ++i)
    {
        flood.step(&map);
        step(1);
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(flood.flags(), 0);
    EXPECT_EQ(map.getChipIndex(0, 1, 1), 119);
    EXPECT_EQ(map.getChipIndex(0, 2, 1), 121);
    EXPECT_EQ(map.getChipIndex(0, 3, 1), 0) << "the empty record lists nothing";
    EXPECT_NE(log.find("no layer 5"), std::string::npos) << log;
}

TEST_F(cEvent06Test, AnAnimationTheMapLacksIsLoggedAndTheStagePlaysOn)
{
    begin();
    testing::internal::CaptureStderr();
    stage()->playMapSequence("NoSuchAnimation");
    step(10);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("NoSuchAnimation"), std::string::npos) << log;
    EXPECT_EQ(stage()->getPhase(), cEvent06::kPhasePlay);
    EXPECT_TRUE(stage()->getScroll()->isSequencePlaying(IceNameHash("RoomReset")));
}

TEST_F(cEvent06Test, OstricsFrostSwordFreezesTheBasinAndABlowIntoTheIceBreaksIt)
{
    // The game's own cell-hit detector reports the hits.
    begin(0, false, true);
    ASSERT_NE(dynamic_cast<cGmk15*>(stage()->chipFlood().gimmick.get()), nullptr);
    auto* ostric = dynamic_cast<cPlOstric*>(player());
    ASSERT_NE(ostric, nullptr) << "Ostric plays";
    putPlayer(kShelfX, kShelfY);
    ASSERT_TRUE(runUntil([&] { return ostric->isOnGround(); }, 120));
    IceScroll* map = stage()->getScroll();
    const auto chip = [&](float x, float y)
    { return map->getChipIndex(0, static_cast<int32_t>(x / 16.0f), static_cast<int32_t>(y / 16.0f)); };
    // The frost sword flies right from his hand, into the water.
    castOstric(*ostric, cPshOstric::kKindFrost, {kShelfX + 16.0f, kShelfY + 12.0f, 0.0f});
    ASSERT_TRUE(runUntil([&] { return stage()->chipFlood().flags() != 0; }, 120))
        << "the sword reached the water";
    ASSERT_TRUE(runUntil([&] { return stage()->chipFlood().flags() == 0; }, 120));
    EXPECT_EQ(chip(kWaterX, kWaterY - 16.0f), 121);
    EXPECT_EQ(chip(6900.0f, kWaterY - 16.0f), 122) << "into the east half";
    // While the sword is on screen its freezing points come first and hold back any strike. Once it has gone,
    // a blow into the ice strikes it and the ice breaks away.
    ASSERT_TRUE(freezingShotsGone(600));
    const IceVector3 blow{kWaterX + 8.0f, kWaterY + 16.0f, 0.0f};
    ASSERT_NE(map->getChipAttr(blow) & cChipFlood::kAttrIce, 0u);
    strikeAt(blow);
    ASSERT_TRUE(runUntil([&] { return stage()->chipFlood().flags() != 0; }, 60));
    ASSERT_TRUE(runUntil([&] { return stage()->chipFlood().flags() == 0; }, 120));
    EXPECT_EQ(chip(kWaterX, kWaterY - 16.0f), 0);
    EXPECT_EQ(chip(6900.0f, kWaterY - 16.0f), 0);
}

TEST_F(cEvent06Test, TheRoadWalkedIntoLeftwardKeepsEnemiesAwayUntilTheBossAppearsAndClearsAtOnce)
{
    cScriptedBoss::timetable().deathScenePlays = false;
    begin();
    std::map<int32_t, float> maxXAt;
    afterEachFrame(
        [&]
        {
            if (stage() != nullptr && maxXAt.count(stage()->getBossState()) == 0)
            {
                maxXAt[stage()->getBossState()] = scene()->getContext().cameraMaxX;
            }
        });
    putPlayer(kBeforeBossX);
    cScriptedBoss::spawn(kSixBossX, kFloorY);
    script(frame() + 1, kButtonLeft, cAction::kHold);
    ASSERT_TRUE(runUntil([&] { return mTriggerFrame >= 0; }, 600)) << "walked over the trigger line";
    script(frame() + 1, kButtonLeft, cAction::kRelease);
    cEvent06MapTaskBoss* task = bossTask();
    ASSERT_NE(task, nullptr);
    IceTSharedPointer<IceTask> held(task);
    EXPECT_LE(mTriggerSeen.player.x, cEvent06MapTaskBoss::kTriggerX);
    // From the trigger on the enemies remove themselves: one made now goes.
    IceWeakLink<cWork> early(new cPlainEnemy);
    early.get()->attachToLayer(6, nullptr, true);
    ASSERT_TRUE(runUntil([&] { return stage()->getBossState() == cEventBase::kBossIntro; }, 600));
    EXPECT_TRUE(early.get() == nullptr || early.get()->isEndRequested());
    ASSERT_TRUE(runUntil([&] { return stage()->getBossState() == cEventBase::kBossFight; }, 600));
    IceWeakLink<cWork> later(new cPlainEnemy);
    later.get()->attachToLayer(6, nullptr, true);
    ASSERT_TRUE(runUntil([&] { return task->isRoadDone(); }, kSixRoadLimit)) << text(mStates);
    EXPECT_TRUE(later.get() != nullptr && !later.get()->isEndRequested())
        << "one made after the boss appeared stays";
    EXPECT_TRUE(inOrder(mStates, {0, 1, 4, 5, 8})) << text(mStates);
    EXPECT_EQ(std::find(mStates.begin(), mStates.end(), cEventBase::kBossDeathDemoDone), mStates.end());
    EXPECT_NE(mTriggerSeen.removeMask & cEventMapTaskBoss::kEnemyRemoveBit, 0u);
    EXPECT_NE(mAt[cEventBase::kBossIntro].removeMask & cEventMapTaskBoss::kEnemyRemoveBit, 0u);
    EXPECT_EQ(mAt[cEventBase::kBossFight].removeMask & cEventMapTaskBoss::kEnemyRemoveBit, 0u);
    const cRoadSnapshot& intro = mAt[cEventBase::kBossIntro];
    EXPECT_EQ(intro.bgm, 37);
    EXPECT_TRUE(intro.locked);
    EXPECT_FALSE(intro.counting);
    EXPECT_NEAR(intro.walkTarget, 3200.0f + 320.0f, 0.01f);
    const cRoadSnapshot& fight = mAt[cEventBase::kBossFight];
    EXPECT_EQ(fight.bgm, 18);
    EXPECT_TRUE(fight.clamp);
    EXPECT_FALSE(fight.locked);
    EXPECT_EQ(maxXAt[cEventBase::kBossFight], cEvent06MapTaskBoss::kFightMaxX);
    // The defeat does not stop play time and lets the player off the screen's edges.
    const cRoadSnapshot& defeat = mAt[cEventBase::kBossDefeatHandled];
    EXPECT_TRUE(defeat.counting);
    EXPECT_FALSE(defeat.clamp);
    const auto clear = std::find(mStageStates.begin(), mStageStates.end(), cEventBase::kStageClear);
    ASSERT_NE(clear, mStageStates.end());
    EXPECT_LE(mStageFrames[static_cast<size_t>(clear - mStageStates.begin())] -
                  mFrameOf[cEventBase::kBossDefeatHandled],
              1);
    EXPECT_EQ(sApplication::instance()->getRemoveMask() & cEventMapTaskBoss::kEnemyRemoveBit, 0u);
}

TEST_F(cEvent06Test, RemovalStaysEnabledAndTheCamerasAndADoorsPulsesClearTheEnemies)
{
    begin();
    bool enabled = true;
    afterEachFrame([&] { enabled = enabled && (stage() == nullptr || stage()->isRemoveEnable()); });
    // The door entered from the west on the start room's floor, short of its east wall.
    expectCameraAndDoorPulsesClearEnemies(7300.0f, kFloorY);
    EXPECT_TRUE(enabled) << "removal stays enabled all through the stage";
}

TEST_F(cEvent06Test, TheBossRushRoadHasNoGateAndGoesBackToTheHub)
{
    cScriptedBoss::timetable().deathScenePlays = false;
    begin(0, true);
    ASSERT_NE(bossTask(), nullptr) << "the rush enters in the boss's room";
    cScriptedBoss::spawn(kSixBossX, kFloorY);
    cEvent06MapTaskBoss* task = bossTask();
    IceTSharedPointer<IceTask> held(task);
    ASSERT_TRUE(runUntil([&] { return task->isRoadDone(); }, kSixRoadLimit)) << text(mStates);
    EXPECT_TRUE(inOrder(mStates, {1, 4, 5, 8})) << text(mStates);
    ASSERT_TRUE(runUntil([] { return sGameManager::instance()->getBossRushBossNumber() == 7; }, 600))
        << "the next boss is queued";
    EXPECT_EQ(sDataManager::instance()->bossRushRecord().getCurrentStage(),
              cSceneStageParams::kBossRushHubStage);
}

TEST_F(cEvent06Test, ARoadCutOffBeforeTheBossAppearsGivesTheEnemiesBack)
{
    cScriptedBoss::timetable().appears = false;
    begin();
    putPlayer(kBeforeBossX);
    script(frame() + 1, kButtonLeft, cAction::kHold);
    ASSERT_TRUE(runUntil([&] { return mTriggerFrame >= 0; }, 600)) << "walked over the trigger line";
    script(frame() + 1, kButtonLeft, cAction::kRelease);
    ASSERT_TRUE(runUntil([&] { return stage()->getBossState() == cEventBase::kBossIntro; }, 600));
    EXPECT_NE(sApplication::instance()->getRemoveMask() & cEventMapTaskBoss::kEnemyRemoveBit, 0u);
    // Out of the boss room, with the camera's own removal pulse held off: only the road gives the bit back.
    scene()->getCamera()->hold = true;
    putPlayer(kBeforeBossX);
    EXPECT_NE(dynamic_cast<cEvent06MapTaskWaterFlow*>(mapTask()), nullptr);
    step(2);
    EXPECT_EQ(sApplication::instance()->getRemoveMask() & cEventMapTaskBoss::kEnemyRemoveBit, 0u);
    EXPECT_FALSE(scene()->getContext().isInputLock());
}
