// The composite enemies against the real Torhaven in a room: he climbs onto enemy 05's column and rides it,
// jump-slashes its top segment under him until the column collapses and he lands on the floor where it stood;
// then he slashes enemy 22's head until the neck bursts into its ten items.

#include "game/enemy/cEm05.h"
#include "game/enemy/cEm22.h"
#include "game/item/cItmItem.h"
#include "game/player/cPlTorhaven.h"
#include "tests/game/player/cTorhavenRoomTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using cCompositeEnemiesRunTest = cTorhavenRoomTest;

/// A room 40 chips wide: the floor (top at y 16) and a block 2 chips high (top at y 48) over x 96-144.
const std::vector<std::string> kCompositeRoom = {
    "........................................", "........................................",
    "........................................", "........................................",
    "........................................", "........................................",
    "......###...............................", "......###...............................",
    "########################################",
};
/// The column stands east of the block; the neck stands on the east side, facing west, its origin over the
/// floor so that its lowered head hangs at Torhaven's height.
constexpr float kCompositeColumnX = 168.0f;
constexpr float kCompositeNeckX = 400.0f;
constexpr float kCompositeNeckY = 80.0f;
/// Frames from a jump off the column's top to the jump slash that meets the top segment on the way down.
constexpr int32_t kCompositeSlashDelay = 18;
/// The whole run, frames: measured at 946, with a margin.
constexpr int32_t kCompositeRunLimit = 1150;

TEST_F(cCompositeEnemiesRunTest, TorhavenRidesAColumnSlashesItDownLandsAndBurstsANeckIntoItsItems)
{
    ASSERT_TRUE(room(kCompositeRoom, 240.0f, 96.0f));
    // His jump slash, whose blade reaches under his feet.
    record().setFlag(cPlTorhaven::kFlagJumpSlash);
    betweenFrames(
        [&]
        {
            for (const char* name : {cEm05::kSpriteSet, cEm22::kSpriteSet, "EffCmm.osb", cItmItem::kSpriteSet})
            {
                mSprites.emplace_back(new IceResUpdaterLoadOSB(name, false));
            }
        });
    cPlTorhaven* player = torhaven(60.0f, kFloorY);
    ASSERT_NE(player, nullptr);
    const int32_t start = frame();
    const auto x = [&] { return player->getPos().x; };
    const auto y = [&] { return player->getPos().y; };

    // Up onto the block, and from its east end onto the column's top.
    hold(kRight);
    ASSERT_TRUE(runUntil([&] { return x() >= 84.0f; }, 120));
    press(kJump);
    step(3);
    ASSERT_TRUE(runUntil([&] { return y() >= 48.0f && player->isOnGround(); }, 90));
    // The column is placed as he reaches the block.
    cEm05* bottom = nullptr;
    betweenFrames(
        [&]
        {
            bottom = static_cast<cEm05*>(
                cEm05::create({kCompositeColumnX, kFloorY, 0.0f}, cEm05::kType, 0, 3, 0, 0, 0x05));
            bottom->attachToLayer(cEm05::kLayer, nullptr, true);
        });
    step(1);
    IceWeakLink<cEm05> bottomLink(bottom);
    IceWeakLink<cEm05> top(bottom->getAbove() != nullptr ? bottom->getAbove()->getAbove() : nullptr);
    ASSERT_NE(top.get(), nullptr);
    ASSERT_TRUE(runUntil([&] { return x() >= 136.0f; }, 60));
    press(kJump);
    step(3);
    ASSERT_TRUE(runUntil([&] { return player->isOnGround(); }, 90)) << x() << " " << y();
    release(kRight);
    step(2);
    ASSERT_FLOAT_EQ(y(), 64.0f) << "riding the column";
    ASSERT_NEAR(x(), kCompositeColumnX, 12.0f);
    // The column carries him: he stays on its top.
    step(10);
    ASSERT_FLOAT_EQ(y(), 64.0f);
    // Turned west, he jump-slashes down onto the top segment under him until it dies.
    hold(kLeft);
    step(1);
    release(kLeft);
    step(1);
    ASSERT_EQ(player->getDirection(), 1);
    const auto topDying = [&] { return top.get() == nullptr || top.get()->isDying(); };
    int32_t slashes = 0;
    while (!topDying() && slashes < 5)
    {
        press(kJump);
        // The blade reaches under his feet as he comes down.
        step(kCompositeSlashDelay);
        press(kAttack);
        ++slashes;
        ASSERT_TRUE(stepUntil([&] { return player->isOnGround(); }, 60));
        (void)stepUntil(topDying, 20);
    }
    ASSERT_TRUE(topDying()) << slashes << " slashes, at " << x() << " " << y();
    EXPECT_EQ(slashes, 3);
    // The column collapses under him and he lands on the floor.
    ASSERT_TRUE(runUntil([&] { return bottomLink.get() == nullptr || bottomLink.get()->isEndRequested(); }, 60));
    ASSERT_TRUE(runUntil([&] { return y() == kFloorY && player->isOnGround(); }, 60));
    EXPECT_NEAR(x(), kCompositeColumnX, 12.0f);

    // The neck, east of him and facing him.
    cEm22* neck = nullptr;
    betweenFrames(
        [&]
        {
            neck = static_cast<cEm22*>(
                cEm22::create({kCompositeNeckX, kCompositeNeckY, 0.0f}, cEm22::kType, 1, 0, 0, 0, 0x22));
            neck->attachToLayer(cEm22::kLayer, nullptr, true);
        });
    IceWeakLink<cEm22> neckLink(neck);
    step(100);
    ASSERT_EQ(neck->getRise(), 1.0f);
    const auto items = [&] { return static_cast<int32_t>(live<cItmItem>(cActWork::kItemLayer).size()); };
    const int32_t itemsBefore = items();
    hold(kRight);
    ASSERT_TRUE(runUntil([&] { return x() >= neck->getPart(0)->getPos().x - 24.0f; }, 300));
    release(kRight);
    const auto headX = [&] { return neck->getPart(0)->getPos().x; };
    int32_t burstAt = -1;
    for (int32_t i = 0; i < 40 && burstAt < 0; ++i)
    {
        // Knocked about by the head and its shots, he keeps west of the head, facing it.
        if (x() > headX() - 14.0f)
        {
            hold(kLeft);
            (void)stepUntil([&] { return x() <= headX() - 32.0f; }, 60);
            release(kLeft);
            step(1);
        }
        if (x() < headX() - 34.0f || player->getDirection() != 0)
        {
            hold(kRight);
            (void)stepUntil([&] { return x() >= headX() - 26.0f; }, 60);
            release(kRight);
            step(1);
        }
        press(kAttack);
        for (int32_t f = 0; f < 30 && burstAt < 0; ++f)
        {
            step(1);
            if (neckLink.get() == nullptr || neckLink.get()->isFinished())
            {
                burstAt = frame();
            }
        }
    }
    ASSERT_GE(burstAt, 0) << "the neck burst; vital " << neck->getVital() << ", at " << x() << " " << y()
                          << ", head at " << neck->getPart(0)->getPos().x << " " << neck->getPart(0)->getPos().y;
    EXPECT_EQ(items() - itemsBefore, 10);
    EXPECT_LT(frame() - start, kCompositeRunLimit);
}
} // namespace
