#include "game/event/cEvent02.h"
#include "game/event/cEvent02MapTask.h"

#include "game/framework/cWork.h"

namespace
{
using cEvent02Grids = cRoomGrids<cEvent02::kRoomColumns, cEvent02::kRoomRows>;
using cEvent02RoomCell = cEvent02Grids::cCell;

/// The rooms without a task: the basin's east half and two rooms of row 7. The boss's rooms along row 1
/// alternate with plain ones (columns 10, 12 and 15), whose water flow ends the boss road.
constexpr cEvent02RoomCell kEvent02MapTaskCells[] = {
    {2, 1, cEvent02::kCodeQuiet}, {8, 1, cEvent02::kCodeBoss},   {9, 1, cEvent02::kCodeBoss},
    {11, 1, cEvent02::kCodeBoss}, {13, 1, cEvent02::kCodeBoss},  {14, 1, cEvent02::kCodeBoss},
    {16, 1, cEvent02::kCodeBoss}, {10, 7, cEvent02::kCodeQuiet}, {13, 7, cEvent02::kCodeQuiet}};

/// The placement, the text table and the sound group.
constexpr const char* kPlacement = "map02.stb";
constexpr const char* kTextTable = "Map02.ttb";
constexpr const char* kSoundGroup = "GROUP_ST_02";
} // namespace

const cEvent02::RoomGrid cEvent02::kMapTaskCodes = cEvent02Grids::make(kCodeWaterFlow, kEvent02MapTaskCells);
const cEvent02::RoomGrid cEvent02::kCameraLocks = cEvent02Grids::make(0x00);
const std::array<cEvent02::RoomGrid, 3> cEvent02::kSetLayerNumbers = {
    cEvent02Grids::make(1), cEvent02Grids::make(2), cEvent02Grids::make(3)};

cEvent02::cEvent02(const cSceneStageParams& params)
    : cFloodStageEvent(params, {kPhaseStart, kPhasePlay, kStageBgm}, cFloodRows::kStageTwo,
                       stageSetUpOf<cEvent02>(kPlacement, kTextTable, kSoundGroup))
{
}

cEventBase* cEvent02::make(const cSceneStageParams& params)
{
    return new cEvent02(params);
}

void cEvent02::roomsReady()
{
    setPushSpeeds(kPushSpeed);
}

IceTask* cEvent02::createMapTask(IceScroll::IceMapTaskLayer& /*layer*/, IceScroll& scroll, uintptr_t user,
                                 uint8_t code)
{
    auto* event = static_cast<cEvent02*>(reinterpret_cast<cEventBase*>(user));
    IceTask* task = nullptr;
    if (code == kCodeWaterFlow)
    {
        task = new cEvent02MapTaskWaterFlow(&scroll, event, code);
    }
    else if (code == kCodeBoss)
    {
        task = new cEvent02MapTaskBoss(&scroll, event, code);
    }
    if (task != nullptr && event != nullptr)
    {
        event->setBossState(kBossIdle);
    }
    return task;
}
