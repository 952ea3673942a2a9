#include "game/enemy/cEmTypes.h"

#include "game/enemy/cEm00Test.h"
#include "game/enemy/cEm01.h"
#include "game/enemy/cEm07.h"
#include "game/enemy/cEm09.h"
#include "game/enemy/cEm10.h"
#include "game/enemy/cEmDemo.h"

#include <array>

std::span<const IceSetObjInfo> cEmTypes::typeRows()
{
    // The count follows the list: a hand-kept one larger than the list would leave empty rows.
    static const auto rows = std::to_array<IceSetObjInfo>({cEm00Test::typeRow(), cEm01::typeRow(),
                                                           cEm01a::typeRow(), cEm01g::typeRow(), cEmDemoA::typeRow(),
                                                           cEmDemoB::typeRow(), cEmDemoC::typeRow(),
                                                           cEm07::typeRow(), cEm10a::typeRow(),
                                                           cEm10b::typeRow(), cEm09a::typeRow(),
                                                           cEm09b::typeRow()});
    return rows;
}

std::span<const IceSetObjInfo> cEmTypes::generatorRows()
{
    static const auto rows = std::to_array<IceSetObjInfo>(
        {cGnt01Temp::row(), cGnt10aTemp::row(), cGnt10bTemp::row(), cGnt10m::row()});
    return rows;
}
