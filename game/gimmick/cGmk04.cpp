/*
 * Places the shuttle lift from a cycle time alone. syncCycleTime turns the scene sync timer's
 * frames into seconds folded into the period. move advances that time every frame and wraps it.
 * postProc then puts the lift, each frame, at home plus offset() along its row's axis and sign,
 * and carries the riders by the change. The static helpers derive everything from flags and p1
 * through the row's speed class: segmentLengths gives the eight segment durations, period sums
 * them, segmentAt picks a segment and offset evaluates it, so all four must keep the same segment
 * order.
 */
#include "game/gimmick/cGmk04.h"

#include "engine/core/IceCoroutine.h"
#include "game/framework/cUnitSheet.h"

#include <algorithm>
#include <cmath>

namespace
{
/// The lengths of the eight segments of a cycle, seconds.
std::array<float, cGmk04::kSegmentCount> segmentLengths(const cGmk04::cSpeedClass& c, float distance)
{
    // Each half of an ease lasts half of easeTime, and the cruise covers what the two eases leave.
    // Slow class, distance 32: ease 0.4 s, cruise (32 − 24) / 60 ≈ 0.133 s, period 4 × 0.4 + 2 ×
    // 0.133 + 2 × 0.6 ≈ 3.07 s. Fast class, distance 32: cruise (32 − 32) / 160 = 0, a segment of
    // no length.
    const float ease = c.easeTime * 0.5f;
    const float cruise = (distance - 2.0f * c.ease) / c.speed;
    return {ease, cruise, ease, c.rest, ease, cruise, ease, c.rest};
}

const cGmk04::cSpeedClass* speedClassOf(uint32_t flags)
{
    const cGmk04::cRow* row = cGmk04::rowOf(flags);
    // Null for flags without a row; every caller turns that into 0.
    return row != nullptr ? &cGmk04::kSpeedClasses[static_cast<size_t>(row->speedClass)] : nullptr;
}
} // namespace

cGmk04::cGmk04(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
               uint32_t layerData)
    : cGmkLiftBase(pos, flags, p1, p2, p3, layerData), mPrevPosition(pos)
{
}

IceWorkBase* cGmk04::create(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1, uint32_t p2,
                            uint32_t p3, uint32_t layerHash)
{
    return new cGmk04(pos, flags, p1, p2, p3, layerHash);
}

IceSetObjInfo cGmk04::typeRow()
{
    return makeRow(kType, kSpriteSet, &create, kSpawnMargin);
}

float cGmk04::distanceOf(uint32_t p1)
{
    // A p1 of 10 gives 32; a p1 of 100 gives 100.
    return static_cast<float>(std::max(p1, kMinDistance));
}

float cGmk04::period(uint32_t flags, float distance)
{
    const cSpeedClass* c = speedClassOf(flags);
    if (c == nullptr)
    {
        return 0.0f;
    }
    float total = 0.0f;
    for (const float length : segmentLengths(*c, distance))
    {
        total += length;
    }
    return total;
}

float cGmk04::foldCycleTime(float frames, float period)
{
    return foldSeconds(frames / 60.0f, period);
}

float cGmk04::foldSeconds(float seconds, float period)
{
    if (!(period > 0.0f) || !(seconds > 0.0f))
    {
        return 0.0f;
    }
    // The remainder of the division is exact, where subtracting the period again and again would gather
    // the rounding of every step; a cycle time of one whole period is the start of the next.
    const float tau = std::fmod(seconds, period);
    return tau < period ? tau : 0.0f;
}

int32_t cGmk04::segmentAt(uint32_t flags, float distance, float tau)
{
    const cSpeedClass* c = speedClassOf(flags);
    if (c == nullptr)
    {
        return 0;
    }
    const std::array<float, kSegmentCount> lengths = segmentLengths(*c, distance);
    float end = 0.0f;
    for (int32_t i = 0; i < kSegmentCount; ++i)
    {
        end += lengths[static_cast<size_t>(i)];
        // The test is strictly after, so a time on a boundary belongs to the next segment and a
        // segment of no length is skipped. Slow class, distance 32, tau 1.0: the ends are 0.4,
        // 0.533, 0.933 and 1.533, so the result is segment 3, the rest at the far end.
        if (end > tau)
        {
            return i;
        }
    }
    // Past the last end (rounding at the period's very end): the rest at home.
    return kSegmentCount - 1;
}

