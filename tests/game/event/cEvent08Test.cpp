// The eighth stage's event on its own map of the data set, in the room runner, with the kit's scripted
// stand-ins for its two bosses and recorders in place of the boss-room effects: the phase loop with its music,
// masks and animations and no "Nightmare", the factory, the event reached through cWork::castTo, the first
// battle's trigger, the boss area's road from the trigger through the first battle, the tower's rise and the
// second battle to the ending the record earns, the boss-room cues, a bat held at the second defeat, the boss
// rush through both bosses to the congratulations, the ending's choice, and a player's death ending play.

#include "game/event/cEvent08.h"
#include "game/event/cEvent08MapTask.h"

#include "engine/core/IceNameHash.h"
#include "engine/world/IceScroll.h"
#include "game/event/cEvent01.h"
#include "game/event/cGmkDemo01.h"
#include "game/event/cGmkDemo02.h"
#include "game/event/cGmkDemo04.h"
#include "game/gimmick/cGmkBs10Character.h"
#include "game/framework/IceSAchievement.h"
#include "game/framework/cGameData.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneContext.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/cSystemData.h"
#include "game/framework/cTaskCamera.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/gimmick/cGmk34.h"
#include "game/hud/cHudScreenMask.h"
#include "game/hud/cHudScreenMask2.h"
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

/// Row 11's floor, a point of the corridor west of the first boss room, boss 8's place; the second arena's
/// floor and boss 9's place.
constexpr float kEightFloorY = 2736.0f;
constexpr float kEightBeforeBossX = 2300.0f;
constexpr float kEightBossX = 2700.0f;
constexpr float kEightArenaY = 2192.0f;
constexpr float kEightSecondBossX = 8640.0f;
constexpr int32_t kEightButtonRight = 1;
constexpr int32_t kEightVekkel = 3;
constexpr int32_t kEightRoadLimit = 4000;
constexpr int32_t kEightCreditsScene = 6;
constexpr int32_t kEightCongratulationsScene = 15;

cEventBase* makeStageEight(const cSceneStageParams& /*params*/)
{
    static cSceneStageParams stage(8, 7);
    return new cEvent08(stage);
}

/// One call of a maker, and the frame it came in.
struct cEightMade
{
    int32_t kind = 0;
    IceVector3 at;
    float sizeA = 0.0f;
    float sizeB = 0.0f;
    uint32_t tag = 0;
    int32_t frame = -1;
};
std::vector<cEightMade> sEightPieces;
std::vector<cEightMade> sEightBackdrops;

cWork* recordEightPiece(int32_t kind, const IceVector3& at, float sizeA, float sizeB, uint32_t tag)
{
    sEightPieces.push_back({kind, at, sizeA, sizeB, tag});
    // A piece not made: the cue goes on without it.
    return nullptr;
}

/// A backdrop: a plain work the maker attaches under the effects' layer itself.
class cEightBackdrop : public cWork
{
public:
    cEightBackdrop() : cWork(0, 0, 0, 0) {}
};
cWork* recordEightBackdrop(const IceVector3& at, uint32_t tag)
{
    sEightBackdrops.push_back({0, at, 0.0f, 0.0f, tag});
    auto* work = new cEightBackdrop;
    work->setPlacement(tag);
    work->attachToLayer(8, nullptr, true);
    return work;
}

/// The scenes the stage leaves for, recorded and kept on top.
std::vector<int32_t> sEightOpened;
class cEightStayScene final : public cScene
{
public:
    cEightStayScene(cSceneManager* manager, IceWndView* view, cScene* parent) : cScene(manager, view, parent) {}
};
template <int32_t Id> cScene* makeEightStay(cSceneManager* m, IceWndView* v, cSceneParams* /*p*/, cScene* parent)
{
    sEightOpened.push_back(Id);
    return new cEightStayScene(m, v, parent);
}

class cEvent08Test : public cStageRoadRoom<cEvent08, cEvent08MapTaskBoss>
{
protected:
    void SetUp() override
    {
        sEightPieces.clear();
        sEightBackdrops.clear();
        sEightOpened.clear();
        cEvent08::effectMakers() = {&recordEightPiece, &recordEightBackdrop, &recordEightBackdrop};
    }
    void TearDown() override
    {
        stopGame();
        for (const auto& [id, factory] : mSavedScenes)
        {
            (void)cSceneManager::registerScene(id, factory);
        }
        setEventFactory(nullptr);
        cScriptedBoss::timetable() = {};
        cEvent08::effectMakers() = {};
    }

    /// Stage 8 in play for a new game of `type` that has reached it, the scenes it leaves for recorded.
    void begin(int32_t type = 0, bool bossRush = false, int32_t member = 0)
    {
        beginStage({.factory = &makeStageEight,
                    .stage = 8,
                    .playPhase = cEvent08::kPhasePlay,
                    .type = type,
                    .bossRush = bossRush,
                    .member = member});
        for (const auto& [id, factory] :
             std::map<int32_t, cSceneManager::cSceneFactory>{{kEightCreditsScene, &makeEightStay<kEightCreditsScene>},
                                                             {kEightCongratulationsScene,
                                                              &makeEightStay<kEightCongratulationsScene>}})
        {
            if (mSavedScenes.count(id) == 0)
            {
                mSavedScenes[id] = cSceneManager::findFactory(id);
            }
            (void)cSceneManager::registerScene(id, factory);
        }
        // Each piece made is stamped with the frame it came in.
        afterEachFrame(
            [this]
            {
                for (cEightMade& made : sEightPieces)
                {
                    made.frame = made.frame < 0 ? frame() : made.frame;
                }
            });
    }

    void putPlayer(float x, float y = kEightFloorY)
    {
        stage()->placePlayer({x, y + 8.0f, 0.0f}, 1.0f);
        step(2);
    }

    /// From the corridor west of the first boss room, walked right over the trigger line.
    void walkIntoTheFirstBattle()
    {
        putPlayer(kEightBeforeBossX);
        cScriptedBoss::spawn(kEightBossX, kEightFloorY);
        script(frame() + 1, kEightButtonRight, cAction::kHold);
        ASSERT_TRUE(runUntil([&] { return mTriggerFrame >= 0; }, 600)) << "walked over the trigger line";
        script(frame() + 1, kEightButtonRight, cAction::kRelease);
    }

