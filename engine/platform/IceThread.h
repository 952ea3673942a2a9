#pragma once

#include "engine/core/IceShared.h"

#include <atomic>
#include <cstdint>
#include <thread>

/// A worker thread that calls its body until the body reports done or a stop is asked for, then calls its
/// finish function once.
///
/// While the thread runs, the IceThread holds a strong pointer to itself, so it outlives every other owner.
/// The running thread's last act is to drop that pointer; nothing of the object is touched after it.
class IceThread : public IceTSharedInstanceAtomic<IceThread>
{
public:
    using SPtr = IceTSharedPointer<IceThread>;
    /// Called on the worker thread; returns true when the work is done.
    using Body = bool (*)(void* argument);
    /// Called once on the worker thread after the last body call; may be null.
    using Finish = void (*)(void* argument);

    // Engine priorities run from 0 (lowest) to 14 (highest). Threads of ordinary users all get the same
    // scheduling on Linux, so the priority is kept for its callers and not passed to the system.
    static constexpr int32_t kPriorityNormal = 7;
    static constexpr int32_t kPriorityAboveNormal = 10;

    IceThread(Body body, Finish finish, void* argument, int32_t priority);
    ~IceThread() override;
    IceThread(const IceThread&) = delete;
    IceThread& operator=(const IceThread&) = delete;

    /// Starts the thread. False when it already runs, when the previous run's thread has not been joined from
    /// outside it, or when the system refuses a new thread (then nothing runs and finish is not called).
    [[nodiscard]] bool start();

    /// Asks the body loop to stop and waits for the thread to end. The caller holds a strong pointer to this
    /// object and is not the thread itself. Harmless when nothing runs.
    void stop();
    /// Waits for the thread to end without asking it to stop; same conditions as stop().
    void wait();

    /// Whether the thread still holds its running reference.
    bool isRunning() const;
    /// Polled by bodies that loop: true once stop() was asked for.
    bool isStopRequested() const { return mStop.load(std::memory_order_acquire) != 0; }
    int32_t priority() const { return mPriority; }

    /// For tests: makes start() behave as if the system refused to create a thread.
    static void simulateCreateFailure(bool fail);

private:
    static void entry(IceThread* self);
    void joinUnlessSelf();

    Body mBody;
    Finish mFinish;
    std::thread mHandle;
    void* mArgument;
    SPtr mRunning;
    int32_t mPriority;
    std::atomic<uint8_t> mStop{0};
};
