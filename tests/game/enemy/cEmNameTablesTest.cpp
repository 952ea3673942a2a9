// The enemy units' name tables: every constant and every table entry is the name hash of its name, in the
// order the enemies play them by index.

#include "engine/core/IceNameHash.h"
#include "game/enemy/cEm04.h"
#include "game/enemy/cEm05.h"
#include "game/enemy/cEm06.h"
#include "game/enemy/cEm07.h"
#include "game/enemy/cEm08.h"
#include "game/enemy/cEm09.h"
#include "game/enemy/cEm10.h"
#include "game/enemy/cEm11.h"
#include "game/enemy/cEm12.h"
#include "game/enemy/cEm13.h"
#include "game/enemy/cEm14.h"
#include "game/enemy/cEm15.h"
#include "game/enemy/cEm16.h"
#include "game/enemy/cEm17.h"
#include "game/enemy/cEm18.h"
#include "game/enemy/cEm19.h"
#include "game/enemy/cEm20.h"
#include "game/gimmick/cGmk14.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

namespace
{
struct cTable
{
    const char* what;
    std::span<const uint32_t> entries;
    std::vector<const char*> names;
};

struct cSingle
{
    const char* what;
    uint32_t value;
    const char* name;
};

std::vector<cTable> tables()
{
    return {
        {"cEm04aNames::kDebris",
         cEm04aNames::kDebris,
         {"fragment0", "fragment1", "fragment2", "fragment3", "fragment4"}},
        {"cEm04bNames::kDebris",
         cEm04bNames::kDebris,
         {"fragment0", "fragment1", "fragment2", "fragment3", "fragment4"}},
        {"cEm04cNames::kDebris",
         cEm04cNames::kDebris,
         {"fragment0", "fragment1", "fragment2", "fragment3", "fragment4"}},
        {"cEm06Names::kMotions",
         cEm06Names::kMotions,
         {"appear_loop", "appear", "stay", "hitstop", "dead", "frozen0", "frozen1"}},
        {"cEm07Names::kMotions",
         cEm07Names::kMotions,
         {"appear_loop", "appear", "stay0", "stay1", "fat", "hitstaop", "dead0", "dead1", "frozen0",
          "frozen1", "frozen2", "frozen3"}},
        {"cEm07Names::kDebris",
         cEm07Names::kDebris,
         {"fragment0", "fragment1", "fragment2", "fragment0", "fragment1", "fragment2"}},
        {"cEm09aNames::kMotions", cEm09aNames::kMotions, {"stay", "walk0", "walk1", "frozen0", "frozen1"}},
        {"cEm09bNames::kMotions",
         cEm09bNames::kMotions,
         {"stay", "walk0", "walk1", "atack_start", "atack", "atack_end", "frozen0", "frozen1"}},
        {"cEm10Names::kMotions",
         cEm10Names::kMotions,
         {"swim", "jump_up", "jump_down", "frozen0", "frozen1"}},
        {"cEm11Names::kMotions",
         cEm11Names::kMotions,
         {"drop", "stay", "jump_up", "jump_down", "frozen0", "frozen1"}},
        {"cEm12Names::kMotions",
         cEm12Names::kMotions,
         {"carry", "move", "frozen0", "frozen1", "frozen2", "frozen3"}},
        {"cEm13aNames::kMotions",
         cEm13aNames::kMotions,
         {"stay0", "stay1", "atack_start", "atack", "atack_end", "close", "frozen0", "frozen1", "frozen2",
          "frozen3"}},
        {"cEm13bNames::kMotions",
         cEm13bNames::kMotions,
         {"stay0", "stay1", "shot_start", "shot", "close", "shell", "shell_end", "frozen0", "frozen1",
          "frozen2", "frozen3"}},
        {"cEm15aNames::kMotions",
         cEm15aNames::kMotions,
         {"stay", "shot_start0", "shot_start1", "shot", "downshot_start0", "downshot_start1", "downshot",
          "shell", "shell1", "frozen0", "frozen1"}},
        {"cEm15bNames::kMotions",
         cEm15bNames::kMotions,
         {"guard", "shot_start0", "shot_start1", "shot", "shell", "frozen0", "frozen1"}},
        {"cEm15cNames::kMotions",
         cEm15cNames::kMotions,
         {"stay", "shot_start0", "shot_start1", "shot", "downshot_start0", "downshot_start1", "downshot",
          "shell", "shell1", "frozen0", "frozen1"}},
        {"cEm16Names::kMotions",
         cEm16Names::kMotions,
         {"stay0", "stay1", "walk0", "walk1", "jump_down", "jump_start", "jump", "jump_end", "frozen0",
          "frozen1", "appear"}},
        {"cEm17aNames::kMotions",
         cEm17aNames::kMotions,
         {"stay", "attack_standby", "attack", "attack_back", "shell", "frozen0", "frozen1"}},
        {"cEm17aNames::kDebris",
         cEm17aNames::kDebris,
         {"fragment1", "fragment2", "fragment3", "fragment4", "fragment5", "fragment6", "fragment7",
          "fragment8"}},
        {"cEm17bNames::kMotions",
         cEm17bNames::kMotions,
         {"stay", "attack_standby", "attack", "attack_back", "shell"}},
        {"cEm17bNames::kDebris",
         cEm17bNames::kDebris,
         {"fragment1", "fragment2", "fragment3", "fragment4", "fragment5", "fragment6", "fragment7",
          "fragment8"}},
        {"cEm17cNames::kMotions",
         cEm17cNames::kMotions,
         {"stay", "attack_standby", "attack", "attack_back", "frozen0", "frozen1"}},
        {"cEm17cNames::kDebris",
         cEm17cNames::kDebris,
         {"fragment1", "fragment2", "fragment3", "fragment4", "fragment5", "fragment6", "fragment7",
          "fragment8"}},
        {"cEm17dNames::kMotions",
         cEm17dNames::kMotions,
         {"stay", "attack_standby", "attack", "attack_end", "shell", "shell_end", "dead", "frozen0",
          "frozen1"}},
        {"cEm17eNames::kMotions",
         cEm17eNames::kMotions,
         {"stay", "attack_standby", "attack", "attack_end", "shell", "shell_end", "dead", "frozen0",
          "frozen1"}},
        {"cEm17gNames::kMotions",
         cEm17gNames::kMotions,
         {"stay", "attack_standby", "attack", "attack_back", "shell", "frozen0", "frozen1"}},
        {"cEm17gNames::kDebris",
         cEm17gNames::kDebris,
         {"coineff", "coineff", "coineff", "coineff", "coineff", "coineff"}},
        {"cEm19Names::kMotions",
         cEm19Names::kMotions,
         {"stay", "walk0", "walk1", "jump_start", "jump", "jump_end", "atack_start", "atack", "shell",
          "frozen0", "frozen1"}},
        {"cEm20Names::kMotions",
         cEm20Names::kMotions,
         {"stay",
          "stay_frozen0",
          "stay_frozen1",
          "jump_standby",
          "jump_rise",
          "jump_down",
          "landing",
          "swing",
          "_swing_head",
          "_swing_chain1",
          "_swing_chain2",
          "_swing_chain3",
          "attack_standby_upper",
          "attack_standby_lower",
          "attack_throw",
          "attack_slam",
          "chain",
          "attack_back1",
          "attack_back2",
          "frozen0",
          "frozen1",
          "frozen_back",
          "head",
          "head_throw",
          "frozen_head0",
          "frozen_head1",
          "shockwave",
          "fragment1",
          "fragment2",
          "fragment3",
          "fragment4",
          "fragment5",
          "fragment6",
          "fragment7",
          "fragment8",
          "appear_start",
          "appear_landing",
          "appear_end",
          "dead"}},
        {"cEm20Names::kDebris",
         cEm20Names::kDebris,
         {"fragment1", "fragment2", "fragment3", "fragment4", "fragment5", "fragment6", "fragment7",
          "fragment8"}},
        {"cGmk14Names::kMotions",
         cGmk14Names::kMotions,
         {"side", "upside", "up", "down", "downside", "_bug1", "_bug2"}},
    };
}

std::vector<cSingle> singles()
{
    return {
        {"cEm04aNames::kStay", cEm04aNames::kStay, "stay"},
        {"cEm04aNames::kAttackStandby", cEm04aNames::kAttackStandby, "attack_standby"},
        {"cEm04aNames::kAttack", cEm04aNames::kAttack, "attack"},
        {"cEm04aNames::kFrozen0", cEm04aNames::kFrozen0, "frozen0"},
        {"cEm04aNames::kFrozen1", cEm04aNames::kFrozen1, "frozen1"},
        {"cEm04bNames::kStay", cEm04bNames::kStay, "stay"},
        {"cEm04bNames::kAttackStanby", cEm04bNames::kAttackStanby, "attack_stanby"},
        {"cEm04bNames::kAttack", cEm04bNames::kAttack, "attack"},
        {"cEm04bNames::kFrozen0", cEm04bNames::kFrozen0, "frozen0"},
        {"cEm04bNames::kFrozen1", cEm04bNames::kFrozen1, "frozen1"},
        {"cEm04cNames::kStay", cEm04cNames::kStay, "stay"},
        {"cEm04cNames::kAttackStandby", cEm04cNames::kAttackStandby, "attack_standby"},
        {"cEm04cNames::kAttack", cEm04cNames::kAttack, "attack"},
        {"cEm04cNames::kFrozen0", cEm04cNames::kFrozen0, "frozen0"},
        {"cEm04cNames::kFrozen1", cEm04cNames::kFrozen1, "frozen1"},
        {"cEm05Names::kStay", cEm05Names::kStay, "stay"},
        {"cEm05Names::kStandby", cEm05Names::kStandby, "standby"},
        {"cEm05Names::kAttack", cEm05Names::kAttack, "attack"},
        {"cEm05Names::kFrozen0", cEm05Names::kFrozen0, "frozen0"},
        {"cEm05Names::kFrozen1", cEm05Names::kFrozen1, "frozen1"},
        {"cEm08Names::kUp", cEm08Names::kUp, "up"},
        {"cEm08Names::kDown", cEm08Names::kDown, "down"},
        {"cEm08Names::kFrozen0", cEm08Names::kFrozen0, "frozen0"},
        {"cEm08Names::kFrozen1", cEm08Names::kFrozen1, "frozen1"},
        {"cEm08aNames::kFrozen0", cEm08aNames::kFrozen0, "frozen0"},
        {"cEm08aNames::kFrozen1", cEm08aNames::kFrozen1, "frozen1"},
        {"cEm08bNames::kFrozen0", cEm08bNames::kFrozen0, "frozen0"},
        {"cEm08bNames::kFrozen1", cEm08bNames::kFrozen1, "frozen1"},
        {"cEm08cNames::kFrozen0", cEm08cNames::kFrozen0, "frozen0"},
        {"cEm08cNames::kFrozen1", cEm08cNames::kFrozen1, "frozen1"},
        {"cEm14Names::kStay1", cEm14Names::kStay1, "stay1"},
        {"cEm14Names::kStay2", cEm14Names::kStay2, "stay2"},
        {"cEm14Names::kFrozen0", cEm14Names::kFrozen0, "frozen0"},
        {"cEm14Names::kFrozen1", cEm14Names::kFrozen1, "frozen1"},
        {"cEm14Names::kFrozen2", cEm14Names::kFrozen2, "frozen2"},
        {"cEm14Names::kFrozen3", cEm14Names::kFrozen3, "frozen3"},
        {"cEm15Names::kShellPos", cEm15Names::kShellPos, "Shell_pos"},
        {"cEm18Names::kAtack", cEm18Names::kAtack, "atack"},
        {"cEm18Names::kAtackEnd", cEm18Names::kAtackEnd, "atack_end"},
        {"cEm18Names::kFrozen0", cEm18Names::kFrozen0, "frozen0"},
        {"cEm18Names::kFrozen1", cEm18Names::kFrozen1, "frozen1"},
    };
}

TEST(cEmNameTables, EveryEntryIsTheHashOfItsNameInItsPlace)
{
    for (const cTable& t : tables())
    {
        ASSERT_EQ(t.entries.size(), t.names.size()) << t.what;
        for (size_t i = 0; i < t.names.size(); ++i)
        {
            EXPECT_EQ(t.entries[i], IceNameHash(t.names[i])) << t.what << " entry " << i << " " << t.names[i];
        }
    }
    for (const cSingle& s : singles())
    {
        EXPECT_EQ(s.value, IceNameHash(s.name)) << s.what;
    }
}

TEST(cEmNameTables, KnownValuesAndMisspellingsAreKeptAsTheDataSpellsThem)
{
    EXPECT_EQ(cEm05Names::kStay, 0x97593ACAu);
    EXPECT_EQ(cEm07Names::kMotions[4], 0x93C223D4u) << "fat";
    EXPECT_EQ(cEm06Names::kMotions[0], 0xF2AFF24Bu) << "appear_loop";
    EXPECT_EQ(cEm15Names::kShellPos, 0xAA1F893Eu);
    EXPECT_EQ(cEm08Names::kUp, 0x7372E4DAu);
    EXPECT_EQ(cEm08Names::kDown, 0x35278359u);
    EXPECT_EQ(cEm17gNames::kDebris[5], 0x11B1891Fu) << "coineff";
    // The data keys these misspelt names; the correct spellings hash elsewhere.
    EXPECT_NE(cEm04bNames::kAttackStanby, cEm04aNames::kAttackStandby);
    EXPECT_EQ(cEm07Names::kMotions[5], IceNameHash("hitstaop"));
    EXPECT_NE(cEm07Names::kMotions[5], cEm06Names::kMotions[3]) << "hitstaop is not hitstop";
    EXPECT_EQ(cEm18Names::kAtack, IceNameHash("atack"));
    EXPECT_EQ(cEm20Names::kMotions.size(), 39u);
    EXPECT_EQ(cEm20Names::kMotions[38], IceNameHash("dead"));
    EXPECT_EQ(cEm20Names::kMotions[27], IceNameHash("fragment1"));
}

TEST(cEmNameTables, EqualNamesHoldEqualValuesAcrossUnits)
{
    EXPECT_EQ(cEm04aNames::kFrozen0, cEm09aNames::kMotions[3]);
    EXPECT_EQ(cEm09aNames::kMotions[3], cEm20Names::kMotions[19]);
    EXPECT_EQ(cEm08cNames::kFrozen1, cEm15bNames::kMotions[6]);
    EXPECT_EQ(cEm05Names::kStay, cEm06Names::kMotions[2]);
    EXPECT_EQ(cEm15aNames::kMotions, cEm15cNames::kMotions);
    EXPECT_EQ(cEm17dNames::kMotions, cEm17eNames::kMotions);
    EXPECT_EQ(cEm17aNames::kDebris, cEm20Names::kDebris);
    EXPECT_EQ(cEm13aNames::kMotions[3], cEm19Names::kMotions[7]);
    EXPECT_EQ(cGmk14Names::kMotions[2], cEm08Names::kUp);
}

// The values exist before any code runs: they are constants of the program.
static_assert(cEm07Names::kMotions[0] == IceNameHash("appear_loop"));
static_assert(cEm20Names::kMotions.size() == 39);
} // namespace
