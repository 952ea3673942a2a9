/*
 * Tests the IceThread lifecycle with a body callback that is called repeatedly until it returns
 * true and a finish callback that runs once per run, both handed the same Counter through the
 * void* argument. The tests wait on the counters, call stop, and then check the running state, the
 * stop flag and the reference count that the running thread holds on itself.
 */
#include "engine/platform/IceThread.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
struct Counter
{
    std::atomic<int> calls{0};
    std::atomic<int> doneAfter{0}; // 0: never done by itself
    std::atomic<int> finished{0};
};

bool countCalls(void* argument)
{
    auto* counter = static_cast<Counter*>(argument);
    const int calls = ++counter->calls;
    // Reports done once the call count reaches doneAfter; with doneAfter at 0 it never does, so
    // the thread runs until stopped.
    return counter->doneAfter.load() != 0 && calls >= counter->doneAfter.load();
}

void countFinish(void* argument)
{
    ++static_cast<Counter*>(argument)->finished;
}
} // namespace

TEST(IceThread, CallsTheBodyUntilDoneThenFinishesOnce)
{
    Counter counter;
    counter.doneAfter = 3;
    IceThread::SPtr thread(new IceThread(&countCalls, &countFinish, &counter, IceThread::kPriorityNormal));
    ASSERT_TRUE(thread->start());
    while (counter.finished.load() == 0)
    {
        std::this_thread::yield();
    }
    // The body has already finished by itself here, and calls must still be exactly 3 afterwards,
    // so it is not called again after returning true.
    thread->stop();
    EXPECT_FALSE(thread->isRunning());
    EXPECT_EQ(counter.calls.load(), 3);
    EXPECT_EQ(counter.finished.load(), 1);
    EXPECT_EQ(thread->refCount(), 1) << "the running reference is gone";
}

TEST(IceThread, StopEndsABodyThatNeverFinishes)
{
    Counter counter;
    IceThread::SPtr thread(new IceThread(&countCalls, &countFinish, &counter, IceThread::kPriorityNormal));
    ASSERT_TRUE(thread->start());
    EXPECT_FALSE(thread->start()) << "a running thread is not started twice";
    while (counter.calls.load() < 2)
    {
        std::this_thread::yield();
    }
    thread->stop();
    EXPECT_TRUE(thread->isStopRequested());
    EXPECT_FALSE(thread->isRunning());
    EXPECT_EQ(counter.finished.load(), 1);

    // It can run again once stopped.
    counter.doneAfter = counter.calls.load() + 1;
    // doneAfter is now one past the calls made so far, so the second run's body reports done on
    // its first call.
    ASSERT_TRUE(thread->start());
    EXPECT_FALSE(thread->isStopRequested());
    thread->stop();
    EXPECT_EQ(counter.finished.load(), 2);
}

TEST(IceThread, KeepsItselfAliveWhileRunning)
{
    Counter counter;
    IceThread::SPtr thread(new IceThread(&countCalls, &countFinish, &counter, IceThread::kPriorityNormal));
    ASSERT_TRUE(thread->start());
    thread.reset(); // only the running reference holds it now
    // doneAfter stays 0 until the test has dropped its reference, so the body cannot finish before
    // only the running reference remains.
    counter.doneAfter = 1;
    while (counter.finished.load() == 0)
    {
        std::this_thread::yield();
    }
    // The thread deletes itself on its way out; LeakSanitizer and AddressSanitizer check the rest.
}

TEST(IceThread, ARefusedThreadLeavesNothingRunning)
{
    Counter counter;
    IceThread::SPtr thread(new IceThread(&countCalls, &countFinish, &counter, IceThread::kPriorityNormal));
    // The failure switch is static, so it is turned off again right away to keep later tests
    // unaffected.
    IceThread::simulateCreateFailure(true);
    EXPECT_FALSE(thread->start());
    IceThread::simulateCreateFailure(false);
    EXPECT_FALSE(thread->isRunning());
    // A count of 1 shows that a refused start keeps no running reference.
    EXPECT_EQ(thread->refCount(), 1);
    EXPECT_EQ(counter.calls.load(), 0);
    EXPECT_EQ(counter.finished.load(), 0);
}
