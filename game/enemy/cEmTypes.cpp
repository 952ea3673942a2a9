/*
 * Builds the two lists of object-type rows for enemies and their generators and hands them out as
 * spans. Each list is a function-local static array that is filled on the first call from each
 * class's row function and reused on every later call. A span yields its rows in the order they
 * are written here, so moving an entry moves its place in the span. A class may give more than one
 * row: cEm27a gives both typeRow and typeRowC, and typeRowC comes after cEm27b's row.
 */
#include "game/enemy/cEmTypes.h"

#include "game/enemy/cEm00Test.h"
#include "game/enemy/cEm01.h"
#include "game/enemy/cEm02.h"
#include "game/enemy/cEm03.h"
#include "game/enemy/cEm04.h"
#include "game/enemy/cEm05.h"
#include "game/enemy/cEm06.h"
#include "game/enemy/cEm07.h"
#include "game/enemy/cEm08.h"
#include "game/enemy/cEm09.h"
#include "game/enemy/cEm10.h"
#include "game/enemy/cEm11.h"
#include "game/enemy/cEm12.h"
#include "game/enemy/cEm13.h"
#include "game/enemy/cEm14.h"
#include "game/enemy/cEm15.h"
#include "game/enemy/cEm16.h"
#include "game/enemy/cEm17.h"
#include "game/enemy/cEm18.h"
#include "game/enemy/cEm19.h"
#include "game/enemy/cEm20.h"
#include "game/enemy/cEm21.h"
#include "game/enemy/cEm22.h"
#include "game/enemy/cEm23.h"
#include "game/enemy/cEm24.h"
#include "game/enemy/cEm25.h"
#include "game/enemy/cEm26.h"
#include "game/enemy/cEm27.h"
#include "game/enemy/cEm29.h"
#include "game/enemy/cEm30.h"
#include "game/enemy/cEm31.h"
#include "game/enemy/cEmDemo.h"

#include <array>

// The array is initialised once, and the language makes that first initialisation thread-safe. The
// span returned points into this static array, so a caller may keep it for the rest of the
// program.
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
        cEm06a::typeRow(), cEm06b::typeRow(), cEm06c::typeRow(), cEm06d::typeRow(),
        cEm08a::typeRow(), cEm08b::typeRow(), cEm08c::typeRow(),
        cEm11a::typeRow(), cEm11b::typeRow(),
        cEm12a::typeRow(), cEm12b::typeRow(),
        cEm05::typeRow(),
        cEm22::typeRow(),
        cEm10a::typeRow(), cEm10b::typeRow(),
        cEm09a::typeRow(), cEm09b::typeRow(),
        cEm13a::typeRow(), cEm13b::typeRow(),
        cEm15a::typeRow(), cEm15b::typeRow(), cEm15c::typeRow(),
        cEm20a::typeRow(), cEm20b::typeRow(),
        cEm15f::typeRow(), cEm15g::typeRow(),
        cEm02::typeRow(),
        cEm03::typeRow(),
        cEm14::typeRow(),
        cEm18::typeRow(),
        cEm31a::typeRow(), cEm31b::typeRow(),
        cEm27a::typeRow(), cEm27b::typeRow(), cEm27a::typeRowC(),
        cEm21a::typeRow(), cEm21b::typeRow(),
        cEm23::typeRow(),
        cEm29::typeRow(),
        cEm24Controller::typeRow(),
        cEm25a::typeRow(), cEm25b::typeRow(), cEm25c::typeRow(),
        cEm30a::typeRow(), cEm30b::typeRow(),
        cEm16a::typeRow(), cEm16b::typeRow(),
        cEm19::typeRow(),
    });
    // The std::array converts to the span implicitly, so the span's length is exactly the number
    // of entries written above.
    return rows;
}

// This list is built the same way. For classes built on cGntTemp, row() fills in the type
// kKindGenerator << 16 | N, the generator layer, the enemy's kPreload sets, the create factory and
// kSpawnMargin.
std::span<const IceSetObjInfo> cEmTypes::generatorRows()
{
    static const auto rows = std::to_array<IceSetObjInfo>({
        cGnt01Temp::row(),
        cGnt06aTemp::row(), cGnt06cTemp::row(), cGnt06dTemp::row(),
        cGnt08aTemp::row(), cGnt08bTemp::row(), cGnt08cTemp::row(),
        cGnt12aTemp::row(), cGnt12bTemp::row(),
        cGnt10aTemp::row(), cGnt10bTemp::row(), cGnt10m::row(),
        cGnt02Temp::row(),
        cGnt03::row(),
        cGnt21a::row(),
        cGnt16aTemp::row(), cGnt16bTemp::row(),
    });
    // This returns a view of the static rows; no row is rebuilt on this or any later call.
    return rows;
}
