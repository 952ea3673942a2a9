// The stage's set-up on the test data set and on small room maps: what it loads and in which order, where
// the player starts, the camera locks and set layers of the room grids, and the stage's start.

#include "game/event/cEvent01.h"
#include "game/event/cEventBase.h"
#include "game/event/cEventBaseSetLayerTask.h"

#include "engine/core/IceNameHash.h"
#include "engine/world/IceResSetData.h"
#include "engine/world/IceSScrollEng.h"
#include "engine/world/IceSSetEng.h"
#include "engine/world/IceScroll.h"
#include "engine/world/IceSceneContext.h"
#include "engine/render/IceSceneTaskRoot.h"
#include "engine/world/IceSetLayer.h"
#include "game/framework/cGameData.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneContext.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/cTaskCamera.h"
#include "game/framework/cSystemData.h"
#include "game/framework/cWork.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/hud/cHudStage.h"
#include "game/hud/cHudStart.h"
#include "game/player/cPlBase.h"
#include "game/scene/cSceneParams.h"
#include "game/scene/cSceneStage.h"
#include "tests/game/event/cCallRecorder.h"
#include "tests/game/support/cRoomRunner.h"
#include "tests/game/support/cTestCharacter.h"
#include "tests/game/support/cTestSeams.h"
#include "tools/datagen/lib/IceDataGen.h"
#include "tools/datagen/lib/ScrollMapWriter.h"
#include "tools/datagen/lib/SetDataWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
using cTestEvent = cCallRecorder<cEventBase>;

/// The stage the test events play: stage 1 reads its placement from the patch folder, 10 does not.
cSceneStageParams sStage(1, 0);
// Each load the observer sees, stored as its kind, a space and its name. loadsOf splits the
// entries back apart.
std::vector<std::string> sLoads;

// Ignores the scene's parameters and builds from sStage, so start() decides which stage the event
// plays.
cEventBase* makeStageTestEvent(const cSceneStageParams& /*params*/)
{
    return new cTestEvent(sStage);
}

cEventBase* makeStageOne(const cSceneStageParams& /*params*/)
{
    return new cEvent01(sStage);
}

