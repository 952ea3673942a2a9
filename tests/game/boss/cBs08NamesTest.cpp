// The name tables of boss 8's units: every entry is the name hash of its name, in the order the boss, its
// shots and its effects play them by index, and the region shot's class record carries its class name.

#include "engine/core/IceNameHash.h"
#include "game/boss/boss08/cBs08Names.h"
#include "game/boss/boss08/cEffBs08.h"
#include "game/boss/boss08/cEshBs08Region.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

namespace
{
struct cBs08Table
{
    const char* what;
    std::span<const uint32_t> entries;
    std::vector<const char*> names;
};
} // namespace

TEST(cBs08Names, EveryTableHoldsTheHashesOfItsNamesInOrder)
{
    const cBs08Table tables[] = {
        {"boss 8",
         cBs08Names::kMotions,
         {"appear0",           "appear1",          "appear2",           "appear3",         "stay",
          "jump_standby",      "jump",             "landing",           "region_right_blue", "region_right_red",
          "region_left_blue",  "region_left_red",  "region_up_blue",    "region_up_red",   "region_down_blue",
          "region_down_red",   "region",           "camel_charge",      "camel_shot",      "camel_shell",
          "camel_shell_g",     "camel_shellshot",  "camel_shellshot_g", "_cameleff_r",     "_cameleff_g",
          "camel_shellend_g",  "dead_reaction",    "_deadeff",          "anger",           "frozen0",
          "frozen1",           "stone1",           "stone2",            "_somoke"}},
        {"coin", cBs08Names::kCoinMotions, {"stone1", "stone2"}},
        {"glass", cBs08Names::kGlassMotions, {"Hahen_a", "Hahen_b", "Hahen_c", "Hahen_d"}},
    };
    for (const cBs08Table& t : tables)
    {
        ASSERT_EQ(t.entries.size(), t.names.size()) << t.what;
        for (size_t i = 0; i < t.names.size(); ++i)
        {
            EXPECT_EQ(t.entries[i], IceNameHash(t.names[i])) << t.what << " entry " << i;
        }
    }
    // Every glass fragment shows the first fragment.
    for (uint32_t motion : cEffBs08StainedGlassParts::kPieceMotions)
    {
        EXPECT_EQ(motion, IceNameHash("Hahen_a"));
    }
    EXPECT_EQ(cEshBs08Region::staticDTI().nameHash(), IceNameHash("cEshBs08Region"));
}
