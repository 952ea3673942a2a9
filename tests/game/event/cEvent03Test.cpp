// The third stage's event on its own map of the data set, in the room runner: the shared phase loop with the
// stage's music and the map's "Boss_Reset" after every load, its room grids and map tasks (the ambient sound
// on entering its marked rooms, the boss road), and the boss road from the drop into the boss room to the
// stage's end with scripted stand-ins for boss 3 and the recruitable.

#include "game/event/cEvent03.h"
#include "game/event/cEvent03MapTask.h"

#include "engine/core/IceNameHash.h"
#include "engine/world/IceScroll.h"
#include "game/boss/boss03/cBs03.h"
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
#include <string>
#include <vector>

namespace
{
using cStageRoad::inOrder;
using cStageRoad::text;

constexpr float kThreeRoom = 400.0f;
/// Floors: row 5's corridor, row 11's, the boss room's and the fellow's room.
constexpr float kRowFiveY = 1280.0f;
constexpr float kRowElevenY = 2672.0f;
constexpr float kThreeBossFloorY = 528.0f;
/// A point over the boss room's floor, in the air under the drop from row 3.
constexpr float kThreeDropX = 560.0f;
constexpr float kThreeDropY = 680.0f;
/// Where the scripted stand-ins stand: the boss in its room, the recruitable in the fellow's room.
constexpr float kThreeBossX = 720.0f;
/// Boss 3's place: the scripted boss the tests make plays the boss.
const IceSetObjInfo kThreeStandIns[] = {{cBs03::kType, 1, "", &cStillStandIn::make, 64.0f}};
constexpr float kThreeFellowX = 1504.0f;
constexpr float kThreeFellowFloorY = 272.0f;
/// Ostric's member index.
constexpr int32_t kThreeOstric = 2;
constexpr int32_t kThreeButtonRight = 1;
constexpr int32_t kThreeRoadLimit = 8000;

cEventBase* makeStageThree(const cSceneStageParams& /*params*/)
{
    static cSceneStageParams stage(3, 2);
    return new cEvent03(stage);
}

class cEvent03Test : public cStageRoadRoom<cEvent03, cEvent03MapTaskBoss>
{
protected:
    void SetUp() override {}
    void TearDown() override
    {
        stopGame();
        setEventFactory(nullptr);
        cScriptedBoss::timetable() = {};
    }

    /// Stage 3 in play for a new game of `type` that has reached it with Ostric joined and in play.
    void begin(int32_t type = 0, bool bossRush = false)
    {
        forgetRoad();
        setEventFactory(&makeStageThree);
        startGame({});
        registerTypes(kThreeStandIns);
        cGameData& record = startNewGame(type);
        record.setStage(3);
        record.setFlag(cGameData::kFlagFirstMember + kThreeOstric - 1);
        record.setCurrentMember(kThreeOstric);
        sDataManager::instance()->getSystemData()->setCurrentSlot(0);
        if (bossRush)
        {
            sGameManager::instance()->setBossRush(true, false, false);
            sGameManager::instance()->setBossRushBossNumber(3);
        }
        watchRoad();
        mWalkFrame = -1;
        mFellowCharacter = -1;
        mDefeatHolds = -1;
        afterEachFrame(
            [this]
            {
                if (stage() == nullptr || player() == nullptr)
                {
                    return;
                }
                // The approach's walk: the first frame the player is walked to 200 into the boss room.
                if (mWalkFrame < 0 && bossTask() != nullptr && player()->demoTargetX == kThreeRoom + 200.0f)
                {
                    mWalkFrame = frame();
                    mWalkGrounded = player()->isOnGround();
                }
                if (stage()->getBossState() == cEventBase::kBossDefeatHandled && bossTask() != nullptr &&
                    mDefeatHolds < 0)
                {
                    mDefeatHolds = bossTask()->isHoldingPlay() || bossTask()->isHoldingInput() ? 1 : 0;
                }
                if (stage()->getBossState() == cEventBase::kBossFellowSelect && mFellowCharacter < 0)
                {
                    mFellowCharacter = player()->getCharacter();
                }
            });
        ASSERT_TRUE(runUntil(
            [&] {
                return stage() != nullptr && stage()->getPhase() == cEvent03::kPhasePlay &&
                       (bossRush || isPlaying());
            },
            1500));
        step(2);
    }

