/*
 * Runs Vekkel's three-shot volley. cControl::create makes one shot per curve row and keeps a weak
 * link to each. Each shot flies a quadratic curve from its firing point for kFlightTime. It stops
 * when that time runs out or when it deals damage, then plays its end motion and ends. Every shot
 * of a volley checks damage against the controller's shared list of hit targets, so a victim hit
 * again by the same volley takes 1. The controller checks its shot links each frame and ends once
 * none is alive.
 */
#include "game/player/cPshVekkel.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "game/framework/cGameData.h"
#include "game/player/cPlBase.h"

#include <algorithm>

const std::array<uint32_t, 4> cPshVekkel::kMotions = {
    IceNameHash("vekkael_shell"),
    IceNameHash("vekkael_shellend"),
    IceNameHash("vekkael_shell_frozen0"),
    IceNameHash("vekkael_shell_frozen1"),
};

namespace
{
/// sin 45°: the middle shot's end lies on the diagonal, scaled by the outer shots' reach in x and y.
constexpr float kDiagonal = 0.70710677f;

/// Per shot: the end point's forward reach and height, and how far the control point sits below the
/// chord's middle.
struct cCurveRow
{
    float forward;
    float up;
    float sag;
};
// Traced through curveOf, row 0 facing right ends at (16, 40) with its control point at (16, 12),
// row 2 facing left ends at (-56, 8) with its control at (-36, 0), and row 1's end is about (39.6,
// 28.3).
constexpr std::array<cCurveRow, cPshVekkel::kShotCount> kCurves = {{
    {16.0f, 40.0f, 8.0f},
    {56.0f * kDiagonal, 40.0f * kDiagonal, 8.0f},
    {56.0f, 8.0f, 4.0f},
}};
/// The control point also sits this far ahead of the chord's middle.
constexpr float kControlAhead = 8.0f;

/// Drops the links whose work is gone; answers whether `match` holds for a live one, stopping at the first.
template <class Match> bool walk(std::vector<IceWeakLink<cWork>>& links, Match match)
{
    // Only the dead links met before the first match are dropped; dead links after it stay until a
    // later walk reaches them. With no links, or no live ones, the answer is false.
    for (auto it = links.begin(); it != links.end();)
    {
        cWork* work = it->get();
        if (work == nullptr)
        {
            it = links.erase(it);
            continue;
        }
        if (match(work))
        {
            return true;
        }
        ++it;
    }
    return false;
}
} // namespace

// ---- The controller ----

cPshVekkel::cControl::cControl() : cWork(0, 0, 0, 0)
{
    setType(kKindPlayerShot);
}

cPshVekkel::cControl::~cControl() = default;

cPshVekkel::cControl* cPshVekkel::cControl::create(const IceVector3& position, int32_t direction, cPlBase* player)
{
    if (IceWorkBase::getLayerHost() == nullptr)
    {
        return nullptr;
    }
    auto* control = new cControl;
    cCreate record;
    record.controller = control;
    record.player = player;
    record.position = position;
    record.direction = direction;
    // record.index is also the loop counter, so the shots get kinds 0, 1 and 2 in order. A shot
    // that fails to attach comes back null and is left out of the list.
    for (record.index = 0; record.index < kShotCount; ++record.index)
    {
        control->addShot(cPshVekkel::create(record));
    }
    return attachToShotLayer(control) ? control : nullptr;
}

bool cPshVekkel::cControl::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Each check also drops dead shot links, so the controller ends in the first frame in which no
    // live link is left.
    while (hasLiveShot())
    {
        ICE_CO_YIELD();
    }
    requestEnd();
    ICE_CO_FINISH();
}

void cPshVekkel::cControl::addShot(cWork* work)
{
    if (work != nullptr)
    {
        mShots.emplace_back(work);
    }
}

void cPshVekkel::cControl::addHitTarget(cWork* work)
{
    if (work != nullptr)
    {
        mHitTargets.emplace_back(work);
    }
}

bool cPshVekkel::cControl::hasHitTarget(const cWork* work)
{
    // Only live works reach the comparison, so a null `work` never matches and victims are
    // compared by address.
    return walk(mHitTargets, [work](const cWork* target) { return target == work; });
}

bool cPshVekkel::cControl::hasLiveShot()
{
    // Any live link answers true at once.
    return walk(mShots, [](const cWork*) { return true; });
}

// ---- The shots ----

