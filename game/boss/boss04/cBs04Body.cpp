/*
 * One segment of boss 4's body chain. In app each segment places itself, builds its successor on
 * the same layer and enters nomal. Each nomal frame checks the root and the controller's in-place
 * flag, places the segment on the root's line, borrows the root's hit state and picks up the hump
 * wave and form change. Destroying a segment ends its successor, so ending one ends the whole tail
 * behind it.
 */
#include "game/boss/boss04/cBs04Body.h"

#include "engine/core/IceCoroutine.h"
#include "game/boss/boss04/cBs04Ctrl.h"
#include "game/boss/cBsFlags.h"

#include <cmath>

namespace
{
static_assert(cBs04Body::kFirstDropped <= cBs04Body::kLastIndex, "the chain is longer than what it keeps");
} // namespace

cBs04Body* cBs04Body::create(const IceVector3& pos, uint32_t index, cBs04BodyRoot& root, uint32_t layerData)
{
    return new cBs04Body(root, pos, index, layerData);
}

cBs04Body::cBs04Body(cBs04BodyRoot& root, const IceVector3& pos, uint32_t index, uint32_t layerData)
    : cBs04Base(root.getOwnerLink().get(), pos, 0, 0, 0, 0, layerData, cBs04BodyRoot::kParams), mIndex(index),
      mRootLink(&root)
{
    setFreezable(false);
}

cBs04Body::~cBs04Body()
{
    if (cBs04Body* next = mNextLink.get(); next != nullptr && !next->isEndRequested())
    {
        next->requestEnd();
    }
    mNextLink.unlink();
    mRootLink.unlink();
}

void cBs04Body::onKilled(const LastHit& lastHit)
{
    // mKilled lets the root's defeat cues fire only once for this segment.
    cBs04BodyRoot::defeatCuesOnce(*this, mKilled, lastHit);
}

cBs04BodyRoot* cBs04Body::root() const
{
    cBs04BodyRoot* r = mRootLink.get();
    return r != nullptr && !r->isEndRequested() ? r : nullptr;
}

float cBs04Body::phaseOf(uint32_t index, float rootPhase)
{
    // Example: index 3 with root phase 1.0 gives 3.4 before the wrap test.
    float phase = static_cast<float>(index) * kPhaseStep + rootPhase;
    // Only a phase above a full turn wraps here; the root's own wrap takes exactly a full turn too.
    if (phase > kFullTurn)
    {
        phase -= kFullTurn;
    }
    return phase;
}

void cBs04Body::posUpdate()
{
    cBs04BodyRoot* r = root();
    if (r == nullptr)
    {
        return;
    }
    const IceVector3& heading = r->getHeading();
    // Segment 2 sits at the root's base point plus the heading scaled by 128.
    const IceVector3 point = r->getBasePos() + heading * (kSpacing * static_cast<float>(mIndex));
    const float angle = std::atan2(heading.y, heading.x);
    const float phase = phaseOf(mIndex, r->getWavePhase());
    float amp = cBs04BodyRoot::kWaveAmp;
    if (mBigWave != 0)
    {
        amp = cBs04BodyRoot::kHumpAmp;
        // The hump leaves the segment when its phase passes a full turn upwards.
        if (std::sin(mLastWavePhase) < 0.0f && std::sin(phase) >= 0.0f)
        {
            mBigWave = 0;
            amp = r->getWaveAmp();
        }
    }
    // Stored every frame so the next frame can detect the sine crossing.
    mLastWavePhase = phase;
    const float across = std::sin(phase) * amp;
    const float sway =
        std::sin(r->getSwayPhase() + static_cast<float>(mIndex) * kPhaseStep) * cBs04BodyRoot::kSwayAmp;
    float along = 0.0f;
    // Jitter replaces the wave pose: while jittering the segment only shifts along the line and
    // keeps its pose.
    if (r->isJittering())
    {
        along = cBs04BodyRoot::jitterOffset(r->getJitterTimer());
    }
    else if (r->isWaveActive())
    {
        (void)playMotionIndex(cBs04BodyRoot::poseFor(r->formOf(mThirdForm != 0), phase), true);
    }
    setPos(cBs04BodyRoot::placeOnLine(point, angle, along, across, sway));
}

bool cBs04Body::app(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    posUpdate();
    if (cBs04BodyRoot* r = root(); r != nullptr && mIndex < kLastIndex)
    {
        // The successor starts at this segment's placed position with the same placement; segment
        // 20 builds none.
        cBs04Body* next = create(getPos(), mIndex + 1, *r, getPlacement());
        mNextLink = next;
        if (!attachToLayerOrFree(next, kLayer))
        {
            // A successor that failed to attach is not kept, so the destructor won't try to end
            // it.
            mNextLink.unlink();
        }
    }
    ICE_ENTER_STATE(&cBs04Body::nomal);
    ICE_CO_FINISH();
}

bool cBs04Body::nomal(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            // The root is locked every frame: a segment never runs a frame on a root that is gone.
            cBs04BodyRoot* r = root();
            const cBs04Ctrl* ctrl = owner();
            // Segments from 7 on end once the controller's flags say the body is in place; the
            // earlier ones stay.
            const bool dropped =
                mIndex >= kFirstDropped && ctrl != nullptr && ctrl->partFlags().has(cBs04Flags::kBodyInPlace);
            if (r == nullptr || dropped)
            {
                requestEnd();
                break;
            }
            posUpdate();
            r->lendHitState(*this);
            // The segment matching the root's road index takes the hump, and posUpdate clears it
            // again.
            if (r->getRoadIndex() == static_cast<int32_t>(mIndex))
            {
                mBigWave = 1;
            }
            // The form flips once, in the first frame of the change that finds index times
            // kChangeStep at or above the timer; mThirdForm keeps showChange to one call.
            if (r->isChanging() && mThirdForm == 0 &&
                static_cast<float>(mIndex) * cBs04BodyRoot::kChangeStep >= r->getChangeTimer())
            {
                mThirdForm = 1;
                cBs04BodyRoot::showChange(*this);
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}
