/*
 * Runs a ring shot that stays in play while touching the player and ends only through damage or
 * remove. release is the shared step: it marks the shot released, drops the active hit and sets it
 * finished. burst follows it with the end-animation state, while remove hides the shot and ends it
 * at once. shotState only yields, so no movement is done in this code.
 */
#include "game/enemy/shot/cEsh23.h"

#include "engine/core/IceCoroutine.h"
#include "game/enemy/cEmKit.h"

cEsh23::cEsh23(const IceVector3& pos, int32_t direction, uint32_t ringIndex, uint32_t layerData)
    : cEshWork(ringIndex, layerData, 0), mLabel("main")
{
    setTypeIndex(kTypeIndex);
    setParamId(kHitParamId);
    setHitEffectKind(kEffectSpark);
    // Touching the player does not use it up: it keeps circling.
    setVanishOnHit(0);
    mSeq = createObjSeq(kSpriteSet);
    mSeq->setLayer(kDrawLayer);
    bindObjSeqHits(*mSeq);
    (void)playShotSeq(mSeq, mLabel, cEsh23Names::kShells[ringIndex & 3u]);
    setCenterOffset(IceVector3());
    setViewRect(&kViewRect);
    placeFacing(pos, direction != 0 ? 1 : 0);
    getMotion().apply();
    addHitFlags(kHitActive);
    setVisible(true);
}

bool cEsh23::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The enemy may have released it before its first frame.
    if (mReleased == 0)
    {
        startState(&cEsh23::shotState);
    }
    ICE_CO_FINISH();
}

bool cEsh23::shotState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEsh23::reactToDamage(const IceHitRecord& /*record*/, bool /*newContact*/, HitResult& /*result*/)
{
    // Only the first damage bursts the shot; later damage is absorbed, and true is always
    // returned.
    if (mReleased == 0)
    {
        burst();
    }
    return true;
}

void cEsh23::burst()
{
    release();
    startState(&cEsh23::deadState);
}

void cEsh23::remove()
{
    release();
    setVisible(false);
    requestEnd();
}

void cEsh23::release()
{
    mReleased = 1;
    clearHitFlags(kHitActive);
    setFinished();
}

bool cEsh23::deadState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    (void)playShotSeq(mSeq, mLabel, cEsh23Names::kShellEnd);
    cEmKit::playSound(*this, {kSoundBurst, kSoundBurstFlags});
    // Waits out what remains of the end motion before requesting the end.
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(cEmKit::motionRest(mSeq)));
    requestEnd();
    ICE_CO_FINISH();
}
