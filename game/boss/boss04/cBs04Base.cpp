/*
 * Common base of boss 4's parts, built on the table-driven boss work. The constructor hides the
 * part, removes it from hits and launches the death monitor and owner watch in the watch group.
 * postProc advances the wave and sway phases once a frame, then calls the subclass's posUpdate.
 * The movers change only the base point and share mMoveTime. deathExplosion spawns a timed series
 * of common effects around the part.
 */
#include "game/boss/boss04/cBs04Base.h"

#include "engine/core/IceCoroutine.h"
#include "game/actor/cEffVfxCmm.h"
#include "game/boss/boss04/cBs04Ctrl.h"
#include "game/boss/boss04/cBs04Names.h"
#include "game/framework/sApplication.h"

namespace
{
/// A random offset across `spread` centred on 0; half the spread when it is not positive.
float scatterOver(float spread)
{
    if (spread > 0.0f)
    {
        // Example: spread 32 and a draw of 0.25 give 8 - 16 = -8.
        return sApplication::instance()->randomFloat() * spread - spread / 2.0f;
    }
    // No draw is taken here: a spread of 0 gives 0 and -10 gives -5 without touching the
    // generator.
    return spread / 2.0f;
}
} // namespace

cBsCommonBaseWork::cParamRow cBs04Base::partRow(cParamRow own)
{
    own.spriteFile = kSpriteFile;
    own.viewRect = kViewRect;
    return own;
}

cBs04Base::cBs04Base(cBs04Ctrl* owner, const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2,
                     uint32_t p3, uint32_t layerData, const cParamRow& params)
    : cBsCommonBaseWork(pos, flags, p1, p2, p3, layerData, cBs04Names::kMotions.data(),
                        static_cast<int>(cBs04Names::kMotions.size()), params),
      mOwnerLink(owner), mBasePos(pos)
{
    setVisible(false);
    clearHitFlags(kHitActive);
    enableFreeze();
    // Launched through the member pointer, the call is virtual when it first runs, after construction: a
    // head's own monitor runs, not this one.
    launchCoroutine(&cBs04Base::chkDie, new IceCoArgs, kGroupWatch);
    launchCoroutine(&cBs04Base::watchOwner, new IceCoArgs, kGroupWatch);
}

cBs04Base::~cBs04Base()
{
    mOwnerLink.unlink();
}

cBs04Ctrl* cBs04Base::owner() const
{
    cBs04Ctrl* ctrl = mOwnerLink.get();
    // A controller that asked to end counts as gone, so watchOwner ends parts in that same frame.
    return ctrl != nullptr && !ctrl->isEndRequested() ? ctrl : nullptr;
}

void cBs04Base::advancePhases(float& wave, float& sway, float waveStep, bool active)
{
    if (active)
    {
        wave += waveStep;
        sway += kSwayStep;
    }
    // The wraps run even when inactive, and only one turn is removed, so a step over a full turn
    // leaves the phase past it.
    if (wave >= kFullTurn)
    {
        wave -= kFullTurn;
    }
    if (sway >= kFullTurn)
    {
        sway -= kFullTurn;
    }
}

bool cBs04Base::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // The phases step once a frame, whatever the time step: the wave keeps its shape when the room slows.
        advancePhases(mWavePhase, mSwayPhase, mWaveSpeed, mWaveActive != 0);
        // posUpdate runs after the phases step, so placement uses this frame's values.
        posUpdate();
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBs04Base::chkDie(IceContext& ctx, IceContext::Stack& st)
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

bool cBs04Base::watchOwner(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    while (owner() != nullptr)
    {
        ICE_CO_YIELD();
    }
    // Reached only when owner() first answers null; the loop never restarts.
    requestEnd();
    ICE_CO_FINISH();
}

bool cBs04Base::constVelMove(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsconstVelMove);
    // mMoveTime is shared by all movers, so starting this one resets any other's progress.
    mMoveTime = 0.0f;
    for (;;)
    {
        mBasePos = mBasePos + args->step;
        // The step is added before the test: duration 2 at time step 1 adds at times 0, 1 and 2,
        // three steps; duration 0 still adds one.
        if (!(args->duration > mMoveTime))
        {
            break;
        }
        mMoveTime += getTimeStep();
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBs04Base::deathExplosion(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        uint32_t done = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsdeathExplosion);
    while (lo->done < args->count)
    {
        {
            const IceVector3& at = getPos();
            // Direction 0 gives -1 and 1 gives +1, so offsetX is added for direction 0 and
            // subtracted for direction 1.
            const float facing = 2.0f * static_cast<float>(getDirection()) - 1.0f;
            // The x offset is drawn before the y offset.
            const float x = at.x - facing * args->offsetX + scatterOver(args->spreadX);
            const float y = at.y + args->offsetY + scatterOver(args->spreadY);
            (void)cEffVfxCmm::spawnAt(args->kind, getPlacement(), IceVector3(x, y, at.z), 1.0f, 0.0f);
            // Only kBombM and kBombL shake the camera, each with its own amplitude and frame
            // count.
            if (args->shake != 0 && args->kind == cEffVfxCmm::kBombM)
            {
                shakeCameraVertical(kBombMShake, kBombMShakeFrames);
            }
            else if (args->shake != 0 && args->kind == cEffVfxCmm::kBombL)
            {
                shakeCameraVertical(kBombLShake, kBombLShakeFrames);
            }
        }
        // The count rises before the wait, so the series still waits one interval after its last
        // effect; count 0 spawns nothing.
        ++lo->done;
        ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(args->interval));
    }
    ICE_CO_FINISH();
}
