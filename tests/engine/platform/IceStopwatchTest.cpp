/*
 * Checks that IceStopwatch, driven by a fake host clock, measures elapsed seconds from the
 * high-resolution counter when the clock offers a usable one and from the 32-bit millisecond clock
 * otherwise. Each test calls start before any reading, moves the clock forward and compares
 * elapsedSeconds, and restart brings the reading back to zero.
 */
#include "engine/platform/IceStopwatch.h"

#include "tests/support/FakeHostClock.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
TEST(IceStopwatch, CountsCounterTicksAgainstTheFrequency)
{
    FakeHostClock clock;
    clock.ticks = 5000000;
    IceStopwatch watch(clock);
    watch.start();
    EXPECT_TRUE(watch.usesCounter());
    clock.advanceMicroseconds(250000);
    EXPECT_FLOAT_EQ(watch.elapsedSeconds(), 0.25f);

    watch.restart();
    EXPECT_FLOAT_EQ(watch.elapsedSeconds(), 0.0f);
    clock.advanceMicroseconds(16667);
    EXPECT_FLOAT_EQ(watch.elapsedSeconds(), 0.016667f);
}

TEST(IceStopwatch, FallsBackToTheMillisecondClockAcrossItsWrap)
{
    FakeHostClock clock;
    clock.hasCounter = false;
    // 10 ms before the millisecond clock wraps.
    clock.millisecondBase = UINT32_MAX - 9;
    IceStopwatch watch(clock);
    watch.start();
    EXPECT_FALSE(watch.usesCounter());
    // Starting 10 ms before the wrap, 30 ms later the raw reading sits 20 ms past zero, so 0.030
    // comes out only if the difference is taken modulo 2^32.
    clock.advanceMicroseconds(30000);
    EXPECT_FLOAT_EQ(watch.elapsedSeconds(), 0.030f);
}

/// A counter that answers with a frequency of zero, which would divide every reading by zero.
class ZeroFrequencyClock final : public IceHostClock
{
public:
    bool counterFrequency(int64_t& out) const override
    {
        out = 0;
        return true;
    }
    int64_t counter() const override { return 0; }
    uint32_t milliseconds() const override { return ms; }
    void yield() override {}
    void sleepSeconds(double) override {}

    uint32_t ms = 100;
};

TEST(IceStopwatch, ACounterWithoutFrequencyCountsAsNone)
{
    ZeroFrequencyClock clock;
    IceStopwatch watch(clock);
    watch.start();
    // A clock that reports success but a zero frequency must still fall back to milliseconds: 100
    // to 600 ms reads as 0.5 s.
    EXPECT_FALSE(watch.usesCounter());
    clock.ms += 500;
    EXPECT_FLOAT_EQ(watch.elapsedSeconds(), 0.5f);
}
} // namespace
