// The chip flood on small maps of its own, stepped one ring a frame as the water-flow task steps it: water
// turned into its table's replacement with the layer drawn over it cleared, ice broken away with a debris
// burst at every third chip, both floods in one frame, requests joining a running front, and maps whose data
// would keep a flood going for ever.

#include "game/event/cChipFlood.h"

#include "engine/world/IceScroll.h"
#include "game/gimmick/cGmkChips.h"
#include "tests/game/support/cRoomRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kWaterAttr = cChipFlood::kAttrWater;
constexpr uint32_t kIce = cChipFlood::kAttrIce | 16u;
/// Legend: water chips of the table (48, 49, 64, 111), a water chip no row lists (90), ice (112, 115) and the
/// chip drawn over the water on layer 5.
constexpr char kW48 = 'a';
constexpr char kW49 = 'b';
constexpr char kW64 = 'd';
constexpr char kW111 = 'w';
constexpr char kW90 = 'u';
constexpr char kI112 = 'I';
constexpr char kI115 = 'L';
constexpr char kOverlay = 'v';
constexpr uint16_t kOverlayChip = 120;

class cChipFloodTest : public cRoomRunner
{
protected:
    /// The legend; `ice112` is the attribute chip 112 gets (ice, unless a test gives it bad data).
    void legend(uint32_t ice112 = kIce, bool withIce = true)
    {
        tile('.', 0, 0);
        tile(kW48, kWaterAttr, 48);
        tile(kW49, kWaterAttr, 49);
        tile(kW64, kWaterAttr, 64);
        tile(kW90, kWaterAttr, 90);
        tile(kW111, kWaterAttr, 111);
        if (withIce)
        {
            tile(kI112, ice112, 112);
            tile(kI115, kIce, 115);
        }
        tile(kOverlay, 0, kOverlayChip);
    }

    /// A map of `rows` (top row first) with five layers over it, the fifth a copy of the water as overlay.
    bool build(const std::vector<std::string>& rows)
    {
        std::vector<std::string> blank(rows.size(), std::string(rows[0].size(), '.'));
        std::vector<std::string> overlay = blank;
        for (size_t r = 0; r < rows.size(); ++r)
        {
            for (size_t c = 0; c < rows[r].size(); ++c)
            {
                if (std::string("abduw").find(rows[r][c]) != std::string::npos)
                {
                    overlay[r][c] = kOverlay;
                }
            }
        }
        moreLayers({blank, blank, blank, blank, overlay});
        cRoom room;
        room.rows = rows;
        mHeight = static_cast<int32_t>(rows.size());
        if (!buildRoom(room))
        {
            return false;
        }
        lookAt(static_cast<float>(rows[0].size()) * kChip * 0.5f,
               static_cast<float>(rows.size()) * kChip * 0.5f);
        step(1);
        return true;
    }

    static IceScroll& map() { return *cGmkChips::currentMap(); }
    /// The chip at (column, row of the text, top first) on `layer`.
    uint16_t chipAt(int32_t column, int32_t textRow, int32_t layer = 0) const
    {
        return map().getChipIndex(layer, column, mHeight - 1 - textRow);
    }
    /// The middle of that chip, as a world point.
    IceVector3 at(int32_t column, int32_t textRow) const
    {
        return {(static_cast<float>(column) + 0.5f) * kChip,
                (static_cast<float>(mHeight - 1 - textRow) + 0.5f) * kChip, 3.0f};
    }

    /// One frame of the water-flow task.
    void flowFrame()
    {
        mFlood.step(&map());
        step(1);
    }
    /// Frames until both floods have ended; -1 past `limit`.
    int32_t flowUntilIdle(int32_t limit)
    {
        for (int32_t frames = 1; frames <= limit; ++frames)
        {
            flowFrame();
            if (mFlood.flags() == 0)
            {
                return frames;
            }
        }
        return -1;
    }
    /// Debris cues asked for so far.
    int32_t debrisCues() const
    {
        return static_cast<int32_t>(std::count_if(
            records().begin(), records().end(),
            [](const std::string& line) { return line.find("sound 1 0x5ff668f0") != std::string::npos; }));
    }

    cChipFlood mFlood{cFloodRows::kStageTwo};
    int32_t mHeight = 0;
};

} // namespace

