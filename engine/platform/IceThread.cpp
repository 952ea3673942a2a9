#include "engine/platform/IceThread.h"

#include <system_error>

namespace
{
std::atomic<bool> sSimulateCreateFailure{false};
}

IceThread::IceThread(Body body, Finish finish, void* argument, int32_t priority)
    : mBody(body), mFinish(finish), mArgument(argument), mPriority(priority)
{
}

IceThread::~IceThread()
{
    // Reached on the worker itself when its running reference was the last one: it cannot join itself, and
    // it touches nothing of this object once the destructor returns.
    if (mHandle.joinable() && mHandle.get_id() == std::this_thread::get_id())
    {
        mHandle.detach();
    }
    joinUnlessSelf();
}

bool IceThread::start()
{
    // The shared lock is held until the handle is stored: the new thread's last act (dropping its running
    // reference, which may delete this object) needs the same lock, so it cannot overtake the store.
    IceSharedLockGuard guard;
    if (mRunning || (mHandle.joinable() && mHandle.get_id() == std::this_thread::get_id()))
    {
        return false;
    }
    // A previous run has dropped its running reference, so its thread is at its very end.
    joinUnlessSelf();
    mStop.store(0, std::memory_order_relaxed);
    mRunning = this;
    bool created = false;
    if (!sSimulateCreateFailure.load(std::memory_order_relaxed))
    {
        // std::thread reports a refused thread only by throwing; this is the one place engine code catches.
        try
        {
            mHandle = std::thread(&IceThread::entry, this);
            created = true;
        }
        catch (const std::system_error&)
        {
        }
    }
    if (!created)
    {
        // May delete this object when the caller holds no other pointer to it; nothing follows.
        mRunning.reset();
    }
    return created;
}

void IceThread::entry(IceThread* self)
{
    while (!self->isStopRequested())
    {
        if (self->mBody(self->mArgument))
        {
            break;
        }
    }
    if (self->mFinish != nullptr)
    {
        self->mFinish(self->mArgument);
    }
    self->mRunning.reset();
}

void IceThread::stop()
{
    mStop.store(1, std::memory_order_release);
    joinUnlessSelf();
}

void IceThread::wait()
{
    joinUnlessSelf();
}

bool IceThread::isRunning() const
{
    IceSharedLockGuard guard;
    return static_cast<bool>(mRunning);
}

void IceThread::simulateCreateFailure(bool fail)
{
    sSimulateCreateFailure.store(fail, std::memory_order_relaxed);
}

void IceThread::joinUnlessSelf()
{
    if (mHandle.joinable() && mHandle.get_id() != std::this_thread::get_id())
    {
        mHandle.join();
    }
}
