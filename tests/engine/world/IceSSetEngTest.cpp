/*
 * Checks that IceSSetEng turns a table of IceSetObjInfo rows into per-type lookups. Registering
 * the same table again leaves the rows and the type count as they were. Two rows of one type in a
 * single table are both kept, and the later row answers findType. Each row's create callback is
 * makeWork, whose work exposes its flags and p3 for checking.
 */
#include "engine/world/IceSSetEng.h"

#include "engine/core/IceVector3.h"
#include "engine/core/IceWorkBase.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
// Ignores position, type and layer hash, so a created work shows only what create passed as flags
// and p1..p3.
IceWorkBase* makeWork(const IceVector3& /*position*/, uint32_t /*type*/, uint8_t flags, uint32_t p1,
                      uint32_t p2, uint32_t p3, uint32_t /*layerHash*/)
{
    return new IceWorkBase(flags, p1, p2, p3);
}

// A small table in the game's shape: enemies on layer 6, a gimmick on layer 2 without preloads, an item on
// layer 10, a generator with the wide margin.
const std::array<IceSetObjInfo, 5> kTable = {{
    {0x00010000u, 6, "Em00.osb", makeWork, 32.0f},
    {0x00010001u, 6, "Em01.osb/EmShot.osb", makeWork, 80.0f},
    {0x00060000u, 2, "", makeWork, 400.0f},
    {0x00070003u, 10, "Item.osb", makeWork, 32.0f},
    {0x000A0000u, 10, "Gen.osb", makeWork, 2048.0f},
}};

TEST(IceSSetEng, RegisteringTwiceKeepsOneRowPerType)
{
    IceSSetEng engine;
    EXPECT_EQ(engine.findType(0x00010000u), nullptr);
    EXPECT_TRUE(engine.registerObjectTypes(kTable));
    EXPECT_TRUE(engine.registerObjectTypes(kTable));
    // Five rows and five types after two registrations: the repeat adds nothing.
    EXPECT_EQ(engine.getRows().size(), kTable.size());
    EXPECT_EQ(engine.getRegisteredCount(), kTable.size());

    const IceSetObjInfo* enemy = engine.findType(0x00010000u);
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->layer, 6u);
    EXPECT_STREQ(enemy->preload, "Em00.osb");
    EXPECT_FLOAT_EQ(engine.findType(0x000A0000u)->spawnMargin, 2048.0f);
    EXPECT_EQ(engine.findType(0x00030000u), nullptr) << "kind 3 has no rows";

    IceWorkBase::SPtr work(enemy->create(IceVector3(1.0f, 2.0f, 0.0f), enemy->type, 1, 7, 8, 9, 0));
    EXPECT_EQ(work->getFlags(), 1u);
    EXPECT_EQ(work->getP3(), 9u);
}

TEST(IceSSetEng, ALaterRowWithTheSameTypeWins)
{
    const std::array<IceSetObjInfo, 2> table = {{
        {0x00020000u, 6, "Bs00.osb", makeWork, 1024.0f},
        {0x00020000u, 6, "Bs00b.osb", makeWork, 2000.0f},
    }};
    IceSSetEng engine;
    EXPECT_TRUE(engine.registerObjectTypes(table));
    // Both rows of type 0x00020000 stay, yet they count as one type, and the later row's margin,
    // 2000, is the one found.
    EXPECT_EQ(engine.getRows().size(), 2u);
    EXPECT_EQ(engine.getRegisteredCount(), 1u);
    EXPECT_FLOAT_EQ(engine.findType(0x00020000u)->spawnMargin, 2000.0f);
}
} // namespace
