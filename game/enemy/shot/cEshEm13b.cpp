/*
 * The sentry's shell. The constructor sets its look, places it, and starts a walk channel with a
 * zeroed endless Y channel. main launches move, which applies the motion delta against the map
 * and, on a block, marks the shell finished and calls endFlight. Contact, death and freezing all
 * lead to disappear, which plays shell_end and a sound, then hides the shell and ends once the
 * motion is over. mEnding ensures disappear starts only once.
 */
#include "game/enemy/shot/cEshEm13b.h"

#include "engine/core/IceCoroutine.h"
#include "game/enemy/cEmKit.h"

#include <limits>

cEshEm13b* cEshEm13b::create(const cCreateParam& param)
{
    auto* shot = new cEshEm13b(param);
    return attachToShotLayer(shot) ? shot : nullptr;
}

cEshEm13b::cEshEm13b(const cCreateParam& param) : cEshWork(0, param.spawnParam, 1)
{
    if (cEmKit::setLook(*this, mSeq, {kTypeIndex, kHitParamId, kSpriteSet, kDrawLayer}))
    {
        (void)mSeq.play(kMotionShell, true);
    }
    setMoveBody(kMoveBody);
    setViewRect(&kViewRect);
    placeFacing(param.position, param.direction);
    // Direction 1 gives sign −1 and any other value +1, at kSpeed (80) per the channel's time
    // unit.
    cEmKit::startWalkChannel(*this, kSpeed, param.direction == 1 ? -1 : 1);
    // A zero Y rate with no end keeps the shell level.
    setMotionChannel(IceObjMotion::kPosY, 0.0f, 0.0f, std::numeric_limits<float>::max());
    setHitEffectKind(kEffectSpark);
    startChkDieScreenOut();
}

cEshEm13b::~cEshEm13b()
{
    mSeq.release();
}

bool cEshEm13b::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (cEmKit::leaveWithoutSprites(*this, mSeq.getObjSeq(), "cEshEm13b", kSpriteSet, "the shell"))
    {
        ICE_CO_END();
    }
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(&cEshEm13b::move, new IceCoArgs, kGroupAction);
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshEm13b::move(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // The work's post-process advances the channels once a frame; the move is made here, on the map.
        movePosWithParams(getMotion().getDelta(), kMoveBody, false, true);
        // setFinished comes before endFlight, so the mark is set even though endFlight starts the
        // end.
        if (isBlockedByMap())
        {
            setFinished();
            endFlight();
            ICE_CO_GUARD();
            ICE_CO_END();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshEm13b::disappear(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    getMotion().stopMove();
    (void)mSeq.play(kMotionShellEnd, true);
    {
        // The player handle is local and dropped at once; the sound is tagged with the action
        // group.
        IceSSoundEng::IcePlayer::SPtr dropped;
        cWork::playSound(dropped, kSoundEnd, kSoundEndFlags, 0.0f, static_cast<int32_t>(kGroupAction));
    }
    for (;;)
    {
        // The yield comes before the check, so the end motion runs at least one frame before it is
        // tested.
        ICE_CO_YIELD();
        if (isShotSeqEnded(mSeq.getObjSeq()))
        {
            mSeq.setVisible(false);
            requestEnd();
            ICE_CO_END();
        }
    }
    ICE_CO_FINISH();
}

bool cEshEm13b::canApplyHit(cHitWork* partner, const HitPartner& entry)
{
    // The base check runs only for player-side partners; anything else never exchanges hits.
    return isPlayerSideContact(partner) && cEshWork::canApplyHit(partner, entry);
}

bool cEshEm13b::canReceiveHit(cHitWork* victim, const HitPartner& entry)
{
    return isPlayerSideContact(victim) && cEshWork::canReceiveHit(victim, entry);
}

bool cEshEm13b::consumeOnHit(bool /*newContact*/)
{
    // Ended by a touch alone, it keeps its hits on until it is gone.
    if (mEnding == 0 && !isDisappearing())
    {
        mEnding = 1;
        startState(&cEshEm13b::disappear);
    }
    return false;
}

// A kill stops the motion before endFlight; a freeze goes straight to endFlight.
void cEshEm13b::onKilled(const LastHit& /*lastHit*/)
{
    getMotion().stopMove();
    endFlight();
}

void cEshEm13b::startFrozen()
{
    endFlight();
}

void cEshEm13b::endFlight()
{
    // The first call sets mEnding and starts disappear without touching the hits; any later call
    // only clears kHitActive.
    if (mEnding != 0)
    {
        // Already playing its end: only the hits go.
        clearHitFlags(kHitActive);
        return;
    }
    mEnding = 1;
    (void)startDisappear(&cEshEm13b::disappear);
}
