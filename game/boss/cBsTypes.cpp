/*
 * Gathers the object-type row of each boss class, in table order.
 */
#include "game/boss/cBsTypes.h"

#include "game/boss/boss01/cBs01.h"
#include "game/boss/boss02/cBs02.h"
#include "game/boss/boss03/cBs03.h"
#include "game/boss/boss04/cBs04Ctrl.h"
#include "game/boss/boss05/cBs05.h"
#include "game/boss/boss06/cBs06.h"
#include "game/boss/boss07/cBs07.h"
#include "game/boss/boss08/cBs08.h"
#include "game/boss/boss09/cBs09.h"
#include "game/boss/boss10/cBs10.h"

#include <array>

std::span<const IceSetObjInfo> cBsTypes::typeRows()
{
    // Built once, on the first call. The returned span points into this static array, so it stays
    // valid for the whole run.
    static const auto rows = std::to_array<IceSetObjInfo>({
        cBs01::typeRow(),
        cBs02::typeRow(),
        cBs03::typeRow(),
        cBs04Ctrl::typeRow(),
        cBs05::typeRow(),
        cBs06::typeRow(),
        cBs07::typeRow(),
        cBs08::typeRow(),
        cBs09::typeRow(),
        cBs10::typeRow(),
    });
    return rows;
}
