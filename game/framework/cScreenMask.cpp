/*
 * Drives a full-screen veil sprite through timed fades. A start call marks the mask busy and
 * launches a coroutine, which steps the opacity each frame by the application's frame factor and
 * clears the busy flag when it ends. The fade-out coroutine shows the sprite before darkening it,
 * and the fade-in coroutine hides it once the opacity is back at zero.
 */
#include "game/framework/cScreenMask.h"

#include "engine/core/IceCoroutine.h"
#include "engine/platform/IceSApplication.h"

#include <algorithm>

namespace
{
// The application's per-frame step, or 1.0 when no application instance exists, so a fade still
// advances one unit per frame.
float screenMaskFrameFactor()
{
    const IceSApplication* app = IceSApplication::instance();
    return app != nullptr ? app->timeStep() : 1.0f;
}
} // namespace

// The sprite starts hidden under this task, so nothing shows until a fade-out makes it visible.
cScreenMask::cScreenMask() : mSeq(new IceObjSeq)
{
    addChildTask(mSeq.get());
    mSeq->setVisible(false);
}

void cScreenMask::startFadeOut(float frames)
{
    mBusy = true;
    launchCoroutine(&cScreenMask::fadeOut, new IceCoArgsfade(kAlpha, frames), 0);
}

void cScreenMask::startFadeIn(float frames)
{
    mBusy = true;
    launchCoroutine(&cScreenMask::fadeIn, new IceCoArgsfade(kAlpha, frames), 0);
}

void cScreenMask::setAlpha(float alpha)
{
    mSeq->setModColor({1.0f, 1.0f, 1.0f, alpha});
}

bool cScreenMask::fadeOut(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float elapsed = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsfade);
    mSeq->setVisible(true);
    mSeq->setAddColor({0.0f, 0.0f, 0.0f, 0.0f});
    while (lo->elapsed < args->frames)
    {
        lo->elapsed += screenMaskFrameFactor();
        // Opacity rises linearly. With frames 4 and a factor of 1 it goes 0.25, 0.5, 0.75 and 1.0
        // of alpha, and min keeps an overshooting step from going past alpha.
        setAlpha(std::min(lo->elapsed / args->frames, 1.0f) * args->alpha);
        ICE_CO_YIELD();
    }
    // Lands on the exact target even when the loop never ran, as with frames of zero or less.
    setAlpha(args->alpha);
    mBusy = false;
    ICE_CO_FINISH();
}

bool cScreenMask::fadeIn(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float elapsed = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsfade);
    mSeq->setAddColor({0.0f, 0.0f, 0.0f, 0.0f});
    while (lo->elapsed < args->frames)
    {
        lo->elapsed += screenMaskFrameFactor();
        setAlpha(std::max(1.0f - lo->elapsed / args->frames, 0.0f) * args->alpha);
        ICE_CO_YIELD();
    }
    // Ends at exact zero whatever rounding the loop left, before the sprite is hidden.
    setAlpha(0.0f);
    mSeq->setVisible(false);
    mBusy = false;
    ICE_CO_FINISH();
}
