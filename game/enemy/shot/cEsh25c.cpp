/*
 * The large drifter's shot, built on the burst shell: the constructor takes its look from its own
 * sprite set, and create attaches it to the shot layer. main checks for sprites, then starts
 * shotState in the action group and postProc in the post-process table group. shotState aims once
 * through aimPoint and sets two endless velocity channels, then each frame checks whether the shot
 * has left the screen. The burst on contact comes from the base, and plays this shot's own end
 * motion.
 */
#include "game/enemy/shot/cEsh25c.h"

#include "engine/core/IceCoroutine.h"
#include "game/enemy/cEm25.h"
#include "game/enemy/cEmKit.h"
#include "game/enemy/cEmPlayerView.h"

#include <cmath>
#include <limits>

cEsh25c::cEsh25c(const IceVector3& position, uint32_t layerData)
    : cEshBurstShell(0, layerData, cEm25Names::kShellend)
{
    // With this set, the base's deadState marks the work finished before it requests the end.
    mFinishOnEnd = true;
    // The shell motion plays only when the look was set; mSeq is taken from the holder in either
    // case.
    if (cEmKit::setLook(*this, mHolder, {kTypeIndex, kHitParamId, kSpriteSet, kDrawLayer}))
    {
        (void)mHolder.play(cEm25Names::kShell, true);
    }
    // The base's burst plays on this pointer, so it must point into mHolder, which the destructor
    // releases.
    mSeq = mHolder.getObjSeq();
    setCenterOffset(IceVector3());
    setViewRect(&kViewRect);
    setHitEffectKind(kEffectSpark);
    setMoveBody(kMoveBody);
    setPos(position);
    setPrevPos(position);
    setFlipOnTurn(false);
    setDirection(0);
    addHitFlags(kHitActive);
    setVisible(true);
}

cEsh25c::~cEsh25c()
{
    mHolder.release();
}

cEsh25c* cEsh25c::create(const IceVector3& position, uint32_t layerData)
{
    auto* shot = new cEsh25c(position, layerData);
    return attachToShotLayer(shot) ? shot : nullptr;
}

bool cEsh25c::aimPoint(const IceVector3& from, IceVector3& out)
{
    cEmPlayerView::cView player;
    // Without a player, out is left as the caller gave it.
    if (!cEmPlayerView::look(player))
    {
        return false;
    }
    // At one pixel a frame the frames to the player are its distance: the lead is a quarter of a step per
    // pixel. A player off the ground is aimed at where it is.
    return cEmPlayerView::aimAhead(from, player.onGround ? 1.0f : 0.0f, kLeadPerPixel, out);
}

bool cEsh25c::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (cEmKit::leaveWithoutSprites(*this, mSeq, "cEsh25c", kSpriteSet, "the shot"))
    {
        ICE_CO_END();
    }
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    // Any tasks already in the action groups are killed first, so only this shotState runs there.
    launchCoroutine(&cEsh25c::shotState, new IceCoArgs, kGroupAction);
    launchCoroutine(&cEsh25c::postProc, new IceCoArgs, kGroupTablePostProc);
    ICE_CO_FINISH();
}

bool cEsh25c::postProc(IceContext& ctx, IceContext::Stack& st)
{
    // The work's own post-process advances the channels; the shot flies through the map.
    return cEmKit::stepByMotionEveryFrame(*this, ctx, st);
}

bool cEsh25c::shotState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        // The target starts at the shot's own position. If aimPoint fails, d is zero, and the
        // zero-length branch bursts the shot at once with mAim still zero.
        IceVector3 target = getPos();
        (void)aimPoint(getPos(), target);
        const IceVector3 d = target - getPos();
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (length == 0.0f)
        {
            burst();
            ICE_CO_GUARD();
            ICE_CO_END();
        }
        // For example, d = (30, 40, 0) gives length 50 and mAim (0.6, 0.8, 0), so the channels run
        // at 1.2 and 1.6 pixels a frame. Only x and y get a channel.
        mAim = d * (1.0f / length);
        // The largest float as the duration keeps the channels from running out.
        constexpr float kEndless = std::numeric_limits<float>::max();
        setMotionChannel(IceObjMotion::kPosX, kSpeed * mAim.x, 0.0f, kEndless);
        setMotionChannel(IceObjMotion::kPosY, kSpeed * mAim.y, 0.0f, kEndless);
    }
    for (;;)
    {
        // Only leaving the screen ends this loop; contact is handled by the base's updateHits.
        if (leaveIfOffScreen())
        {
            ICE_CO_END();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}
