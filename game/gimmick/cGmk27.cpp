/*
 * Builds the hard block on its breakable base. The constructor stands a solid body in the look
 * chosen by flags, canHitTarget narrows which attacks reach the block, and createBrokenPiece
 * throws its debris from the body shape.
 */
#include "game/gimmick/cGmk27.h"

#include "game/framework/cUnitSheet.h"

cGmk27::cGmk27(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
               uint32_t layerData)
    : cGmkBreakable(pos, flags, p1, p2, p3, layerData, kSpriteSet)
{
    setTypeIndex(kIndex);
    standSolid("cGmk27", flags == 0 ? kBlock07 : kBlock01, kBody);
}

IceWorkBase* cGmk27::create(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1, uint32_t p2,
                            uint32_t p3, uint32_t layerHash)
{
    return new cGmk27(pos, flags, p1, p2, p3, layerHash);
}

IceSetObjInfo cGmk27::typeRow()
{
    return {kType, kLayer, kSpriteSet, &cGmk27::create, kSpawnMargin};
}

bool cGmk27::canHitTarget(cHitWork* attacker, const IceHitRecord& record)
{
    // Both tests must pass, so a heavy-impact attack that the base test turns away still misses
    // the block.
    return cGmkBreakable::canHitTarget(attacker, record) && attackHas(attacker, record, kHeavyImpact);
}

void cGmk27::createBrokenPiece()
{
    burstFromBody<cBrokenPiece>(kPieces, kBody, 8.0f, 0.5f);
}

namespace
{
constexpr uint32_t kGmk27Types[] = {cGmk27::kType};
} // namespace

// Lists the one type this file places; the other three lists stay empty.
const cUnitSheet cUnitSheets::kGmk27 = {"gimmick 27", kGmk27Types, {}, {}, {}};
