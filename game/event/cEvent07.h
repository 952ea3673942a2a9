#pragma once

#include "game/event/cEventStageLoop.h"

#include <array>
#include <cstdint>

/// The seventh stage's event: the story stages' phase loop with its music, the stage's rooms and map tasks,
/// the map's "RoomReset" animation, and the book timer, the scene-wide sync timer the book rooms' switch
/// blocks keep their cycle by. The timer is made (or restarted) as each start phase begins, restarted every
/// frame the player stands in the book area and each time a book room is entered; it stands still while the
/// game manager is paused and while the scene's menu, area change or special attack runs.
class cEvent07 : public cEventStageLoop, public cStageRooms<20, 17>
{
public:
    static const RoomGrid kMapTaskCodes;
    static const RoomGrid kCameraLocks;
    static const std::array<RoomGrid, 3> kSetLayerNumbers;

    /// Map-task codes: the plain rooms (no task), the four pairs of book rooms, the quiet rooms (no task
    /// either) and the boss's rooms.
    static constexpr uint8_t kCodePlain = 0x00;
    static constexpr uint8_t kCodeBookFirst = 0x10;
    static constexpr uint8_t kCodeBookLast = 0x13;
    static constexpr uint8_t kCodeQuiet = 0x40;
    static constexpr uint8_t kCodeBoss = 0x80;
    /// Phases of the loop, and the stage's music.
    static constexpr int32_t kPhaseStart = 1;
    static constexpr int32_t kPhasePlay = 2;
    static constexpr int32_t kStageBgm = 27;
    static constexpr const char* kRoomResetSequence = "RoomReset";
    /// The book area: while the player's body middle lies strictly inside it the timer keeps restarting.
    static constexpr float kBookAreaMinX = 2400.0f;
    static constexpr float kBookAreaMaxX = 2800.0f;
    static constexpr float kBookAreaMinY = 480.0f;
    static constexpr float kBookAreaMaxY = 720.0f;

    explicit cEvent07(const cSceneStageParams& params);
    static cEventBase* make(const cSceneStageParams& params);

    /// Loads the stage and registers its rooms; returns once the first set layers are ready, or at once when
    /// the stage could not be built.
    bool init(IceContext& ctx, IceContext::Stack& st) override;
    /// "RoomReset", each time the stage has been built.
    void stageBuilt() override;
    /// The book timer restarted before the stage's start; the boss hand-shake started afresh after it.
    void beforeStart() override;
    void afterStart() override;
    /// Play's own rule: the book area (boonBook).
    void playFrame() override;

    /// The book area's rule, once: restarts the timer while a player stands strictly inside the area.
    void boonBook();
    /// Sets the running scene's book timer to 0.0, making it (running) when the scene has none; nothing
    /// without a running scene.
    static void resetBookTimer();
    /// Whether a body middle at `at` lies strictly inside the book area.
    static bool isInBookArea(const IceVector3& at);

    /// The stage's map-task factory; `user` is the event. The book rooms make the book task, the boss's rooms
    /// the boss road; every task it makes starts the boss hand-shake afresh.
    static IceTask* createMapTask(IceScroll::IceMapTaskLayer& layer, IceScroll& scroll, uintptr_t user,
                                  uint8_t code);
};
