/*
 * Checks the process-wide IceFrameClock: beginUpdate raises the in-update flag, and endUpdate
 * lowers it and only then adds one to the 32-bit frame counter.
 */
#include "engine/core/IceFrameClock.h"

#include <gtest/gtest.h>

namespace
{
struct IceFrameClockTest : ::testing::Test
{
    // The clock is a shared singleton, so each test resets it to keep its counter from leaking
    // into the next test.
    void TearDown() override { IceFrameClock::get().reset(); }
};

TEST_F(IceFrameClockTest, UpdateSetsTheFlagAndItsEndMovesTheFrameOn)
{
    IceFrameClock& clock = IceFrameClock::get();
    clock.reset();
    EXPECT_EQ(clock.getFrameCounter(), 0u);
    EXPECT_FALSE(clock.isInUpdate());
    EXPECT_EQ(clock.getTimeStep(), 1.0f);

    clock.beginUpdate();
    EXPECT_TRUE(clock.isInUpdate());
    EXPECT_EQ(clock.getFrameCounter(), 0u);
    clock.endUpdate();
    EXPECT_FALSE(clock.isInUpdate());
    EXPECT_EQ(clock.getFrameCounter(), 1u);
}

TEST_F(IceFrameClockTest, CounterWrapsAtThirtyTwoBits)
{
    IceFrameClock& clock = IceFrameClock::get();
    clock.setFrameCounter(0xFFFFFFFFu);
    clock.beginUpdate();
    clock.endUpdate();
    EXPECT_EQ(clock.getFrameCounter(), 0u);
}
} // namespace