/// The title, as a placeholder that counts how often it was made.
int32_t sTitlesMade = 0;
// Counts every title scene made, so that each failing case can check the hand-over to the title
// happened exactly once.
cScene* makeTitle(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
{
    ++sTitlesMade;
    return new cScenePlaceholder(manager, view, params, parent);
}

void recordLoad(const char* kind, const char* name)
{
    sLoads.push_back(std::string(kind) + " " + name);
}

/// Records the load and, once the text tables load, takes the loaded scroll map out of the scene's slot, so
/// no scroll can be made of it when the stage is built.
void recordLoadAndDropTheMap(const char* kind, const char* name)
{
    recordLoad(kind, name);
    if (std::string(kind) == "ttb")
    {
        // Resetting the slot's loader after the text tables leaves the stage build nothing to make
        // a scroll from, even though the map file itself loaded.
        IceSScrollEng::instance()->getSlot()->loader.reset();
    }
}

/// The placed object of the rooms' layers: a plain work that carries its layer's tag.
constexpr uint32_t kRoomObject = 0x00FE0001u;
// Row 3 of the local matrix holds the translation, with z forced to 0. The placement tag is the
// layer's name hash, which liveObjects and the remove test match against.
IceWorkBase* makeRoomObject(const IceVector3& position, uint32_t /*type*/, uint8_t /*flags*/, uint32_t p1,
                            uint32_t p2, uint32_t p3, uint32_t layerHash)
{
    auto* work = new cWork(0, p1, p2, p3);
    work->getLocalMatrix().setRow(3, position.x, position.y, 0.0f, 1.0f);
    work->setPlacement(layerHash);
    return work;
}
/// The same with a sprite set to load first, so its layer takes some frames to be ready.
constexpr uint32_t kSlowRoomObject = 0x00FE0002u;
// Both types are built through makeRoomObject. Only the second names a sprite set, so a layer of
// that type is not ready until the set loads.
const IceSetObjInfo kRoomTypes[] = {{kRoomObject, 6, "", &makeRoomObject, 32.0f},
                                    {kSlowRoomObject, 6, "EmTest00.osb", &makeRoomObject, 32.0f}};

/// Rooms of 10 × 6 chips (160 × 96 pixels) in one row, each with a floor of one chip.
constexpr float kRoomWidth = 160.0f;
// 6 chips of 16 pixels high; the width above is 10 chips of 16 pixels.
constexpr float kRoomHeight = 96.0f;

class cEventStageTest : public cRoomRunner
{
protected:
    // Left empty because each test starts its own game with start(). Loops call TearDown between
    // cases so they can start again.
    void SetUp() override {}
    void TearDown() override
    {
        stopGame();
        setEventFactory(nullptr);
        cTestSeams::setLoadObserver(nullptr);
        sLoads.clear();
        // Puts sStage back to stage 1 for the next test's factory.
        sStage = cSceneStageParams(1, 0);
    }

    /// Starts the game with a test event (or stage 1's own) for stage `stage`.
    void start(int32_t stage, cEventFactory factory = &makeStageTestEvent, const cOptions& options = {})
    {
        // The second parameter is one below the stage, so start(10) plays (10, 9).
        sStage = cSceneStageParams(stage, stage - 1);
        sLoads.clear();
        cTestSeams::setLoadObserver(&recordLoad);
        setEventFactory(factory);
        startGame(options);
    }

    /// Writes "Rooms.scb" (`columns` rooms in a row) and "Rooms.stb": "Layer1" with an object in room 0,
    /// "Layer2" with one in room 1 (of `layer2Type`), and the given named positions. `editMap` changes the
    /// map's bytes before they are written, as no description can.
    void writeRooms(int32_t columns, const std::vector<datagen::SetNamedPosition>& positions,
                    uint32_t layer2Type = kRoomObject,
                    const std::function<void(std::vector<uint8_t>&)>& editMap = {})
    {
        // Room A is a wall row, four open rows and another wall row: 6 rows of 10 chips. The layer
        // row repeats room A once per column, so 3 columns give a map 480 pixels wide.
        std::string text = "block 10 6\nchip 16\ntile . 101010 0\ntile # 808080 16\nroom A\n##########\n";
        for (int i = 0; i < 4; ++i)
        {
            text += "..........\n";
        }
        text += "##########\nend\nlayer 0\n" + std::string(static_cast<size_t>(columns), 'A') + "\nend\n";
        datagen::ScrollMapDesc map;
        std::string error;
        ASSERT_TRUE(datagen::parseScrollMapDescription(text, map, error)) << error;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(datagen::writeScrollMap(map, bytes, error)) << error;
        if (editMap)
        {
            editMap(bytes);
        }
        ASSERT_TRUE(IceDataGen::writeDataFile(dataFolder(), "Rooms.scb", bytes, IceDataGen::Body::Deflated));

        datagen::SetDataDesc set;
        set.scrollMap = "Rooms.scb";
        datagen::SetLayerDesc one;
        one.name = "Layer1";
        one.types = {kRoomObject};
        // x = 80 puts Layer1's object in the middle of room 0 (0 to 160). Layer2's x = 240 puts
        // its object in room 1 (160 to 320).
        one.placements.push_back({kRoomObject, 80.0f, 32.0f});
        datagen::SetLayerDesc two;
        two.name = "Layer2";
        two.types = {layer2Type};
        two.placements.push_back({layer2Type, 240.0f, 32.0f});
        set.layers = {one, two};
        set.positions = positions;
        ASSERT_TRUE(datagen::writeSetData(set, bytes, error)) << error;
        ASSERT_TRUE(IceDataGen::writeDataFile(dataFolder(), "Rooms.stb", bytes, IceDataGen::Body::Plain));
        // Registers both room types, so placements of kRoomObject and kSlowRoomObject can be
        // built.
        registerTypes(kRoomTypes);
    }

    cTestEvent& event() { return *static_cast<cTestEvent*>(stageEvent()); }

    /// A new game in slot 0, the slot in use, that has seen the stage's opening.
    void newGame(int32_t type = 0)
    {
        startNewGame(type).setFlag(cEvent01::kFlagOpeningSeen);
        sDataManager::instance()->getSystemData()->setCurrentSlot(0);
    }

    /// Runs initStage on the test event with these arguments; false when it did not return in time.
    bool setUp(const char* placement, const char* groups, IceTask::IceCoArgs::SPtr* kept = nullptr)
    {
        // The args carry the failed result back. kept lets a test read it after the call has
        // returned.
        IceTask::IceCoArgs::SPtr args = new cEventBase::IceCoArgsinitStage(placement, "Rooms.ttb", groups);
        if (kept != nullptr)
        {
            *kept = args;
        }
        // Held: a stage that cannot be built takes its scene, and the event with it, away.
        IceTSharedPointer<cTestEvent> held(&event());
        held->call(&cEventBase::initStage, args.get());
        // Waits up to kLoadFrameLimit frames for took to stop being negative, and gives false on a
        // timeout.
        return runUntil([&] { return held->took >= 0; }, kLoadFrameLimit);
    }

    cPlBase* player() { return dynamic_cast<cPlBase*>(stageEvent()->getPlayer()); }

    /// The objects under the enemy layer whose end nobody has asked for.
    int32_t liveObjects(uint32_t tag)
    {
        int32_t count = 0;
        for (const auto& child : context().getLayer(6)->getChildren())
        {
            auto* task = dynamic_cast<IceTask*>(child.get());
            // Looks under layer 6 only and skips objects already asked to end. A retired layer's
            // object therefore stops counting in the frame it is asked to go.
            if (task != nullptr && task->getPlacement() == tag && !task->isEndRequested())
            {
                ++count;
            }
        }
        return count;
    }

    std::vector<std::string> loadsOf(const std::string& kind) const
    {
        std::vector<std::string> out;
        for (const std::string& line : sLoads)
        {
            // rfind from position 0 can match only at the start. For example, "osb
            // Patch:Side01.osb" matches the kind "osb" and yields "Patch:Side01.osb".
            if (line.rfind(kind + " ", 0) == 0)
            {
                out.push_back(line.substr(kind.size() + 1));
            }
        }
        return out;
    }
};
} // namespace

namespace
{
const char* graphicText02()
{
    const cSystemData* system = sDataManager::instance()->getSystemData();
    // Missing system data counts as language 0.
    return system != nullptr && system->getLanguage() != 0 ? "GraphicText02_en.osb" : "GraphicText02.osb";
}
} // namespace

