// The enemy units' name tables against what they name: every motion an enemy plays is a sequence of each
// sprite set it plays it on in the data set; the values the data is keyed by, misspellings included, and the
// names several units share.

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
#include "tests/game/support/cDataSetSprites.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <span>
#include <vector>

namespace
{
/// What an enemy plays and the sprite sets it plays it on: the sets of every form that plays it.
struct cEmPlayed
{
    const char* what;
    std::vector<uint32_t> motions;
    std::vector<const char*> sets;
};

/// The motions of `singles` and of every table of `tables`, in order.
std::vector<uint32_t> emMotions(std::initializer_list<uint32_t> singles,
                                std::initializer_list<std::span<const uint32_t>> tables = {})
{
    std::vector<uint32_t> out(singles);
    for (std::span<const uint32_t> table : tables)
    {
        out.insert(out.end(), table.begin(), table.end());
    }
    return out;
}

/// The sets of a family's variant table, leaving out a row without a set of its own.
template <class Variants> std::vector<const char*> emVariantSets(const Variants& variants)
{
    std::vector<const char*> sets;
    for (const auto& v : variants)
    {
        if (v.spriteSet != nullptr && v.spriteSet[0] != '\0')
        {
            sets.push_back(v.spriteSet);
        }
    }
    return sets;
}

std::vector<cEmPlayed> emPlayed()
{
    return {
        {"enemy 4a",
         emMotions({cEm04aNames::kStay, cEm04aNames::kAttackStandby, cEm04aNames::kAttack,
                    cEm04aNames::kFrozen0, cEm04aNames::kFrozen1},
                   {cEm04aNames::kDebris}),
         {cEm04a::kSpriteSet}},
        {"enemy 4b",
         emMotions({cEm04bNames::kStay, cEm04bNames::kAttackStanby, cEm04bNames::kAttack,
                    cEm04bNames::kFrozen0, cEm04bNames::kFrozen1},
                   {cEm04bNames::kDebris}),
         {cEm04b::kSpriteSet}},
        {"enemy 4c",
         emMotions({cEm04cNames::kStay, cEm04cNames::kAttackStandby, cEm04cNames::kAttack,
                    cEm04cNames::kFrozen0, cEm04cNames::kFrozen1},
                   {cEm04cNames::kDebris}),
         {cEm04c::kSpriteSet}},
        {"enemy 5",
         emMotions({cEm05Names::kStay, cEm05Names::kStandby, cEm05Names::kAttack, cEm05Names::kFrozen0,
                    cEm05Names::kFrozen1}),
         {cEm05::kSpriteSet}},
        {"enemy 6", emMotions({}, {cEm06Names::kMotions}), emVariantSets(cEm06::kVariants)},
        {"enemy 7", emMotions({}, {cEm07Names::kMotions, cEm07Names::kDebris}), {cEm07::kSpriteSet}},
        {"enemy 8",
         emMotions({cEm08Names::kUp, cEm08Names::kDown, cEm08Names::kFrozen0, cEm08Names::kFrozen1,
                    cEm08aNames::kFrozen0, cEm08aNames::kFrozen1}),
         emVariantSets(cEm08::kVariants)},
        {"enemy 9a", emMotions({}, {cEm09aNames::kMotions}), {cEm09a::kSpriteSet}},
        {"enemy 9b", emMotions({}, {cEm09bNames::kMotions}), {cEm09b::kSpriteSet}},
        {"enemy 10", emMotions({}, {cEm10Names::kMotions}), {cEm10a::kSpriteSet, cEm10b::kSpriteSet}},
        {"enemy 11", emMotions({}, {cEm11Names::kMotions}), emVariantSets(cEm11::kVariants)},
        {"enemy 12", emMotions({}, {cEm12Names::kMotions}), emVariantSets(cEm12::kVariants)},
        {"enemy 13a", emMotions({}, {cEm13aNames::kMotions}), {cEm13a::kSpriteSet}},
        {"enemy 13b", emMotions({}, {cEm13bNames::kMotions}), {cEm13b::kSpriteSet}},
        {"enemy 14",
         emMotions({cEm14Names::kStay1, cEm14Names::kStay2, cEm14Names::kFrozen0, cEm14Names::kFrozen1,
                    cEm14Names::kFrozen2, cEm14Names::kFrozen3}),
         {cEm14::kPreload}},
        // Forms f and g play the motions of forms a and c from a set of their own.
        {"enemy 15a", emMotions({}, {cEm15aNames::kMotions}), {cEm15a::kSpriteSet, cEm15f::kSpriteSet}},
        {"enemy 15b", emMotions({}, {cEm15bNames::kMotions}), {cEm15b::kSpriteSet}},
        {"enemy 15c", emMotions({}, {cEm15cNames::kMotions}), {cEm15c::kSpriteSet, cEm15g::kSpriteSet}},
        {"enemy 16", emMotions({}, {cEm16Names::kMotions}), {cEm16a::kSpriteSet, cEm16b::kSpriteSet}},
        {"enemy 17a", emMotions({}, {cEm17aNames::kMotions, cEm17aNames::kDebris}), {cEm17a::kSpriteSet}},
        {"enemy 17b", emMotions({}, {cEm17bNames::kMotions, cEm17bNames::kDebris}), {cEm17b::kSpriteSet}},
        {"enemy 17c", emMotions({}, {cEm17cNames::kMotions, cEm17cNames::kDebris}), {cEm17c::kSpriteSet}},
        {"enemy 17d", emMotions({}, {cEm17dNames::kMotions}), {cEm17d::kSpriteSet}},
        {"enemy 17e", emMotions({}, {cEm17eNames::kMotions}), {cEm17e::kSpriteSet}},
        {"enemy 17g", emMotions({}, {cEm17gNames::kMotions, cEm17gNames::kDebris}), {cEm17g::kSpriteSet}},
        {"enemy 18",
         emMotions({cEm18Names::kAtack, cEm18Names::kAtackEnd, cEm18Names::kFrozen0, cEm18Names::kFrozen1}),
         {cEm18::kPreload}},
        {"enemy 19", emMotions({}, {cEm19Names::kMotions}), {cEm19::kSpriteSet, cEm19::kStrongSpriteSet}},
        // Only form b enters by a drop and dies by a motion of its own (entries 35-38).
        {"enemy 20",
         emMotions({}, {std::span<const uint32_t>(cEm20Names::kMotions).first(35), cEm20Names::kDebris}),
         {cEm20a::kPreload, cEm20b::kPreload}},
        {"enemy 20b",
         emMotions({}, {std::span<const uint32_t>(cEm20Names::kMotions).subspan(35)}),
         {cEm20b::kPreload}},
        {"gimmick 14", emMotions({}, {cGmk14Names::kMotions}), {cGmk14::kSpriteSet}},
    };
}

TEST(cEmNameTables, EveryMotionAnEnemyPlaysIsASequenceOfEachSetItPlaysItOn)
{
    for (const cEmPlayed& p : emPlayed())
    {
        for (const char* set : p.sets)
        {
            EXPECT_EQ(cDataSetSprites::missing(set, p.motions), "") << p.what << " in " << set;
        }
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
