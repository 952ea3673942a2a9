#include "game/framework/cWaitLimit.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
/// How many frames a wait of `limit` frames lets pass before it gives up, as a coroutine's loop spends them.
int32_t framesWaited(cWaitLimit& wait, int32_t limit)
{
    wait.start(limit, "cTestOwner", "the landing");
    int32_t frames = 0;
    while (!wait.expired())
    {
        ++frames;
    }
    return frames;
}

TEST(cWaitLimit, AWaitGivesUpAfterItsFramesWithOneLineAndAgainAfterARestart)
{
    cWaitLimit wait;
    EXPECT_FALSE(wait.hasExpired());
    testing::internal::CaptureStderr();
    EXPECT_EQ(framesWaited(wait, 3), 3);
    EXPECT_TRUE(wait.hasExpired());
    // Asked again, it stays given up and says nothing more.
    EXPECT_TRUE(wait.expired());
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said,
              "game: cTestOwner waited 3 frames for the landing, which did not come; it goes on as if it "
              "had.\n");

    // A new wait counts from 0 again; a limit of 0 (or below) gives up on the first test.
    testing::internal::CaptureStderr();
    wait.start(2, "cTestOwner", "the wall");
    EXPECT_FALSE(wait.hasExpired());
    EXPECT_FALSE(wait.expired());
    EXPECT_EQ(framesWaited(wait, 0), 0);
    EXPECT_EQ(framesWaited(wait, -5), 0);
    said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("the wall"), std::string::npos) << "a wait that ended in time says nothing";
}
} // namespace
