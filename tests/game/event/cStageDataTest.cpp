// The later stages' data sets against the points their events and roads use, one table for all of them: every
// point lies, through the scroll map's room size, in a room whose map-task code the stage needs there (the
// room under the camera, which is what picks the task), and where the player is put it lands on floor. The
// placements the roads rely on are read from the stage's own placement file, each in a set layer that lists
// its type and that the room's set-layer slots load, and each type is one the game's object table makes.

#include "game/boss/boss02/cBs02.h"
#include "game/boss/boss03/cBs03.h"
#include "game/boss/boss04/cBs04Ctrl.h"
#include "game/boss/boss05/cBs05.h"
#include "game/boss/boss06/cBs06.h"
#include "game/boss/boss07/cBs07.h"
#include "game/boss/boss08/cBs08.h"
#include "game/boss/boss09/cBs09.h"
#include "game/boss/boss10/cBs10.h"
#include "game/enemy/cEm04.h"
#include "game/enemy/cEm20.h"
#include "game/enemy/cEm25.h"
#include "game/enemy/cEm30.h"
#include "game/enemy/cEmDemo.h"
#include "game/event/cEvent02.h"
#include "game/event/cEvent02MapTask.h"
#include "game/event/cEvent03.h"
#include "game/event/cEvent03MapTask.h"
#include "game/event/cEvent04.h"
#include "game/event/cEvent04MapTask.h"
#include "game/event/cEvent05.h"
#include "game/event/cEvent05MapTask.h"
#include "game/event/cEvent06.h"
#include "game/event/cEvent06MapTask.h"
#include "game/event/cEvent07.h"
#include "game/event/cEvent07MapTask.h"
#include "game/event/cEvent08.h"
#include "game/event/cEvent08MapTask.h"
#include "game/event/cEvent09.h"
#include "game/event/cEvent09MapTask.h"
#include "game/gimmick/cGmk50.h"
#include "tests/game/event/cStageDataFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace
{
/// A stage's files and grids.
struct cStage
{
    // The placement file, loadRoom's first argument; setData then reads its markers, layers and
    // placements from it.
    const char* placement;
    // The scroll map file, loadRoom's second argument; scroll() reads its chips, layers and room
    // size from it.
    const char* map;
    // The stage's map-task code for each room, row-major: codeAt reads the room at column c, row r
    // from index r * columns + c.
    const uint8_t* codes;
    // Rooms across the map; codeAt clamps a point past the map's edge into the last column, so it
    // still reads a room.
    int32_t columns;
    // Rooms down the map; the placement check indexes the three set-layer grids with the same
    // layout, but without any clamp.
    int32_t rows;
    // Three grids of set-layer numbers laid out like codes; a placement's layer counts as loaded
    // when any of the three holds that layer's number at the placement's room.
    std::array<const uint8_t*, 3> setLayers;
};
// Each stage pairs its two files with its event class's grids and takes its first three set-layer
// grids; rows point at these entries by address, and the loop reloads only when that address
// changes.
const cStage kStageTwo = {"Patch:map02.stb",
                          "map02.scb",
                          cEvent02::kMapTaskCodes.data(),
                          cEvent02::kRoomColumns,
                          cEvent02::kRoomRows,
                          {cEvent02::kSetLayerNumbers[0].data(), cEvent02::kSetLayerNumbers[1].data(),
                           cEvent02::kSetLayerNumbers[2].data()}};
// Stages three and four are read only by the point table.
const cStage kStageThree = {"Patch:map03.stb",
                            "map03.scb",
                            cEvent03::kMapTaskCodes.data(),
                            cEvent03::kRoomColumns,
                            cEvent03::kRoomRows,
                            {cEvent03::kSetLayerNumbers[0].data(), cEvent03::kSetLayerNumbers[1].data(),
                             cEvent03::kSetLayerNumbers[2].data()}};
const cStage kStageFour = {"Patch:map04.stb",
                           "map04.scb",
                           cEvent04::kMapTaskCodes.data(),
                           cEvent04::kRoomColumns,
                           cEvent04::kRoomRows,
                           {cEvent04::kSetLayerNumbers[0].data(), cEvent04::kSetLayerNumbers[1].data(),
                            cEvent04::kSetLayerNumbers[2].data()}};
// Stage five is also the first case of the animation test.
const cStage kStageFive = {"Patch:map05.stb",
                           "map05.scb",
                           cEvent05::kMapTaskCodes.data(),
                           cEvent05::kRoomColumns,
                           cEvent05::kRoomRows,
                           {cEvent05::kSetLayerNumbers[0].data(), cEvent05::kSetLayerNumbers[1].data(),
                            cEvent05::kSetLayerNumbers[2].data()}};
// Stage six serves the point table, the flooding test and the animation test.
const cStage kStageSix = {"Patch:map06.stb",
                          "map06.scb",
                          cEvent06::kMapTaskCodes.data(),
                          cEvent06::kRoomColumns,
                          cEvent06::kRoomRows,
                          {cEvent06::kSetLayerNumbers[0].data(), cEvent06::kSetLayerNumbers[1].data(),
                           cEvent06::kSetLayerNumbers[2].data()}};
const cStage kStageSeven = {"Patch:map07.stb",
                            "map07.scb",
                            cEvent07::kMapTaskCodes.data(),
                            cEvent07::kRoomColumns,
                            cEvent07::kRoomRows,
                            {cEvent07::kSetLayerNumbers[0].data(), cEvent07::kSetLayerNumbers[1].data(),
                             cEvent07::kSetLayerNumbers[2].data()}};
const cStage kStageEight = {"Patch:map08.stb",
                            "map08.scb",
                            cEvent08::kMapTaskCodes.data(),
                            cEvent08::kRoomColumns,
                            cEvent08::kRoomRows,
                            {cEvent08::kSetLayerNumbers[0].data(), cEvent08::kSetLayerNumbers[1].data(),
                             cEvent08::kSetLayerNumbers[2].data()}};
// Stage nine is also loaded on its own by each of the last three tests.
const cStage kStageNine = {"Patch:map09.stb",
                           "map09.scb",
                           cEvent09::kMapTaskCodes.data(),
                           cEvent09::kRoomColumns,
                           cEvent09::kRoomRows,
                           {cEvent09::kSetLayerNumbers[0].data(), cEvent09::kSetLayerNumbers[1].data(),
                            cEvent09::kSetLayerNumbers[2].data()}};

// Where a row's point comes from; only kMarker and kPlacement read the placement file.
enum class cFrom
{
    // The row's x and y are the point itself.
    kPoint,
    /// A named position of the placement file; with x, y given, it must lie there.
    kMarker,
    /// The one placement of `type` in set layer `layer`, within [minX, maxX].
    kPlacement,
};

// One check of the point table; the fields after player are read only by kMarker and kPlacement
// rows, so point rows leave them at their defaults.
struct cRow
{
    // The rows of one stage sit together, so the loop loads each stage once.
    const cStage* stage;
    // Passed to SCOPED_TRACE, so each failure names its row.
    const char* what;
    // Chooses which of the three ways below fills x and y before the shared code and floor checks.
    cFrom from;
    // Ignored by kPlacement rows, whose point is the placement's own; for a kMarker row an x of 0
    // skips the position check and keeps only the marker's presence.
    float x;
    float y;
    // The code expected in the room under the settled camera, which need not be the room holding
    // the point itself.
    uint8_t code;
    /// The player is put here: clear of rock with floor at most a chip below.
    bool player;
    // The marker's name for kMarker rows, looked up with findNamedEntry.
    const char* name = nullptr;
    // The object type a kPlacement row looks for: it must be in the object table, listed by the
    // layer and placed there exactly once.
    uint32_t type = 0;
    // A set layer's name; it must equal "Layer" followed by one of the room's slot numbers.
    const char* layer = nullptr;
    // Inclusive bounds on the placement's x only; its y is not bounded, so a row's words about
    // height are held by the code and floor checks alone.
    float minX = 0.0f;
    float maxX = 0.0f;
};

// Short names for the codes of stages two to four; the later stages' rows spell out their event's
// constants.
constexpr uint8_t kWater = cEvent02::kCodeWaterFlow;
constexpr uint8_t kQuiet = cEvent02::kCodeQuiet;
constexpr uint8_t kBoss = cEvent02::kCodeBoss;
constexpr uint8_t kPlainThree = cEvent03::kCodePlain;
constexpr uint8_t kAmbientThree = cEvent03::kCodeEnvSe;
constexpr uint8_t kBossThree = cEvent03::kCodeBoss;
constexpr uint8_t kPlainFour = cEvent04::kCodePlain;
constexpr uint8_t kBossFour = cEvent04::kCodeBoss;
using cStageDataTest = cStageDataFixture;
} // namespace

