// The bosses' periodic timer: where its first fire falls and how far apart the next ones are, for each rule
// the shots and effects use, at whole and at fractional steps.

#include "game/boss/cBsTimer.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
/// The frames (1 the first) on which `timer` fires within `frames` frames of `step`.
std::vector<int32_t> fires(cBsTimer timer, int32_t frames, float step = 1.0f)
{
    std::vector<int32_t> out;
    for (int32_t f = 1; f <= frames; ++f)
    {
        if (timer.tick(step))
        {
            out.push_back(f);
        }
    }
    return out;
}

TEST(cBsTimerTest, EachRuleFiresFirstWhereItSaysAndThenAtItsPeriod)
{
    struct cCase
    {
        const char* what;
        cBsTimer timer;
        int32_t frames;
        float step;
        std::vector<int32_t> fires;
    };
    const cCase cases[] = {
        // At once, then every 16: the earth's and the lightning's tick.
        {"at once", cBsTimer::atOnce(15.0f), 40, 1.0f, {1, 17, 33}},
        // Past 16 from 4: the small marker, 13 frames after its first, then every 17.
        {"small marker", cBsTimer::passing(16.0f, 4.0f), 50, 1.0f, {14, 31, 48}},
        // Past 12 from 4: the large marker, 9 frames after its first, then every 13.
        {"large marker", cBsTimer::passing(12.0f, 4.0f), 40, 1.0f, {10, 23, 36}},
        // The speed effect's two periods: every 31 and every 21.
        {"speed A", cBsTimer::passing(30.0f), 95, 1.0f, {32, 63, 94}},
        {"speed B", cBsTimer::passing(20.0f), 65, 1.0f, {22, 43, 64}},
        // The remainder kept: every 3 on average at a step of 1.25, never two in a frame.
        {"keeping remainder", cBsTimer::everyKeepingRemainder(3.0f), 12, 1.25f, {3, 5, 8, 10, 12}},
        // The same step with the count set to 0 by a fire: every third frame.
        {"remainder dropped",
         cBsTimer{3.0f, 0.0f, cBsTimer::cCompare::kReach, cBsTimer::cAdd::kBeforeTest,
                  cBsTimer::cReset::kZero},
         12,
         1.25f,
         {3, 6, 9, 12}},
        // A step of 0 never reaches a period that is not reached already.
        {"no time", cBsTimer::passing(16.0f, 4.0f), 30, 0.0f, {}},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fires(c.timer, c.frames, c.step), c.fires);
    }
}
} // namespace
