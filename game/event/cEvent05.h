#pragma once

#include "game/event/cEventStageLoop.h"

#include <array>
#include <cstdint>

/// The fifth stage's event: the story stages' phase loop with its music, the stage's rooms and map tasks, the
/// push of its moving floors, the storm and the mast on its map, and the ambient sound of its marked rooms,
/// played once until an ordinary room is entered again.
class cEvent05 : public cEventStageLoop, public cStageRooms<19, 11>
{
public:
    static const RoomGrid kMapTaskCodes;
    static const RoomGrid kCameraLocks;
    static const std::array<RoomGrid, 3> kSetLayerNumbers;

    /// Map-task codes: the ordinary rooms, the quiet rooms (ordinary too for the ambient sound), the marked
    /// rooms with their ambient sound, the boss's rooms.
    static constexpr uint8_t kCodePlain = 0x00;
    static constexpr uint8_t kCodeQuiet = 0x40;
    static constexpr uint8_t kCodeAmbient = 0x20;
    static constexpr uint8_t kCodeBoss = 0x80;
    /// Phases of the loop, and the stage's music.
    static constexpr int32_t kPhaseStart = 1;
    static constexpr int32_t kPhasePlay = 2;
    static constexpr int32_t kStageBgm = 25;
    /// The push given on chips whose attribute carries a push direction, both speeds.
    static constexpr float kPushSpeed = 32.0f;
    /// The ambient sound: channel 1, priority 0x80.
    static constexpr uint32_t kAmbientSe = 0xFF1CAB5Fu;
    static constexpr uint16_t kAmbientSeFlags = 0x8001;

    explicit cEvent05(const cSceneStageParams& params);
    static cEventBase* make(const cSceneStageParams& params);

    /// Loads the stage and registers its rooms; once the first set layers are ready sets the push speeds
    /// and, out of a boss rush, starts the storm and the mast. Returns at once when the stage could not be
    /// built.
    bool init(IceContext& ctx, IceContext::Stack& st) override;

    /// The stage's map-task factory; `user` is the event. The ordinary rooms make no task and let the
    /// ambient sound play again; the two tasks it makes start the boss hand-shake afresh.
    static IceTask* createMapTask(IceScroll::IceMapTaskLayer& layer, IceScroll& scroll, uintptr_t user,
                                  uint8_t code);

    /// The ambient sound, unless it has played since an ordinary room was last entered.
    static void playAmbient();
    /// Whether it has: kept for the whole run of the program, over stages, restarts and new games.
    static bool isAmbientPlayed() { return sAmbientPlayed != 0; }
    /// A fresh program's state; the program's end calls it, so a later start in the same process plays it.
    static void resetAmbient() { sAmbientPlayed = 0; }

private:
    static inline uint8_t sAmbientPlayed = 0;
};
