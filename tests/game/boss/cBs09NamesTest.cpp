// The name tables of boss 9's units against what they name: every motion the boss, its shots and its effects
// play is a sequence of the sprite set they play it on in the data set, and the entries the code addresses
// by index hold the names (odd spellings and leading underscores included) the data is keyed by.

#include "game/boss/boss09/cBs09.h"
#include "game/boss/boss09/cBs09Names.h"
#include "game/boss/boss09/cEffBs09Scr.h"
#include "tests/game/support/cDataSetSprites.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

TEST(cBs09Names, EveryMotionTheUnitsPlayIsASequenceOfTheSetTheyPlayItOnAndTheIndexedEntriesAreSpelled)
{
    // The tower shows only "Tower_Left" of its set's two tower pictures.
    const std::span<const uint32_t> backdrops(cEffBs09ScrNames::kSet);
    const cDataSetSprites::cPlayed played[] = {
        {"boss 9", cBs09::kSpriteFile, cBs09Names::kMotions, cBs09Names::kMotionNames},
        {"its shots and effects", cBs09::kShotSpriteFile, cBs09Names::kEffects, cBs09Names::kEffectNames},
        {"the tower", cEffBs09ScrTower::kSpriteSet, backdrops.subspan(cEffBs09ScrNames::kTowerLeft, 1), {}},
        {"the star field", cEffBs09ScrStar::kStarSet, backdrops.subspan(cEffBs09ScrNames::kStar, 1), {}},
        {"the moon", cEffBs09ScrStar::kMoonSet, cEffBs09ScrNames::kMoon, cEffBs09ScrNames::kMoonNames},
    };
    EXPECT_EQ(cDataSetSprites::missingOf(played), "");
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
