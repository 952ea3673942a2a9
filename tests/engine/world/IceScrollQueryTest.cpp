#include "engine/world/IceScroll.h"

#include "IceScrollTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using datagen::ScrollMapDesc;

constexpr float kJustOutside = 1.0f / 256.0f;
constexpr uint32_t kFlag = 0x100;

struct Tile
{
    char symbol;
    uint32_t attr;
};

/// A map of 16-pixel chips drawn as text, top row first: '.' is chip 0 (empty), each tile the chip after it.
/// Every block of the layer is a block of its own, bw × bh chips.
ScrollMapDesc textMap(const std::vector<std::string>& rows, const std::vector<Tile>& tiles, uint8_t bw = 1,
                      uint8_t bh = 1)
{
    ScrollMapDesc map;
    map.blockWidth = bw;
    map.blockHeight = bh;
    map.chipDefs.assign(tiles.size() + 1, {0.0f, 1.0f});
    map.chipAttrs.push_back(0);
    for (const Tile& tile : tiles)
    {
        map.chipAttrs.push_back(tile.attr);
    }
    const auto chipOf = [&](char symbol)
    {
        for (size_t i = 0; i < tiles.size(); ++i)
        {
            if (tiles[i].symbol == symbol)
            {
                return static_cast<uint16_t>(i + 1);
            }
        }
        return uint16_t{0};
    };
    const int32_t blocksWide = static_cast<int32_t>(rows[0].size()) / bw;
    const int32_t blocksHigh = static_cast<int32_t>(rows.size()) / bh;
    datagen::ScrollLayerDesc layer{static_cast<uint8_t>(blocksWide), static_cast<uint8_t>(blocksHigh), 0, {}};
    for (int32_t br = 0; br < blocksHigh; ++br)
    {
        for (int32_t bc = 0; bc < blocksWide; ++bc)
        {
            layer.blocks.push_back(static_cast<uint16_t>(map.blocks.size()));
            std::vector<uint16_t>& block = map.blocks.emplace_back();
            for (int32_t k = 0; k < bh; ++k)
            {
                for (int32_t l = 0; l < bw; ++l)
                {
                    block.push_back(chipOf(rows[static_cast<size_t>(br * bh + k)][static_cast<size_t>(bc * bw + l)]));
                }
            }
        }
    }
    map.layers.push_back(layer);
    return map;
}

IceScroll::SPtr scrollOf(const std::vector<std::string>& rows, const std::vector<Tile>& tiles, uint8_t bw = 1,
                         uint8_t bh = 1)
{
    return scrolltest::makeScroll(textMap(rows, tiles, bw, bh));
}

IceVector3 at(float x, float y)
{
    return {x, y, 0.0f};
}

// The surface height T at in-chip x 5 and 13 of every slope, worked out by hand for 16-pixel chips.
struct SlopeCase
{
    uint32_t shape;
    int32_t t5;
    int32_t t13;
};
constexpr SlopeCase kSlopeCases[] = {
    {1, 5, 13},   {2, 2, 6},    {3, 10, 14},  {4, 1, 3},    {5, 5, 7},    {6, 9, 11},   {7, 13, 15},
    {8, 0, 1},    {9, 2, 3},    {10, 4, 5},   {11, 6, 7},   {12, 8, 9},   {13, 10, 11}, {14, 12, 13},
    {15, 14, 15}, {17, 10, 2},  {18, 5, 1},   {19, 13, 9},  {20, 2, 0},   {21, 6, 4},   {22, 10, 8},
    {23, 14, 12}, {24, 1, 0},   {25, 3, 2},   {26, 5, 4},   {27, 7, 6},   {28, 9, 8},   {29, 11, 10},
    {30, 13, 12}, {31, 15, 14},
};

/// One slope chip between empty columns, with a flag bit that must survive above the surface.
IceScroll::SPtr slopeScroll(uint32_t shape)
{
    return scrollOf({".s."}, {{'s', shape | kFlag}});
}
} // namespace

