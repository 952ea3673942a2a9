#include "game/enemy/cEmTypes.h"

#include "game/enemy/cEm00Test.h"
#include "game/enemy/cEm01.h"
#include "game/enemy/cEmDemo.h"

#include <array>

std::span<const IceSetObjInfo> cEmTypes::typeRows()
{
    static const std::array<IceSetObjInfo, 7> rows = {cEm00Test::typeRow(), cEm01::typeRow(), cEm01a::typeRow(),
                                                      cEm01g::typeRow(),    cEmDemoA::typeRow(), cEmDemoB::typeRow(),
                                                      cEmDemoC::typeRow()};
    return rows;
}

std::span<const IceSetObjInfo> cEmTypes::generatorRows()
{
    static const std::array<IceSetObjInfo, 1> rows = {cGnt01Temp::row()};
    return rows;
}
