// The seventh stage's event on its own map of the data set, in the room runner: the shared phase loop with
// the stage's music, "RoomReset" and the nightmare, the book timer (made as the start phase begins and again
// after a death, held with the game manager and through an area change, kept at 0.0 in the book area,
// restarted by a new run of book rooms only), the factory, and the boss road with the kit's scripted stand-in
// for boss 7: its trace, its three ends, a road cut off mid-way and a player death during the fight.

#include "game/event/cEvent07.h"
#include "game/event/cEvent07MapTask.h"

#include "engine/core/IceNameHash.h"
#include "engine/world/IceScroll.h"
#include "game/boss/boss07/cBs07.h"
#include "game/framework/cGameData.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneContext.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/gimmick/cGmkWork.h"
#include "game/player/cPlBase.h"
#include "game/player/cPlWork.h"
#include "game/scene/cSceneParams.h"
#include "tests/game/event/cStageRoadRoom.h"
#include "tests/game/support/cStageRoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using cStageRoad::inOrder;
using cStageRoad::text;

/// Row 2's floor; points of its corridor, of the book rooms (5, 2) and (6, 2), the book area.
constexpr float kSevenFloorY = 528.0f;
constexpr float kSevenCorridorX = 1800.0f;
constexpr float kSevenBookX = 2060.0f;
constexpr float kSevenAreaX = 2600.0f;
/// The boss rooms' floor, a point west of the trigger line in them, boss 7's place; row 14's corridor.
constexpr float kSevenBossFloorY = 3408.0f;
constexpr float kSevenBeforeTriggerX = 7100.0f;
constexpr float kSevenBossX = 7400.0f;
constexpr float kSevenUpperY = 3456.0f;
constexpr float kSevenUpperX = 6600.0f;
constexpr int32_t kSevenButtonLeft = 0;
constexpr int32_t kSevenButtonRight = 1;
constexpr int32_t kSevenRoadLimit = 3000;
constexpr int32_t kSevenMapDemoScene = 12;

/// Boss 7's place: the scripted boss the tests make plays the boss.
const IceSetObjInfo kSevenStandIns[] = {{cBs07::kType, 1, "", &cStillStandIn::make, 64.0f}};

cEventBase* makeStageSeven(const cSceneStageParams& /*params*/)
{
    static cSceneStageParams stage(7, 6);
    return new cEvent07(stage);
}

/// The seventh stage's event, telling what its loop's hooks found: whether the book timer existed and what it
/// read as each start phase began and right after its restart, the phase then, bossState after the start, and
/// whether "RoomReset" and "Nightmare" ran each time the stage was built.
class cWatchedSeven : public cEvent07
{
public:
    using cEvent07::cEvent07;
    static cEventBase* make(const cSceneStageParams& /*params*/)
    {
        static cSceneStageParams stage(7, 6);
        return new cWatchedSeven(stage);
    }
    struct cStart
    {
        int32_t phase;
        bool hadTimer;
        float before;
        float after;
    };
    struct cBuilt
    {
        bool roomReset;
        bool nightmare;
    };
    static const cScene::cSyncTimer* timer()
    {
        cScene* scene = sApplication::instance()->getCurrentScene();
        return scene != nullptr ? scene->findSyncTimer(cGmkWork::kSyncCtrlBoonBookTimer) : nullptr;
    }
    void beforeStart() override
    {
        const cScene::cSyncTimer* found = timer();
        const float before = found != nullptr ? found->value : -1.0f;
        cEvent07::beforeStart();
        sStarts.push_back(
            {getPhase(), found != nullptr, before, timer() != nullptr ? timer()->value : -1.0f});
    }
    void afterStart() override
    {
        setBossState(kBossDefeated);
        cEvent07::afterStart();
        sBossAfterStart.push_back(getBossState());
    }
    void stageBuilt() override
    {
        const IceScroll* map = getScroll();
        cEvent07::stageBuilt();
        sBuilt.push_back({map != nullptr && map->isSequencePlaying(IceNameHash(kRoomResetSequence)),
                          map != nullptr && map->isSequencePlaying(IceNameHash("Nightmare"))});
    }
    static inline std::vector<cStart> sStarts;
    static inline std::vector<int32_t> sBossAfterStart;
    static inline std::vector<cBuilt> sBuilt;
};

