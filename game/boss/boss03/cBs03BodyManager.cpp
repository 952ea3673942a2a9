#include "game/boss/boss03/cBs03BodyManager.h"

#include "engine/core/IceCoroutine.h"
#include "engine/world/IceSHitEng.h"
#include "game/boss/boss03/cBs03.h"

void cBs03BodyManager::Part::reset()
{
    seq = nullptr;
    player = nullptr;
    label = IceVariant();
    motions = nullptr;
    offset = IceVector3();
}

cBs03BodyManager* cBs03BodyManager::create(cBs03* boss)
{
    auto* manager = new cBs03BodyManager(boss);
    return attachToLayerOrFree(manager, kLayer) ? manager : nullptr;
}

// The hit sets are copies of the manager's own: owned by it, with the standard hit callback.
cBs03BodyManager::cBs03BodyManager(cBs03* boss)
    : cBsWork(0, 0, 0, 0, boss != nullptr ? boss->getPlacement() : 0), mOwner(boss), mBodySet(getHitParams()),
      mHandLSet(getHitParams()), mHandRSet(getHitParams())
{
    setVisible(true);
    // Its boxes reach the player, and attacks on them count for the attacker, but nothing lowers a vital.
    clearHitFlags(kHitCanBeHit | kHitLowersVital);
    setPos(IceVector3());
    launchCoroutine(&cBs03BodyManager::hitProc, new IceCoArgs, kGroupPostProc);
}

cBs03BodyManager::~cBs03BodyManager()
{
    for (auto& [key, part] : mParts)
    {
        if (IceObjSeq* seq = part.seq.get())
        {
            // The sets go with the manager; a sequence that outlives it must not write into them.
            seq->setHitBinding(nullptr);
            seq->requestRemove();
        }
        part.reset();
    }
    mParts.clear();
    mOwner = nullptr;
}

cHitParams* cBs03BodyManager::setOf(int32_t key)
{
    switch (key)
    {
        case kBody:
            return &mBodySet;
        case kHandR:
            return &mHandRSet;
        case kHandL:
            return &mHandLSet;
        default:
            return nullptr;
    }
}

bool cBs03BodyManager::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        if (cBs03* boss = mOwner.get())
        {
            setPos(boss->getPos());
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBs03BodyManager::hitProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        for (cHitParams* set : {&mBodySet, &mHandLSet, &mHandRSet})
        {
            set->attackBoxSets.clear();
            set->bodyBoxSets.clear();
        }
        if ((getHitFlags() & kHitActive) != 0)
        {
            if (IceSHitEng* hits = IceSHitEng::instance())
            {
                hits->registerHitParams(mBodySet);
                hits->registerHitParams(mHandLSet);
                hits->registerHitParams(mHandRSet);
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}
