// The breakable walls of the eight stages in a room whose map defines every chip number they use: which
// cells a break rewrites on which layers, which attacks reach a wall, the walls that remove themselves, and
// a player walking into the passage the break opens.

#include "game/gimmick/cGmk02.h"

#include "engine/world/IceScroll.h"
#include "game/framework/cObjectTypes.h"
#include "game/gimmick/cGmkChips.h"
#include "game/player/cPlBase.h"
#include "tests/game/gimmick/cGmkBreakFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>

namespace
{
/// An empty chip no stage lists.
constexpr uint16_t kFiller = 1599;
/// The ground.
constexpr uint16_t kGround = 1;
/// The cell the walls of the table test stand on.
constexpr int32_t kColumn = 10;
constexpr int32_t kRow = 5;
constexpr int32_t kWidth = 40;
constexpr int32_t kHeight = 12;

constexpr std::array<IceSetObjInfo::Factory, cGmk02::kStageCount> kCreate = {
    &cGmk02Stage01::create, &cGmk02Stage02::create, &cGmk02Stage03::create, &cGmk02Stage04::create,
    &cGmk02Stage05::create, &cGmk02Stage06::create, &cGmk02Stage07::create, &cGmk02Stage08::create};

class cGmk02Test : public cGmkBreakTest
{
protected:
    /// The map's layers: 8, so both second layers (3 and 7) exist.
    virtual int32_t layerCount() const { return 8; }

    cRoom makeRoom() override
    {
        // Chip 0 is empty; stage 1's first wall is solid intact and open broken; a tile at 1600 makes the
        // map define every chip number the stages use (those between are empty).
        tile('.', 0, 0);
        tile('#', 16, kGround);
        tile('a', 16, 16);
        tile('b', 16, 17);
        tile('c', 0, 18);
        tile('d', 0, 19);
        tile('Z', 0, 1600);
        moreLayers(std::vector<std::vector<std::string>>(
            static_cast<size_t>(layerCount() - 1),
            std::vector<std::string>(kHeight, std::string(kWidth, '.'))));
        return cGmkBreakTest::makeRoom();
    }

    static IceScroll& map() { return *cGmkChips::currentMap(); }
    static uint16_t chip(int32_t layer, int32_t column, int32_t row)
    {
        return map().getChipIndex(layer, column, row);
    }
    static void paint(int32_t layer, int32_t column, int32_t row, uint16_t number)
    {
        ASSERT_TRUE(map().setChipIndex(layer, column, row, number)) << layer << " " << column << " " << row;
    }
    static void clear(int32_t layer)
    {
        for (int32_t c = 0; c < kWidth; ++c)
        {
            for (int32_t r = 0; r < kHeight; ++r)
            {
                paint(layer, c, r, kFiller);
            }
        }
    }

    /// Stage `stage`'s wall with its position at the lower-left corner of cell (column, row).
    cGmk02* wall(int32_t stage, int32_t column, int32_t row, uint8_t flags = 0)
    {
        return place<cGmk02>(kCreate[static_cast<size_t>(stage - 1)], kChip * static_cast<float>(column),
                             kChip * static_cast<float>(row), flags);
    }

