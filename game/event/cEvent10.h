#pragma once

#include "engine/world/IceScroll.h"
#include "game/event/cEventBase.h"

#include <array>
#include <cstdint>

/// The boss rush's hub: a small map of 3 × 3 rooms with no map tasks and no camera locks, from which the
/// warp stone sends the player to the boss room of the next boss stage. A boss cleared or a death in a boss
/// rush brings the player back here (the stage flows of the event base). Its phase loop: 0 loading, 1 the
/// hub comes up, 2 play; −1 parks it.
class cEvent10 : public cEventBase, public cStageRooms<3, 3>
{
public:
    /// The room grids: map-task codes, camera locks, and the layer numbers of set-layer slots 0, 1 and 2.
    static const RoomGrid kMapTaskCodes;
    static const RoomGrid kCameraLocks;
    static const std::array<RoomGrid, 3> kSetLayerNumbers;

    /// Phases of the loop.
    static constexpr int32_t kPhaseComingUp = 1;
    static constexpr int32_t kPhasePlay = 2;
    /// Music of the hub, and the fade it comes up with.
    static constexpr int32_t kHubBgm = 12;
    static constexpr float kFadeInFrames = 16.0f;
    /// The warp: its two cues (channel in the low byte, priority in the high) and its wipe ("Tate_Out").
    static constexpr uint32_t kWarpCue = 0x2D09351Au;
    static constexpr uint16_t kWarpCueFlags = 0x8002;
    static constexpr uint32_t kWarpCue2 = 0x2D0935A7u;
    static constexpr uint16_t kWarpCue2Flags = 0x8003;
    static constexpr int32_t kWarpWipe = 3;
    /// The boss stages the warp can send the player to.
    static constexpr int32_t kFirstBossStage = 1;
    static constexpr int32_t kLastBossStage = 8;

    /// Arguments of init: whether the hub is entered again.
    struct IceCoArgsinit : IceCoArgs
    {
        explicit IceCoArgsinit(bool again) : restart(again) {}
        bool restart;
    };

    explicit cEvent10(const cSceneStageParams& params);
    ~cEvent10() override;
    static cEventBase* make(const cSceneStageParams& params);

    /// The phase loop; never ends while the event lives.
    bool eventSequence(IceContext& ctx, IceContext::Stack& st);
    /// Loads the hub and registers its rooms; returns once the first set layers are ready, or at once when
    /// the hub could not be built (the event then leaves for the title).
    bool init(IceContext& ctx, IceContext::Stack& st);
    /// Play, with input unlocked in the boss rush too; warps when the stone holds bossState at 2. Returns
    /// once the phase is −1.
    bool stageMain(IceContext& ctx, IceContext::Stack& st);
    /// The warp to the boss rush's next boss stage. A boss-rush stage outside 1-8 cannot be warped to: it is
    /// logged, bossState goes back to 0 and the hub leaves for the title, with nothing removed.
    bool bossWarp(IceContext& ctx, IceContext::Stack& st);

    /// The hub's map-task factory: no room of it has a task.
    static IceTask* createMapTask(IceScroll::IceMapTaskLayer& layer, IceScroll& scroll, uintptr_t user,
                                  uint8_t code);

    /// Whether a warp was refused (a boss-rush stage outside 1-8); the hub then warps no more.
    bool isWarpRefused() const { return mWarpRefused != 0; }

private:
    uint8_t mWarpRefused = 0;
};
