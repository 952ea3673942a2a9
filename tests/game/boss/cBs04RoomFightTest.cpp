// Boss 4 in a room shaped as stage 4's boss room (tests/game/support/cBs04FightScript.h): the real controller
// with its real heads, body and shots, kept short by the boss keeper as stage 4's road meets it.

#include "game/boss/boss04/cBs04Ctrl.h"
#include "game/event/cEventBase.h"
#include "tests/game/support/cBossKeeper.h"
#include "tests/game/support/cBossRoom.h"
#include "tests/game/support/cBs04FightScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
/// Boss 4 as stage 4's road meets it: kept short by the boss keeper; a stand-in player on the floor.
class cBs04KeeperTest : public cBossRoom
{
protected:
    cBossSetup bossRoom() override
    {
        cBossSetup setup = cBs04FightRoom::setup(cBossKeeper::keep(cBs04FightRoom::keptBoss()));
        setup.playerX = cBs04FightRoom::kPlayerX;
        return setup;
    }
    void editRoom(cRoom& room) override
    {
        for (const cBs04FightRoom::cBrokenTile& t : cBs04FightRoom::kBrokenTiles)
        {
            tile(t.character, t.attribute, t.chip);
        }
        cBs04FightRoom::openTheDrop(room);
    }
    void beforeStart() override { cBossKeeper::setVital(3); }
    void afterStop() override { cBossKeeper::setVital(3); }
};

TEST_F(cBs04KeeperTest, TheKeepersBlowsOnTheHeadsAndTheMergedHeadEndTheFightThroughTheBosssOwnDefeat)
{
    constexpr int32_t kAfter = 30;
    cBossKeeper::setFinishAfter(kAfter);
    ASSERT_TRUE(runToState(cEventBase::kBossFight, 1500));
    ASSERT_TRUE(runUntil([&] { return findBoss<cBs04Ctrl>() == nullptr; }, 4000));
    EXPECT_TRUE(cBossKeeper::lowered());
    EXPECT_GE(cBossKeeper::blows(), 3) << "both heads and the merged head";
    const std::vector<std::string> states = mJournal.texts("state");
    const auto fight = std::find(states.begin(), states.end(), std::to_string(cEventBase::kBossFight));
    // Boss 4 writes 7, 9 and 11, never 6 or 10.
    EXPECT_EQ(std::vector<std::string>(fight, states.end()), (std::vector<std::string>{"5", "7", "8", "9", "11"}));
}
} // namespace
