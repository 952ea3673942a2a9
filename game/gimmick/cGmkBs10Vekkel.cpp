/*
 * Runs the Vekkel copy's two actions as coroutines queued by move requests: a bat volley and a
 * glide as bats to a target point. The platform shape is set once by the constructor and then
 * switched on and off by setMotion. As a result it exists only while the footing motion plays.
 * Each coroutine clears the kBusy bit when it runs to its end.
 */
#include "game/gimmick/cGmkBs10Vekkel.h"

#include "engine/core/IceCoroutine.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IcePlayer.h"
#include "game/player/cPshVekkel.h"

#include <cmath>

cGmkBs10Vekkel* cGmkBs10Vekkel::create(const IceVector3& position, uint32_t hitGroup)
{
    return canCreate() ? static_cast<cGmkBs10Vekkel*>(attachToScene(new cGmkBs10Vekkel(position, hitGroup)))
                       : nullptr;
}

cGmkBs10Vekkel::cGmkBs10Vekkel(const IceVector3& position, uint32_t hitGroup)
    : cGmkBs10Character(position, hitGroup, kCharacter)
{
    // The shape starts disabled; the first setMotion with kBatFootingMotion turns it on.
    setObjAdjust(kFootingShape, kFootingAttribute);
    enableObjAdjust(false);
}

void cGmkBs10Vekkel::setMotion(int32_t index, bool restart)
{
    // Every motion change decides the platform, so leaving the footing motion for any other motion
    // removes it.
    enableObjAdjust(index == kBatFootingMotion);
    cGmkBs10Character::setMotion(index, restart);
}

bool cGmkBs10Vekkel::isStunOverlayShown(int32_t index) const
{
    return index != kBatFootingMotion && cGmkBs10Character::isStunOverlayShown(index);
}

void cGmkBs10Vekkel::reqBatShot()
{
    (void)request(kMoveRequest, toBody(&cGmkBs10Vekkel::batShot), new IceCoArgs);
}

void cGmkBs10Vekkel::reqBatFooting(const IceVector3& target)
{
    IceTSharedPointer<IceCoArgsbatFooting> args(new IceCoArgsbatFooting);
    args->target = target;
    (void)request(kMoveRequest, toBody(&cGmkBs10Vekkel::batFooting), args);
}

bool cGmkBs10Vekkel::batShot(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    setMotion(kAttackMotion0, true);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kShotWindUp));
    playCopySound(kSoundVolley, kSoundChannel1);
    {
        const IceVector3 p = getPos();
        // Direction 0 puts the volley kShotAhead to +x and any other direction to -x. For example,
        // from x 100 facing 0 it leaves at x 108, 24 px up.
        const float ahead = getDirection() == 0 ? kShotAhead : -kShotAhead;
        // The volley has no player behind it.
        (void)cPshVekkel::cControl::create({p.x + ahead, p.y + kShotRise, p.z}, getDirection(), nullptr);
    }
    setMotion(kAttackMotion1, true);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kShotRecover));
    setMotion(getStayMotion(), true);
    // Clears only the busy bit and leaves the other flags.
    flags &= static_cast<uint8_t>(~kBusy);
    ICE_CO_FINISH();
}

bool cGmkBs10Vekkel::batFooting(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        TitleUtil::cObjSeq bats;
        IceVector3 start;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsbatFooting);
    // The start is kept because the copy glides away while the bats must stay where it stood.
    lo->start = getPos();
    setSpriteVisible(false);
    // The copy rises by kBatsDrop and the bats are set kBatsDrop below it, so the bats first
    // appear at the copy's old spot.
    setPosition({lo->start.x, lo->start.y + kBatsDrop, lo->start.z});
    if (lo->bats.set(getSpriteFile(), this, kBatsLayer))
    {
        (void)lo->bats.play(getMotionHash(kBatsMotion), true);
        lo->bats.setPos({0.0f, -kBatsDrop, 0.0f});
    }
    playCopySound(kSoundBats1, kSoundChannel3);
    playCopySound(kSoundBats2, kSoundChannel1);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kBatsLead));
    setSpriteVisible(true);
    setMotion(kBatFootingMotion, true);
    // The glide runs in its own coroutine, which leaves this one free to move the bats each frame.
    launchCoroutine(&cActWork::bezier2Curve, makeArc(getPos(), args->target, 0.0f, kGlideFrames),
                    kGroupPostProc);
    // The bats play out where the copy left them while it glides away.
    for (;;)
    {
        {
            const IceObjSeq::IcePlayer* player = lo->bats.getPlayer();
            if (player == nullptr || player->isEnded())
            {
                break;
            }
            const IceVector3 p = getPos();
            // The offset from the copy back to the start keeps the bats still in the world. With
            // start (100, 50) and the copy at (130, 60), they sit at (-30, -10) from it. The floor
            // keeps them on whole pixels.
            lo->bats.setPos({std::floor(lo->start.x - p.x), std::floor(lo->start.y - p.y), 0.0f});
        }
        ICE_CO_YIELD();
    }
    // Released here when the bats end normally.
    lo->bats.release();
    flags &= static_cast<uint8_t>(~kBusy);
    ICE_CO_END();
    ICE_CO_CLEANUP();
    // The cleanup path releases the bats too, so they do not outlive an action that ends another
    // way.
    lo->bats.release();
    ICE_CO_FINISH();
}
