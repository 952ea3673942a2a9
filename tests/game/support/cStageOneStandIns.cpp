#include "tests/game/support/cStageOneStandIns.h"

#include "engine/core/IceCoroutine.h"
#include "game/boss/boss01/cBs01.h"
#include "game/event/cEventBase.h"
#include "game/framework/cObjectTypes.h"
#include "game/framework/cScene.h"
#include "game/framework/cSceneContext.h"
#include "game/framework/sApplication.h"
#include "game/player/cPlWork.h"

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

namespace
{
/// The game's rows with `extra` after them: a later row of the same type is the one the set engine keeps.
std::vector<IceSetObjInfo> gameRowsWith(std::span<const IceSetObjInfo> extra)
{
    std::vector<IceSetObjInfo> all(cObjectTypes::table().begin(), cObjectTypes::table().end());
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
}

int32_t sWeakVital = 3;
int32_t sFinishAfter = -1;
bool sLowered = false;

/// Beside a weakened boss: once its head has set its vital, lowers it to the weak vital and ends; ends too
/// when the boss goes first.
class cWeakBossKeeper : public cWork
{
public:
    explicit cWeakBossKeeper(cBs01* boss) : cWork(0, 0, 0, 0) { mBoss = boss; }

    bool main(IceContext& ctx, IceContext::Stack& st) override
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        while (mBoss.get() != nullptr)
        {
            if (cBs01::cHeadWork* head = mBoss.get()->getHead();
                head != nullptr && head->getMaxVital() > 0 && head->getVital() > sWeakVital)
            {
                head->setVital(sWeakVital);
                sLowered = true;
                break;
            }
            ICE_CO_YIELD();
        }
        // The last blow, as a hit that empties the head's vital lands it, once the fight has gone on.
        while (sFinishAfter >= 0 && mBoss.get() != nullptr && mFightFrames < sFinishAfter)
        {
            mFightFrames += getBossState() == cEventBase::kBossFight ? 1 : 0;
            ICE_CO_YIELD();
        }
        if (sFinishAfter >= 0 && mBoss.get() != nullptr)
        {
            if (cBs01::cHeadWork* head = mBoss.get()->getHead(); head != nullptr && head->getVital() > 0)
            {
                head->setVital(0);
                head->onHitDead();
            }
        }
        requestEnd();
        ICE_CO_FINISH();
    }

private:
    IceWeakLink<cBs01> mBoss;
    int32_t mFightFrames = 0;
};
} // namespace

void cWeakBoss::setVital(int32_t vital)
{
    sWeakVital = vital;
    sLowered = false;
    sFinishAfter = -1;
}

void cWeakBoss::setFinishAfter(int32_t frames)
{
    sFinishAfter = frames;
}

int32_t cWeakBoss::vital()
{
    return sWeakVital;
}

bool cWeakBoss::lowered()
{
    return sLowered;
}

IceWorkBase* cWeakBoss::make(const IceVector3& position, uint32_t type, uint8_t flags, uint32_t p1, uint32_t p2,
                             uint32_t p3, uint32_t layerHash)
{
    IceWorkBase* made = cBs01::typeRow().create(position, type, flags, p1, p2, p3, layerHash);
    auto* boss = dynamic_cast<cBs01*>(made);
    const sApplication* app = sApplication::instance();
    if (boss != nullptr && app != nullptr && app->getCurrentScene() != nullptr)
    {
        (new cWeakBossKeeper(boss))->attachToLayer(6, nullptr, true);
    }
    return made;
}

std::span<const IceSetObjInfo> cStageOneStandIns::rows()
{
    (void)standIns();
    static const std::vector<IceSetObjInfo> table = gameRowsWith(standIns());
    return table;
}

std::span<const IceSetObjInfo> cStageOneStandIns::weakBoss()
{
    static const std::vector<IceSetObjInfo> row = []
    {
        IceSetObjInfo boss = cBs01::typeRow();
        boss.create = &cWeakBoss::make;
        return std::vector<IceSetObjInfo>{boss};
    }();
    return row;
}

std::span<const IceSetObjInfo> cStageOneStandIns::rowsWithWeakBoss()
{
    static const std::vector<IceSetObjInfo> table = gameRowsWith(weakBoss());
    return table;
}
