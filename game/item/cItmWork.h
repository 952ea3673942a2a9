#pragma once

#include "game/actor/cActWork.h"

#include <cstdint>

/// The base of the pickups: object kind 7 on the enemies' hit groups, taking part in the hit pass, and
/// touchable only by the player.
class cItmWork : public cActWork
{
public:
    /// `flags` (the spawn mode) and p1-p3 go to the work; `owner` is the placement word it carries.
    cItmWork(uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t owner);
    ~cItmWork() override = default;

    /// Only the player (object kind 0) touches an item.
    bool canHitTarget(cHitWork* attacker, const IceHitRecord& record) override;
};
