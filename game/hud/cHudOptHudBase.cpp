/*
 * Drives a title HUD element through its motions by request flags. The constructor loads the set
 * hidden with the stay motion looping and starts actionIn, which waits for inRequest. The entrance
 * plays the in motion or steps the colour from 1 to 4; after it, actionStay and actionLoop swap on
 * stayRequest and loopRequest while watching for die, out and stop. The exits play the out motion
 * or step the colour from 3 to 0 and pass to actionStop, which waits for dieRequest; actionDie
 * then ends the task. Each request is cleared by the action that takes it, and the done flags stay
 * raised.
 */
#include "game/hud/cHudOptHudBase.h"

#include "engine/core/IceCoroutine.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IcePlayer.h"

cHudOptHudBase::cHudOptHudBase(const IceVector3& position, const cMotions& motions, uint32_t /*unused1*/,
                               uint32_t /*unused2*/, const char* spriteSet)
    : cHudWork(0), mSpriteSet(spriteSet != nullptr ? spriteSet : kDefaultSpriteSet), mMotions(motions)
{
    getLocalMatrix().setTranslation(position);
    // A set that does not load leaves the element without a picture, but the request actions still
    // run.
    if (mSeq.set(mSpriteSet, this, 0))
    {
        (void)mSeq.play(mMotions.stay, true);
    }
    // Recorded even when the play failed, so rest does not try the stay motion again on the first
    // stay.
    mCurrentMotion = mMotions.stay;
    setVisible(false);
    startAction(toBody(&cHudOptHudBase::actionIn));
}

cHudOptHudBase::~cHudOptHudBase()
{
    mSeq.release();
}

void cHudOptHudBase::startInColor()
{
    startAction(toBody(&cHudOptHudBase::actionInColor));
    // Raised so that the wait in enter passes on its first check.
    inRequest = true;
}

void cHudOptHudBase::startOutColor()
{
    startAction(toBody(&cHudOptHudBase::actionOutColor));
    outRequest = true;
}

float cHudOptHudBase::playMotion(uint32_t hash)
{
    mCurrentMotion = hash;
    const IceObjSeq::IcePlayer* player = mSeq.play(hash, true);
    // A motion missing from the set gives 0, so the wait that follows ends at once.
    return player != nullptr ? player->getLength() : 0.0f;
}

void cHudOptHudBase::setColor(int32_t step)
{
    if (IceObjSeq* seq = mSeq.getObjSeq())
    {
        // The step indexes kFadeColors from 0 (black) to 4 (white); stepColors only passes values
        // in 0..4.
        seq->setModColor(kFadeColors[static_cast<size_t>(step)]);
    }
}

bool cHudOptHudBase::followRequests(bool& other,
                                    bool (cHudOptHudBase::*otherAction)(IceContext&, IceContext::Stack&))
{
    // The order sets the priority: die over out, out over stop, stop over the stay/loop switch.
    if (dieRequest)
    {
        startAction(toBody(&cHudOptHudBase::actionDie));
    }
    else if (outRequest)
    {
        startAction(toBody(&cHudOptHudBase::actionOut));
    }
    else if (stopRequest)
    {
        startAction(toBody(&cHudOptHudBase::actionStop));
    }
    else if (other)
    {
        startAction(toBody(otherAction));
    }
    else
    {
        return false;
    }
    return true;
}

bool cHudOptHudBase::actionIn(IceContext& ctx, IceContext::Stack& st)
{
    return enter(ctx, st, false);
}

bool cHudOptHudBase::actionInColor(IceContext& ctx, IceContext::Stack& st)
{
    return enter(ctx, st, true);
}

bool cHudOptHudBase::actionStay(IceContext& ctx, IceContext::Stack& st)
{
    return rest(ctx, st, false);
}

bool cHudOptHudBase::actionLoop(IceContext& ctx, IceContext::Stack& st)
{
    return rest(ctx, st, true);
}

