/*
 * Looks up and rewrites chips of the running scene's scroll map for breakables. find maps a chip
 * to its record in a breakable's table, and replaceCell swaps an intact chip for its broken one.
 */
#include "game/gimmick/cGmkChips.h"

#include "engine/world/IceSScrollEng.h"
#include "engine/world/IceScroll.h"

IceScroll* cGmkChips::currentMap()
{
    IceSScrollEng* scroll = IceSScrollEng::instance();
    // Each link may be missing. Any null, or a scroll that is not an IceScroll, gives null.
    IceSScrollEng::IceScrollSlot* slot = scroll != nullptr ? scroll->getSlot() : nullptr;
    return slot != nullptr ? dynamic_cast<IceScroll*>(slot->scroll.get()) : nullptr;
}

const cGmkChipRecord* cGmkChips::find(std::span<const cGmkChipRecord> table, uint16_t chip)
{
    // This is a linear search, so when intact numbers repeat, the earlier record wins.
    for (const cGmkChipRecord& record : table)
    {
        if (record.intact == chip)
        {
            return &record;
        }
    }
    return nullptr;
}

const cGmkChipRecord* cGmkChips::replaceCell(IceScroll& map, int32_t layer, int32_t column, int32_t row,
                                             std::span<const cGmkChipRecord> table)
{
    const cGmkChipRecord* record = find(table, map.getChipIndex(layer, column, row));
    if (record != nullptr)
    {
        // The map refuses a cell outside the layer and a chip it does not define.
        (void)map.setChipIndex(layer, column, row, record->broken);
    }
    return record;
}
