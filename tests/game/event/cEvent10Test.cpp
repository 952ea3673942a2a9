// The boss rush's hub on its own map of the data set, in the room runner, played by the game's own
// characters (their sprite sets give the body the warp stone's attack box meets): its set-up, its phases,
// the warp to the next boss stage once the player walked into the stone, the warp refused for a boss-rush
// stage with no boss stage, and the loop through stage 1's boss room and back (a death, then a boss
// cleared) with stage 1's own event.

#include "game/event/cEvent10.h"

#include "engine/core/IceNameHash.h"
#include "engine/world/IceScroll.h"
#include "game/event/cEvent01.h"
#include "game/event/cEvent01MapTask.h"
#include "game/framework/cGameData.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneContext.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/gimmick/cGmk39.h"
#include "game/hud/cHudStart.h"
#include "game/player/cPlBase.h"
#include "game/scene/cSceneParams.h"
#include "game/scene/cSceneStage.h"
#include "tests/game/support/cPngFile.h"
#include "tests/game/support/cRoomRunner.h"
#include "tests/game/support/cStageRoad.h"
#include "tests/game/support/cStageOneStandIns.h"
#include "tests/game/support/cTestSeams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{
using cStageRoad::inOrder;
using cStageRoad::text;

/// The hub's floor, the start markers' x and the warp stone's x (map10.stbdesc).
constexpr float kHubFloorY = 272.0f;
constexpr float kHubStartX = 120.0f;
constexpr float kStoneX = 1000.0f;
/// Where a walk to the stone starts when it does not start at the markers: the stone is in view.
constexpr float kShortOfTheStoneX = kStoneX - 120.0f;
/// The logical button that walks right.
constexpr int32_t kHubButtonRight = 1;
/// Frames the walk from the markers to the stone may take.
constexpr int32_t kWalkLimit = 1200;

/// The stage scenes the hub and the flows opened, with their records.
struct cHubOpened
{
    int32_t stage = 0;
    int32_t index = 0;
    /// What the hub had left when the scene was made: its scroll map, player and HUD.
    bool hubIntact = false;
    /// The record in use's stage and changed mark then.
    int32_t recordStage = 0;
    bool recordDirty = false;
};
std::vector<cHubOpened> sHubOpened;
int32_t sHubTitlesMade = 0;
bool sTitleFoundHubIntact = false;
int32_t sBossStateAtTitle = -2;
/// With true, the stage scenes of the hub and of stage 1 are built (with their events); every other stage
/// scene is a stand-in that stays.
bool sFollowStages = false;
/// With true, every stage scene but the hub's and stage 1's is the game's own.
bool sRealStage = false;
cSceneStageParams sNext(cSceneStageParams::kBossRushHubStage, cSceneStageParams::kBossRushHubIndex);
cSceneManager::cSceneFactory sHubRunnerStage = nullptr;
/// The hub's event while a test holds it.
cEventBase* sHub = nullptr;

bool hubIntact()
{
    return sHub != nullptr && sHub->getScroll() != nullptr && sHub->getPlayer() != nullptr && sHub->getHud() != nullptr;
}

cGameData* recordInUse()
{
    return sDataManager::instance()->getGameData(sDataManager::kCurrentSlot);
}

/// The scene that stands in for a stage or the title: it stays.
class cHubStayScene final : public cScene
{
public:
    cHubStayScene(cSceneManager* manager, IceWndView* view, cScene* parent) : cScene(manager, view, parent) {}
};

cScene* makeHubStage(cSceneManager* m, IceWndView* v, cSceneParams* p, cScene* parent)
{
    const auto* params = dynamic_cast<const cSceneStageParams*>(p);
    cHubOpened opened;
    opened.stage = params != nullptr ? params->stageNo : -1;
    opened.index = params != nullptr ? params->stageIndex : -1;
    opened.hubIntact = hubIntact();
    opened.recordStage = recordInUse() != nullptr ? recordInUse()->getCurrentStage() : -1;
    opened.recordDirty = recordInUse() != nullptr && recordInUse()->isDirty();
    sHubOpened.push_back(opened);
    const bool built = params != nullptr && (params->stageIndex == cSceneStageParams::kBossRushHubIndex ||
                                             params->stageIndex == 0);
    if (sFollowStages && built)
    {
        sNext = *params;
        return sHubRunnerStage(m, v, p, parent);
    }
    if (sRealStage && !built)
    {
        return cSceneStage::make(m, v, p, parent);
    }
    return new cHubStayScene(m, v, parent);
}

