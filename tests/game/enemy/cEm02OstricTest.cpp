// The charging walker against the real Ostric on stage 5's rooms: in room (3, 7) the walker of flags 1 comes
// out and charges at him, his frost sword freezes it, and he climbs on the ice.

#include "game/enemy/cEm02.h"

#include "tests/game/player/cOstricRoomTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
/// Frame limit: the measured run (154 frames) with a margin.
constexpr int32_t kEm02OstricLimit = 200;
constexpr float kEm02OstricFloor = 1712.0f;
/// The view, pinned over room (3, 7) so that the set layer makes the walkers of flags 1 (x 1480) and 2
/// (x 1560) but not the one of flags 0 (x 1260).
constexpr float kEm02OstricViewX = 1500.0f;
constexpr float kEm02OstricStartX = 1330.0f;
/// The frost sword's sub-weapon.
constexpr int32_t kEm02OstricFrostSword = 2;

class cEm02OstricTest : public cOstricRoomTest
{
protected:
    /// The live charging walkers.
    std::vector<cEm02*> walkers() { return live<cEm02>(cEm02::kLayer); }

    /// The walker made from the placement at `x`; null when there is none.
    cEm02* walkerFrom(float x)
    {
        for (cEm02* w : walkers())
        {
            if (w->getFlags() == 1u && std::fabs(w->getPos().x - x) < 200.0f)
            {
                return w;
            }
        }
        return nullptr;
    }
};

TEST_F(cEm02OstricTest, OstricFreezesAChargingWalkerAndClimbsOnIt)
{
    registerTypes({});
    lookAt(kEm02OstricViewX, kEm02OstricFloor + 64.0f);
    ASSERT_TRUE(loadRoom("Patch:map05.stb", "map05.scb"));
    cPlOstric* player = ostric(kEm02OstricStartX, kEm02OstricFloor);
    ASSERT_NE(player, nullptr);
    record().setWeaponPoints(30);
    record().setSubWeapon(cPlBase::kCharOstric, static_cast<uint8_t>(kEm02OstricFrostSword));
    const int32_t start = frame();
    const auto frames = [&] { return frame() - start; };

    // The set layer makes the walkers; the one of flags 1 comes out for him and charges.
    ASSERT_TRUE(runUntil([&] { return walkerFrom(1480.0f) != nullptr; }, 60));
    IceTSharedPointer<cEm02> walker(walkerFrom(1480.0f));
    ASSERT_TRUE(runUntil([&] { return walker->getMotionVelocity(IceObjMotion::kPosX) < -0.5f; }, 120))
        << "it charges at him";
    // He faces it and casts when it is near.
    ASSERT_TRUE(runUntil([&] { return walker->getPos().x - player->getPos().x < 110.0f; }, 120));
    press(kSub);
    ASSERT_TRUE(runUntil([&] { return walker->isFrozen(); }, 60)) << "the frost sword froze it";
    step(10);

    // Up to the ice, a jump, and he stands on it.
    hold(kRight);
    ASSERT_TRUE(runUntil([&] { return walker->getPos().x - player->getPos().x < 56.0f; }, 120));
    press(kJump);
    hold(kJump);
    ASSERT_TRUE(runUntil([&] { return player->getPos().x >= walker->getPos().x - 4.0f; }, 60));
    release(kRight);
    release(kJump);
    ASSERT_TRUE(runUntil([&] { return player->isOnGround(); }, 60));
    step(10);
    EXPECT_TRUE(walker->isFrozen());
    EXPECT_TRUE(player->isOnGround());
    // On the frozen walker's blocks (their tops 16 px over its feet) or its ice, not on the floor.
    EXPECT_GE(player->getPos().y, walker->getPos().y + 16.0f) << "he is at " << player->getPos().x << ", it at "
                                                               << walker->getPos().x;
    EXPECT_NEAR(player->getPos().x, walker->getPos().x, 24.0f);
    EXPECT_EQ(player->getVital(), record().getMember(cPlBase::kCharOstric).life) << "it never reached him";
    EXPECT_LE(frames(), kEm02OstricLimit);
}
} // namespace
