#pragma once

#include "game/event/cEventStageLoop.h"

#include <array>
#include <cstdint>

/// The third stage's event: the story stages' phase loop with its music, the stage's rooms and map tasks (an
/// ambient sound on entering its marked rooms, the boss road), and the map's "Boss_Reset" animation started
/// after every load, a rebuild after a death too.
class cEvent03 : public cEventStageLoop, public cStageRooms<21, 14>
{
public:
    static const RoomGrid kMapTaskCodes;
    static const RoomGrid kCameraLocks;
    static const std::array<RoomGrid, 3> kSetLayerNumbers;

    /// Map-task codes: the plain rooms (no task), the ambient sound's rooms, the boss's rooms.
    static constexpr uint8_t kCodePlain = 0x00;
    static constexpr uint8_t kCodeEnvSe = 0x20;
    static constexpr uint8_t kCodeBoss = 0x40;
    /// Phases of the loop, and the stage's music.
    static constexpr int32_t kPhaseStart = 1;
    static constexpr int32_t kPhasePlay = 2;
    static constexpr int32_t kStageBgm = 23;
    /// The ambient sound, and the flags it plays with (channel 1, priority 0x80).
    static constexpr uint32_t kEnvSe = 0x04A3C203u;
    static constexpr uint16_t kEnvSeFlags = 0x8001;

    explicit cEvent03(const cSceneStageParams& params);
    static cEventBase* make(const cSceneStageParams& params);

    /// Loads the stage and registers its rooms; returns once the first set layers are ready, with the map's
    /// "Boss_Reset" animation started, or at once when the stage could not be built.
    bool init(IceContext& ctx, IceContext::Stack& st) override;

    /// The stage's map-task factory; `user` is the event. Every task it makes starts the boss hand-shake
    /// afresh.
    static IceTask* createMapTask(IceScroll::IceMapTaskLayer& layer, IceScroll& scroll, uintptr_t user,
                                  uint8_t code);
};
