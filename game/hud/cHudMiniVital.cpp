/*
 * Keeps a small vital gauge's level. setVital clamps the new vital, turns it into gauge units as
 * the target level and restarts an idle coroutine. That coroutine counts the frames since the last
 * change.
 */
#include "game/hud/cHudMiniVital.h"

#include "engine/core/IceCoroutine.h"

#include <algorithm>

namespace
{
/// A gauge below its maximum never reads as a round hundred.
constexpr int32_t kRoundUnits = 100;
} // namespace

cHudMiniVital::cHudMiniVital() : cHudWork(0)
{
    restartIdle();
}

void cHudMiniVital::setVital(int32_t newValue)
{
    // Keeping the upper bound at 0 or more holds std::clamp's low ≤ high rule when maximum is
    // negative.
    const int32_t clamped = std::clamp(newValue, 0, std::max(maximum, 0));
    if (clamped == value)
    {
        return;
    }
    value = clamped;
    targetLevel = toGaugeUnits(clamped);
    restartIdle();
}

int32_t cHudMiniVital::toGaugeUnits(int32_t v) const
{
    if (v >= maximum)
    {
        return kFullLength;
    }
    if (v <= 0)
    {
        return 0;
    }
    // With maximum 512 and scale 1, a vital of 100 gives 100 units, which the next line turns into
    // 99. At scale 0.5 a vital of 1 truncates to 0 and is raised to 1.
    const int32_t units = std::max(static_cast<int32_t>(static_cast<float>(v) * scale), 1);
    return units == kRoundUnits ? kRoundUnits - 1 : units;
}

void cHudMiniVital::restartIdle()
{
    // Killing the group first leaves exactly one counter, and the new one starts again from 0.
    killTaskGroup(kGroupIdle);
    launchCoroutine(&cHudMiniVital::idleProc, new IceCoArgs, kGroupIdle);
}

bool cHudMiniVital::idleProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mIdleFrames = 0.0f;
    for (;;)
    {
        ICE_CO_YIELD();
        mIdleFrames += getTimeStep();
    }
    ICE_CO_FINISH();
}
