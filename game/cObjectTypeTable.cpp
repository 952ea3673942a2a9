#include "game/framework/cObjectTypes.h"

#include "game/boss/cBsTypes.h"
#include "game/enemy/cEmTypes.h"
#include "game/gimmick/cGmkTypes.h"
#include "game/item/cItmItem.h"

#include <cstdio>

namespace
{
/// Each game folder's rows, in the order their kinds are numbered. A folder that gains placeable objects
/// adds its span here.
const std::span<const IceSetObjInfo> kParts[] = {
    cEmTypes::typeRows(),
    cBsTypes::typeRows(),
    cGmkTypes::typeRows(),
    cItmItem::typeRows(),
    cEmTypes::generatorRows(),
};

std::vector<IceSetObjInfo> checkedTable()
{
    std::vector<std::string> faults;
    std::vector<IceSetObjInfo> rows = cObjectTypes::join(kParts, faults);
    for (const std::string& fault : faults)
    {
        std::fprintf(stderr, "game: %s; the row is not registered.\n", fault.c_str());
    }
    return rows;
}
} // namespace

std::span<const IceSetObjInfo> cObjectTypes::table()
{
    static const std::vector<IceSetObjInfo> rows = checkedTable();
    return rows;
}
