// The swimmers and pacers where the data set places them: stage 2's first pool holds a plain and a leaping
// swimmer on its floor, its second pool a generator that fills it and a leaper in the low cave beside it;
// stage 3's room (8, 7) holds a pausing pacer between the ledge and the wall and an attacking one east of the
// wall, each pacing its own stretch of floor; stage 6's pool on the way holds a plain and a leaping swimmer,
// and the basin on the shelf off the way a plain one and the generators that add one of each.

#include "game/enemy/cEm09.h"
#include "game/enemy/cEm10.h"

#include "tests/game/support/cRoomRunner.h"
#include "tests/game/support/cTestActor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
/// Stage 2: the pools' floors and the raised floor beside them.
constexpr float kStageTwoPoolFloor = 272.0f;
constexpr float kStageTwoRaisedFloor = 336.0f;
/// The low cave beside the second pool.
constexpr float kStageTwoCaveLeft = 5072.0f;
constexpr float kStageTwoCaveRight = 5136.0f;
/// Stage 6: the pool's floor in room (13, 11) and the basin's shelf in room (16, 11), with the corridor's floor.
constexpr float kStageSixPoolFloor = 2640.0f;
constexpr float kStageSixShelf = 2784.0f;
constexpr float kStageSixFloor = 2688.0f;
/// Stage 3's room (8, 7): its floor, the west ledge's face and the wall's faces, the east ledge's face.
constexpr float kStageThreeFloor = 1760.0f;
constexpr float kStageThreeLedgeWest = 3264.0f;
constexpr float kStageThreeWallLeft = 3392.0f;
constexpr float kStageThreeWallRight = 3408.0f;
constexpr float kStageThreeLedgeEast = 3536.0f;

class cStagePacersSwimmersTest : public cRoomRunner
{
protected:
    template <class T> std::vector<T*> onEnemyLayer()
    {
        return live<T>(6);
    }
};

TEST_F(cStagePacersSwimmersTest, StageTwosPoolsHoldTheirSwimmersAndTheSecondOnesGeneratorFillsIt)
{
    registerTypes({});
    (void)standInPlayer(1680.0f, kStageTwoRaisedFloor);
    lookAt(1800.0f, 360.0f);
    ASSERT_TRUE(loadRoom("Patch:map02.stb", "map02.scb"));
    ASSERT_TRUE(runUntil([&] { return !onEnemyLayer<cEm10a>().empty() && !onEnemyLayer<cEm10b>().empty(); }, 60));
    step(1);
    const auto plain = onEnemyLayer<cEm10a>();
    const auto leaping = onEnemyLayer<cEm10b>();
    ASSERT_EQ(plain.size(), 1u);
    ASSERT_EQ(leaping.size(), 1u);
    for (cEm10* e : {static_cast<cEm10*>(plain[0]), static_cast<cEm10*>(leaping[0])})
    {
        EXPECT_FLOAT_EQ(e->getPos().y, kStageTwoPoolFloor);
        EXPECT_EQ(e->waterAt(e->getPos()), cEm10::kInWater);
    }

    // The second pool: the player on the raised floor west of it, within the generator's reach.
    (void)standInPlayer(4900.0f, kStageTwoRaisedFloor);
    lookAt(5000.0f, 360.0f);
    step(200);
    std::vector<cEm10*> pool;
    cEm10* cave = nullptr;
    for (cEm10* e : onEnemyLayer<cEm10>())
    {
        if (e->getPos().x >= kStageTwoCaveLeft && e->getPos().x <= kStageTwoCaveRight)
        {
            cave = e;
        }
        else if (e->getPos().x > 4800.0f)
        {
            pool.push_back(e);
        }
    }
    ASSERT_NE(cave, nullptr) << "the cave's leaper";
    EXPECT_FLOAT_EQ(cave->getPos().y, kStageTwoPoolFloor);
    EXPECT_EQ(pool.size(), 2u) << "the generator's two";
    for (cEm10* e : pool)
    {
        EXPECT_FLOAT_EQ(e->getPos().y, kStageTwoPoolFloor);
        EXPECT_EQ(e->waterAt(e->getPos()), cEm10::kInWater);
    }
}

