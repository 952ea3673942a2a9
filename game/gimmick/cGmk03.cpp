/*
 * A lift that rests at its home until the player stands on it. It then travels along one axis (the
 * row's axis and sign) a distance from p1, waits kFarWait, travels back home and waits kHomeWait.
 * The move coroutine sets mTripPhase and clears mArrived. Each frame, postProc applies the motion,
 * and checkArrival clamps an overshoot to the trip's end and raises mArrived, which ends that leg.
 * Every row lookup goes through the flags, and a flags value without a row leaves the lift inert.
 */
#include "game/gimmick/cGmk03.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "game/framework/cUnitSheet.h"
#include "game/player/cPlWork.h"

#include <algorithm>
#include <limits>

cGmk03::cGmk03(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
               uint32_t layerData)
    : cGmkLiftBase(pos, flags, p1, p2, p3, layerData)
{
}

IceWorkBase* cGmk03::create(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1, uint32_t p2,
                            uint32_t p3, uint32_t layerHash)
{
    return new cGmk03(pos, flags, p1, p2, p3, layerHash);
}

IceSetObjInfo cGmk03::typeRow()
{
    return makeRow(kType, kSpriteSet, &create, kSpawnMargin);
}

const IceObjAdjust::Shape* cGmk03::getAdjustShape(uint32_t flags)
{
    const cRow* row = rowOf(flags);
    return row != nullptr ? &row->shape : nullptr;
}

const cActWork::ViewRect* cGmk03::getViewRect(uint32_t flags)
{
    const cRow* row = rowOf(flags);
    return row != nullptr ? &row->view : nullptr;
}

void cGmk03::setMotion(int32_t motion)
{
    if (const cRow* row = rowOf(getFlags()))
    {
        playMotion("cGmk03", row->motions, motion);
    }
}

float cGmk03::getDistance() const
{
    // p1 below kMinDistance is raised to it.
    return static_cast<float>(std::max(getP1(), kMinDistance));
}

// The player counts as aboard when it stands on ground with its feet, taken one unit up, inside
// the lift's shape. That is within half the width of the lift's x, and from at.y - height to at.y.
bool cGmk03::isPlayerOnLift()
{
    const cRow* row = rowOf(getFlags());
    const cPlWork::Link player = cPlWork::getPlayerLink();
    if (row == nullptr || player.get() == nullptr || !cPlWork::isOnGround(player))
    {
        return false;
    }
    const IceVector3 feet = cPlWork::getPositionRef(player);
    const IceVector3 at = getPos();
    const float x = feet.x;
    const float y = feet.y - 1.0f;
    const float half = row->shape.width * 0.5f;
    return x >= at.x - half && x <= at.x + half && y >= at.y - row->shape.height && y <= at.y;
}

void cGmk03::checkArrival(IceVector3& move)
{
    const cRow* row = rowOf(getFlags());
    if (row == nullptr || mTripPhase == kAtRest)
    {
        return;
    }
    const int32_t axis = row->axis;
    const float home = axis == 0 ? getHome().x : getHome().y;
    IceVector3 at = getPos();
    float& coordinate = axis == 0 ? at.x : at.y;
    float& step = axis == 0 ? move.x : move.y;
    // The end of this trip and the direction the lift travels on it.
    const float sign = mTripPhase == kOutward ? row->sign : -row->sign;
    const float end = mTripPhase == kOutward ? home + row->sign * getDistance() : home;
    // For example, outward with sign +1, home 100 and distance 64 gives end 164. At coordinate 167
    // the excess is 3, so the lift snaps to 164 and the step shrinks to match. Back with sign -1
    // and end 100, coordinate 98 gives excess 2.
    const float excess = (coordinate - end) * sign;
    if (excess < 0.0f)
    {
        return;
    }
    coordinate = end;
    // Shrinking the step by the same excess keeps carryAlong moving riders exactly as far as the
    // lift moved.
    step -= excess * sign;
    setPosition(at);
    mArrived = 1;
}

void cGmk03::startLeg(bool outward)
{
    const cRow* row = rowOf(getFlags());
    if (row == nullptr)
    {
        return;
    }
    // The speed is scaled by the time step and divided by 60. Its sign sets the direction: the
    // row's sign outward, its opposite on the way back.
    const float speed = (outward ? row->sign : -row->sign) * kSpeed * getTimeStep() / 60.0f;
    setMotionChannel(row->axis == 0 ? IceObjMotion::kPosX : IceObjMotion::kPosY, speed, 0.0f,
                     std::numeric_limits<float>::max());
}

void cGmk03::stopLeg()
{
    // Clearing the remainders keeps a leftover sub-pixel fraction from nudging the next leg.
    getMotion().stopMove();
    clearRemainders();
}

bool cGmk03::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            getMotion().update();
            // The motion delta is snapped to whole pixels before it moves the lift.
            IceVector3 move = snapMoveToPixels(getMotion().getDelta());
            // No map collision: the lift passes through walls and ceilings.
            setPosition(getPos() + move);
            // Clamping comes before carryAlong so riders never pass the trip's end.
            checkArrival(move);
            carryAlong(move);
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cGmk03::syncCycleTime(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Goes straight to idle.
    ICE_ENTER_STATE(&cGmk03::idle);
    ICE_CO_FINISH();
}

bool cGmk03::idle(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    stopLeg();
    mTripPhase = kAtRest;
    setMotion(kMotionWait);
    // Polled once a frame.
    while (!isPlayerOnLift())
    {
        ICE_CO_YIELD();
    }
    ICE_ENTER_STATE(&cGmk03::move);
    ICE_CO_FINISH();
}

bool cGmk03::move(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t leg = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (lo->leg = kOutward; lo->leg <= kBack; ++lo->leg)
    {
        // The speed is set before mTripPhase so that postProc's first check on this leg uses the
        // new direction and end.
        startLeg(lo->leg == kOutward);
        setMotion(kMotionMove);
        mArrived = 0;
        mTripPhase = lo->leg;
        while (mArrived == 0)
        {
            ICE_CO_YIELD();
        }
        stopLeg();
        setMotion(kMotionWait);
        // The pause after the outward leg is kFarWait and the pause at home is kHomeWait. Only
        // after both legs does the lift go back to idle.
        ICE_CO_CALL(&IceWorkBase::waitProc,
                    new IceCoArgswaitProc(lo->leg == kOutward ? kFarWait : kHomeWait));
    }
    ICE_ENTER_STATE(&cGmk03::idle);
    ICE_CO_FINISH();
}

namespace
{
constexpr uint32_t kGmk03Types[] = {cGmk03::kType};
} // namespace

const cUnitSheet cUnitSheets::kGmk03 = {"gimmick 03, the ride lift", kGmk03Types, {}, {}, {}};
