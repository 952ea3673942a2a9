/*
 * Tests cColorCycle, which pulses chosen colour components of an owning IceObjParams between a low
 * and a high limit. Each frame, update() advances the pulse and apply() writes the pulsing
 * components into the owner. The cases map index 0 to mod red, 3 to mod alpha, 4 to add red and 6
 * to add blue. TearDown resets the shared frame clock because one test changes its time step.
 */
#include "game/framework/cColorCycle.h"

#include "engine/core/IceFrameClock.h"
#include "engine/core/IceObjParams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
class cColorCycleTest : public ::testing::Test
{
protected:
    void TearDown() override { IceFrameClock::get().reset(); }

    /// Runs `frames` updates and applies, collecting the component's value after each.
    std::vector<float> run(int32_t component, int32_t frames)
    {
        std::vector<float> values;
        for (int32_t f = 0; f < frames; ++f)
        {
            pulses.update();
            pulses.apply();
            values.push_back(pulses.getValue(component));
        }
        return values;
    }

    IceObjParams owner;
    cColorCycle pulses{&owner};
};
} // namespace

// An additive pulse starts at low, peaks half a period in and is back at low after a whole one, for ever.
TEST_F(cColorCycleTest, EndlessAdditivePulseRisesAndFallsEveryPeriod)
{
    // A 30-frame period gives a speed of pi/30 per frame, so the phase reaches pi/2 at frame 15
    // and pi at frame 30. The negative duration makes the pulse endless.
    pulses.setPulse(4, 0.0f, 1.0f, false, 30.0f, -1.0f);
    const std::vector<float> v = run(4, 90);
    EXPECT_NEAR(v[14], 1.0f, 1e-4f) << "frame 15";
    EXPECT_NEAR(v[29], 0.0f, 1e-4f) << "frame 30";
    EXPECT_NEAR(v[44], 1.0f, 1e-4f);
    EXPECT_NEAR(v[89], 0.0f, 1e-3f);
    for (int32_t f = 0; f < 14; ++f)
    {
        EXPECT_LT(v[f], v[f + 1]) << "rising at frame " << f + 1;
    }
    EXPECT_TRUE(pulses.hasChannel(4));
    EXPECT_NEAR(owner.getOwnAddColor().r, v.back(), 1e-6f);
}

// A square alpha pulse shows high except while |cos| ≤ 1/6 (the threshold is 0.3, half the range), ends
// after its duration and puts the owner's alpha back to 1.
TEST_F(cColorCycleTest, SquarePulseUsesHalfTheRangeAsThresholdAndEndsAtItsDuration)
{
    pulses.setPulse(3, 0.2f, 0.8f, true, 10.0f, 60.0f);
    float phase = 0.0f;
    for (int32_t f = 1; f <= 60; ++f)
    {
        pulses.update();
        pulses.apply();
        phase += cColorCycle::kPi / 10.0f;
        if (phase >= cColorCycle::kPi)
        {
            phase -= cColorCycle::kPi;
        }
        // The expected value is rebuilt from a phase that wraps at pi. At frame 1, |cos(pi/10)| ≈
        // 0.95 gives a wave of about 0.77, above 0.3, so the pulse reads 0.8. At frame 5 the phase
        // is pi/2, the wave is 0.2, and the pulse reads 0.2.
        const float wave = std::fabs(std::cos(phase)) * 0.6f + 0.2f;
        const float expected = wave > 0.3f ? 0.8f : 0.2f;
        ASSERT_FLOAT_EQ(pulses.getValue(3), expected) << "frame " << f;
        ASSERT_FLOAT_EQ(owner.getOwnModColor().a, expected) << "frame " << f;
    }
    // The 61st update is the first to find the 60-frame duration spent.
    pulses.update();
    pulses.apply();
    EXPECT_FALSE(pulses.hasChannel(3));
    EXPECT_FLOAT_EQ(pulses.getValue(3), 1.0f);
    EXPECT_FLOAT_EQ(owner.getOwnModColor().a, 1.0f) << "an ended pulse leaves no trace on the owner";
}

