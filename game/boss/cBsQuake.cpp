/*
 * Runs the two room-quake monitors as endless coroutines of cBsWork. Each acts only on frames
 * where its holds callback answers true, and an empty holds leaves it idle. stoneRain pauses in a
 * waitProc sub-call before each stone, while quakeShake shakes on every held frame and paces an
 * optional rumble by counted time.
 */
#include "game/boss/cBsQuake.h"

#include "engine/core/IceCoroutine.h"
#include "game/boss/cBsWork.h"
#include "game/framework/sApplication.h"

bool cBsWork::stoneRain(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, cBsQuake::IceCoArgsstoneRain);
    for (;;)
    {
        if (args->holds && args->holds())
        {
            // The wait runs as a nested coroutine, so the stone below follows it even if holds
            // turns false meanwhile.
            ICE_CO_CALL(&IceWorkBase::waitProc,
                        new IceCoArgswaitProc(sApplication::instance()->randomFloat() * cBsQuake::kStoneWaitFrames));
            {
                sApplication* app = sApplication::instance();
                const IceVector3 point(app->getScreenMinX() + args->spanLeft + app->randomFloat() * args->spanWidth,
                                       app->getScreenMaxY() + cBsQuake::kStoneRise, 0.0f);
                if (args->drop)
                {
                    args->drop(point);
                }
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBsWork::quakeShake(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float shaken = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, cBsQuake::IceCoArgsquakeShake);
    for (;;)
    {
        if (args->holds && args->holds())
        {
            shakeCameraVertical(args->amplitude, args->frames);
            if (args->rumble)
            {
                lo->shaken += getTimeStep();
                if (lo->shaken >= args->rumbleEvery)
                {
                    args->rumble();
                    lo->shaken = 0.0f;
                }
            }
        }
        else
        {
            // Resetting on an idle frame makes rumbleEvery count only unbroken shaking.
            lo->shaken = 0.0f;
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}