cScene* makeHubTitle(cSceneManager* m, IceWndView* v, cSceneParams* /*p*/, cScene* parent)
{
    ++sHubTitlesMade;
    sTitleFoundHubIntact = hubIntact();
    sBossStateAtTitle = sHub != nullptr ? sHub->getBossState() : -2;
    return new cHubStayScene(m, v, parent);
}

/// The event of the stage the runner's scene is asked for: the hub, or stage 1's.
cEventBase* makeHubEvent(const cSceneStageParams& /*params*/)
{
    // The events keep the records they were made with, so these outlive them.
    static cSceneStageParams hub(cSceneStageParams::kBossRushHubStage, cSceneStageParams::kBossRushHubIndex);
    static cSceneStageParams one(1, 0);
    if (sNext.stageIndex == 0)
    {
        return new cEvent01(one);
    }
    return new cEvent10(hub);
}

std::vector<std::string> sHubLoads;
void recordHubLoad(const char* kind, const char* name)
{
    sHubLoads.push_back(std::string(kind) + " " + name);
}

class cEvent10Test : public cRoomRunner
{
protected:
    void SetUp() override {}
    void TearDown() override
    {
        mHub.reset();
        sHub = nullptr;
        // Before the game stops: the stage id's stand-in reaches the runner's stage scene, which goes with it.
        mGameScenes.restore();
        sHubRunnerStage = nullptr;
        stopGame();
        setEventFactory(nullptr);
        cTestSeams::setLoadObserver(nullptr);
        cScriptedBoss::timetable() = {};
    }

    /// The hub in a new boss rush whose next boss stage is `bossStage` (or, without `rush`, a story game in
    /// slot 0), run until play begins. The player is the game's own character: the room runner's stand-in
    /// has no sprite set, so no body box, and nothing would touch the stone.
    void begin(int32_t bossStage, bool rush = true, cOptions options = {})
    {
        options.beforeStartup = [] { cEventBase::setPlayerFactory(nullptr); };
        sHubOpened.clear();
        sHubLoads.clear();
        sHubTitlesMade = 0;
        sTitleFoundHubIntact = false;
        sBossStateAtTitle = -2;
        sFollowStages = false;
        sRealStage = false;
        sNext = cSceneStageParams(cSceneStageParams::kBossRushHubStage, cSceneStageParams::kBossRushHubIndex);
        cTestSeams::setLoadObserver(&recordHubLoad);
        setEventFactory(&makeHubEvent);
        startGame(options);
        registerTypes(cStageOneStandIns::standIns());
        mGameScenes.put(cSceneStage::kTitleSceneId, &makeHubTitle);
        sHubRunnerStage = cSceneManager::findFactory(cSceneStage::kSceneId);
        mGameScenes.put(cSceneStage::kSceneId, &makeHubStage);
        sDataManager::instance()->getSystemData()->setCurrentSlot(0);
        cGameData& slot = *sDataManager::instance()->getGameData(0);
        slot.startNewGame(0, 0);
        slot.setFlag(cEvent01::kFlagOpeningSeen);
        slot.setDirty(false);
        sGameManager& game = *sGameManager::instance();
        if (rush)
        {
            cGameData& record = sDataManager::instance()->bossRushRecord();
            record.startBossRush(0, false);
            game.setGameData(&record);
            game.resetRunForStage();
            game.setBossRush(true, false, false);
        }
        else
        {
            game.setGameData(&slot);
        }
        game.setBossRushBossNumber(bossStage);
        holdHub();
        watchHub();
        ASSERT_TRUE(runUntil([&] { return hub() != nullptr && hub()->getPhase() == 2; }, 1500));
        step(2);
    }

    cEvent10* hub() { return dynamic_cast<cEvent10*>(stageEvent()); }
    cPlBase* player() { return stageEvent() != nullptr ? dynamic_cast<cPlBase*>(stageEvent()->getPlayer()) : nullptr; }

    /// Holds the hub's event: the warp's checks read it while its scene goes.
    void holdHub()
    {
        mHub = hub();
        sHub = mHub.get();
    }

