// The bat's movement: floors, ceilings and the ground-contact byte, stairs flown through, water above,
// walled-in stairs, pits against invincibility and spikes, and the dash's corner correction.
#include "game/player/cPlVekkel.h"

#include "tests/game/player/cVekkelRoomTest.h"

#include <string>
#include <vector>

namespace
{
using cPlVekkelMoveTest = cVekkelRoomTest;

/// A floor, a ceiling whose bottom is at y 64, and water from column 14 on under it (y 48-64).
const std::vector<std::string> kCeilingRoom = {
    "....................", "####################", "..............WWWWWW",
    "....................", "....................", "####################",
};

TEST_F(cPlVekkelMoveTest, FloorsAndCeilingsStopTheBatAndItNeverStandsOnGround)
{
    struct Case
    {
        const char* what;
        float x;
        int32_t button;
        float feet;
        uint8_t floor;
        uint8_t ceiling;
    };
    // Up under the ceiling the head stops at its bottom (the contact is felt in the frame it stops; from then
    // on the head, in the chip's row, only keeps the bat from rising); under water the bat stops rising as
    // soon as its top edge is in it, without a ceiling contact.
    const Case cases[] = {
        {"down onto the floor", 100.0f, kDown, kFloorY, 1, 0},
        {"up under the ceiling", 100.0f, kUp, 64.0f - cPlVekkel::kBodyBat.height, 0, 1},
        {"up under water", 260.0f, kUp, 48.0f - cPlVekkel::kBodyBat.height, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        cPlVekkel* player = batIn(kCeilingRoom, 20, c.x);
        ASSERT_NE(player, nullptr);
        hold(c.button);
        uint8_t floor = 0;
        uint8_t ceiling = 0;
        for (int32_t i = 0; i < 90; ++i)
        {
            step(1);
            ASSERT_EQ(player->isOnGroundFlag(), 0);
            ASSERT_EQ(player->wasOnGround, 0);
            ASSERT_FALSE(player->isOnGround());
            floor |= player->isFloor();
            ceiling |= player->isCeiling();
        }
        EXPECT_NEAR(player->getPos().y, c.feet, 1.0f);
        EXPECT_EQ(floor, c.floor);
        EXPECT_EQ(ceiling, c.ceiling);
        EXPECT_EQ(player->currentForm, cPlBase::kFormBat);
        TearDown();
        SetUp();
    }
}

TEST_F(cPlVekkelMoveTest, TheCeilingWinsAndNoFloorIsApplied)
{
    // A chip one pixel above the head and the floor just under the feet: a rise meets the ceiling only.
    cPlVekkel* player = batIn(kCeilingRoom, 20);
    ASSERT_NE(player, nullptr);
    const float feet = 64.0f - cPlVekkel::kBodyBat.height - 1.0f;
    player->setPos({100.0f, feet, 0.0f});
    player->moveWithBatCellCollision({0.0f, 4.0f, 0.0f}, 12.0f, 2, 12.0f, 2, cPlVekkel::kBodyBat.ignoreMask);
    EXPECT_FLOAT_EQ(player->getPos().y, feet + 1.0f);
    EXPECT_EQ(player->isCeiling(), 1);
    EXPECT_EQ(player->isFloor(), 0);
    EXPECT_EQ(player->isOnGroundFlag(), 0);
    // Down onto the floor: the floor only.
    player->setPos({100.0f, kFloorY + 1.0f, 0.0f});
    player->moveWithBatCellCollision({0.0f, -4.0f, 0.0f}, 12.0f, 2, 12.0f, 2, cPlVekkel::kBodyBat.ignoreMask);
    EXPECT_FLOAT_EQ(player->getPos().y, kFloorY);
    EXPECT_EQ(player->isFloor(), 1);
    EXPECT_EQ(player->isCeiling(), 0);
}

TEST_F(cPlVekkelMoveTest, TheBatFliesThroughStairsWhereAWallStopsIt)
{
    cPlVekkel* player = batIn(kStairsRoom, 20, 40.0f);
    ASSERT_NE(player, nullptr);
    // Level with the stairs' second and third steps, right through their chips.
    player->setPos({40.0f, 36.0f, 0.0f});
    hold(kRight);
    hold(kUp);
    step(3);
    release(kUp);
    ASSERT_TRUE(runUntil([&] { return player->getPos().x >= 120.0f; }, 180));
    EXPECT_EQ(player->isWallRight(), 0);
    // The room's right wall (column 19) stops it flush.
    ASSERT_TRUE(runUntil([&] { return player->isWallRight() != 0; }, 300));
    EXPECT_NEAR(player->getPos().x + 6.0f, 304.0f, 0.01f);
}

TEST_F(cPlVekkelMoveTest, AWalledInStairsChipStopsTheRiseButNotTheWaySideways)
{
    // A stairs chip (column 10, y 32-48) walled in left, right and above.
    const std::vector<std::string> rows = {
        "....................", "....................", "..........#.........",
        ".........#l#........", "....................", "####################",
    };
    cPlVekkel* player = batIn(rows, 20, 100.0f);
    ASSERT_NE(player, nullptr);
    player->setPos({168.0f, 24.0f, 0.0f});
    hold(kUp);
    step(60);
    // The head got into the stairs chip but no further.
    const float y = player->getPos().y;
    EXPECT_GT(y + cPlVekkel::kBodyBat.height, 32.0f);
    EXPECT_LT(y, 30.0f);
    release(kUp);
    step(1);
    // Sideways inside its column the chip is no wall.
    const IceVector3 at{168.0f, y, 0.0f};
    player->setPos(at);
    player->moveWithBatCellCollision({1.0f, 0.0f, 0.0f}, 12.0f, 2, 12.0f, 2, cPlVekkel::kBodyBat.ignoreMask);
    EXPECT_FLOAT_EQ(player->getPos().x, 169.0f);
    EXPECT_EQ(player->isWallRight(), 0);
    player->moveWithBatCellCollision({0.0f, 2.0f, 0.0f}, 12.0f, 2, 12.0f, 2, cPlVekkel::kBodyBat.ignoreMask);
    EXPECT_FLOAT_EQ(player->getPos().y, y) << "no rise";
    player->moveWithBatCellCollision({0.0f, -2.0f, 0.0f}, 12.0f, 2, 12.0f, 2, cPlVekkel::kBodyBat.ignoreMask);
    EXPECT_FLOAT_EQ(player->getPos().y, y - 2.0f) << "down it may";
}

TEST_F(cPlVekkelMoveTest, UnlikeTheCellResolverTheBatMeetsAOneWayChipAsAWallSideways)
{
    // A one-way chip at column 10 (x 160-176), y 32-48.
    const std::vector<std::string> rows = {
        "....................", "....................", "....................",
        "..........-.........", "....................", "####################",
    };
    cPlVekkel* player = batIn(rows, 20, 100.0f);
    ASSERT_NE(player, nullptr);
    const float half = cPlVekkel::kBodyBat.width * 0.5f;
    player->setPos({159.5f - half, 34.0f, 0.0f});
    player->moveWithBatCellCollision({2.0f, 0.0f, 0.0f}, 12.0f, 2, 12.0f, 2, cPlVekkel::kBodyBat.ignoreMask);
    EXPECT_FLOAT_EQ(player->getPos().x, 160.0f - 1.0f / 256.0f - half);
    EXPECT_EQ(player->isWallRight(), 1);
    EXPECT_EQ(player->isWallLeft(), 0);
    // From the other side the same.
    player->setPos({176.5f + half, 34.0f, 0.0f});
    player->moveWithBatCellCollision({-2.0f, 0.0f, 0.0f}, 12.0f, 2, 12.0f, 2, cPlVekkel::kBodyBat.ignoreMask);
    EXPECT_FLOAT_EQ(player->getPos().x, 176.0f + half);
    EXPECT_EQ(player->isWallLeft(), 1);
}

TEST_F(cPlVekkelMoveTest, APitKillsTheBatThroughInvincibilityAndSpikesDoNot)
{
    const std::vector<std::string> rows = {
        "....................", "....................", "....................",
        "....................", "....................", "######P###X#########",
    };
    struct Case
    {
        const char* what;
        float x;
        bool dies;
    };
    for (const Case c : {Case{"pit", 104.0f, true}, Case{"spikes", 168.0f, false}})
    {
        SCOPED_TRACE(c.what);
        cPlVekkel* player = batIn(rows, 20, 40.0f);
        ASSERT_NE(player, nullptr);
        player->setPos({c.x, 30.0f, 0.0f});
        const int32_t vital = player->getVital();
        // Invincible over the pit; over the spikes open to harm.
        player->invincibleTimer = c.dies ? 100.0f : 0.0f;
        hold(kDown);
        if (c.dies)
        {
            EXPECT_TRUE(runUntil([&] { return !player->isActive(); }, 120));
        }
        else
        {
            step(120);
            EXPECT_TRUE(player->isActive());
            EXPECT_EQ(player->getVital(), vital);
            EXPECT_FLOAT_EQ(player->getPos().y, kFloorY) << "on the spikes' top";
            EXPECT_EQ(player->currentForm, cPlBase::kFormBat);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(cPlVekkelMoveTest, TheCornerCorrectionLiftsAtMostEightPixelsAndPushesUnderAChipTheHeadEntered)
{
    // A step at column 10 (top y 32) and a chip hanging at column 14 (bottom y 48).
    const std::vector<std::string> rows = {
        "....................", "....................", "..............#.....",
        "....................", "..........#.........", "####################",
    };
    struct Case
    {
        const char* what;
        float x;
        float feet;
        float expected;
    };
    const float under = 48.0f - 1.0f / 256.0f - cPlVekkel::kBodyBat.height;
    const Case cases[] = {
        {"lifted 6 onto the step", 161.0f, 26.0f, 32.0f},
        {"lifted 8 onto the step", 161.0f, 24.0f, 32.0f},
        {"9 below the top: no lift", 161.0f, 23.0f, 23.0f},
        {"head 4 into the chip: pushed under", 225.0f, 40.0f, under},
        {"head 8 into the chip: pushed under", 225.0f, 44.0f, under},
        {"head 9 into the chip: left", 225.0f, 45.0f, 45.0f},
        {"nothing ahead", 100.0f, 26.0f, 26.0f},
    };
    cPlVekkel* player = batIn(rows, 20);
    ASSERT_NE(player, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        player->setPos({c.x - 6.0f, c.feet, 0.0f});
        player->correctDashCorner({c.x, c.feet, 0.0f});
        EXPECT_FLOAT_EQ(player->getPos().y, c.expected);
        EXPECT_FLOAT_EQ(player->getPos().x, c.x - 6.0f);
    }
}

TEST_F(cPlVekkelMoveTest, ADashAlongTheFloorClimbsALowStep)
{
    // A step whose top (y 32) is 6 above the bat's feet.
    const std::vector<std::string> rows = {
        "....................", "....................", "....................",
        "....................", "..........##########", "####################",
    };
    cPlVekkel* player = batIn(rows, 20, 100.0f);
    ASSERT_NE(player, nullptr);
    player->setPos({140.0f, 26.0f, 0.0f});
    player->velocityY = 0.0f;
    hold(kRight);
    press(kAttack);
    ASSERT_TRUE(runUntil([&] { return (player->formFlags & cPlVekkel::kFormBatAttack) != 0; }, 3));
    ASSERT_TRUE(runUntil([&] { return settled(*player); }, 40));
    EXPECT_GT(player->getPos().x, 170.0f) << "over the step";
    EXPECT_GE(player->getPos().y, 32.0f);
}
} // namespace