TEST(IceScrollQueryTest, SlopesAreSolidUpToTheirSurface)
{
    for (const SlopeCase& c : kSlopeCases)
    {
        IceScroll::SPtr scroll = slopeScroll(c.shape);
        for (const auto& [e, t] : {std::pair{5, c.t5}, std::pair{13, c.t13}})
        {
            const float x = 16.0f + static_cast<float>(e) + 0.5f;
            EXPECT_EQ(scroll->getChipAttr(at(x, static_cast<float>(t) + 0.9f)), c.shape | kFlag)
                << c.shape << " at " << e;
            if (t < 15)
            {
                EXPECT_EQ(scroll->getChipAttr(at(x, static_cast<float>(t + 1))), kFlag) << c.shape << " at " << e;
            }
            // From the chip's floor the point rises to just above the surface.
            uint8_t moved = 0;
            EXPECT_EQ(scroll->probeSolidPlusY(at(x, 0.0f), 0, moved), static_cast<float>(t + 1)) << c.shape;
            EXPECT_EQ(moved, 1);
        }
    }
}

TEST(IceScrollQueryTest, HorizontalProbesSeeTheSameSlopes)
{
    // Every in-chip point of every slope: the horizontal probes move a point exactly when the table makes it
    // solid, and a point pushed out lands on the first free pixel beside the surface.
    for (const SlopeCase& c : kSlopeCases)
    {
        IceScroll::SPtr scroll = slopeScroll(c.shape);
        const bool falling = c.shape > IceScroll::kShapeSolid;
        for (int32_t g = 0; g < 16; ++g)
        {
            const float y = static_cast<float>(g) + 0.5f;
            for (int32_t e = 0; e < 16; ++e)
            {
                const float x = 16.0f + static_cast<float>(e);
                const bool solid = (scroll->getChipAttr(at(x, y)) & IceScroll::kShapeMask) != 0;
                uint8_t movedPlus = 0;
                uint8_t movedMinus = 0;
                const float plus = scroll->probeSolidPlusX(at(x, y), 0, movedPlus);
                const float minus = scroll->probeSolidMinusX(at(x, y), 0, movedMinus);
                EXPECT_EQ(movedPlus == 1, solid) << c.shape << " (" << e << ", " << g << ")";
                EXPECT_EQ(movedMinus == 1, solid) << c.shape << " (" << e << ", " << g << ")";
                if (!solid)
                {
                    continue;
                }
                // Where the surface lies outside the chip, the probes follow the slope's line into the
                // neighbour; the cases below pin that down.
                const auto shapeAt = [&](float px) { return scroll->getChipAttr(at(px, y)) & IceScroll::kShapeMask; };
                if (falling)
                {
                    EXPECT_FLOAT_EQ(x + minus, 16.0f - kJustOutside);
                    if (x + plus <= 32.0f)
                    {
                        EXPECT_EQ(shapeAt(x + plus), 0u) << c.shape << " (" << e << ", " << g << ")";
                        EXPECT_EQ(shapeAt(x + plus - 1.0f), c.shape);
                    }
                }
                else
                {
                    EXPECT_FLOAT_EQ(x + plus, 32.0f);
                    if (x + minus >= 16.0f)
                    {
                        EXPECT_EQ(shapeAt(x + minus), 0u) << c.shape << " (" << e << ", " << g << ")";
                        EXPECT_EQ(shapeAt(x + minus + 1.0f), c.shape);
                    }
                }
            }
        }
    }
    // The inverses the table implies, at in-chip y 6: shape 1 x 6, shape 2 x 12, shape 3 from x 0 on (6 is
    // below its half), shape 17 below x 10, shape 19 below x 20 (the whole chip).
    uint8_t moved = 0;
    EXPECT_EQ(slopeScroll(1)->probeSolidMinusX(at(30.0f, 6.0f), 0, moved), 22.0f - kJustOutside - 30.0f);
    EXPECT_EQ(slopeScroll(2)->probeSolidMinusX(at(30.0f, 6.0f), 0, moved), 28.0f - kJustOutside - 30.0f);
    EXPECT_EQ(slopeScroll(3)->probeSolidMinusX(at(30.0f, 6.0f), 0, moved), 12.0f - kJustOutside - 30.0f);
    EXPECT_EQ(slopeScroll(17)->probeSolidPlusX(at(17.0f, 6.0f), 0, moved), 26.0f - 17.0f);
    EXPECT_EQ(slopeScroll(19)->probeSolidPlusX(at(17.0f, 6.0f), 0, moved), 36.0f - 17.0f);
}

