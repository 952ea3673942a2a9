#include "engine/world/IceSSetEng.h"

void IceSSetEng::registerObjectTypes(std::span<const IceSetObjInfo> table)
{
    // The registry points into the rows, so it is rebuilt with them: a second registration leaves one row
    // and one entry per type.
    mRegistry.clear();
    mRows.assign(table.begin(), table.end());
    for (const IceSetObjInfo& row : mRows)
    {
        mRegistry[row.type] = &row;
    }
}

const IceSetObjInfo* IceSSetEng::findType(uint32_t type) const
{
    const auto it = mRegistry.find(type);
    return it != mRegistry.end() ? it->second : nullptr;
}
