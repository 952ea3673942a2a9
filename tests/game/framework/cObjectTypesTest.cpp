/*
 * Tests cObjectTypes::join, which merges the folders' spans of object rows into one list,
 * reporting each dropped row as a fault string. A hand-built case shows which rows survive and in
 * what order; a second test checks that the game's own parts() join cleanly into table().
 */
#include "game/framework/cObjectTypes.h"

#include "engine/core/IceWorkBase.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

namespace
{
// A factory that is not null, so only the row given nullptr counts as lacking one.
IceWorkBase* makeNothing(const IceVector3& /*position*/, uint32_t /*type*/, uint8_t flags, uint32_t p1,
                         uint32_t p2, uint32_t p3, uint32_t /*layerHash*/)
{
    return new IceWorkBase(flags, p1, p2, p3);
}

TEST(cObjectTypes, JoiningKeepsEveryFoldersRowsInOrderAndLeavesOutDuplicatesAndRowsWithoutFactory)
{
    const std::array<IceSetObjInfo, 2> enemies = {
        {{0x10000u, 6, "", &makeNothing, 32.0f}, {0x10001u, 6, "", &makeNothing, 32.0f}}};
    const std::array<IceSetObjInfo, 3> gimmicks = {{{0x60000u, 2, "", &makeNothing, 32.0f},
                                                    {0x10001u, 2, "", &makeNothing, 32.0f},
                                                    {0x60001u, 2, "", nullptr, 32.0f}}};
    const std::span<const IceSetObjInfo> parts[] = {enemies, gimmicks};
    std::vector<std::string> faults;
    // Type 0x10001 appears in both spans; only its first row, from enemies with layer 6, survives,
    // and 0x60001 is dropped for its null factory, leaving 0x10000, 0x10001 and 0x60000.
    const std::vector<IceSetObjInfo> rows = cObjectTypes::join(parts, faults);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].type, 0x10000u);
    EXPECT_EQ(rows[1].type, 0x10001u);
    EXPECT_EQ(rows[1].layer, 6u);
    EXPECT_EQ(rows[2].type, 0x60000u);
    // Faults come in row order: the duplicate first, then the row without a factory, each naming
    // its type as eight hex digits.
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_NE(faults[0].find("0x00010001"), std::string::npos);
    EXPECT_NE(faults[1].find("0x00060001"), std::string::npos);
}

TEST(cObjectTypes, TheFoldersListsJoinWithoutAFaultAndAllReachTheTable)
{
    // The folders' own lists, before joining drops anything: an empty row, a row without a factory or a
    // type listed twice shows here as a fault.
    std::vector<std::string> faults;
    const std::vector<IceSetObjInfo> joined = cObjectTypes::join(cObjectTypes::parts(), faults);
    EXPECT_EQ(faults, std::vector<std::string>{});
    size_t listed = 0;
    for (const std::span<const IceSetObjInfo>& part : cObjectTypes::parts())
    {
        EXPECT_FALSE(part.empty());
        listed += part.size();
    }
    // Nothing was dropped, so the joined count equals the sum of every part's size, and table()
    // holds that same count.
    EXPECT_EQ(joined.size(), listed);
    EXPECT_EQ(cObjectTypes::table().size(), listed);
    std::set<uint32_t> types;
    for (const IceSetObjInfo& row : cObjectTypes::table())
    {
        EXPECT_NE(row.create, nullptr);
        EXPECT_TRUE(types.insert(row.type).second);
    }
}
} // namespace
