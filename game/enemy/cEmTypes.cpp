#include "game/enemy/cEmTypes.h"

#include "game/enemy/cEm00Test.h"

#include <array>

std::span<const IceSetObjInfo> cEmTypes::typeRows()
{
    static const std::array<IceSetObjInfo, 1> rows = {cEm00Test::typeRow()};
    return rows;
}