    /// The player put at (x, y) with the camera, and two frames for the rooms under it.
    void putPlayer(float x, float y)
    {
        stage()->placePlayer({x, y + 8.0f, 0.0f}, 1.0f);
        step(2);
    }

    /// How often the ambient sound has started.
    int32_t ambientCues() const
    {
        return static_cast<int32_t>(
            std::count_if(records().begin(), records().end(),
                          [](const std::string& line)
                          { return line.find("sound 1 0x04a3c203 started") != std::string::npos; }));
    }

    /// The road from the drop into the boss room, with the scripted boss and, when asked, the recruitable.
    void dropIntoBossRoom(bool fellow)
    {
        if (fellow)
        {
            cScriptedFellow::spawn({cScriptedFellow::cChoice::kJoin}, kThreeFellowX, kThreeFellowFloorY);
        }
        cScriptedBoss::spawn(kThreeBossX, kThreeBossFloorY);
        stage()->placePlayer({kThreeDropX, kThreeDropY, 0.0f}, 1.0f);
        step(1);
    }

    int32_t mWalkFrame = -1;
    bool mWalkGrounded = false;
    int32_t mFellowCharacter = -1;
    /// Whether the road held play or input in the frame the defeat was acknowledged; −1 not seen.
    int32_t mDefeatHolds = -1;
};

} // namespace

TEST_F(cEvent03Test, EveryLoadStartsBossResetARebuildAfterADeathToo)
{
    for (const int32_t type : {0, 1})
    {
        SCOPED_TRACE(type);
        begin(type);
        EXPECT_TRUE(inOrder(mPhases, {cEventBase::kPhaseSetUp, cEvent03::kPhaseStart, cEvent03::kPhasePlay}))
            << text(mPhases);
        EXPECT_TRUE(inOrder(mBgms, {cEvent03::kStageBgm})) << text(mBgms);
        EXPECT_TRUE(stage()->getScroll()->isSequencePlaying(IceNameHash("Boss_Reset")));
        EXPECT_EQ(stage()->getScroll()->isSequencePlaying(IceNameHash("Nightmare")), type == 1);
        EXPECT_EQ(stage()->getBossState(), cEventBase::kBossIdle);
        EXPECT_EQ(mapTask(), nullptr) << "the start's room has no task";
        stopGame();
    }
    begin();
    const IceScroll* first = stage()->getScroll();
    betweenFrames([&] { stage()->launchPlayerDead(); });
    ASSERT_TRUE(runUntil([&] { return stage()->getScroll() == nullptr; }, 1500));
    ASSERT_TRUE(runUntil([&] { return stage()->getPhase() == cEvent03::kPhasePlay; }, 1500));
    ASSERT_NE(stage()->getScroll(), nullptr);
    EXPECT_NE(stage()->getScroll(), first);
    EXPECT_TRUE(stage()->getScroll()->isSequencePlaying(IceNameHash("Boss_Reset"))) << "the rebuilt map's";
}

TEST_F(cEvent03Test, TheGridsMarkTheAmbientAndBossRoomsAndTheFactoryStartsTheHandShakeAfresh)
{
    const auto cell = [](const cEvent03::RoomGrid& grid, int32_t column, int32_t row)
    { return static_cast<int>(grid[static_cast<size_t>(row * cEvent03::kRoomColumns + column)]); };
    struct cSpot
    {
        int32_t column;
        int32_t row;
        int code;
        int lock;
    };
    for (const cSpot s :
         {cSpot{1, 2, 0x40, 0}, cSpot{1, 1, 0x40, 0}, cSpot{3, 1, 0x40, 0}, cSpot{2, 1, 0x00, 0},
          cSpot{10, 5, 0x20, 0}, cSpot{11, 5, 0x20, 0}, cSpot{12, 5, 0x00, 0}, cSpot{15, 5, 0x20, 0},
          cSpot{18, 5, 0x20, 0}, cSpot{19, 5, 0x00, 0}, cSpot{8, 11, 0x20, 0}, cSpot{10, 11, 0x20, 0},
          cSpot{11, 11, 0x00, 0}, cSpot{10, 1, 0x00, 1}, cSpot{10, 12, 0x00, 1}, cSpot{0, 0, 0x00, 0},
          cSpot{20, 13, 0x00, 0}})
    {
        SCOPED_TRACE(std::to_string(s.column) + ", " + std::to_string(s.row));
        EXPECT_EQ(cell(cEvent03::kMapTaskCodes, s.column, s.row), s.code);
        EXPECT_EQ(cell(cEvent03::kCameraLocks, s.column, s.row), s.lock);
        for (int32_t slot = 0; slot < 3; ++slot)
        {
            EXPECT_EQ(cell(cEvent03::kSetLayerNumbers[static_cast<size_t>(slot)], s.column, s.row), slot + 1);
        }
    }

    begin();
    IceScroll* scroll = stage()->getScroll();
    ASSERT_NE(scroll, nullptr);
    IceScroll::IceMapTaskLayer& layer = *scroll->getMapTaskLayers().front();
    struct cCase
    {
        uint8_t code;
        bool envSe;
        bool boss;
    };
    for (const cCase c : {cCase{0x20, true, false}, cCase{0x40, false, true}, cCase{0x00, false, false},
                          cCase{0x80, false, false}})
    {
        SCOPED_TRACE(static_cast<int>(c.code));
        stage()->setBossState(cEventBase::kBossDefeated);
        IceTSharedPointer<IceTask> task(cEvent03::createMapTask(
            layer, *scroll, reinterpret_cast<uintptr_t>(static_cast<cEventStageLoop*>(stage())), c.code));
        EXPECT_EQ(dynamic_cast<cEvent03MapTaskEnvSe*>(task.get()) != nullptr, c.envSe);
        EXPECT_EQ(dynamic_cast<cEvent03MapTaskBoss*>(task.get()) != nullptr, c.boss);
        EXPECT_EQ(stage()->getBossState(),
                  task.get() != nullptr ? cEventBase::kBossIdle : cEventBase::kBossDefeated);
    }
}