    cTaskCamera* camera() { return scene()->getCamera(); }
    /// Whether `work` stands directly under scene task layer `layer`.
    bool underLayer(int32_t layer, const IceTask* work)
    {
        for (const auto& child : scene()->getContext().getLayer(layer)->getChildren())
        {
            if (child.get() == work)
            {
                return true;
            }
        }
        return false;
    }
    bool demoControl() { return cPlWork::isDemoControl(cPlWork::getPlayerLink()); }
    bool demoPose() { return player() != nullptr && (player()->controlFlags & cPlBase::kControlDemoPose1) != 0; }
    cGmk34* towerOf(cEvent08MapTaskBoss* task) { return dynamic_cast<cGmk34*>(task->tower.get()); }

    /// The number of pieces made in frame `f`.
    size_t piecesIn(int32_t f) const
    {
        return static_cast<size_t>(
            std::count_if(sEightPieces.begin(), sEightPieces.end(), [f](const cEightMade& m) { return m.frame == f; }));
    }
    /// Whether a sound of `hash` started on `channel`.
    bool soundStarted(int32_t channel, uint32_t hash) const
    {
        char line[64];
        std::snprintf(line, sizeof line, "sound %d 0x%08x started", channel, hash);
        return std::any_of(records().begin(), records().end(),
                           [&](const std::string& r) { return r.find(line) != std::string::npos; });
    }

    std::map<int32_t, cSceneManager::cSceneFactory> mSavedScenes;
};

} // namespace

TEST_F(cEvent08Test, TheLoopBuildsTheStageWithItsAnimationsMasksAndMusicAndNoNightmare)
{
    for (const int32_t type : {0, 1})
    {
        SCOPED_TRACE(type);
        begin(type);
        EXPECT_TRUE(inOrder(mPhases, {cEvent08::kPhaseStart, cEvent08::kPhasePlay})) << text(mPhases);
        EXPECT_TRUE(inOrder(mBgms, {cEvent08::kStageBgm})) << text(mBgms);
        const IceScroll* map = stage()->getScroll();
        ASSERT_NE(map, nullptr);
        for (const char* name : {cEvent08::kStartLoopSequence, cEvent08::kRestartSequence,
                                 cEvent08::kRegenerationSequence, cEvent08::kMoonFallResetSequence})
        {
            EXPECT_TRUE(map->isSequencePlaying(IceNameHash(name))) << name;
        }
        EXPECT_FALSE(map->isSequencePlaying(IceNameHash("Nightmare"))) << "not in this stage";
        EXPECT_NE(scene()->getScreenMask(), nullptr) << "the colour mask";
        EXPECT_NE(scene()->getScreenMask2(), nullptr) << "the wipe mask";
        EXPECT_EQ(mapTask(), nullptr) << "the start's room has no task";
        stopGame();
    }
}

TEST_F(cEvent08Test, TheFactoryMakesTheBossTaskOnlyForTheBossAreaStartingTheHandShakeAfresh)
{
    begin();
    IceScroll* scroll = stage()->getScroll();
    IceScroll::IceMapTaskLayer& layer = *scroll->getMapTaskLayers().front();
    for (const uint8_t code : {cEvent08::kCodePlain, cEvent08::kCodeBoss, uint8_t{0x20}, uint8_t{0x80}})
    {
        SCOPED_TRACE(static_cast<int>(code));
        stage()->setBossState(cEventBase::kBossDefeated);
        IceTSharedPointer<IceTask> task(cEvent08::createMapTask(
            layer, *scroll, reinterpret_cast<uintptr_t>(static_cast<cEventStageLoop*>(stage())), code));
        EXPECT_EQ(dynamic_cast<cEvent08MapTaskBoss*>(task.get()) != nullptr, code == cEvent08::kCodeBoss);
        EXPECT_EQ(task.get() != nullptr, code == cEvent08::kCodeBoss);
        EXPECT_EQ(stage()->getBossState(),
                  task.get() != nullptr ? cEventBase::kBossIdle : cEventBase::kBossDefeated);
    }
    const auto codeAt = [](int32_t column, int32_t row)
    { return cEvent08::kMapTaskCodes[static_cast<size_t>(row * cEvent08::kRoomColumns + column)]; };
    std::vector<std::pair<int32_t, int32_t>> area = {{6, 10}, {6, 11}, {18, 10}, {18, 11}};
    for (int32_t row = 1; row <= 11; ++row)
    {
        area.emplace_back(21, row);
    }
    for (const auto& [column, row] : area)
    {
        EXPECT_EQ(codeAt(column, row), cEvent08::kCodeBoss) << column << ", " << row;
    }
    EXPECT_EQ(static_cast<size_t>(
                  std::count(cEvent08::kMapTaskCodes.begin(), cEvent08::kMapTaskCodes.end(), cEvent08::kCodeBoss)),
              area.size());
}

TEST_F(cEvent08Test, CastToAnswersTheStageEightEventAndNullForAnotherStagesOrWithoutOne)
{
    EXPECT_EQ(cWork::castTo<cEvent08>(), nullptr) << "without a game";
    startGame({});
    EXPECT_EQ(cWork::castTo<cEvent08>(), nullptr) << "the runner's plain event";
    stopGame();
    begin();
    EXPECT_EQ(cWork::castTo<cEvent08>(), stage()) << "the running stage 8";
    static cSceneStageParams firstStage(1, 0);
    static cSceneStageParams eighthStage(8, 7);
    IceTSharedPointer<cEventBase> first(cEventBase::createStageEvent(firstStage));
    ASSERT_NE(dynamic_cast<cEvent01*>(first.get()), nullptr);
    EXPECT_EQ(cWork::castTo<cEvent08>(first.get()), nullptr) << "stage 1's";
    IceTSharedPointer<cEventBase> eighth(cEventBase::createStageEvent(eighthStage));
    EXPECT_EQ(cWork::castTo<cEvent08>(eighth.get()), eighth.get()) << "the table makes it at index 7";
    EXPECT_EQ(cWork::castTo<cEvent08>(nullptr), nullptr);
}

