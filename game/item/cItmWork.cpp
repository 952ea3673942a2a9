/*
 * Joins the enemy side as an item and accepts hits only from a non-null player-kind attacker.
 */
#include "game/item/cItmWork.h"

cItmWork::cItmWork(uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t owner)
    : cActWork(flags, p1, p2, p3)
{
    joinEnemySide(kKindItem, owner, false);
}

bool cItmWork::canHitTarget(cHitWork* attacker, const IceHitRecord& /*record*/)
{
    return attacker != nullptr && attacker->getType() == kKindPlayer;
}
