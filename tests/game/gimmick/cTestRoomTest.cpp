// The data set's test room: its placements bring the test gimmick and the stationary test enemy, each made
// from its own row, standing where the room puts them.

#include "game/enemy/cEm00Test.h"
#include "game/gimmick/cGmkTest.h"
#include "tests/game/support/cRoomRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using cTestRoomTest = cRoomRunner;

// The room is loaded from its data files with no extra types registered, and the gimmick and enemy
// are checked only once both exist and have run a while.
TEST_F(cTestRoomTest, TheTestRoomShowsTheTestGimmickAndTheTestEnemy)
{
    registerTypes({});
    lookAt(240.0f, 72.0f);
    ASSERT_TRUE(loadRoom("TestRoom.stb", "TestRoom.scb"));
    // Each of the two can appear on a different frame, so the wait ends only when both layers hold
    // one, giving up after 120 frames.
    ASSERT_TRUE(runUntil(
        [&]
        {
            return !live<cGmkTest>(cGmkTest::kLayer).empty() &&
                   !live<cEm00Test>(cEm00Test::kLayer).empty();
        },
        120));
    // These frames give the enemy time to settle on the floor and start its stay motion before its
    // ground flag and motion are read.
    step(30);
    const std::vector<cGmkTest*> gimmicks = live<cGmkTest>(cGmkTest::kLayer);
    ASSERT_EQ(gimmicks.size(), 1u);
    EXPECT_EQ(gimmicks[0]->getPos(), IceVector3(160.0f, 40.0f, 0.0f));
    EXPECT_EQ(gimmicks[0]->getFlags(), 1u);
    EXPECT_FLOAT_EQ(gimmicks[0]->getObjAdjust()->getShape().height, 48.0f);
    ASSERT_NE(gimmicks[0]->getObjSeq().getObjSeq(), nullptr) << "its row preloads its sprite set";

    const std::vector<cEm00Test*> enemies = live<cEm00Test>(cEm00Test::kLayer);
    ASSERT_EQ(enemies.size(), 1u);
    EXPECT_EQ(enemies[0]->getPos(), IceVector3(400.0f, 16.0f, 0.0f));
    EXPECT_NE(enemies[0]->isOnGroundFlag(), 0);
    ASSERT_NE(enemies[0]->getObjSeq().getObjSeq(), nullptr);
    EXPECT_EQ(enemies[0]->getObjSeq().getObjSeq()->getCurrentHash(), cEm00Test::kMotions[cEm00Test::kStay]);
}

// The room is built in memory: eleven open rows over one solid row, 40 chips wide, with four
// placements where the known types alternate with two that no registered class answers to.
TEST_F(cTestRoomTest, APlacementOfAnUnknownTypeIsSkippedAndTheOthersAppear)
{
    registerTypes({});
    cRoom room;
    room.rows.assign(11, std::string(40, '.'));
    room.rows.push_back(std::string(40, '#'));
    // This placement and the one at x 320 carry unregistered types; each must be skipped without
    // stopping the placements listed after it.
    room.placements.push_back({0x0001007Eu, 260.0f, 16.0f, 0, 0, 0, 0});
    room.placements.push_back({cEm00Test::kType, 300.0f, 16.0f, 0, 0, 0, 0});
    room.placements.push_back({0x0006007Eu, 320.0f, 40.0f, 0, 0, 0, 0});
    room.placements.push_back({cGmkTest::kType, 340.0f, 40.0f, 1, 0, 0, 0});
    lookAt(320.0f, 112.0f);
    ASSERT_TRUE(buildRoom(room));
    ASSERT_TRUE(runUntil(
        [&]
        {
            return !live<cGmkTest>(cGmkTest::kLayer).empty() &&
                   !live<cEm00Test>(cEm00Test::kLayer).empty();
        },
        120));
    step(10);
    const std::vector<cEm00Test*> enemies = live<cEm00Test>(cEm00Test::kLayer);
    ASSERT_EQ(enemies.size(), 1u);
    EXPECT_EQ(enemies[0]->getPos(), IceVector3(300.0f, 16.0f, 0.0f));
    // Counting every work on the enemy layer, not only cEm00Test, shows the unregistered types
    // made nothing there.
    EXPECT_EQ(live<IceWorkBase>(cEm00Test::kLayer).size(), 1u);
    EXPECT_EQ(live<cGmkTest>(cGmkTest::kLayer).size(), 1u);
}
} // namespace