TEST_F(cEvent08Test, TheFirstTriggerFiresAtXTwoThousandSixHundredOrBelowYTwoThousandFourHundred)
{
    struct cCase
    {
        float x;
        float y;
        bool fires;
    };
    for (const cCase c : {cCase{2599.0f, 2400.0f, false}, cCase{2600.0f, 2400.0f, true},
                          cCase{2599.0f, 2399.9f, true}, cCase{2300.0f, 2760.0f, false},
                          cCase{2600.5f, 2760.0f, true}, cCase{8600.0f, 272.0f, true}})
    {
        EXPECT_EQ(cEvent08MapTaskBoss::isTriggered({c.x, c.y, 0.0f}), c.fires) << c.x << ", " << c.y;
    }
}

TEST_F(cEvent08Test, TheBossAreaRunsTheFirstBattleTheTowerAndTheSecondBattleToTheEndingTheRecordEarns)
{
    begin();
    // What the frames show: the player's x, the camera, its rate and the scroll limits, the tower.
    std::map<int32_t, float> xAt;
    std::map<int32_t, IceVector3> cameraAt;
    std::map<int32_t, std::pair<float, float>> limitsAt;
    std::vector<float> rates;
    std::map<int32_t, bool> poseAt;
    afterEachFrame(
        [&]
        {
            if (stage() == nullptr || camera() == nullptr)
            {
                return;
            }
            xAt[frame()] = player() != nullptr ? player()->getPos().x : 0.0f;
            const int32_t state = stage()->getBossState();
            if (cameraAt.count(state) == 0)
            {
                cameraAt[state] = camera()->getPosition();
                limitsAt[state] = {scene()->getContext().cameraMinX, scene()->getContext().cameraMaxX};
                poseAt[state] = demoPose();
            }
            if (rates.empty() || rates.back() != camera()->getFollowRate())
            {
                rates.push_back(camera()->getFollowRate());
            }
        });
    walkIntoTheFirstBattle();
    cEvent08MapTaskBoss* task = bossTask();
    ASSERT_NE(task, nullptr);
    IceTSharedPointer<IceTask> held(task);
    // The trigger: the first frame at x 2600 or more.
    ASSERT_EQ(xAt.count(mTriggerFrame - 1), 1u);
    EXPECT_GE(mTriggerSeen.player.x, cEvent08MapTaskBoss::kTriggerX);
    EXPECT_LT(xAt[mTriggerFrame - 1], cEvent08MapTaskBoss::kTriggerX) << "not a frame later";
    EXPECT_EQ(mTriggerSeen.bgm, 39);
    EXPECT_TRUE(mTriggerSeen.locked);
    EXPECT_FALSE(mTriggerSeen.counting);
    EXPECT_TRUE(mTriggerSeen.fixed);
    EXPECT_EQ(camera()->getFixedPoint(), cEvent08MapTaskBoss::kFirstCamera);
    EXPECT_TRUE(demoControl());
    // The glide at its rate onto the fight's view, then the walk into place and the intro.
    ASSERT_TRUE(runUntil([&] { return stage()->getBossState() == cEventBase::kBossIntro; }, 600));
    EXPECT_TRUE(std::find(rates.begin(), rates.end(), cEvent08MapTaskBoss::kFirstFollowRate) != rates.end());
    EXPECT_EQ(cameraAt[cEventBase::kBossIntro], cEvent08MapTaskBoss::kFirstCamera) << "settled before the walk";
    EXPECT_NEAR(mAt[cEventBase::kBossIntro].walkTarget, 2400.0f + 152.0f, 0.01f);
    // The fight, the defeat and the death scene; the stage plays on past it.
    ASSERT_TRUE(runUntil([&] { return stage()->getBossState() == cEventBase::kBossDeathDemoDone; }, 1000))
        << text(mStates);
    const cRoadSnapshot& fight = mAt[cEventBase::kBossFight];
    EXPECT_EQ(fight.bgm, 0);
    EXPECT_FALSE(fight.locked);
    EXPECT_TRUE(fight.counting);
    EXPECT_TRUE(fight.clamp);
    EXPECT_EQ(limitsAt[cEventBase::kBossFight], (std::pair<float, float>{2406.4f, 2793.6f}));
    EXPECT_FALSE(demoControl() && fight.locked);
    EXPECT_TRUE(mAt[cEventBase::kBossDefeatHandled].locked);
    EXPECT_TRUE(inOrder(mPhases, {cEvent08::kPhasePlay, cEventBase::kPhaseEnded, cEvent08::kPhasePlay}))
        << text(mPhases);
    // The quake's tower, tagged with "Layer2" under the gimmicks' layer, and the play time stopped.
    step(1);
    ASSERT_NE(towerOf(task), nullptr);
    EXPECT_EQ(towerOf(task)->getMode(), 0);
    EXPECT_EQ(towerOf(task)->getPlacement(), IceNameHash("Layer2"));
    EXPECT_TRUE(underLayer(2, towerOf(task)));
    EXPECT_FALSE(sGameManager::instance()->isCounting());
    IceWeakLink<cWork> quakeTower(towerOf(task));
    ASSERT_TRUE(runUntil([&] { return sApplication::instance()->getBgmNumber() == 40; }, 300));
    // The rise: the quake's tower gone, the limits and the fixed camera given up, the climbing tower made.
    ASSERT_TRUE(runUntil([&] { return towerOf(task) != nullptr && towerOf(task)->getMode() == 1; }, 400));
    cScriptedBoss::spawn(kEightSecondBossX, kEightArenaY);
    EXPECT_TRUE(quakeTower.get() == nullptr || quakeTower.get()->isEndRequested());
    EXPECT_EQ(scene()->getContext().cameraMinX, cSceneContext::kNoLowerLimit);
    EXPECT_EQ(scene()->getContext().cameraMaxX, cSceneContext::kNoUpperLimit);
    EXPECT_FALSE(camera()->isFixedMode());
    EXPECT_NEAR(player()->getPos().x, 8600.0f, 1.0f);
    EXPECT_EQ(camera()->getFollowOffset(), cEvent08MapTaskBoss::kRiseLead);
    EXPECT_EQ(towerOf(task)->getPlacement(), IceNameHash("Layer2"));
    // Heights passed between two frames (896 and 1088, and 608 if the camera is not past it yet): their steps
    // come in the one frame, the crush once; the next crush waits for its own height.
    ASSERT_TRUE(runUntil(
        [&] { return stage()->getWipeMask() == nullptr || !stage()->getWipeMask()->isWipePlaying(); }, 200));
    step(2);
    ASSERT_LT(camera()->getPosition().y, cEvent08MapTaskBoss::kRiseCrush);
    ASSERT_TRUE(sEightPieces.empty());
    betweenFrames(
        [&]
        {
            const float lift = 1150.0f - camera()->getPosition().y;
            cGmk34* tower = towerOf(task);
            tower->setPos(tower->getPos() + IceVector3{0.0f, lift, 0.0f});
            player()->setPos(player()->getPos() + IceVector3{0.0f, lift, 0.0f});
            camera()->setPosition(camera()->getPosition(), false);
        });
    ASSERT_GT(camera()->getPosition().y, cEvent08MapTaskBoss::kRiseRegenerationAgain);
    ASSERT_LT(camera()->getPosition().y, cEvent08MapTaskBoss::kRiseCrushAgain);
    step(1);
    EXPECT_EQ(sEightPieces.size(), 3u);
    EXPECT_EQ(piecesIn(frame()), 3u) << "the crush of 896 in the frame the camera passed it";
    EXPECT_TRUE(stage()->getScroll()->isSequencePlaying(IceNameHash(cEvent08::kRegenerationSequence)));
    ASSERT_TRUE(runUntil([&] { return sEightPieces.size() == 6; }, 200)) << "the crush of 1376";
    EXPECT_GT(camera()->getPosition().y, cEvent08MapTaskBoss::kRiseCrushAgain);
    // The top: the tower ended with its sound, the camera free again, and the second arena.
    ASSERT_TRUE(runUntil([&] { return !sEightBackdrops.empty(); }, 300));
    EXPECT_TRUE(soundStarted(1, cEvent08MapTaskBoss::kTowerEndSe));
    EXPECT_EQ(task->tower.get(), nullptr);
    EXPECT_EQ(camera()->getFollowOffset(), IceVector3{});
    ASSERT_EQ(sEightBackdrops.size(), 2u);
    for (const cEightMade& made : sEightBackdrops)
    {
        EXPECT_EQ(made.at, cEvent08MapTaskBoss::kBackdrop);
        EXPECT_EQ(made.tag, IceNameHash("Layer2"));
    }
    ASSERT_NE(task->scrStar.get(), nullptr);
    ASSERT_NE(task->scrTower.get(), nullptr);
    EXPECT_TRUE(underLayer(8, task->scrStar.get())) << "attached by its maker";
    // The second battle's view: the glide at 0.02 onto the arena with the player in his demo pose.
    const size_t ratesBefore = rates.size();
    ASSERT_TRUE(runUntil([&] { return stage()->getBossState() == cEventBase::kBossIntro; }, 600));
    EXPECT_TRUE(std::find(rates.begin() + static_cast<std::ptrdiff_t>(ratesBefore - 1), rates.end(),
                          cEvent08MapTaskBoss::kSecondFollowRate) != rates.end());
    EXPECT_TRUE(camera()->isFixedMode());
    EXPECT_EQ(camera()->getPosition(), cEvent08MapTaskBoss::kBackdrop);
    EXPECT_NEAR(player()->getPos().x, 8600.0f, 1.0f);
    EXPECT_NEAR(player()->getPos().y, kEightArenaY, 40.0f);
    EXPECT_TRUE(demoPose());
    ASSERT_TRUE(runUntil([&] { return stage()->getBossState() == cEventBase::kBossFight; }, 600));
    step(1);
    EXPECT_EQ(sApplication::instance()->getBgmNumber(), 1);
    EXPECT_FALSE(demoPose());
    EXPECT_FALSE(scene()->getContext().isInputLock());
    EXPECT_TRUE(sGameManager::instance()->isCounting());
    EXPECT_EQ(scene()->getContext().cameraMinX, cEvent08MapTaskBoss::kSecondMinX);
    EXPECT_EQ(scene()->getContext().cameraMaxX, cEvent08MapTaskBoss::kSecondMaxX);
    // The defeat: covered, stopped, and after the death scene the true ending of a record with no member
    // joined or defeated (the endings' own tests follow it into the credits).
    ASSERT_TRUE(runUntil([&] { return stage()->getBossState() == cEventBase::kBossDefeatHandled; }, 600));
    EXPECT_FALSE(sGameManager::instance()->isCounting());
    ASSERT_TRUE(runUntil([&] { return task->getEndingStarted() != -1; }, 600)) << text(mStates);
    EXPECT_EQ(task->getEndingStarted(), cEvent08MapTaskBoss::kEndingTrue);
    step(2);
    EXPECT_FALSE(sGameManager::instance()->isCounting()) << "play time stays stopped in the ending";
    // The first boss's 4 and 7 are answered in the frame they come (5, 8); the second's after a wait.
    EXPECT_TRUE(inOrder(mStates, {0, 1, 5, 8, 11, 0, 1, 4, 5, 7, 8, 11})) << text(mStates);
}

