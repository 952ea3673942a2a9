/*
 * Shows a full-screen colour mask and fades it linearly between two colours. The constructor loads
 * the sprite set, plays its motion and hides it. startFade records both ends, shows the mask and
 * takes a first step at once. main then calls updateFade once a frame: it adds the work's time
 * step to the elapsed time, interpolates and passes the colour to the sprite through applyColor.
 * When the elapsed time reaches the duration, endFade sets the end colour and stops stepping, and
 * the mask stays shown. If the set failed to load, main ends at once and nothing is stepped.
 */
#include "game/hud/cHudScreenMask.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"

#include <cmath>

namespace
{
/// Durations below single precision's epsilon end the fade at once.
constexpr float kNoDuration = 1.1920929e-7f;

// Works on each channel separately: f = 0 gives a and f = 1 gives b, so fading alpha from 0 to 1
// at f = 0.25 gives 0.25.
IceColor lerp(const IceColor& a, const IceColor& b, float f)
{
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
}
} // namespace

cHudScreenMask::cHudScreenMask(int32_t drawLayer) : cHudWork(0)
{
    if (mSeq.set(kSpriteSet, this, drawLayer))
    {
        (void)mSeq.play(IceNameHash(kMotion), true);
        setVisible(false);
    }
}

void cHudScreenMask::startFade(const IceColor& start, const IceColor& end, float duration)
{
    setVisible(true);
    mStart = start;
    mEnd = end;
    mDuration = duration;
    // The fabs check also catches tiny negative durations. A larger negative one, such as -5,
    // passes through, and the first step ends the fade because elapsed >= -5.
    if (std::fabs(duration) < kNoDuration)
    {
        endFade();
        return;
    }
    mElapsed = 0.0f;
    mFading = true;
    mCurrent = start;
    // Runs one step straight away, so with a duration of 30 and a step of 1 the mask starts 1/30
    // of the way along.
    updateFade();
}

void cHudScreenMask::updateFade()
{
    if (!mFading)
    {
        return;
    }
    mElapsed += getTimeStep();
    // With >= the last step lands exactly on the end colour. For a duration of 10 and a step of 3,
    // the steps give 3, 6 and 9, and then 12 calls endFade.
    if (mElapsed >= mDuration)
    {
        endFade();
        return;
    }
    mCurrent = lerp(mStart, mEnd, mElapsed / mDuration);
    applyColor();
}

void cHudScreenMask::endFade()
{
    // Clamped so that getElapsed reports the full duration after a fade, whether it finished or
    // was cut short.
    mElapsed = mDuration;
    mCurrent = mEnd;
    applyColor();
    mFading = false;
}

void cHudScreenMask::applyColor()
{
    // The sprite is black: the additive colour gives the mask its colour, the multiplicative alpha its
    // opacity.
    if (IceObjSeq* seq = mSeq.getObjSeq())
    {
        seq->setAddColor({mCurrent.r, mCurrent.g, mCurrent.b, 0.0f});
        seq->setModColor({1.0f, 1.0f, 1.0f, mCurrent.a});
    }
}

bool cHudScreenMask::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The sprite set did not load, so there is nothing to colour and the work ends.
    if (mSeq.getObjSeq() == nullptr)
    {
        ICE_CO_END();
    }
    for (;;)
    {
        updateFade();
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}
