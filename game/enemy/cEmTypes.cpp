#include "game/enemy/cEmTypes.h"

#include "game/enemy/cEm00Test.h"
#include "game/enemy/cEm01.h"
#include "game/enemy/cEm07.h"
#include "game/enemy/cEm13.h"
#include "game/enemy/cEm15.h"
#include "game/enemy/cEmDemo.h"

#include <array>

std::span<const IceSetObjInfo> cEmTypes::typeRows()
{
    // The count follows the list: a hand-kept one larger than the list would leave empty rows.
    static const auto rows = std::to_array<IceSetObjInfo>({cEm00Test::typeRow(), cEm01::typeRow(),
                                                           cEm01a::typeRow(), cEm01g::typeRow(), cEmDemoA::typeRow(),
                                                           cEmDemoB::typeRow(), cEmDemoC::typeRow(),
                                                           cEm07::typeRow(), cEm13a::typeRow(),
                                                           cEm13b::typeRow(), cEm15a::typeRow(),
                                                           cEm15b::typeRow(), cEm15c::typeRow()});
    return rows;
}

std::span<const IceSetObjInfo> cEmTypes::generatorRows()
{
    static const auto rows = std::to_array<IceSetObjInfo>({cGnt01Temp::row()});
    return rows;
}
