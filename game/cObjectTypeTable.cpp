/*
 * Builds the placeable-object table once. parts() lists each folder's row spans, checkedTable
 * joins them through cObjectTypes::join and prints every fault it reports to stderr, and table()
 * caches the joined rows in a function-local static on its first call.
 */
#include "game/framework/cObjectTypes.h"

#include "game/boss/cBsTypes.h"
#include "game/enemy/cEmTypes.h"
#include "game/gimmick/cGmkTypes.h"
#include "game/item/cItmItem.h"

#include <cstdio>

namespace
{
std::vector<IceSetObjInfo> checkedTable()
{
    std::vector<std::string> faults;
    std::vector<IceSetObjInfo> rows = cObjectTypes::join(cObjectTypes::parts(), faults);
    // A fault is only printed and does not stop the build; the rows join returned are kept as they
    // are.
    for (const std::string& fault : faults)
    {
        std::fprintf(stderr, "game: %s; the row is not registered.\n", fault.c_str());
    }
    return rows;
}
} // namespace

std::span<const std::span<const IceSetObjInfo>> cObjectTypes::parts()
{
    // A folder that gains placeable objects adds its span here.
    static const std::span<const IceSetObjInfo> parts[] = {
        cEmTypes::typeRows(),
        cBsTypes::typeRows(),
        cGmkTypes::typeRows(),
        cItmItem::typeRows(),
        cEmTypes::generatorRows(),
    };
    return parts;
}

std::span<const IceSetObjInfo> cObjectTypes::table()
{
    // Built on the first call only, so the faults print once and later calls return the same
    // vector.
    static const std::vector<IceSetObjInfo> rows = checkedTable();
    return rows;
}