TEST_F(cEvent03Test, TheAmbientSoundPlaysOnEnteringAMarkedBlockOnceAndAgainOnEveryReturn)
{
    struct cMove
    {
        const char* room;
        float x;
        float y;
        int32_t cues;
    };
    // Cues counted since the first move; row 5's plain rooms lie between its two marked runs.
    const std::vector<cMove> moves = {
        {"(9, 5), plain", 9.5f * kThreeRoom, kRowFiveY, 0},
        {"(10, 5), into the first run", 10.5f * kThreeRoom, kRowFiveY, 1},
        {"(11, 5), inside it", 11.5f * kThreeRoom, kRowFiveY, 1},
        {"(10, 5), inside it", 10.2f * kThreeRoom, kRowFiveY, 1},
        {"(12, 5), out", 12.5f * kThreeRoom, kRowFiveY, 1},
        {"(11, 5), back in", 11.5f * kThreeRoom, kRowFiveY, 2},
        {"(15, 5), the second run from the first", 15.5f * kThreeRoom, kRowFiveY, 2},
        {"(14, 5), out", 14.5f * kThreeRoom, kRowFiveY, 2},
        {"(15, 5), in", 15.5f * kThreeRoom, kRowFiveY, 3},
        {"(18, 5), inside it", 18.5f * kThreeRoom, kRowFiveY, 3},
        {"(7, 11), plain", 7.5f * kThreeRoom, kRowElevenY, 3},
        {"(8, 11), row 11's run", 8.5f * kThreeRoom, kRowElevenY, 4},
        {"(10, 11), inside it", 10.5f * kThreeRoom, kRowElevenY, 4},
    };
    for (const bool rush : {false, true})
    {
        SCOPED_TRACE(rush ? "boss rush" : "story");
        begin(0, rush);
        const int32_t before = ambientCues();
        for (const cMove& move : moves)
        {
            SCOPED_TRACE(move.room);
            putPlayer(move.x, move.y);
            step(3);
            EXPECT_EQ(ambientCues() - before, move.cues);
        }
        stopGame();
    }
}

