/*
 * The shooters' shell. The constructor sets its body, puts the given velocity on two endless
 * channels, and takes its look from the shooter's sprite set, logging once if that set is missing.
 * main ends at once without a sequence; otherwise it starts postProc and counts mLife down each
 * frame. When life runs out or onKilled sets mEndRequest, main replaces the action groups with
 * actionDie and ends, and actionDie sparks, stops the shell and requests the end.
 */
#include "game/enemy/shot/cEshEm15.h"

#include "engine/core/IceCoroutine.h"
#include "game/enemy/cEmKit.h"
#include "game/framework/cMissingData.h"

#include <cstdio>
#include <limits>
#include <string>

cEshEm15::cEshEm15(cWork* shooter, const cCreateParam& param)
    : cEshWork(0, param.spawnParam, 1), mOwner(shooter), mDownward(param.downward)
{
    setMoveBody(kMoveBody);
    setViewRect(&kViewRect);
    placeFacing(param.position, param.direction);
    constexpr float kEndless = std::numeric_limits<float>::max();
    setMotionChannel(IceObjMotion::kPosX, param.velocity.x, 0.0f, kEndless);
    setMotionChannel(IceObjMotion::kPosY, param.velocity.y, 0.0f, kEndless);
    // The shooter is held through a weak link and may be null; the fallback set is used then.
    const std::string sprites = ownerSpriteFile(mOwner, kFallbackSpriteSet);
    if (cEmKit::setLook(*this, mSeq, {param.typeIndex, param.hitParamId, sprites.c_str(), kDrawLayer}))
    {
        (void)mSeq.play(mDownward == 1 ? kMotionShellDown : kMotionShell, false);
    }
    else
    {
        char line[160];
        std::snprintf(line, sizeof line, "cEshEm15: sprite set %s is not loaded; the shell is removed.",
                      sprites.c_str());
        // The log key joins the class name with the sprite file, so each missing set is reported
        // once.
        cMissingData::logOnce(("cEshEm15 " + sprites).c_str(), line);
    }
    setHitEffectKind(kEffectSpark);
    startChkDieScreenOut();
}

cEshEm15::~cEshEm15()
{
    mSeq.release();
}

bool cEshEm15::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // A failed setLook leaves no sequence; that is caught here rather than in the constructor.
    if (mSeq.getObjSeq() == nullptr)
    {
        // Unseen and without hit boxes it would only drift: it goes at once.
        requestEnd();
        ICE_CO_END();
    }
    launchCoroutine(&cEshEm15::postProc, new IceCoArgs, kGroupTablePostProc);
    for (;;)
    {
        // With a time step of 1 per frame, kLife 180 lasts 180 frames. mLife is clamped to 0 once
        // it runs out.
        mLife -= getTimeStep();
        // The -1 check keeps a kill (0) from being overwritten by the expiry value 1.
        if (mLife <= 0.0f && mEndRequest == -1)
        {
            mLife = 0.0f;
            clearHitFlags(kHitActive);
            mEndRequest = 1;
        }
        // Both end causes take the same path; actionDie runs in the action group after this
        // coroutine has ended.
        if (mEndRequest != -1)
        {
            killTaskGroup(kGroupAction);
            killTaskGroup(kGroupActionHelpers);
            launchCoroutine(&cEshEm15::actionDie, new IceCoArgs, kGroupAction);
            ICE_CO_END();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshEm15::postProc(IceContext& ctx, IceContext::Stack& st)
{
    // The shell moves through walls.
    return cEmKit::moveFreeEveryFrame(*this, kMoveBody, ctx, st);
}

bool cEshEm15::actionDie(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    spawnDeadEffect(kEffectSpark, getCenterPos());
    getMotion().stopMove();
    clearHitFlags(kHitActive);
    requestEnd();
    ICE_CO_FINISH();
}

bool cEshEm15::canApplyHit(cHitWork* partner, const HitPartner& entry)
{
    return isPlayerSideContact(partner) && cEshWork::canApplyHit(partner, entry);
}

bool cEshEm15::canReceiveHit(cHitWork* victim, const HitPartner& entry)
{
    return isPlayerSideContact(victim) && cEshWork::canReceiveHit(victim, entry);
}

void cEshEm15::onKilled(const LastHit& /*lastHit*/)
{
    // Setting mEndRequest to 0 is picked up by main's loop on its next pass.
    setFinished();
    clearHitFlags(kHitActive);
    mEndRequest = 0;
}
