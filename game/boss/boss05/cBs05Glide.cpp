// Boss 5's glides: the backward loop, the long eased glide to the other hover point with its afterimage, and
// the feather darts dropped on the way and fired after arriving.

#include "game/boss/boss05/cBs05.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "game/enemy/cEmPlayerView.h"

using namespace cBs05Names;

// Builds the loop as a cubic Bezier that starts at the boss. The inner control points are offsets
// from its position, and so is the end point's x. The end point's y is measured from mGroundY, so
// the loop ends at the same height whatever height it starts from. For example, at x 100 with
// loop.p1x 40, p1 lies at x 140 when s is 1 and at x 60 when s is -1. All z values are 0.
cBsMove::IceCoArgsbezier3CurveC* cBs05::loopCurve(const cLoop& loop)
{
    // Positive multiples of s lie behind the boss.
    const float s = facingSign();
    const IceVector3 at = getPos();
    auto* args = new cBsMove::IceCoArgsbezier3CurveC;
    args->p0 = at;
    args->p1 = IceVector3(at.x + loop.p1x * s, at.y + loop.p1y, 0.0f);
    args->p2 = IceVector3(at.x + loop.p2x * s, at.y + loop.p2y, 0.0f);
    args->p3 = IceVector3(at.x + loop.p3x * s, mGroundY + loop.p3Ground, 0.0f);
    args->duration = kLoopFrames;
    args->startSlope = loop.startSlope;
    args->endSlope = loop.endSlope;
    return args;
}

void cBs05::startGlide()
{
    (void)playMotionIndex(kFly, true);
    // Only one afterimage is kept, and mode 0 picks the fly entry of kMirageByMode for it. An
    // afterimage that is already present keeps its mode.
    if (getAfterimage() == nullptr)
    {
        mAfterimageMode = 0;
        mAfterimage.set(cEshBs05::createAfterimage(getPos(), 0, getDirection(), getSpawnParam()));
    }
    // mGlideVector has to be filled before the two moves below read it.
    calcGlideVector();
    play(kGlideSounds);
    // Both axes decelerate over the same kGlideFrames, so x and y reach the other hover point on
    // the same frame.
    getMotion().startMove(IceObjMotion::kPosX, IceObjMotion::kMoveDecelerate, mGlideVector.x, kGlideFrames);
    getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveDecelerate, mGlideVector.y, kGlideFrames);
}

bool cBs05::phantomGlide(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Clears any move still running before the Bezier curve drives the position.
    getMotion().stopMove();
    // Started here before the loop, whereas illusionDart starts it only after the loop.
    launchCoroutine(&cBs05::AfterimageMove, new IceCoArgs, kGroupAfterimage);
    (void)playMotionIndex(kMoonsaultSlow, true);
    ICE_CO_CALL(&cBs05::bezier3CurveC, loopCurve(kGlideLoop));
    getMotion().stopMove();
    ICE_CO_YIELD();
    launchCoroutine(&cBs05::phantomGlideFlip, new IceCoArgs, kGroupGlide);
    startGlide();
    // The wait matches the moves' kGlideFrames, so the glide has finished when it returns.
    ICE_CO_CALL(&cBs05::waitProc, new IceCoArgswaitProc(kGlideFrames));
    endAfterimage();
    stopAllHelpers();
    // mSide alternates between 0 and 1: 1 - 1 gives 0 and 1 - 0 gives 1.
    mSide = 1 - mSide;
    faceBySide();
    ICE_CO_YIELD();
    getMotion().stopMove();
    (void)playMotionIndex(kStayAir, true);
    ICE_CO_YIELD();
    setSinPhase(0.0f);
    ICE_ENTER_STATE(&cBs05::wait);
    ICE_CO_FINISH();
}

