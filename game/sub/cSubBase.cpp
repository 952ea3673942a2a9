/*
 * Runs the one-action-at-a-time life of a sub-screen piece: the resting stay loop, the default
 * one-frame fades and a stepped palette fade. The start calls raise busy before replacing the
 * action, and the fade bodies lower it. runColourFade launches stepPalette beside itself in the
 * action group on a shared block, then passes its colour to applyFadeColour every frame.
 */
#include "game/sub/cSubBase.h"

#include "engine/core/IceCoroutine.h"

cSubBase::cSubBase(uint32_t value) : cSubWork(value)
{
    // Launched through the virtual slot: the most derived stay runs, its constructor having finished by the
    // first update.
    restartStay();
}

void cSubBase::restartStay()
{
    startAction(toBody(&cSubBase::stay));
}

void cSubBase::startFadeIn()
{
    // Raised before the action starts, so an owner polling busy in the same frame already sees the
    // fade as running.
    busy = true;
    startAction(toBody(&cSubBase::fadeIn));
}

void cSubBase::startFadeOut()
{
    busy = true;
    startAction(toBody(&cSubBase::fadeOut));
}

bool cSubBase::stay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cSubBase::fadeIn(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_YIELD();
    busy = false;
    ICE_CO_FINISH();
}

bool cSubBase::fadeOut(IceContext& ctx, IceContext::Stack& st)
{
    // A qualified call, so the base one-frame body runs here even where a derived class overrides
    // fadeIn.
    return cSubBase::fadeIn(ctx, st);
}

bool cSubBase::fadeInColor(IceContext& ctx, IceContext::Stack& st)
{
    return stepPalette(ctx, st, true);
}

bool cSubBase::fadeOutColor(IceContext& ctx, IceContext::Stack& st)
{
    return stepPalette(ctx, st, false);
}

bool cSubBase::stepPalette(IceContext& ctx, IceContext::Stack& st, bool toWhite)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t step = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsfadeColor);
    // Index 0 or 4 is the start colour that runColourFade sets, so the loop covers 1..4 to white
    // or 3..0 to black: four steps of 6 frames, 24 frames in all.
    for (lo->step = toWhite ? 1 : kPaletteSteps - 2; lo->step >= 0 && lo->step < kPaletteSteps;
         lo->step += toWhite ? 1 : -1)
    {
        args->colour = kFadePalette[static_cast<size_t>(lo->step)];
        ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kPaletteStepFrames));
    }
    args->done = true;
    ICE_CO_FINISH();
}

bool cSubBase::runColourFade(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceTSharedPointer<IceCoArgsfadeColor> stepper;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsrunColourFade);
    // The stepper shares its block with this fade, never this fade's locals: a cut fade leaves nothing
    // behind that points into it, and the stepper dies with the action group.
    lo->stepper = new IceCoArgsfadeColor(kFadePalette[args->toWhite ? 0 : kPaletteSteps - 1]);
    launchCoroutine(args->toWhite ? &cSubBase::fadeInColor : &cSubBase::fadeOutColor, lo->stepper,
                    kGroupAction);
    // A null `until` never ends the loop early; a set one ends it the frame after it clears busy.
    while (!lo->stepper->done && !(args->until && !args->until->busy))
    {
        applyFadeColour(lo->stepper->colour);
        ICE_CO_YIELD();
    }
    busy = false;
    if (args->restartAfter)
    {
        // Starting the resting action stops the action groups, this fade and its caller included,
        // so it is the last step taken.
        restartAfterFade();
        ICE_CO_GUARD();
    }
    ICE_CO_FINISH();
}
