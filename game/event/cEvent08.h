#pragma once

#include "engine/core/IceVector3.h"
#include "game/event/cEventStageLoop.h"

#include <array>
#include <cstdint>

class cWork;

/// The eighth stage's event: the story stages' phase loop with its music and no "Nightmare" animation, the
/// colour and wipe masks made once the stage is built, the stage's rooms with one map task for its whole boss
/// area (two bosses, the tower between them and the ending), and the boss-room cues the first boss's death
/// and the tower call. Its play outlives the first boss's defeat: once that boss's death scene is over play
/// goes on for the second. Bosses reach it through cWork::castTo<cEvent08>().
class cEvent08 : public cEventStageLoop, public cStageRooms<23, 13>
{
public:
    static const RoomGrid kMapTaskCodes;
    static const RoomGrid kCameraLocks;
    static const std::array<RoomGrid, 3> kSetLayerNumbers;

    /// Map-task codes: the ordinary rooms (no task), the boss area (the first boss room, the tower's shaft
    /// with the second arena, the ending room).
    static constexpr uint8_t kCodePlain = 0x00;
    static constexpr uint8_t kCodeBoss = 0x40;
    /// Phases of the loop, and the stage's music.
    static constexpr int32_t kPhaseStart = 1;
    static constexpr int32_t kPhasePlay = 2;
    static constexpr int32_t kStageBgm = 28;
    /// The colour mask: its draw priority and its scene layer.
    static constexpr int32_t kColourMaskPriority = 24;
    static constexpr int32_t kColourMaskLayer = 19;

    /// The map's animations the stage plays.
    static constexpr const char* kStartLoopSequence = "Boss1_Start_Loop";
    static constexpr const char* kRestartSequence = "Boss1_Restart";
    static constexpr const char* kRegenerationSequence = "Boss2_Regeneration";
    static constexpr const char* kMoonFallResetSequence = "Boss2_MoonFall_Reset";
    static constexpr const char* kClearOutSequence = "Boss1_Crear_Out";
    static constexpr const char* kCrushSequence = "Boss2_Crush";

    /// The boss-room cues: the first boss's clear, and the tower's crush.
    static constexpr int32_t kCueClear = 2;
    static constexpr int32_t kCueCrush = 3;
    /// The cues' two sounds (channel 1 and channel 3, priority 0x80).
    static constexpr uint32_t kGlassSe = 0x41BBF900u;
    static constexpr uint16_t kGlassSeFlags = 0x8001;
    static constexpr uint32_t kShatterSe = 0x41BC8225u;
    static constexpr uint16_t kShatterSeFlags = 0x8003;
    /// The crush's shake: amplitude and frames.
    static constexpr float kCrushShake = 4.0f;
    static constexpr float kCrushShakeFrames = 8.0f;
    /// The crush's pieces stand this far left and right of the camera.
    static constexpr float kCrushSpread = 24.0f;

    /// One stained-glass piece of a cue: its kind, where it starts and its two sizes (the effect's own).
    struct cGlassPiece
    {
        int32_t kind;
        float x;
        float y;
        float sizeA;
        float sizeB;
    };
    /// Cue 2's eight pieces, over the first boss room's windows.
    static const std::array<cGlassPiece, 8> kClearPieces;

    /// Makers of the effects the stage places: a stained-glass piece (kind, position, sizes, set-layer tag)
    /// and the second battle's two backdrops (position, set-layer tag). Each makes its effect, attaches it
    /// itself and answers it, or null when none was made; the bosses' effects are set in here, and a maker
    /// not set makes nothing.
    struct cEffectMakers
    {
        using GlassPiece = cWork* (*)(int32_t kind, const IceVector3& position, float sizeA, float sizeB,
                                      uint32_t layerTag);
        using Backdrop = cWork* (*)(const IceVector3& position, uint32_t layerTag);
        GlassPiece glassPiece = nullptr;
        Backdrop scrStar = nullptr;
        Backdrop scrTower = nullptr;
    };
    static cEffectMakers& effectMakers();

    explicit cEvent08(const cSceneStageParams& params);
    static cEventBase* make(const cSceneStageParams& params);

    /// Loads the stage and registers its rooms; once the first set layers are ready starts
    /// "Boss1_Start_Loop", then "Boss1_Restart", "Boss2_Regeneration" and "Boss2_MoonFall_Reset". Returns at
    /// once when the stage could not be built.
    bool init(IceContext& ctx, IceContext::Stack& st) override;
    /// The start phase, and the scene's colour and wipe masks.
    bool afterInit(IceContext& ctx, IceContext::Stack& st) override;
    /// Play: begins it and returns once the phase is −1, unless the first boss's defeat ended it with the
    /// player still active: then, once that boss's death scene is over, play goes on (the play phase again)
    /// until the phase is −1 once more. A death flow that starts meanwhile ends it at once.
    bool stageMain(IceContext& ctx, IceContext::Stack& st) override;

    /// The stage's map-task factory; `user` is the event. Only the boss area's code makes a task; it starts
    /// the boss hand-shake afresh.
    static IceTask* createMapTask(IceScroll::IceMapTaskLayer& layer, IceScroll& scroll, uintptr_t user,
                                  uint8_t code);

    /// Boss-room cue n on the running stage-8 event's map: 2 the first boss's clear, 3 the tower's crush;
    /// any other n does nothing. Its pieces take the "Layer2" set layer's tag.
    static void playBossRoomCue(int32_t n);
    /// The tag of the running scene's "Layer2" set layer; 0 (no layer's) without one.
    static uint32_t layer2Tag();
};
