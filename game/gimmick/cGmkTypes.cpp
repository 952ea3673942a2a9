/*
 * Builds the gimmicks' object-type table on the first call and hands out a span over it. Each
 * class's typeRow runs exactly once, when the function-local static is initialised. The array
 * lives until the program ends, so the returned span never dangles.
 */
#include "game/gimmick/cGmkTypes.h"

#include "game/gimmick/cGmk01.h"
#include "game/gimmick/cGmk02.h"
#include "game/gimmick/cGmk03.h"
#include "game/gimmick/cGmk04.h"
#include "game/gimmick/cGmk05.h"
#include "game/gimmick/cGmk07.h"
#include "game/gimmick/cGmk08.h"
#include "game/gimmick/cGmk09.h"
#include "game/gimmick/cGmk11.h"
#include "game/gimmick/cGmk12.h"
#include "game/gimmick/cGmk13.h"
#include "game/gimmick/cGmk14.h"
#include "game/gimmick/cGmk17.h"
#include "game/gimmick/cGmk20.h"
#include "game/gimmick/cGmk21.h"
#include "game/gimmick/cGmk26.h"
#include "game/gimmick/cGmk27.h"
#include "game/gimmick/cGmk28.h"
#include "game/gimmick/cGmk29.h"
#include "game/gimmick/cGmk31.h"
#include "game/gimmick/cGmk32.h"
#include "game/gimmick/cGmk38.h"
#include "game/gimmick/cGmk39.h"
#include "game/gimmick/cGmk50.h"
#include "game/gimmick/cGmk51.h"
#include "game/gimmick/cGmkTest.h"

#include <array>

std::span<const IceSetObjInfo> cGmkTypes::typeRows()
{
    // By type identifier; the count follows the list.
    static const auto rows = std::to_array<IceSetObjInfo>(
        {cGmkTest::typeRow(),      cGmk09::typeRow(),
         cGmk12::typeRow(),        cGmk02Stage01::typeRow(),
         cGmk02Stage02::typeRow(), cGmk02Stage03::typeRow(), cGmk02Stage04::typeRow(),
         cGmk02Stage05::typeRow(), cGmk02Stage06::typeRow(), cGmk02Stage07::typeRow(),
         cGmk02Stage08::typeRow(), cGmk01::typeRow(),        cGmk50::typeRow(),
         cGmk28::typeRow(),        cGmk08::typeRow(),        cGmk11::typeRow(),
         cGmk03::typeRow(),        cGmk04::typeRow(),        cGmk14::typeRow(),
         cGmk05::typeRow(),        cGmk27::typeRow(),        cGmk07Creator::typeRow(),
         cGmk11_02::typeRow(),     cGmk20::typeRow(),        cGmk17Controller::typeRow(),
         cGmk13::typeRow(),        cGmk38::typeRow(),        cGmk39::typeRow(),
         cGmk51::typeRow(),        cGmk21::typeRow(),        cGmk26::typeRow(),
         cGmk32::typeRow(),        cGmk29::typeRow(),        cGmk31::typeRow()});
    // The array converts implicitly to a span of const rows.
    return rows;
}
