/*
 * Describes boss 2 to the boss keeper and returns the keeper's rows. weakBoss keeps the boss again
 * on every call, into a one-entry static. rowsWithWeakBoss builds the game's whole table around
 * that row only once.
 */
#include "tests/game/support/cStageTwoStandIns.h"

#include "game/boss/boss02/cBs02.h"
#include "game/framework/cWork.h"

#include <vector>

cBossKeeper::cBoss cWeakBossTwo::boss()
{
    cBossKeeper::cBoss boss;
    boss.row = cBs02::typeRow();
    // The boss itself counts only once it is visible; before its intro shows it, the list is empty
    // and no death can count.
    boss.counted = [](IceWorkBase& made) -> std::vector<cHitWork*>
    {
        auto* bs02 = dynamic_cast<cBs02*>(&made);
        return bs02 != nullptr && bs02->isVisible() ? std::vector<cHitWork*>{bs02} : std::vector<cHitWork*>{};
    };
    boss.blowKind = cWork::kKindPlayerShot;
    return boss;
}

std::span<const IceSetObjInfo> cWeakBossTwo::weakBoss()
{
    // Kept again each time: another test may have kept boss 2 its own way since.
    static IceSetObjInfo row[1];
    row[0] = cBossKeeper::keep(boss());
    return row;
}

std::span<const IceSetObjInfo> cWeakBossTwo::rowsWithWeakBoss()
{
    (void)weakBoss();
    static const std::vector<IceSetObjInfo> table = cBossKeeper::gameRowsWith(weakBoss());
    return table;
}
