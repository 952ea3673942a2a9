#pragma once

#include "game/event/cEventStageLoop.h"

#include <array>
#include <cstdint>

/// The fourth stage's event, the plainest: the story stages' phase loop with its music, the stage's rooms
/// and one map task, the boss road, which a drop into the boss room starts.
class cEvent04 : public cEventStageLoop, public cStageRooms<17, 16>
{
public:
    static const RoomGrid kMapTaskCodes;
    static const RoomGrid kCameraLocks;
    static const std::array<RoomGrid, 3> kSetLayerNumbers;

    /// Map-task codes: the plain rooms (no task) and the boss's rooms.
    static constexpr uint8_t kCodePlain = 0x00;
    static constexpr uint8_t kCodeBoss = 0x80;
    /// Phases of the loop, and the stage's music.
    static constexpr int32_t kPhaseStart = 1;
    static constexpr int32_t kPhasePlay = 2;
    static constexpr int32_t kStageBgm = 24;

    explicit cEvent04(const cSceneStageParams& params);
    static cEventBase* make(const cSceneStageParams& params);

    /// Loads the stage and registers its rooms; returns once the first set layers are ready, or at once when
    /// the stage could not be built.
    bool init(IceContext& ctx, IceContext::Stack& st) override;

    /// The stage's map-task factory; `user` is the event. Every task it makes starts the boss hand-shake
    /// afresh.
    static IceTask* createMapTask(IceScroll::IceMapTaskLayer& layer, IceScroll& scroll, uintptr_t user,
                                  uint8_t code);
};