TEST_F(cStageDataTest, EveryPointOfAStageLiesInARoomOfItsCodeAndThePlayerLandsOnFloor)
{
    // Each test in this file calls it with an empty list before loading a room.
    registerTypes({});
    // Built here: the roads' rows are constants of other units, set before the tests run.
    const cEventMapTaskBoss::cRoad& kRoadTwo = cEvent02MapTaskBoss::kRoad;
    const cEventMapTaskBoss::cRoad& kRoadThree = cEvent03MapTaskBoss::kRoad;
    const cEventMapTaskBoss::cRoad& kRoadFour = cEvent04MapTaskBoss::kRoad;
    const cEventMapTaskBoss::cRoad& kRoadSix = cEvent06MapTaskBoss::kRoad;
    const cEventMapTaskBoss::cRoad& kRoadSeven = cEvent07MapTaskBoss::kRoad;
    // Rows are checked in order; a marker row with x 0, such as most "the boss rush's start" rows,
    // is checked for presence and then used like any other point.
    const cRow kRows[] = {
        {&kStageTwo, "the start", cFrom::kMarker, 100.0f, 272.0f, kWater, true, "Start0"},
        {&kStageTwo, "the basin's shelf, west of its water", cFrom::kPoint, 480.0f, 368.0f, kWater, true},
        {&kStageTwo, "the basin's water", cFrom::kPoint, 560.0f, 392.0f, kWater, false},
        {&kStageTwo, "the basin's east half", cFrom::kPoint, 1000.0f, 392.0f, kQuiet, false},
        {&kStageTwo, "the plain room between the boss's rooms", cFrom::kPoint, 4100.0f, 272.0f, kWater, true},
        {&kStageTwo, "the trigger line", cFrom::kPoint, kRoadTwo.triggerX, 272.0f, kBoss, true},
        {&kStageTwo, "the approach's walk", cFrom::kPoint, kRoadTwo.triggerX + kRoadTwo.firstWalk, 272.0f,
         kBoss, true},
        {&kStageTwo, "the boss's place", cFrom::kPoint, 5900.0f, 272.0f, kBoss, true},
        {&kStageTwo, "the boss rush's start", cFrom::kMarker, 0.0f, 0.0f, kBoss, true, "BossRushStart0"},
        {&kStageTwo, "the fellow scene's stand", cFrom::kPoint, kRoadTwo.fellowPoint.x,
         kRoadTwo.fellowPoint.y, kBoss, true},
        {&kStageTwo, "Ostric", cFrom::kPlacement, 0.0f, 0.0f, kBoss, true, nullptr, cEmDemoB::kType, "Layer3",
         kRoadTwo.fellowPoint.x, kRoadTwo.exitX},
        {&kStageTwo, "enemy 04b on its ledge", cFrom::kPlacement, 0.0f, 0.0f, kWater, true, nullptr, cEm04b::kType,
         "Layer1", 2176.0f, 2240.0f},
        {&kStageTwo, "enemy 04c between its walls", cFrom::kPlacement, 0.0f, 0.0f, kWater, true, nullptr,
         cEm04c::kType, "Layer1", 2304.0f, 2336.0f},
        {&kStageTwo, "enemy 04a on the corridor floor", cFrom::kPlacement, 0.0f, 0.0f, kWater, true, nullptr,
         cEm04a::kType, "Layer1", 2400.0f, 2496.0f},
        {&kStageTwo, "the walk-off's start", cFrom::kPoint, kRoadTwo.walkOffPoint.x, kRoadTwo.walkOffPoint.y,
         kBoss, true},
        {&kStageTwo, "the exit line", cFrom::kPoint, kRoadTwo.exitX, 288.0f, kBoss, true},
        {&kStageTwo, "the walk-off's end", cFrom::kPoint, 6400.0f + kRoadTwo.exitWalk, 288.0f, kBoss, true},
        {&kStageTwo, "the lift rooms' west landing", cFrom::kPoint, 64.0f, 784.0f, kWater, true},
        {&kStageTwo, "the shaft's ledge", cFrom::kPoint, 720.0f, 848.0f, kWater, true},
        {&kStageTwo, "boss 2, in the boss room west of its east wall", cFrom::kPlacement, 0.0f, 0.0f, kBoss, false,
         nullptr, cBs02::kType, "Layer3", kRoadTwo.triggerX, 5968.0f},
        {&kStageThree, "the start", cFrom::kMarker, 100.0f, 2672.0f, kPlainThree, true, "Start0"},
        {&kStageThree, "row 11's ambient rooms", cFrom::kPoint, 3400.0f, 2672.0f, kAmbientThree, true},
        {&kStageThree, "row 7 under its fixed ceiling", cFrom::kPoint, 1900.0f, 1760.0f, kPlainThree, true},
        {&kStageThree, "row 5's first ambient rooms", cFrom::kPoint, 4200.0f, 1280.0f, kAmbientThree, true},
        {&kStageThree, "row 5 between its ambient runs", cFrom::kPoint, 5000.0f, 1280.0f, kPlainThree, true},
        {&kStageThree, "row 5's second ambient rooms, under the fixed ceiling", cFrom::kPoint, 7000.0f,
         1280.0f, kAmbientThree, true},
        {&kStageThree, "row 3 west of the drop into the boss room", cFrom::kPoint, 440.0f, 752.0f,
         kPlainThree, true},
        {&kStageThree, "the boss room's floor", cFrom::kPoint, 720.0f, 528.0f, kBossThree, true},
        {&kStageThree, "boss 3, on the boss room's floor", cFrom::kPlacement, 0.0f, 0.0f, kBossThree, true,
         nullptr, cBs03::kType, "Layer3", 400.0f, 800.0f},
        {&kStageThree, "the approach's walk", cFrom::kPoint, 400.0f + kRoadThree.firstWalk, 528.0f,
         kBossThree, true},
        {&kStageThree, "the boss rush's start", cFrom::kMarker, 0.0f, 0.0f, kBossThree, true,
         "BossRushStart0"},
        {&kStageThree, "the fellow scene's stand", cFrom::kPoint, kRoadThree.fellowPoint.x,
         kRoadThree.fellowPoint.y, kBossThree, true},
        {&kStageThree, "Vekkel", cFrom::kPlacement, 0.0f, 0.0f, kBossThree, true, nullptr, cEmDemoC::kType,
         "Layer3", kRoadThree.fellowPoint.x, kRoadThree.exitX},
        {&kStageThree, "the walk-off's start", cFrom::kPoint, kRoadThree.walkOffPoint.x,
         kRoadThree.walkOffPoint.y, kBossThree, true},
        {&kStageThree, "the exit line", cFrom::kPoint, kRoadThree.exitX, 272.0f, kBossThree, true},
        {&kStageThree, "the walk-off's end", cFrom::kPoint, 1200.0f + kRoadThree.exitWalk, 272.0f, kBossThree,
         true},
        {&kStageFour, "the start", cFrom::kMarker, 100.0f, 1712.0f, kPlainFour, true, "Start0"},
        {&kStageFour, "row 7 west of the drop into the boss room", cFrom::kPoint, 3300.0f, 1712.0f,
         kPlainFour, true},
        {&kStageFour, "the boss room's floor, the trigger's height", cFrom::kPoint, 3520.0f,
         cEvent04MapTaskBoss::kTriggerFeetY, kBossFour, true},
        {&kStageFour, "the approach's walks", cFrom::kPoint, 3200.0f + kRoadFour.firstWalk, 1488.0f,
         kBossFour, true},
        {&kStageFour, "the boss rush's start", cFrom::kMarker, 0.0f, 0.0f, kBossFour, true, "BossRushStart0"},
        {&kStageFour, "room (11, 1), below the trigger line", cFrom::kPoint, 4600.0f, 272.0f, kBossFour,
         true},
        {&kStageFour, "boss 4's controller, on the boss room's floor", cFrom::kPlacement, 0.0f, 0.0f, kBossFour,
         false, nullptr, cBs04Ctrl::kType, "Layer3", 3200.0f, 3600.0f},
        {&kStageFive, "the start", cFrom::kMarker, 100.0f, 1712.0f, cEvent05::kCodePlain, true, "Start0"},
        {&kStageFive, "under the first ghost train", cFrom::kPoint, 1060.0f, 1712.0f, cEvent05::kCodePlain,
         true},
        {&kStageFive, "under the third", cFrom::kPoint, 1600.0f, 1712.0f, cEvent05::kCodePlain, true},
        {&kStageFive, "under the second", cFrom::kPoint, 2744.0f, 1712.0f, cEvent05::kCodePlain, true},
        {&kStageFive, "the first quiet room", cFrom::kPoint, 4200.0f, 1712.0f, cEvent05::kCodeQuiet, true},
        {&kStageFive, "the marked rooms", cFrom::kPoint, 5000.0f, 1712.0f, cEvent05::kCodeAmbient, true},
        {&kStageFive, "the second quiet room", cFrom::kPoint, 5800.0f, 1712.0f, cEvent05::kCodeQuiet, true},
        {&kStageFive, "the plain room before the shaft", cFrom::kPoint, 6200.0f, 1712.0f,
         cEvent05::kCodePlain, true},
        {&kStageFive, "the shaft's edge", cFrom::kPoint, 6560.0f, 1712.0f, cEvent05::kCodeAmbient, true},
        {&kStageFive, "the shaft", cFrom::kPoint, 6900.0f, 1300.0f, cEvent05::kCodeAmbient, false},
        {&kStageFive, "the boss's place", cFrom::kPoint, 6937.0f, 768.0f, cEvent05::kCodeBoss, true},
        {&kStageFive, "the boss room's west end", cFrom::kPoint, 6600.0f, 768.0f, cEvent05::kCodeBoss, true},
        {&kStageFive, "the boss rush's start", cFrom::kMarker, 0.0f, 0.0f, cEvent05::kCodeBoss, true,
         "BossRushStart0"},
        {&kStageFive, "boss 5, on the boss rooms' floor in view of the drop", cFrom::kPlacement, 0.0f, 0.0f,
         cEvent05::kCodeBoss, true, nullptr, cBs05::kType, "Layer3", 6600.0f, 6800.0f},
        {&kStageSix, "the start", cFrom::kMarker, 7500.0f, 2688.0f, cEvent06::kCodeWaterFlow, true, "Start0"},
        {&kStageSix, "the basin's shelf, east of its water", cFrom::kPoint, 6460.0f, 2784.0f,
         cEvent06::kCodeWaterFlow, true},
        {&kStageSix, "the room before the boss's", cFrom::kPoint, 3800.0f, 2688.0f, cEvent06::kCodeWaterFlow,
         true},
        {&kStageSix, "the trigger line", cFrom::kPoint, cEvent06MapTaskBoss::kTriggerX, 2688.0f,
         cEvent06::kCodeBoss, true},
        {&kStageSix, "the approach's walk", cFrom::kPoint, 3200.0f + kRoadSix.firstWalk, 2688.0f,
         cEvent06::kCodeBoss, true},
        {&kStageSix, "the boss rush's start", cFrom::kMarker, 0.0f, 0.0f, cEvent06::kCodeBoss, true,
         "BossRushStart0"},
        {&kStageSix, "boss 6, on the boss room's floor west of the trigger line", cFrom::kPlacement, 0.0f, 0.0f,
         cEvent06::kCodeBoss, false, nullptr, cBs06::kType, "Layer3", 3232.0f, cEvent06MapTaskBoss::kTriggerX},
        {&kStageSeven, "the start", cFrom::kMarker, 560.0f, 528.0f, cEvent07::kCodePlain, true, "Start0"},
        {&kStageSeven, "row 2's corridor", cFrom::kPoint, 1800.0f, 528.0f, cEvent07::kCodePlain, true},
        {&kStageSeven, "book room (5, 2)", cFrom::kPoint, 2060.0f, 528.0f, cEvent07::kCodeBookFirst, true},
        {&kStageSeven, "the book area's floor", cFrom::kPoint, 2600.0f, 528.0f, cEvent07::kCodeBookFirst,
         true},
        {&kStageSeven, "the hall's book rooms, over the ramp", cFrom::kPoint, 4600.0f, 2700.0f,
         cEvent07::kCodeBookLast, false},
        {&kStageSeven, "the ramp in the quiet room (10, 7)", cFrom::kPoint, 4040.0f, 1792.0f,
         cEvent07::kCodeQuiet, false},
        {&kStageSeven, "row 14's corridor", cFrom::kPoint, 6600.0f, 3456.0f, cEvent07::kCodePlain, true},
        {&kStageSeven, "the boss rooms' west end", cFrom::kPoint, 6900.0f, 3408.0f, cEvent07::kCodeBoss,
         true},
        {&kStageSeven, "the trigger line", cFrom::kPoint, kRoadSeven.triggerX, 3408.0f, cEvent07::kCodeBoss,
         true},
        {&kStageSeven, "the approach's walk", cFrom::kPoint, 7200.0f + kRoadSeven.firstWalk, 3408.0f,
         cEvent07::kCodeBoss, true},
        {&kStageSeven, "the boss's place", cFrom::kPoint, 7400.0f, 3408.0f, cEvent07::kCodeBoss, true},
        {&kStageSeven, "the boss rush's start", cFrom::kMarker, 7260.0f, 3408.0f, cEvent07::kCodeBoss, true,
         "BossRushStart0"},
        {&kStageSeven, "boss 7, near the top of the boss rooms past the trigger line", cFrom::kPlacement, 0.0f,
         0.0f, cEvent07::kCodeBoss, false, nullptr, cBs07::kType, "Layer3", kRoadSeven.triggerX, 7568.0f},
        {&kStageEight, "the start", cFrom::kMarker, 100.0f, 2736.0f, cEvent08::kCodePlain, true, "Start0"},
        {&kStageEight, "the arena rooms' west end", cFrom::kPoint, 448.0f, 2736.0f, cEvent08::kCodePlain, true},
        {&kStageEight, "the arena rooms' east end", cFrom::kPoint, 1160.0f, 2736.0f, cEvent08::kCodePlain,
         true},
        {&kStageEight, "the clear floor before the wall", cFrom::kPoint, 1780.0f, 2736.0f,
         cEvent08::kCodePlain, true},
        {&kStageEight, "the corridor before the first boss room", cFrom::kPoint, 2300.0f, 2736.0f,
         cEvent08::kCodePlain, true},
        {&kStageEight, "the trigger line", cFrom::kPoint, cEvent08MapTaskBoss::kTriggerX, 2736.0f,
         cEvent08::kCodeBoss, true},
        {&kStageEight, "the approach's walk", cFrom::kPoint, 2400.0f + cEvent08MapTaskBoss::kRoad.firstWalk,
         2736.0f, cEvent08::kCodeBoss, true},
        {&kStageEight, "the boss rush's start", cFrom::kMarker, 0.0f, 0.0f, cEvent08::kCodeBoss, true,
         "BossRushStart0"},
        {&kStageEight, "boss 8, in the first boss room past the trigger line", cFrom::kPlacement, 0.0f, 0.0f,
         cEvent08::kCodeBoss, false, nullptr, cBs08::kType, "Layer3", cEvent08MapTaskBoss::kTriggerX, 2800.0f},
        {&kStageEight, "the shaft's floor", cFrom::kPoint, cEvent08MapTaskBoss::kShaftFloor.x,
         cEvent08MapTaskBoss::kShaftFloor.y, cEvent08::kCodeBoss, true},
        {&kStageEight, "the shaft, where the tower's steps come", cFrom::kPoint, 8600.0f, 1100.0f,
         cEvent08::kCodeBoss, false},
        {&kStageEight, "the second arena's floor", cFrom::kPoint, cEvent08MapTaskBoss::kArenaFloor.x,
         cEvent08MapTaskBoss::kArenaFloor.y, cEvent08::kCodeBoss, true},
        {&kStageEight, "the ending room's floor", cFrom::kPoint, 7400.0f, 2432.0f, cEvent08::kCodeBoss, true},
        {&kStageEight, "boss 9, on the tower's top in the second arena", cFrom::kPlacement, 0.0f, 0.0f,
         cEvent08::kCodeBoss, false, nullptr, cBs09::kType, "Layer3", cEvent08MapTaskBoss::kSecondMinX,
         cEvent08MapTaskBoss::kSecondMaxX},
        {&kStageNine, "the start's ledge", cFrom::kMarker, 880.0f, 2432.0f, cEvent09::kCodeWarp, true, "Start0"},
        {&kStageNine, "the shaft, below the drop line", cFrom::kPoint, 1080.0f, cEvent09MapTaskWarp::kDropY - 100.0f,
         cEvent09::kCodeWarp, false},
        {&kStageNine, "the gate's floor", cFrom::kPoint, cEvent09Cast::kGatePos.x, cEvent09Cast::kGatePos.y,
         cEvent09::kCodeWarp, true},
        {&kStageNine, "where the warp leaves the player", cFrom::kPoint, cEvent09MapTaskWarp::kLanding.x,
         cEvent09MapTaskWarp::kLanding.y, cEvent09::kCodeWarp, true},
        {&kStageNine, "the corridor to the first member's room", cFrom::kPoint, 3200.0f, 2432.0f,
         cEvent09::kCodePlain, true},
        {&kStageNine, "the first member's room", cFrom::kPoint, 4200.0f, 2432.0f, cEvent09::kCodeCorvia, true},
        {&kStageNine, "the far warp room", cFrom::kPoint, 4200.0f, 512.0f, cEvent09::kCodeWarp, true},
        {&kStageNine, "where the door scene leaves the player", cFrom::kPoint, cEvent09::kDoorEnd.x,
         cEvent09::kDoorEnd.y, cEvent09::kCodePlain, true},
        {&kStageNine, "Corvia's battle room", cFrom::kPoint, 4100.0f, 2432.0f, cEvent09::kCodeCorvia, true},
        {&kStageNine, "where Ostric starts", cFrom::kPoint, cEvent09MapTaskMember::kMembers[0].nextStart.x,
         cEvent09MapTaskMember::kMembers[0].nextStart.y, cEvent09::kCodeCorvia, true},
        {&kStageNine, "the corridor to Ostric's room", cFrom::kPoint, 6000.0f, 2464.0f, cEvent09::kCodePlain,
         true},
        {&kStageNine, "Ostric's battle room", cFrom::kPoint, 5000.0f, 2464.0f, cEvent09::kCodeOstric, true},
        {&kStageNine, "where Vekkel starts", cFrom::kPoint, cEvent09MapTaskMember::kMembers[1].nextStart.x,
         cEvent09MapTaskMember::kMembers[1].nextStart.y, cEvent09::kCodeOstric, true},
        {&kStageNine, "the corridor to Vekkel's room", cFrom::kPoint, 1600.0f, 1568.0f, cEvent09::kCodePlain,
         true},
        {&kStageNine, "Vekkel's battle room", cFrom::kPoint, 2600.0f, 1568.0f, cEvent09::kCodeVekkel, true},
        {&kStageNine, "the way from the door scene's end", cFrom::kPoint, 4200.0f, 1472.0f, cEvent09::kCodePlain,
         true},
        {&kStageNine, "the arena, past its left wall at the trigger line", cFrom::kPoint,
         cEvent09MapTaskBoss::kTriggerX, 768.0f, cEvent09::kCodeBoss, true},
        {&kStageNine, "the arena, the walk into place", cFrom::kPoint, 4400.0f + cEvent09MapTaskBoss::kFirstWalk,
         768.0f, cEvent09::kCodeBoss, true},
        {&kStageNine, "the arena, the walk up to the boss", cFrom::kPoint,
         4400.0f + cEvent09MapTaskBoss::kDefeatWalk, 768.0f, cEvent09::kCodeBoss, true},
        {&kStageNine, "the arena, the boss against its left wall", cFrom::kPoint, 4424.0f, 768.0f,
         cEvent09::kCodeBoss, true},
        {&kStageNine, "the arena, the boss against its right wall", cFrom::kPoint, 4776.0f, 768.0f,
         cEvent09::kCodeBoss, true},
        {&kStageNine, "the landing west of the arena", cFrom::kPoint, 4200.0f, 768.0f, cEvent09::kCodeBoss, true},
        {&kStageNine, "the way under the arena's west wall", cFrom::kPoint, 4408.0f, 768.0f, cEvent09::kCodeBoss,
         true},
        {&kStageNine, "Corvia's boss, over her room's floor", cFrom::kPlacement, 0.0f, 0.0f, cEvent09::kCodeCorvia,
         false, nullptr, cEm20b::kType, "Layer3", 4000.0f, 4400.0f},
        {&kStageNine, "Ostric's boss, within 400 px of his room's way in", cFrom::kPlacement, 0.0f, 0.0f,
         cEvent09::kCodeOstric, false, nullptr, cEm25c::kType, "Layer3", 4800.0f, 5200.0f},
        {&kStageNine, "Vekkel's boss, within 400 px of her room's way in", cFrom::kPlacement, 0.0f, 0.0f,
         cEvent09::kCodeVekkel, false, nullptr, cEm30b::kType, "Layer3", 2400.0f, 2800.0f},
        {&kStageNine, "boss 10, on the final room's floor", cFrom::kPlacement, 0.0f, 0.0f, cEvent09::kCodeBoss, true,
         nullptr, cBs10::kType, "Layer3", 4400.0f, 4800.0f},
    };
    // The stage now loaded; null makes the first row load its stage.
    const cStage* loaded = nullptr;
    for (const cRow& row : kRows)
    {
        // Scoped to one pass of the loop, so each failure shows only its own row's text.
        SCOPED_TRACE(row.what);
        // A load happens only on the first row of each run of one stage's rows.
        if (loaded != row.stage)
        {
            // A failed load ends the whole test, since every later check would read a map or
            // placement file that is not there.
            ASSERT_TRUE(loadRoom(row.stage->placement, row.stage->map));
            ASSERT_NE(scroll(), nullptr);
            ASSERT_NE(setData(), nullptr);
            loaded = row.stage;
        }
        // For kPoint rows these stay as given; the branches below replace them.
        float x = row.x;
        float y = row.y;
        if (row.from == cFrom::kMarker)
        {
            // The marker is looked up by name in the loaded placement file.
            const auto marker = setData()->findNamedEntry(row.name);
            if (!marker.has_value())
            {
                // The row has no point, so continue skips its code and floor checks and goes on to
                // the next row.
                ADD_FAILURE() << "no position " << row.name;
                continue;
            }
            // Stage seven's boss rush start gives a non-zero x, so both its coordinates are held
            // exactly; the other boss rush rows skip this.
            if (row.x != 0.0f)
            {
                EXPECT_FLOAT_EQ(marker->x, row.x);
                EXPECT_FLOAT_EQ(marker->y, row.y);
            }
            // The marker's own position is used below either way, so a row with x 0 still checks
            // the room code and floor there.
            x = marker->x;
            y = marker->y;
        }
        else if (row.from == cFrom::kPlacement)
        {
            // A type missing from the object table is reported, but the row still goes on to its
            // placements.
            EXPECT_TRUE(registered(row.type)) << "the object table makes the type";
            // find gathers placements of the type from every descriptor whose name hash matches
            // the layer, and whether any of them lists the type.
            const cFound found = find(row.layer, row.type);
            EXPECT_TRUE(found.listed) << "the layer lists the type";
            // None, or more than one, leaves the row without a single point, so the rest of it is
            // skipped.
            if (found.placements.size() != 1)
            {
                ADD_FAILURE() << "placed " << found.placements.size() << " times in " << row.layer;
                continue;
            }
            // The placement's position is now the row's point for every check below.
            x = found.placements[0].x;
            y = found.placements[0].y;
            EXPECT_GE(x, row.minX);
            EXPECT_LE(x, row.maxX);
            // The placement's room index, truncating like codeAt but without its clamp; if rooms
            // were 400 × 240 px, a placement at (4200, 500) would fall in column 10, row 2, so
            // cell is 2 * columns + 10.
            const size_t cell =
                static_cast<size_t>(static_cast<int32_t>(y / roomHeight()) * row.stage->columns +
                                    static_cast<int32_t>(x / roomWidth()));
            // Stays false unless one of the three slots names the row's layer.
            bool loads = false;
            for (const uint8_t* slot : row.stage->setLayers)
            {
                // Builds the name from the slot's number, so a slot holding 3 matches "Layer3".
                loads = loads || "Layer" + std::to_string(slot[cell]) == row.layer;
            }
            EXPECT_TRUE(loads) << "the room's set-layer slots load " << row.layer;
        }
        // cameraOver fixes the camera and sets it at the point twice; the code is then read at
        // where the camera settles, which near an area's edge can be a different room from the
        // point's.
        const IceVector3 camera = cameraOver(x, y);
        // Cast to int so gtest prints the codes as numbers rather than as characters.
        EXPECT_EQ(static_cast<int>(
                      codeAt(row.stage->codes, row.stage->columns, row.stage->rows, camera.x, camera.y)),
                  static_cast<int>(row.code))
            << "at (" << x << ", " << y << "), camera at (" << camera.x << ", " << camera.y << ")";
        // Rows marked false, such as the basin's water or a shaft, are held to the room code only.
        if (row.player)
        {
            // nullopt when the point is inside rock or no floor lies within two chips; the check
            // then narrows the allowed drop to one chip.
            const std::optional<float> drop = dropToFloor(x, y);
            EXPECT_TRUE(drop.has_value() && *drop <= kChip)
                << "no floor within a chip under (" << x << ", " << y << ")";
        }
    }
}

