#include "game/enemy/cEmTypes.h"

#include "game/enemy/cEm00Test.h"
#include "game/enemy/cEm01.h"
#include "game/enemy/cEm04.h"
#include "game/enemy/cEm07.h"
#include "game/enemy/cEm17.h"
#include "game/enemy/cEm26.h"
#include "game/enemy/cEmDemo.h"

#include <array>

std::span<const IceSetObjInfo> cEmTypes::typeRows()
{
    // The count follows the list: a hand-kept one larger than the list would leave empty rows.
    static const auto rows = std::to_array<IceSetObjInfo>({
        cEm00Test::typeRow(),
        cEm01::typeRow(), cEm01a::typeRow(), cEm01g::typeRow(),
        cEmDemoA::typeRow(), cEmDemoB::typeRow(), cEmDemoC::typeRow(),
        cEm07::typeRow(),
        cEm04a::typeRow(), cEm04b::typeRow(), cEm04c::typeRow(),
        cEm17a::typeRow(), cEm17b::typeRow(), cEm17c::typeRow(), cEm17d::typeRow(), cEm17e::typeRow(), cEm17g::typeRow(),
        cEm26a::typeRow(), cEm26b::typeRow(), cEm26c::typeRow(), cEm26d::typeRow(), cEm26g::typeRow(),
    });
    return rows;
}

std::span<const IceSetObjInfo> cEmTypes::generatorRows()
{
    static const auto rows = std::to_array<IceSetObjInfo>({cGnt01Temp::row()});
    return rows;
}