bool cHudOptHudBase::actionOut(IceContext& ctx, IceContext::Stack& st)
{
    return leave(ctx, st, false);
}

bool cHudOptHudBase::actionOutColor(IceContext& ctx, IceContext::Stack& st)
{
    return leave(ctx, st, true);
}

bool cHudOptHudBase::enter(IceContext& ctx, IceContext::Stack& st, bool byColor)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Before an entrance is requested, a stop request skips the entrance and goes straight to
    // actionStop.
    while (!inRequest)
    {
        if (stopRequest)
        {
            startAction(toBody(&cHudOptHudBase::actionStop));
            ICE_CO_GUARD();
            ICE_CO_END();
        }
        ICE_CO_YIELD();
    }
    inRequest = false;
    mState = kStateIn;
    setVisible(true);
    if (byColor)
    {
        // Nothing is played: the stay motion goes on under the colour.
        mCurrentMotion = mMotions.in;
        // Steps 1 to 4 take 4 × 12 = 48 frames of the element's time.
        ICE_CO_CALL(&cHudOptHudBase::stepColors, new IceCoArgsstepColors(1, 4));
    }
    else
    {
        ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(playMotion(mMotions.in)));
    }
    inDone = true;
    startAction(toBody(&cHudOptHudBase::actionStay));
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cHudOptHudBase::rest(IceContext& ctx, IceContext::Stack& st, bool loop)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    (loop ? loopRequest : stayRequest) = false;
    mState = loop ? kStateLoop : kStateStay;
    {
        const uint32_t motion = loop ? mMotions.loop : mMotions.stay;
        // After a colour entrance the current motion is the in motion, so the stay motion is
        // played again from its start here.
        if (mCurrentMotion != motion)
        {
            (void)playMotion(motion);
        }
    }
    // In the stay the other request is loopRequest, leading to actionLoop; in the loop it is
    // stayRequest, leading to actionStay.
    while (!followRequests(loop ? stayRequest : loopRequest,
                           loop ? &cHudOptHudBase::actionStay : &cHudOptHudBase::actionLoop))
    {
        ICE_CO_YIELD();
    }
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cHudOptHudBase::leave(IceContext& ctx, IceContext::Stack& st, bool byColor)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    outRequest = false;
    mState = kStateOut;
    if (byColor)
    {
        // Steps 3 down to 0 over 4 × 12 = 48 frames and ends on black before the element is
        // hidden.
        ICE_CO_CALL(&cHudOptHudBase::stepColors, new IceCoArgsstepColors(3, 0));
    }
    else
    {
        ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(playMotion(mMotions.out)));
    }
    // The done flag goes up before the element hides and stops; it is never cleared here.
    outDone = true;
    setVisible(false);
    startAction(toBody(&cHudOptHudBase::actionStop));
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cHudOptHudBase::actionStop(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    stopRequest = false;
    setVisible(false);
    mState = kStateStopped;
    // A stopped element stays hidden until dieRequest; only dieRequest moves it on from here.
    while (!dieRequest)
    {
        ICE_CO_YIELD();
    }
    startAction(toBody(&cHudOptHudBase::actionDie));
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cHudOptHudBase::actionDie(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mState = kStateDead;
    setVisible(false);
    dieRequest = false;
    // Clears dieRequest first, then asks the task to end.
    requestEnd();
    ICE_CO_FINISH();
}

bool cHudOptHudBase::stepColors(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t step = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsstepColors);
    // The direction comes from the arguments: 1 to 4 counts up and 3 to 0 counts down, while equal
    // values show one step. The end test comes after each wait, so every step from first to last,
    // last included, holds kFadeStepFrames.
    for (lo->step = args->first;; lo->step += args->last > args->first ? 1 : -1)
    {
        setColor(lo->step);
        ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kFadeStepFrames));
        if (lo->step == args->last)
        {
            break;
        }
    }
    ICE_CO_FINISH();
}
