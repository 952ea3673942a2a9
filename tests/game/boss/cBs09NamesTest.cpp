// The name tables of boss 9's units: every entry is the name hash of its exact name (odd spellings and
// leading underscores included), in the order the boss, its shots and its effects address them by index.

#include "engine/core/IceNameHash.h"
#include "game/boss/boss09/cBs09Names.h"
#include "game/boss/boss09/cEffBs09Scr.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

TEST(cBs09Names, EveryTableHoldsTheHashesOfItsNamesInOrder)
{
    struct cTable
    {
        const char* what;
        std::span<const uint32_t> entries;
        std::span<const char* const> names;
    };
    const cTable tables[] = {
        {"boss 9", cBs09Names::kMotions, cBs09Names::kMotionNames},
        {"effect set", cBs09Names::kEffects, cBs09Names::kEffectNames},
        {"backdrop", cEffBs09ScrNames::kSet, cEffBs09ScrNames::kSetNames},
        {"moon", cEffBs09ScrNames::kMoon, cEffBs09ScrNames::kMoonNames},
    };
    for (const cTable& t : tables)
    {
        ASSERT_EQ(t.entries.size(), t.names.size()) << t.what;
        for (size_t i = 0; i < t.names.size(); ++i)
        {
            EXPECT_EQ(t.entries[i], IceNameHash(t.names[i])) << t.what << " entry " << i;
        }
    }
    // Entries the code addresses by index, with the spellings the data is keyed by.
    struct cEntry
    {
        std::span<const char* const> names;
        size_t index;
        const char* name;
    };
    const cEntry entries[] = {
        {cBs09Names::kMotionNames, 0, "demo_flyR"},
        {cBs09Names::kMotionNames, 4, "_kiraeff1"},
        {cBs09Names::kMotionNames, cBs09Names::kStartCrescent, "start_clrescent"},
        {cBs09Names::kMotionNames, cBs09Names::kStayNoMoon, "stay_nomoon"},
        {cBs09Names::kMotionNames, cBs09Names::kFrozenN1, "frozen_N1"},
        {cBs09Names::kMotionNames, cBs09Names::kWingFragment1, "wing_fragment1"},
        {cBs09Names::kMotionNames, cBs09Names::kWingFragment7, "wing_fragment7"},
        {cBs09Names::kMotionNames, cBs09Names::kAttackMoonFallFade7, "attack_moonfall_fade7"},
        {cBs09Names::kEffectNames, 7, "_scythe_eff1"},
        {cBs09Names::kEffectNames, 15, "javelin_a_1"},
        {cBs09Names::kEffectNames, 36, "javelin_b_9"},
        {cBs09Names::kEffectNames, 58, "javelin_fragment_c3"},
        {cBs09Names::kEffectNames, 77, "_moon_stone"},
        {cBs09Names::kEffectNames, 79, "slasheff"},
        {cEffBs09ScrNames::kSetNames, cEffBs09ScrNames::kTowerLeft, "Tower_Left"},
        {cEffBs09ScrNames::kSetNames, cEffBs09ScrNames::kStar, "Star"},
    };
    for (const cEntry& e : entries)
    {
        ASSERT_LT(e.index, e.names.size()) << e.name;
        EXPECT_EQ(std::string(e.names[e.index]), e.name);
    }
}
