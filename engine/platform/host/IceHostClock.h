#pragma once

// The clock the main loop paces frames by. The program runs on the steady clock; tests put a clock of their
// own in its place so frame timing can be stepped without waiting.

#include <cstdint>

class IceHostClock
{
public:
    virtual ~IceHostClock() = default;

    /// Ticks per second of the high-resolution counter; false when there is no such counter.
    [[nodiscard]] virtual bool counterFrequency(int64_t& out) const = 0;
    /// The high-resolution counter, in ticks.
    virtual int64_t counter() const = 0;
    /// A millisecond clock for when there is no counter; wraps at 2^32.
    virtual uint32_t milliseconds() const = 0;
    /// Gives the rest of the thread's time slice away.
    virtual void yield() = 0;
    /// Lets the thread sleep for about `seconds`; the wake-up may come late by the system's timer slack.
    virtual void sleepSeconds(double seconds) = 0;
};

/// The clock in use: the steady clock unless one was set.
IceHostClock& IceHostGetClock();
/// Puts `clock` in use (borrowed; it must outlive its use); null puts the steady clock back.
void IceHostSetClock(IceHostClock* clock);
