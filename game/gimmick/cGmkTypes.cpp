#include "game/gimmick/cGmkTypes.h"

#include "game/gimmick/cGmk01.h"
#include "game/gimmick/cGmk11.h"
#include "game/gimmick/cGmk12.h"
#include "game/gimmick/cGmk13.h"
#include "game/gimmick/cGmk50.h"
#include "game/gimmick/cGmkTest.h"

#include <array>

std::span<const IceSetObjInfo> cGmkTypes::typeRows()
{
    static const std::array<IceSetObjInfo, 7> rows = {
        cGmkTest::typeRow(), cGmk01::typeRow(), cGmk11::typeRow(), cGmk11_02::typeRow(),
        cGmk12::typeRow(),   cGmk13::typeRow(), cGmk50::typeRow()};
    return rows;
}