TEST_F(cStageDataTest, TheFloodingStagesMapsHaveTheirSixLayersAndTheirWaterAndIceChips)
{
    registerTypes({});
    struct cCase
    {
        // The stage whose map is loaded and checked.
        const cStage* stage;
        // The flooding tables; only the breakable list is read, each entry a chip index that is
        // written as ice.
        const cFloodTables& tables;
        /// A cell of the basin's water.
        int32_t column;
        // Both count chips across the whole map; stage six's 16 * 25 + 12 and 11 * 15 + 11 name
        // chip (12, 11) of room (16, 11), since a room is 25 chips wide and 15 high.
        int32_t row;
    };
    // Stages two and six in turn, each loaded fresh, so ice written in one case does not carry
    // into the next.
    for (const cCase& c : {cCase{&kStageTwo, cFloodRows::kStageTwo, 35, 24},
                           cCase{&kStageSix, cFloodRows::kStageSix, 16 * 25 + 12, 11 * 15 + 11}})
    {
        SCOPED_TRACE(c.stage->map);
        ASSERT_TRUE(loadRoom(c.stage->placement, c.stage->map));
        // Stops this case unless all six layers are there, since layers 0 and 5 are read below.
        ASSERT_EQ(scroll()->getLayers().size(), 6u);
        const IceScroll::IceLayer& collision = *scroll()->getLayers()[0];
        // The collision layer is counted in chips: 25 per room across and 15 down.
        EXPECT_EQ(collision.getWidth(), c.stage->columns * 25);
        EXPECT_EQ(collision.getHeight(), c.stage->rows * 15);
        // The basin: water (not solid) under an overlay on layer 5; ice, once written, solid.
        const IceVector3 at = {c.column * kChip + 8.0f, c.row * kChip + 8.0f, 0.0f};
        // Read before any write, so this is the map's own chip.
        const uint32_t water = scroll()->getChipAttr(at);
        EXPECT_NE(water & cChipFlood::kAttrWater, 0u);
        // Water must not be solid, unlike the ice that replaces it below.
        EXPECT_EQ(water & IceScroll::kShapeMask, IceScroll::kShapeEmpty);
        // A non-zero chip index on layer 5 at the same cell is the overlay over the water.
        EXPECT_NE(scroll()->getChipIndex(5, c.column, c.row), 0);
        // Each index overwrites the last one at the same cell of layer 0, and each must read back
        // as both ice and solid.
        for (const uint16_t ice : c.tables.breakable)
        {
            // A refused write stops the case, since the attribute read after it would still show
            // the chip from before.
            ASSERT_TRUE(scroll()->setChipIndex(0, c.column, c.row, ice)) << ice;
            const uint32_t attr = scroll()->getChipAttr(at);
            EXPECT_NE(attr & cChipFlood::kAttrIce, 0u) << ice;
            EXPECT_EQ(attr & IceScroll::kShapeMask, IceScroll::kShapeSolid) << ice;
        }
    }
}

