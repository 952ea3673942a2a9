// The floor and ceiling walkers and the lobbers where the data set places them: on stage 4's row 7 the two
// lying in wait in room (1, 7), the generator of floor walkers there and the ceiling walker before the drop;
// on stage 5's row 7 a lobber of each form in room (14, 7), and their patrol there.

#include "game/enemy/cEm16.h"
#include "game/enemy/cEm19.h"

#include "tests/game/gimmick/cStage01Fixture.h"
#include "tests/game/support/cTestActor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace
{
constexpr float kWalkersFloorY = 1712.0f;
constexpr float kWalkersCeilingY = 1904.0f;
/// Frames the lobbers are watched on patrol: a whole walk cycle of each form (one, two and three walks with
/// an attack after each) takes about 300.
constexpr int32_t kLobbersPatrolFrames = 400;

class cStageWalkersLobbersTest : public cStage01RoomTest
{
protected:
    template <class T> T* placedNear(float x, float within = 1.0f)
    {
        for (const auto& child : context().getLayer(6)->getChildren())
        {
            if (auto* e = dynamic_cast<T*>(child.get());
                e != nullptr && !e->isEndRequested() && std::fabs(e->getPos().x - x) < within)
            {
                return e;
            }
        }
        return nullptr;
    }
};

TEST_F(cStageWalkersLobbersTest, StageFoursWalkersWaitAndHangBeforeTheDrop)
{
    registerTypes({});
    cTestActor* player = standInPlayer(560.0f, kWalkersFloorY);
    lookAt(600.0f, kWalkersFloorY + 80.0f);
    ASSERT_TRUE(loadRoom("Patch:map04.stb", "map04.scb"));
    cEm16a* floor = nullptr;
    cEm16b* ceiling = nullptr;
    ASSERT_TRUE(runUntil(
        [&]
        {
            floor = placedNear<cEm16a>(700.0f);
            ceiling = placedNear<cEm16b>(760.0f);
            return floor != nullptr && ceiling != nullptr;
        },
        30));
    step(2);
    EXPECT_FALSE(floor->getOwnVisible());
    EXPECT_FALSE(ceiling->getOwnVisible());
    EXPECT_TRUE(ceiling->isOnCeiling());
    EXPECT_NEAR(ceiling->getPos().y, kWalkersCeilingY, 0.01f);
    // The player walks past both: they show themselves behind him.
    for (float x = 560.0f; x < 1000.0f && !(floor->getOwnVisible() && ceiling->getOwnVisible()); x += 4.0f)
    {
        player->setPos(IceVector3(x, kWalkersFloorY, 0.0f));
        lookAt(x, kWalkersFloorY + 80.0f);
        step(1);
    }
    EXPECT_TRUE(floor->getOwnVisible());
    EXPECT_TRUE(ceiling->getOwnVisible());
    EXPECT_EQ(floor->getDirection(), 0);

    // Before the drop into the boss room one walks the ceiling.
    player->setPos(IceVector3(3150.0f, kWalkersFloorY, 0.0f));
    lookAt(3250.0f, kWalkersFloorY + 80.0f);
    cEm16b* hanging = nullptr;
    ASSERT_TRUE(runUntil([&] { return (hanging = placedNear<cEm16b>(3220.0f, 8.0f)) != nullptr; }, 30));
    step(2);
    EXPECT_TRUE(hanging->isOnCeiling());
    EXPECT_NEAR(hanging->getPos().y, kWalkersCeilingY, 0.01f);
}

TEST_F(cStageWalkersLobbersTest, StageFoursFloorWalkersGeneratorPutsOneOnTheFloorAheadOfThePlayer)
{
    registerTypes({});
    (void)standInPlayer(820.0f, kWalkersFloorY);
    lookAt(820.0f, kWalkersFloorY + 80.0f);
    ASSERT_TRUE(loadRoom("Patch:map04.stb", "map04.scb"));
    // Any floor walker but the one placed at x 700.
    const auto generated = [&]() -> cEm16a*
    {
        for (const auto& child : context().getLayer(6)->getChildren())
        {
            if (auto* e = dynamic_cast<cEm16a*>(child.get());
                e != nullptr && !e->isEndRequested() && std::fabs(e->getPos().x - 700.0f) > 1.0f)
            {
                return e;
            }
        }
        return nullptr;
    };
    ASSERT_TRUE(runUntil([&] { return generated() != nullptr; }, 200));
    step(2);
    EXPECT_FALSE(generated()->isOnCeiling());
    // On the floor ahead of him: the corridor's, or the higher floor of room (2, 7) east of the gaps' pit.
    EXPECT_TRUE(generated()->getPos().y == kWalkersFloorY || generated()->getPos().y == kWalkersFloorY + 16.0f)
        << generated()->getPos().x << ", " << generated()->getPos().y;
    EXPECT_GT(generated()->getPos().x, 820.0f);
}

TEST_F(cStageWalkersLobbersTest, StageFivesLobbersPatrolTheQuietRoom)
{
    registerTypes({});
    (void)standInPlayer(5560.0f, kWalkersFloorY);
    lookAt(5760.0f, kWalkersFloorY + 80.0f);
    ASSERT_TRUE(loadRoom("Patch:map05.stb", "map05.scb"));
    struct cCase
    {
        float x;
        uint32_t flags;
    };
    const std::vector<cCase> cases = {{5640.0f, 0}, {5720.0f, 1}, {5800.0f, 2}, {5880.0f, 3}};
    ASSERT_TRUE(runUntil(
        [&]
        {
            for (const cCase& c : cases)
            {
                if (placedNear<cEm19>(c.x, 4.0f) == nullptr)
                {
                    return false;
                }
            }
            return true;
        },
        30));
    step(2);
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.x);
        cEm19* lobber = placedNear<cEm19>(c.x, 4.0f);
        ASSERT_NE(lobber, nullptr);
        EXPECT_EQ(lobber->getFlags(), c.flags);
        EXPECT_STREQ(lobber->getSpriteFile(), c.flags >= 2 ? cEm19::kStrongSpriteSet : cEm19::kSpriteSet);
        EXPECT_FLOAT_EQ(lobber->getPos().y, kWalkersFloorY);
        EXPECT_NE(lobber->getObjSeq().getObjSeq(), nullptr) << "its sprite set is loaded";
    }
    // The patrol: each walks short steps about its home, an attack after one walk, after two and after three
    // (its walk cycle counting 1, 2, 3), and never strays farther from home than where it turns back (240)
    // and a retreat's step (40).
    struct cPatrol
    {
        IceWeakLink<cEm19> lobber;
        float home = 0.0f;
        float least = 0.0f;
        float most = 0.0f;
        float farthest = 0.0f;
        std::set<int32_t> cycles{};
    };
    std::vector<cPatrol> patrols;
    for (const cCase& c : cases)
    {
        cEm19* lobber = placedNear<cEm19>(c.x, 4.0f);
        EXPECT_NEAR(lobber->getHomeX(), c.x, 4.0f) << "its home is where it was placed";
        patrols.push_back(
            {IceWeakLink<cEm19>(lobber), lobber->getHomeX(), lobber->getPos().x, lobber->getPos().x});
    }
    for (int32_t f = 0; f < kLobbersPatrolFrames; ++f)
    {
        step(1);
        for (cPatrol& p : patrols)
        {
            ASSERT_NE(p.lobber.get(), nullptr);
            const float x = p.lobber->getPos().x;
            p.least = std::min(p.least, x);
            p.most = std::max(p.most, x);
            p.farthest = std::max(p.farthest, std::fabs(x - p.home));
            p.cycles.insert(p.lobber->getWalkCycle());
        }
    }
    for (const cPatrol& p : patrols)
    {
        SCOPED_TRACE(p.home);
        EXPECT_GE(p.most - p.least, 24.0f) << "it walked a step at least";
        EXPECT_LE(p.farthest, 240.0f + 40.0f);
        EXPECT_EQ(p.cycles, (std::set<int32_t>{1, 2, 3})) << "attacks between one, two and three walks";
    }
}
} // namespace
