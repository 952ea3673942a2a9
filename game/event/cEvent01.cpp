/*
 * Builds and runs the first stage's event. The room grids are made once from cell lists, and init
 * loads the stage and registers those grids with createMapTask as the rooms' task factory.
 * afterInit then either plays the opening or goes straight to the start phase. The opening path
 * ends in kPhaseOpeningSeen, which otherPhase turns into the save slot's seen flag before moving
 * on to kPhaseStart. While playing, playFrame closes the way back once the player passes the
 * no-return line. The rooms' map tasks share the event's boss state, which createMapTask resets to
 * idle whenever it makes a task.
 */
#include "game/event/cEvent01.h"
#include "game/event/cEvent01MapTask.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "game/framework/cGameData.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneContext.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/player/cPlBase.h"

#include <algorithm>

namespace
{
using cGrids = cRoomGrids<cEvent01::kRoomColumns, cEvent01::kRoomRows>;
using cRoomCell = cGrids::cCell;

/// The shaft of column 1 (rows 3-7) leads down from the start to the lower corridor.
constexpr uint8_t kCodeShaft = 0x10;
// Listed cells get their code and every other cell gets the 0x00 passed to make below. The
// boarding code sits at two cells, both served by the boarding task. The shaft cells carry a code
// that createMapTask makes no task for.
constexpr cRoomCell kMapTaskCells[] = {{2, 1, cEvent01::kCodeBoarding},
                                       {8, 1, cEvent01::kCodeBoss},
                                       {9, 1, cEvent01::kCodeBoss},
                                       {10, 1, cEvent01::kCodeBoss},
                                       {11, 1, cEvent01::kCodeBoss},
                                       {1, 3, kCodeShaft},
                                       {1, 4, kCodeShaft},
                                       {1, 5, kCodeShaft},
                                       {1, 6, kCodeShaft},
                                       {1, 7, kCodeShaft},
                                       {10, 7, cEvent01::kCodeBoarding}};
/// The boss's first room keeps the camera from going back left.
constexpr uint8_t kLockMinX = 0x01;
// Only this cell carries a camera lock; every other cell gets 0x00 from make.
constexpr cRoomCell kCameraLockCells[] = {{10, 1, kLockMinX}};

constexpr float kInitFadeFrames = 1.0f;

// Null when the data manager is absent; callers read null as having no slot.
cGameData* currentRecord()
{
    const sDataManager* data = sDataManager::instance();
    return data != nullptr ? data->getGameData(sDataManager::kCurrentSlot) : nullptr;
}

/// The opening plays for a slot that has not seen it, never in a boss rush. Without a record there is no
/// slot to mark it seen in, so it would play again at every restart: the stage starts at once.
bool isOpeningDue(const cGameData* record)
{
    // A missing game manager counts as not a boss rush, so the opening can still play.
    const sGameManager* game = sGameManager::instance();
    return record != nullptr && !record->isFlag(cEvent01::kFlagOpeningSeen) &&
           (game == nullptr || !game->isBossRush());
}

} // namespace

// Each grid is built once at static initialisation. The set-layer grids give every room the same
// layer number: 1, 2 and 3 for slots 0, 1 and 2.
const cEvent01::RoomGrid cEvent01::kMapTaskCodes = cGrids::make(0x00, kMapTaskCells);
const cEvent01::RoomGrid cEvent01::kCameraLocks = cGrids::make(0x00, kCameraLockCells);
const std::array<cEvent01::RoomGrid, 3> cEvent01::kSetLayerNumbers = {cGrids::make(1), cGrids::make(2),
                                                                      cGrids::make(3)};

// The loop row hands the start phase, the play phase and the stage music to the shared phase loop.
cEvent01::cEvent01(const cSceneStageParams& params)
    : cEventStageLoop(params, {kPhaseStart, kPhasePlay, kStageBgm})
{
}

// Drops the held sprite sets and lets go of the opening copy's link.
cEvent01::~cEvent01()
{
    mHeldSpriteSets.clear();
    mOpeningCopy = nullptr;
}

cEventBase* cEvent01::make(const cSceneStageParams& params)
{
    return new cEvent01(params);
}

