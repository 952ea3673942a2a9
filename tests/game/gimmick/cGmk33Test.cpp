// The boss rooms' chip breaker in a room whose map defines the chips it breaks: the block of cells it scans
// from the screen's edges, what each variant turns into what, the debris of each, and its one-time end.

#include "game/gimmick/cGmk33.h"

#include "engine/world/IceScroll.h"
#include "tests/game/gimmick/cGmkBreakFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

namespace
{
constexpr int32_t kGmk33Width = 40;
constexpr int32_t kGmk33Height = 12;
/// An empty chip no list names.
constexpr uint16_t kGmk33Filler = 59;

class cGmk33Test : public cGmkBreakTest
{
protected:
    virtual int32_t layerCount() const { return 3; }

    cRoom makeRoom() override
    {
        tile('.', 0, 0);
        tile('Z', 0, 60);
        moreLayers(std::vector<std::vector<std::string>>(
            static_cast<size_t>(layerCount() - 1),
            std::vector<std::string>(kGmk33Height, std::string(kGmk33Width, '.'))));
        return cGmkBreakTest::makeRoom();
    }

    static IceScroll& map() { return *cGmkChips::currentMap(); }
    static void paint(int32_t layer, int32_t column, int32_t row, uint16_t number)
    {
        ASSERT_TRUE(map().setChipIndex(layer, column, row, number)) << layer << " " << column << " " << row;
    }

    cGmk33* breaker(uint32_t variant)
    {
        auto* b = new cGmk33(variant, 0x1234u);
        b->attachToLayer(cGmkWork::kLayer, nullptr, true);
        return b;
    }

