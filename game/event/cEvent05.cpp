/*
 * Sets up the fifth stage: its room grids and its event with the phase loop and music. Its init
 * coroutine builds the stage and sets the push speeds. Outside a boss rush it then stops or starts
 * the map's weather and mast sequences in table order, and yields once. The static flag
 * sAmbientPlayed ties the map-task factory to playAmbient: tasks asked for plain and quiet rooms
 * clear it, and playAmbient plays the ambient sound only while it is clear, then sets it. The
 * factory makes an ambient task for marked rooms and a boss road for the boss rooms.
 */
#include "game/event/cEvent05.h"
#include "game/event/cEvent05MapTask.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "game/framework/sGameManager.h"

namespace
{
using cEvent05Grids = cRoomGrids<cEvent05::kRoomColumns, cEvent05::kRoomRows>;
using cEvent05RoomCell = cEvent05Grids::cCell;

/// The quiet rooms (2, 1), (10, 7) and (14, 7); between the last two the marked rooms of rows 7 to 9; the
/// shaft of columns 16 and 17 down from row 9, marked, to the boss's rooms on row 3, with the marked rooms
/// of row 2 under them.
constexpr cEvent05RoomCell kEvent05MapTaskCells[] = {
    {2, 1, cEvent05::kCodeQuiet},    {16, 2, cEvent05::kCodeAmbient}, {17, 2, cEvent05::kCodeAmbient},
    {16, 3, cEvent05::kCodeBoss},    {17, 3, cEvent05::kCodeBoss},    {16, 4, cEvent05::kCodeAmbient},
    {17, 4, cEvent05::kCodeAmbient}, {16, 5, cEvent05::kCodeAmbient}, {17, 5, cEvent05::kCodeAmbient},
    {16, 6, cEvent05::kCodeAmbient}, {17, 6, cEvent05::kCodeAmbient}, {16, 7, cEvent05::kCodeAmbient},
    {17, 7, cEvent05::kCodeAmbient}, {16, 8, cEvent05::kCodeAmbient}, {17, 8, cEvent05::kCodeAmbient},
    {16, 9, cEvent05::kCodeAmbient}, {17, 9, cEvent05::kCodeAmbient}, {10, 7, cEvent05::kCodeQuiet},
    {11, 7, cEvent05::kCodeAmbient}, {12, 7, cEvent05::kCodeAmbient}, {13, 7, cEvent05::kCodeAmbient},
    {14, 7, cEvent05::kCodeQuiet},   {11, 8, cEvent05::kCodeAmbient}, {12, 8, cEvent05::kCodeAmbient},
    {13, 8, cEvent05::kCodeAmbient}, {11, 9, cEvent05::kCodeAmbient}, {12, 9, cEvent05::kCodeAmbient},
    {13, 9, cEvent05::kCodeAmbient}};

// The placement, text table and sound group handed to the stage set-up in init.
constexpr const char* kEvent05Placement = "map05.stb";
constexpr const char* kEvent05TextTable = "Map05.ttb";
constexpr const char* kEvent05SoundGroup = "GROUP_ST_05";

/// The map's storm and mast, set going in this order: stopped (false) or started (true).
struct cSequenceStep
{
    const char* name;
    bool start;
};
// Taken in table order: an entry with start false is stopped on the scroll by its name's hash, and
// one with start true goes through playMapSequence.
constexpr cSequenceStep kWeatherSteps[] = {{"Boss_Super_Loop", false}, {"Rain", true},
                                           {"Thunder_Loop1", true},    {"Thunder_Loop2", true},
                                           {"Boss_Flash_Loop", false}, {"Boss_Flash_Out", true},
                                           {"Rain_Out", true},         {"Mast_Flash", false},
                                           {"Mast_Stop", true},        {"Mast", true}};
} // namespace

// Rooms not listed get kCodePlain; like kCodeQuiet it makes no task, but it clears the ambient
// flag.
const cEvent05::RoomGrid cEvent05::kMapTaskCodes = cEvent05Grids::make(kCodePlain, kEvent05MapTaskCells);
const cEvent05::RoomGrid cEvent05::kCameraLocks = cEvent05Grids::make(0x00);
const std::array<cEvent05::RoomGrid, 3> cEvent05::kSetLayerNumbers = {
    cEvent05Grids::make(1), cEvent05Grids::make(2), cEvent05Grids::make(3)};

cEvent05::cEvent05(const cSceneStageParams& params)
    : cEventStageLoop(params, {kPhaseStart, kPhasePlay, kStageBgm})
{
}

cEventBase* cEvent05::make(const cSceneStageParams& params)
{
    return new cEvent05(params);
}

bool cEvent05::init(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceTSharedPointer<IceCoArgsbuildStage> build;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsinit);
    // Kept in the locals so the built flag can be read once buildStage returns.
    lo->build = new IceCoArgsbuildStage(
        args->restart, stageSetUpOf<cEvent05>(kEvent05Placement, kEvent05TextTable, kEvent05SoundGroup));
    ICE_CO_CALL(&cEventBase::buildStage, lo->build);
    // A failed build ends init with no push speeds set and no sequences touched.
    if (!lo->build->built)
    {
        ICE_CO_END();
    }
    setPushSpeeds(kPushSpeed);
    // A boss rush skips the whole weather table; the push speeds are set by this point.
    if (isBossRushRun())
    {
        ICE_CO_END();
    }
    for (const cSequenceStep& step : kWeatherSteps)
    {
        if (step.start)
        {
            playMapSequence(step.name);
        }
        else if (getScroll() != nullptr)
        {
            getScroll()->stopSequence(IceNameHash(step.name));
        }
    }
    // One yield after the table, so init returns a frame after the sequences were set going.
    ICE_CO_YIELD();
    ICE_CO_FINISH();
}

void cEvent05::playAmbient()
{
    // Example: two calls with no plain or quiet room's task request between them play the sound
    // once; a request for such a room in between lets the second call play it again.
    if (sAmbientPlayed != 0)
    {
        return;
    }
    (void)playSe(kAmbientSe, kAmbientSeFlags);
    // The flag is set whatever playSe returned.
    sAmbientPlayed = 1;
}

IceTask* cEvent05::createMapTask(IceScroll::IceMapTaskLayer& /*layer*/, IceScroll& scroll, uintptr_t user,
                                 uint8_t code)
{
    auto* event = static_cast<cEvent05*>(reinterpret_cast<cEventBase*>(user));
    IceTask* task = nullptr;
    // Plain and quiet codes return null but clear the flag, so the next playAmbient plays again.
    if (code == kCodePlain || code == kCodeQuiet)
    {
        sAmbientPlayed = 0;
    }
    else if (code == kCodeAmbient)
    {
        task = new cEvent05MapTaskEnvSe(&scroll, event, code);
    }
    else if (code == kCodeBoss)
    {
        task = new cEvent05MapTaskBoss(&scroll, event, code);
    }
    // Only new tasks reset the boss state to idle; plain and quiet rooms leave it as it is.
    if (task != nullptr && event != nullptr)
    {
        event->setBossState(kBossIdle);
    }
    return task;
}
