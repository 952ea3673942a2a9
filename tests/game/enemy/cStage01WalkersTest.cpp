// Stage 1's patroller and coin walker where the data set places them: the patroller walks the ledge of the
// upper corridor's column 9 back and forth without dropping off it, and the coin walker drops in east of the
// ledge, walks into its face and bursts into coins there.

#include "game/enemy/cEm01.h"

#include "tests/game/enemy/cBrokenPieceCount.h"
#include "tests/game/gimmick/cStage01Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
/// The ledge: its ends and its top; the floor at its foot.
constexpr float kLedgeWestX = 3664.0f;
constexpr float kLedgeEastX = 3856.0f;
constexpr float kLedgeTopY = 1728.0f;
constexpr float kFloorY = 1712.0f;
constexpr float kPatrollerX = 3760.0f;
/// A walker's half width.
constexpr float kHalfWidth = 8.0f;

class cStage01WalkersTest : public cStage01RoomTest
{
protected:
    template <class T> T* onEnemyLayer()
    {
        for (const auto& child : context().getLayer(cEm01Base::kLayer)->getChildren())
        {
            if (auto* e = dynamic_cast<T*>(child.get()); e != nullptr && !e->isEndRequested())
            {
                return e;
            }
        }
        return nullptr;
    }
};

TEST_F(cStage01WalkersTest, ThePatrollerWalksItsLedgeAndTheCoinWalkerBurstsAtTheLedgesFace)
{
    registerTypes({});
    // The player comes from the west, within the patroller's reach (128) of its point.
    (void)standInPlayer(kPatrollerX - 120.0f, kFloorY);
    lookAt(kPatrollerX, 1800.0f);
    ASSERT_TRUE(loadRoom("Patch:map01.stb", "map01.scb"));

    // The coin walker drops in facing the player, lands on the floor and walks into the ledge's east face.
    cEm01g* coin = nullptr;
    ASSERT_TRUE(runUntil([&] { return (coin = onEnemyLayer<cEm01g>()) != nullptr; }, 60));
    IceWeakLink<cEm01g> coinLink(coin);
    ASSERT_TRUE(runUntil([&] { return coin->getState() == cEm01Base::kStateMove; }, 120));
    EXPECT_FLOAT_EQ(coin->getPos().y, kFloorY);
    EXPECT_EQ(coin->getDirection(), 1) << "facing left, towards the player";
    ASSERT_TRUE(runUntil([&] { return coin->isBroken(); }, 300));
    EXPECT_NEAR(coin->getPos().x, kLedgeEastX + kHalfWidth, 1.0f) << "against the ledge's face";
    step(1);
    EXPECT_EQ(brokenPiecesIn(context()), cEm01g::kCoinCount);
    step(1);
    EXPECT_EQ(coinLink.get(), nullptr);

    // The patroller comes out on the ledge, then, with the player gone back west, walks it for a while.
    cEm01a* patroller = nullptr;
    ASSERT_TRUE(runUntil(
        [&]
        {
            patroller = onEnemyLayer<cEm01a>();
            return patroller != nullptr && patroller->getState() == cEm01Base::kStateMove;
        },
        120));
    (void)standInPlayer(kPatrollerX - 400.0f, kFloorY);
    float low = patroller->getPos().x;
    float high = low;
    int32_t turns = 0;
    int32_t facing = patroller->getDirection();
    for (int32_t f = 0; f < 900; ++f)
    {
        step(1);
        ASSERT_FLOAT_EQ(patroller->getPos().y, kLedgeTopY) << "never off the ledge, frame " << f;
        low = std::min(low, patroller->getPos().x);
        high = std::max(high, patroller->getPos().x);
        turns += patroller->getDirection() != facing ? 1 : 0;
        facing = patroller->getDirection();
    }
    EXPECT_GE(turns, 2) << "back and forth";
    EXPECT_GE(low, kLedgeWestX);
    EXPECT_LE(high, kLedgeEastX);
    // Facing the player it went west first: 192 that way is past the ledge's end, which turns it; east it
    // turns 64 behind its point.
    EXPECT_LT(low, kLedgeWestX + 2.0f * kHalfWidth + 1.0f);
    EXPECT_NEAR(high, kPatrollerX - cEm01a::kPatrolBehind, 1.0f);
}
} // namespace