TEST_F(cEvent08Test, TheCuesPlayTheirAnimationsPiecesAndSoundsAndOtherNumbersDoNothing)
{
    begin();
    std::vector<std::pair<float, float>> shakes;
    static std::vector<std::pair<float, float>>* sShakes = nullptr;
    sShakes = &shakes;
    cTaskCamera::setShakeObserver([](int32_t axis, float amplitude, float duration)
                                  { sShakes->push_back({axis == 0 ? amplitude : -amplitude, duration}); });
    const IceScroll* map = stage()->getScroll();
    for (const int32_t n : {0, 1, 4, -1})
    {
        cEvent08::playBossRoomCue(n);
    }
    step(1);
    EXPECT_TRUE(sEightPieces.empty());
    EXPECT_TRUE(shakes.empty());
    EXPECT_FALSE(soundStarted(1, cEvent08::kGlassSe));
    EXPECT_FALSE(map->isSequencePlaying(IceNameHash(cEvent08::kClearOutSequence)));
    EXPECT_FALSE(map->isSequencePlaying(IceNameHash(cEvent08::kCrushSequence)));

    cEvent08::playBossRoomCue(cEvent08::kCueClear);
    step(1);
    ASSERT_EQ(sEightPieces.size(), cEvent08::kClearPieces.size());
    for (size_t i = 0; i < sEightPieces.size(); ++i)
    {
        const cEvent08::cGlassPiece& piece = cEvent08::kClearPieces[i];
        EXPECT_EQ(sEightPieces[i].kind, piece.kind) << i;
        EXPECT_EQ(sEightPieces[i].at, (IceVector3{piece.x, piece.y, 0.0f})) << i;
        EXPECT_EQ(sEightPieces[i].sizeA, piece.sizeA) << i;
        EXPECT_EQ(sEightPieces[i].sizeB, piece.sizeB) << i;
        EXPECT_EQ(sEightPieces[i].tag, IceNameHash("Layer2")) << i;
    }
    EXPECT_EQ(sEightPieces[3].at.y, 2496.0f);
    EXPECT_EQ(sEightPieces[3].sizeB, 56.0f);
    EXPECT_TRUE(map->isSequencePlaying(IceNameHash(cEvent08::kClearOutSequence)));
    EXPECT_TRUE(soundStarted(1, cEvent08::kGlassSe));
    EXPECT_TRUE(soundStarted(3, cEvent08::kShatterSe));
    EXPECT_TRUE(shakes.empty()) << "cue 2 does not shake";

    sEightPieces.clear();
    IceVector3 view;
    stage()->getCameraPosition(view);
    cEvent08::playBossRoomCue(cEvent08::kCueCrush);
    ASSERT_EQ(sEightPieces.size(), 3u);
    const int32_t kinds[] = {1, 2, 1};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(sEightPieces[i].kind, kinds[i]) << i;
        EXPECT_EQ(sEightPieces[i].at, (IceVector3{view.x - 24.0f + 24.0f * static_cast<float>(i), view.y, 0.0f}))
            << i;
        EXPECT_EQ(sEightPieces[i].sizeA, 16.0f);
        EXPECT_EQ(sEightPieces[i].sizeB, 80.0f);
    }
    step(1);
    EXPECT_TRUE(map->isSequencePlaying(IceNameHash(cEvent08::kCrushSequence)));
    ASSERT_EQ(shakes.size(), 2u) << "both axes";
    EXPECT_EQ(shakes[0], (std::pair<float, float>{4.0f, 8.0f}));
    cTaskCamera::setShakeObserver(nullptr);

    // Without makers the cues still play their animations and sounds.
    cEvent08::effectMakers() = {};
    sEightPieces.clear();
    cEvent08::playBossRoomCue(cEvent08::kCueClear);
    step(1);
    EXPECT_TRUE(sEightPieces.empty());
}

