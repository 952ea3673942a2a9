/*
 * Tests IceRes serial numbering and registration in the IceSResPool singleton. Each new resource
 * takes the next serial, starts ready, joins the pool and leaves it when destroyed. The pool is
 * created before any resource is made and destroyed after all of them die.
 */
#include "engine/core/IceRes.h"
#include "engine/core/IceSResPool.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(IceRes, SerialsStartAtOneAndCount)
{
    // The counter is process-wide, so the first serial is checked in a fresh process of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in a child process. It exits with 0 only when the first two serials there are
    // 1 and 2.
    EXPECT_EXIT(
        {
            IceSResPool::create();
            int32_t first = 0;
            int32_t second = 0;
            {
                IceRes::SPtr a(new IceRes("a"));
                IceRes::SPtr b(new IceRes());
                first = a->serial();
                second = b->serial();
            }
            IceSResPool::destroy();
            std::exit(first == 1 && second == 2 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(IceRes, StartsReadyAndLeavesThePoolWhenItDies)
{
    IceSResPool::create();
    IceSResPool& pool = *IceSResPool::instance();
    {
        IceRes::SPtr a(new IceRes("Stage01.osb"));
        IceRes::SPtr b(new IceRes());
        // Serials are consecutive within one process, whatever earlier tests used.
        EXPECT_EQ(b->serial(), a->serial() + 1);
        EXPECT_EQ(a->ready(), 1);
        EXPECT_EQ(pool.resourceCount(), 2u);
        EXPECT_TRUE(pool.isRegistered(*b));
    }
    // Both resources died at the end of the scope, so the pool is empty again.
    EXPECT_EQ(pool.resourceCount(), 0u);
    IceSResPool::destroy();
}
