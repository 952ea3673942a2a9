/*
 * Guards one flag with a mutex and wakes blocked waiters on a condition variable.
 */
#include "engine/core/IceEvent.h"

void IceEvent::set()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mSignalled = true;
    }
    // The notify comes after the lock is released, so woken waiters can take the mutex at once.
    mChanged.notify_all();
}

void IceEvent::reset()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mSignalled = false;
}

void IceEvent::wait()
{
    std::unique_lock<std::mutex> lock(mMutex);
    mChanged.wait(lock, [this] { return mSignalled; });
}

bool IceEvent::isSet() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mSignalled;
}
