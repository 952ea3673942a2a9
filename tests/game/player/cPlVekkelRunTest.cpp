// Vekkel's road through a room: into the bat, down and through a tunnel no human fits in, a dash through two
// enemies that wins back what it cost, and on over open ground until the points run out and he turns back.
#include "game/player/cPlVekkel.h"

#include "tests/game/player/cVekkelRoomTest.h"

#include <string>
#include <vector>

namespace
{
using cPlVekkelRunTest = cVekkelRoomTest;

/// A floor 28 chips wide and, over columns 8 to 12, a ceiling one chip above it.
const std::vector<std::string> kRunRoom = {
    "............................", "............................", "............................",
    "............................", "........#####...............", "............................",
    "############################",
};
} // namespace

TEST_F(cPlVekkelRunTest, VekkelTransformsFliesATunnelDashesThroughTwoEnemiesAndTurnsBackWhenOutOfPoints)
{
    constexpr int32_t kFrameLimit = 1200;
    ASSERT_TRUE(room(kRunRoom, 224.0f, 56.0f));
    cPlVekkel* player = vekkel(100.0f, kFloorY);
    ASSERT_NE(player, nullptr);
    const int32_t start = frame();
    const auto x = [&] { return player->getPos().x; };
    arm(10);

    // Into the bat.
    ASSERT_TRUE(transform(*player));
    ASSERT_EQ(player->currentForm, cPlBase::kFormBat);
    // On the player and on the transformation picture.
    EXPECT_EQ(starts(cPlVekkel::kRowTransformIn[0]), 2);
    EXPECT_GT(starts(cPlVekkel::kBat1), 0);

    // Down and right: the tunnel's mouth holds the bat back until it is low enough, then it flies through.
    hold(kDown);
    hold(kRight);
    ASSERT_TRUE(runUntil([&] { return x() >= 136.0f; }, 240));
    EXPECT_LT(player->getPos().y + cPlVekkel::kBodyBat.height, 32.0f) << "under the tunnel's ceiling";
    EXPECT_FALSE(player->canLeaveBatForm());
    ASSERT_TRUE(runUntil([&] { return x() >= 222.0f; }, 240));
    release(kRight);
    release(kDown);
    EXPECT_EQ(player->currentForm, cPlBase::kFormBat);

    // Two enemies in the dash's way: it costs two points and wins two back.
    cTestEnemy* first = enemyAt(252.0f);
    cTestEnemy* second = enemyAt(280.0f);
    step(2);
    const int32_t before = record().getWeaponPoints();
    ASSERT_GE(before, 2);
    hold(kRight);
    press(kAttack);
    step(2);
    release(kRight);
    ASSERT_TRUE(runUntil([&] { return settled(*player); }, 40));
    EXPECT_EQ(record().getWeaponPoints(), before);
    EXPECT_LT(first->getVital(), 10);
    EXPECT_LT(second->getVital(), 10);
    EXPECT_EQ(count(" seq " + hex(motion(cPlVekkel::kBatMirage1)) + " started"), 1);
    EXPECT_EQ(count(" seq " + hex(motion(cPlVekkel::kBatMirage2)) + " started"), 1);
    // Clear of the enemies, the bat drifts on over open ground, safe from their touch.
    player->invincibleTimer = 100.0f;

    // The points drain away; with none left he turns back where a human fits, and lands.
    ASSERT_TRUE(runUntil([&] { return record().getWeaponPoints() == 0; }, 600));
    ASSERT_TRUE(runUntil([&] { return transforming(*player); }, 40));
    ASSERT_TRUE(runUntil([&] { return settled(*player); }, 60));
    EXPECT_EQ(player->currentForm, cPlVekkel::kFormHuman);
    EXPECT_EQ(starts(cPlVekkel::kRowTransformOut[0]), 2);
    ASSERT_TRUE(runUntil([&] { return player->isOnGround(); }, 60));
    EXPECT_FLOAT_EQ(player->getPos().y, kFloorY);
    EXPECT_GT(x(), 300.0f);
    EXPECT_LT(frame() - start, kFrameLimit);
}
