#pragma once

#include "game/event/cChipFlood.h"
#include "game/event/cEventMapTaskBoss.h"

#include <cstdint>

/// The second stage's water flow: the flooding stages' task.
using cEvent02MapTaskWaterFlow = cEventMapTaskWaterFlow;

/// The second stage's boss road: the road of every stage with this stage's numbers, and its own approach:
/// the enemies cleared by a one-frame removal pulse, the camera fixed and gliding 200 px on, one short walk,
/// and the fight's limits set before the intro.
class cEvent02MapTaskBoss : public cEventMapTaskBoss
{
public:
    static const cRoad kRoad;
    /// How far the camera glides past where it stands at the trigger.
    static constexpr float kCameraGlide = 200.0f;

    cEvent02MapTaskBoss(IceScroll* scroll, cEventBase* event, uint8_t code);

protected:
    bool approach(IceContext& ctx, IceContext::Stack& st) override;
};
