#pragma once

#include <condition_variable>
#include <mutex>

/// A manual-reset event: once set it stays set, waking every waiter, until someone resets it.
class IceEvent
{
public:
    explicit IceEvent(bool signalled = false) : mSignalled(signalled) {}
    IceEvent(const IceEvent&) = delete;
    IceEvent& operator=(const IceEvent&) = delete;

    void set();
    void reset();
    /// Blocks, without time-out, until the event is set; returns at once when it already is.
    void wait();
    bool isSet() const;

private:
    mutable std::mutex mMutex;
    std::condition_variable mChanged;
    bool mSignalled;
};
