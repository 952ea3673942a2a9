// The name tables of the shot and effect units of bosses 5 to 7 against what they name: every motion a unit
// plays is a sequence of its boss's sprite set in the data set; each unit's names are spelled as the list of
// what it plays, the complete units holding that whole list in order; the copied entries equal the boss
// table's.

#include "engine/core/IceNameHash.h"
#include "game/boss/boss05/cBs05Names.h"
#include "game/boss/boss05/cBs05ShotNames.h"
#include "game/boss/boss05/iBs05Owner.h"
#include "game/boss/boss06/cBs06.h"
#include "game/boss/boss06/cBs06ShotNames.h"
#include "game/boss/boss06/iBs06Owner.h"
#include "game/boss/boss07/cBs07.h"
#include "game/boss/boss07/cBs07ShotNames.h"
#include "game/boss/boss07/iBs07Owner.h"
#include "tests/game/support/cDataSetSprites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <span>
#include <string>
#include <vector>

namespace
{
/// One unit's names, in the order it holds them.
struct cUnitNames
{
    const char* unit;
    std::vector<const char*> names;
};

/// What each unit plays.
const std::vector<cUnitNames>& unitNameOracle()
{
    static const std::vector<cUnitNames> oracle = {
        {"boss-5 effects", {"feather_fragment1", "feather_fragment2", "feather_fragment3"}},
        {"boss-7 effects", {"marker_S", "marker_L", "speedeff", "blood"}},
        {"boss-7 fragments", {"fragment1", "fragment2", "fragment3", "fragment4"}},
        {"boss-6 shots",
         {"parasol_appear", "parasol_stay", "parasol_stop", "parasol_step", "parasol_spinstart", "parasol_end",
          "needleball", "needle_ground", "needle_ground_end", "drop_shell", "drop_shell_end", "rain_1cell",
          "rain_hiteff", "sp_tornado_front", "sp_tornado_back", "sp_tornado_split", "sp_tornado_face",
          "sp_tornado_splitend", "sp_tornado_faceend"}},
        {"boss-7 shots",
         {"earth_eff", "needle_A", "needle_B", "needle_C", "needle_end", "breakeff", "breakeff_wall", "shockwave",
          "taillightning_shell", "taillightning_shellend", "final_warp_A", "final_warp_B", "final_attack_A",
          "final_attack_B"}},
    };
    return oracle;
}

const cUnitNames& unitNamesOf(const std::string& unit)
{
    const auto& oracle = unitNameOracle();
    return *std::find_if(oracle.begin(), oracle.end(), [&](const cUnitNames& u) { return unit == u.unit; });
}

/// A unit's table: its names and their hashes.
struct cUnitTable
{
    const char* unit;
    std::span<const char* const> names;
    std::span<const uint32_t> hashes;
    /// The unit holds the oracle's whole list in its order.
    bool complete;
};
} // namespace

TEST(cBsUnitNames, EveryMotionOfTheBossesAndTheirUnitsIsASequenceOfTheBosssSpriteSet)
{
    // The shots and effects play from their boss's set.
    const cDataSetSprites::cPlayed played[] = {
        {"boss 5", iBs05Owner::kSpriteFile, cBs05Names::kMotions, cBs05Names::kMotionNames},
        {"boss-5 shots", iBs05Owner::kSpriteFile, cBs05ShotNames::kShotMotions, cBs05ShotNames::kShotNames},
        {"boss-5 mirages", iBs05Owner::kSpriteFile, cBs05ShotNames::kMirageMotions,
         cBs05ShotNames::kMirageNames},
        {"boss-5 effects", iBs05Owner::kSpriteFile, cBs05ShotNames::kEffectMotions,
         cBs05ShotNames::kEffectNames},
        {"boss-5 fragments", iBs05Owner::kSpriteFile, cBs05ShotNames::kFragmentMotions,
         cBs05ShotNames::kFragmentNames},
        {"boss 6", iBs06Owner::kSpriteFile, cBs06::kMotions, cBs06::kMotionNames},
        {"boss-6 shots", iBs06Owner::kSpriteFile, cBs06ShotNames::kShotMotions, cBs06ShotNames::kShotNames},
        {"boss-6 crimson shots", iBs06Owner::kSpriteFile, cBs06ShotNames::kCrimsonMotions,
         cBs06ShotNames::kCrimsonNames},
        {"boss-6 whirlwind", iBs06Owner::kSpriteFile, cBs06ShotNames::kTornadoMotions,
         cBs06ShotNames::kTornadoNames},
        {"boss 7", iBs07Owner::kSpriteFile, cBs07::kMotions, cBs07::kMotionNames},
        {"boss-7 shots", iBs07Owner::kSpriteFile, cBs07ShotNames::kShotMotions, cBs07ShotNames::kShotNames},
        {"boss-7 effects", iBs07Owner::kSpriteFile, cBs07ShotNames::kEffectMotions,
         cBs07ShotNames::kEffectNames},
        {"boss-7 fragments", iBs07Owner::kSpriteFile, cBs07ShotNames::kFragmentMotions,
         cBs07ShotNames::kFragmentNames},
    };
    EXPECT_EQ(cDataSetSprites::missingOf(played), "");
}

