// The name tables of boss 8's units against what they name: every motion the boss, its shots and its effects
// play is a sequence of the sprite set they play it on in the data set; the entries the code reaches by name
// hold the motions its table gives them; and the region shot's class record carries its class name.

#include "engine/core/IceNameHash.h"
#include "game/boss/boss08/cBs08Names.h"
#include "game/boss/boss08/cEffBs08.h"
#include "game/boss/boss08/cEshBs08Region.h"
#include "tests/game/support/cDataSetSprites.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>

TEST(cBs08Names, EveryMotionTheUnitsPlayIsASequenceOfTheSetTheyPlayItOn)
{
    const cDataSetSprites::cPlayed played[] = {
        // The shots and the coin debris play from the boss's own set.
        {"boss 8 and its shots", "Bs_08.osb", cBs08Names::kMotions, cBs08Names::kMotionNames},
        {"the falling coin", "Bs_08.osb", cBs08Names::kCoinMotions, cBs08Names::kCoinNames},
        {"glass of type 0", "Set35_01.osb", cEffBs08StainedGlassParts::kPieceMotions, {}},
        {"glass of type 1", "Set35_02.osb", cEffBs08StainedGlassParts::kPieceMotions, {}},
        {"glass of type 2", "Set35_03.osb", cEffBs08StainedGlassParts::kPieceMotions, {}},
    };
    EXPECT_EQ(cDataSetSprites::missingOf(played), "");
}

TEST(cBs08Names, TheEntriesTheCodeNamesHoldTheirMotionsAndTheRegionShotIsNamed)
{
    struct cEntry
    {
        int32_t index;
        const char* name;
    };
    const cEntry entries[] = {
        {cBs08Names::kAppear0, "appear0"},
        {cBs08Names::kStay, "stay"},
        {cBs08Names::kJumpStandby, "jump_standby"},
        {cBs08Names::kLanding, "landing"},
        {cBs08Names::kRegionRightBlue, "region_right_blue"},
        {cBs08Names::kRegionDownRed, "region_down_red"},
        {cBs08Names::kRegion, "region"},
        {cBs08Names::kCamelCharge, "camel_charge"},
        {cBs08Names::kCamelShell, "camel_shell"},
        {cBs08Names::kCamelShellShotG, "camel_shellshot_g"},
        {cBs08Names::kCamelShellEndG, "camel_shellend_g"},
        {cBs08Names::kDeadReaction, "dead_reaction"},
        {cBs08Names::kAnger, "anger"},
        {cBs08Names::kFrozen0, "frozen0"},
        {cBs08Names::kFrozen1, "frozen1"},
    };
    for (const cEntry& e : entries)
    {
        ASSERT_GE(e.index, 0) << e.name;
        ASSERT_LT(e.index, 34) << e.name;
        EXPECT_EQ(cBs08Names::kMotions[static_cast<size_t>(e.index)], IceNameHash(e.name)) << e.name;
    }
    // The falling coin turns between two stones; every glass fragment shows the first fragment.
    EXPECT_EQ(cBs08Names::kCoinMotions[0], IceNameHash("stone1"));
    EXPECT_EQ(cBs08Names::kCoinMotions[1], IceNameHash("stone2"));
    for (uint32_t motion : cEffBs08StainedGlassParts::kPieceMotions)
    {
        EXPECT_EQ(motion, IceNameHash("Hahen_a"));
    }
    EXPECT_EQ(cEshBs08Region::staticDTI().nameHash(), IceNameHash("cEshBs08Region"));
}
