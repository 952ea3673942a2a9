/*
 * Sets up the breakable door on the shared breakable base: the constructor hands its sprite set to
 * the base and registers its break sound and solid body under the door motion, create and typeRow
 * let the set layer place it, and createBrokenPiece bursts the eight debris motions out of the
 * body.
 */
#include "game/gimmick/cGmk08.h"

#include "game/framework/cUnitSheet.h"

cGmk08::cGmk08(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
               uint32_t layerData)
    : cGmkBreakable(pos, flags, p1, p2, p3, layerData, kSpriteSet)
{
    setTypeIndex(kIndex);
    setBreakSound(kBreakSound);
    standSolid("cGmk08", kDoor, kBody);
}

IceWorkBase* cGmk08::create(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1, uint32_t p2,
                            uint32_t p3, uint32_t layerHash)
{
    return new cGmk08(pos, flags, p1, p2, p3, layerHash);
}

IceSetObjInfo cGmk08::typeRow()
{
    return {kType, kLayer, kSpriteSet, &cGmk08::create, kSpawnMargin};
}

void cGmk08::createBrokenPiece()
{
    // kPieces holds two, three and three entries of the three debris motions, so the shared
    // motions appear more than once in a burst.
    burstFromBody<cBrokenPiece>(kPieces, kBody, 5.0f, 0.25f);
}

namespace
{
constexpr uint32_t kGmk08Types[] = {cGmk08::kType};
constexpr uint32_t kGmk08Sounds[] = {cGmk08::kBreakSound};
} // namespace

// The sheet lists the door's one type and its one break sound.
const cUnitSheet cUnitSheets::kGmk08 = {"gimmick 08, the breakable wall", kGmk08Types, kGmk08Sounds, {}, {}};
