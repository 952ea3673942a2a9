// Ostric's road through a room: the frost sword freezes a test enemy he then stands on, the ray goes to the
// first of two equally near targets in the enemy group and on to a scripted boss, and the sphere and the
// double ride with him, all paid from his weapon points.
#include "game/player/cPlOstric.h"

#include "tests/game/player/cOstricRoomTest.h"

#include <cmath>
#include <vector>

namespace
{
using cPlOstricRunTest = cOstricRoomTest;

/// A room 28 chips wide with a flat floor (top at y 16) and walls at both ends.
std::vector<std::string> wideRoom()
{
    std::vector<std::string> rows(6, "#..........................#");
    rows.back() = std::string(28, '#');
    return rows;
}
} // namespace

TEST_F(cPlOstricRunTest, OstricFreezesAnEnemyStandsOnItSendsTheRayThroughTheGroupAndCastsTheRest)
{
    constexpr int32_t kFrameLimit = 1500;
    ASSERT_TRUE(room(wideRoom(), 200.0f, 64.0f));
    cPlOstric* player = ostric(120.0f, kFloorY);
    ASSERT_NE(player, nullptr);
    const int32_t start = frame();
    const auto x = [&] { return player->getPos().x; };
    const auto y = [&] { return player->getPos().y; };
    record().setWeaponPoints(30);
    cTestEnemy* frozen = enemyAt(260.0f, kFloorY, 10);

    // The frost sword: it freezes the enemy and deals nothing.
    record().setSubWeapon(cPlBase::kCharOstric, 2);
    press(kSub);
    ASSERT_TRUE(runUntil([&] { return frozen->isFrozen(); }, 120));
    EXPECT_EQ(frozen->getVital(), 10);
    EXPECT_EQ(record().getWeaponPoints(), 26);
    step(10);

    // Up to its ice, a jump, and he stands on it.
    hold(kRight);
    ASSERT_TRUE(runUntil([&] { return x() >= 230.0f; }, 120));
    press(kJump);
    hold(kJump);
    ASSERT_TRUE(runUntil([&] { return x() >= 258.0f; }, 60));
    release(kRight);
    release(kJump);
    ASSERT_TRUE(runUntil([&] { return player->isOnGround(); }, 60));
    EXPECT_NEAR(y(), 32.0f, 1.0f);
    step(20);
    EXPECT_TRUE(player->isOnGround());
    EXPECT_NEAR(y(), 32.0f, 1.0f);
    EXPECT_TRUE(frozen->isFrozen());
    EXPECT_EQ(player->getVital(), record().getMember(cPlBase::kCharOstric).life) << "the ice does not hurt";

    // Back down and to the left, facing right again.
    hold(kLeft);
    ASSERT_TRUE(runUntil([&] { return x() <= 120.0f && player->isOnGround(); }, 200));
    release(kLeft);
    hold(kRight);
    step(1);
    release(kRight);
    step(5);
    ASSERT_EQ(player->getDirection(), 0);

    // The ray starts 24 ahead of his middle and 4 up; two targets 70 either side of it, the one behind him
    // first in the group, the scripted boss ahead.
    const IceVector3 rayStart = player->getCenterPos() + IceVector3(24.0f, 4.0f, 0.0f);
    cTestEnemy* behind = enemyAt(rayStart.x - 70.0f, kFloorY, 3);
    IceWeakLink<cWork> behindLink = behind;
    cTestBoss* boss = nullptr;
    betweenFrames(
        [&]
        {
            boss = new cTestBoss({rayStart.x + 70.0f, kFloorY, 0.0f}, 0, 0, 0, 0, 0);
            boss->attachToLayer(6, nullptr, true);
        });
    step(1);
    boss->setVital(1000);
    const int32_t bossVital = boss->getVital();
    record().setSubWeapon(cPlBase::kCharOstric, 3);
    press(kSub);
    ASSERT_TRUE(runUntil([&] { return !spells(cPshOstric::kKindRay).empty(); }, 10));
    cPshOstric* ray = spells(cPshOstric::kKindRay)[0];
    EXPECT_FLOAT_EQ(ray->getPos().x, rayStart.x);
    EXPECT_EQ(record().getWeaponPoints(), 22);
    ASSERT_TRUE(runUntil([&] { return ray->getJumpCount() == 1; }, 45));
    step(22);
    EXPECT_NEAR(ray->getPos().x, rayStart.x - 160.0f, 1.0f) << "towards the first in the group";
    ASSERT_TRUE(runUntil([&] { return behindLink.get() == nullptr || behindLink->isEndRequested(); }, 30))
        << "the ray felled it";
    ASSERT_TRUE(runUntil([&] { return ray->getJumpCount() == 2; }, 45));
    step(22);
    EXPECT_GT(ray->getPos().x, rayStart.x - 160.0f + 150.0f) << "then on to the boss";
    ASSERT_TRUE(runUntil([&] { return boss->getVital() < bossVital; }, 120)) << "and through it";

    // The sphere rides on him and the double stands beside him.
    record().setSubWeapon(cPlBase::kCharOstric, 1);
    press(kSub);
    ASSERT_TRUE(runUntil([&] { return !spells(cPshOstric::kKindSphere).empty(); }, 10));
    step(15);
    record().setSubWeapon(cPlBase::kCharOstric, 4);
    press(kSub);
    ASSERT_TRUE(runUntil([&] { return !spells(cPshOstric::kKindDouble).empty(); }, 10));
    step(15);
    EXPECT_EQ(record().getWeaponPoints(), 14);
    cPshOstric* sphere = spells(cPshOstric::kKindSphere)[0];
    cPshOstric* twin = spells(cPshOstric::kKindDouble)[0];
    EXPECT_FLOAT_EQ(sphere->getPos().x, x());
    EXPECT_FLOAT_EQ(twin->getPos().x, x() + 48.0f);
    EXPECT_TRUE(cPlWork::isInvincible(cPlWork::getPlayerLink())) << "the sphere shields him";
    EXPECT_LT(frame() - start, kFrameLimit);
}