cPshVekkel::cCurve cPshVekkel::curveOf(int32_t index, int32_t direction)
{
    const cCurveRow& row = kCurves[static_cast<size_t>(std::clamp(index, 0, kShotCount - 1))];
    // s is −1 facing right and +1 facing left: forward is −s.
    const float s = 2.0f * static_cast<float>(direction) - 1.0f;
    cCurve curve;
    // For direction 1, s is 1 and the end's x becomes −forward. The control point sits at the
    // chord's middle, moved kControlAhead forward and `sag` lower in y.
    curve.end = {-row.forward * s, row.up, 0.0f};
    curve.control = {curve.end.x * 0.5f - kControlAhead * s, curve.end.y * 0.5f - row.sag, 0.0f};
    return curve;
}

cPshVekkel* cPshVekkel::create(const cCreate& record)
{
    auto* shot = new cPshVekkel(record);
    return attachToShotLayer(shot) ? shot : nullptr;
}

cPshVekkel::cPshVekkel(const cCreate& record)
    : cPshWork(static_cast<uint32_t>(record.index), kPlayerOwner), mController(record.controller),
      mOwner(record.player)
{
    // No parameter record: the shot keeps vital 0 and type index 0.
    setParamId(kParamId);
    setMoveBody(kMoveBody);
    setViewRect(&kViewRect);
    setUpShot(kSpriteSet, kMotions[kMotionShell], record.position, record.direction);
    setCenterOffset({0.0f, 0.0f, 0.0f});
    startChkDieScreenOut();
}

cPshVekkel::~cPshVekkel() = default;

void cPshVekkel::playMotion(uint8_t index)
{
    if (index < kMotions.size())
    {
        (void)playMotionHash(kMotions[index], index);
    }
}

bool cPshVekkel::onAttackHit(const IceHitRecord& /*record*/, bool /*newContact*/)
{
    return false;
}

int32_t cPshVekkel::modifyDamageDealt(const IceHitRecord& record, int32_t damage)
{
    // Traced: a damage of 3, with attack-up running and the flag set, deals 5 to a new victim. Any
    // later shot of the volley that hits that victim deals 1, without the bonuses.
    int32_t dealt = damage;
    const cPlBase* owner = mOwner.get();
    if (owner != nullptr && owner->attackUpTimer > 0.0f)
    {
        ++dealt;
    }
    const cGameData* data = cPlBase::currentGameData();
    if (data != nullptr && data->isFlag(kFlagExtraDamage))
    {
        ++dealt;
    }
    // A null victim is never recorded and never matches, so it always takes the full damage. The
    // same holds for every victim when there is no controller.
    auto* victim = record.own.params != nullptr ? static_cast<cHitWork*>(record.own.params->getOwner()) : nullptr;
    if (mController != nullptr)
    {
        if (mController->hasHitTarget(victim))
        {
            dealt = 1;
        }
        else
        {
            mController->addHitTarget(victim);
        }
    }
    // Clearing the flag takes the shot out of the hit pass, and mEnding lets main leave its wait
    // loop.
    clearHitFlags(kHitActive);
    mEnding = 1;
    return dealt;
}

bool cPshVekkel::none(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // Never finishes by itself; it only keeps the action group occupied.
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cPshVekkel::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        /// Frames left for a hit.
        float timer = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Ends any action tasks still running in these groups before the flight is launched into
    // kGroupAction.
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    {
        const cCurve curve = curveOf(getKind(), getDirection());
        const IceVector3 start = getPos();
        // The curve runs from start, bends towards start+control and ends at start+end over
        // kFlightTime. The wait below uses the same time, so a shot that never hits ends about
        // when its curve does.
        IceTSharedPointer<IceCoArgsbezier2Curve> flight(new IceCoArgsbezier2Curve);
        flight->p0 = start;
        flight->control = start + curve.control;
        flight->p2 = start + curve.end;
        flight->duration = kFlightTime;
        flight->passThrough = false;
        launchCoroutine(&cActWork::bezier2Curve, IceCoArgs::SPtr(flight.get()), kGroupAction);
    }
    lo->timer = kFlightTime;
    while (mEnding == 0)
    {
        lo->timer -= getTimeStep();
        if (lo->timer <= 0.0f)
        {
            // On time-out the shot leaves the hit pass just as it does after a damaging hit.
            clearHitFlags(kHitActive);
            mEnding = 1;
        }
        ICE_CO_YIELD();
    }
    // The flight stops where it is.
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(&cPshVekkel::none, new IceCoArgs, kGroupAction);
    // The end motion plays where the flight was cut off. If there is no sprite sequence,
    // isMotionEnded is true at once and the shot ends straight away.
    playMotion(kMotionShellEnd);
    while (!isMotionEnded())
    {
        ICE_CO_YIELD();
    }
    requestEnd();
    ICE_CO_FINISH();
}
