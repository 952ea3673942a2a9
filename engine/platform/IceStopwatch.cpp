#include "engine/platform/IceStopwatch.h"

#include "engine/platform/host/IceHostClock.h"

IceStopwatch::IceStopwatch(IceHostClock& clock) : mClock(&clock) {}

void IceStopwatch::start()
{
    int64_t frequency = 0;
    // A frequency of 0 would divide every reading by zero; such a counter is as good as none.
    if (mClock->counterFrequency(frequency) && frequency > 0)
    {
        mFrequency = frequency;
        mMode = kModeCounter;
    }
    else
    {
        mMode = kModeClock;
    }
    restart();
}

void IceStopwatch::restart()
{
    if (mMode == kModeCounter)
    {
        mStartCount = mClock->counter();
    }
    else
    {
        mStartTime = mClock->milliseconds();
    }
}

float IceStopwatch::elapsedSeconds() const
{
    if (mMode == kModeCounter)
    {
        const int64_t ticks = mClock->counter() - mStartCount;
        return static_cast<float>(static_cast<double>(ticks)) /
               static_cast<float>(static_cast<double>(mFrequency));
    }
    // Unsigned difference: a wrap of the millisecond clock between start and now still gives the right span.
    const uint32_t milliseconds = mClock->milliseconds() - mStartTime;
    return static_cast<float>(milliseconds) / 1000.0f;
}
