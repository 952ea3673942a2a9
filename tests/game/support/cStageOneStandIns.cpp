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

namespace
{
/// The frames a joining member's walk may take before the stand-in goes on anyway.
constexpr int32_t kWalkLimit = 300;

int32_t fellowState()
{
    const cStageEvent* event = cWork::getStageEvent();
    return event != nullptr ? event->getFellowState() : cEventBase::kFellowNone;
}
} // namespace

cScriptedBoss::cTimetable cScriptedBoss::sTimetable;

cScriptedBoss::cScriptedBoss(uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3) : cWork(flags, p1, p2, p3)
{
    sCurrent = this;
}

cScriptedBoss::~cScriptedBoss()
{
    if (sCurrent == this)
    {
        sCurrent = nullptr;
    }
}

IceWorkBase* cScriptedBoss::make(const IceVector3& position, uint32_t /*type*/, uint8_t flags, uint32_t p1,
                                 uint32_t p2, uint32_t p3, uint32_t layerHash)
{
    auto* boss = new cScriptedBoss(flags, p1, p2, p3);
    // Where the real boss stands, and made as soon as it would be.
    boss->getLocalMatrix().setRow(3, position.x + cBs01::kSpawnOffsetX, position.y, 0.0f, 1.0f);
    boss->setPlacement(layerHash);
    return boss;
}

void cScriptedBoss::write(int32_t state)
{
    if (cStageEvent* event = getStageEvent())
    {
        event->setBossState(state);
        written.push_back(state);
    }
}

bool cScriptedBoss::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t frames = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    while (getBossState() != cEventBase::kBossIntro)
    {
        ICE_CO_YIELD();
    }
    if (!sTimetable.appears)
    {
        for (;;)
        {
            ICE_CO_YIELD();
        }
    }
    for (lo->frames = 0; lo->frames < sTimetable.appear; ++lo->frames)
    {
        ICE_CO_YIELD();
    }
    setBossStateAppear();
    written.push_back(cEventBase::kBossAppeared);
    while (getBossState() != cEventBase::kBossFight)
    {
        ICE_CO_YIELD();
    }
    for (lo->frames = 0; lo->frames < sTimetable.fight; ++lo->frames)
    {
        ICE_CO_YIELD();
    }
    setBossStateDying();
    setBossStateDefeated();
    written.push_back(cEventBase::kBossDefeated);
    while (getBossState() != cEventBase::kBossDefeatHandled)
    {
        ICE_CO_YIELD();
    }
    write(cEventBase::kBossDeathDemo);
    if (cStageEvent* event = getStageEvent())
    {
        event->startBossDeadDemoSoulOut();
    }
    for (lo->frames = 0; lo->frames < sTimetable.deathScene; ++lo->frames)
    {
        ICE_CO_YIELD();
    }
    write(cEventBase::kBossDeathDemoDone);
    while (getBossState() != cEventBase::kBossFellowSelect)
    {
        ICE_CO_YIELD();
    }
    requestEnd();
    ICE_CO_FINISH();
}

cScriptedFellow::cScriptedFellow(const cScript& script) : cWork(0, 0, 0, 0), mScript(script) {}

cScriptedFellow::~cScriptedFellow() = default;

cScriptedFellow* cScriptedFellow::spawn(const cScript& script, float x, float y)
{
    const sApplication* app = sApplication::instance();
    cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr;
    if (scene == nullptr)
    {
        return nullptr;
    }
    auto* fellow = new cScriptedFellow(script);
    fellow->getLocalMatrix().setRow(3, x, y, 0.0f, 1.0f);
    fellow->attachToLayer(6, nullptr, true);
    return fellow;
}

void cScriptedFellow::write(int32_t state)
{
    if (cStageEvent* event = getStageEvent())
    {
        event->setFellowState(state);
        written.push_back(state);
    }
}

bool cScriptedFellow::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t frames = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    while (fellowState() != cEventBase::kFellowReady)
    {
        ICE_CO_YIELD();
    }
    for (lo->frames = 0; lo->frames < mScript.ready; ++lo->frames)
    {
        ICE_CO_YIELD();
    }
    write(cEventBase::kFellowActing);
    for (lo->frames = 0; lo->frames < mScript.choose; ++lo->frames)
    {
        ICE_CO_YIELD();
    }
    if (mScript.choice == cChoice::kNoChoice)
    {
        write(cEventBase::kFellowNoChoice);
        ICE_CO_END();
    }
    if (mScript.choice == cChoice::kJoin)
    {
        write(cEventBase::kFellowJoining);
        // The event walks the player up; the member joins once the walk is over.
        ICE_CO_YIELD();
        for (lo->frames = 0; lo->frames < kWalkLimit && !cPlWork::isDemoWalkDone(cPlWork::getPlayerLink());
             ++lo->frames)
        {
            ICE_CO_YIELD();
        }
        write(cEventBase::kFellowJoinWalked);
    }
    else
    {
        write(cEventBase::kFellowRefusing);
        while (fellowState() != cEventBase::kFellowRefuseSeen)
        {
            ICE_CO_YIELD();
        }
        write(cEventBase::kFellowRefused);
    }
    // The tutorial: once the screen is covered.
    while (fellowState() != cEventBase::kFellowJoinCovered &&
           fellowState() != cEventBase::kFellowRefuseCovered)
    {
        ICE_CO_YIELD();
    }
    for (lo->frames = 0; lo->frames < mScript.tutorial; ++lo->frames)
    {
        ICE_CO_YIELD();
    }
    write(cEventBase::kFellowDone);
    ICE_CO_FINISH();
}

std::span<const IceSetObjInfo> cStageOneStandIns::standIns()
{
    static const IceSetObjInfo kRows[] = {
        {cScriptedBoss::kType, 6, "", &cScriptedBoss::make, cBs01::kSpawnMargin}};
    return kRows;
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