/// The map demo as the stage's end opens it: its record kept, the scene staying on top.
std::vector<int32_t> sSevenDemoStages;
class cSevenStayScene final : public cScene
{
public:
    cSevenStayScene(cSceneManager* manager, IceWndView* view, cScene* parent) : cScene(manager, view, parent)
    {
    }
};
cScene* makeSevenMapDemo(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
{
    const auto* demo = dynamic_cast<const cSceneMapDemoParams*>(params);
    sSevenDemoStages.push_back(demo != nullptr ? demo->stageNo : -1);
    return new cSevenStayScene(manager, view, parent);
}

class cEvent07Test : public cStageRoadRoom<cEvent07, cEvent07MapTaskBoss>
{
protected:
    void SetUp() override
    {
        cWatchedSeven::sStarts.clear();
        cWatchedSeven::sBossAfterStart.clear();
        cWatchedSeven::sBuilt.clear();
        sSevenDemoStages.clear();
        scenes().put(kSevenMapDemoScene, &makeSevenMapDemo);
    }
    void TearDown() override
    {
        stopGame();
        setEventFactory(nullptr);
        cScriptedBoss::timetable() = {};
    }

    /// Stage 7 in play for a new game of `type` that has reached it.
    void begin(int32_t type = 0, bool bossRush = false, cEventFactory factory = &makeStageSeven)
    {
        beginStage({.factory = factory,
                    .stage = 7,
                    .playPhase = cEvent07::kPhasePlay,
                    .type = type,
                    .bossRush = bossRush,
                    .member = 0,
                    .gameCharacters = false,
                    .types = kSevenStandIns});
    }

    void putPlayer(float x, float y = kSevenFloorY)
    {
        stage()->placePlayer({x, y + 8.0f, 0.0f}, 1.0f);
        step(2);
    }

    cScene::cSyncTimer* bookTimer() { return scene()->findSyncTimer(cGmkWork::kSyncCtrlBoonBookTimer); }
    float bookTime()
    {
        const cScene::cSyncTimer* timer = bookTimer();
        return timer != nullptr ? timer->value : -1.0f;
    }

    /// From west of the trigger line in the boss rooms, walked right until the road stops play.
    void walkOverTheTrigger()
    {
        putPlayer(kSevenBeforeTriggerX, kSevenBossFloorY);
        script(frame() + 1, kSevenButtonRight, cAction::kHold);
        ASSERT_TRUE(runUntil([&] { return mTriggerFrame >= 0; }, 600)) << "walked over the trigger line";
        script(frame() + 1, kSevenButtonRight, cAction::kRelease);
    }

};

} // namespace

