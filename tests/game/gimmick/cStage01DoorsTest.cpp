// Stage 1's doors, candles and tutorial post as the data set places them along the upper corridor: each
// stands where a player walking from the start meets it, and a candle breaks where it hangs.

#include "game/gimmick/cGmk01.h"
#include "game/gimmick/cGmk12.h"
#include "game/gimmick/cGmk13.h"

#include "tests/game/gimmick/cGmkBreakFixture.h"
#include "tests/game/gimmick/cStage01Fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using cStage01DoorsTest = cStage01RoomTest;

TEST_F(cStage01DoorsTest, ThePostTheCandlesAndTheDoorwaysStandAlongTheUpperCorridor)
{
    registerTypes({});
    lookAt(700.0f, 1800.0f);
    ASSERT_TRUE(loadRoom("Patch:map01.stb", "map01.scb"));
    ASSERT_TRUE(runUntil([&] { return standing<cGmk13>().size() == 1 && !standing<cGmk12>().empty(); }, 60));
    step(2);
    EXPECT_FLOAT_EQ(standing<cGmk13>()[0]->getPos().x, 640.0f) << "the post in the first room";
    EXPECT_FLOAT_EQ(standing<cGmk13>()[0]->getPos().y, 1712.0f) << "on the floor";
    ASSERT_EQ(standing<cGmk12>().size(), 1u);
    cGmk12* candle = standing<cGmk12>()[0];
    EXPECT_FLOAT_EQ(candle->getPos().x, 760.0f);

    // The candle breaks where it hangs when struck.
    auto* a = new cScriptedAttacker(6);
    a->attachToLayer(kPlayerLayer, nullptr, true);
    step(1);
    cScriptedAttacker::deliver(*candle, *a, true);
    step(1);
    EXPECT_TRUE(candle->isFinished());

    // Each doorway is two doors on one spot, one for each way through.
    for (const float x : {1200.0f, 3400.0f})
    {
        const auto here = [&]
        {
            std::vector<cGmk01*> out;
            for (cGmk01* door : standing<cGmk01>())
            {
                if (door->getPos().x == x)
                {
                    out.push_back(door);
                }
            }
            return out;
        };
        lookAt(x, 1800.0f);
        ASSERT_TRUE(runUntil([&] { return here().size() == 2; }, 60)) << x;
        step(2);
        EXPECT_EQ(here().size(), 2u) << x;
        for (cGmk01* door : here())
        {
            EXPECT_FLOAT_EQ(door->getPos().y, 1712.0f);
        }
    }
}
} // namespace