bool cBs05::illusionDart(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    getMotion().stopMove();
    (void)playMotionIndex(kMoonsaultSlow, true);
    ICE_CO_CALL(&cBs05::bezier3CurveC, loopCurve(kGlideLoop));
    getMotion().stopMove();
    ICE_CO_YIELD();
    launchCoroutine(&cBs05::AfterimageMove, new IceCoArgs, kGroupAfterimage);
    // The flip watcher and the dart dropper run beside the glide in kGroupGlide, so killing that
    // group stops both.
    launchCoroutine(&cBs05::phantomGlideFlip, new IceCoArgs, kGroupGlide);
    launchCoroutine(&cBs05::illusionDartShot, new IceCoArgs, kGroupGlide);
    startGlide();
    ICE_CO_CALL(&cBs05::waitProc, new IceCoArgswaitProc(kGlideFrames));
    endAfterimage();
    ICE_CO_YIELD();
    getMotion().stopMove();
    stopAllHelpers();
    mSide = 1 - mSide;
    faceBySide();
    (void)playMotionIndex(kStayAir, true);
    // Bobs from the arrival height before the charge and the volley.
    ICE_CO_CALL(&cBs05::sinMove, new cBsMove::IceCoArgssinMove(kArrivalBob, getPos().y, cBsMove::cBobPhase::kReset));
    (void)playMotionIndex(kThunderCharge, true);
    ICE_CO_CALL(&cBs05::waitProc, new IceCoArgswaitProc(kChargeFrames));
    (void)playMotionIndex(kThunderAttack, true);
    fireDarts();
    ICE_CO_CALL(&cBs05::waitProc, new IceCoArgswaitProc(kVolleyFrames));
    (void)playMotionIndex(kThunderAttackEnd, true);
    ICE_CO_CALL(&cBs05::seqEndWait, new IceCoArgs);
    (void)playMotionIndex(kStayAir, true);
    // The settings of the second bob depend on the game type.
    ICE_CO_CALL(&cBs05::sinMove,
                new cBsMove::IceCoArgssinMove(cBsKit::byGameType(kVolleyBob), getPos().y, cBsMove::cBobPhase::kReset));
    (void)playMotionIndex(kThunderCharge, true);
    // The wait state is entered while the thunder-charge motion is still playing.
    ICE_ENTER_STATE(&cBs05::wait);
    ICE_CO_FINISH();
}

bool cBs05::phantomGlideFlip(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // mSide still names the side the glide started from, because it is flipped only after the
    // glide. With mSide 1 the boss counts as past once its x is below the player's. It then turns
    // back, switches the afterimage to mode 1 (back) and ends. If it never passes, it keeps
    // looping until its coroutine is killed.
    for (;;)
    {
        {
            cEmPlayerView::cView view;
            // Without a player the boss never turns.
            if (cEmPlayerView::look(view))
            {
                const float x = getPos().x;
                const bool passed = mSide == 1 ? x < view.position.x : x > view.position.x;
                if (passed)
                {
                    setDirection(mSide == 1 ? 0 : 1);
                    mAfterimageMode = 1;
                    (void)playMotionIndex(kBack, true);
                    break;
                }
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBs05::illusionDartShot(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float startX = 0.0f;
        int32_t count = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Feathers drop at fixed lines kDartSpacing apart, starting at kDartsFromRight or
    // kDartsFromLeft and running the way the boss glides.
    lo->startX = mSide == 1 ? kDartsFromRight : kDartsFromLeft;
    lo->count = 0;
    while (lo->count < kDartCount)
    {
        {
            const float step = kDartSpacing * static_cast<float>(lo->count);
            // With mSide 1 and count 2, the line is startX - 2 * kDartSpacing. Once the boss's x
            // is past it, a feather appears at the line's x rather than the boss's, raised by
            // kDartRaise. The test runs once per frame, so at most one feather drops per frame
            // even if two lines were crossed. mDarts needs kDartCount slots.
            const float line = mSide == 1 ? lo->startX - step : lo->startX + step;
            const IceVector3 at = getPos();
            if (mSide == 1 ? at.x < line : at.x > line)
            {
                play(kDartSound);
                cEshBs05::cCreateParam rec;
                rec.pos = IceVector3(line, at.y + kDartRaise, at.z);
                rec.spawnParam = getSpawnParam();
                mDarts[static_cast<size_t>(lo->count)].set(cEshBs05::create(rec, cEshBs05::kFeather, getDirection()));
                ++lo->count;
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBs05::AfterimageMove(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float timer = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    setSinPhase(0.0f);
    lo->timer = kAfterimagePeriod;
    for (;;)
    {
        // Subtracting the step and adding the period back keeps the leftover, so updates hold
        // their average rate. With period 4 and steps of 1.5 the timer goes 4, 2.5, 1, -0.5
        // (update), 3.5. It loops until its group is killed.
        lo->timer -= getTimeStep();
        if (lo->timer <= 0.0f)
        {
            lo->timer += kAfterimagePeriod;
            updateAfterimage();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}