TEST_F(cEvent08Test, ABatAtTheSecondDefeatIsHeldUnderScriptedControlBeforeTheEnding)
{
    // Vekkel joined: a record of some members joined earns the normal ending's variant 0.
    begin(0, false, kEightVekkel);
    ASSERT_EQ(player()->getCharacter(), kEightVekkel);
    walkIntoTheFirstBattle();
    cEvent08MapTaskBoss* task = bossTask();
    ASSERT_NE(task, nullptr);
    IceTSharedPointer<IceTask> held(task);
    ASSERT_TRUE(runUntil([&] { return towerOf(task) != nullptr && towerOf(task)->getMode() == 1; }, 1500));
    cScriptedBoss::spawn(kEightSecondBossX, kEightArenaY);
    ASSERT_TRUE(runUntil([&] { return stage()->getBossState() == cEventBase::kBossFight; }, 1500));
    player()->moveFlags |= cPlBase::kMoveBatForm2;
    ASSERT_TRUE(runUntil([&] { return stage()->getBossState() == cEventBase::kBossDeathDemoDone; }, 600));
    for (int32_t i = 0; i < 20; ++i)
    {
        betweenFrames([] { cPlWork::endDemoControl(cPlWork::getPlayerLink()); });
        step(1);
        ASSERT_TRUE(demoControl()) << i;
        ASSERT_EQ(task->getEndingStarted(), -1) << i;
    }
    betweenFrames([&] { player()->moveFlags &= ~cPlBase::kMoveBatForm2; });
    ASSERT_TRUE(runUntil([&] { return task->getEndingStarted() != -1; }, 120));
    EXPECT_EQ(task->getEndingStarted(), cEvent08MapTaskBoss::kEndingNormal);
}

TEST_F(cEvent08Test, InABossRushBothBossesAreFoughtAndTheLastRushStageMeetsTheCongratulations)
{
    begin(0, true);
    ASSERT_NE(bossTask(), nullptr) << "the rush enters in the first boss room";
    cEvent08MapTaskBoss* task = bossTask();
    IceTSharedPointer<IceTask> held(task);
    cScriptedBoss::spawn(kEightBossX, kEightFloorY);
    ASSERT_TRUE(runUntil([&] { return towerOf(task) != nullptr && towerOf(task)->getMode() == 1; }, 1500));
    cScriptedBoss::spawn(kEightSecondBossX, kEightArenaY);
    ASSERT_TRUE(runUntil([&] { return !sEightOpened.empty(); }, kEightRoadLimit)) << text(mStates);
    EXPECT_EQ(sEightOpened, (std::vector<int32_t>{kEightCongratulationsScene}));
    EXPECT_EQ(task->getEndingStarted(), -1) << "no ending in a boss rush";
    EXPECT_TRUE(inOrder(mStates, {1, 5, 8, 11, 0, 1, 4, 5, 7, 8, 11})) << text(mStates);
}