float cGmk04::offset(uint32_t flags, float distance, float tau)
{
    const cSpeedClass* c = speedClassOf(flags);
    if (c == nullptr)
    {
        return 0.0f;
    }
    const float cycle = period(flags, distance);
    tau = foldSeconds(tau, cycle);
    const std::array<float, kSegmentCount> lengths = segmentLengths(*c, distance);
    const int32_t segment = segmentAt(flags, distance, tau);
    float start = 0.0f;
    for (int32_t i = 0; i < segment; ++i)
    {
        start += lengths[static_cast<size_t>(i)];
    }
    const float s = tau - start;
    const float f = c->ease;
    const float d = distance;
    const float g = lengths[1];
    // The angle of an ease: a quarter turn over its half of the ease time.
    const float angle = s * kQuarterTurn / (c->easeTime * 0.5f);
    // The pieces meet without jumps. Segment 0 rises from 0 to f, 2 rises from d − f to d, 4 falls
    // from d to d − f and 6 falls from f to 0. The cruises 1 and 5 run linearly between f and d −
    // f.
    switch (segment)
    {
        case 0:
            return f * (1.0f + std::sin(angle - kQuarterTurn));
        case 1:
            return f + (s / g) * (d - 2.0f * f);
        case 2:
            return (d - f) + f * std::sin(angle);
        case 3:
            return d;
        case 4:
            return (d - f) + f * std::sin(kQuarterTurn + angle);
        case 5:
            return (d - f) * (1.0f - s / g) + f * (s / g);
        case 6:
            return f - f * std::sin(angle);
        default:
            return 0.0f;
    }
}

const IceObjAdjust::Shape* cGmk04::getAdjustShape(uint32_t flags)
{
    return rowOf(flags) != nullptr ? &kShape : nullptr;
}

const cActWork::ViewRect* cGmk04::getViewRect(uint32_t flags)
{
    return rowOf(flags) != nullptr ? &kViewRect : nullptr;
}

void cGmk04::setMotion(int32_t motion)
{
    if (const cRow* row = rowOf(getFlags()))
    {
        playMotion("cGmk04", row->motions, motion);
    }
}

float cGmk04::getOffset()
{
    const cRow* row = rowOf(getFlags());
    if (row == nullptr)
    {
        return 0.0f;
    }
    const IceVector3 away = getPos() - getHome();
    // The home-to-position vector projected on the row's axis and multiplied by its sign: a −x
    // lift 20 pixels left of home reports 20.
    return (row->axis == 0 ? away.x : away.y) * row->sign;
}

bool cGmk04::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        if (const cRow* row = rowOf(getFlags()))
        {
            // Saved before moving, so the riders are carried by this frame's displacement only.
            mPrevPosition = getPos();
            IceVector3 at = getHome();
            const float e = offset(getFlags(), distanceOf(getP1()), mCycleTime) * row->sign;
            (row->axis == 0 ? at.x : at.y) += e;
            setPosition(at);
            carryAlong(at - mPrevPosition);
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cGmk04::syncCycleTime(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ensureSyncCtrlTimer();
    mPeriod = period(getFlags(), distanceOf(getP1()));
    mCycleTime = foldCycleTime(getSyncTimer(kSyncCtrlTimer), mPeriod);
    setMotion(kMotionMove);
    ICE_ENTER_STATE(&cGmk04::move);
    ICE_CO_FINISH();
}

bool cGmk04::move(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        mCycleTime += getTimeStep() / 60.0f;
        // One subtraction suffices while a frame's step in seconds stays below the period.
        if (mPeriod <= mCycleTime)
        {
            mCycleTime -= mPeriod;
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

namespace
{
constexpr uint32_t kGmk04Types[] = {cGmk04::kType};
} // namespace

const cUnitSheet cUnitSheets::kGmk04 = {"gimmick 04, the shuttle lift", kGmk04Types, {}, {}, {}};