    /// The phase, stage state, music, input lock and the player's entry each frame the hub runs.
    void watchHub()
    {
        afterEachFrame(
            [this]
            {
                cEvent10* event = hub();
                if (event == nullptr)
                {
                    return;
                }
                auto push = [](std::vector<int32_t>& seen, int32_t value)
                {
                    if (seen.empty() || seen.back() != value)
                    {
                        seen.push_back(value);
                    }
                };
                push(mPhases, event->getPhase());
                push(mStageStates, event->getStageState());
                if (event->getPhase() != cEventBase::kPhaseSetUp && event->getPendingSetLayers() != 0)
                {
                    mLeftSetUpEarly = true;
                }
                if (const auto* p = player(); p != nullptr && (p->controlFlags & cPlBase::kControlEntryReplay) != 0)
                {
                    mEntryAtPhase.push_back(event->getPhase());
                }
                const cSceneContext& context = scene()->getContext();
                mCameraLocked = mCameraLocked || context.cameraMinX != cSceneContext::kNoLowerLimit ||
                                context.cameraMaxX != cSceneContext::kNoUpperLimit ||
                                context.cameraMinY != cSceneContext::kNoLowerLimit ||
                                context.cameraMaxY != cSceneContext::kNoUpperLimit;
                mBanner = mBanner || cStageRoad::layerHolds<cHudStart>(cHudStart::kSceneLayer);
            });
    }

    /// The warp stone the hub's set layer made, or null.
    cGmk39* stone() { return cStageRoad::firstOn<cGmk39>(cGmk39::kLayer); }

    /// The player walks right, from `fromX` on the floor (or from where the hub put him), until the warp
    /// stone is touched; nothing else writes bossState. The touch is no blow, and it is the stone that
    /// holds bossState at 2 from then on.
    void walkIntoTheStone(float fromX = kHubStartX, bool placed = true)
    {
        if (placed)
        {
            betweenFrames([&] { hub()->placePlayer({fromX, kHubFloorY + 8.0f, 0.0f}, 1.0f); });
        }
        step(1);
        ASSERT_NE(player(), nullptr);
        const int32_t vital = player()->getVital();
        EXPECT_EQ(hub()->getBossState(), cEventBase::kBossIdle);
        script(frame() + 1, kHubButtonRight, cAction::kHold);
        ASSERT_TRUE(runUntil([&] { return stone() != nullptr && stone()->isTouched(); }, kWalkLimit))
            << "the player stopped at x " << player()->getPos().x;
        script(frame() + 1, kHubButtonRight, cAction::kRelease);
        EXPECT_NEAR(player()->getPos().x, kStoneX, 20.0f) << "touched where the stone stands";
        EXPECT_EQ(player()->getVital(), vital) << "a touch is no blow";
    }

    /// How often the sound `hash` started since the game began.
    int32_t started(uint32_t hash) const
    {
        char text[32];
        std::snprintf(text, sizeof text, "0x%08x started", hash);
        return static_cast<int32_t>(std::count_if(records().begin(), records().end(), [&](const std::string& line)
                                                  { return line.find(text) != std::string::npos; }));
    }
    /// The first record line holding `text`, or −1.
    int32_t lineOf(const std::string& text) const
    {
        for (size_t i = 0; i < records().size(); ++i)
        {
            if (records()[i].find(text) != std::string::npos)
            {
                return static_cast<int32_t>(i);
            }
        }
        return -1;
    }
    static std::string seqText(const char* name)
    {
        char text[48];
        std::snprintf(text, sizeof text, "seq 0x%08x started", IceNameHash(name));
        return text;
    }
    static std::string soundText(uint32_t hash)
    {
        char text[32];
        std::snprintf(text, sizeof text, "0x%08x started", hash);
        return text;
    }

    IceTSharedPointer<cEventBase> mHub;
    /// The hub's title and stage stand-ins, for as long as each game runs.
    cSceneSlots mGameScenes;
    std::vector<int32_t> mPhases;
    std::vector<int32_t> mStageStates;
    std::vector<int32_t> mEntryAtPhase;
    bool mLeftSetUpEarly = false;
    bool mCameraLocked = false;
    bool mBanner = false;
};

