#include "game/gimmick/cGmkTypes.h"

#include "game/gimmick/cGmkTest.h"

#include <array>

std::span<const IceSetObjInfo> cGmkTypes::typeRows()
{
    static const std::array<IceSetObjInfo, 1> rows = {cGmkTest::typeRow()};
    return rows;
}
