/*
 * Builds and runs a shell that flies at the velocity its shooter hands in, reaching the shooter
 * through the weak link mOwner for both its sprite set and its motion hashes. The constructor
 * picks the look, places the shell, drops the vital-lowering hit flag and starts two open-ended
 * position channels, then main launches move as the action coroutine. move steps against the map
 * each frame and, once blocked, calls startEnding, which a kill also reaches through onKilled.
 * Both paths switch to disappear, which plays the owner's end motion and waits for it before
 * requesting the end.
 */
#include "game/enemy/shot/cEshEm30a.h"

#include "engine/core/IceCoroutine.h"
#include "game/enemy/cEm30.h"
#include "game/enemy/cEmKit.h"

#include <cstdio>
#include <limits>
#include <string>

cEshEm30a::cEshEm30a(cWork* owner, const cCreateParam& param)
    : cEshWork(0, param.layerData, 1), mOwner(owner)
{
    // The name is copied into a local string, so the pointer from c_str handed to setLook stays
    // valid for the whole call.
    const std::string sprites = ownerSpriteFile(mOwner, kFallbackSpriteSet);
    // The shell motion plays only when setLook succeeded; main checks the sprite set again through
    // cEmKit::leaveWithoutSprites.
    if (cEmKit::setLook(*this, mSeq, {kTypeIndex, kHitParamId, sprites.c_str(), kDrawLayer}))
    {
        (void)mSeq.play(ownerMotion(cEm30a::kMotionShell), true);
    }
    setViewRect(&kViewRect);
    setMoveBody(kFlightBody);
    placeFacing(param.position, param.direction);
    // It hurts the player and may be struck, but no strike lowers its vital: only the map ends it. A hit
    // that lands on the player does not use it up either.
    clearHitFlags(kHitLowersVital);
    setVanishOnHit(0);
    // The largest float as the channels' last argument leaves the flight open-ended; it lasts
    // until startEnding stops the motion.
    constexpr float kEndless = std::numeric_limits<float>::max();
    setMotionChannel(IceObjMotion::kPosX, param.velocity.x, 0.0f, kEndless);
    setMotionChannel(IceObjMotion::kPosY, param.velocity.y, 0.0f, kEndless);
    startChkDieScreenOut();
}

cEshEm30a::~cEshEm30a()
{
    mSeq.release();
}

cEshEm30a* cEshEm30a::create(cWork* owner, const cCreateParam& param)
{
    auto* shell = new cEshEm30a(owner, param);
    // attachToShotLayer frees the shell when there is no scene, so the pointer is dropped and null
    // comes back.
    return attachToShotLayer(shell) ? shell : nullptr;
}

uint32_t cEshEm30a::ownerMotion(int32_t index) const
{
    // An owner that is gone, or is not a cEm30a, yields hash 0.
    const auto* shooter = dynamic_cast<const cEm30a*>(mOwner.get());
    return shooter != nullptr ? shooter->getMotionHash(index) : 0u;
}

bool cEshEm30a::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (cEmKit::leaveWithoutSprites(*this, mSeq.getObjSeq(), "cEshEm30a",
                                    ownerSpriteFile(mOwner, kFallbackSpriteSet).c_str(), "the shell"))
    {
        ICE_CO_END();
    }
    // Both action groups are cleared before the launch, so only the one move coroutine runs in
    // kGroupAction.
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(&cEshEm30a::move, new IceCoArgs, kGroupAction);
    // main only idles from here on; all movement lives in move.
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshEm30a::move(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // The work's own post-process advances the channels; the flight body meets the map.
        movePosWithParams(getMotion().getDelta(), kFlightBody, false, true);
        // Tested after the frame's step, so the shell ends on the very frame it meets the map.
        if (isBlockedByMap())
        {
            setFinished();
            startEnding();
            ICE_CO_GUARD();
            ICE_CO_END();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void cEshEm30a::startEnding()
{
    mEnding = 1;
    getMotion().stopMove();
    // With hits off, a stopped shell neither hurts the player nor takes strikes while its end
    // motion plays.
    clearHitFlags(kHitActive);
    startState(&cEshEm30a::disappear);
}

void cEshEm30a::onKilled(const LastHit& /*lastHit*/)
{
    // A kill ends the shell the same way a wall does.
    startEnding();
}

bool cEshEm30a::disappear(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    getMotion().stopMove();
    if (mOwner.get() == nullptr)
    {
        // No owner, no motion table to end with: it goes at once.
        requestEnd();
        ICE_CO_END();
    }
    (void)mSeq.play(ownerMotion(cEm30a::kMotionShellEnd), true);
    // isShotSeqEnded counts a hash of 0 or a motion the set lacks as ended, so the wait then
    // returns at once.
    ICE_CO_CALL(&cEshWork::motionEndWait, new IceCoArgsmotionEndWait(mSeq.getObjSeq()));
    requestEnd();
    ICE_CO_FINISH();
}