TEST_F(cEvent10Test, InitLoadsThePlainPlacementRegistersTheGridsAndWaitsForTheSetLayers)
{
    begin(3);
    ASSERT_FALSE(sHubLoads.empty());
    EXPECT_EQ(sHubLoads.front(), "stb map10.stb") << "the hub's placement is not a patched one";
    EXPECT_NE(std::find(sHubLoads.begin(), sHubLoads.end(), "scb map10.scb"), sHubLoads.end());
    EXPECT_NE(std::find(sHubLoads.begin(), sHubLoads.end(), "sound GROUP_TITLE"), sHubLoads.end());

    // The map-task grid (the hub's factory, the event as user), the camera locks, then slots 0, 1 and 2.
    IceScroll* scroll = hub()->getScroll();
    ASSERT_NE(scroll, nullptr);
    std::vector<uintptr_t> users;
    for (const auto& layer : scroll->getMapTaskLayers())
    {
        EXPECT_EQ(layer->getWidth(), 3);
        EXPECT_EQ(layer->getHeight(), 3);
        users.push_back(layer->getUser());
    }
    const std::vector<uintptr_t> expected = {
        reinterpret_cast<uintptr_t>(hub()), 0, reinterpret_cast<uintptr_t>(hub()->findSetLayerControl(0)),
        reinterpret_cast<uintptr_t>(hub()->findSetLayerControl(1)),
        reinterpret_cast<uintptr_t>(hub()->findSetLayerControl(2))};
    EXPECT_EQ(users, expected);
    EXPECT_EQ(scroll->getMapTaskLayers().front()->getCurrentTask(), nullptr) << "no room of the hub has a map task";
    EXPECT_EQ(hub()->findSetLayerControl(0)->getCurrentName().getText(), std::string("Layer1"));
    EXPECT_EQ(hub()->findSetLayerControl(1)->getCurrentName().getText(), std::string("Layer2"));
    EXPECT_EQ(hub()->findSetLayerControl(2)->getCurrentName().getText(), std::string("Layer2"));
    EXPECT_FALSE(mLeftSetUpEarly) << "the set-up is over only once no set layer is loading";
    EXPECT_EQ(cEvent10::createMapTask(*scroll->getMapTaskLayers().front(), *scroll,
                                      reinterpret_cast<uintptr_t>(hub()), 0x80),
              nullptr);

    // The player on the west room's floor, and the stone in the east room.
    ASSERT_NE(player(), nullptr);
    EXPECT_NEAR(player()->getPos().x, kHubStartX, 1.0f);
    EXPECT_NEAR(player()->getPos().y, kHubFloorY, 1.0f);
}

TEST_F(cEvent10Test, TheHubComesUpWithItsMusicAndTheEntryAndUnlocksInputAlsoInABossRush)
{
    for (const bool rush : {true, false})
    {
        SCOPED_TRACE(rush ? "boss rush" : "no boss rush");
        begin(3, rush);
        EXPECT_TRUE(inOrder(mPhases, {cEventBase::kPhaseSetUp, 1, 2})) << text(mPhases);
        EXPECT_TRUE(inOrder(mStageStates, {cEventBase::kStageStarting, cEventBase::kStagePlay}))
            << text(mStageStates);
        EXPECT_EQ(sApplication::instance()->getBgmNumber(), 12);
        EXPECT_FALSE(mEntryAtPhase.empty()) << "the player plays its entry";
        EXPECT_FALSE(scene()->getContext().isInputLock());
        EXPECT_TRUE(sGameManager::instance()->isCounting());
        EXPECT_NE(sGameManager::instance()->getStageEntered(), 0u);
        EXPECT_EQ(hub()->getBossState(), cEventBase::kBossIdle);
        TearDown();
    }
}

TEST_F(cEvent10Test, TheHubShowsNoBannerAndLocksNoCameraWhereverThePlayerGoes)
{
    begin(3);
    for (const float x : {600.0f, 1100.0f, 150.0f})
    {
        betweenFrames([&] { hub()->placePlayer({x, kHubFloorY + 8.0f, 0.0f}, 1.0f); });
        step(30);
    }
    EXPECT_FALSE(mBanner);
    EXPECT_FALSE(mCameraLocked);
}