TEST_F(cEventStageTest, StageOneLoadsItsFilesInOrderAndBuildsTheStage)
{
    start(1);
    IceTask::IceCoArgs::SPtr kept;
    ASSERT_TRUE(setUp("map01.stb", "GROUP_ST_01", &kept));
    EXPECT_FALSE(static_cast<cEventBase::IceCoArgsinitStage&>(*kept).failed);

    // Stage 1 reads its placement from the patch folder and its scroll map from the base data.
    EXPECT_EQ(loadsOf("stb"), std::vector<std::string>{"Patch:map01.stb"});
    EXPECT_EQ(loadsOf("scb"), std::vector<std::string>{"map01.scb"});
    // The expected order is the load order. GraphicText00 and IconFace00 appear twice because both
    // loads are recorded, even though a set loaded twice is kept only once.
    const std::vector<std::string> sets = {"PshWeapon.osb",
                                           "PlTorhaven.osb",
                                           "PlCorvia.osb",
                                           "PlOstric.osb",
                                           "PlOstriccopy.osb",
                                           "PlVekkl.osb",
                                           "EffCmm.osb",
                                           "Item01.osb",
                                           "Side00.osb",
                                           "Patch:Side01.osb",
                                           "BG00.osb",
                                           "LifeGauge00.osb",
                                           "Patch:GraphicText00.osb",
                                           "IconFace00.osb",
                                           "IconWeapon00.osb",
                                           "WallPaper00.osb",
                                           "WallPaper01.osb",
                                           "Patch:GraphicText00.osb",
                                           "IconFace00.osb",
                                           "Gauge00.osb",
                                           "StageFrame00.osb",
                                           graphicText02(),
                                           "Clear00.osb",
                                           "CommonWindow00.osb",
                                           "MessageWindow00.osb",
                                           "Pause00.osb"};
    EXPECT_EQ(loadsOf("osb"), sets);
    EXPECT_EQ(loadsOf("sound"),
              (std::vector<std::string>{"GROUP_ST_01", "GROUP_PL_TORHAVN", "GROUP_PL_OSTRIC",
                                        "GROUP_PL_CORVIA", "GROUP_PL_VKELLE"}));
    EXPECT_EQ(loadsOf("ttb"), (std::vector<std::string>{"Item.ttb", "MapCommon.ttb"}));
    // What loaded is kept by name; a set listed twice is kept once.
    EXPECT_EQ(event().getSpriteSets().count(IceNameHash("Gauge00.osb")), 1u);
    EXPECT_EQ(event().getSoundGroups().count(IceNameHash("GROUP_ST_01")), 1u);
    EXPECT_EQ(event().getTextTables().count(IceNameHash("MapCommon.ttb")), 1u);

    // The stage is built: its scroll map under the scroll layer, the player on its start marker under layer 4
    // with the camera on it, the HUD.
    IceScroll* scroll = event().getScroll();
    ASSERT_NE(scroll, nullptr);
    // Block size times chip size gives a block of 400 × 240 pixels.
    EXPECT_EQ(scroll->getMap().blockWidth() * scroll->getChipWidth(), 400);
    EXPECT_EQ(scroll->getMap().blockHeight() * scroll->getChipHeight(), 240);
    ASSERT_NE(player(), nullptr);
    // The start marker puts the player at (496, 1712), facing direction 0.
    EXPECT_EQ(player()->getPos().x, 496.0f);
    EXPECT_EQ(player()->getPos().y, 1712.0f);
    EXPECT_EQ(player()->getLayer(), 4);
    EXPECT_EQ(player()->getDirection(), 0);
    EXPECT_EQ(scene()->getCamera()->getFollowed(), player());
    EXPECT_NE(dynamic_cast<cHudStage*>(event().getHud()), nullptr);
}

TEST_F(cEventStageTest, FilesThatDoNotLoadAreSkippedButAStageWithoutItsMapLeavesForTheTitle)
{
    struct cCase
    {
        const char* missing;
        bool stageBuilt;
    };
    // A counting title factory, so a failed stage's move to the title can be checked.
    scenes().put(cSceneStage::kTitleSceneId, &makeTitle);
    // A missing sprite set, sound group or text table is skipped and the stage still builds. A
    // missing scroll map or placement fails the set-up.
    for (const cCase& c :
         {cCase{"Gauge00.osb", true}, cCase{"GROUP_PL_OSTRIC.bigrp", true}, cCase{"Item.ttb", true},
          cCase{"map01.scb", false}, cCase{"Patch:map01.stb", false}})
    {
        SCOPED_TRACE(c.missing);
        cOptions options;
        options.missingFiles = {c.missing};
        // missingFiles makes these names fail to load for this game only. start() runs once per
        // case, after the previous case's TearDown.
        start(1, &makeStageTestEvent, options);
        IceTask::IceCoArgs::SPtr kept;
        ASSERT_TRUE(setUp("map01.stb", "GROUP_ST_01", &kept));
        EXPECT_EQ(static_cast<cEventBase::IceCoArgsinitStage&>(*kept).failed, !c.stageBuilt);
        // Two more frames let a failed stage's scene change take effect.
        step(2);
        if (c.stageBuilt)
        {
            EXPECT_NE(event().getHud(), nullptr);
            EXPECT_NE(player(), nullptr);
            // Two ttb loads are recorded even in the case where Item.ttb is the missing file, so
            // the observer records attempts, not successes.
            EXPECT_EQ(loadsOf("ttb").size(), 2u);
        }
        else
        {
            // The stage scene made way for the title, taking the event along.
            EXPECT_EQ(sTitlesMade, 1);
            EXPECT_EQ(stageEvent(), nullptr);
        }
        // Ends this game and resets the factory, the observer and the stage, so the next case
        // starts a new game from nothing.
        TearDown();
        sTitlesMade = 0;
    }
}

