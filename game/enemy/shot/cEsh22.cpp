/*
 * Runs an aimed straight shot. The constructor builds it hidden and with no active hit. On its
 * first frame, shotState activates it, aims at the player's body centre (leading a grounded
 * player), sets constant X and Y rates, and then only watches for leaving the screen. postProc, in
 * the post-process group, adds the animator's delta each frame without map collision. aimDirection
 * holds the aiming maths and uses no instance state.
 */
#include "game/enemy/shot/cEsh22.h"

#include "engine/core/IceCoroutine.h"
#include "game/enemy/cEmKit.h"
#include "game/enemy/cEmPlayerView.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace
{
// Used as an endless duration for the constant-rate channels.
constexpr float kEsh22Endless = std::numeric_limits<float>::max();
// The sine and cosine of kSteepestDegrees, computed once, are the clamp limits.
const float kEsh22SteepSin = std::sin(cEsh22::kSteepestDegrees * std::numbers::pi_v<float> / 180.0f);
const float kEsh22SteepCos = std::cos(cEsh22::kSteepestDegrees * std::numbers::pi_v<float> / 180.0f);
} // namespace

cEsh22::cEsh22(const IceVector3& pos, int32_t direction, uint32_t layerData)
    : cEshBurstShell(0, layerData)
{
    setTypeIndex(kTypeIndex);
    setParamId(kHitParamId);
    mSeq = createObjSeq(kSpriteSet);
    mSeq->setLayer(kDrawLayer);
    bindObjSeqHits(*mSeq);
    (void)playShotSeq(mSeq, mLabel, cEsh22Names::kShell);
    mSeq->getLocalMatrix().translate(IceVector3(0.0f, kDrawRaise, 0.0f));
    setCenterOffset(IceVector3());
    setViewRect(&kViewRect);
    placeFacing(pos, direction != 0 ? 1 : 0);
    getMotion().apply();
    // Inert until the flight starts.
    clearHitFlags(kHitActive);
    setVisible(false);
}

bool cEsh22::aimDirection(const IceVector3& from, const IceVector3& target, int32_t direction, IceVector3& out)
{
    IceVector3 d(target.x - from.x, target.y - from.y, 0.0f);
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // A target equal to the start has no direction. This also happens when no player is seen,
    // since the target then stays at `from`, and shotState bursts the shot.
    if (length == 0.0f)
    {
        return false;
    }
    d = IceVector3(d.x / length, d.y / length, 0.0f);
    // Anything steeper than 75° is clamped to exactly 75°, keeping both signs: (0.1, 0.995)
    // becomes about (0.259, 0.966).
    if (std::fabs(d.y) > kEsh22SteepSin)
    {
        d = IceVector3(std::copysign(kEsh22SteepCos, d.x), std::copysign(kEsh22SteepSin, d.y), 0.0f);
    }
    // The x sign is then forced to match the facing (direction 1 needs x ≤ 0, direction 0 needs x
    // ≥ 0), so a target behind is mirrored rather than refused.
    if ((direction == 1 && d.x > 0.0f) || (direction == 0 && d.x < 0.0f))
    {
        d.x = -d.x;
    }
    out = d;
    return true;
}

bool cEsh22::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    startState(&cEsh22::shotState);
    launchCoroutine(&cEsh22::postProc, new IceCoArgs, kGroupTablePostProc);
    ICE_CO_FINISH();
}

bool cEsh22::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            // The work's post-process advances the animator; the shot flies through the map.
            const IceVector3 at = getPos();
            setPrevPos(at);
            setPosition(at + getMotion().getDelta());
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEsh22::shotState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    addHitFlags(kHitActive);
    setVisible(true);
    {
        const IceVector3 from = getPos();
        cEmPlayerView::cView player;
        IceVector3 target = from;
        // If no player is seen, the target stays at `from`.
        if (cEmPlayerView::look(player))
        {
            target = player.bodyCenter;
            if (player.onGround)
            {
                (void)cEmPlayerView::aimAhead(from, kSpeed, kLeadShare, target);
            }
        }
        IceVector3 d;
        if (!aimDirection(from, target, getDirection(), d))
        {
            // Nothing to aim at: it bursts at the muzzle.
            burst();
            ICE_CO_GUARD();
            ICE_CO_END();
        }
        // The unit direction is scaled by kSpeed: (0.6, 0.8) gives rates of 1.5 and 2.0 px per
        // frame.
        setMotionChannel(IceObjMotion::kPosX, d.x * kSpeed, 0.0f, kEsh22Endless);
        setMotionChannel(IceObjMotion::kPosY, d.y * kSpeed, 0.0f, kEsh22Endless);
    }
    for (;;)
    {
        if (leaveIfOffScreen())
        {
            ICE_CO_END();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}
