/*
 * Sets up and runs the eighth stage's event. init builds the stage from its placement, text-table
 * and sound-group files, then starts four map animations. afterInit sets the start phase and makes
 * the scene's two screen masks. stageMain waits for the play phase to end, once for each of the
 * two bosses. Three pieces of state are shared here: the room grids give the boss area's cells the
 * code for which createMapTask makes a cEvent08MapTaskBoss, playBossRoomCue places glass pieces
 * through the process-wide effectMakers table, and layer2Tag supplies each piece's layer tag.
 */
#include "game/event/cEvent08.h"
#include "game/event/cEvent08MapTask.h"

#include "engine/core/IceCoroutine.h"
#include "engine/world/IceSceneContext.h"
#include "engine/world/IceSetLayer.h"
#include "game/framework/cScene.h"
#include "game/framework/cWork.h"
#include "game/framework/sApplication.h"
#include "game/player/cPlBase.h"

namespace
{
using cEvent08Grids = cRoomGrids<cEvent08::kRoomColumns, cEvent08::kRoomRows>;
using cEvent08RoomCell = cEvent08Grids::cCell;

/// The boss area: the first boss room (6, 10) and (6, 11), the ending room (18, 10) and (18, 11), and the
/// tower's shaft up column 21 from row 1 to the second arena and above it, to row 11.
constexpr cEvent08RoomCell kEvent08MapTaskCells[] = {
    {6, 10, cEvent08::kCodeBoss},  {6, 11, cEvent08::kCodeBoss},  {18, 10, cEvent08::kCodeBoss},
    {18, 11, cEvent08::kCodeBoss}, {21, 1, cEvent08::kCodeBoss},  {21, 2, cEvent08::kCodeBoss},
    {21, 3, cEvent08::kCodeBoss},  {21, 4, cEvent08::kCodeBoss},  {21, 5, cEvent08::kCodeBoss},
    {21, 6, cEvent08::kCodeBoss},  {21, 7, cEvent08::kCodeBoss},  {21, 8, cEvent08::kCodeBoss},
    {21, 9, cEvent08::kCodeBoss},  {21, 10, cEvent08::kCodeBoss}, {21, 11, cEvent08::kCodeBoss}};

// The three file names handed to stageSetUpOf in init.
constexpr const char* kEvent08Placement = "map08.stb";
constexpr const char* kEvent08TextTable = "Map08.ttb";
constexpr const char* kEvent08SoundGroup = "GROUP_ST_08";

/// The crush's pieces: kinds left to right, and their sizes.
constexpr int32_t kCrushKinds[] = {1, 2, 1};
// Every crush piece gets these two sizes, A first, whatever its kind.
constexpr float kCrushSizeA = 16.0f;
constexpr float kCrushSizeB = 80.0f;

// The event the work system currently runs, as a cEventBase; callers check it for null.
cEventBase* runningEvent()
{
    return cWork::castTo<cEventBase>();
}
} // namespace

// Every cell holds kCodePlain except the fifteen listed above, which hold kCodeBoss; createMapTask
// makes a task only for kCodeBoss.
const cEvent08::RoomGrid cEvent08::kMapTaskCodes = cEvent08Grids::make(kCodePlain, kEvent08MapTaskCells);
// No room has a camera lock: every cell is 0x00.
const cEvent08::RoomGrid cEvent08::kCameraLocks = cEvent08Grids::make(0x00);
// Three grids, filled with 1, 2 and 3 in turn, one grid per set layer.
const std::array<cEvent08::RoomGrid, 3> cEvent08::kSetLayerNumbers = {
    cEvent08Grids::make(1), cEvent08Grids::make(2), cEvent08Grids::make(3)};

// Each row gives kind, x, y, sizeA, sizeB. The two middle pieces are kind 2, shorter (56 rather
// than 80) and 24 higher in y. All eight x values lie inside the first fight's scroll range,
// 2406.4 to 2793.6.
const std::array<cEvent08::cGlassPiece, 8> cEvent08::kClearPieces = {{{1, 2416.0f, 2520.0f, 16.0f, 80.0f},
                                                                      {2, 2464.0f, 2520.0f, 16.0f, 80.0f},
                                                                      {1, 2512.0f, 2520.0f, 16.0f, 80.0f},
                                                                      {2, 2576.0f, 2496.0f, 16.0f, 56.0f},
                                                                      {2, 2624.0f, 2496.0f, 16.0f, 56.0f},
                                                                      {1, 2688.0f, 2520.0f, 16.0f, 80.0f},
                                                                      {2, 2736.0f, 2520.0f, 16.0f, 80.0f},
                                                                      {1, 2784.0f, 2520.0f, 16.0f, 80.0f}}};

// A function-local static, so there is one table for the whole process, made on first use. Every
// maker stays null until something assigns it, and each caller checks its pointer before calling
// it.
cEvent08::cEffectMakers& cEvent08::effectMakers()
{
    static cEffectMakers makers;
    return makers;
}

cEvent08::cEvent08(const cSceneStageParams& params)
    : cEventStageLoop(params, {kPhaseStart, kPhasePlay, kStageBgm, false})
{
}

// The caller owns the returned event.
cEventBase* cEvent08::make(const cSceneStageParams& params)
{
    return new cEvent08(params);
}