TEST_F(cEventStageTest, AMapWithoutRoomsOrWithoutAScrollMadeOfItLeavesForTheTitle)
{
    struct cCase
    {
        const char* what;
        bool zeroRoomSize;
        const char* logged;
    };
    scenes().put(cSceneStage::kTitleSceneId, &makeTitle);
    // Both cases use stage 10's plain placement "Rooms.stb". They differ in whether the map's
    // bytes are broken or the loaded map is taken away.
    for (const cCase& c :
         {cCase{"rooms of 0 x 0 chips", true, "the scroll map of \"Rooms.stb\" did not load"},
          cCase{"no scroll made of the map", false, "no scroll map could be made of \"Rooms.stb\""}})
    {
        SCOPED_TRACE(c.what);
        start(10);
        // The map's header: four words, the four chip factors, then the block (room) width and height.
        constexpr size_t kRoomSizeAt = 20;
        writeRooms(3, {{"Start0", 40.0f, 16.0f}}, kRoomObject,
                   [&](std::vector<uint8_t>& bytes)
                   {
                       if (c.zeroRoomSize)
                       {
                           bytes.at(kRoomSizeAt) = 0;
                           bytes.at(kRoomSizeAt + 1) = 0;
                       }
                   });
        // The second case loads an intact map but drops it from the scene's slot after the text
        // tables load, so no scroll can be made of it.
        if (!c.zeroRoomSize)
        {
            cTestSeams::setLoadObserver(&recordLoadAndDropTheMap);
        }
        IceTask::IceCoArgs::SPtr kept;
        testing::internal::CaptureStderr();
        const bool returned = setUp("Rooms.stb", "", &kept);
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(returned);
        // In both cases the call returns, but with failed set and the reason written to the log.
        EXPECT_TRUE(static_cast<cEventBase::IceCoArgsinitStage&>(*kept).failed);
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        step(2);
        // The stage scene made way for the title, taking the event along, and made nothing of the map.
        EXPECT_EQ(sTitlesMade, 1);
        EXPECT_EQ(stageEvent(), nullptr);
        TearDown();
        sTitlesMade = 0;
    }
}

TEST_F(cEventStageTest, TheHubReadsItsPlacementFromTheBaseDataAndAnEmptyGroupListLoadsOnlyThePlayers)
{
    // Stage 10 reads Rooms.stb without the patch prefix.
    start(10);
    writeRooms(3, {{"Start0", 40.0f, 16.0f}});
    ASSERT_TRUE(setUp("Rooms.stb", ""));
    EXPECT_EQ(loadsOf("stb"), std::vector<std::string>{"Rooms.stb"});
    // An empty group list adds no stage group. The four player groups still load, in the same
    // order as stage 1's.
    EXPECT_EQ(loadsOf("sound"), (std::vector<std::string>{"GROUP_PL_TORHAVN", "GROUP_PL_OSTRIC",
                                                          "GROUP_PL_CORVIA", "GROUP_PL_VKELLE"}));
    ASSERT_NE(event().getScroll(), nullptr);
}

