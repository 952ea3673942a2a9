/*
 * Holds two fixed lists of names and turns each into a compile-time table of hashes through
 * cBsKit::hashNames. One list is the boss's own motions and the other is the motions its shots and
 * effects play. Code picks a hash by position, through the Motion enumerators or through a bare
 * index into kEffects, so an entry's position is its identity. Each static_assert ties a table's
 * size to its count constant, so adding or removing a name fails the build until the count is
 * changed too.
 */
#pragma once

// The motion names of boss 9 and of its shots and effects, hashed once for the unit. The data is keyed by
// these exact strings, odd spellings included ("start_clrescent", the leading underscores): the tables are
// addressed by index, so their order is fixed.

#include "game/boss/cBsKit.h"

#include <cstdint>

namespace cBs09Names
{
/// The boss's motion table (66 entries); the wing pieces of its death read entries 49-55 of it.
inline constexpr const char* kMotionNames[] = {
    "demo_flyR",        "demo_flyL",        "demo_stay",         "demo_mooncapture",  "_kiraeff1",
    "_kiraeff2",        "demo_wingopen",    "warp_out",          "warp_in",           "stay_fullmoon",
    "start_fullmoon",   "end_fullmoon",     "stay_halfmoon",     "start_halfmoon",    "end_halfmoon",
    "stay_crescent",    "start_clrescent",  "end_crescent",      "stay_nomoon",       "attack_scythe",
    "attack_scythe2",   "back_scythe",      "back_scythe2",      "attack_javelin",    "attack_javelin2",
    "charge_satellite", "attack_satellite", "back_satellite",    "charge_wingbeam",   "charge_moonfall1",
    "charge_moonfall2", "attack_moonfall",  "back_moonfall",     "deadreaction",      "stay_final",
    "charge_finalbeam", "charge_final1",    "charge_final2",     "frozen_F0",         "frozen_F1",
    "frozen_H0",        "frozen_H1",        "frozen_C0",         "frozen_C1",         "frozen_N0",
    "frozen_N1",        "dead1",            "dead2",             "dead3",             "wing_fragment1",
    "wing_fragment2",   "wing_fragment3",   "wing_fragment4",    "wing_fragment5",    "wing_fragment6",
    "wing_fragment7",   "dead_sp_L",        "dead_sp_R",         "attack_moonfall_fade0",
    "attack_moonfall_fade1", "attack_moonfall_fade2", "attack_moonfall_fade3", "attack_moonfall_fade4",
    "attack_moonfall_fade5", "attack_moonfall_fade6", "attack_moonfall_fade7",
};
// Indexed like kMotionNames, so kMotions[kWingFragment1 + 3] is the hash of "wing_fragment4" at
// index 52.
inline constexpr auto kMotions = cBsKit::hashNames(kMotionNames);

/// Entries of kMotions by name.
enum Motion : int32_t
{
    // Only the entries that code refers to by name are listed. Gaps such as 4-5 (the _kiraeff
    // entries) and 34-37 (stay_final through charge_final2) have no enumerator, and every value
    // must be kept equal to its list position by hand.
    kDemoFlyR = 0,
    kDemoFlyL = 1,
    kDemoStay = 2,
    kDemoMoonCapture = 3,
    kDemoWingOpen = 6,
    kWarpOut = 7,
    kWarpIn = 8,
    kStayFullMoon = 9,
    kStartFullMoon = 10,
    kEndFullMoon = 11,
    kStayHalfMoon = 12,
    kStartHalfMoon = 13,
    kEndHalfMoon = 14,
    kStayCrescent = 15,
    // The enumerator uses the regular spelling, but it still selects the string as it appears in
    // the table.
    kStartCrescent = 16,
    kEndCrescent = 17,
    kStayNoMoon = 18,
    kAttackScythe = 19,
    kAttackScythe2 = 20,
    kBackScythe = 21,
    kBackScythe2 = 22,
    kAttackJavelin = 23,
    kAttackJavelin2 = 24,
    kChargeSatellite = 25,
    kAttackSatellite = 26,
    kBackSatellite = 27,
    kChargeWingBeam = 28,
    kChargeMoonFall1 = 29,
    kChargeMoonFall2 = 30,
    kAttackMoonFall = 31,
    kBackMoonFall = 32,
    kDeadReaction = 33,
    kFrozenF0 = 38,
    kFrozenF1 = 39,
    kFrozenH0 = 40,
    kFrozenH1 = 41,
    kFrozenC0 = 42,
    kFrozenC1 = 43,
    kFrozenN0 = 44,
    kFrozenN1 = 45,
    kDead1 = 46,
    kDead2 = 47,
    kDead3 = 48,
    // Only the two ends of the wing range are named. cEffBs09WingPiece reaches the others by
    // adding an offset to kWingFragment1.
    kWingFragment1 = 49,
    kWingFragment7 = 55,
    kDeadSpL = 56,
    kDeadSpR = 57,
    // In the same way, only the ends of the eight moonfall fade motions (58-65) are named.
    kAttackMoonFallFade0 = 58,
    kAttackMoonFallFade7 = 65,
    // One past the last index, 65, and checked against the table's size below.
    kMotionCount = 66,
};
static_assert(kMotions.size() == kMotionCount, "boss 9's table has 66 motions");

/// The motions of "Bs_09_ef.osb" its shots and effects play (80 entries); the boss itself plays none.
inline constexpr const char* kEffectNames[] = {
    "moonscythe1_appear",  "moonscythe1_stay",    "moonscythe1_move",    "moonscythe2_appear",
    "moonscythe2_stay",    "moonscythe2_move",    "moonscythe_flash",    "_scythe_eff1",
    "_scythe_eff2",        "warmhole_front",      "warmhole_back",       "warmhole_back_end",
    "javelin_fall",        "javelin_stay",        "javelin_a_wake",      "javelin_a_1",
    "javelin_a_2",         "javelin_a_3",         "javelin_a_4",         "javelin_a_5",
    "javelin_a_6",         "javelin_a_7",         "javelin_a_8",         "javelin_a_9",
    "javelin_a_frozen0",   "javelin_a_frozen1",   "javelin_a_dead",      "javelin_b_wake",
    "javelin_b_1",         "javelin_b_2",         "javelin_b_3",         "javelin_b_4",
    "javelin_b_5",         "javelin_b_6",         "javelin_b_7",         "javelin_b_8",
    "javelin_b_9",         "javelin_b_frozen0",   "javelin_b_frozen1",   "javelin_b_dead",
    "javelin_c_fall",      "javelin_c_stay",      "javelin_c_wake",      "javelin_c_frozen0",
    "javelin_c_frozen1",   "javelin_c_dead",      "javelin_fragment_a1", "javelin_fragment_a2",
    "javelin_fragment_b1", "javelin_fragment_b2", "javelin_fragment_b3", "javelin_fragment_b4",
    "javelin_fragment_b5", "javelin_fragment_b6", "javelin_fragment_b7", "javelin_fragment_b8",
    "javelin_fragment_c1", "javelin_fragment_c2", "javelin_fragment_c3", "satellite_beam",
    "satellite_exp_N",     "satellite_exp_H",     "wingshot",            "wingshot_end",
    "moon1",               "moon2",               "moon3",               "moon4",
    "moon5",               "moon_deadSP_L",       "moon_deadSP_R",       "moon_chargeeff1",
    "moon_chargeeff2",     "moon_burst",          "moon_burst_end",      "stone1",
    "stone2",              "_moon_stone",         "_moon_bomb",          "slasheff",
};
// No enumeration comes with this table. cEffBs09.cpp indexes it with bare numbers: 9 and 10 for
// the warmhole front and back, 11 for its closing motion, 71-72 for the charge sparks, 75 for
// stone1 and 79 for slasheff. Inserting a name shifts all of those lookups.
inline constexpr auto kEffects = cBsKit::hashNames(kEffectNames);
// Must be changed together with kEffectNames; the assert below rejects any mismatch at compile
// time.
inline constexpr int32_t kEffectCount = 80;
static_assert(kEffects.size() == kEffectCount, "the effect set's list has 80 motions");
} // namespace cBs09Names
