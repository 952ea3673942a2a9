/*
 * Builds the sixth stage's event on the flood base with this stage's phases, music, flood rows and
 * files. It also sets up its room grids, in which every room runs the water flow except the one
 * boss room. createMapTask turns each room code into a task, and both stageLoaded and stageBuilt
 * start the map's RoomReset sequence.
 */
#include "game/event/cEvent06.h"
#include "game/event/cEvent06MapTask.h"

namespace
{
using cEvent06Grids = cRoomGrids<cEvent06::kRoomColumns, cEvent06::kRoomRows>;
using cEvent06RoomCell = cEvent06Grids::cCell;

/// The boss's room; the water flows everywhere else.
constexpr cEvent06RoomCell kEvent06MapTaskCells[] = {{8, 11, cEvent06::kCodeBoss}};

constexpr const char* kEvent06Placement = "map06.stb";
constexpr const char* kEvent06TextTable = "Map06.ttb";
constexpr const char* kEvent06SoundGroup = "GROUP_ST_06";
} // namespace

// Every cell defaults to kCodeWaterFlow (0x00), and only the cell listed at 8, 11 is overwritten
// with kCodeBoss.
const cEvent06::RoomGrid cEvent06::kMapTaskCodes = cEvent06Grids::make(kCodeWaterFlow, kEvent06MapTaskCells);
const cEvent06::RoomGrid cEvent06::kCameraLocks = cEvent06Grids::make(0x00);
// Set layers 1, 2 and 3, each uniform over the whole grid.
const std::array<cEvent06::RoomGrid, 3> cEvent06::kSetLayerNumbers = {
    cEvent06Grids::make(1), cEvent06Grids::make(2), cEvent06Grids::make(3)};

cEvent06::cEvent06(const cSceneStageParams& params)
    : cFloodStageEvent(params, {kPhaseStart, kPhasePlay, kStageBgm}, cFloodRows::kStageSix,
                       stageSetUpOf<cEvent06>(kEvent06Placement, kEvent06TextTable, kEvent06SoundGroup))
{
}

cEventBase* cEvent06::make(const cSceneStageParams& params)
{
    return new cEvent06(params);
}

void cEvent06::stageLoaded()
{
    playMapSequence(kRoomResetSequence);
}

void cEvent06::stageBuilt()
{
    playMapSequence(kRoomResetSequence);
}

IceTask* cEvent06::createMapTask(IceScroll::IceMapTaskLayer& /*layer*/, IceScroll& scroll, uintptr_t user,
                                 uint8_t code)
{
    auto* event = static_cast<cEvent06*>(reinterpret_cast<cEventBase*>(user));
    IceTask* task = nullptr;
    if (code == kCodeWaterFlow)
    {
        // Water-flow rooms are all cells but the boss's, so nearly every room entered makes a
        // task.
        task = new cEvent06MapTaskWaterFlow(&scroll, event, code);
    }
    else if (code == kCodeBoss)
    {
        task = new cEvent06MapTaskBoss(&scroll, event, code);
    }
    // A code other than these two makes no task and leaves the boss state alone. A task is still
    // returned when the event is null; only the reset needs it.
    if (task != nullptr && event != nullptr)
    {
        event->setBossState(kBossIdle);
    }
    return task;
}