TEST_F(cEventStageTest, AHigherCheckpointReplacesALowerOneAndTheRespawnPointWithIt)
{
    start(1);
    cEventBase& e = event();
    sGameManager* game = sGameManager::instance();
    // The score is recorded at each accepted checkpoint; at this first one it is 1200.
    game->setScore(1200);
    e.setCheckpoint(5, 100.0f, 200.0f, 1.0f, -1.0f);
    game->setScore(3400);
    // Priority 3 is below 5, so this checkpoint and its respawn point are both ignored.
    e.setCheckpoint(3, 300.0f, 400.0f, 2.0f, 1.0f);
    EXPECT_EQ(e.getCheckpointPriority(), 5);
    // The checks map setCheckpoint's arguments to priority, x, y, z and facing. The respawn point
    // takes the same position and facing.
    EXPECT_EQ(e.getCheckpointPos().x, 100.0f);
    EXPECT_EQ(e.getRespawnPos().y, 200.0f);
    EXPECT_EQ(e.getRespawnFacing(), -1.0f);
    // The ignored one took no snapshot either.
    EXPECT_EQ(game->getCheckpointScore(), 1200u);

    // An equal priority does not replace the checkpoint; only a strictly higher one does.
    e.setCheckpoint(5, 0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(e.getCheckpointPos().x, 100.0f);
    // Priorities are bytes compared unsigned: 200 beats 5.
    e.setCheckpoint(200, 500.0f, 600.0f, 3.0f, 1.0f);
    EXPECT_EQ(e.getCheckpointPriority(), 200);
    EXPECT_EQ(e.getRespawnPos().x, 500.0f);
    EXPECT_EQ(e.getRespawnPos().z, 3.0f);
    // Accepting priority 200 recorded the score again, now 3400.
    EXPECT_EQ(game->getCheckpointScore(), 3400u);

    // A respawn point above the checkpoint stays when a lower checkpoint comes.
    e.setRespawnPoint(250, 700.0f, 800.0f, 0.0f, -1.0f);
    // 220 beats the checkpoint's 200, so the checkpoint moves to 900. The respawn point's own
    // priority of 250 outranks 220, so it stays at 700.
    e.setCheckpoint(220, 900.0f, 1000.0f, 0.0f, 1.0f);
    EXPECT_EQ(e.getCheckpointPos().x, 900.0f);
    EXPECT_EQ(e.getRespawnPos().x, 700.0f);
    // An equal respawn priority is also ignored.
    e.setRespawnPoint(250, 1.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(e.getRespawnPos().x, 700.0f);
}

TEST_F(cEventStageTest, TheStartPointIsTheRespawnPointTheCheckpointOrTheMarker)
{
    start(10);
    writeRooms(3, {{"Start0", 40.0f, 16.0f}, {"BossRushStart0", 200.0f, 16.0f}});
    ASSERT_TRUE(setUp("Rooms.stb", ""));
    cEventBase& e = event();
    ASSERT_NE(player(), nullptr);
    EXPECT_EQ(player()->getPos().x, 40.0f);

    // Respawn priority 4 beats checkpoint priority 2, so the player starts at 120. A facing of −1
    // gives direction 1, and the camera moves with the player.
    e.setCheckpoint(2, 300.0f, 16.0f, 0.0f, -1.0f);
    e.setRespawnPoint(4, 120.0f, 16.0f, 0.0f, -1.0f);
    e.selectStartMarker();
    EXPECT_EQ(player()->getPos().x, 120.0f);
    EXPECT_EQ(player()->getDirection(), 1);
    EXPECT_EQ(scene()->getCamera()->getPosition().x, 120.0f);

    // Boss rush prefers the BossRushStart0 marker at x = 200 over the respawn point, facing
    // direction 0.
    sGameManager::instance()->setBossRush(true, false, false);
    e.selectStartMarker();
    EXPECT_EQ(player()->getPos().x, 200.0f);
    EXPECT_EQ(player()->getDirection(), 0);
    sGameManager::instance()->setBossRush(false, false, false);

    // An unknown marker name returns false and leaves the player where it was.
    EXPECT_FALSE(e.setPlayerStartAtMarker("Start9"));
    EXPECT_EQ(player()->getPos().x, 200.0f);
}

TEST_F(cEventStageTest, WithoutAStartMarkerThePlayerStaysWhereItWasMade)
{
    start(10);
    writeRooms(3, {});
    ASSERT_TRUE(setUp("Rooms.stb", ""));
    ASSERT_NE(player(), nullptr);
    // Without a Start0 marker, the player stays at the x it was made with, 0.
    EXPECT_EQ(player()->getPos().x, 0.0f);
    // Boss rush without its marker takes the ordinary choice.
    sGameManager::instance()->setBossRush(true, false, false);
    // With boss rush on but no BossRushStart0 marker, the checkpoint at 64 wins, as in an ordinary
    // start.
    event().setCheckpoint(1, 64.0f, 16.0f, 0.0f, 1.0f);
    event().selectStartMarker();
    EXPECT_EQ(player()->getPos().x, 64.0f);
    sGameManager::instance()->setBossRush(false, false, false);
}

TEST_F(cEventStageTest, CameraLocksPinTheCameraToTheRoomOfTheirBits)
{
    start(10);
    writeRooms(3, {{"Start0", 40.0f, 16.0f}});
    ASSERT_TRUE(setUp("Rooms.stb", ""));
    // Room 1 locks x both ways (5), room 2 every side (15), room 0 nothing.
    const uint8_t locks[] = {0, 5, 15};
    // A table of 3 × 1 rooms for grid 0. The value 5 sets bits 0 and 2; 15 sets bits 0 to 3.
    event().setRoomCameraLockTable(0, locks, 3, 1);
    const cSceneContext& limits = scene()->getContext();

    lookAt(kRoomWidth * 1.5f, 48.0f);
    step(1);
    // Room 1 spans 160 to 320. The maximum stops 1/256 pixel short of the next room's edge, at 320
    // − 1/256.
    EXPECT_EQ(limits.cameraMinX, kRoomWidth);
    EXPECT_EQ(limits.cameraMaxX, 2.0f * kRoomWidth - 1.0f / 256.0f);
    EXPECT_EQ(limits.cameraMinY, cSceneContext::kNoLowerLimit);
    EXPECT_EQ(limits.cameraMaxY, cSceneContext::kNoUpperLimit);

    lookAt(kRoomWidth * 2.5f, 48.0f);
    step(1);
    EXPECT_EQ(limits.cameraMinX, 2.0f * kRoomWidth);
    // Room 2 also locks y to its 96-pixel height, from 0 to 96 − 1/256, and locks x from 320.
    EXPECT_EQ(limits.cameraMinY, 0.0f);
    EXPECT_EQ(limits.cameraMaxY, kRoomHeight - 1.0f / 256.0f);

    lookAt(kRoomWidth * 0.5f, 48.0f);
    step(1);
    // Room 0 has no bits set, so every limit goes back to unlimited instead of keeping room 2's
    // limits.
    EXPECT_EQ(limits.cameraMinX, cSceneContext::kNoLowerLimit);
    EXPECT_EQ(limits.cameraMaxX, cSceneContext::kNoUpperLimit);
}

TEST_F(cEventStageTest, ARoomOfAnotherLayerRetiresTheOldLayerAndSpawnsTheNewOneOnceReady)
{
    start(10);
    writeRooms(3, {{"Start0", 40.0f, 16.0f}});
    ASSERT_TRUE(setUp("Rooms.stb", ""));
    // Room 2's number names no layer; 255 would make no task at all.
    const uint8_t numbers[] = {1, 2, 7};
    lookAt(kRoomWidth * 0.5f, 48.0f);
    event().setRoomSetLayerTable(0, numbers, 3, 1);
    cEventBase::cSetLayerControl* control = event().findSetLayerControl(0);
    ASSERT_NE(control, nullptr);
    // The load becomes pending within 3 frames of the table being set, and finishes within 60.
    ASSERT_TRUE(runUntil([&] { return event().getPendingSetLayers() == 1; }, 3));
    ASSERT_TRUE(runUntil([&] { return event().getPendingSetLayers() == 0; }, 60));
    const uint32_t layer1 = IceNameHash("Layer1");
    const uint32_t layer2 = IceNameHash("Layer2");
    ASSERT_NE(control->getCurrentLayer(), nullptr);
    EXPECT_EQ(control->getCurrentLayer()->nameHash(), layer1);
    // Layer1's single object, at x = 80 in room 0, is built once the layer is ready.
    ASSERT_TRUE(runUntil([&] { return liveObjects(layer1) == 1; }, 10));

    lookAt(kRoomWidth * 1.5f, 48.0f);
    ASSERT_TRUE(runUntil([&] { return context().getSetLayers().count(layer2) == 1; }, 3));
    // In the frame layer 2 is made, layer 1's object is asked to end and layer 1 has left the scene.
    EXPECT_EQ(liveObjects(layer1), 0);
    EXPECT_EQ(context().getSetLayers().count(layer1), 0u);
    EXPECT_EQ(context().getSetLayers().count(layer2), 1u);
    // Once Layer2 has loaded it becomes the current layer, and nothing is left pending.
    ASSERT_TRUE(runUntil([&] { return event().getPendingSetLayers() == 0; }, 60));
    EXPECT_EQ(control->getCurrentLayer()->nameHash(), layer2);
    EXPECT_EQ(control->getPendingLayer(), nullptr);
    ASSERT_TRUE(runUntil([&] { return liveObjects(layer2) == 1; }, 10));

    lookAt(kRoomWidth * 2.5f, 48.0f);
    // Room 2's number names Layer7, which the set data lacks. The control's name changes, but no
    // layer is made, nothing stays pending, and Layer2's object is asked to end.
    ASSERT_TRUE(runUntil([&] { return control->getCurrentName().equals("Layer7"); }, 3));
    step(1);
    EXPECT_EQ(liveObjects(layer2), 0);
    EXPECT_EQ(control->getCurrentLayer(), nullptr);
    EXPECT_EQ(control->getCurrentName().getText(), std::string("Layer7"));
    EXPECT_EQ(event().getPendingSetLayers(), 0);
}

/// A work that never takes a remove request.
class cStubbornWork final : public cWork
{
public:
    cStubbornWork() : cWork(0, 0, 0, 0) {}
    // Refuses every remove request, so setAllRemove has to detach it without its consent.
    bool acceptsRemoveRequest() override { return false; }
};

TEST_F(cEventStageTest, SetAllRemoveLeavesNoTaggedObjectHudPlayerOrScrollMap)
{
    start(10);
    writeRooms(3, {{"Start0", 40.0f, 16.0f}});
    ASSERT_TRUE(setUp("Rooms.stb", ""));
    // Rooms 0 and 2 use Layer1 and room 1 uses Layer2. The camera starts in room 0.
    const uint8_t numbers[] = {1, 2, 1};
    lookAt(kRoomWidth * 0.5f, 48.0f);
    event().setRoomSetLayerTable(0, numbers, 3, 1);
    ASSERT_TRUE(runUntil([&] { return event().getPendingSetLayers() == 1; }, 3));
    ASSERT_TRUE(runUntil([&] { return event().getPendingSetLayers() == 0; }, 60));
    const uint32_t layer1 = IceNameHash("Layer1");
    ASSERT_TRUE(runUntil([&] { return liveObjects(layer1) == 1; }, 10));
    // Objects of the layer that its bookkeeping no longer holds, one of them refusing remove requests.
    IceWeakLink<cWork> stubborn;
    IceWeakLink<cWork> handedOn;
    // Tagged as Layer1 but attached between frames to layers 2 and 8, away from the enemy layer
    // where the set layer puts its own objects.
    betweenFrames(
        [&]
        {
            auto* work = new cStubbornWork;
            work->setPlacement(layer1);
            work->attachToLayer(2, nullptr, true);
            stubborn = work;
            auto* other = new cWork(0, 0, 0, 0);
            other->setPlacement(layer1);
            other->attachToLayer(8, nullptr, true);
            handedOn = other;
        });
    step(1);
    ASSERT_NE(event().getPlayer(), nullptr);
    ASSERT_NE(event().getHud(), nullptr);
    ASSERT_NE(event().getScroll(), nullptr);
    IceWeakLink<cWork> player(event().getPlayer());
    IceWeakLink<IceScroll> scroll(event().getScroll());
    // These switches are turned on here so that the checks after setAllRemove show it turns them
    // off.
    scene()->getCamera()->clearOnAreaChange = true;
    event().setBossSceneFlag(true);

    event().setAllRemove();
    EXPECT_EQ(stubborn.get(), nullptr) << "detached at once, whatever it answers";
    EXPECT_EQ(handedOn.get(), nullptr);
    // Scans every scene layer, so a Layer1 tag left anywhere fails the test.
    for (int32_t i = 0; i < IceSceneContext::kLayerCount; ++i)
    {
        for (const auto& child : context().getLayer(i)->getChildren())
        {
            const auto* task = dynamic_cast<const IceTask*>(child.get());
            EXPECT_TRUE(task == nullptr || task->getPlacement() != layer1) << "layer " << i;
        }
    }
    EXPECT_EQ(event().getPlayer(), nullptr);
    EXPECT_EQ(event().getHud(), nullptr);
    EXPECT_EQ(event().getScroll(), nullptr);
    // The scene's scroll slot is emptied together with the event's scroll pointer.
    EXPECT_EQ(context().getScrollSlot().scroll, nullptr);
    EXPECT_FALSE(event().isBossSceneFlag());
    EXPECT_TRUE(event().isRemoveEnable());
    EXPECT_FALSE(scene()->getCamera()->clearOnAreaChange) << "the new camera starts with the switch off";
    step(1);
    // The player and the scroll are gone one frame after the event lets go of them.
    EXPECT_EQ(player.get(), nullptr);
    EXPECT_EQ(scroll.get(), nullptr);
}

TEST_F(cEventStageTest, ARoomNumberOf255MakesNoTaskUntilTheNumberChanges)
{
    start(10);
    writeRooms(3, {{"Start0", 40.0f, 16.0f}});
    ASSERT_TRUE(setUp("Rooms.stb", ""));
    // Room 0 has 255; rooms 1 and 2 use Layer1.
    const uint8_t numbers[] = {255, 1, 1};
    lookAt(kRoomWidth * 0.5f, 48.0f);
    event().setRoomSetLayerTable(0, numbers, 3, 1);
    step(3);
    cEventBase::cSetLayerControl* control = event().findSetLayerControl(0);
    ASSERT_NE(control, nullptr);
    // With 255 nothing is pending, the control's name stays empty and Layer1 is not made.
    EXPECT_EQ(event().getPendingSetLayers(), 0);
    EXPECT_EQ(control->getCurrentName().length(), 0);
    EXPECT_EQ(context().getSetLayers().count(IceNameHash("Layer1")), 0u);
    lookAt(kRoomWidth * 1.5f, 48.0f);
    // Moving to room 1 builds Layer1 within 10 frames.
    ASSERT_TRUE(runUntil([&] { return control->getCurrentLayer() != nullptr; }, 10));
    EXPECT_TRUE(control->getCurrentName().equals("Layer1"));
}

TEST_F(cEventStageTest, ALoadWhoseTaskGoesBeforeItIsReadyIsSettled)
{
    start(10);
    // Layer2 uses the slow type, so it waits for EmTest00.osb before it is ready.
    writeRooms(3, {{"Start0", 40.0f, 16.0f}}, kSlowRoomObject);
    ASSERT_TRUE(setUp("Rooms.stb", ""));
    const uint8_t numbers[] = {1, 2, 1};
    lookAt(kRoomWidth * 1.5f, 48.0f);
    event().setRoomSetLayerTable(0, numbers, 3, 1);
    ASSERT_TRUE(runUntil([&] { return event().getPendingSetLayers() == 1; }, 3));
    // The camera leaves before layer 2 (which loads a sprite set first) is ready: that task goes, and the
    // next room's load is the only one left.
    lookAt(kRoomWidth * 0.5f, 48.0f);
    step(1);
    // The abandoned load may still be counted for a frame, but there are never two pending loads
    // at once.
    EXPECT_LE(event().getPendingSetLayers(), 1);
    ASSERT_TRUE(runUntil([&] { return event().getPendingSetLayers() == 0; }, 60));
    step(5);
    // Five frames later the count is still 0, so the abandoned load does not come back as pending.
    EXPECT_EQ(event().getPendingSetLayers(), 0);
    EXPECT_EQ(event().findSetLayerControl(0)->getCurrentLayer()->nameHash(), IceNameHash("Layer1"));
}

TEST_F(cEventStageTest, ARebuiltStageDoesNotWaitForTheLoadsOfTheOldOne)
{
    start(10);
    writeRooms(3, {{"Start0", 40.0f, 16.0f}}, kSlowRoomObject);
    ASSERT_TRUE(setUp("Rooms.stb", ""));
    const uint8_t numbers[] = {1, 2, 1};
    lookAt(kRoomWidth * 1.5f, 48.0f);
    event().setRoomSetLayerTable(0, numbers, 3, 1);
    ASSERT_TRUE(runUntil([&] { return event().getPendingSetLayers() == 1; }, 3));
    // Every object and the scroll map go while layer 2 loads; the stage is then built again.
    event().setAllRemove();
    // setAllRemove drops the pending count to 0 at once, even while a load is in progress.
    EXPECT_EQ(event().getPendingSetLayers(), 0);
    ASSERT_TRUE(setUp("Rooms.stb", ""));
    // A new initStage starts with no pending loads carried over from the old stage.
    EXPECT_EQ(event().getPendingSetLayers(), 0);
    event().setRoomSetLayerTable(0, numbers, 3, 1);
    ASSERT_TRUE(runUntil([&] { return event().getPendingSetLayers() == 1; }, 3));
    // The new table's load finishes within 120 frames without waiting for the old one.
    ASSERT_TRUE(runUntil([&] { return event().getPendingSetLayers() == 0; }, 120));
}

TEST_F(cEventStageTest, AnUnknownCharacterIsTheFirstOneWithoutItsEntry)
{
    start(1);
    cTestCharacter::made().clear();
    // Character 7 has no entry, so createPlayer makes type 0 and leaves the entry flag off. The
    // known character 2 keeps its index and gets the flag.
    IceTSharedPointer<cWork> made(event().createPlayer(7, true));
    ASSERT_EQ(cTestCharacter::made().size(), 1u);
    EXPECT_EQ(cTestCharacter::made()[0]->getTypeIndex(), 0);
    EXPECT_EQ(cTestCharacter::made()[0]->controlFlags & cPlBase::kControlEntry, 0u);
    IceTSharedPointer<cWork> second(event().createPlayer(2, true));
    EXPECT_EQ(cTestCharacter::made()[1]->getTypeIndex(), 2);
    EXPECT_NE(cTestCharacter::made()[1]->controlFlags & cPlBase::kControlEntry, 0u);
}

TEST_F(cEventStageTest, StageOneSetsUpShowsTheBannerAndPlays)
{
    start(1, &makeStageOne);
    newGame();
    auto* stage = dynamic_cast<cEvent01*>(stageEvent());
    ASSERT_NE(stage, nullptr);
    std::vector<int32_t> statuses;
    bool sawStarting = false;
    cHudStart* seen = nullptr;
    // Each frame the predicate notes the starting state. It appends the banner's status only when
    // it differs from the last one, so statuses holds the distinct states in order up to play.
    ASSERT_TRUE(runUntil(
        [&]
        {
            if (stage->getStageState() == cEventBase::kStageStarting)
            {
                sawStarting = true;
            }
            for (const auto& child : context().getLayer(cHudStart::kSceneLayer)->getChildren())
            {
                if (auto* banner = dynamic_cast<cHudStart*>(child.get()))
                {
                    seen = banner;
                    if (statuses.empty() || statuses.back() != banner->getStatus())
                    {
                        statuses.push_back(banner->getStatus());
                    }
                }
            }
            // Play requires both the event's phase and its stage state to have reached play.
            return stage->getPhase() == cEvent01::kPhasePlay &&
                   stage->getStageState() == cEventBase::kStagePlay;
        },
        1500));
    EXPECT_TRUE(sawStarting);
    EXPECT_NE(seen, nullptr);
    // The banner slid in, stayed, and slid out before play.
    const auto inPlace = std::find(statuses.begin(), statuses.end(), cHudStart::kStatusInPlace);
    ASSERT_NE(inPlace, statuses.end());
    EXPECT_NE(std::find(inPlace, statuses.end(), cHudStart::kStatusSlidingOut), statuses.end());
    EXPECT_EQ(stage->getPendingSetLayers(), 0);
    // By the time play begins, set-layer control 2 exists and names Layer3.
    ASSERT_NE(stage->findSetLayerControl(2), nullptr);
    EXPECT_EQ(stage->findSetLayerControl(2)->getCurrentName().getText(), std::string("Layer3"));
    // Play has begun: input free, the stage entered, the area change armed.
    step(2);
    EXPECT_FALSE(scene()->getContext().isInputLock());
    EXPECT_NE(sGameManager::instance()->getStageEntered(), 0u);
    EXPECT_TRUE(scene()->getCamera()->isClearOnAreaChange());
    ASSERT_NE(player(), nullptr);
    EXPECT_NE(player()->controlFlags & cPlBase::kControlEntryReplay, 0u);
}

TEST_F(cEventStageTest, ARestartPassesRestartAndShowsNoBanner)
{
    start(1, &makeStageOne);
    newGame();
    auto* stage = dynamic_cast<cEvent01*>(stageEvent());
    ASSERT_NE(stage, nullptr);
    ASSERT_TRUE(runUntil([&] { return stage->getPhase() == cEvent01::kPhasePlay; }, 1500));
    step(2);
    sGameManager* game = sGameManager::instance();
    // A score set during play, to check whether the restart keeps it.
    game->setScore(777);
    // A death that the party survives: play ends, everything goes, and the phase goes back to set-up with
    // the stage entered.
    stage->setPhase(cEventBase::kPhaseEnded);
    step(2);
    // Marking the next start as not fresh is what makes the set-up that follows a restart: no
    // banner, and the score is kept.
    stage->setFreshStart(false);
    stage->setAllRemove();
    stage->setPhase(cEventBase::kPhaseSetUp);
    bool bannerShown = false;
    bool invincible = false;
    ASSERT_TRUE(runUntil(
        [&]
        {
            // Latched, so a single frame with the timer above 0 is enough.
            invincible = invincible || (player() != nullptr && player()->invincibleTimer > 0.0f);
            for (const auto& child : context().getLayer(cHudStart::kSceneLayer)->getChildren())
            {
                bannerShown = bannerShown || dynamic_cast<cHudStart*>(child.get()) != nullptr;
            }
            return stage->getPhase() == cEvent01::kPhasePlay &&
                   stage->getStageState() == cEventBase::kStagePlay;
        },
        1500));
    EXPECT_FALSE(bannerShown);
    // A restart keeps the run's score instead of taking the record's.
    EXPECT_EQ(game->getScore(), 777u);
    // The member taking over starts invincible.
    EXPECT_TRUE(invincible);
    EXPECT_EQ(stage->getPendingSetLayers(), 0);
}

TEST_F(cEventStageTest, PastTheNoReturnPointTheCameraCannotGoBackLeft)
{
    start(1, &makeStageOne);
    newGame();
    auto* stage = dynamic_cast<cEvent01*>(stageEvent());
    ASSERT_NE(stage, nullptr);
    ASSERT_TRUE(runUntil([&] { return stage->getPhase() == cEvent01::kPhasePlay; }, 1500));
    step(1);
    EXPECT_EQ(scene()->getContext().cameraMinX, cSceneContext::kNoLowerLimit);
    // x = 3700 is past the no-return point. Two frames later the camera's left limit is kNoReturnX
    // and the player is clamped to the screen.
    player()->setPos({3700.0f, 288.0f, 0.0f});
    step(2);
    EXPECT_EQ(scene()->getContext().cameraMinX, cEvent01::kNoReturnX);
    EXPECT_NE(player()->controlFlags & cPlBase::kControlScreenClamp, 0u);
}

TEST_F(cEventStageTest, ALostLifeInStageOneBuildsTheStageAgainOnceWithOneLifeLess)
{
    start(1, &makeStageOne);
    newGame();
    auto* stage = dynamic_cast<cEvent01*>(stageEvent());
    ASSERT_NE(stage, nullptr);
    ASSERT_TRUE(runUntil([&] { return stage->getPhase() == cEvent01::kPhasePlay; }, 1500));
    sGameManager* game = sGameManager::instance();
    // Three lives, with the party marked as wiped.
    game->setLives(3);
    game->setRunFlags(sGameManager::kRunFlagPartyWiped);
    betweenFrames(
        [&]
        {
            // Two death reports in the same gap between frames; only one life may be lost for
            // them.
            stage->launchPlayerDead();
            stage->launchPlayerDead();
        });
    step(1);
    EXPECT_EQ(stage->getPhase(), cEventBase::kPhaseEnded);
    EXPECT_TRUE(stage->isDeathFlowRunning());
    // The defeated screen runs its 200 frames between the fades; then the stage is built from its start.
    ASSERT_TRUE(runUntil([&] { return !stage->isDeathFlowRunning(); }, 1200));
    EXPECT_EQ(game->getLives(), 2) << "one life, however many reports";
    EXPECT_TRUE(stage->isFreshStart());
    // The rebuild happens in the same event object, which returns to play with a new player.
    ASSERT_TRUE(runUntil([&] { return stage->getPhase() == cEvent01::kPhasePlay; }, 1500));
    EXPECT_NE(stage->getPlayer(), nullptr);
    EXPECT_EQ(stageEvent(), stage);
}

TEST_F(cEventStageTest, TheSecondGameTypeDarkensTheStageFromItsStart)
{
    for (const int32_t type : {0, 1})
    {
        SCOPED_TRACE(type);
        start(1, &makeStageOne);
        newGame(type);
        auto* stage = dynamic_cast<cEvent01*>(stageEvent());
        ASSERT_NE(stage, nullptr);
        // Waits only until the start phase, by which time the scroll already exists.
        ASSERT_TRUE(runUntil([&] { return stage->getPhase() >= cEvent01::kPhaseStart; }, 1500));
        ASSERT_NE(stage->getScroll(), nullptr);
        // Only game type 1 plays the Nightmare sequence on the stage's scroll.
        EXPECT_EQ(stage->getScroll()->isSequencePlaying(IceNameHash("Nightmare")), type == 1);
        // Ends this game so the next type can start its own.
        TearDown();
    }
}
