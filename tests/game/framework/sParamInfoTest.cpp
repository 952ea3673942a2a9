/*
 * Checks sParamInfo's three parameter tables after load(): row counts, lookups by id or by kind
 * and index, and the weighted drop roll. The roll tests seed game().getRand() and a separate
 * IceRand with the same value, so the reference predicts every draw. A follow-up random(0) on both
 * then shows how many draws the roll made.
 */
#include "game/framework/sParamInfo.h"

#include "game/framework/sApplication.h"
#include "tests/game/framework/cSceneTestFixture.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
class sParamInfoTest : public cSceneTest
{
protected:
    void SetUp() override
    {
        cSceneTest::SetUp();
        info = sParamInfo::create();
        info->load();
    }
    void TearDown() override
    {
        sParamInfo::destroy();
        cSceneTest::TearDown();
    }

    sParamInfo* info = nullptr;
};

TEST_F(sParamInfoTest, TheTablesHoldTheirRowsAndOnlyTheZeroHitIdRepeats)
{
    EXPECT_EQ(sParamInfo::objectRows().size(), 102u);
    EXPECT_EQ(sParamInfo::hitParamRows().size(), 198u);
    EXPECT_EQ(sParamInfo::dropRows().size(), 42u);
    EXPECT_EQ(info->getObjectCount(), 102u);
    EXPECT_EQ(info->getDropCount(), 42u);
    // Four all-zero rows share id 0.
    EXPECT_EQ(info->getHitParamCount(), 195u);
    std::set<uint32_t> repeated;
    std::set<uint32_t> seen;
    for (const sParamInfo::HitParamRow& row : sParamInfo::hitParamRows())
    {
        if (!seen.insert(row.id).second)
        {
            repeated.insert(row.id);
        }
    }
    EXPECT_EQ(repeated, std::set<uint32_t>{0});
    for (uint32_t missing : {1u, 3u, 4u})
    {
        EXPECT_EQ(info->findHitParam(missing), nullptr) << missing;
    }
}

TEST_F(sParamInfoTest, LookupsAnswerTheRecordOrANeutralValue)
{
    struct Case
    {
        int32_t kind;
        int32_t index;
        int32_t mode;
        int32_t table;
    };
    // Kind 1, index 7 uses table 64 in mode 1 and 63 in modes 0, 2 and -1. Index 0, or kinds 2 and
    // 3, give the neutral 0.
    const Case cases[] = {{1, 7, 0, 63}, {1, 7, 1, 64}, {1, 7, 2, 63}, {1, 7, -1, 63},
                          {1, 0, 0, 0},  {3, 0, 0, 0},  {2, 0, 1, 0}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(info->getDropTableId(c.kind, c.index, c.mode), c.table)
            << c.kind << ", " << c.index << ", " << c.mode;
    }
    EXPECT_EQ(info->getAttackDamage(197), 9999);
    EXPECT_EQ(info->getAttackAttr(197), 0x5);
    // Id 3 has no row, so its damage reads as the neutral 0.
    EXPECT_EQ(info->getAttackDamage(3), 0);
    EXPECT_EQ(info->getAttackAttr(17), 0x2500);
    EXPECT_EQ(info->getAttackParam3(197), 0);
    EXPECT_EQ(info->getAttackParam4(197), 0);
    EXPECT_EQ(info->getDropTable(27), nullptr);
    EXPECT_EQ(info->findObject(1, 100), nullptr);

    const sParamInfo::ObjectParam* boss = info->findObject(cWork::kKindBoss, 0);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->vital, 280);
    EXPECT_EQ(boss->score, 1600);
    EXPECT_FLOAT_EQ(boss->resistances[0], 0.5f);
    for (int32_t attribute = 1; attribute < sParamInfo::kAttributeCount; ++attribute)
    {
        EXPECT_FLOAT_EQ(boss->resistances[static_cast<size_t>(attribute)], 0.75f) << attribute;
    }
    const sParamInfo::ObjectParam* gimmick = info->findObject(cWork::kKindGimmick, 29);
    ASSERT_NE(gimmick, nullptr);
    for (float resistance : gimmick->resistances)
    {
        EXPECT_EQ(resistance, 0.0f);
    }
    // The index is cut to 16 bits for the key.
    EXPECT_EQ(info->findObject(cWork::kKindEnemy, 0x10007), info->findObject(cWork::kKindEnemy, 7));
}

TEST_F(sParamInfoTest, ADropRollDrawsOnceByTheTotalWeightAndNotAtAllWithoutWeights)
{
    for (uint32_t seed : {1u, 2u, 3u, 7u, 11u, 12345u})
    {
        SCOPED_TRACE(seed);
        game().getRand().seed(seed);
        IceRand reference;
        reference.seed(seed);
        const uint32_t r = reference.random(100);
        // Table 53 draws random(100) once: below 50 gives no item (-1), otherwise item 3.
        EXPECT_EQ(sParamInfo::rollDropItem(info->getDropTable(53)), r < 50 ? -1 : 3);
        EXPECT_EQ(game().random(0), reference.random(0)) << "one draw";

        // A table without weights, or no table at all, returns -1 without drawing, so both
        // generators stay in step.
        EXPECT_EQ(sParamInfo::rollDropItem(info->getDropTable(0)), -1);
        EXPECT_EQ(sParamInfo::rollDropItem(nullptr), -1);
        EXPECT_EQ(game().random(0), reference.random(0)) << "no draw";

        EXPECT_EQ(sParamInfo::rollDropItem(info->getDropTable(5)), 4);
        // Table 5 always gives 4 but still draws once, so the reference spends one random(100)
        // before the comparison draw.
        EXPECT_EQ(game().random(0), (reference.random(100), reference.random(0)));
    }
}

TEST_F(sParamInfoTest, TheRollTakesTheFirstEntryWhoseRunningWeightPassesTheDraw)
{
    // Table 64: (-1, 64), (3, 12), (4, 6), (0, 12), (1, 6), (8, 12) over a total of 112.
    sParamInfo::DropTable table = *info->getDropTable(64);
    // With item 3's weight at 0 the total drops from 112 to 100. The bands become -1 below 64, 4
    // up to 69, 0 up to 81, 1 up to 87, and 8 above.
    table[1].weight = 0;
    int32_t counts[10] = {};
    game().getRand().seed(5);
    IceRand reference;
    reference.seed(5);
    for (int32_t i = 0; i < 200; ++i)
    {
        const uint32_t r = reference.random(100);
        const int32_t expected = r < 64 ? -1 : r < 70 ? 4 : r < 82 ? 0 : r < 88 ? 1 : 8;
        const int32_t item = sParamInfo::rollDropItem(&table);
        ASSERT_EQ(item, expected) << r;
        // item + 1 maps -1 to index 0, so counts[4] holds item 3.
        ++counts[item + 1];
    }
    EXPECT_EQ(counts[4], 0) << "a pair of weight 0 is never chosen";
}
} // namespace
