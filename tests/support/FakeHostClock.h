#pragma once

#include "engine/platform/host/IceHostClock.h"

#include <cmath>
#include <cstdint>

/// A clock moved by the test. Its counter runs at kFrequency ticks per second and its millisecond clock
/// follows the counter; each yield moves time on by yieldTicks and each sleep by its length, both counted, so
/// a loop that waits for time to pass still ends.
class FakeHostClock final : public IceHostClock
{
public:
    static constexpr int64_t kFrequency = 1000000;

    bool counterFrequency(int64_t& out) const override
    {
        out = hasCounter ? kFrequency : 0;
        return hasCounter;
    }
    int64_t counter() const override { return ticks; }
    uint32_t milliseconds() const override { return static_cast<uint32_t>(millisecondBase + ticks / 1000); }
    void yield() override
    {
        ++yields;
        ticks += yieldTicks;
    }

    /// Moves time on by the whole sleep, rounded up to the microsecond (a sleep never ends early), and counts
    /// it.
    void sleepSeconds(double seconds) override
    {
        ++sleeps;
        ticks += static_cast<int64_t>(std::ceil(seconds * kFrequency));
    }

    void advanceMicroseconds(int64_t microseconds) { ticks += microseconds; }

    bool hasCounter = true;
    int64_t ticks = 0;
    /// Added to the millisecond clock, e.g. to put it just before its wrap.
    uint32_t millisecondBase = 0;
    int64_t yieldTicks = 1000;
    int32_t yields = 0;
    int32_t sleeps = 0;
};