TEST_F(cEvent10Test, WalkingIntoTheStoneWarpsOnceToTheNextBossStageAndRecordsItInTheBossRushRecord)
{
    struct cCase
    {
        int32_t bossStage;
        /// The boss-rush record's stage before the warp.
        int32_t recordStage;
        bool changed;
    };
    const cCase cases[] = {{3, 10, true}, {3, 3, false}, {1, 10, true}, {8, 10, true}};
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "boss stage " << c.bossStage << ", record at " << c.recordStage);
        begin(c.bossStage);
        cGameData& record = sDataManager::instance()->bossRushRecord();
        record.setStage(c.recordStage);
        record.setDirty(false);
        EXPECT_EQ(started(0x2D09351Au), 0);
        walkIntoTheStone(kShortOfTheStoneX);
        ASSERT_TRUE(runUntil([&] { return !sHubOpened.empty(); }, 120));
        ASSERT_EQ(sHubOpened.size(), 1u);
        EXPECT_EQ(sHubOpened[0].stage, c.bossStage);
        EXPECT_EQ(sHubOpened[0].index, c.bossStage - 1);
        EXPECT_FALSE(sHubOpened[0].hubIntact) << "the hub's objects go before the boss stage comes";
        EXPECT_EQ(sHubOpened[0].recordStage, c.bossStage);
        EXPECT_EQ(sHubOpened[0].recordDirty, c.changed);
        // Paused, locked, both cues, then the wipe.
        EXPECT_FALSE(sGameManager::instance()->isCounting());
        EXPECT_TRUE(mHub->getPhase() == 2);
        const int32_t cue = lineOf(soundText(0x2D09351Au));
        const int32_t cue2 = lineOf(soundText(0x2D0935A7u));
        const int32_t wipe = lineOf(seqText("Tate_Out"));
        EXPECT_GE(cue, 0);
        EXPECT_GE(cue2, 0);
        EXPECT_GT(wipe, std::max(cue, cue2));
        // The stone wrote 2 every frame until the hub's objects went; nothing warps again.
        step(30);
        EXPECT_EQ(sHubOpened.size(), 1u);
        EXPECT_EQ(started(0x2D09351Au), 1);
        EXPECT_EQ(started(0x2D0935A7u), 1);
        for (int32_t i = 0; i < sDataManager::kSlotCount; ++i)
        {
            EXPECT_FALSE(sDataManager::instance()->getGameData(i)->isDirty()) << "slot " << i;
        }
        TearDown();
    }
}

TEST_F(cEvent10Test, ABossRushStageWithNoBossStageIsLoggedOnceAndGoesToTheTitleWithNothingRemoved)
{
    for (const int32_t bossStage : {0, 9})
    {
        SCOPED_TRACE(bossStage);
        begin(bossStage);
        testing::internal::CaptureStderr();
        walkIntoTheStone(kShortOfTheStoneX);
        const bool left = runUntil([&] { return sHubTitlesMade > 0; }, 120);
        step(30);
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(left);
        const std::string line =
            "game: the boss rush has no boss stage " + std::to_string(bossStage) + " to warp to; going back to the title.\n";
        EXPECT_NE(log.find(line), std::string::npos) << log;
        EXPECT_EQ(log.find(line), log.rfind(line)) << log;
        EXPECT_EQ(sHubTitlesMade, 1);
        EXPECT_TRUE(sTitleFoundHubIntact) << "nothing of the hub is removed before it leaves";
        EXPECT_EQ(sBossStateAtTitle, cEventBase::kBossIdle);
        EXPECT_TRUE(sHubOpened.empty()) << "no stage is warped to";
        EXPECT_EQ(started(0x2D09351Au), 0);
        EXPECT_TRUE(static_cast<cEvent10*>(mHub.get())->isWarpRefused());
        TearDown();
    }
}

TEST_F(cEvent10Test, ADeathAtStageOnesBossBringsTheHubBackWithTheSameBossAndAClearWithTheNextOne)
{
    begin(1);
    sFollowStages = true;
    // The whole floor, from the markers to the stone.
    walkIntoTheStone(kHubStartX, false);
    ASSERT_TRUE(runUntil([&] { return dynamic_cast<cEvent01*>(stageEvent()) != nullptr; }, 300));
    ASSERT_TRUE(runUntil([&] { return stageEvent()->getPhase() == cEvent01::kPhasePlay && player() != nullptr; }, 1500));
    step(10);
    {
        SCOPED_TRACE("a death in the boss room");
        betweenFrames([&] { stageEvent()->launchPlayerDead(); });
        ASSERT_TRUE(runUntil([&] { return hub() != nullptr; }, 1500));
        ASSERT_EQ(sHubOpened.size(), 2u);
        EXPECT_EQ(sHubOpened[0].stage, 1);
        EXPECT_EQ(sHubOpened[1].stage, cSceneStageParams::kBossRushHubStage);
        EXPECT_EQ(sHubOpened[1].index, cSceneStageParams::kBossRushHubIndex);
        EXPECT_EQ(sGameManager::instance()->getBossRushBossNumber(), 1) << "the same boss is next";
        EXPECT_EQ(sDataManager::instance()->bossRushRecord().getCurrentStage(), cSceneStageParams::kBossRushHubStage);
    }
    holdHub();
    ASSERT_TRUE(runUntil([&] { return hub()->getPhase() == 2; }, 1500));
    step(2);
    {
        SCOPED_TRACE("the boss cleared");
        walkIntoTheStone(kShortOfTheStoneX);
        ASSERT_TRUE(runUntil([&] { return dynamic_cast<cEvent01*>(stageEvent()) != nullptr; }, 300));
        ASSERT_EQ(sHubOpened.size(), 3u);
        EXPECT_EQ(sHubOpened[2].stage, 1);
        // The scripted boss goes through its hand-shake to 11; the boss road ends the stage.
        ASSERT_TRUE(runUntil([&] { return hub() != nullptr; }, 6000));
        ASSERT_EQ(sHubOpened.size(), 4u);
        EXPECT_EQ(sHubOpened[3].stage, cSceneStageParams::kBossRushHubStage);
        EXPECT_EQ(sGameManager::instance()->getBossRushBossNumber(), 2) << "the next boss is queued";
    }
    for (int32_t i = 0; i < sDataManager::kSlotCount; ++i)
    {
        EXPECT_FALSE(sDataManager::instance()->getGameData(i)->isDirty()) << "slot " << i;
    }
}

