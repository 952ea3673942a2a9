#include "game/boss/cBsTypes.h"

#include "game/boss/boss01/cBs01.h"

#include <array>

std::span<const IceSetObjInfo> cBsTypes::typeRows()
{
    static const std::array<IceSetObjInfo, 1> rows = {cBs01::typeRow()};
    return rows;
}
