#include "engine/core/IceSResPool.h"

#include "engine/core/IceNameHash.h"
#include "engine/core/IceRes.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class IceSResPoolTest : public ::testing::Test
{
protected:
    void SetUp() override { IceSResPool::create(); }
    void TearDown() override { IceSResPool::destroy(); }
    IceSResPool& pool() { return *IceSResPool::instance(); }
};

// Records the order of hook calls across resources.
struct HookedRes : IceRes
{
    HookedRes(std::vector<int>* log, int tag) : mLog(log), mTag(tag) {}
    void onDeviceLost() override { mLog->push_back(-mTag); }
    void onDeviceReset() override { mLog->push_back(mTag); }
    std::vector<int>* mLog;
    int mTag;
};

TEST_F(IceSResPoolTest, UnnamedResourceIsRegisteredButNotFoundByName)
{
    IceRes::SPtr named(new IceRes("font.bfb"));
    IceRes::SPtr unnamed(new IceRes());
    EXPECT_EQ(pool().findResource(IceNameHash("font.bfb")), named.get());
    EXPECT_EQ(pool().findResource(IceNameHash("")), nullptr);
    EXPECT_EQ(pool().findResource(IceNameHash("missing")), nullptr);
    EXPECT_TRUE(pool().isRegistered(*unnamed));
}

// Two live resources of one name: the later takes the entry. Destroying the one the entry does not point to
// leaves the entry (the survivor stays findable); destroying the one it points to erases it.
TEST_F(IceSResPoolTest, SameNameEntryGoesOnlyWithTheResourceItPointsTo)
{
    const uint32_t hash = IceNameHash("map.scb");
    for (bool dropFirst : {true, false})
    {
        IceRes::SPtr first(new IceRes("map.scb"));
        IceRes::SPtr second(new IceRes("map.scb"));
        EXPECT_EQ(pool().findResource(hash), second.get());
        if (dropFirst)
        {
            first.reset();
            EXPECT_EQ(pool().findResource(hash), second.get());
        }
        else
        {
            second.reset();
            EXPECT_EQ(pool().findResource(hash), nullptr);
            EXPECT_TRUE(pool().isRegistered(*first));
        }
    }
    EXPECT_EQ(pool().resourceCount(), 0u);
}

TEST_F(IceSResPoolTest, DeviceWalksCallEveryResourceOnceEach)
{
    std::vector<int> log;
    IceRes::SPtr a(new HookedRes(&log, 1));
    IceRes::SPtr b(new HookedRes(&log, 2));
    IceRes::SPtr file(new IceRes("plain.ttb")); // keeps the empty hooks
    pool().onDeviceLost();
    pool().onDeviceReset();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_LT(log[0], 0);
    EXPECT_LT(log[1], 0);
    EXPECT_EQ(-(log[0] + log[1]), 3);
    EXPECT_EQ(log[2] + log[3], 3);
}
} // namespace