TEST_F(cEvent10Test, ThePictureOfTheHubShowsThePlayerAndTheStoneStandingOnTheFloor)
{
    cOptions options;
    options.openGL = true;
    begin(3, true, options);
    // Short of the stone, so it is not touched; the camera settles on the east room.
    betweenFrames([&] { hub()->placePlayer({kShortOfTheStoneX, kHubFloorY + 8.0f, 0.0f}, 1.0f); });
    step(60);
    ASSERT_NE(stone(), nullptr);
    EXPECT_FALSE(stone()->isTouched());
    IceVector3 camera;
    hub()->getCameraPosition(camera);
    captureNextFrame();
    step(1);
    ASSERT_GT(frameWidth(), 0);
    EXPECT_TRUE(keepPicture("boss-rush-hub"));
    // The stone (violet, 24 x 32, standing on the floor) and the floor's colour under it.
    int32_t violet = 0;
    for (float dx = -10.0f; dx <= 10.0f; dx += 2.0f)
    {
        for (float dy = 2.0f; dy <= 30.0f; dy += 2.0f)
        {
            const uint32_t c = screenPixel(kStoneX + dx - camera.x, kHubFloorY + dy - camera.y) & 0xFFFFFFu;
            violet += c == 0x8040C0u ? 1 : 0;
        }
    }
    EXPECT_GT(violet, 20) << "the stone stands where the placement puts it";
    // The player (the first character's orange body, 16 x 24, standing on the floor).
    int32_t orange = 0;
    for (float dx = -6.0f; dx <= 6.0f; dx += 2.0f)
    {
        for (float dy = 2.0f; dy <= 22.0f; dy += 2.0f)
        {
            const uint32_t c =
                screenPixel(player()->getPos().x + dx - camera.x, kHubFloorY + dy - camera.y) & 0xFFFFFFu;
            orange += c == 0xE08020u ? 1 : 0;
        }
    }
    EXPECT_GT(orange, 30) << "the player is drawn where he stands";
    EXPECT_EQ(screenPixel(kStoneX - camera.x, kHubFloorY - 8.0f - camera.y) & 0xFFFFFFu, 0x7A6A9Au)
        << "the floor";
}

TEST_F(cEvent10Test, AWarpToABossStageWhoseEventIsNotBuiltMeetsTheStageScenesWayBackToTheTitle)
{
    // The last boss stage, its event taken out as if it were not built.
    struct cNoStageEvents
    {
        cNoStageEvents()
        {
            cTestSeams::setStageEventFactory([](const cSceneStageParams&) -> cEventBase* { return nullptr; });
        }
        ~cNoStageEvents() { cTestSeams::setStageEventFactory(nullptr); }
    } noStageEvents;
    begin(8);
    sRealStage = true;
    testing::internal::CaptureStderr();
    walkIntoTheStone(kShortOfTheStoneX);
    const bool left = runUntil([&] { return sHubTitlesMade > 0; }, 300);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(left);
    ASSERT_EQ(sHubOpened.size(), 1u);
    EXPECT_EQ(sHubOpened[0].stage, 8);
    EXPECT_NE(log.find("game: stage 8 (index 7) has no stage event."), std::string::npos) << log;
    EXPECT_NE(log.find("going back to the title"), std::string::npos) << log;
}
} // namespace
