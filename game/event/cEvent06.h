#pragma once

#include "game/event/cChipFlood.h"

#include <array>
#include <cstdint>

/// The sixth stage's event: the story stages' phase loop with its music, the stage's rooms and map tasks,
/// the chip flood with this stage's tables (its own waters and ices besides the second stage's), and the
/// map's "RoomReset" animation started as the stage is built and again once it is.
class cEvent06 : public cFloodStageEvent, public cStageRooms<19, 13>
{
public:
    static const RoomGrid kMapTaskCodes;
    static const RoomGrid kCameraLocks;
    static const std::array<RoomGrid, 3> kSetLayerNumbers;

    /// Map-task codes: the water flow's rooms (all but one), the boss's room.
    static constexpr uint8_t kCodeWaterFlow = 0x00;
    static constexpr uint8_t kCodeBoss = 0x40;
    /// Phases of the loop, and the stage's music.
    static constexpr int32_t kPhaseStart = 1;
    static constexpr int32_t kPhasePlay = 2;
    static constexpr int32_t kStageBgm = 26;
    static constexpr const char* kRoomResetSequence = "RoomReset";

    explicit cEvent06(const cSceneStageParams& params);
    static cEventBase* make(const cSceneStageParams& params);

    /// "RoomReset" as the stage's files are loaded, before its rooms are registered. The push speeds are
    /// left as they are.
    void stageLoaded() override;
    /// "RoomReset" again, each time the stage has been built.
    void stageBuilt() override;

    /// The stage's map-task factory; `user` is the event. Every task it makes starts the boss hand-shake
    /// afresh.
    static IceTask* createMapTask(IceScroll::IceMapTaskLayer& layer, IceScroll& scroll, uintptr_t user,
                                  uint8_t code);
};
