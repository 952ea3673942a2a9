#include "game/gimmick/cGmkTypes.h"

#include "game/gimmick/cGmk50.h"
#include "game/gimmick/cGmkTest.h"

#include <array>

std::span<const IceSetObjInfo> cGmkTypes::typeRows()
{
    static const std::array<IceSetObjInfo, 2> rows = {cGmkTest::typeRow(), cGmk50::typeRow()};
    return rows;
}
