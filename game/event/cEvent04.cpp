/*
 * Sets up the fourth stage: grids with two boss rooms and one left lock, and the event with its
 * phase loop and music. Its init coroutine only builds the stage. The map-task factory makes a
 * boss road for the boss code and returns null for every other code.
 */
#include "game/event/cEvent04.h"
#include "game/event/cEvent04MapTask.h"

#include "engine/core/IceCoroutine.h"

namespace
{
using cEvent04Grids = cRoomGrids<cEvent04::kRoomColumns, cEvent04::kRoomRows>;
using cEvent04RoomCell = cEvent04Grids::cCell;

/// The boss room (8, 6), and room (11, 1), whose road waits for a drop it never sees: the room lies below
/// the trigger line.
constexpr cEvent04RoomCell kEvent04MapTaskCells[] = {{11, 1, cEvent04::kCodeBoss},
                                                     {8, 6, cEvent04::kCodeBoss}};
/// One room holds the camera's left edge.
constexpr uint8_t kEvent04LockLeft = 0x01;
// Room (10, 1) holds kEvent04LockLeft; every other room of the lock grid holds 0x00.
constexpr cEvent04RoomCell kEvent04LockCells[] = {{10, 1, kEvent04LockLeft}};
} // namespace

// Rooms not listed get kCodePlain, which the factory turns into no task.
const cEvent04::RoomGrid cEvent04::kMapTaskCodes = cEvent04Grids::make(kCodePlain, kEvent04MapTaskCells);
const cEvent04::RoomGrid cEvent04::kCameraLocks = cEvent04Grids::make(0x00, kEvent04LockCells);
const std::array<cEvent04::RoomGrid, 3> cEvent04::kSetLayerNumbers = {
    cEvent04Grids::make(1), cEvent04Grids::make(2), cEvent04Grids::make(3)};

cEvent04::cEvent04(const cSceneStageParams& params)
    : cEventStageLoop(params, {kPhaseStart, kPhasePlay, kStageBgm})
{
}

cEventBase* cEvent04::make(const cSceneStageParams& params)
{
    return new cEvent04(params);
}

bool cEvent04::init(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsinit);
    // The build arguments are passed straight in, since init reads nothing back from them.
    ICE_CO_CALL(&cEventBase::buildStage,
                new IceCoArgsbuildStage(args->restart,
                                        stageSetUpOf<cEvent04>("map04.stb", "Map04.ttb", "GROUP_ST_04")));
    ICE_CO_FINISH();
}

IceTask* cEvent04::createMapTask(IceScroll::IceMapTaskLayer& /*layer*/, IceScroll& scroll, uintptr_t user,
                                 uint8_t code)
{
    auto* event = static_cast<cEvent04*>(reinterpret_cast<cEventBase*>(user));
    // Any code other than kCodeBoss returns null before the boss state is touched.
    if (code != kCodeBoss)
    {
        return nullptr;
    }
    // A null event still gets its task; only the boss-state reset is skipped.
    if (event != nullptr)
    {
        event->setBossState(kBossIdle);
    }
    return new cEvent04MapTaskBoss(&scroll, event, code);
}
