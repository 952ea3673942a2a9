/*
 * Drives a lobbed shot with two coroutines. shotState starts the animator's X and Y moves once,
 * then only watches for leaving the screen. postProc, in the post-process group, applies the
 * animator's delta each frame: while the shot's y is below its start y it moves against the map
 * and bursts when blocked, and otherwise the delta is added directly.
 */
#include "game/enemy/shot/cEsh21b.h"

#include "engine/core/IceCoroutine.h"
#include "game/enemy/cEmKit.h"

#include <cmath>

// Rising kRise under kGravity: 25 = 0.4 × t² / 2 gives t² = 125, about 11.18 frames.
const float cEsh21b::kRiseFrames = std::sqrt(125.0f);
// Adds √320 frames of falling 64 px from the apex (0.4 × 320 / 2 = 64), about 29.07 frames in all.
const float cEsh21b::kFlightFrames = std::sqrt(125.0f) + std::sqrt(320.0f);

cEsh21b::cEsh21b(const IceVector3& pos, int32_t direction, uint32_t index, uint32_t layerData)
    : cEshBurstShell(index, layerData), mHomePos(pos)
{
    setTypeIndex(kTypeIndex);
    setParamId(kHitParamId);
    setHitEffectKind(kEffectSpark);
    mSeq = createObjSeq(kSpriteSet);
    mSeq->setLayer(kDrawLayer);
    bindObjSeqHits(*mSeq);
    setCenterOffset(IceVector3());
    setViewRect(&kViewRect);
    setMoveBody(kMoveBody);
    placeFacing(pos, direction != 0 ? 1 : 0);
    getMotion().apply();
    addHitFlags(kHitActive);
    setVisible(true);
}

bool cEsh21b::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    startState(&cEsh21b::shotState);
    // postProc runs as its own coroutine in the post-process group, beside the state.
    launchCoroutine(&cEsh21b::postProc, new IceCoArgs, kGroupTablePostProc);
    ICE_CO_FINISH();
}

bool cEsh21b::shotState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    (void)playShotSeq(mSeq, mLabel, cEsh21bNames::kShell);
    {
        // The value of getFlags selects the reach; for example, 2 gives 80 px over kFlightFrames,
        // and 3 or more falls back to 64 px.
        const float reach = getFlags() < kReach.size() ? kReach[getFlags()] : kReach[0];
        getMotion().startMove(IceObjMotion::kPosX, IceObjMotion::kMoveLinear + IceObjMotion::kMoveEndless,
                              getDirection() == 1 ? -reach : reach, kFlightFrames);
        // Up 25 px to rest after √125 frames, then on down under the same 0.4 px per frame².
        getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveDecelerate + IceObjMotion::kMoveEndless, kRise,
                              kRiseFrames);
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

bool cEsh21b::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            // The work's post-process advances the animator; above its start the shot flies through the map.
            const IceVector3 d = getMotion().getDelta();
            // At launch the y equals the start, so the rising part of the arc takes the direct
            // branch.
            if (mHomePos.y > getPos().y)
            {
                movePosWithParams(d, getMoveBody(), false, true);
                if (isBlockedByMap())
                {
                    burst();
                }
            }
            else
            {
                setPrevPos(getPos());
                setPosition(getPos() + d);
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}
