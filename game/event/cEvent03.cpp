/*
 * Sets up the third stage: its grids of map-task codes, camera locks and set-layer numbers, and
 * its event with the phase loop and music. Its init coroutine builds the stage and then starts the
 * map's reset sequence. The map-task factory, which the scroll calls with a room's code, turns the
 * ambient-sound code and the boss code into their tasks; any other code gets null.
 */
#include "game/event/cEvent03.h"
#include "game/event/cEvent03MapTask.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"

namespace
{
using cEvent03Grids = cRoomGrids<cEvent03::kRoomColumns, cEvent03::kRoomRows>;
using cEvent03RoomCell = cEvent03Grids::cCell;

/// The boss room (1, 2) and the two rooms of row 1 the road puts the player in, one task through all three;
/// the ambient sound's rooms: two runs of row 5 and one of row 11.
constexpr cEvent03RoomCell kEvent03MapTaskCells[] = {
    {1, 1, cEvent03::kCodeBoss},   {3, 1, cEvent03::kCodeBoss},   {1, 2, cEvent03::kCodeBoss},
    {10, 5, cEvent03::kCodeEnvSe}, {11, 5, cEvent03::kCodeEnvSe}, {15, 5, cEvent03::kCodeEnvSe},
    {16, 5, cEvent03::kCodeEnvSe}, {17, 5, cEvent03::kCodeEnvSe}, {18, 5, cEvent03::kCodeEnvSe},
    {8, 11, cEvent03::kCodeEnvSe}, {9, 11, cEvent03::kCodeEnvSe}, {10, 11, cEvent03::kCodeEnvSe}};
/// Two rooms hold the camera's left edge.
constexpr uint8_t kLockLeft = 0x01;
// Rooms (10, 1) and (10, 12) carry kLockLeft; every other room of the lock grid holds 0x00.
constexpr cEvent03RoomCell kLockCells[] = {{10, 1, kLockLeft}, {10, 12, kLockLeft}};

// Hashed at compile time, so init hands the scroll the hash rather than the name.
constexpr uint32_t kBossResetSequence = IceNameHash("Boss_Reset");
} // namespace

// Every room not listed gets kCodePlain, for which createMapTask makes no task.
const cEvent03::RoomGrid cEvent03::kMapTaskCodes = cEvent03Grids::make(kCodePlain, kEvent03MapTaskCells);
const cEvent03::RoomGrid cEvent03::kCameraLocks = cEvent03Grids::make(0x00, kLockCells);
const std::array<cEvent03::RoomGrid, 3> cEvent03::kSetLayerNumbers = {
    cEvent03Grids::make(1), cEvent03Grids::make(2), cEvent03Grids::make(3)};

cEvent03::cEvent03(const cSceneStageParams& params)
    : cEventStageLoop(params, {kPhaseStart, kPhasePlay, kStageBgm})
{
}

cEventBase* cEvent03::make(const cSceneStageParams& params)
{
    return new cEvent03(params);
}

bool cEvent03::init(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        // The build arguments live in the coroutine's locals so their built flag can still be read
        // after buildStage returns.
        IceTSharedPointer<IceCoArgsbuildStage> build;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsinit);
    lo->build = new IceCoArgsbuildStage(args->restart,
                                        stageSetUpOf<cEvent03>("map03.stb", "Map03.ttb", "GROUP_ST_03"));
    ICE_CO_CALL(&cEventBase::buildStage, lo->build);
    // The sequence plays only when the build succeeded and a scroll exists; a failed build returns
    // with nothing started.
    if (lo->build->built && getScroll() != nullptr)
    {
        getScroll()->playSequence(kBossResetSequence);
    }
    ICE_CO_FINISH();
}

IceTask* cEvent03::createMapTask(IceScroll::IceMapTaskLayer& /*layer*/, IceScroll& scroll, uintptr_t user,
                                 uint8_t code)
{
    // user carries the event pointer as an integer; it is cast back through cEventBase first.
    auto* event = static_cast<cEvent03*>(reinterpret_cast<cEventBase*>(user));
    IceTask* task = nullptr;
    if (code == kCodeEnvSe)
    {
        task = new cEvent03MapTaskEnvSe(&scroll, event, code);
    }
    else if (code == kCodeBoss)
    {
        task = new cEvent03MapTaskBoss(&scroll, event, code);
    }
    // Only a new task resets the boss state to idle; any other code returns null and leaves the
    // state as it is.
    if (task != nullptr && event != nullptr)
    {
        event->setBossState(kBossIdle);
    }
    return task;
}
