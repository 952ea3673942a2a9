#pragma once

#include <cstdint>

class IceHostClock;

/// Measures time since its start on the high-resolution counter, or on the millisecond clock where there is
/// no counter.
class IceStopwatch
{
public:
    /// Reads `clock` (borrowed; it must outlive the stopwatch).
    explicit IceStopwatch(IceHostClock& clock);

    /// Picks the counter when its frequency can be had, else the millisecond clock, and starts from now.
    void start();
    /// Starts again from now on the source picked by start.
    void restart();
    /// Seconds since the last start or restart.
    float elapsedSeconds() const;

    bool usesCounter() const { return mMode == kModeCounter; }

private:
    static constexpr uint8_t kModeClock = 0;
    static constexpr uint8_t kModeCounter = 1;

    IceHostClock* mClock;
    uint8_t mMode = kModeClock;
    int64_t mStartCount = 0;
    uint32_t mStartTime = 0;
    int64_t mFrequency = 0;
};