bool cEvent08::init(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceTSharedPointer<IceCoArgsbuildStage> build;
    };
    // The build arguments live in lo, so they last across ICE_CO_CALL's suspension; the shared
    // pointer keeps them alive until `built` is read.
    ICE_CO_BEGIN(ctx, st, IceCoArgsinit);
    lo->build = new IceCoArgsbuildStage(
        args->restart, stageSetUpOf<cEvent08>(kEvent08Placement, kEvent08TextTable, kEvent08SoundGroup));
    ICE_CO_CALL(&cEventBase::buildStage, lo->build);
    // An unbuilt stage ends the coroutine here, and none of the four map animations is started.
    if (!lo->build->built)
    {
        ICE_CO_END();
    }
    // The first boss room's waiting loop, then the rooms' animations set back to their start.
    playMapSequence(kStartLoopSequence);
    playMapSequence(kRestartSequence);
    playMapSequence(kRegenerationSequence);
    playMapSequence(kMoonFallResetSequence);
    ICE_CO_FINISH();
}

bool cEvent08::afterInit(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    setPhase(kPhaseStart);
    const sApplication* app = sApplication::instance();
    // The masks are made only when both the application and its current scene exist; otherwise the
    // coroutine just finishes.
    if (cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr)
    {
        scene->createScreenMask(kColourMaskPriority, kColourMaskLayer);
        scene->createScreenMask2();
    }
    ICE_CO_FINISH();
}

bool cEvent08::stageMain(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    beginPlay();
    while (getPhase() != kPhaseEnded)
    {
        ICE_CO_YIELD();
    }
    {
        // The braces keep `player` inside this block, so no plain local lives across the yields
        // below; state that must survive a yield goes in IceCoLocalImpl.
        auto* player = dynamic_cast<cPlBase*>(getPlayer());
        // A missing or inactive player, or a death flow already running, ends the coroutine
        // without a second round of play.
        if (player == nullptr || !player->isActive() || isDeathFlowRunning())
        {
            ICE_CO_END();
        }
    }
    // The first boss's defeat ended play; it goes on for the second once that boss's death scene is over.
    while (getBossState() != kBossDeathDemoDone && getBossState() != kBossNone)
    {
        if (isDeathFlowRunning())
        {
            // The player died meanwhile: the death flow has the stage now.
            ICE_CO_END();
        }
        ICE_CO_YIELD();
    }
    setPhase(kPhasePlay);
    while (getPhase() != kPhaseEnded)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

IceTask* cEvent08::createMapTask(IceScroll::IceMapTaskLayer& /*layer*/, IceScroll& scroll, uintptr_t user,
                                 uint8_t code)
{
    // `user` must be the address of a cEvent08 passed as a cEventBase*; the casts undo exactly
    // that conversion.
    auto* event = static_cast<cEvent08*>(reinterpret_cast<cEventBase*>(user));
    // The task starts the hand-shake afresh as it is made.
    return code == kCodeBoss ? new cEvent08MapTaskBoss(&scroll, event) : nullptr;
}

uint32_t cEvent08::layer2Tag()
{
    const IceSSceneContext* scenes = IceSSceneContext::instance();
    const auto* layer = scenes != nullptr ? dynamic_cast<const IceSetLayer*>(scenes->getSetLayer2()) : nullptr;
    // Gives 0 when there is no scene context, no second set layer, or a layer that isn't an
    // IceSetLayer.
    return layer != nullptr ? layer->nameHash() : 0;
}

void cEvent08::playBossRoomCue(int32_t n)
{
    if (n != kCueClear && n != kCueCrush)
    {
        return;
    }
    cEventBase* event = runningEvent();
    // This is null when the running event is not stage 8. Then the map animation is skipped, but
    // the pieces and the sounds still play.
    auto* stage = dynamic_cast<cEvent08*>(event);
    const cEffectMakers& makers = effectMakers();
    // The tag is read once and shared by every piece of this cue.
    const uint32_t tag = layer2Tag();
    const auto place = [&](const cGlassPiece& piece)
    {
        if (makers.glassPiece != nullptr)
        {
            // A piece not made is skipped.
            (void)makers.glassPiece(piece.kind, {piece.x, piece.y, 0.0f}, piece.sizeA, piece.sizeB, tag);
        }
    };
    if (n == kCueClear)
    {
        if (stage != nullptr)
        {
            stage->playMapSequence(kClearOutSequence);
        }
        for (const cGlassPiece& piece : kClearPieces)
        {
            place(piece);
        }
    }
    else
    {
        if (stage != nullptr)
        {
            stage->playMapSequence(kCrushSequence);
        }
        IceVector3 camera;
        if (event != nullptr)
        {
            event->getCameraPosition(camera);
        }
        // The pieces go left, centre and right with kinds 1, 2, 1. With the camera at x 1000, they
        // stand at 976, 1000 and 1024, all at the camera's y.
        for (int32_t i = 0; i < 3; ++i)
        {
            place({kCrushKinds[i], camera.x + static_cast<float>(i - 1) * kCrushSpread, camera.y, kCrushSizeA,
                   kCrushSizeB});
        }
    }
    (void)playSe(kGlassSe, kGlassSeFlags);
    (void)playSe(kShatterSe, kShatterSeFlags);
    // Both cues play the two sounds, but only the crush shakes the camera.
    if (n == kCueCrush && event != nullptr)
    {
        event->cameraShake(kCrushShake, kCrushShakeFrames);
    }
}
