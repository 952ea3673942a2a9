/*
 * Runs one frame of the timer in a fixed order: an optional step before the test, the compare, the
 * reset on a fire, then an optional step after.
 */
#include "game/boss/cBsTimer.h"

bool cBsTimer::tick(float step)
{
    if (add == cAdd::kBeforeTest)
    {
        count += step;
    }
    const bool fires = compare == cCompare::kReach ? count >= period : count > period;
    if (fires)
    {
        // With kKeepRemainder, count 12 against period 10 leaves 2.
        count = reset == cReset::kKeepRemainder ? count - period : 0.0f;
    }
    if (add == cAdd::kAfterTest || (add == cAdd::kWhenIdle && !fires))
    {
        count += step;
    }
    return fires;
}
