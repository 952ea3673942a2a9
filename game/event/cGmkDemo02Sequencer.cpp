/*
 * Runs one figure's table of actions as coroutines. main takes the lowest raised request, and
 * SetAct starts either Ready or that row's action in the action group; each action starts its post
 * coroutine in the helper group through SetPostAct. A row's action plays its motion, sound and
 * layer. It then either ends and leaves the move to its post coroutine, or waits out the motion
 * and raises the row's completion bit. The post coroutine steps the drift or flight each frame
 * until that bit is set, then clears the request and completion bits and calls SetAct with 0,
 * which returns the figure to Ready. Request and completion bits share one 32-bit view: bits below
 * kDoneShift are mActFlags and the bits from kDoneShift up are mActDone.
 */
#include "game/event/cGmkDemo02Sequencer.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/core/IceObjMotion.h"
#include "engine/world/IceObjSeq.h"
#include "game/framework/cMissingData.h"
#include "game/framework/sApplication.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
/// The angle between two unit vectors; the dot product is clamped so rounding never leaves acos's domain.
float angleBetween(const IceVector3& a, const IceVector3& b)
{
    return std::acos(std::clamp(a.dot(b), -1.0f, 1.0f));
}

const sApplication* application()
{
    return sApplication::instance();
}
} // namespace

cGmkDemo02Sequencer::cGmkDemo02Sequencer(const IceVector3& pos, const cFigure& figure)
    : cGmkWork(0, 0, 0, 0, kOwnLayerData), mFigure(figure)
{
    setPos(pos);
    setFlipOnTurn(true);
    if (mFigure.facePlayer)
    {
        facePlayer(*this);
    }
    if (!mSeq.set(mFigure.spriteSet, this, kDrawLayer))
    {
        // Unseen, the figure still runs its actions: every wait for a motion passes at once.
        cMissingData::report(mFigure.owner, "sprite set", mFigure.spriteSet, "the figure is not drawn");
    }
    // playMotion only plays, and only reports, when the sequence has an object sequence, so a
    // failed set is not reported a second time as a missing motion.
    playMotion(mFigure.firstMotion);
    // The move body is a single-sample box of the figure's size; its offset below the origin is
    // set separately on the collision offset.
    MoveBody body;
    body.width = mFigure.bodyWidth;
    body.height = mFigure.bodyHeight;
    body.horizontalSamples = 1;
    body.verticalSamples = 1;
    body.ignoreMask = kBodyIgnoreMask;
    setMoveBody(body);
    setCollisionOffset({0.0f, kBodyOffsetY, 0.0f});
    // The post-process runs in its own group, so the group kills in SetAct never stop it; it moves
    // the figure for its whole life.
    launchCoroutine(&cGmkDemo02Sequencer::postProc, new IceCoArgs, kGroupTablePostProc);
}

cGmkDemo02Sequencer::~cGmkDemo02Sequencer()
{
    mSeq.release();
}

void cGmkDemo02Sequencer::facePlayer(cActWork& work)
{
    work.setFlipOnTurn(true);
    work.setDirection(work.getDirectionToPlayer());
}

cGmkDemo02Sequencer::cFlight cGmkDemo02Sequencer::startFlight()
{
    cFlight flight;
    // The unit vector of (1, 2) is about (0.447, 0.894): up and to the right, steeper than 45
    // degrees.
    flight.direction = IceVector3(1.0f, 2.0f, 0.0f).normalized();
    return flight;
}

bool cGmkDemo02Sequencer::stepFlight(cFlight& flight, const IceVector3& pos, IceVector3& step)
{
    // Launch phase: straight steps at the unchanged speed. At 6 px a frame the travelled values 0,
    // 6, …, 96 give 17 launch frames, ending at 102.
    if (flight.travelled < kLaunchDistance)
    {
        step = flight.direction * flight.speed;
        flight.travelled += flight.speed;
        return false;
    }
    // Homing phase: the vector to the target, flattened onto the x-y plane.
    IceVector3 v = flightTarget() - pos;
    v.z = 0.0f;
    // Arrival compares this frame's speed with the remaining distance. At speed 6 with 5 px left
    // it returns true and leaves `step` unwritten.
    if (flight.speed > v.length())
    {
        // The last, shorter step is not taken: the core stops within one step of the target.
        return true;
    }
    v = v.normalized();
    // When the target's bearing differs from the heading by more than the turn limit, the heading
    // is turned by exactly the limit, to whichever side lies nearer the target.
    if (angleBetween(flight.direction.normalized(), v) > flight.turnLimit)
    {
        const float heading = std::atan2(flight.direction.y, flight.direction.x);
        const IceVector3 left(std::cos(heading + flight.turnLimit), std::sin(heading + flight.turnLimit), 0.0f);
        const IceVector3 right(std::cos(heading - flight.turnLimit), std::sin(heading - flight.turnLimit), 0.0f);
        v = angleBetween(right, v) < angleBetween(left, v) ? right : left;
    }
    step = v * flight.speed;
    // The direction keeps the step's length, not unit length; it is normalized again before the
    // angle test, and atan2 does not need a unit vector.
    flight.direction = step;
    // Each homing frame grows both values. The second homing frame moves 6.15 px and may turn by
    // up to 0.105 rad.
    flight.speed += kFlightSpeedGain;
    flight.turnLimit += kTurnLimitGain;
    return false;
}

