/*
 * Supplies the process-wide clock: a steady_clock implementation held in a namespace static, and a
 * pointer that IceHostSetClock swaps for a test clock and IceHostGetClock dereferences.
 */
#include "engine/platform/host/IceHostClock.h"

#include <chrono>
#include <thread>

namespace
{
class IceHostClockSteady final : public IceHostClock
{
public:
    bool counterFrequency(int64_t& out) const override
    {
        // The period is seconds per tick as a ratio, so den / num gives ticks per second; a period
        // of 1/1000000000 gives 1000000000.
        out = std::chrono::steady_clock::period::den / std::chrono::steady_clock::period::num;
        return true;
    }

    int64_t counter() const override { return std::chrono::steady_clock::now().time_since_epoch().count(); }

    uint32_t milliseconds() const override
    {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        // Cutting the count to 32 bits gives the wrap at 2^32 milliseconds.
        return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    }

    void yield() override { std::this_thread::yield(); }

    void sleepSeconds(double seconds) override
    {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }
};

IceHostClockSteady sSteadyClock;
IceHostClock* sClock = &sSteadyClock;
} // namespace

IceHostClock& IceHostGetClock()
{
    return *sClock;
}

void IceHostSetClock(IceHostClock* clock)
{
    sClock = clock != nullptr ? clock : &sSteadyClock;
}