TEST_F(cEvent07Test, TheTimerIsMadeAsEachStartPhaseBeginsAndTheLoopStartsRoomResetAndTheNightmare)
{
    for (const int32_t type : {0, 1})
    {
        SCOPED_TRACE(type);
        cWatchedSeven::sStarts.clear();
        cWatchedSeven::sBossAfterStart.clear();
        cWatchedSeven::sBuilt.clear();
        begin(type, false, &cWatchedSeven::make);
        EXPECT_TRUE(inOrder(mBgms, {cEvent07::kStageBgm})) << text(mBgms);
        ASSERT_EQ(cWatchedSeven::sStarts.size(), 1u);
        EXPECT_EQ(cWatchedSeven::sStarts[0].phase, cEvent07::kPhaseStart);
        EXPECT_FALSE(cWatchedSeven::sStarts[0].hadTimer) << "no timer before the start phase";
        EXPECT_EQ(cWatchedSeven::sStarts[0].after, 0.0f);
        EXPECT_EQ(cWatchedSeven::sBossAfterStart, std::vector<int32_t>{cEventBase::kBossIdle});
        ASSERT_EQ(cWatchedSeven::sBuilt.size(), 1u);
        EXPECT_TRUE(cWatchedSeven::sBuilt[0].roomReset);
        EXPECT_EQ(cWatchedSeven::sBuilt[0].nightmare, type == 1);
        ASSERT_NE(bookTimer(), nullptr);
        EXPECT_EQ(bookTimer()->stopMask, cScene::kSyncTimerStopMask);
        EXPECT_FALSE(bookTimer()->paused);
        EXPECT_GT(bookTime(), 0.0f) << "it runs";
        EXPECT_EQ(mapTask(), nullptr) << "the start's corridor makes no task";
        stopGame();
    }
    // A rebuild after a death makes it afresh, running, as its start phase begins again.
    begin(0, false, &cWatchedSeven::make);
    betweenFrames([&] { stage()->launchPlayerDead(); });
    ASSERT_TRUE(runUntil([&] { return cWatchedSeven::sStarts.size() == 2; }, 1500));
    EXPECT_EQ(cWatchedSeven::sStarts[1].phase, cEvent07::kPhaseStart);
    EXPECT_EQ(cWatchedSeven::sStarts[1].after, 0.0f);
    ASSERT_TRUE(runUntil([&] { return stage() != nullptr && isPlaying(); }, 1500));
    ASSERT_NE(bookTimer(), nullptr);
    EXPECT_FALSE(bookTimer()->paused) << "the death's pause is not kept";
}

TEST_F(cEvent07Test, TheBookAreaRestartsTheTimerOnlyStrictlyInsideAndKeepsItAtZeroWhileThePlayerStandsThere)
{
    begin();
    // Standing on the floor of room (6, 2), inside the area, the timer reads 0.0 in every frame.
    putPlayer(kSevenAreaX);
    std::vector<float> seen;
    afterEachFrame([&] { seen.push_back(bookTime()); });
    step(30);
    ASSERT_EQ(seen.size(), 30u);
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](float v) { return v == 0.0f; }));
    struct cCase
    {
        float x;
        float y;
        bool restarts;
    };
    const cCase cases[] = {{2400.0f, 600.0f, false}, {2800.0f, 600.0f, false}, {2600.0f, 480.0f, false},
                           {2600.0f, 720.0f, false}, {2400.5f, 600.0f, true},  {2799.5f, 600.0f, true},
                           {2600.0f, 480.5f, true},  {2600.0f, 719.5f, true},  {2399.5f, 600.0f, false},
                           {2600.0f, 720.5f, false}};
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        betweenFrames(
            [&]
            {
                // The body middle put on the point, the timer set going, and the rule run once.
                const IceVector3 middle = cPlWork::getPositionAt(cPlWork::getPlayerLink(), 0.0f);
                const IceVector3 pos = player()->getPos();
                player()->setPos({c.x - (middle.x - pos.x), c.y - (middle.y - pos.y), pos.z});
                const IceVector3 now = cPlWork::getPositionAt(cPlWork::getPlayerLink(), 0.0f);
                ASSERT_EQ(now.x, c.x);
                ASSERT_EQ(now.y, c.y);
                bookTimer()->value = 50.0f;
                stage()->boonBook();
                EXPECT_EQ(bookTime(), c.restarts ? 0.0f : 50.0f);
            });
    }
}