TEST_F(cEvent03Test, TheStoryRoadWaitsForGroundLeavesPlayRunningAtTheDefeatAndWalksOffAfterTheFellowScene)
{
    begin();
    dropIntoBossRoom(true);
    cEvent03MapTaskBoss* task = nullptr;
    ASSERT_TRUE(runUntil([&] { return (task = bossTask()) != nullptr; }, 60));
    IceTSharedPointer<IceTask> held(task);
    ASSERT_TRUE(runUntil([&] { return mStates.back() == cEventBase::kBossFellowSelect; }, kThreeRoadLimit))
        << text(mStates) << " fellow " << text(mFellow) << " stage " << text(mStageStates);
    ASSERT_TRUE(runUntil(
        [&] {
            return stage()->getStageState() == cEventBase::kStagePlay && !scene()->getContext().isInputLock();
        },
        1000));
    script(frame() + 1, kThreeButtonRight, cAction::kHold);
    ASSERT_TRUE(runUntil([&] { return task->isRoadDone(); }, 1000));

    EXPECT_TRUE(inOrder(mStates, {0, 1, 4, 5, 8, 10, 11, 12})) << text(mStates);
    // The trigger fires in the air (the body's middle is over y 480), the walk only once he stands.
    ASSERT_GE(mWalkFrame, 0);
    EXPECT_TRUE(mWalkGrounded);
    EXPECT_GE(mFrameOf[cEventBase::kBossIntro] - mWalkFrame, 90) << "the wait after the walk";
    const cRoadSnapshot& intro = mAt[cEventBase::kBossIntro];
    EXPECT_EQ(intro.bgm, 32);
    EXPECT_TRUE(intro.locked);
    EXPECT_FALSE(intro.counting);
    EXPECT_NEAR(intro.player.x, kThreeRoom + 200.0f, 1.0f);
    const cRoadSnapshot& fight = mAt[cEventBase::kBossFight];
    EXPECT_EQ(fight.bgm, 18);
    EXPECT_FALSE(fight.locked);
    EXPECT_TRUE(fight.counting);
    EXPECT_TRUE(fight.fixed) << "the camera held once the boss appeared";
    EXPECT_FALSE(fight.clamp) << "this road does not keep the player on the screen";
    EXPECT_LT(fight.minX, 0.0f) << "nor the camera east of a line";
    const cRoadSnapshot& defeat = mAt[cEventBase::kBossDefeatHandled];
    EXPECT_EQ(mDefeatHolds, 0) << "the road neither pauses nor locks at the defeat";
    EXPECT_TRUE(defeat.counting) << "play time runs on";
    // The fellow scene: Torhaven put in the fellow's room, play stopped for it.
    EXPECT_EQ(mFellowCharacter, 0) << "the play handed to the first character";
    const cRoadSnapshot& fellow = mAt[cEventBase::kBossFellowSelect];
    EXPECT_EQ(fellow.player.x, 1344.0f);
    EXPECT_TRUE(fellow.locked);
    EXPECT_FALSE(fellow.counting);
    EXPECT_TRUE(inOrder(mFellow, {1, 2, 4, 5, 9, 11})) << text(mFellow);
    EXPECT_EQ(task->getEndWipe(), cEventMapTaskBoss::kEndWipeWalkedOff);
    EXPECT_GE(player()->getPos().x, 1568.0f);
}

TEST_F(cEvent03Test, GameTypeOneAndTheBossRushSkipTheFellowSceneTheRushWaitingFourFramesAndGoingBackToTheHub)
{
    for (const bool rush : {false, true})
    {
        SCOPED_TRACE(rush ? "boss rush" : "game type 1");
        begin(rush ? 0 : 1, rush);
        if (rush)
        {
            ASSERT_NE(bossTask(), nullptr) << "the rush enters in the boss room";
            cScriptedBoss::spawn(kThreeBossX, kThreeBossFloorY);
        }
        else
        {
            dropIntoBossRoom(true);
        }
        cEvent03MapTaskBoss* task = nullptr;
        ASSERT_TRUE(runUntil([&] { return (task = bossTask()) != nullptr; }, 300));
        IceTSharedPointer<IceTask> held(task);
        ASSERT_TRUE(runUntil([&] { return task->isRoadDone(); }, kThreeRoadLimit)) << text(mStates);
        EXPECT_EQ(std::find(mStates.begin(), mStates.end(), cEventBase::kBossFellowSelect), mStates.end());
        EXPECT_EQ(task->getEndWipe(), cEventMapTaskBoss::kEndWipeCovered);
        ASSERT_GE(mWalkFrame, 0);
        const int32_t wait = mFrameOf[cEventBase::kBossIntro] - mWalkFrame;
        if (rush)
        {
            EXPECT_LE(wait, 6) << "four frames' wait";
            ASSERT_TRUE(runUntil([] { return sGameManager::instance()->getBossRushBossNumber() == 4; }, 600))
                << "the next boss is queued";
            EXPECT_EQ(sDataManager::instance()->bossRushRecord().getCurrentStage(),
                      cSceneStageParams::kBossRushHubStage);
        }
        else
        {
            EXPECT_GE(wait, 90);
        }
        held.reset();
        stopGame();
    }
}
