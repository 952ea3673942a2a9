/*
 * Builds test-only object tables for stage 1. One puts a scripted boss in boss 1's row. The other
 * keeps the real boss 1 through cBossKeeper, with its head as the work whose death counts. Each
 * whole table is the game's rows merged with a one-row span and is built once in a function-local
 * static, while the one-row span is filled again on every call.
 */
#include "tests/game/support/cStageOneStandIns.h"

#include "game/boss/boss01/cBs01.h"

#include <vector>

const cScriptedBoss::cBossType cStageOneStandIns::kBossOne = {cBs01::kType, cBs01::kSpawnOffsetX,
                                                               cBs01::kSpawnMargin};

std::span<const IceSetObjInfo> cStageOneStandIns::standIns()
{
    // Asked again each time: the row sets where the stand-ins the placements make stand.
    static IceSetObjInfo rows[1];
    rows[0] = cScriptedBoss::typeRow(kBossOne);
    return rows;
}

cBossKeeper::cBoss cWeakBoss::boss()
{
    cBossKeeper::cBoss boss;
    boss.row = cBs01::typeRow();
    // Only the head's death counts; a made work that is not a cBs01, or a cBs01 without a head,
    // gives an empty list.
    boss.counted = [](IceWorkBase& made) -> std::vector<cHitWork*>
    {
        auto* bs01 = dynamic_cast<cBs01*>(&made);
        cBs01::cHeadWork* head = bs01 != nullptr ? bs01->getHead() : nullptr;
        return head != nullptr ? std::vector<cHitWork*>{head} : std::vector<cHitWork*>{};
    };
    return boss;
}

std::span<const IceSetObjInfo> cStageOneStandIns::rows()
{
    (void)standIns();
    static const std::vector<IceSetObjInfo> table = cBossKeeper::gameRowsWith(standIns());
    return table;
}

std::span<const IceSetObjInfo> cStageOneStandIns::weakBoss()
{
    // Kept again each time: another test may have kept boss 1 its own way since.
    static IceSetObjInfo row[1];
    row[0] = cBossKeeper::keep(cWeakBoss::boss());
    return row;
}

std::span<const IceSetObjInfo> cStageOneStandIns::rowsWithWeakBoss()
{
    (void)weakBoss();
    static const std::vector<IceSetObjInfo> table = cBossKeeper::gameRowsWith(weakBoss());
    return table;
}
