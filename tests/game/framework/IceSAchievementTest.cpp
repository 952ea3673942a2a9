/*
 * Checks that the achievement singleton passes each unlock to the attached store, setting the
 * achievement under its API name and then asking for a save, with no memory of earlier unlocks.
 * The fixture creates the singleton before each test. It detaches the store before destroying the
 * singleton, so a store on a test's stack is not reached once the test has ended.
 */
#include "game/framework/IceSAchievement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
/// Notes each call the achievements make of the store.
class cRecordingStore final : public IceAchievementStore
{
public:
    // The "set " prefix lets set and store calls share one ordered list, which the tests compare
    // as a whole.
    void setAchievement(const char* name) override { calls.push_back(std::string("set ") + name); }
    void storeStats() override { calls.emplace_back("store"); }
    std::vector<std::string> calls;
};

class IceSAchievementTest : public ::testing::Test
{
protected:
    void SetUp() override { IceSAchievement::create(); }
    void TearDown() override
    {
        IceSAchievement::setStore(nullptr);
        IceSAchievement::destroy();
    }
};

TEST_F(IceSAchievementTest, UnlockSetsTheAchievementByItsApiNameThenStoresAndAsksAgainEachTime)
{
    cRecordingStore store;
    IceSAchievement::setStore(&store);
    IceSAchievement::instance()->unlock(0);
    IceSAchievement::instance()->unlock(14);
    IceSAchievement::instance()->unlock(14);
    EXPECT_EQ(store.calls,
              (std::vector<std::string>{"set NEW_ACHIEVEMENT_1_0", "store", "set NEW_ACHIEVEMENT_1_14",
                                        "store", "set NEW_ACHIEVEMENT_1_14", "store"}));
}

TEST_F(IceSAchievementTest, AnIndexOutsideTheTableIsRefusedAndWithoutAStoreNothingHappens)
{
    cRecordingStore store;
    IceSAchievement::setStore(&store);
    for (const int32_t index : {-1, 15, 1000})
    {
        IceSAchievement::instance()->unlock(index);
        EXPECT_EQ(IceSAchievement::apiName(index), "");
    }
    EXPECT_TRUE(store.calls.empty());
    IceSAchievement::setStore(nullptr);
    IceSAchievement::instance()->unlock(3);
    EXPECT_TRUE(store.calls.empty());
}
} // namespace
