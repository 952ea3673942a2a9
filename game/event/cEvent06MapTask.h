#pragma once

#include "game/event/cChipFlood.h"
#include "game/event/cEventMapTaskBoss.h"

#include <cstdint>

/// The sixth stage's water flow: the flooding stages' task.
using cEvent06MapTaskWaterFlow = cEventMapTaskWaterFlow;

/// The sixth stage's boss road: no boss-rush gate; the trigger is crossed walking left; from it until the
/// boss has appeared the enemies remove themselves; the camera settles onto the room before the player is
/// walked into place facing left; the fight keeps the camera west of the room's east wall; play time runs on
/// after the fight, and the clear comes at once (the boss has no death scene to wait for).
class cEvent06MapTaskBoss : public cEventMapTaskBoss
{
public:
    static const cRoad kRoad;
    /// The trigger line: the player's x at most this.
    static constexpr float kTriggerX = 3553.0f;
    /// The fight's right scroll limit.
    static constexpr float kFightMaxX = 3578.0f;
    /// Frames the approach waits for the camera to start catching up before it goes on without.
    static constexpr int32_t kCatchUpStartFrames = 30;

    cEvent06MapTaskBoss(IceScroll* scroll, cEventBase* event, uint8_t code);

    bool main(IceContext& ctx, IceContext::Stack& st) override;

protected:
    bool gate(IceContext& ctx, IceContext::Stack& st) override;
    bool trigger(IceContext& ctx, IceContext::Stack& st) override;
    bool approach(IceContext& ctx, IceContext::Stack& st) override;
    bool appeared(IceContext& ctx, IceContext::Stack& st) override;
    bool clearAndFellow(IceContext& ctx, IceContext::Stack& st) override;

private:
    /// The shared road, as the stage's main calls it.
    bool road(IceContext& ctx, IceContext::Stack& st);

    /// The road has set the enemies' removal bit and not cleared it.
    bool mRemoving = false;
};
