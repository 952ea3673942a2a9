#include "engine/world/IceSSetEng.h"

#include <cstdio>

namespace
{
int32_t sLiveLayers = 0;
} // namespace

IceSSetEng::LiveLayer::LiveLayer()
{
    ++sLiveLayers;
}

IceSSetEng::LiveLayer::~LiveLayer()
{
    --sLiveLayers;
}

int32_t IceSSetEng::getLiveLayerCount()
{
    return sLiveLayers;
}

bool IceSSetEng::registerObjectTypes(std::span<const IceSetObjInfo> table)
{
    if (sLiveLayers != 0)
    {
        std::fprintf(stderr,
                     "IceSSetEng: object types registered while %d set layer(s) live; refused, the rows stay\n",
                     static_cast<int>(sLiveLayers));
        return false;
    }
    // The registry points into the rows, so it is rebuilt with them: a second registration leaves one row
    // and one entry per type.
    mRegistry.clear();
    mRows.assign(table.begin(), table.end());
    for (const IceSetObjInfo& row : mRows)
    {
        mRegistry[row.type] = &row;
    }
    return true;
}

const IceSetObjInfo* IceSSetEng::findType(uint32_t type) const
{
    const auto it = mRegistry.find(type);
    return it != mRegistry.end() ? it->second : nullptr;
}