TEST(IceScrollQueryTest, ProbesLeaveSolidChips)
{
    // Column 2, row 0 is solid under an empty chip; column 1 holds a 45° slope.
    IceScroll::SPtr scroll = scrollOf({"....",
                                       "....",
                                       ".s#."},
                                      {{'#', IceScroll::kShapeSolid}, {'s', 1}});
    uint8_t moved = 0;
    EXPECT_NEAR(scroll->probeSolidPlusY(at(40.9f, 15.9f), 0, moved), 0.1f, 1e-5f);
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(scroll->probeSolidPlusY(at(21.0f, 3.0f), 0, moved), 3.0f);
    EXPECT_EQ(scroll->getChipAttr(at(21.0f, 5.0f)), 1u);
    EXPECT_EQ(scroll->getChipAttr(at(21.0f, 6.0f)), 0u);

    // Above the surface nothing moves, and the flag is cleared even when it was set before.
    moved = 1;
    EXPECT_EQ(scroll->probeSolidPlusY(at(21.0f, 8.0f), 0, moved), 0.0f);
    EXPECT_EQ(moved, 0);

    EXPECT_EQ(scroll->probeSolidPlusX(at(36.0f, 4.0f), 0, moved), 12.0f);
    // Leftward out of the square into the slope, which is solid there: out through the slope's surface.
    EXPECT_EQ(scroll->probeSolidMinusX(at(36.0f, 4.0f), 0, moved), 20.0f - kJustOutside - 36.0f);
    // Down out of the bottom row lands in the bottom row again: the point is never pushed out.
    EXPECT_EQ(scroll->probeSolidMinusY(at(36.0f, 4.0f), 0, moved), 0.0f);

    IceScroll::SPtr ceiling = scrollOf({".", "#", "."}, {{'#', IceScroll::kShapeSolid}});
    EXPECT_EQ(ceiling->probeSolidMinusY(at(5.0f, 20.0f), 0, moved), -(4.0f + kJustOutside));
    EXPECT_EQ(moved, 1);
}

TEST(IceScrollQueryTest, StopMaskEndsTheScan)
{
    IceScroll::SPtr scroll = scrollOf({".", "b", "a"},
                                      {{'a', IceScroll::kShapeSolid | 0x100}, {'b', IceScroll::kShapeSolid | 0x200}});
    uint8_t moved = 1;
    EXPECT_EQ(scroll->probeSolidPlusY(at(4.0f, 4.0f), 0x100, moved), 0.0f);
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(scroll->probeSolidPlusY(at(4.0f, 4.0f), 0x200, moved), 12.0f);
    EXPECT_EQ(moved, 1);
}

TEST(IceScrollQueryTest, ScansStopAtTwoBlocks)
{
    // Blocks of 1 × 2 chips: vertical scans look at 4 chips, horizontal ones at 2. A scan ends on the chip
    // it leaves into, so 3 solid chips can be crossed vertically and 1 horizontally.
    const std::vector<Tile> tiles = {{'#', IceScroll::kShapeSolid}};
    uint8_t moved = 1;
    IceScroll::SPtr three = scrollOf({"...", "#..", "#..", "#.."}, tiles, 1, 2);
    IceScroll::SPtr four = scrollOf({"#..", "#..", "#..", "##."}, tiles, 1, 2);
    EXPECT_EQ(three->probeSolidPlusY(at(4.0f, 0.5f), 0, moved), 47.5f);
    EXPECT_EQ(four->probeSolidPlusY(at(4.0f, 0.5f), 0, moved), 0.0f);
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(three->probeSolidPlusX(at(0.5f, 0.5f), 0, moved), 15.5f);
    EXPECT_EQ(four->probeSolidPlusX(at(0.5f, 0.5f), 0, moved), 0.0f);
    EXPECT_EQ(moved, 0);

    // A chip of shape 32 or more is not solid but holds the scan until its limit runs out.
    IceScroll::SPtr stuck = scrollOf({".", "x"}, {{'x', 40 | kFlag}});
    EXPECT_EQ(stuck->getChipAttr(at(4.0f, 4.0f)), 0u);
    EXPECT_EQ(stuck->probeSolidPlusY(at(4.0f, 4.0f), 0, moved), 0.0f);
    EXPECT_EQ(moved, 0);
}

