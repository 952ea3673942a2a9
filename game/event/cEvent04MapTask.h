#pragma once

#include "game/event/cEventMapTaskBoss.h"

#include <cstdint>

/// The fourth stage's boss road: the road of every stage with this stage's numbers, a drop into the boss
/// room as its trigger (once the player has landed), and its own approach: the player turned to face the
/// boss's side and back on one spot. No fellow scene and no walk-off follow the clear.
class cEvent04MapTaskBoss : public cEventMapTaskBoss
{
public:
    static const cRoad kRoad;
    /// The trigger: the player's feet at least this high (the boss room's floor), then on the ground.
    static constexpr float kTriggerFeetY = 1488.0f;

    cEvent04MapTaskBoss(IceScroll* scroll, cEventBase* event, uint8_t code);

protected:
    bool trigger(IceContext& ctx, IceContext::Stack& st) override;
    bool approach(IceContext& ctx, IceContext::Stack& st) override;
};
