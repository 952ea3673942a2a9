/*
 * Runs the shared boss movers as per-frame coroutines of cBsCommonBaseWork: a vertical bob about a
 * base height, an eased walk along a cubic Bezier, and straight or Hermite moves of a point. Each
 * one resumes once a frame, writes one position and yields. State that must outlive a yield is
 * kept in the coroutine locals, or outside them for the bob phase and for shared elapsed counts.
 * placePoint is the single writer for lerp and sends the result to a part's point or to the work's
 * own position.
 */
#include "game/boss/cBsMove.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceFrameClock.h"
#include "game/boss/cBsCommonBaseWork.h"
#include "game/framework/TitleUtil.h"

#include <cmath>

// Only y is written each frame. The phase stays in mSinPhase across calls, so a kKeep bob carries
// on from where the last bob stopped.
bool cBsCommonBaseWork::sinMove(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float remaining = 0.0f;
        bool counting = true;
    };
    ICE_CO_BEGIN(ctx, st, cBsMove::IceCoArgssinMove);
    lo->remaining = args->duration;
    if (args->phase == cBsMove::cBobPhase::kReset)
    {
        mSinPhase = 0.0f;
    }
    for (;;)
    {
        // The countdown runs only on alternate frames, which doubles the length. At step 1,
        // duration 2 counts 2→1→0→−1 on frames 1, 3 and 5, then breaks on frame 7, so six frames
        // are written.
        if (lo->counting)
        {
            if (lo->remaining < 0.0f)
            {
                break;
            }
            lo->remaining -= getTimeStep();
        }
        lo->counting = !lo->counting;
        {
            IceVector3 p = getPos();
            p.y = args->baseY + cBsMove::kBobAmplitude * std::sin(mSinPhase);
            setPosition(p);
            mSinPhase += getTimeStep() * cBsMove::kBobPhaseStep;
            // Taking off one turn keeps mSinPhase within a single turn however long the bob runs.
            if (mSinPhase >= cBsMove::kFullTurn)
            {
                mSinPhase -= cBsMove::kFullTurn;
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// Moves by per-frame differences along the curve. The Hermite of progress gives an eased curve
// time from 0 to duration frames, dividing by duration gives the Bezier parameter, and each
// frame's step is the chord from the last point to the new one.
bool cBsCommonBaseWork::bezier3CurveC(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float time = 0.0f;
        // Eased curve time of the previous frame. It starts at 0, so the first chord is measured
        // from p0.
        float eased = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, cBsMove::IceCoArgsbezier3CurveC);
    // progress clamps u to 1 on the last frame, so eased reaches duration and the final point is
    // p3.
    while (lo->time < args->duration)
    {
        {
            lo->time += IceFrameClock::get().getTimeStep();
            const float u = cBsMove::progress(lo->time, args->duration);
            const float eased = cBsMove::hermite(0.0f, args->startSlope, args->duration, args->endSlope, u);
            IceVector3 from;
            IceVector3 to;
            TitleUtil::bezier3(from, args->p0, args->p1, args->p2, args->p3, lo->eased / args->duration);
            TitleUtil::bezier3(to, args->p0, args->p1, args->p2, args->p3, eased / args->duration);
            // The move is relative, so the work need not start at p0. The velocity is set to the
            // same per-frame step.
            setVelocity(to - from);
            movePosWithParams(to - from, cHitWork::getMoveBody(), isOnGroundFlag() != 0, true);
            lo->eased = eased;
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// Reads the current target, replaces x and y, and replaces z only when all is set, so an
// in-progress move leaves z alone.
void cBsCommonBaseWork::placePoint(const cBsMove::cPoint& point, const IceVector3& p, bool all)
{
    IceVector3 to = point.field != nullptr ? *point.field : getPos();
    to.x = p.x;
    to.y = p.y;
    if (all)
    {
        to.z = p.z;
    }
    if (point.field != nullptr)
    {
        *point.field = to;
    }
    else
    {
        setPosition(to);
    }
}

// Serves both straight and Hermite moves, chosen by args->eased. Each frame places x and y at
// progress s. Once elapsed has reached duration, the whole end point is placed, z included, and
// the coroutine stops.
bool cBsCommonBaseWork::lerp(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float elapsed = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, cBsMove::IceCoArgsmovePoint);
    {
        // A shared counter is reset to 0 here, so starting a new move on a part restarts that
        // part's count for its other movers.
        float& elapsed = args->point.elapsed != nullptr ? *args->point.elapsed : lo->elapsed;
        elapsed = 0.0f;
    }
    for (;;)
    {
        {
            // The counter is looked up again after every yield, because a reference does not
            // survive past the block it is bound in.
            float& elapsed = args->point.elapsed != nullptr ? *args->point.elapsed : lo->elapsed;
            const float s = cBsMove::progress(elapsed, args->duration);
            IceVector3 p;
            if (args->eased)
            {
                p.x = cBsMove::hermite(args->start.x, args->startTangent, args->end.x, args->endTangent, s);
                p.y = cBsMove::hermite(args->start.y, args->startTangent, args->end.y, args->endTangent, s);
            }
            else
            {
                p.x = (1.0f - s) * args->start.x + s * args->end.x;
                p.y = (1.0f - s) * args->start.y + s * args->end.y;
            }
            placePoint(args->point, p, false);
            // The test comes after placing and before the add. At duration 2 and step 1, s runs 0,
            // 0.5, 1, and the end is placed on the third frame. A duration that is not positive
            // places the end on the first frame.
            if (!(elapsed < args->duration))
            {
                placePoint(args->point, args->end, true);
                break;
            }
            elapsed += getTimeStep();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBsCommonBaseWork::hermite(IceContext& ctx, IceContext::Stack& st)
{
    // One body for both moves: the argument block says which.
    return lerp(ctx, st);
}

// Adds one rule to the base hit test: enemy shots never hit this work.
bool cBsCommonBaseWork::canHitExceptEnemyShots(cHitWork* attacker, const IceHitRecord& record)
{
    return cBsWork::canHitTarget(attacker, record) && attacker->getType() != kKindEnemyShot;
}