TEST_F(cEvent07Test, TheTimerStandsStillWhileTheGameManagerIsPausedAndThroughAnAreaChange)
{
    begin();
    const float start = bookTime();
    step(10);
    EXPECT_NEAR(bookTime() - start, 10.0f, 0.01f) << "a frame a step";
    betweenFrames([] { sGameManager::instance()->pause(); });
    const float paused = bookTime();
    step(10);
    EXPECT_EQ(bookTime(), paused);
    EXPECT_TRUE(bookTimer()->paused);
    betweenFrames([] { sGameManager::instance()->resume(); });
    step(10);
    EXPECT_NEAR(bookTime() - paused, 10.0f, 0.01f);
    // From the first tower (area 2) walked west into row 2's corridor (area 1): the camera's change of area.
    putPlayer(kSevenBookX - 40.0f);
    struct cFrame
    {
        bool areaChange;
        float time;
    };
    std::vector<cFrame> frames;
    afterEachFrame(
        [&] {
            frames.push_back({scene()->getSubState() == cScene::kSubStateAreaChange, bookTime()});
        });
    script(frame() + 1, kSevenButtonLeft, cAction::kHold);
    ASSERT_TRUE(runUntil([&] { return player()->getPos().x < kSevenCorridorX; }, 600));
    script(frame() + 1, kSevenButtonLeft, cAction::kRelease);
    step(2);
    int32_t still = 0;
    for (size_t i = 1; i < frames.size(); ++i)
    {
        if (frames[i].areaChange && frames[i - 1].areaChange)
        {
            EXPECT_EQ(frames[i].time, frames[i - 1].time) << "frame " << i;
            ++still;
        }
    }
    EXPECT_GE(still, 2) << "the area change was seen";
    EXPECT_GT(frames.back().time, frames.front().time) << "it runs again after";
}

TEST_F(cEvent07Test, ABookTaskIsMadeOnlyOnAChangeOfCodeAndRestartsTheTimerOnce)
{
    begin();
    putPlayer(kSevenCorridorX);
    EXPECT_EQ(mapTask(), nullptr) << "the corridor (0x00)";
    betweenFrames([&] { bookTimer()->value = 100.0f; });
    putPlayer(kSevenBookX);
    auto* book = dynamic_cast<cEvent07MapTaskBook*>(mapTask());
    ASSERT_NE(book, nullptr) << "room (5, 2)";
    IceTSharedPointer<IceTask> held(book);
    EXPECT_EQ(book->getCode(), 0x10u);
    EXPECT_LT(bookTime(), 3.0f) << "entering the book rooms restarted it";
    // The task has done its one restart.
    betweenFrames([&] { bookTimer()->value = 100.0f; });
    step(5);
    EXPECT_NEAR(bookTime(), 105.0f, 0.01f);
    // Into the pair's other room: the same task.
    putPlayer(kSevenAreaX);
    EXPECT_EQ(mapTask(), book);
    // Out of the book rooms and back: a new task, and a new restart.
    putPlayer(kSevenCorridorX);
    EXPECT_EQ(mapTask(), nullptr);
    betweenFrames([&] { bookTimer()->value = 100.0f; });
    putPlayer(kSevenBookX);
    EXPECT_NE(mapTask(), nullptr);
    EXPECT_NE(mapTask(), book);
    EXPECT_LT(bookTime(), 3.0f);
}

TEST_F(cEvent07Test, ABookTaskRunBeforeTheSceneHasATimerMakesNone)
{
    startGame({});
    cRoom room;
    room.rows = {"....", "####"};
    ASSERT_TRUE(buildRoom(room));
    step(1);
    ASSERT_TRUE(scene()->getSyncTimers().empty());
    IceTSharedPointer<IceTask> task(new cEvent07MapTaskBook(nullptr, nullptr, 0x10));
    scene()->getContext().getLayer(30)->addChildTask(task.get());
    step(3);
    EXPECT_TRUE(scene()->getSyncTimers().empty());
}

