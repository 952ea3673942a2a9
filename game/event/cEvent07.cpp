/*
 * Builds the seventh stage's event on the phase loop with its phases and music. Its room grids
 * hold four pairs of book rooms, quiet rooms and the boss's two rooms. The book timer is restarted
 * by resetBookTimer before each start and by boonBook on every play frame the player spends inside
 * the book area. afterStart and every task createMapTask makes set the boss state back to idle.
 * Book codes 0x10 to 0x13 get the book task and kCodeBoss gets the boss road.
 */
#include "game/event/cEvent07.h"
#include "game/event/cEvent07MapTask.h"

#include "engine/core/IceCoroutine.h"
#include "game/framework/cScene.h"
#include "game/framework/sApplication.h"
#include "game/gimmick/cGmkWork.h"
#include "game/player/cPlWork.h"

namespace
{
using cEvent07Grids = cRoomGrids<cEvent07::kRoomColumns, cEvent07::kRoomRows>;
using cEvent07RoomCell = cEvent07Grids::cCell;

/// The book rooms in pairs, the quiet rooms and the boss's two rooms.
constexpr cEvent07RoomCell kEvent07MapTaskCells[] = {{5, 2, 0x10},
                                                     {6, 2, 0x10},
                                                     {5, 5, 0x11},
                                                     {6, 5, 0x11},
                                                     {5, 8, 0x12},
                                                     {6, 8, 0x12},
                                                     {11, 11, 0x13},
                                                     {12, 11, 0x13},
                                                     {2, 1, cEvent07::kCodeQuiet},
                                                     {10, 7, cEvent07::kCodeQuiet},
                                                     {18, 7, cEvent07::kCodeQuiet},
                                                     {10, 12, cEvent07::kCodeQuiet},
                                                     {18, 12, cEvent07::kCodeQuiet},
                                                     {17, 14, cEvent07::kCodeBoss},
                                                     {18, 14, cEvent07::kCodeBoss}};

constexpr const char* kEvent07Placement = "map07.stb";
constexpr const char* kEvent07TextTable = "Map07.ttb";
constexpr const char* kEvent07SoundGroup = "GROUP_ST_07";
} // namespace

// Every cell starts as kCodePlain and the listed cells overwrite it. Both rooms of a pair share
// one code from 0x10 to 0x13.
const cEvent07::RoomGrid cEvent07::kMapTaskCodes = cEvent07Grids::make(kCodePlain, kEvent07MapTaskCells);
const cEvent07::RoomGrid cEvent07::kCameraLocks = cEvent07Grids::make(0x00);
const std::array<cEvent07::RoomGrid, 3> cEvent07::kSetLayerNumbers = {
    cEvent07Grids::make(1), cEvent07Grids::make(2), cEvent07Grids::make(3)};

cEvent07::cEvent07(const cSceneStageParams& params)
    : cEventStageLoop(params, {kPhaseStart, kPhasePlay, kStageBgm})
{
}

cEventBase* cEvent07::make(const cSceneStageParams& params)
{
    return new cEvent07(params);
}

bool cEvent07::init(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsinit);
    // init only builds the stage. args->restart passes on whether this is a restart, and the
    // set-up names this stage's placement, text table and sound group.
    ICE_CO_CALL(
        &cEventBase::buildStage,
        new IceCoArgsbuildStage(
            args->restart, stageSetUpOf<cEvent07>(kEvent07Placement, kEvent07TextTable, kEvent07SoundGroup)));
    ICE_CO_FINISH();
}

void cEvent07::stageBuilt()
{
    playMapSequence(kRoomResetSequence);
}

void cEvent07::beforeStart()
{
    // Restarting before the start phase makes the timer exist, at 0.0, before any book room looks
    // for it.
    resetBookTimer();
}

void cEvent07::afterStart()
{
    setBossState(kBossIdle);
}

void cEvent07::playFrame()
{
    boonBook();
}

void cEvent07::boonBook()
{
    const cPlWork::Link player = cPlWork::getPlayerLink();
    // Without a player the test is skipped. The position is taken at 0.0, the body middle.
    if (player.get() != nullptr && isInBookArea(cPlWork::getPositionAt(player, 0.0f)))
    {
        resetBookTimer();
    }
}

bool cEvent07::isInBookArea(const IceVector3& at)
{
    // The bounds are strict. Example: a body middle at (2500, 600) is inside and restarts the
    // timer, while one at (2800, 600) or (2500, 480) is outside.
    return at.x > kBookAreaMinX && at.x < kBookAreaMaxX && at.y > kBookAreaMinY && at.y < kBookAreaMaxY;
}

void cEvent07::resetBookTimer()
{
    const sApplication* app = sApplication::instance();
    // Without an application or a running scene nothing happens.
    if (cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr)
    {
        scene->setSyncTimer(cGmkWork::kSyncCtrlBoonBookTimer, 0.0f);
    }
}

IceTask* cEvent07::createMapTask(IceScroll::IceMapTaskLayer& /*layer*/, IceScroll& scroll, uintptr_t user,
                                 uint8_t code)
{
    auto* event = static_cast<cEvent07*>(reinterpret_cast<cEventBase*>(user));
    IceTask* task = nullptr;
    // Codes 0x10 through 0x13 inclusive are book rooms. kCodePlain and kCodeQuiet fall through and
    // make no task.
    if (code >= kCodeBookFirst && code <= kCodeBookLast)
    {
        task = new cEvent07MapTaskBook(&scroll, event, code);
    }
    else if (code == kCodeBoss)
    {
        task = new cEvent07MapTaskBoss(&scroll, event, code);
    }
    // The boss state is reset only when a task was made and the event is known.
    if (task != nullptr && event != nullptr)
    {
        event->setBossState(kBossIdle);
    }
    return task;
}