TEST(cChipFloodTables, EachStagesBreakListIsExactlyWhatItsConversionProduces)
{
    for (const cFloodTables* tables : {&cFloodRows::kStageTwo, &cFloodRows::kStageSix})
    {
        std::set<uint16_t> produced;
        for (const cFloodConversion& row : tables->conversions)
        {
            ASSERT_LE(row.count, row.chips.size());
            for (size_t i = 0; i < row.count; ++i)
            {
                // Every listed chip converts to its own row's replacement, or (for 0) to nothing.
                EXPECT_EQ(cChipFlood::replacementOf(*tables, row.chips[i]), row.replacement) << row.chips[i];
            }
            if (row.replacement != 0)
            {
                produced.insert(row.replacement);
            }
        }
        EXPECT_EQ(produced, std::set<uint16_t>(tables->breakable.begin(), tables->breakable.end()));
    }
    EXPECT_EQ(cFloodRows::kStageTwo.conversions.size(), 8u);
    EXPECT_EQ(cFloodRows::kStageSix.conversions.size(), 13u);
    EXPECT_STREQ(cFloodRows::kStageTwo.debrisSet, "Set15_01.osb");
    EXPECT_STREQ(cFloodRows::kStageSix.debrisSet, "Set19_01.osb");
}

TEST_F(cChipFloodTest, WaterTurnsIntoItsTablesChipRingByRingAndTheOverlayIsCleared)
{
    legend();
    // A basin of every kind of water, a wall, and water beyond the wall the flood cannot reach.
    ASSERT_TRUE(build({"..........", ".abdwu#a..", ".ddddd#b..", "##########"}));
    mFlood.requestConvert(at(1, 1));
    EXPECT_EQ(mFlood.flags(), cChipFlood::kConverting);
    flowFrame();
    EXPECT_EQ(chipAt(1, 1), 112) << "the first ring is the cell hit";
    EXPECT_EQ(chipAt(2, 1), 49) << "its neighbours wait for the next frame";
    flowFrame();
    EXPECT_EQ(chipAt(2, 1), 113);
    EXPECT_EQ(chipAt(1, 2), 115);
    const int32_t frames = flowUntilIdle(20);
    EXPECT_GT(frames, 0);
    struct cCell
    {
        int32_t column;
        int32_t row;
        uint16_t chip;
    };
    for (const cCell c : {cCell{1, 1, 112}, cCell{2, 1, 113}, cCell{3, 1, 115}, cCell{4, 1, 0},
                          cCell{5, 1, 0}, cCell{5, 2, 115}, cCell{7, 1, 48}, cCell{7, 2, 49}})
    {
        SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
        EXPECT_EQ(chipAt(c.column, c.row), c.chip)
            << "111 and the unlisted 90 become 0; beyond the wall untouched";
        EXPECT_EQ(chipAt(c.column, c.row, 5), c.column <= 5 ? 0 : kOverlayChip);
    }
}

TEST_F(cChipFloodTest, ARequestOnADryChipMakesOneEmptyStep)
{
    legend();
    ASSERT_TRUE(build({"......", ".aa...", "######"}));
    mFlood.requestConvert(at(4, 1));
    mFlood.requestBreak(at(2, 2));
    flowFrame();
    EXPECT_EQ(mFlood.flags(), 0) << "both floods found nothing and ended";
    EXPECT_TRUE(mFlood.convertFront().empty());
    EXPECT_EQ(chipAt(1, 1), 48);
    EXPECT_EQ(debrisCues(), 0);
}

TEST_F(cChipFloodTest, BreakingThrowsDebrisAtTheFirstFourthAndSeventhChipAndCountsAfreshNextTime)
{
    legend();
    // Eight ice chips in a line, and two more apart.
    ASSERT_TRUE(build({"............", "IIILLIII.LI.", "############"}));
    mFlood.requestBreak(at(0, 1));
    const std::vector<int32_t> expected = {1, 1, 1, 2, 2, 2, 3, 3};
    std::vector<int32_t> seen;
    for (size_t ring = 0; ring < expected.size(); ++ring)
    {
        flowFrame();
        seen.push_back(debrisCues());
        EXPECT_EQ(chipAt(static_cast<int32_t>(ring), 1), 0) << ring;
    }
    EXPECT_EQ(seen, expected);
    flowFrame();
    EXPECT_EQ(mFlood.flags(), 0);
    EXPECT_EQ(mFlood.debrisCountdown(), 0);
    // The next flood's first chip throws debris again.
    mFlood.requestBreak(at(9, 1));
    flowFrame();
    EXPECT_EQ(debrisCues(), 4);
    flowFrame();
    EXPECT_EQ(debrisCues(), 4);
    EXPECT_EQ(chipAt(10, 1), 0);
    EXPECT_EQ(chipAt(8, 1), 0) << "the gap stays empty";
}