TEST_F(cEvent07Test, TheFactoryMakesTheBookAndBossTasksEachStartingTheHandShakeAfreshAndTheQuietRoomsNone)
{
    begin();
    IceScroll* scroll = stage()->getScroll();
    IceScroll::IceMapTaskLayer& layer = *scroll->getMapTaskLayers().front();
    struct cCase
    {
        uint8_t code;
        bool book;
        bool boss;
    };
    for (const cCase c : {cCase{0x00, false, false}, cCase{0x10, true, false}, cCase{0x11, true, false},
                          cCase{0x12, true, false}, cCase{0x13, true, false}, cCase{0x14, false, false},
                          cCase{0x40, false, false}, cCase{0x80, false, true}})
    {
        SCOPED_TRACE(static_cast<int>(c.code));
        stage()->setBossState(cEventBase::kBossDefeated);
        IceTSharedPointer<IceTask> task(cEvent07::createMapTask(
            layer, *scroll, reinterpret_cast<uintptr_t>(static_cast<cEventStageLoop*>(stage())), c.code));
        EXPECT_EQ(dynamic_cast<cEvent07MapTaskBook*>(task.get()) != nullptr, c.book);
        EXPECT_EQ(dynamic_cast<cEvent07MapTaskBoss*>(task.get()) != nullptr, c.boss);
        EXPECT_EQ(stage()->getBossState(),
                  task.get() != nullptr ? cEventBase::kBossIdle : cEventBase::kBossDefeated);
    }
    const auto code = [](int32_t column, int32_t row)
    { return cEvent07::kMapTaskCodes[static_cast<size_t>(row * cEvent07::kRoomColumns + column)]; };
    EXPECT_EQ(code(6, 2), 0x10);
    EXPECT_EQ(code(5, 8), 0x12);
    EXPECT_EQ(code(12, 11), 0x13);
    EXPECT_EQ(code(18, 12), cEvent07::kCodeQuiet);
    EXPECT_EQ(code(17, 14), cEvent07::kCodeBoss);
    EXPECT_EQ(code(18, 14), cEvent07::kCodeBoss);
    EXPECT_EQ(
        std::count(cEvent07::kMapTaskCodes.begin(), cEvent07::kMapTaskCodes.end(), cEvent07::kCodeQuiet), 5);
}

