#include "tests/game/player/cPlayerRoomTest.h"
#include "tests/game/player/cRunRoom.h"

#include <string>

namespace
{
using cPlayerRunTest = cPlayerRoomTest;
} // namespace

TEST_F(cPlayerRunTest, AScriptedRunMeetsTheWallThePlatformTheStairsAndThePit)
{
    constexpr int32_t kFrameLimit = 900;
    ASSERT_TRUE(room(runRoom(true), 224.0f, 72.0f));
    cTestCharacter* player = spawn(0, 60.0f, 16.0f);
    ASSERT_NE(player, nullptr);
    const int32_t start = frame();
    const auto x = [&] { return player->getPos().x; };
    const auto y = [&] { return player->getPos().y; };

    // Left into the wall: it stops flush against the wall's face at x 32.
    hold(kLeft);
    step(40);
    EXPECT_FLOAT_EQ(x(), 38.0f);
    EXPECT_FLOAT_EQ(y(), 16.0f);

    // Right, and a jump under the one-way platform lands on its top.
    release(kLeft);
    hold(kRight);
    ASSERT_TRUE(runUntil([&] { return x() >= 72.0f; }, 120));
    press(kJump);
    step(12);
    EXPECT_GT(y(), 40.0f) << "up through the platform";
    ASSERT_TRUE(runUntil([&] { return player->isOnGround(); }, 60));
    EXPECT_FLOAT_EQ(y(), 32.0f);
    EXPECT_GT(x(), 96.0f);
    // Off its right end and down to the floor.
    ASSERT_TRUE(runUntil([&] { return y() == 16.0f && player->isOnGround(); }, 120));
    EXPECT_GT(x(), 128.0f);

    // To the stairs: up near the foot climbs them to the upper floor.
    ASSERT_TRUE(runUntil([&] { return x() >= 180.0f; }, 120));
    release(kRight);
    hold(kUp);
    ASSERT_TRUE(runUntil([&] { return (player->stateFlags & cPlBase::kStateOnStairs) != 0; }, 30));
    EXPECT_FLOAT_EQ(x(), 192.0f);
    ASSERT_TRUE(runUntil([&] { return (player->stateFlags & cPlBase::kStateOnStairs) == 0; }, 120));
    EXPECT_NEAR(x(), 256.0f, 0.01f);
    EXPECT_FLOAT_EQ(y(), 80.0f);

    // Along the upper floor, off its end, and on into the pit.
    release(kUp);
    hold(kRight);
    ASSERT_TRUE(runUntil([&] { return (player->stateFlags & cPlBase::kStateDead) != 0; }, 300));
    EXPECT_FLOAT_EQ(y(), 16.0f) << "fell from the upper floor to the floor";
    EXPECT_GE(x() + cPlBase::kBodyStanding.width * 0.5f, 400.0f) << "touching the pit";
    EXPECT_LT(x(), 400.0f);
    step(60);
    EXPECT_EQ(playerDeadReports(), 1);
    EXPECT_EQ(record().getMember(0).life, 0);
    EXPECT_EQ(player->getVital(), 0);
    EXPECT_LT(frame() - start, kFrameLimit);
}
