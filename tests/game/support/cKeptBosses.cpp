#include "tests/game/support/cKeptBosses.h"

#include "game/boss/boss05/cBs05.h"
#include "game/boss/boss06/cBs06.h"
#include "game/boss/boss07/cBs07.h"
#include "game/boss/boss08/cBs08.h"
#include "game/boss/boss09/cBs09.h"
#include "game/event/cEventBase.h"
#include "game/framework/cWork.h"
#include "tests/game/support/cBs03FightScript.h"
#include "tests/game/support/cBs04FightScript.h"
#include "tests/game/support/cStageOneStandIns.h"
#include "tests/game/support/cStageTwoStandIns.h"

namespace
{
/// A boss whose one work counts once it stands shown in its intro or later.
template <class Boss> cBossKeeper::cBoss keptOnceShown()
{
    cBossKeeper::cBoss boss;
    boss.row = Boss::typeRow();
    // Given any work the row makes, the list holds the boss itself when it counts and is empty
    // otherwise, so no other work of the row counts.
    boss.counted = [](IceWorkBase& made) -> std::vector<cHitWork*>
    {
        auto* shown = dynamic_cast<Boss*>(&made);
        return shown != nullptr && shown->isVisible() && cWork::getBossState() >= cEventBase::kBossIntro
                   ? std::vector<cHitWork*>{shown}
                   : std::vector<cHitWork*>{};
    };
    return boss;
}
} // namespace

cBossKeeper::cBoss cKeptBosses::bossFive()
{
    // Shown from its intro on; it refuses enemy shots.
    cBossKeeper::cBoss boss;
    boss.row = cBs05::typeRow();
    boss.counted = [](IceWorkBase& made) -> std::vector<cHitWork*>
    {
        auto* bs05 = dynamic_cast<cBs05*>(&made);
        // Boss 5 counts on visibility alone, with no check of the boss state.
        return bs05 != nullptr && bs05->isVisible() ? std::vector<cHitWork*>{bs05} : std::vector<cHitWork*>{};
    };
    // Its blows are set to come from a player shot; the other bosses here leave blowKind as cBoss
    // sets it.
    boss.blowKind = cWork::kKindPlayerShot;
    return boss;
}

cBossKeeper::cBoss cKeptBosses::bossSix()
{
    // Counted once it has appeared; it takes enemy shots, the keeper's own kind.
    cBossKeeper::cBoss boss;
    boss.row = cBs06::typeRow();
    boss.counted = [](IceWorkBase& made) -> std::vector<cHitWork*>
    {
        auto* bs06 = dynamic_cast<cBs06*>(&made);
        // Boss 6 counts from kBossAppeared on, visible or not.
        return bs06 != nullptr && cWork::getBossState() >= cEventBase::kBossAppeared ? std::vector<cHitWork*>{bs06}
                                                                                      : std::vector<cHitWork*>{};
    };
    return boss;
}

cBossKeeper::cBoss cKeptBosses::bossSeven()
{
    return keptOnceShown<cBs07>();
}

cBossKeeper::cBoss cKeptBosses::bossEight()
{
    return keptOnceShown<cBs08>();
}

cBossKeeper::cBoss cKeptBosses::bossNine()
{
    // Boss 9 waits unseen on the tower's top until its intro.
    return keptOnceShown<cBs09>();
}

cBossKeeper::cBoss cKeptBosses::boss(int32_t number)
{
    // Any number outside 1 to 8, 0 and 10 included, gives boss 9.
    switch (number)
    {
    case 1:
        return cWeakBoss::boss();
    case 2:
        return cWeakBossTwo::boss();
    case 3:
        return cBs03FightRoom::keptBoss();
    case 4:
        return cBs04FightRoom::keptBoss();
    case 5:
        return bossFive();
    case 6:
        return bossSix();
    case 7:
        return bossSeven();
    case 8:
        return bossEight();
    default:
        return bossNine();
    }
}

std::vector<IceSetObjInfo> cKeptBosses::gameRowsWithEveryBoss()
{
    std::vector<IceSetObjInfo> kept;
    // Each boss from kFirstBoss to kLastBoss is kept in turn, and the table is built with all of
    // them.
    for (int32_t number = kFirstBoss; number <= kLastBoss; ++number)
    {
        kept.push_back(cBossKeeper::keep(boss(number)));
    }
    return cBossKeeper::gameRowsWith(kept);
}