TEST_F(cEvent07Test, TheBossRoadsTraceAndItsEndsTowardTheNextStagesDemoOrTheHub)
{
    struct cCase
    {
        const char* name;
        int32_t type;
        bool rush;
        int32_t demoStage;
    };
    for (const cCase c :
         {cCase{"game type 0", 0, false, 8}, cCase{"game type 1: stage 8 skipped", 1, false, 9},
          cCase{"boss rush", 0, true, -1}})
    {
        SCOPED_TRACE(c.name);
        sSevenDemoStages.clear();
        begin(c.type, c.rush);
        if (c.rush)
        {
            ASSERT_NE(bossTask(), nullptr) << "the rush enters in the boss rooms";
        }
        else
        {
            walkOverTheTrigger();
            EXPECT_GE(mTriggerSeen.player.x, cEvent07MapTaskBoss::kRoad.triggerX);
        }
        cScriptedBoss::spawn(kSevenBossX, kSevenBossFloorY);
        cEvent07MapTaskBoss* task = bossTask();
        ASSERT_NE(task, nullptr);
        IceTSharedPointer<IceTask> held(task);
        ASSERT_TRUE(runUntil([&] { return task->isRoadDone(); }, kSevenRoadLimit)) << text(mStates);
        EXPECT_TRUE(inOrder(mStates, {1, 4, 5, 8, 11})) << text(mStates);
        EXPECT_EQ(std::find(mStates.begin(), mStates.end(), cEventBase::kBossFellowSelect), mStates.end());
        // The approach: the music out, then the intro with its own music, play held.
        if (!c.rush)
        {
            EXPECT_TRUE(inOrder(mBgms, {cEvent07::kStageBgm, sApplication::kNoBgm, 38, 18})) << text(mBgms);
            EXPECT_TRUE(mTriggerSeen.locked);
            EXPECT_FALSE(mAfterTrigger.counting);
            EXPECT_GE(mFrameOf[cEventBase::kBossIntro] - mTriggerFrame, 60) << "40 and 20 frames' waits";
        }
        // (In a boss rush the road, which has no gate, starts under the rush's stage start, whose play begins
        // the count again.)
        const cRoadSnapshot& intro = mAt[cEventBase::kBossIntro];
        EXPECT_EQ(intro.bgm, 38);
        EXPECT_TRUE(intro.locked);
        EXPECT_EQ(intro.counting, c.rush);
        EXPECT_NEAR(intro.walkTarget, 7200.0f + 96.0f, 0.01f);
        const cRoadSnapshot& fight = mAt[cEventBase::kBossFight];
        EXPECT_EQ(fight.bgm, 18);
        EXPECT_FALSE(fight.locked);
        EXPECT_TRUE(fight.counting);
        EXPECT_FALSE(fight.clamp) << "this road leaves the screen's edges open";
        const cRoadSnapshot& defeat = mAt[cEventBase::kBossDefeatHandled];
        EXPECT_TRUE(defeat.locked);
        EXPECT_FALSE(defeat.counting);
        EXPECT_EQ(defeat.bgm, sApplication::kNoBgm);
        // The clear comes in the frame the death scene ends.
        const auto clear = std::find(mStageStates.begin(), mStageStates.end(), cEventBase::kStageClear);
        ASSERT_NE(clear, mStageStates.end());
        EXPECT_LE(mStageFrames[static_cast<size_t>(clear - mStageStates.begin())] -
                      mFrameOf[cEventBase::kBossDeathDemoDone],
                  1);
        EXPECT_EQ(task->getEndWipe(), cEventMapTaskBoss::kEndWipeCovered);
        if (c.rush)
        {
            ASSERT_TRUE(runUntil([] { return sGameManager::instance()->getBossRushBossNumber() == 8; }, 600))
                << "the next boss is queued";
            EXPECT_EQ(sDataManager::instance()->bossRushRecord().getCurrentStage(),
                      cSceneStageParams::kBossRushHubStage);
        }
        else
        {
            ASSERT_TRUE(runUntil([] { return !sSevenDemoStages.empty(); }, 600));
            EXPECT_EQ(sSevenDemoStages, std::vector<int32_t>{c.demoStage});
        }
        held.reset();
        stopGame();
    }
}

TEST_F(cEvent07Test, ARoadCutOffMidWayGivesInputAndPlayTimeBack)
{
    cScriptedBoss::timetable().appears = false;
    begin();
    walkOverTheTrigger();
    ASSERT_TRUE(runUntil([&] { return stage()->getBossState() == cEventBase::kBossIntro; }, 600));
    EXPECT_TRUE(scene()->getContext().isInputLock());
    EXPECT_FALSE(sGameManager::instance()->isCounting());
    // Out of the boss rooms, into row 14's corridor (0x00): the task goes.
    putPlayer(kSevenUpperX, kSevenUpperY);
    EXPECT_EQ(mapTask(), nullptr);
    step(2);
    EXPECT_FALSE(scene()->getContext().isInputLock());
    EXPECT_TRUE(sGameManager::instance()->isCounting());
}

TEST_F(cEvent07Test, APlayerDyingAsTheBossFallsHoldsTheRoadAtTheDeathTrap)
{
    cScriptedBoss::timetable().fight = 100000;
    begin();
    walkOverTheTrigger();
    cScriptedBoss::spawn(kSevenBossX, kSevenBossFloorY);
    ASSERT_TRUE(runUntil([&] { return stage()->getBossState() == cEventBase::kBossFight; }, kSevenRoadLimit));
    step(10);
    cPlWork::kill(cPlWork::getPlayerLink());
    step(2);
    // The boss falls while the player dies: the road goes no further than the defeat.
    cWork::setBossStateDefeated();
    step(120);
    EXPECT_EQ(std::find(mStates.begin(), mStates.end(), cEventBase::kBossDefeatHandled), mStates.end())
        << text(mStates);
    EXPECT_EQ(std::find(mStageStates.begin(), mStageStates.end(), cEventBase::kStageClear),
              mStageStates.end());
}
