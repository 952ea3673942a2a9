/*
 * Sets the player up as a hittable actor of the player kind in its own hit group. It runs an idle
 * main and a post-process that lowers the shell counter's timer each frame. It also keeps harmless
 * gimmicks from hitting the player.
 */
#include "game/player/cPlWork.h"

#include "engine/core/IceCoroutine.h"

#include <algorithm>

// The shell counter is made here and owned through a shared pointer. The post-process starts with
// the work.
cPlWork::cPlWork(uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3)
    : cActWork(flags, p1, p2, p3), mShellCounter(new cShellCounter)
{
    setType(kKindPlayer);
    getHitParams().attackGroup = kHitGroup;
    getHitParams().bodyGroup = kHitGroup;
    addHitFlags(kHitActive);
    launchCoroutine(&cPlWork::postProc, new IceCoArgs, kGroupPostProc);
}

// The actor's destructor lets the mini-vital gauge go; the shell counter goes with its handle.
cPlWork::~cPlWork() = default;

bool cPlWork::main(IceContext& ctx, IceContext::Stack& st)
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

void cPlWork::setTypeIndex(int32_t index)
{
    loadParams(index, static_cast<int32_t>(kKindPlayer));
    setGaugeOffset({0.0f, kGaugeOffsetY, 0.0f});
}

bool cPlWork::canHitTarget(cHitWork* attacker, const IceHitRecord& record)
{
    // The base checks come first; a gimmick with attack value 0 is refused afterward.
    if (!cHitWork::canHitTarget(attacker, record))
    {
        return false;
    }
    // A gimmick that deals nothing (a platform, a switch) never hurts the player.
    return !(attacker->getType() == kKindGimmick && attacker->getHitParams().attackValue == 0);
}

bool cPlWork::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // The timer falls by the work's step each frame and stops at −6000.
        mShellCounter->timer = std::max(mShellCounter->timer - IceWorkBase::getTimeStep(), kShellTimerFloor);
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}