TEST_F(cStageDataTest, TheFifthStagesMapHasItsStormsAnimationsAndTheSixthItsRoomAnimations)
{
    registerTypes({});
    struct cCase
    {
        const cStage* stage;
        std::vector<const char*> names;
    };
    // Plain names; the loop hashes each with IceNameHash before playing it.
    const cCase cases[] = {
        {&kStageFive,
         {"Boss_Super_Loop", "Boss_Super_In", "Boss_Super_Out", "Rain", "Rain_Out", "Thunder_Loop1",
          "Thunder_Loop2", "Boss_Thunder", "Boss_Flash_In", "Boss_Flash_Loop", "Boss_Flash_Out", "Mast",
          "Mast_Flash", "Mast_Stop", "Nightmare"}},
        {&kStageSix, {"RoomReset", "RoomBlood", "Nightmare"}}};
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.stage->map);
        // Each stage is loaded fresh before its names are played.
        ASSERT_TRUE(loadRoom(c.stage->placement, c.stage->map));
        for (const char* name : c.names)
        {
            // Each sequence is checked at once after it is started, with no frame run between.
            scroll()->playSequence(IceNameHash(name));
            EXPECT_TRUE(scroll()->isSequencePlaying(IceNameHash(name))) << name;
        }
    }
}

TEST_F(cStageDataTest, CorviasBossHasTheFloorOfHerRoomUnderItToDropOnto)
{
    registerTypes({});
    ASSERT_TRUE(loadRoom(kStageNine.placement, kStageNine.map));
    // The same Layer3 placement that the table's "Corvia's boss" row keeps within x 4000 to 4400.
    const cFound found = find("Layer3", cEm20b::kType);
    ASSERT_EQ(found.placements.size(), 1u);
    const IceSetPlacement boss = found.placements[0];
    // The pixel just above its point must be open; y grows upward here, as the floor scans step y
    // down.
    ASSERT_FALSE(solid(boss.x, boss.y + 0.5f)) << "it starts in the open";
    // Straight down, within the room (its bottom at y 2400), to the floor's top.
    float y = boss.y;
    // Steps down a pixel at a time until the pixel below is solid, or until y reaches 2400, where
    // the loop stops even if it found no floor.
    while (y > 2400.0f && !solid(boss.x, y - 0.5f))
    {
        y -= 1.0f;
    }
    // 2432 is the floor's top, the height the table's rows for this room stand on; a y stuck at
    // 2400 fails here.
    EXPECT_FLOAT_EQ(y, 2432.0f) << "it lands on the room's floor";
    // A boss placed right on the floor would pass the line above but fail this one.
    EXPECT_GT(boss.y - y, 0.0f) << "it starts above the floor";
}