int32_t cGmkDemo02Sequencer::lowestRequest() const
{
    // Actions are numbered 1 to actionCount, and the lowest raised request wins; rowOf(n) reads
    // rows[n − 1].
    for (int32_t n = 1; n <= actionCount(); ++n)
    {
        // Only the 16 action-flag bits are tested here, never the completion byte.
        if ((mActFlags & rowOf(n).request) != 0)
        {
            return n;
        }
    }
    return 0;
}

bool cGmkDemo02Sequencer::isSet(uint32_t bits) const
{
    // Builds the combined view: a completion bit of 1 << 17 stands for bit 1 of mActDone.
    const uint32_t word = mActFlags | static_cast<uint32_t>(mActDone) << kDoneShift;
    return (word & bits) != 0;
}

void cGmkDemo02Sequencer::setBits(uint32_t bits)
{
    // Bits below 16 go to the action flags; bits from kDoneShift up are shifted down into the
    // completion byte, and the cast keeps only its 8 bits.
    mActFlags = static_cast<uint16_t>(mActFlags | (bits & 0xFFFFu));
    mActDone = static_cast<uint8_t>(mActDone | (bits >> kDoneShift));
}

void cGmkDemo02Sequencer::clearBits(uint32_t bits)
{
    // The casts truncate the complemented masks, so unrelated high bits of ~bits cannot touch
    // either field.
    mActFlags = static_cast<uint16_t>(mActFlags & ~bits);
    mActDone = static_cast<uint8_t>(mActDone & ~(bits >> kDoneShift));
}

void cGmkDemo02Sequencer::playMotion(const char* name)
{
    // A motion the set lacks is said once; the wait for its end then passes at once.
    if (mSeq.getObjSeq() != nullptr && mSeq.play(IceNameHash(name), false) == nullptr)
    {
        cMissingData::report(mFigure.owner, "motion", name, "the figure keeps its look");
    }
}

bool cGmkDemo02Sequencer::isMotionOver() const
{
    const IceObjSeq::IcePlayer* player = mSeq.getPlayer();
    // With no player, time and end are both 0, so the motion counts as over at once.
    const float time = player != nullptr ? player->getPlayTime() : 0.0f;
    const float end = player != nullptr ? player->getLength() : 0.0f;
    return time >= end;
}

void cGmkDemo02Sequencer::SetAct()
{
    // SetAct consumes the next action and leaves −1, so a later SetAct without a new setNextAction
    // starts nothing.
    mAction = mNextAction;
    mNextAction = -1;
    // A number outside 0 to actionCount, such as −1, stays as mAction while both groups keep
    // running.
    if (!inTable(mAction))
    {
        return;
    }
    const int32_t action = mAction;
    // Stopping both groups ends the previous action and its post coroutine, including the caller
    // when it runs in one of them.
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    if (action == 0)
    {
        launchCoroutine(&cGmkDemo02Sequencer::actionReady, new IceCoArgs, kGroupAction);
    }
    else
    {
        launchCoroutine(&cGmkDemo02Sequencer::actionRow, new IceCoArgsAction(action), kGroupAction);
    }
}

void cGmkDemo02Sequencer::SetPostAct()
{
    if (mAction == 0)
    {
        // Ready is tested first; inTable also accepts 0, but Ready has no row.
        launchCoroutine(&cGmkDemo02Sequencer::postReady, new IceCoArgs, kGroupActionHelpers);
    }
    else if (inTable(mAction))
    {
        launchCoroutine(&cGmkDemo02Sequencer::postRow, new IceCoArgsAction(mAction), kGroupActionHelpers);
    }
}

bool cGmkDemo02Sequencer::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // main runs once, on the first frame: a request already raised starts its row directly,
    // otherwise Ready starts.
    mNextAction = lowestRequest();
    SetAct();
    ICE_CO_FINISH();
}

bool cGmkDemo02Sequencer::actionReady(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mAction = 0;
    // Ready does nothing itself; its post coroutine watches for requests.
    SetPostAct();
    ICE_CO_FINISH();
}

