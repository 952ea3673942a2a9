#pragma once

#include <cstdint>
#include <span>

class IceScroll;

/// A chip of a breakable kind in a scroll map: the number it shows intact and the one it shows broken, with
/// the kind of wall it belongs to (0 where only one kind exists).
struct cGmkChipRecord
{
    uint8_t variant = 0;
    uint16_t intact = 0;
    uint16_t broken = 0;
};

/// The one way breakables rewrite the scroll map's chips.
namespace cGmkChips
{
/// The scroll map of the running scene; null without one.
IceScroll* currentMap();
/// The first record whose intact number is `chip`, searched in table order; null when none is.
const cGmkChipRecord* find(std::span<const cGmkChipRecord> table, uint16_t chip);
/// When the cell (column, row) of `layer` holds an intact number of `table`, writes that record's broken
/// number into it and answers the record; null otherwise. A map without the layer and cells outside the
/// layer read chip 0, which no table lists, and are never written.
const cGmkChipRecord* replaceCell(IceScroll& map, int32_t layer, int32_t column, int32_t row,
                                  std::span<const cGmkChipRecord> table);
} // namespace cGmkChips
