#pragma once

#include "game/event/cChipFlood.h"
#include "game/event/cEventStageLoop.h"

#include <array>
#include <cstdint>

/// The second stage's event: the story stages' phase loop with its music, the stage's rooms and map tasks,
/// and the chip flood (frozen water becomes ice to stand on, and ice breaks away), which the stage's cell-hit
/// gimmick (made through cFloodStageEvent's maker) starts through the request slots and the water-flow task
/// of its plain rooms steps.
class cEvent02 : public cFloodStageEvent, public cStageRooms<18, 11>
{
public:
    static const RoomGrid kMapTaskCodes;
    static const RoomGrid kCameraLocks;
    static const std::array<RoomGrid, 3> kSetLayerNumbers;

    /// Map-task codes: the water flow's plain rooms, the rooms without a task, the boss's rooms.
    static constexpr uint8_t kCodeWaterFlow = 0x00;
    static constexpr uint8_t kCodeQuiet = 0x40;
    static constexpr uint8_t kCodeBoss = 0x80;
    /// Phases of the loop, and the stage's music.
    static constexpr int32_t kPhaseStart = 1;
    static constexpr int32_t kPhasePlay = 2;
    static constexpr int32_t kStageBgm = 22;
    /// The push given on chips whose attribute carries a push direction, both speeds.
    static constexpr float kPushSpeed = 24.0f;

    explicit cEvent02(const cSceneStageParams& params);
    static cEventBase* make(const cSceneStageParams& params);

    /// The push speeds, once the first set layers are ready.
    void roomsReady() override;

    /// The stage's map-task factory; `user` is the event. Every task it makes starts the boss hand-shake
    /// afresh.
    static IceTask* createMapTask(IceScroll::IceMapTaskLayer& layer, IceScroll& scroll, uintptr_t user,
                                  uint8_t code);
};