TEST_F(cEvent08Test, TheBossTaskWaitsOutTheStagesStartBeforeItsTrigger)
{
    // The rush starts on the first boss room's floor, past the trigger: the task is made at once, while the
    // stage's start still runs.
    begin(0, true);
    ASSERT_NE(bossTask(), nullptr);
    ASSERT_TRUE(runUntil([&] { return stage()->getBossState() == cEventBase::kBossIntro; }, 600));
    const auto starting = std::find(mStageStates.begin(), mStageStates.end(), cEventBase::kStageStarting);
    ASSERT_NE(starting, mStageStates.end());
    const auto play = std::find(starting, mStageStates.end(), cEventBase::kStagePlay);
    ASSERT_NE(play, mStageStates.end()) << text(mStageStates);
    EXPECT_GT(mFrameOf[cEventBase::kBossIntro], mStageFrames[static_cast<size_t>(play - mStageStates.begin())]);
    EXPECT_TRUE(mAt[cEventBase::kBossIntro].fixed);
}

TEST_F(cEvent08Test, ChooseEndingReadsTheJoinedAndDefeatedMembersInOrder)
{
    begin();
    struct cCase
    {
        uint32_t flags;
        int32_t ending;
    };
    const cCase cases[] = {
        {0xFC0u, cEvent08MapTaskBoss::kEndingAwakening}, // all six bits: the defeats come first
        {0xE00u, cEvent08MapTaskBoss::kEndingAwakening},
        {0x1C0u, cEvent08MapTaskBoss::kEndingDarkSide},
        {0x000u, cEvent08MapTaskBoss::kEndingTrue},
        {0x40000000u, cEvent08MapTaskBoss::kEndingTrue}, // other flags are not read
        {0x200u, cEvent08MapTaskBoss::kEndingNormalVariant},
        {0x600u, cEvent08MapTaskBoss::kEndingNormalVariant},
        {0x040u, cEvent08MapTaskBoss::kEndingNormal},
        {0x240u, cEvent08MapTaskBoss::kEndingNormal}, // mixed
        {0x1C0u | 0x200u, cEvent08MapTaskBoss::kEndingDarkSide},
    };
    cGameData* record = sDataManager::instance()->getGameData(sDataManager::kCurrentSlot);
    ASSERT_NE(record, nullptr);
    for (const cCase& c : cases)
    {
        record->reset();
        for (int32_t bit = 0; bit < 32; ++bit)
        {
            if ((c.flags >> bit & 1u) != 0)
            {
                record->setFlag(bit);
            }
        }
        EXPECT_EQ(chooseEnding(), c.ending) << std::hex << c.flags;
    }
    // No record: the flags read 0, with a line saying so.
    sDataManager::instance()->getSystemData()->setCurrentSlot(cSystemData::kNoSlot);
    ASSERT_EQ(sDataManager::instance()->getGameData(sDataManager::kCurrentSlot), nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(chooseEnding(), cEvent08MapTaskBoss::kEndingTrue);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no play-through record"), std::string::npos);
    sDataManager::instance()->getSystemData()->setCurrentSlot(0);
}

TEST_F(cEvent08Test, APlayerWhoDiesInTheFirstFightEndsPlayForTheDeathFlow)
{
    cScriptedBoss::timetable().fight = 100000;
    begin();
    walkIntoTheFirstBattle();
    ASSERT_TRUE(runUntil([&] { return stage()->getBossState() == cEventBase::kBossFight; }, 800));
    betweenFrames([] { cPlWork::kill(cPlWork::getPlayerLink()); });
    // Play ended at once, so the loop builds the stage again and plays it.
    ASSERT_TRUE(runUntil(
        [&]
        {
            return inOrder(mPhases, {cEvent08::kPhasePlay, cEventBase::kPhaseEnded, cEventBase::kPhaseSetUp,
                                     cEvent08::kPhaseStart, cEvent08::kPhasePlay});
        },
        1500))
        << text(mPhases);
}

namespace
{
/// The achievements an ending sets, in order.
class cEightAchievements final : public IceAchievementStore
{
public:
    void setAchievement(const char* name) override { names.emplace_back(name); }
    void storeStats() override {}
    std::vector<std::string> names;
};

/// An ending run straight in the ending room: the boss task's battles stopped and the ending launched on
/// it, decide held so the story text runs fast.
class cEvent08EndingTest : public cEvent08Test
{
protected:
    void SetUp() override
    {
        cEvent08Test::SetUp();
        IceSAchievement::setStore(&mEightStore);
    }
    void TearDown() override
    {
        cEvent08Test::TearDown();
        IceSAchievement::setStore(nullptr);
        if (mEightMadeAchievements)
        {
            IceSAchievement::destroy();
            mEightMadeAchievements = false;
        }
    }

    /// Stage 8 in the ending room with its boss task, the battles stopped.
    cEvent08MapTaskBoss* enterEndingRoom()
    {
        begin();
        if (IceSAchievement::instance() == nullptr)
        {
            IceSAchievement::create();
            mEightMadeAchievements = true;
        }
        putPlayer(cEvent08MapTaskBoss::kEndingPlayerX, cEvent08MapTaskBoss::kEndingFloorY);
        cEvent08MapTaskBoss* task = bossTask();
        if (task != nullptr)
        {
            betweenFrames([task] { task->killTaskGroup(0); });
        }
        return task;
    }
    void holdDecide() { script(frame() + 1, cGmkDemoPicture::kButtonDecide, cAction::kHold); }

    cEightAchievements mEightStore;
    bool mEightMadeAchievements = false;
};
} // namespace

TEST_F(cEvent08EndingTest, TheNormalEndingsVariantOneShowsItsFixedSetUnlocksFiveAndEndsIntoTheCredits)
{
    cEvent08MapTaskBoss* task = enterEndingRoom();
    ASSERT_NE(task, nullptr) << "the ending room is the boss task's";
    IceTSharedPointer<IceTask> held(task);
    holdDecide();
    betweenFrames(
        [task]
        {
            task->launchCoroutine(&cEvent08MapTaskBoss::NormalEnding,
                                  new cEvent08MapTaskBoss::IceCoArgsNormalEnding(1), 1);
        });
    step(2);
    EXPECT_FALSE(sGameManager::instance()->isCounting());
    EXPECT_TRUE(scene()->getContext().isInputLock());
    ASSERT_TRUE(runUntil([&] { return task->pictureA.get() != nullptr; }, 300));
    EXPECT_NEAR(player()->getPos().x, cEvent08MapTaskBoss::kEndingPlayerX, 1.0f);
    EXPECT_NE(task->quake.get(), nullptr);
    auto* picture = dynamic_cast<cGmkDemo01*>(task->pictureA.get());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getKind(), 7) << "variant 1's fixed set";
    EXPECT_EQ(sApplication::instance()->getBgmNumber(), cEvent08MapTaskBoss::kNormalEndingBgm);
    EXPECT_TRUE(mEightStore.names.empty()) << "the achievement waits for the picture's intro";
    ASSERT_TRUE(runUntil([&] { return picture->hasDemoFlags(cGmkDemoStoryBits::kInDone); }, 600));
    step(2);
    EXPECT_EQ(mEightStore.names, (std::vector<std::string>{"NEW_ACHIEVEMENT_1_5"}));
    // Play time stays stopped until the stage end, and the text's end is waited on without a limit.
    bool countedEarly = false;
    ASSERT_TRUE(runUntil(
        [&]
        {
            countedEarly = countedEarly || (sEightOpened.empty() && task->pictureA.get() != nullptr &&
                                            !picture->hasDemoFlags(cGmkDemoStoryBits::kOutDone) &&
                                            sGameManager::instance()->isCounting());
            return !sEightOpened.empty();
        },
        3000));
    EXPECT_FALSE(countedEarly);
    EXPECT_EQ(sEightOpened, (std::vector<int32_t>{kEightCreditsScene}));
    EXPECT_EQ(mEightStore.names, (std::vector<std::string>{"NEW_ACHIEVEMENT_1_5"}));
}

