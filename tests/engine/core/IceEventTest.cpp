/*
 * Checks that IceEvent is manual-reset: once set, any number of waits return until reset(), a
 * waiting thread wakes on set(), and constructing it with true starts it set.
 */
#include "engine/core/IceEvent.h"

#include <gtest/gtest.h>

#include <thread>

TEST(IceEvent, StaysSetUntilResetAndWakesAWaiter)
{
    IceEvent event;
    EXPECT_FALSE(event.isSet());
    event.set();
    event.wait();
    event.wait(); // manual reset: a second wait does not consume it
    EXPECT_TRUE(event.isSet());
    event.reset();
    EXPECT_FALSE(event.isSet());

    IceEvent done;
    std::thread waiter(
        [&]
        {
            event.wait();
            done.set();
        });
    event.set();
    done.wait();
    waiter.join();
    EXPECT_TRUE(IceEvent(true).isSet());
}
