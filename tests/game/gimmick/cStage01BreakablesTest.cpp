// Stage 1's breakables as the data set places them: each stands where its map chips and floor expect it,
// and the tunnel at the upper corridor's east end opens when its walls are struck.

#include "game/gimmick/cGmk02.h"
#include "game/gimmick/cGmk05.h"
#include "game/gimmick/cGmk08.h"
#include "game/gimmick/cGmk27.h"

#include "engine/world/IceScroll.h"
#include "game/gimmick/cGmkChips.h"
#include "tests/game/gimmick/cGmkBreakFixture.h"
#include "tests/game/gimmick/cStage01Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
using cStage01BreakablesTest = cStage01RoomTest;

TEST_F(cStage01BreakablesTest, TheEastEndOfTheUpperCorridorHoldsItsBreakablesAndItsTunnelOpens)
{
    registerTypes({});
    // The dip and the door first, then the east end.
    lookAt(4560.0f, 1800.0f);
    ASSERT_TRUE(loadRoom("Patch:map01.stb", "map01.scb"));
    ASSERT_TRUE(runUntil([&] { return standing<cGmk08>().size() == 1; }, 60));
    step(2);
    EXPECT_EQ(standing<cGmk05>().size(), 4u);
    // The crumbling blocks stand on the dip's edges, their tops at the floor's.
    for (cGmk05* b : standing<cGmk05>())
    {
        EXPECT_FLOAT_EQ(b->getPos().y, 1712.0f);
    }
    lookAt(5000.0f, 1800.0f);
    ASSERT_TRUE(
        runUntil([&] { return standing<cGmk02>().size() == 3 && standing<cGmk27>().size() == 1; }, 60));
    step(2);
    const std::vector<cGmk27*> blocks = standing<cGmk27>();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0]->getObjSeq().getObjSeq()->getCurrentHash(), cGmk27::kBlock07);
    // Every wall found its kind under it: one of kind 0, two of kind 2.
    std::vector<int32_t> kinds;
    for (cGmk02* w : standing<cGmk02>())
    {
        kinds.push_back(w->getVariant());
    }
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<int32_t>{0, 2, 2}));

    // The tunnel (y 1712-1744) is solid at x 5072-5104 until its walls break.
    IceScroll& map = *cGmkChips::currentMap();
    for (const float x : {5080.0f, 5096.0f})
    {
        EXPECT_EQ(map.getChipAttr(IceVector3(x, 1720.0f, 0.0f)) & 0xFF, 16u) << x;
        EXPECT_EQ(map.getChipAttr(IceVector3(x, 1736.0f, 0.0f)) & 0xFF, 16u) << x;
    }
    for (cGmk02* w : standing<cGmk02>())
    {
        auto* a = new cScriptedAttacker(6);
        a->attachToLayer(kPlayerLayer, nullptr, true);
        step(1);
        cScriptedAttacker::deliver(*w, *a, true);
        step(1);
        EXPECT_TRUE(w->isFinished());
    }
    for (const float x : {5080.0f, 5096.0f, 5112.0f})
    {
        EXPECT_EQ(map.getChipAttr(IceVector3(x, 1720.0f, 0.0f)), 0u) << x;
        EXPECT_EQ(map.getChipAttr(IceVector3(x, 1736.0f, 0.0f)), 0u) << x;
    }
}
} // namespace