TEST(IceScrollQueryTest, PointsOutsideTheMapUseItsEdgeChips)
{
    // Row 0: a rising slope, an empty chip, a falling slope.
    IceScroll::SPtr scroll = scrollOf({"#..", "r.f"}, {{'r', 1}, {'f', 17}, {'#', IceScroll::kShapeSolid}});
    // Just left of the map the in-chip x stays negative (surface at -3); further out it is 0.
    EXPECT_EQ(scroll->getChipAttr(at(-3.5f, 0.0f)), 0u);
    EXPECT_EQ(scroll->getChipAttr(at(-3.5f, -3.0f)), 1u);
    EXPECT_EQ(scroll->getChipAttr(at(-20.0f, 0.0f)), 1u);
    EXPECT_EQ(scroll->getChipAttr(at(-3.5f, -20.0f)), 0u);
    // Past the right edge: the last column's rightmost pixel, where the falling slope is 1 pixel high.
    EXPECT_EQ(scroll->getChipAttr(at(1e6f, 0.0f)), 17u);
    EXPECT_EQ(scroll->getChipAttr(at(1e6f, 1.0f)), 0u);
    // Above the top: the top row's top pixel.
    EXPECT_EQ(scroll->getChipAttr(at(2.0f, 1e6f)), IceScroll::kShapeSolid);
    EXPECT_EQ(scroll->getChipAttr(at(2.0f, 1e30f)), IceScroll::kShapeSolid);
    EXPECT_EQ(scroll->getChipAttr(at(-1e30f, -1e30f)), 1u);

    uint8_t moved = 0;
    // From in-chip y -3 to just above the slope's surface at in-chip x 2.
    EXPECT_EQ(scroll->probeSolidPlusY(at(2.0f, -3.0f), 0, moved), 3.0f + 3.0f);
    // A probe leaving the top row lands on its top pixel again and never gets out.
    EXPECT_EQ(scroll->probeSolidPlusY(at(2.0f, 20.0f), 0, moved), 0.0f);
    EXPECT_EQ(moved, 0);
}

TEST(IceScrollQueryTest, AreaCodesByBlock)
{
    // Blocks of 2 × 2 chips (32 pixels); a 3 × 2 grid, bottom row first.
    ScrollMapDesc map = textMap({"......", "......", "......", "......"}, {}, 2, 2);
    map.areaWidth = 3;
    map.areaHeight = 2;
    map.area = {1, 2, 3, 4, 5, 6};
    IceScroll::SPtr scroll = scrolltest::makeScroll(map);
    EXPECT_EQ(scroll->getAreaCode(at(0.0f, 0.0f)), 1);
    EXPECT_EQ(scroll->getAreaCode(at(31.9f, 31.9f)), 1);
    EXPECT_EQ(scroll->getAreaCode(at(32.0f, 0.0f)), 2);
    EXPECT_EQ(scroll->getAreaCode(at(70.0f, 40.0f)), 6);
    EXPECT_EQ(scroll->getAreaCode(at(-100.0f, 1e6f)), 4);
    EXPECT_EQ(scroll->getAreaCode(at(1e30f, -5.0f)), 3);
}

TEST(IceScrollQueryTest, MapWithoutLayersAnswersNothing)
{
    ScrollMapDesc map = scrolltest::baseMap();
    IceScroll::SPtr scroll = scrolltest::makeScroll(map);
    uint8_t moved = 1;
    EXPECT_EQ(scroll->getChipAttr(at(4.0f, 4.0f)), 0u);
    EXPECT_EQ(scroll->probeSolidMinusX(at(4.0f, 4.0f), 0, moved), 0.0f);
    EXPECT_EQ(moved, 0);
}