    /// Strikes `w` with a record of `paramId` and runs the frame the wall reacts in.
    void strike(cGmk02* w, int32_t paramId)
    {
        cScriptedAttacker* a = attacker(paramId);
        step(1);
        cScriptedAttacker::deliver(*w, *a, true);
        step(1);
        a->requestEnd();
    }
};

/// The cells of a variant's rectangle for a wall on (column, row).
std::vector<std::pair<int32_t, int32_t>> cellsOf(const cGmk02::cRect& rect, int32_t column, int32_t row)
{
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (int32_t i = 0; i < rect.width; ++i)
    {
        for (int32_t j = 0; j < rect.height; ++j)
        {
            cells.emplace_back(column + rect.x + i, row + rect.y - j);
        }
    }
    return cells;
}

TEST(cGmk02Tables, TheStagesTablesHoldWhatTheWallsOfEachStageAreMadeOf)
{
    struct cStageCase
    {
        const char* spriteSet;
        size_t chips;
        size_t variants;
        size_t blockMotions;
        int32_t secondLayer;
    };
    const std::array<cStageCase, cGmk02::kStageCount> stages = {
        cStageCase{"Set02_01.osb", 9, 5, 3, 0},  cStageCase{"Set02_02.osb", 12, 3, 3, 0},
        cStageCase{"Set02_03.osb", 18, 6, 3, 7}, cStageCase{"Set02_04.osb", 16, 6, 3, 0},
        cStageCase{"Set02_05.osb", 20, 8, 3, 3}, cStageCase{"Set02_06.osb", 15, 6, 4, 0},
        cStageCase{"Set02_07.osb", 24, 4, 4, 7}, cStageCase{"Set02_08.osb", 6, 3, 3, 0}};
    for (int32_t s = 1; s <= cGmk02::kStageCount; ++s)
    {
        const cGmk02::cStage& stage = cGmk02::stage(s);
        const cStageCase& c = stages[static_cast<size_t>(s - 1)];
        EXPECT_EQ(stage.number, s);
        EXPECT_STREQ(stage.spriteSet, c.spriteSet);
        EXPECT_EQ(stage.chips.size(), c.chips) << s;
        EXPECT_EQ(stage.variants.size(), c.variants) << s;
        EXPECT_EQ(stage.blockMotions.size(), c.blockMotions) << s;
        EXPECT_EQ(stage.secondLayer, c.secondLayer) << s;
        for (const cGmkChipRecord& record : stage.chips)
        {
            // Every record names a variant the stage describes, and a chip another record does not.
            EXPECT_EQ(cGmkChips::find(stage.chips, record.intact), &record) << s << " " << record.intact;
            bool described = false;
            for (const cGmk02::cVariant& v : stage.variants)
            {
                described = described || v.variant == record.variant;
            }
            EXPECT_TRUE(described) << s << " " << record.intact;
        }
        for (const cGmk02::cVariant& v : stage.variants)
        {
            // The pieces come in fives of one group.
            EXPECT_EQ(v.pieceCount % 5, 0u) << s << " " << int{v.variant};
            ASSERT_LE(v.pieceCount, v.pieceMotions.size());
        }
    }
    // Samples of the records, the rectangles and the debris.
    struct cRecordCase
    {
        int32_t stage;
        uint16_t intact;
        uint16_t broken;
        uint8_t variant;
    };
    for (const cRecordCase& c :
         {cRecordCase{1, 32, 33, 4}, cRecordCase{2, 44, 45, 3}, cRecordCase{3, 25, 26, 0},
          cRecordCase{4, 46, 47, 2}, cRecordCase{5, 840, 839, 4}, cRecordCase{5, 842, 832, 7},
          cRecordCase{6, 443, 445, 5}, cRecordCase{7, 1525, 1531, 3}, cRecordCase{8, 25, 27, 2}})
    {
        const cGmkChipRecord* record = cGmkChips::find(cGmk02::stage(c.stage).chips, c.intact);
        ASSERT_NE(record, nullptr) << c.stage << " " << c.intact;
        EXPECT_EQ(record->broken, c.broken) << c.stage << " " << c.intact;
        EXPECT_EQ(record->variant, c.variant) << c.stage << " " << c.intact;
    }
    const cGmk02::cVariant& tall = cGmk02::stage(6).variants[0];
    EXPECT_EQ(tall.chipRect.y, 4);
    EXPECT_EQ(tall.chipRect.height, 5);
    EXPECT_EQ(tall.pieceCount, 25u);
    EXPECT_EQ(tall.burstRect.y, 40);
    EXPECT_EQ(tall.burstRect.height, 80);
    const cGmk02::cVariant& wide = cGmk02::stage(5).variants[7];
    EXPECT_EQ(wide.chipRect.width, 4);
    EXPECT_EQ(wide.pieceCount, 40u);
    EXPECT_EQ(wide.pieceMotions[0], IceNameHash("Hahen_f_01"));
    EXPECT_EQ(wide.pieceMotions[1], IceNameHash("Hahen_f_01"));
    EXPECT_EQ(wide.pieceMotions[2], IceNameHash("Hahen_f_02"));
    EXPECT_EQ(wide.pieceMotions[4], IceNameHash("Hahen_f_02"));
    EXPECT_EQ(wide.pieceMotions[5], IceNameHash("Hahen_f_01"));
}

TEST(cGmk02Tables, EachStageHasItsRow)
{
    for (int32_t s = 1; s <= cGmk02::kStageCount; ++s)
    {
        const auto type = static_cast<uint32_t>(0x60000 + s + 2);
        const IceSetObjInfo* found = nullptr;
        for (const IceSetObjInfo& row : cObjectTypes::table())
        {
            found = row.type == type ? &row : found;
        }
        ASSERT_NE(found, nullptr) << s;
        EXPECT_EQ(found->layer, 2u);
        EXPECT_STREQ(found->preload, cGmk02::stage(s).spriteSet);
        EXPECT_EQ(found->create, kCreate[static_cast<size_t>(s - 1)]);
        EXPECT_FLOAT_EQ(found->spawnMargin, 32.0f);
    }
}

TEST_F(cGmk02Test, EveryVariantRewritesTheTableChipsOfItsRectangleOnLayerZeroAndTheSecondLayer)
{
    player(kChip * 30.0f);
    for (int32_t s = 1; s <= cGmk02::kStageCount; ++s)
    {
        const cGmk02::cStage& stage = cGmk02::stage(s);
        for (const cGmk02::cVariant& v : stage.variants)
        {
            SCOPED_TRACE(testing::Message() << "stage " << s << " variant " << int{v.variant});
            const int32_t second = stage.secondLayer;
            for (const int32_t layer : {0, 1, second})
            {
                clear(layer);
            }
            // The wall's own cell shows its variant; the other cells of the rectangle alternate between a
            // number of the table (any variant's) and one no table lists. A cell beside the rectangle holds
            // a number of the table too.
            const std::vector<std::pair<int32_t, int32_t>> cells = cellsOf(v.chipRect, kColumn, kRow);
            std::vector<uint16_t> painted;
            uint16_t own = 0;
            for (const cGmkChipRecord& r : stage.chips)
            {
                own = own == 0 && r.variant == v.variant ? r.intact : own;
            }
            for (size_t k = 0; k < cells.size(); ++k)
            {
                const auto [c, r] = cells[k];
                uint16_t number = k % 2 == 0 ? stage.chips[(k * 7) % stage.chips.size()].intact : kFiller;
                number = c == kColumn && r == kRow ? own : number;
                painted.push_back(number);
                for (const int32_t layer : {0, 1, second})
                {
                    paint(layer, c, r, number);
                }
            }
            paint(0, kColumn - 1, kRow, own);
            cGmk02* w = wall(s, kColumn, kRow);
            step(1);
            ASSERT_FALSE(w->isEndRequested());
            ASSERT_EQ(w->getVariant(), v.variant);
            strike(w, kWallBreaker);
            ASSERT_TRUE(w->isFinished());
            for (size_t k = 0; k < cells.size(); ++k)
            {
                const auto [c, r] = cells[k];
                const cGmkChipRecord* record = cGmkChips::find(stage.chips, painted[k]);
                const uint16_t expected = record != nullptr ? record->broken : painted[k];
                EXPECT_EQ(chip(0, c, r), expected) << c << " " << r;
                if (second != 0)
                {
                    EXPECT_EQ(chip(second, c, r), expected) << "layer " << second << " " << c << " " << r;
                }
                if (second != 1)
                {
                    EXPECT_EQ(chip(1, c, r), painted[k]) << "layer 1 " << c << " " << r;
                }
            }
            EXPECT_EQ(chip(0, kColumn - 1, kRow), own) << "beside the rectangle";
            // The debris: the variant's pieces from the burst offset.
            const std::vector<cGmk02::cBrokenPiece*> debris = bursts<cGmk02::cBrokenPiece>();
            ASSERT_EQ(debris.size(), 1u);
            EXPECT_EQ(debris[0]->getPieces().size(), v.pieceCount);
            EXPECT_NEAR(debris[0]->getHome().x, kChip * kColumn + static_cast<float>(v.burstRect.x), 0.001f);
            EXPECT_NEAR(debris[0]->getHome().y, kChip * kRow + static_cast<float>(v.burstRect.y), 0.001f);
            debris[0]->requestEnd();
            step(1);
        }
    }
}

TEST_F(cGmk02Test, CellsOutsideTheLayerAreSkippedAndTheRestIsRewritten)
{
    clear(0);
    // Stage 1's kind 0 reaches a row below its cell, kind 2 a column right of it.
    paint(0, 3, 0, 16);
    paint(0, kWidth - 1, 4, 24);
    cGmk02* low = wall(1, 3, 0);
    cGmk02* right = wall(1, kWidth - 1, 4);
    step(1);
    ASSERT_EQ(low->getVariant(), 0);
    ASSERT_EQ(right->getVariant(), 2);
    strike(low, kWallBreaker);
    EXPECT_TRUE(low->isFinished());
    strike(right, kWallBreaker);
    EXPECT_TRUE(right->isFinished());
    EXPECT_EQ(chip(0, 3, 0), 18);
    EXPECT_EQ(chip(0, kWidth - 1, 4), 26);
}

TEST_F(cGmk02Test, OnlyAttacksThatBreakWallsReachAWall)
{
    clear(0);
    paint(0, kColumn, kRow, 16);
    paint(0, kColumn, kRow - 1, 17);
    cGmk02* w = wall(1, kColumn, kRow);
    step(1);
    // Through the hit pass: the striker's box meets the middle of the wall's two chips ("Block_a").
    const float x = kChip * kColumn + 8.0f;
    const float y = kChip * kRow - 8.0f;
    cStriker* ordinary = striker(kOrdinary, x, y);
    step(5);
    EXPECT_FALSE(w->isStruck());
    EXPECT_FALSE(w->isEndRequested());
    EXPECT_EQ(w->getVital(), 1);
    EXPECT_EQ(sparks(), 0u);
    EXPECT_EQ(chip(0, kColumn, kRow), 16);
    ordinary->requestEnd();
    step(1);
    for (const int32_t record : {kWallBreaker, kHeavy})
    {
        SCOPED_TRACE(record);
        cGmk02* again = w;
        if (record == kHeavy)
        {
            paint(0, kColumn, kRow, 16);
            paint(0, kColumn, kRow - 1, 17);
            again = wall(1, kColumn, kRow);
            step(1);
        }
        const size_t sparksBefore = sparks();
        cStriker* s = striker(record, x, y);
        step(2);
        EXPECT_TRUE(again->isFinished());
        EXPECT_EQ(sparks(), sparksBefore + 1);
        EXPECT_EQ(chip(0, kColumn, kRow), 18);
        EXPECT_EQ(chip(0, kColumn, kRow - 1), 19);
        s->requestEnd();
        step(1);
    }
    EXPECT_EQ(soundsOf(cGmk02::kBreakSound), 2u);
}

TEST_F(cGmk02Test, AWallOnNoIntactChipAndOnePlacedAgainOverBrokenChipsRemoveThemselvesUnreported)
{
    clear(0);
    cGmk02* nowhere = wall(1, kColumn, kRow);
    step(1);
    EXPECT_TRUE(nowhere->isEndRequested());
    EXPECT_FALSE(nowhere->isFinished());

    paint(0, kColumn, kRow, 16);
    paint(0, kColumn, kRow - 1, 17);
    cGmk02* first = wall(1, kColumn, kRow);
    step(1);
    strike(first, kWallBreaker);
    ASSERT_TRUE(first->isFinished());
    step(1);
    cGmk02* again = wall(1, kColumn, kRow);
    step(1);
    EXPECT_TRUE(again->isEndRequested());
    EXPECT_FALSE(again->isFinished());
    EXPECT_EQ(chip(0, kColumn, kRow), 18);
}

TEST_F(cGmk02Test, WithoutAPlayerTheWallStillOpensAndSoundsButThrowsNoDebris)
{
    clear(0);
    paint(0, kColumn, kRow, 16);
    cGmk02* w = wall(1, kColumn, kRow);
    step(1);
    strike(w, kWallBreaker);
    EXPECT_TRUE(w->isFinished());
    EXPECT_EQ(chip(0, kColumn, kRow), 18);
    EXPECT_EQ(soundsOf(cGmk02::kBreakSound), 1u);
    EXPECT_EQ(sparks(), 1u);
    EXPECT_TRUE(bursts<cGmk02::cBrokenPiece>().empty());
}

TEST_F(cGmk02Test, AFlagsValuePastTheBlockMotionsPlaysBlockMotionZero)
{
    clear(0);
    paint(0, kColumn, kRow, 24);
    testing::internal::CaptureStderr();
    cGmk02* w = wall(1, kColumn, kRow, 5);
    step(1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("block motion 5"), std::string::npos) << log;
    ASSERT_NE(w->getObjSeq().getObjSeq(), nullptr);
    EXPECT_EQ(w->getObjSeq().getObjSeq()->getCurrentHash(), IceNameHash("Block_a"));
    EXPECT_EQ(w->getBlockMotion(5), IceNameHash("Block_a"));
    EXPECT_EQ(w->getBlockMotion(2), IceNameHash("Block_c"));
    // It stands as the wall its chip says and breaks as one.
    ASSERT_FALSE(w->isEndRequested());
    EXPECT_EQ(w->getVariant(), 2);
    strike(w, kWallBreaker);
    EXPECT_EQ(chip(0, kColumn, kRow), 26);
}

TEST_F(cGmk02Test, APlayerWalksIntoThePassageInTheFrameTheWallBreaks)
{
    // A wall of stage 1's kind 0 two chips high on the ground, solid until broken.
    clear(0);
    for (int32_t c = 0; c < kWidth; ++c)
    {
        paint(0, c, 0, kGround);
    }
    ASSERT_EQ(map().getChipAttr(IceVector3(8.0f, 8.0f, 0.0f)) & 0xFF, 16u) << "row 0 is ground";
    paint(0, 20, 2, 16);
    paint(0, 20, 1, 17);
    cGmk02* w = wall(1, 20, 2);
    auto* p = static_cast<cPlBase*>(addPlayer(0, kChip * 20.0f - 40.0f, kGroundTop));
    ASSERT_NE(p, nullptr);
    script(frame() + 1, 1, cAction::kHold);
    step(90);
    const float blocked = p->getPos().x;
    EXPECT_LT(blocked, kChip * 20.0f) << "the wall stops the player";
    EXPECT_GT(blocked, kChip * 20.0f - 12.0f) << "the player walked up to it";
    strike(w, kWallBreaker);
    ASSERT_EQ(chip(0, 20, 1), 19);
    step(1);
    EXPECT_GT(p->getPos().x, blocked);
    step(30);
    EXPECT_GT(p->getPos().x, kChip * 21.0f);
}

/// The same room with a single map layer.
class cGmk02OneLayerTest : public cGmk02Test
{
protected:
    int32_t layerCount() const override { return 1; }
};

TEST_F(cGmk02OneLayerTest, AWallWithASecondLayerBreaksOnAMapWithout)
{
    ASSERT_EQ(map().getLayers().size(), 1u);
    clear(0);
    // Stage 3's kind 2: two columns, two rows up from its cell.
    for (const auto& [c, r] : cellsOf(cGmk02::stage(3).variants[2].chipRect, kColumn, kRow))
    {
        paint(0, c, r, 38);
    }
    cGmk02* w = wall(3, kColumn, kRow);
    step(1);
    ASSERT_EQ(w->getVariant(), 2);
    strike(w, kWallBreaker);
    EXPECT_TRUE(w->isFinished());
    for (const auto& [c, r] : cellsOf(cGmk02::stage(3).variants[2].chipRect, kColumn, kRow))
    {
        EXPECT_EQ(chip(0, c, r), 40) << c << " " << r;
        EXPECT_EQ(chip(7, c, r), 0);
    }
}
} // namespace