    /// A breaker of `variant` whose owner raises the trigger on its second frame; returned after the frame
    /// it acted in.
    cGmk33* breakNow(uint32_t variant)
    {
        cGmk33* b = breaker(variant);
        step(1);
        b->setTrigger(1);
        step(1);
        return b;
    }
};

TEST_F(cGmk33Test, ItBreaksTheListedChipsOfTheScreensBottomFiveRowsOnLayersZeroAndOne)
{
    // The screen's bottom edge at y 0: rows -1 to 3, columns from the left edge's (x 120: column 7) on.
    lookAt(320.0f, 120.0f);
    player(300.0f);
    step(1);
    struct cCell
    {
        int32_t column;
        int32_t row;
        bool scanned;
    };
    const cCell cells[] = {{7, 0, true},  {31, 3, true}, {20, 2, true},  {8, 1, true},   {30, 0, true},
                           {12, 3, true}, {6, 0, false}, {32, 2, false}, {10, 4, false}, {25, 11, false},
                           {9, 2, true},  {10, 0, true}, {11, 1, true}};
    struct cVariantCase
    {
        uint32_t variant;
        std::map<uint16_t, uint16_t> breaks;
        size_t pieces;
        int32_t mode;
    };
    const cVariantCase variants[] = {
        {0, {{48, 5}, {49, 0}, {50, 0}, {51, 2}, {52, 2}}, 10, cEffBrokenPiece::kModeLand},
        {1,
         {{48, 5}, {49, 5}, {50, 5}, {51, 6}, {52, 6}, {53, 6}, {54, 2}, {55, 2}, {56, 2}, {57, 0}, {58, 0}},
         1,
         cEffBrokenPiece::kModeFree},
        {7,
         {{48, 5}, {49, 5}, {50, 5}, {51, 6}, {52, 6}, {53, 6}, {54, 2}, {55, 2}, {56, 2}, {57, 0}, {58, 0}},
         1,
         cEffBrokenPiece::kModeFree}};
    for (const cVariantCase& v : variants)
    {
        SCOPED_TRACE(v.variant);
        // Every cell holds one of 48-58 or the filler, differing by layer.
        uint16_t next = 48;
        std::map<std::tuple<int32_t, int32_t, int32_t>, uint16_t> painted;
        for (int32_t layer = 0; layer < 3; ++layer)
        {
            for (const cCell& c : cells)
            {
                const uint16_t number = next;
                next = next == 58             ? kGmk33Filler
                       : next == kGmk33Filler ? 48
                                              : static_cast<uint16_t>(next + 1);
                paint(layer, c.column, c.row, number);
                painted[{layer, c.column, c.row}] = number;
            }
        }
        cGmk33* b = breaker(v.variant);
        step(3);
        EXPECT_FALSE(b->isEndRequested()) << "it waits for its trigger";
        EXPECT_EQ(map().getChipIndex(0, 7, 0), (painted[{0, 7, 0}]));
        b->setTrigger(1);
        step(1);
        EXPECT_TRUE(b->isEndRequested());
        EXPECT_TRUE(b->isFinished());
        size_t broken = 0;
        for (int32_t layer = 0; layer < 3; ++layer)
        {
            for (const cCell& c : cells)
            {
                const uint16_t was = painted[{layer, c.column, c.row}];
                const auto found = v.breaks.find(was);
                const bool breaks = c.scanned && layer < 2 && found != v.breaks.end();
                broken += breaks ? 1 : 0;
                EXPECT_EQ(map().getChipIndex(layer, c.column, c.row), breaks ? found->second : was)
                    << layer << " " << c.column << " " << c.row << " held " << was;
            }
        }
        ASSERT_GT(broken, 5u);
        const std::vector<cGmk33::cBrokenPiece*> debris = bursts<cGmk33::cBrokenPiece>();
        ASSERT_EQ(debris.size(), broken);
        for (const cGmk33::cBrokenPiece* d : debris)
        {
            EXPECT_EQ(d->getPieces().size(), v.pieces);
            EXPECT_EQ(d->getMode(), v.mode);
            EXPECT_EQ(d->getPlacement(), 0x1234u);
            // From the middle of a broken chip of the scan.
            const float column = (d->getHome().x - 8.0f) / 16.0f;
            const float row = (d->getHome().y - 8.0f) / 16.0f;
            EXPECT_NEAR(column, std::round(column), 0.001f);
            EXPECT_NEAR(row, std::round(row), 0.001f);
            EXPECT_GE(column, 7.0f);
            EXPECT_LE(column, 31.0f);
            EXPECT_GE(row, 0.0f);
            EXPECT_LE(row, 3.0f);
        }
        for (cGmk33::cBrokenPiece* d : debris)
        {
            d->requestEnd();
        }
        step(1);
    }
}

TEST_F(cGmk33Test, ChipsTurnedIntoZeroVanish)
{
    lookAt(320.0f, 120.0f);
    step(1);
    paint(0, 10, 1, 49);
    paint(0, 11, 1, 57);
    breakNow(0);
    EXPECT_EQ(map().getChipIndex(0, 10, 1), 0);
    EXPECT_EQ(map().getChipAttr(IceVector3(168.0f, 24.0f, 0.0f)), 0u);
    EXPECT_EQ(map().getChipIndex(0, 11, 1), 57) << "not listed for variant 0";
    breakNow(1);
    EXPECT_EQ(map().getChipIndex(0, 11, 1), 0);
}

TEST_F(cGmk33Test, ARoomWithNothingListedLosesNothingAndTheBreakerStillEnds)
{
    player(300.0f);
    step(1);
    cGmk33* b = breakNow(1);
    EXPECT_TRUE(b->isEndRequested());
    EXPECT_TRUE(b->isFinished());
    EXPECT_TRUE(bursts<cGmk33::cBrokenPiece>().empty());
    EXPECT_EQ(map().getChipIndex(0, 7, 0), 1u) << "the ground stays";
}

/// The same room with a single map layer.
class cGmk33OneLayerTest : public cGmk33Test
{
protected:
    int32_t layerCount() const override { return 1; }
};

TEST_F(cGmk33OneLayerTest, OnAMapOfOneLayerOnlyLayerZeroBreaks)
{
    ASSERT_EQ(map().getLayers().size(), 1u);
    player(300.0f);
    step(1);
    // The camera (320, 112): the screen's bottom edge at y -8 scans rows -1 to 3 from column 7.
    paint(0, 8, 1, 48);
    paint(0, 9, 2, 52);
    breakNow(0);
    EXPECT_EQ(map().getChipIndex(0, 8, 1), 5);
    EXPECT_EQ(map().getChipIndex(0, 9, 2), 2);
    EXPECT_EQ(bursts<cGmk33::cBrokenPiece>().size(), 2u);
}
} // namespace