bool cEvent01::afterInit(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The record is read once here; without one the opening is passed over.
    if (isOpeningDue(currentRecord()))
    {
        // The opening's music starts before either watcher, for both game types.
        playBgm(kOpeningBgm);
        if (isNightmareRun())
        {
            ICE_CO_CALL(&cEvent01::nightmareDemoMain, new IceCoArgs);
        }
        else
        {
            ICE_CO_CALL(&cEvent01::demoSkip, new IceCoArgs);
        }
        // Both watchers return only once their cut-scene has ended or been skipped, so phase 1
        // always follows the opening and otherPhase does the record work.
        setPhase(kPhaseOpeningSeen);
    }
    else
    {
        setPhase(kPhaseStart);
    }
    ICE_CO_FINISH();
}

// Only phase 1 is handled here; any other phase is left as it is. Without a record the seen flag
// is not stored, but the start still follows.
void cEvent01::otherPhase()
{
    if (getPhase() != kPhaseOpeningSeen)
    {
        return;
    }
    if (cGameData* record = currentRecord())
    {
        record->setFlag(kFlagOpeningSeen);
    }
    setPhase(kPhaseStart);
}

// The game manager's stage is started before the fade, and the stage files load through initStage.
// A failed build ends the coroutine before the rooms are registered, with input still locked.
bool cEvent01::init(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceTSharedPointer<IceCoArgsinitStage> stage;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsinit);
    setInputLock(true);
    if (sGameManager* game = sGameManager::instance())
    {
        game->startStage(args->restart);
    }
    ICE_CO_CALL(&cEventBase::fadeOut, new IceCoArgsframes(kInitFadeFrames));
    // The stage's arguments are kept in the frame's locals so that failed can be read after the
    // call returns.
    lo->stage = new IceCoArgsinitStage("map01.stb", "Map01.ttb", "GROUP_ST_01");
    ICE_CO_CALL(&cEventBase::initStage, lo->stage);
    if (lo->stage->failed)
    {
        ICE_CO_END();
    }
    // The grids are passed as raw data; createMapTask later receives the event as `user`.
    registerStageRooms(kMapTaskCodes.data(), &cEvent01::createMapTask, kCameraLocks.data(),
                       {kSetLayerNumbers[0].data(), kSetLayerNumbers[1].data(), kSetLayerNumbers[2].data()},
                       kRoomColumns, kRoomRows);
    ICE_CO_CALL(&cEventBase::waitSetLayers, new IceCoArgs);
    ICE_CO_FINISH();
}

// Both conditions must hold. For example, a middle at (3650, 400) clamps, while (3650, 600) or
// (3500, 400) does not.
void cEvent01::playFrame()
{
    auto* player = dynamic_cast<cPlBase*>(getPlayer());
    if (player == nullptr)
    {
        return;
    }
    const IceVector3 middle = player->getMidPoint();
    const sApplication* app = sApplication::instance();
    cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr;
    if (middle.x > kNoReturnX && middle.y < kNoReturnMaxY && scene != nullptr)
    {
        player->controlFlags |= cPlBase::kControlScreenClamp;
        // Past the line the camera never goes back west of it; a tighter limit (the boss fight's) stays.
        float& minX = scene->getContext().cameraMinX;
        minX = std::max(minX, kNoReturnX);
    }
}

// `user` carries the event as a cEventBase pointer and is cast down here. A zero `user` gives a
// null event: a task is still made for a known code, but no state is reset.
IceTask* cEvent01::createMapTask(IceScroll::IceMapTaskLayer& /*layer*/, IceScroll& scroll, uintptr_t user,
                                 uint8_t code)
{
    auto* event = static_cast<cEvent01*>(reinterpret_cast<cEventBase*>(user));
    IceTask* task = nullptr;
    if (code == kCodeBoarding)
    {
        task = new cEvent01MapTaskBoarding(&scroll, event, code);
    }
    else if (code == kCodeBoss)
    {
        task = new cEvent01MapTaskBoss(&scroll, event, code);
    }
    // Every task starts its hand-shake afresh; codes without a task (the shaft's among them) leave it.
    if (task != nullptr && event != nullptr)
    {
        event->setBossState(kBossIdle);
    }
    return task;
}