namespace
{
/// One ending as the room runs it: how it is launched, its achievement, where the player stands, which
/// picture closes it and whether it loads the final boss's set.
struct cEightEndingCase
{
    const char* name;
    bool (cEvent08MapTaskBoss::*body)(IceTask::IceContext&, IceTask::IceContext::Stack&);
    int32_t variant;
    const char* achievement;
    float playerX;
    bool darkPicture;
    bool finalBossSet;
};
const cEightEndingCase kEightEndingCases[] = {
    {"normal 0", &cEvent08MapTaskBoss::NormalEnding, 0, "NEW_ACHIEVEMENT_1_4", 7264.0f, false, false},
    {"true", &cEvent08MapTaskBoss::TrueEnding, -1, "NEW_ACHIEVEMENT_1_0", 7264.0f, false, false},
    {"dark side", &cEvent08MapTaskBoss::DarkSideEnding, -1, "NEW_ACHIEVEMENT_1_1", 7224.0f, true, false},
    {"awakening", &cEvent08MapTaskBoss::AwakeingEnding, -1, "NEW_ACHIEVEMENT_1_3", 7224.0f, true, true},
};

bool eightHoldsSet(const cEvent08MapTaskBoss& task, const char* part)
{
    return std::any_of(task.getHeldSpriteSets().begin(), task.getHeldSpriteSets().end(),
                       [part](const IceRes::SPtr& set)
                       { return set.get() != nullptr && set->name().find(part) != std::string::npos; });
}

void launchEightEnding(cEvent08MapTaskBoss* task, const cEightEndingCase& c)
{
    IceTask::IceCoArgs* args = c.variant >= 0 ? new cEvent08MapTaskBoss::IceCoArgsNormalEnding(c.variant)
                                              : new IceTask::IceCoArgs;
    task->launchCoroutine(c.body, args, 1);
}
} // namespace

TEST_F(cEvent08EndingTest, EachEndingPlacesThePlayerUnlocksItsAchievementBeforeItsPictureAndEndsIntoTheCredits)
{
    for (const cEightEndingCase& c : kEightEndingCases)
    {
        SCOPED_TRACE(c.name);
        mEightStore.names.clear();
        cEvent08MapTaskBoss* task = enterEndingRoom();
        ASSERT_NE(task, nullptr);
        IceTSharedPointer<IceTask> held(task);
        holdDecide();
        betweenFrames([task, &c] { launchEightEnding(task, c); });
        IceWeakLink<cWork>& picture = c.darkPicture ? task->pictureB : task->pictureA;
        ASSERT_TRUE(runUntil([&] { return picture.get() != nullptr; }, 3000));
        EXPECT_NEAR(player()->getPos().x, c.playerX, 1.0f);
        EXPECT_FALSE(sGameManager::instance()->isCounting());
        EXPECT_EQ(eightHoldsSet(*task, "Demo_Bs10"), c.finalBossSet);
        EXPECT_TRUE(eightHoldsSet(*task, "Demo_bs09"));
        if (c.variant < 0)
        {
            EXPECT_EQ(mEightStore.names, (std::vector<std::string>{c.achievement})) << "before the picture";
        }
        ASSERT_TRUE(runUntil([&] { return !sEightOpened.empty(); }, 3000));
        EXPECT_EQ(sEightOpened, (std::vector<int32_t>{kEightCreditsScene}));
        EXPECT_EQ(mEightStore.names, (std::vector<std::string>{c.achievement}));
        held.reset();
        TearDown();
        SetUp();
    }
}

TEST_F(cEvent08EndingTest, TheDarkSideEndingGoesOnWhenItsCoreAndCopiesAreGone)
{
    cEvent08MapTaskBoss* task = enterEndingRoom();
    ASSERT_NE(task, nullptr);
    IceTSharedPointer<IceTask> held(task);
    holdDecide();
    betweenFrames([task] { launchEightEnding(task, kEightEndingCases[2]); });
    ASSERT_TRUE(runUntil([&] { return task->core.get() != nullptr; }, 300));
    betweenFrames(
        [task]
        {
            for (IceWeakLink<cWork>* link : {&task->core, &task->copyTorhaven, &task->copyCorvia})
            {
                if (cWork* work = link->get())
                {
                    work->requestEnd();
                }
            }
        });
    ASSERT_TRUE(runUntil([&] { return !sEightOpened.empty(); }, 3000)) << "no wait on a gone actor holds it";
    EXPECT_EQ(mEightStore.names, (std::vector<std::string>{"NEW_ACHIEVEMENT_1_1"}));
}

