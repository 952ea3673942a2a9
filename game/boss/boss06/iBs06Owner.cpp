/*
 * Answers the owner queries that need no particular boss: where the boss stands, the platform
 * rectangles of its parasols, the player's x and the placement data of the boss's work. Each
 * lookup fails softly, returning the fallback position, false or 0.
 */
#include "game/boss/boss06/iBs06Owner.h"

#include "game/actor/cActWork.h"
#include "game/actor/cHitWork.h"
#include "game/boss/boss06/cEshBs06Parasol.h"

IceVector3 iBs06Owner::getOwnerPos(const IceVector3& fallback)
{
    // A work that is not hittable yields the caller's fallback.
    auto* work = dynamic_cast<cHitWork*>(getOwnerWork());
    return work != nullptr ? work->getPos() : fallback;
}

bool iBs06Owner::getParasolShelter(int32_t slot, cShelter& out)
{
    // The slots are 0-2: a fourth index has no parasol to read.
    if (slot < 0 || slot >= kParasolSlots)
    {
        return false;
    }
    const cEshBs06Parasol* parasol = getParasol(slot);
    // Parasols that are gone, ending or not out give no shelter.
    if (parasol == nullptr || parasol->isEndRequested() || !parasol->isOut())
    {
        return false;
    }
    const IceVector3 at = const_cast<cEshBs06Parasol*>(parasol)->getPos();
    // Example: a parasol at (100, 50) gives the rectangle centred at (100, 66), 48 × 32.
    out = cShelter{at.x + cEshBs06Parasol::kPlatformShape.offsetX,
                   at.y + cEshBs06Parasol::kPlatformShape.offsetY, cEshBs06Parasol::kPlatformShape.width,
                   cEshBs06Parasol::kPlatformShape.height};
    return true;
}

bool iBs06Owner::findPlayerX(float& out)
{
    cWork* player = cActWork::getPlayer();
    if (player == nullptr)
    {
        return false;
    }
    auto* hittable = dynamic_cast<cHitWork*>(player);
    // A player that is not a hittable work is read from the translation of its local matrix.
    out = hittable != nullptr ? hittable->getPos().x : player->getLocalMatrix().getTranslation().x;
    return true;
}

uint32_t iBs06Owner::placementOf(iBs06Owner* owner)
{
    const cWork* work = owner != nullptr ? owner->getOwnerWork() : nullptr;
    return work != nullptr ? work->getPlacement() : 0;
}
