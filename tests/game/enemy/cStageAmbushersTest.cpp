// The leaping ambushers, the ring sleepers and the leaping walkers where the stage data places them: enemy
// 21 in the fifth stage's rooms (10, 7) and (12, 7), enemies 23 and 29 in the sixth stage's rooms (15, 11)
// to (17, 11).

#include "game/enemy/cEm21.h"
#include "game/enemy/cEm23.h"
#include "game/enemy/cEm29.h"

#include "tests/game/gimmick/cStage01Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
using cStageAmbushersTest = cStage01TorhavenTest;

template <class T> std::vector<T*> stageAmbushersIn(IceSceneContext& context)
{
    std::vector<T*> out;
    for (const auto& child : context.getLayer(6)->getChildren())
    {
        if (auto* w = dynamic_cast<T*>(child.get()); w != nullptr && !w->isEndRequested())
        {
            out.push_back(w);
        }
    }
    std::sort(out.begin(), out.end(), [](T* a, T* b) { return a->getPos().x < b->getPos().x; });
    return out;
}

TEST_F(cStageAmbushersTest, StageFiveHidesHoppersUnderTheCorridorAndTheNearOneLeapsOut)
{
    ASSERT_NE(enterStage(4120.0f, 1712.0f, "Patch:map05.stb", "map05.scb"), nullptr);
    std::vector<cEm21a*> hoppers;
    ASSERT_TRUE(runUntil(
        [&]
        {
            hoppers = stageAmbushersIn<cEm21a>(context());
            return hoppers.size() == 2u;
        },
        60));
    EXPECT_FLOAT_EQ(hoppers[0]->getHomePos().x, 4150.0f);
    EXPECT_EQ(hoppers[0]->getFlags(), 1u);
    EXPECT_EQ(hoppers[1]->getFlags(), 3u);
    // The near one has him within 128 px in front: it leaps out and lands on the corridor's floor; the one
    // behind the area of flags 3 stays hidden.
    ASSERT_TRUE(runUntil([&] { return hoppers[0]->getMoveMode() == cEm21Base::kGrounded &&
                                      (hoppers[0]->getHitFlags() & cHitWork::kHitActive) != 0; },
                         120));
    EXPECT_FLOAT_EQ(hoppers[0]->getPos().y, 1712.0f);
    EXPECT_LT(hoppers[1]->getPos().y, 1680.0f);
    EXPECT_EQ(hoppers[1]->getHitFlags() & cHitWork::kHitActive, 0u);
}

TEST_F(cStageAmbushersTest, StageSixOpensASleeperInTheOpenRoom)
{
    ASSERT_NE(enterStage(6300.0f, 2688.0f, "Patch:map06.stb", "map06.scb"), nullptr);
    std::vector<cEm23*> sleepers;
    ASSERT_TRUE(runUntil(
        [&]
        {
            sleepers = stageAmbushersIn<cEm23>(context());
            return sleepers.size() == 2u;
        },
        60));
    EXPECT_EQ(sleepers[0]->getFlags(), 1u);
    EXPECT_EQ(sleepers[1]->getFlags(), 0u);
    ASSERT_TRUE(runUntil([&] { return sleepers[1]->isOpened(); }, 60));
    EXPECT_TRUE(runUntil([&] { return !sleepers[1]->ringShots().empty(); }, 30));
}

TEST_F(cStageAmbushersTest, StageSixWakesTheWalkersUnderTheShelf)
{
    ASSERT_NE(enterStage(7020.0f, 2688.0f, "Patch:map06.stb", "map06.scb"), nullptr);
    std::vector<cEm29*> walkers;
    ASSERT_TRUE(runUntil(
        [&]
        {
            // The one of room (16, 11) lies beyond the placing range.
            walkers = stageAmbushersIn<cEm29>(context());
            walkers.erase(std::remove_if(walkers.begin(), walkers.end(),
                                         [](cEm29* w) { return w->getPos().x < 6800.0f; }),
                          walkers.end());
            return walkers.size() == 2u;
        },
        60));
    EXPECT_EQ(walkers[0]->getFlags(), 2u);
    EXPECT_EQ(walkers[1]->getFlags(), 1u);
    for (cEm29* w : walkers)
    {
        EXPECT_FLOAT_EQ(w->getPos().y, 2688.0f);
    }
    // Both near ones face him and wake.
    const auto awake = [](cEm29* w)
    { return w->getObjSeq().getObjSeq()->getCurrentHash() != cEm29Names::kMotions[cEm29::kMotionStay]; };
    EXPECT_TRUE(runUntil([&] { return awake(walkers[0]) && awake(walkers[1]); }, 30));
}
} // namespace