TEST_F(cEvent08EndingTest, TheLanguagePicksTheTextSet)
{
    begin();
    for (const int32_t language : {0, 1})
    {
        SCOPED_TRACE(language);
        sDataManager::instance()->getSystemData()->setLanguage(language);
        const std::string sets = cEvent08MapTaskBoss::endingSets("Ending00.osb", false);
        EXPECT_EQ(sets, language == 0 ? "Ending00.osb/Patch:EndingText00.osb/Demo_bs09.osb"
                                      : "Ending00.osb/EndingText00_en.osb/Demo_bs09.osb");
    }
    EXPECT_EQ(cEvent08MapTaskBoss::endingSets("Ending01.osb", true),
              "Ending01.osb/EndingText00_en.osb/Demo_bs09.osb/Demo_Bs10.osb");
    // The choice is saved: later programs follow the locale again.
    sDataManager::instance()->getSystemData()->followSystemLanguage();
}

TEST_F(cEvent08EndingTest, TheCopiesFaceLeftAndTheDarkSidesDashWaitsOnTheTorhavenCopysBusyFlag)
{
    cEvent08MapTaskBoss* task = enterEndingRoom();
    ASSERT_NE(task, nullptr);
    IceTSharedPointer<IceTask> held(task);
    betweenFrames([task] { launchEightEnding(task, kEightEndingCases[2]); });
    ASSERT_TRUE(runUntil([&] { return !mEightStore.names.empty(); }, 600));
    for (IceWeakLink<cWork>* link : {&task->copyTorhaven, &task->copyCorvia, &task->copyOstric, &task->copyVekkel})
    {
        auto* copy = dynamic_cast<cGmkBs10Character*>(link->get());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->getDirection(), 1) << "faced left once it had lived a frame";
    }
    auto* torhaven = dynamic_cast<cGmkBs10Character*>(task->copyTorhaven.get());
    auto* core = dynamic_cast<cGmkDemo02*>(task->core.get());
    ASSERT_NE(core, nullptr);
    ASSERT_TRUE(runUntil([&] { return (torhaven->flags & cGmkBs10Character::kBusy) != 0; }, 1200));
    EXPECT_EQ(torhaven->getMotionIndex(), torhaven->getDashMotion());
    // While the dash runs the core is not asked on.
    while ((torhaven->flags & cGmkBs10Character::kBusy) != 0)
    {
        EXPECT_EQ(core->getActFlags() & cGmkDemo02::kRequestCoreMoveCenter2, 0);
        EXPECT_EQ(torhaven->getMotionIndex(), torhaven->getDashMotion());
        ASSERT_LT(frame(), 5000);
        step(1);
    }
    step(1);
    EXPECT_EQ(torhaven->getMotionIndex(), torhaven->getGuardMotion());
    EXPECT_NEAR(torhaven->getPos().x, 7392.0f, 4.0f);
}

TEST_F(cEvent08EndingTest, TheDelayedFadeClearsTheCoveredScreenTwoFramesAfterThePictureCame)
{
    cEvent08MapTaskBoss* task = enterEndingRoom();
    ASSERT_NE(task, nullptr);
    IceTSharedPointer<IceTask> held(task);
    betweenFrames([task] { launchEightEnding(task, {"normal 1", &cEvent08MapTaskBoss::NormalEnding, 1}); });
    ASSERT_TRUE(runUntil([&] { return task->pictureA.get() != nullptr; }, 600));
    const int32_t pictured = frame();
    EXPECT_EQ(scene()->getScreenMask()->getCurrentColor().a, 1.0f) << "covered when the picture comes";
    int32_t cleared = -1;
    while (cleared < 0 && frame() < pictured + 10)
    {
        step(1);
        if (scene()->getScreenMask()->getCurrentColor().a == 0.0f)
        {
            cleared = frame();
        }
    }
    EXPECT_GE(cleared - pictured, 2) << "held covered for its delay";
    EXPECT_LE(cleared - pictured, 4);
}

TEST_F(cEvent08EndingTest, TheAwakeningPlaysItsCuesInOrderThenItsMusicAndPicture)
{
    cEvent08MapTaskBoss* task = enterEndingRoom();
    ASSERT_NE(task, nullptr);
    IceTSharedPointer<IceTask> held(task);
    holdDecide();
    betweenFrames([task] { launchEightEnding(task, kEightEndingCases[3]); });
    ASSERT_TRUE(runUntil([&] { return task->pictureB.get() != nullptr; }, 3000));
    EXPECT_EQ(sApplication::instance()->getBgmNumber(), cEvent08MapTaskBoss::kDarkEndingBgm);
    EXPECT_NE(task->finalBoss.get(), nullptr);
    EXPECT_EQ(task->copyCorvia.get(), nullptr) << "the Torhaven copy stands alone";
    auto* picture = dynamic_cast<cGmkDemo04*>(task->pictureB.get());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getKind(), 0);
    // The soul's taking, its grip and the final boss's pose, in that order.
    std::vector<size_t> at;
    for (const uint32_t hash : {cEvent08MapTaskBoss::kSeSoulGet, cEvent08MapTaskBoss::kSeSoulGrip,
                                cEvent08MapTaskBoss::kSeFinalPose})
    {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%08x", hash);
        const auto found = std::find_if(records().begin(), records().end(),
                                        [&](const std::string& r)
                                        { return r.find(hex) != std::string::npos && r.find("started") != std::string::npos; });
        ASSERT_NE(found, records().end()) << hex;
        at.push_back(static_cast<size_t>(found - records().begin()));
    }
    EXPECT_LT(at[0], at[1]);
    EXPECT_LT(at[1], at[2]);
}
