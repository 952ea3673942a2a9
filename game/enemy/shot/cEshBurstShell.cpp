/*
 * A base for shells that burst at their first contact. updateHits marks the hit resolved and calls
 * burst, which enters deadState through startDisappear. deadState stops the shell, drops its hits,
 * plays the end motion and sound, waits out the motion, optionally marks the work finished, and
 * requests the end.
 */
#include "game/enemy/shot/cEshBurstShell.h"

#include "engine/core/IceCoroutine.h"
#include "game/enemy/cEmKit.h"

cEshBurstShell::cEshBurstShell(uint32_t flags, uint32_t spawnParam, uint32_t endMotion)
    : cEshWork(flags, spawnParam, 0), mLabel("main"), mEndMotion(endMotion)
{
}

void cEshBurstShell::updateHits(HitMap& /*records*/)
{
    // The resolved flag stays set, so contact in later frames never bursts the shell twice.
    if ((getHitFlags() & kHitResolved) != 0)
    {
        return;
    }
    addHitFlags(kHitResolved);
    burst();
}

void cEshBurstShell::burst()
{
    (void)startDisappear(&cEshBurstShell::deadState);
}

bool cEshBurstShell::deadState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    getMotion().stopMove();
    clearHitFlags(kHitActive);
    (void)playShotSeq(mSeq, mLabel, mEndMotion);
    cEmKit::playSound(*this, {kSoundBurst, kSoundBurstFlags});
    // The wait lasts whatever remains of the end motion.
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(cEmKit::motionRest(mSeq)));
    if (mFinishOnEnd)
    {
        setFinished();
    }
    requestEnd();
    ICE_CO_FINISH();
}