TEST_F(cColorCycleTest, LimitsAreClampedAndSwappedAndATinyPeriodBecomesATenth)
{
    struct Case
    {
        float low, high, period;
        float wantLow, wantHigh, wantSpeed;
    };
    // Limits are clamped to 0..1 and then ordered, so (1.5, -0.5) becomes (0, 1). A zero or tiny
    // negative period is replaced by 0.1, giving a speed of pi/0.1, while -2 is kept and yields a
    // negative speed.
    const Case cases[] = {
        {1.5f, -0.5f, 30.0f, 0.0f, 1.0f, cColorCycle::kPi / 30.0f},
        {0.9f, 0.1f, 30.0f, 0.1f, 0.9f, cColorCycle::kPi / 30.0f},
        {0.0f, 1.0f, 0.0f, 0.0f, 1.0f, cColorCycle::kPi / 0.1f},
        {0.0f, 1.0f, -1e-8f, 0.0f, 1.0f, cColorCycle::kPi / 0.1f},
        {0.0f, 1.0f, -2.0f, 0.0f, 1.0f, cColorCycle::kPi / -2.0f},
    };
    for (const Case& c : cases)
    {
        pulses.setPulse(1, c.low, c.high, false, c.period, -1.0f);
        EXPECT_FLOAT_EQ(pulses.getLow(1), c.wantLow) << c.low << ", " << c.high;
        EXPECT_FLOAT_EQ(pulses.getHigh(1), c.wantHigh) << c.low << ", " << c.high;
        EXPECT_FLOAT_EQ(pulses.getSpeed(1), c.wantSpeed) << c.period;
    }
}

// Only pulsing components are written; the others keep what the owner holds, and a stopped channel goes back
// to its default, once.
TEST_F(cColorCycleTest, ApplyTouchesOnlyPulsingComponentsAndStopRestoresTheDefault)
{
    owner.setModColor({0.5f, 0.25f, 0.125f, 0.75f});
    owner.setAddColor({0.1f, 0.2f, 0.3f, 0.4f});
    pulses.setPulse(0, 0.0f, 1.0f, false, 30.0f, -1.0f);
    pulses.setPulse(6, 0.0f, 1.0f, false, 30.0f, -1.0f);
    run(0, 5);
    EXPECT_FLOAT_EQ(owner.getOwnModColor().r, pulses.getValue(0));
    EXPECT_FLOAT_EQ(owner.getOwnModColor().g, 0.25f);
    EXPECT_FLOAT_EQ(owner.getOwnModColor().a, 0.75f);
    EXPECT_FLOAT_EQ(owner.getOwnAddColor().b, pulses.getValue(6));
    EXPECT_FLOAT_EQ(owner.getOwnAddColor().r, 0.1f);

    // The add channel's default is 0, and it is written by the first apply after stopChannel.
    pulses.stopChannel(6);
    pulses.apply();
    EXPECT_FLOAT_EQ(owner.getOwnAddColor().b, 0.0f);
    owner.setAddColor({0.1f, 0.2f, 0.9f, 0.4f});
    run(0, 1);
    EXPECT_FLOAT_EQ(owner.getOwnAddColor().b, 0.9f) << "the default is written once only";
}

TEST_F(cColorCycleTest, FrameStepSpeedsThePulse)
{
    // A time step of 2 doubles the phase advance, so a 60-frame period peaks after 15 updates
    // instead of 30.
    IceFrameClock::get().setTimeStep(2.0f);
    pulses.setPulse(4, 0.0f, 1.0f, false, 60.0f, -1.0f);
    const std::vector<float> v = run(4, 15);
    EXPECT_NEAR(v[14], 1.0f, 1e-4f);
}
