/*
 * Breaks a band of map chips and throws debris from each one. main yields every frame until
 * mTrigger is nonzero (setTrigger), then runs breakMapChips once and hands the work to
 * cGmkBreakable::endBroken. breakMapChips walks a kColumns by kRows grid of 16-pixel cells
 * anchored at the screen's minimum corner, on layers 0 and 1, and asks cGmkChips::replaceCell to
 * rewrite each cell from the variant's chip list. Each cell that replaceCell rewrites gets a burst
 * from createBrokenPiece. The variant is the flags word: 0 picks kChips0 and the first debris
 * kind; any other value picks the second.
 */
#include "game/gimmick/cGmk33.h"

#include "engine/core/IceCoroutine.h"
#include "engine/world/IceScroll.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/sApplication.h"
#include "game/gimmick/cGmkBreakable.h"

#include <cmath>

cGmk33::cGmk33(uint32_t flags, uint32_t layerData) : cGmkWork(flags, 0, 0, 0, layerData), mMotionLabel("main")
{
    setTypeIndex(kIndex);
    setPos(IceVector3(0.0f, 0.0f, 0.0f));
}

std::span<const cGmkChipRecord> cGmk33::chipsOf(uint32_t variant)
{
    if (variant == 0)
    {
        return kChips0;
    }
    return kChips1;
}

cGmk33::cDebris cGmk33::debrisOf(uint32_t variant)
{
    cDebris out;
    if (variant == 0)
    {
        out.spriteSet = "Set33_04.osb";
        out.pieces = 10;
        out.mode = cEffBrokenPiece::kModeLand;
    }
    else
    {
        out.spriteSet = "Set33_05.osb";
        out.pieces = 1;
        out.mode = cEffBrokenPiece::kModeFree;
    }
    return out;
}

void cGmk33::breakMapChips()
{
    const sApplication* application = sApplication::instance();
    IceScroll* map = cGmkChips::currentMap();
    if (application == nullptr || map == nullptr)
    {
        return;
    }
    // trunc rounds toward zero, so a screen min X of 40 gives column trunc(2.5) = 2.
    const auto c0 = static_cast<int32_t>(std::trunc(application->getScreenMinX() / kChip));
    // -trunc(-y) equals trunc(y), so this is trunc(minY / 16) - 1: a min Y of 40 gives row 2 - 1 =
    // 1, and the scan covers rows 1 to 5.
    const int32_t r0 = -static_cast<int32_t>(std::trunc(-application->getScreenMinY() / kChip)) - 1;
    const uint32_t variant = getFlags();
    const std::span<const cGmkChipRecord> chips = chipsOf(variant);
    for (int32_t layer = 0; layer < kLayers; ++layer)
    {
        for (int32_t row = r0; row < r0 + kRows; ++row)
        {
            for (int32_t column = c0; column < c0 + kColumns; ++column)
            {
                // Debris is thrown only where replaceCell returns non-null; other cells stay
                // silent.
                if (cGmkChips::replaceCell(*map, layer, column, row, chips) != nullptr)
                {
                    createBrokenPiece(
                        variant,
                        IceVector3(kChip * static_cast<float>(column), kChip * static_cast<float>(row), 0.0f),
                        getPlacement());
                }
            }
        }
    }
}

void cGmk33::createBrokenPiece(uint32_t variant, const IceVector3& cell, uint32_t layerData)
{
    const cDebris kind = debrisOf(variant);
    cGmkDebris debris(kind.spriteSet, kPieces, kind.pieces, cGmkDebris::kUp,
                      cell + IceVector3(kChip * 0.5f, kChip * 0.5f, 0.0f), 5.0f);
    debris.setJitter(kChip, kChip).setSpread(0.25f).setMode(kind.mode);
    (void)cGmkBrokenPiece::launch<cBrokenPiece>(debris, layerData);
}

bool cGmk33::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    while (mTrigger == 0)
    {
        ICE_CO_YIELD();
    }
    breakMapChips();
    // Reached once, after the single breaking pass.
    cGmkBreakable::endBroken(*this);
    ICE_CO_FINISH();
}

const cUnitSheet cUnitSheets::kGmk33 = {"gimmick 33, the boss room's chip breaker", {}, {}, {}, {}};