TEST_F(cStagePacersSwimmersTest, StageSixsWatersHoldSwimmersInThePoolOnTheWayAndTheBasinOnTheShelf)
{
    struct cCase
    {
        const char* what;
        float playerX;
        float floorY;
        size_t plain;
        size_t leaping;
        int32_t wait;
    };
    // The basin's generators add a plain and a leaping swimmer to the one placed there.
    const cCase cases[] = {
        {"the pool on the way", 5300.0f, kStageSixPoolFloor, 1, 1, 60},
        {"the basin on the shelf", 6800.0f, kStageSixShelf, 2, 1, 300},
    };
    registerTypes({});
    (void)standInPlayer(cases[0].playerX, kStageSixFloor);
    lookAt(cases[0].playerX, kStageSixFloor + 64.0f);
    ASSERT_TRUE(loadRoom("Patch:map06.stb", "map06.scb"));
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        (void)standInPlayer(c.playerX, kStageSixFloor);
        lookAt(c.playerX, kStageSixFloor + 64.0f);
        const auto inWater = [&]
        {
            std::vector<cEm10*> out;
            for (cEm10* e : onEnemyLayer<cEm10>())
            {
                if (e->getPos().y == c.floorY && std::fabs(e->getPos().x - c.playerX) < 240.0f)
                {
                    out.push_back(e);
                }
            }
            return out;
        };
        ASSERT_TRUE(runUntil(
            [&]
            {
                size_t leaping = 0;
                for (cEm10* e : inWater())
                {
                    leaping += dynamic_cast<cEm10b*>(e) != nullptr ? 1 : 0;
                }
                return inWater().size() - leaping >= c.plain && leaping >= c.leaping;
            },
            c.wait));
        step(1);
        for (cEm10* e : inWater())
        {
            EXPECT_EQ(e->waterAt(e->getPos()), cEm10::kInWater);
        }
    }
}

TEST_F(cStagePacersSwimmersTest, StageThreesPacersKeepToTheirFloorsBetweenTheLedgesAndTheWall)
{
    registerTypes({});
    (void)standInPlayer(3240.0f, kStageThreeFloor + 16.0f);
    lookAt(3400.0f, 1800.0f);
    ASSERT_TRUE(loadRoom("Patch:map03.stb", "map03.scb"));
    // The set layer places them once every type's sprite sets have loaded, which takes the more frames the
    // more kinds the stage places.
    ASSERT_TRUE(runUntil([&] { return !onEnemyLayer<cEm09a>().empty() && !onEnemyLayer<cEm09b>().empty(); }, 60));
    step(1);
    const auto pausing = onEnemyLayer<cEm09a>();
    const auto attacking = onEnemyLayer<cEm09b>();
    ASSERT_EQ(pausing.size(), 1u);
    ASSERT_EQ(attacking.size(), 1u);
    float low = pausing[0]->getPos().x;
    float high = low;
    for (int32_t f = 0; f < 600; ++f)
    {
        step(1);
        ASSERT_FLOAT_EQ(pausing[0]->getPos().y, kStageThreeFloor) << f;
        ASSERT_FLOAT_EQ(attacking[0]->getPos().y, kStageThreeFloor) << f;
        low = std::min(low, pausing[0]->getPos().x);
        high = std::max(high, pausing[0]->getPos().x);
        ASSERT_GT(attacking[0]->getPos().x, kStageThreeWallRight) << f;
        ASSERT_LT(attacking[0]->getPos().x, kStageThreeLedgeEast) << f;
    }
    EXPECT_GT(low, kStageThreeLedgeWest);
    EXPECT_LT(high, kStageThreeWallLeft);
    EXPECT_GT(high - low, 30.0f) << "it paced";
}
} // namespace
