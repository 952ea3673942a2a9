#include "game/event/cEvent01.h"
#include "game/event/cEvent01MapTask.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/core/IceSharedBuffer.h"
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
using RoomGrid = cEvent01::RoomGrid;

/// A grid of `fill` with the listed rooms (column, row) set to `value`.
struct cRoomCell
{
    int32_t column;
    int32_t row;
    uint8_t value;
};
template <size_t N> constexpr RoomGrid makeGrid(uint8_t fill, const cRoomCell (&cells)[N])
{
    RoomGrid grid{};
    grid.fill(fill);
    for (const cRoomCell& cell : cells)
    {
        grid[static_cast<size_t>(cell.row * cEvent01::kRoomColumns + cell.column)] = cell.value;
    }
    return grid;
}
constexpr RoomGrid makeGrid(uint8_t fill)
{
    RoomGrid grid{};
    grid.fill(fill);
    return grid;
}

/// The shaft of column 1 (rows 3-7) leads down from the start to the lower corridor.
constexpr uint8_t kCodeShaft = 0x10;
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
constexpr cRoomCell kCameraLockCells[] = {{10, 1, kLockMinX}};

constexpr uint32_t kNightmareSequence = IceNameHash("Nightmare");
constexpr int32_t kNightmareGameType = 1;
constexpr float kInitFadeFrames = 1.0f;

cGameData* currentRecord()
{
    const sDataManager* data = sDataManager::instance();
    return data != nullptr ? data->getGameData(sDataManager::kCurrentSlot) : nullptr;
}

/// The opening plays for a slot that has not seen it, never in a boss rush. Without a record there is no
/// slot to mark it seen in, so it would play again at every restart: the stage starts at once.
bool isOpeningDue(const cGameData* record)
{
    const sGameManager* game = sGameManager::instance();
    return record != nullptr && !record->isFlag(cEvent01::kFlagOpeningSeen) &&
           (game == nullptr || !game->isBossRush());
}

bool isNightmareRun()
{
    const cGameData* record = currentRecord();
    return record != nullptr && record->getGameType() == kNightmareGameType;
}

bool isStageEntered()
{
    const sGameManager* game = sGameManager::instance();
    return game != nullptr && game->getStageEntered() != 0;
}
} // namespace

const cEvent01::RoomGrid cEvent01::kMapTaskCodes = makeGrid(0x00, kMapTaskCells);
const cEvent01::RoomGrid cEvent01::kCameraLocks = makeGrid(0x00, kCameraLockCells);
const std::array<cEvent01::RoomGrid, 3> cEvent01::kSetLayerNumbers = {makeGrid(1), makeGrid(2), makeGrid(3)};

cEvent01::cEvent01(const cSceneStageParams& params) : cEventBase(params)
{
    launchCoroutine(&cEvent01::eventSequence, new IceCoArgs, kGroupSequence);
}

cEvent01::~cEvent01()
{
    mHeldSpriteSets.clear();
    mOpeningCopy = nullptr;
}

cEventBase* cEvent01::make(const cSceneStageParams& params)
{
    return new cEvent01(params);
}

bool cEvent01::eventSequence(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        if (getPhase() == kPhaseSetUp)
        {
            ICE_CO_CALL(&cEvent01::init, new IceCoArgsinit(isStageEntered()));
            if (getPhase() == kPhaseSetUp)
            {
                if (isOpeningDue(currentRecord()))
                {
                    playBgm(kOpeningBgm);
                    if (isNightmareRun())
                    {
                        ICE_CO_CALL(&cEvent01::nightmareDemoMain, new IceCoArgs);
                    }
                    else
                    {
                        ICE_CO_CALL(&cEvent01::demoSkip, new IceCoArgs);
                    }
                    setPhase(kPhaseOpeningSeen);
                }
                else
                {
                    setPhase(kPhaseStart);
                }
                if (isNightmareRun() && getScroll() != nullptr)
                {
                    getScroll()->playSequence(kNightmareSequence);
                }
            }
        }
        else if (getPhase() == kPhaseOpeningSeen)
        {
            if (cGameData* record = currentRecord())
            {
                record->setFlag(kFlagOpeningSeen);
            }
            setPhase(kPhaseStart);
        }
        else if (getPhase() == kPhaseStart)
        {
            ICE_CO_CALL(&cEventBase::stageStart, new IceCoArgsstageStart(!isStageEntered(), kStageBgm));
            if (getPhase() == kPhaseStart)
            {
                setPhase(kPhasePlay);
            }
        }
        else if (getPhase() == kPhasePlay)
        {
            ICE_CO_CALL(&cEvent01::stageMain, new IceCoArgs);
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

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
    lo->stage = new IceCoArgsinitStage("map01.stb", "Map01.ttb", "GROUP_ST_01");
    ICE_CO_CALL(&cEventBase::initStage, lo->stage);
    if (lo->stage->failed)
    {
        ICE_CO_END();
    }
    if (IceScroll* scroll = getScroll())
    {
        IceSharedBuffer::SPtr grid = new IceSharedBuffer(kRoomCount, true);
        std::copy(kMapTaskCodes.begin(), kMapTaskCodes.end(), grid->data());
        (void)scroll->addMapTaskLayer(grid, kRoomColumns, &cEvent01::createMapTask,
                                      reinterpret_cast<uintptr_t>(this));
    }
    setRoomCameraLockTable(0, kCameraLocks.data(), kRoomColumns, kRoomRows);
    for (uint8_t slot = 0; slot < kSetLayerNumbers.size(); ++slot)
    {
        setRoomSetLayerTable(slot, kSetLayerNumbers[slot].data(), kRoomColumns, kRoomRows);
    }
    // The grids make their tasks in the scroll map's next frame: the loads are counted from then on.
    ICE_CO_YIELD();
    while (getPendingSetLayers() != 0)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEvent01::stageMain(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    beginPlay();
    for (;;)
    {
        if (getPhase() == kPhaseEnded)
        {
            ICE_CO_END();
        }
        if (auto* player = dynamic_cast<cPlBase*>(getPlayer()))
        {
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
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

IceTask* cEvent01::createMapTask(IceScroll::IceMapTaskLayer& /*layer*/, IceScroll& scroll, uintptr_t user,
                                 uint8_t code)
{
    auto* event = reinterpret_cast<cEvent01*>(user);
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