TEST(cBsUnitNames, EachUnitsNamesAreSpelledAsTheListOfWhatItPlays)
{
    const cUnitTable tables[] = {
        {"boss-5 effects", cBs05ShotNames::kFragmentNames, cBs05ShotNames::kFragmentMotions, true},
        {"boss-7 effects", cBs07ShotNames::kEffectNames, cBs07ShotNames::kEffectMotions, true},
        {"boss-7 fragments", cBs07ShotNames::kFragmentNames, cBs07ShotNames::kFragmentMotions, true},
        {"boss-7 shots", cBs07ShotNames::kShotNames, cBs07ShotNames::kShotMotions, true},
        // The boss-6 shots are built a few at a time: what the unit holds is among its names.
        {"boss-6 shots", cBs06ShotNames::kShotNames, cBs06ShotNames::kShotMotions, false},
    };
    for (const cUnitTable& t : tables)
    {
        SCOPED_TRACE(t.unit);
        const std::vector<const char*>& expected = unitNamesOf(t.unit).names;
        ASSERT_EQ(t.names.size(), t.hashes.size());
        for (size_t i = 0; i < t.names.size(); ++i)
        {
            EXPECT_NE(std::find_if(expected.begin(), expected.end(),
                                   [&](const char* n) { return std::string(n) == t.names[i]; }),
                      expected.end())
                << t.names[i];
        }
        if (t.complete)
        {
            ASSERT_EQ(t.names.size(), expected.size());
            for (size_t i = 0; i < expected.size(); ++i)
            {
                EXPECT_EQ(std::string(t.names[i]), expected[i]);
            }
        }
    }
}

TEST(cBsUnitNames, CopiedEntriesEqualTheirBossesTable)
{
    // The boss-7 effects are entries 37, 38, 41 and 47 of the boss's table.
    const int32_t copied[] = {37, 38, 41, 47};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(cBs07ShotNames::kEffectMotions[i], cBs07::kMotions[static_cast<size_t>(copied[i])]) << i;
    }
}

TEST(cBsUnitNames, TheBoss6ShotNamesAreEntriesOfTheBosssTable)
{
    // The boss's table holds 46 motions; the whirlwind's four are its entries 4-7.
    ASSERT_EQ(cBs06::kMotions.size(), 46u);
    for (size_t i = 0; i < cBs06ShotNames::kTornadoMotions.size(); ++i)
    {
        EXPECT_EQ(cBs06ShotNames::kTornadoMotions[i],
                  cBs06::kMotions[static_cast<size_t>(cBs06ShotNames::kTornadoFrontIndex) + i]);
    }
    // Every name the shots play stands in the boss's table with the same hash, but the parasol's step,
    // which the parasol alone knows.
    std::vector<const char*> shots = unitNamesOf("boss-6 shots").names;
    shots.insert(shots.end(), std::begin(cBs06ShotNames::kShotNames), std::end(cBs06ShotNames::kShotNames));
    shots.insert(shots.end(), std::begin(cBs06ShotNames::kCrimsonNames), std::end(cBs06ShotNames::kCrimsonNames));
    for (const char* name : shots)
    {
        if (std::string(name) == "parasol_step")
        {
            continue;
        }
        EXPECT_NE(std::find(cBs06::kMotions.begin(), cBs06::kMotions.end(), IceNameHash(name)), cBs06::kMotions.end())
            << name;
    }
}
