/*
 * Enemy 05's straight shot. The constructor loads its sprites, places it facing, gives it one
 * endless level X channel and starts the screen-out check. main starts move, which applies the
 * motion delta against the map each frame and ends through disappear on a block. Contact
 * (consumeOnHit) and death (onKilled) also start disappear, which stops the shot, plays shell_end
 * with its sound, waits for that motion to end and requests the end.
 */
#include "game/enemy/shot/cEshEm05.h"

#include "engine/core/IceCoroutine.h"
#include "game/enemy/cEmKit.h"

#include <limits>

namespace
{
constexpr float kEshEm05Endless = std::numeric_limits<float>::max();
} // namespace

cEshEm05* cEshEm05::create(const Desc& desc)
{
    auto* shot = new cEshEm05(desc);
    return attachToShotLayer(shot) ? shot : nullptr;
}

cEshEm05::cEshEm05(const Desc& desc) : cEshWork(0, desc.layerData, 1), mLabel("main")
{
    setTypeIndex(kTypeIndex);
    setParamId(kHitParamId);
    mSeq = createObjSeq(kSpriteSet);
    mSeq->setLayer(kDrawLayer);
    bindObjSeqHits(*mSeq);
    (void)playShotSeq(mSeq, mLabel, cEshEm05Names::kShell);
    setViewRect(&kViewRect);
    setMoveBody(kMoveBody);
    placeFacing(desc.position, desc.direction != 0 ? 1 : 0);
    getMotion().apply();
    // With getDirection 0 the factor (2·0−1) = −1 times −3.8 gives +3.8 pixels a frame; with 1 it
    // gives −3.8.
    setMotionChannel(IceObjMotion::kPosX, (2.0f * static_cast<float>(getDirection()) - 1.0f) * -kSpeed, 0.0f,
                     kEshEm05Endless);
    startChkDieScreenOut();
}

bool cEshEm05::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    startState(&cEshEm05::move);
    ICE_CO_GUARD();
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshEm05::move(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // The work's post-process advances the animator; its change of the frame is moved here.
        movePosWithParams(getMotion().getDelta(), getMoveBody(), false, true);
        // On a block the shot leaves the hit pass and is marked finished before its end plays.
        if (isBlockedByMap())
        {
            clearHitFlags(kHitActive);
            setFinished();
            (void)startDisappear(&cEshEm05::disappear);
            ICE_CO_GUARD();
            ICE_CO_END();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshEm05::disappear(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    getMotion().stopMove();
    (void)playShotSeq(mSeq, mLabel, cEshEm05Names::kShellEnd);
    cEmKit::playSound(*this, {kSoundEnd, kSoundEndFlags});
    // Control returns here only once the end motion has played, so the work lives until then.
    ICE_CO_CALL(&cEshWork::motionEndWait, new IceCoArgsmotionEndWait(mSeq));
    requestEnd();
    ICE_CO_FINISH();
}

bool cEshEm05::consumeOnHit(bool /*newContact*/)
{
    // The shot stays in the hit pass until it is gone: its contact with a guarding player ends it all the
    // same, and the disappearance is not started again.
    if (startDisappear(&cEshEm05::disappear))
    {
        // Re-adding the hit flag after starting disappear keeps the shot touchable through its end
        // motion.
        addHitFlags(kHitActive);
    }
    return false;
}

// Unlike a contact, a kill stops the motion and takes the shot out of the hit pass at once.
void cEshEm05::onKilled(const LastHit& /*lastHit*/)
{
    getMotion().stopMove();
    clearHitFlags(kHitActive);
    (void)startDisappear(&cEshEm05::disappear);
}
