#include "game/gimmick/cGmkTypes.h"

#include "game/gimmick/cGmk28.h"
#include "game/gimmick/cGmk38.h"
#include "game/gimmick/cGmk39.h"
#include "game/gimmick/cGmk50.h"
#include "game/gimmick/cGmk51.h"
#include "game/gimmick/cGmkTest.h"

#include <array>

std::span<const IceSetObjInfo> cGmkTypes::typeRows()
{
    static const std::array<IceSetObjInfo, 6> rows = {cGmkTest::typeRow(), cGmk28::typeRow(),
                                                      cGmk50::typeRow(),   cGmk38::typeRow(),
                                                      cGmk39::typeRow(),   cGmk51::typeRow()};
    return rows;
}