TEST_F(cChipFloodTest, BothFloodsRunInOneFrameTheConversionFirst)
{
    legend();
    ASSERT_TRUE(build({"......", ".a.LL.", "######"}));
    // The break flood's point is the water chip: only a conversion before it leaves ice there to break.
    mFlood.requestConvert(at(1, 1));
    mFlood.requestBreak(at(1, 1));
    mFlood.requestBreak(at(3, 1));
    flowFrame();
    EXPECT_EQ(chipAt(1, 1), 0) << "converted to 112, then broken in the same frame";
    EXPECT_EQ(chipAt(3, 1), 0);
    EXPECT_EQ(chipAt(4, 1), 115);
    flowFrame();
    EXPECT_EQ(chipAt(4, 1), 0);
}

TEST_F(cChipFloodTest, ARequestJoinsTheRunningFront)
{
    legend();
    ASSERT_TRUE(build({"....................", "aaaaaaaaaaaaaaaaaaaa", "####################"}));
    mFlood.requestConvert(at(0, 1));
    flowFrame();
    flowFrame();
    EXPECT_EQ(chipAt(1, 1), 112);
    EXPECT_EQ(chipAt(2, 1), 48);
    // A second hit at the far end spreads in the same frames as the first front.
    mFlood.requestConvert(at(19, 1));
    flowFrame();
    EXPECT_EQ(chipAt(2, 1), 112);
    EXPECT_EQ(chipAt(19, 1), 112);
    flowFrame();
    EXPECT_EQ(chipAt(3, 1), 112);
    EXPECT_EQ(chipAt(18, 1), 112);
    const int32_t rest = flowUntilIdle(20);
    EXPECT_GT(rest, 0);
    EXPECT_LE(rest, 9) << "the two fronts meet in the middle";
    for (int32_t c = 0; c < 20; ++c)
    {
        EXPECT_EQ(chipAt(c, 1), 112) << c;
    }
}

TEST_F(cChipFloodTest, MapsThatWouldFloodForEverEndWithinTheirSizeAndPointsOffTheMapAreDropped)
{
    struct cCase
    {
        const char* name;
        /// Chip 112's attribute, and whether the map has chips 112 and 115 at all.
        uint32_t ice112;
        bool withIce;
    };
    const cCase cases[] = {
        {"the map lacks the replacement chip", kIce, false},
        {"the replacement keeps the water bit", kIce | kWaterAttr, true},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        stopGame();
        startGame({});
        legend(c.ice112, c.withIce);
        std::vector<std::string> rows(12, std::string(16, kW48));
        rows.back() = std::string(16, '#');
        ASSERT_TRUE(build(rows));
        mFlood.requestConvert(at(7, 5));
        // One ring a frame reaches the farthest cell within width + height frames; one more finds nothing.
        const int32_t frames = flowUntilIdle(16 + 12 + 2);
        EXPECT_GT(frames, 0) << "the flood ended";
        if (c.withIce)
        {
            EXPECT_EQ(chipAt(0, 0), 112);
        }
        // Afterwards the map floods again, once, from a new hit.
        mFlood.requestConvert(at(0, 0));
        EXPECT_GT(flowUntilIdle(16 + 12 + 2), 0);
    }
    // Points just left of and below the map do not fall into its first column or row.
    stopGame();
    startGame({});
    legend();
    ASSERT_TRUE(build({"a...", "a...", "aaaa"}));
    mFlood.requestConvert({-8.0f, 8.0f, 0.0f});
    mFlood.requestConvert({8.0f, -8.0f, 0.0f});
    flowFrame();
    EXPECT_EQ(mFlood.flags(), 0);
    EXPECT_EQ(chipAt(0, 2), 48);
}
