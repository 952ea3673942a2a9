/*
 * Checks how sDataManager chooses the current game record. Any negative index follows the system
 * data's current slot, and slots run 0 to 7. When the game manager is in a boss rush, the
 * boss-rush record is used instead. resetAll empties every record, clears the chosen slot and
 * marks everything for saving.
 */
#include "game/framework/sDataManager.h"

#include "game/framework/cGameData.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sGameManager.h"

#include <gtest/gtest.h>

namespace
{
class sDataManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { sDataManager::create(); }
    void TearDown() override
    {
        // Only the boss-rush test creates a game manager, so the other tests depend on destroy
        // being callable with no live instance.
        sGameManager::destroy();
        sDataManager::destroy();
    }
    static sDataManager& data() { return *sDataManager::instance(); }
};
} // namespace

TEST_F(sDataManagerTest, RecordInUseIsTheSystemDataSlotOrNone)
{
    // A fresh manager has no slot chosen (-1), so the current-record lookup below has nothing to
    // return.
    EXPECT_EQ(data().getSystemData()->getCurrentSlot(), -1);
    EXPECT_EQ(data().getGameData(-1), nullptr) << "no slot chosen yet";
    data().getSystemData()->setCurrentSlot(5);
    EXPECT_EQ(data().getGameData(-1), data().getGameData(5));
    EXPECT_NE(data().getGameData(5), data().getGameData(4));
    EXPECT_EQ(data().getGameData(8), nullptr);
    // Any negative index resolves to the current slot, not only -1. Index 8 is past the last slot,
    // 7.
    EXPECT_EQ(data().getGameData(-7), data().getGameData(5));
}

TEST_F(sDataManagerTest, ABossRushPlaysOnItsOwnRecord)
{
    data().getSystemData()->setCurrentSlot(0);
    sGameManager::create()->init();
    sGameManager::instance()->setBossRush(true, false, false);
    cGameData* rush = data().getGameData(-1);
    // With boss rush on, -1 resolves to the separate boss-rush record rather than slot 0.
    ASSERT_EQ(rush, &data().bossRushRecord());
    rush->startBossRush(0, true);
    // Starting the rush writes only to its own record: slot 0 stays empty and is not marked for
    // saving.
    EXPECT_TRUE(data().getGameData(0)->isEmpty());
    EXPECT_FALSE(data().getGameData(0)->isDirty());
    sGameManager::instance()->setBossRush(false, false, false);
    EXPECT_EQ(data().getGameData(-1), data().getGameData(0));
}

TEST_F(sDataManagerTest, ResetAllMarksEveryRecordForWriting)
{
    data().getGameData(3)->startNewGame(0, 0);
    data().getSystemData()->setCurrentSlot(3);
    for (int32_t s = 0; s < 8; ++s)
    {
        // The marks are cleared first, so the checks below show that resetAll sets them itself.
        data().getGameData(s)->setDirty(false);
    }
    data().resetAll();
    EXPECT_TRUE(data().getSystemData()->isDirty());
    EXPECT_EQ(data().getSystemData()->getCurrentSlot(), -1);
    for (int32_t s = 0; s < 8; ++s)
    {
        EXPECT_TRUE(data().getGameData(s)->isDirty()) << s;
        EXPECT_TRUE(data().getGameData(s)->isEmpty()) << s;
    }
}
