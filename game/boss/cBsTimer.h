#pragma once

// The periodic timers of the bosses' shots and effects: a count in the work's time that fires once each
// time it reaches its period. The works differ in where the count starts, whether it must reach or pass the
// period, when the frame's step is added and what a fire leaves of the count; each rule is one field here.

#include <cstdint>

struct cBsTimer
{
    /// What the count must do to fire.
    enum class cCompare : uint8_t
    {
        /// count ≥ period.
        kReach,
        /// count > period.
        kPass,
    };
    /// When the frame's step is added.
    enum class cAdd : uint8_t
    {
        /// Before the test.
        kBeforeTest,
        /// After the test, every frame (a fire's frame too).
        kAfterTest,
        /// After the test, only on the frames it does not fire.
        kWhenIdle,
    };
    /// What a fire leaves of the count.
    enum class cReset : uint8_t
    {
        kZero,
        /// The count less the period: the part past it counts toward the next fire.
        kKeepRemainder,
    };

    float period = 0.0f;
    float count = 0.0f;
    cCompare compare = cCompare::kReach;
    cAdd add = cAdd::kWhenIdle;
    cReset reset = cReset::kZero;

    /// Fires in its first frame and then every period + 1 frames: count ≥ period, starting at the period,
    /// set to 0 by a fire, the step added on the other frames.
    static constexpr cBsTimer atOnce(float period)
    {
        return cBsTimer{period, period, cCompare::kReach, cAdd::kWhenIdle, cReset::kZero};
    }
    /// Fires once the count has passed the period: starting at `start`, the step added every frame after the
    /// test, set to 0 by a fire; at a step of 1 the first fire comes on frame period − start + 2, then every
    /// period + 1 frames.
    static constexpr cBsTimer passing(float period, float start = 0.0f)
    {
        return cBsTimer{period, start, cCompare::kPass, cAdd::kAfterTest, cReset::kZero};
    }
    /// Fires every period frames on average: the step added first, count ≥ period, the remainder kept.
    static constexpr cBsTimer everyKeepingRemainder(float period)
    {
        return cBsTimer{period, 0.0f, cCompare::kReach, cAdd::kBeforeTest, cReset::kKeepRemainder};
    }

    /// One frame of `step`; true when the timer fires in it. At most one fire a frame.
    bool tick(float step);
};