TEST_F(cStageDataTest, BossTenStandsOnTheFinalRoomsFloor)
{
    registerTypes({});
    ASSERT_TRUE(loadRoom(kStageNine.placement, kStageNine.map));
    // Exactly one placement, the one the table's "boss 10" row keeps within x 4400 to 4800; a drop
    // of exactly 0 means its point is open and the pixel just under it is solid.
    const std::vector<IceSetPlacement> placed = find("Layer3", cBs10::kType).placements;
    ASSERT_EQ(placed.size(), 1u);
    // Its entrance starts where it is placed, with no fall: in the open, its feet on the floor's top.
    EXPECT_EQ(dropToFloor(placed[0].x, placed[0].y), std::optional<float>(0.0f));
}

// Stage 9's start is walled off from the rest of its map, so a stage built again after a death must put the
// member back where the stage last left one: a full checkpoint (kept over the defeated screen) where the warp
// leaves Corvia, where each hand-over places the next member, facing as it places them, and where the door scene
// leaves the player, each outranking the one before it.
TEST_F(cStageDataTest, StageNinesCheckpointsStandWhereTheStageLeavesEachMemberInTheOrderItGetsThere)
{
    registerTypes({});
    ASSERT_TRUE(loadRoom(kStageNine.placement, kStageNine.map));
    // A checkpoint type the object table does not make would leave the rest of the test with no
    // meaning, so this stops it.
    ASSERT_TRUE(registered(cGmk50::kType));
    const cFound found = find("Layer3", cGmk50::kType);
    // Reported but not fatal; the placements are still checked.
    EXPECT_TRUE(found.listed);
    struct cPoint
    {
        const char* what;
        // Must match a placement's x and y exactly, as floats.
        IceVector3 at;
        // The facing the member is left with; below 0 means the placement's p2 must be 1, and
        // otherwise 0.
        float facing;
    };
    // In the order the stage reaches them, which is the order their priorities must climb.
    const cPoint kPoints[] = {
        {"where the warp leaves Corvia", cEvent09MapTaskWarp::kLanding, 1.0f},
        {"where Ostric starts", cEvent09MapTaskMember::kMembers[0].nextStart,
         cEvent09MapTaskMember::kMembers[0].nextFacing},
        {"where Vekkel starts", cEvent09MapTaskMember::kMembers[1].nextStart,
         cEvent09MapTaskMember::kMembers[1].nextFacing},
        {"where the door scene leaves the player", cEvent09::kDoorEnd, 1.0f},
    };
    // As many checkpoints as points, so no checkpoint stands anywhere else.
    ASSERT_EQ(found.placements.size(), std::size(kPoints));
    // Starts at 0, so even the first checkpoint needs a priority above 0.
    uint32_t priority = 0;
    for (const cPoint& point : kPoints)
    {
        SCOPED_TRACE(point.what);
        // An exact float match; a placement off by a fraction of a pixel counts as missing.
        const auto at = std::find_if(found.placements.begin(), found.placements.end(),
                                     [&](const IceSetPlacement& p)
                                     { return p.x == point.at.x && p.y == point.at.y; });
        ASSERT_NE(at, found.placements.end());
        // flags must be exactly 1.
        EXPECT_EQ(at->flags, 1) << "a full checkpoint";
        EXPECT_GT(at->p1, priority) << "it outranks the one before";
        // Each point raises the bar for the next, so any two out of order fail on the later one.
        priority = at->p1;
        // The warp landing and the door's end face 1.0f, so their checkpoints need p2 0.
        EXPECT_EQ(at->p2, point.facing < 0.0f ? 1u : 0u) << "the facing";
    }
}
