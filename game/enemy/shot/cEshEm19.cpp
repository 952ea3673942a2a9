/*
 * Builds the lobber's shell and flies it along one parabola set up once in the constructor as two
 * endless motion channels. main checks that the sprite set is loaded, then hands each frame's map
 * move to move in the post-process group and idles. A landed hit, a kill or a freeze each start
 * disappear, which stops the channels, ends that post-process group and requests the end. The
 * screen-out check started in the constructor removes a shell that leaves the view.
 */
#include "game/enemy/shot/cEshEm19.h"

#include "engine/core/IceCoroutine.h"
#include "game/enemy/cEmKit.h"

#include <limits>

cEshEm19* cEshEm19::create(const cCreateParam& param)
{
    auto* shot = new cEshEm19(param);
    // A shell that cannot be attached returns null.
    return attachToShotLayer(shot) ? shot : nullptr;
}

cEshEm19::cEshEm19(const cCreateParam& param)
    : cEshWork(0, param.spawnParam, 1),
      mSpriteFile(param.spriteFile != nullptr ? param.spriteFile : kFallbackSpriteSet)
{
    // The "shell" motion loops, and only when the look was set up; main deals with a missing
    // sprite set.
    if (cEmKit::setLook(*this, mSeq, {kTypeIndex, kHitParamId, mSpriteFile.c_str(), kDrawLayer}))
    {
        (void)mSeq.play(kMotionShell, true);
    }
    setMoveBody(kMoveBody);
    setViewRect(&kViewRect);
    placeFacing(param.position, param.direction);
    setVelocity(IceVector3(0.0f, 0.0f, 0.0f));
    // One fixed parabola: the apex `height` up after kApexFrames, the start height again `reach` ahead after
    // twice that.
    const float reach = param.shortLob != 0 ? kShortReach : kLongReach;
    // Short lob: x speed 72 / 60 = 1.2 px per frame; y starts at 2*45/30 = 3 and changes by
    // -2*45/900 = -0.1 each frame, so it reaches 0 at frame 30.
    const float height = param.shortLob != 0 ? kShortHeight : kLongHeight;
    // Direction 1 (left) makes the x speed negative; any other value runs right.
    const float s = param.direction == 1 ? -1.0f : 1.0f;
    constexpr float kEndless = std::numeric_limits<float>::max();
    const float frames = 2.0f * kApexFrames;
    setMotionChannel(IceObjMotion::kPosX, s * reach / frames, 0.0f, kEndless);
    setMotionChannel(IceObjMotion::kPosY, 2.0f * height / kApexFrames, -2.0f * height / (kApexFrames * kApexFrames),
                     kEndless);
    setHitEffectKind(kEffectSpark);
    startChkDieScreenOut();
}

cEshEm19::~cEshEm19()
{
    mSeq.release();
}

bool cEshEm19::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Without sprites the shell leaves at once and the coroutine ends before move is started.
    if (cEmKit::leaveWithoutSprites(*this, mSeq.getObjSeq(), "cEshEm19", mSpriteFile.c_str(), "the shell"))
    {
        ICE_CO_END();
    }
    // main only waits from here on: move, in the post-process group, does the per-frame work.
    launchCoroutine(&cEshEm19::move, new IceCoArgs, kGroupTablePostProc);
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshEm19::move(IceContext& ctx, IceContext::Stack& st)
{
    // The map stops the shell but its channels run on, so a shell at rest against a wall leaves by the
    // screen-out check.
    return cEmKit::moveFreeEveryFrame(*this, kMoveBody, ctx, st);
}

bool cEshEm19::disappear(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The channels are stopped first so the shell does not drift during its last frame.
    getMotion().stopMove();
    // Killing the post-process group ends move, so the map move stops with it.
    killTaskGroup(kGroupTablePostProc);
    mSeq.setVisible(false);
    requestEnd();
    ICE_CO_FINISH();
}

bool cEshEm19::canReceiveHit(cHitWork* victim, const HitPartner& entry)
{
    // Both checks must pass: a contact that is not on the player's side never reaches the base
    // rule.
    return isPlayerSideContact(victim) && cEshWork::canReceiveHit(victim, entry);
}

bool cEshEm19::consumeOnHit(bool newContact)
{
    (void)startDisappear(&cEshEm19::disappear);
    // disappear is started first, then the base class decides what the hit returns.
    return cEshWork::consumeOnHit(newContact);
}

void cEshEm19::onKilled(const LastHit& /*lastHit*/)
{
    // Clearing kHitActive keeps the dying shell from landing or taking further hits while
    // disappear runs.
    getMotion().stopMove();
    clearHitFlags(kHitActive);
    spawnDeadEffect(kEffectSpark, getCenterPos());
    (void)startDisappear(&cEshEm19::disappear);
}

// Freezing never encases the shell: it takes the same way out as a kill.
void cEshEm19::startFrozen()
{
    (void)startDisappear(&cEshEm19::disappear);
}