bool cGmkDemo02Sequencer::postReady(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // The request stays raised: the action's own post coroutine clears it.
        if (const int32_t next = lowestRequest(); next != 0)
        {
            mNextAction = next;
            // Records Ready as the action being left.
            mLastAction = 0;
            // This coroutine runs in the helper group, which SetAct stops.
            SetAct();
            ICE_CO_GUARD();
            ICE_CO_END();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cGmkDemo02Sequencer::actionRow(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsAction);
    if (rowOf(args->number).hold)
    {
        // The move switch is passed to the post-process's movePosWithParams; postRow puts it back
        // to 0 when the action is through.
        mMoveSwitch = 1;
    }
    mAction = args->number;
    // The post coroutine starts before the request wait, so its placement and per-frame checks
    // begin at once.
    SetPostAct();
    // The wait only holds when the action was started without its request, for example through
    // setNextAction; main and postReady start only requested rows.
    while (rowOf(args->number).waitRequest && !isSet(rowOf(args->number).request))
    {
        ICE_CO_YIELD();
    }
    {
        const cRow& row = rowOf(args->number);
        playMotion(row.motion);
        if (row.sound != 0)
        {
            IceSSoundEng::IcePlayer::SPtr sound;
            playSound(sound, row.sound, row.soundFlags, 0.0f, kGroupAction);
        }
        if (row.drawLayer != 0 && mSeq.getObjSeq() != nullptr)
        {
            mSeq.getObjSeq()->setLayer(row.drawLayer);
        }
        // The drift runs x at kDriftSpeedX with no limit and a linear 24 px fall over 48 frames;
        // checkDrift in the post coroutine ends both.
        if (row.move == cMove::kDrift)
        {
            setMotionChannel(IceObjMotion::kPosX, kDriftSpeedX, 0.0f, std::numeric_limits<float>::max());
            getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveLinear, kDriftFallY, kDriftFallFrames);
        }
        if (row.move != cMove::kNone)
        {
            // The post coroutine's move raises the completion bit.
            ICE_CO_END();
        }
    }
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(1.0f));
    while (!isMotionOver())
    {
        ICE_CO_YIELD();
    }
    // The last motion starts in the same frame as the completion bit, so it keeps playing after
    // the figure returns to Ready.
    if (const char* last = rowOf(args->number).lastMotion; last != nullptr)
    {
        playMotion(last);
    }
    // postRow polls this bit each frame and hands on to Ready once it is set.
    setBits(rowOf(args->number).done);
    ICE_CO_FINISH();
}

void cGmkDemo02Sequencer::checkDrift(const cRow& row)
{
    const sApplication* app = application();
    // The stop is measured from the screen's left edge. With the left edge at 7000 and stopX 200,
    // the drift stops at x 7200; without an application, at stopX itself.
    const float stop = (app != nullptr ? app->getScreenMinX() : 0.0f) + row.stopX;
    IceVector3 pos = getPos();
    if (pos.x > stop)
    {
        return;
    }
    // Exactly at the stop, even when the last step went past it.
    pos.x = stop;
    setPosition(pos);
    // Both channels stop, so a fall that has not finished its 48 frames ends here too.
    getMotion().stopChannel(IceObjMotion::kPosX);
    getMotion().stopChannel(IceObjMotion::kPosY);
    setBits(row.done);
}

bool cGmkDemo02Sequencer::postRow(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        cFlight flight;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsAction);
    // The flight state is rebuilt each time the post coroutine starts, so a repeated flight row
    // launches anew.
    lo->flight = startFlight();
    if (const cPlace place = rowOf(args->number).place; place != cPlace::kStay)
    {
        const sApplication* app = application();
        IceVector3 pos = getPos();
        // kScreenBottom puts y on the screen's bottom edge; kAboveScreenBottom puts it 48 px
        // higher.
        pos.y = (app != nullptr ? app->getScreenMinY() : 0.0f) + (place == cPlace::kAboveScreenBottom ? kHoldHeight : 0.0f);
        setPos(pos);
    }
    for (;;)
    {
        {
            const cRow& row = rowOf(args->number);
            if (row.move == cMove::kDrift)
            {
                checkDrift(row);
            }
            else if (row.move == cMove::kFlight && !isSet(row.done))
            {
                // The flight writes the position itself, frame by frame.
                IceVector3 step;
                if (stepFlight(lo->flight, getPos(), step))
                {
                    setBits(row.done);
                }
                else
                {
                    setPosition(getPos() + step);
                    // The step is also given as velocity, so the work sees the flight's per-frame
                    // move.
                    setVelocity(step);
                }
            }
            // The test covers every move kind; for kNone the bit comes from the action coroutine
            // when its motion ends.
            if (isSet(row.done))
            {
                break;
            }
        }
        ICE_CO_YIELD();
    }
    {
        const cRow& row = rowOf(args->number);
        // Clearing both bits lets the same row be requested and run again.
        clearBits(row.request | row.done);
        if (row.hold)
        {
            mMoveSwitch = 0;
        }
        // Next action 0 makes SetAct start Ready; the finished row is kept as the last action.
        mNextAction = 0;
        mLastAction = args->number;
    }
    SetAct();
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cGmkDemo02Sequencer::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // The work's own post-process advances the animator once a frame; its move is taken here.
        movePosWithParams(getMotion().getDelta(), getMoveBody(), mMoveSwitch != 0, false);
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}
