/*
 * Gives each motion of boss 2's sprite set a fixed index and, at compile time, the hash of its
 * name, so callers pass an enum value and playback gets the hash. The enum, the name array and the
 * hash array run in parallel: entry i of each describes the same motion. The static_assert ties
 * the hash table's size to kMotionCount.
 */
#pragma once

// The motion names of boss 2's sprite set "Bs_02.osb", played by index by the boss, its shots and its debris
// bursts. Names are spelled as the set keys them ("forezen0").

#include "game/boss/cBsKit.h"

#include <cstdint>

namespace cBs02Names
{
// Each value equals its name's position in kMotionNames. Pieces 3 to 8 (indexes 43 to 48) have no
// enumerator and are reached by adding to kPiece1.
enum Motion : int32_t
{
    kMiniDash = 0,
    kStay = 1,
    kChangeMS = 2,
    kChangeMA = 3,
    kStayMA = 4,
    kDash = 5,
    kBubble = 6,
    kWaveM = 7,
    kWaveL = 8,
    kLaserCharge = 9,
    kLaserShot1 = 10,
    kLaserShot2 = 11,
    kLaserShot3 = 12,
    kLaserShotEnd = 13,
    kWaterShellAppear = 14,
    kWaterShell1 = 15,
    kWaterShell2 = 16,
    kWaterShellEnd = 17,
    kSpin = 18,
    kSpinStop = 19,
    kFallStone1 = 20,
    kFallStone2 = 21,
    kFallStone3 = 22,
    kFallStone4 = 23,
    kShockwave = 24,
    kIcicleAppear = 25,
    kIcicle = 26,
    kIcicleFall = 27,
    kIcicleStay = 28,
    kIcicleFragment1 = 29,
    kIcicleFragment2 = 30,
    kIcicleFragment3 = 31,
    kRondoStart = 32,
    kRondoFinishCharge = 33,
    kRondoFinishShot = 34,
    kDeadReaction = 35,
    kFinalDash = 36,
    kSplitAParts = 37,
    kSplitBParts = 38,
    kMiniBlood = 39,
    kBloodEff = 40,
    kPiece1 = 41,
    kPiece2 = 42,
    kPiece9 = 49,
    kPiece10 = 50,
    kPiece11 = 51,
    kPiece12 = 52,
    kForezen0 = 53,
    kForezen1 = 54,
    kForezenA0 = 55,
    kForezenA1 = 56,
    kMotionCount = 57,
};

// The order must follow the enum. Inserting a name shifts every later index, and the assert below
// only catches a changed count, not two swapped names.
inline constexpr const char* kMotionNames[] = {
    "minidash",          "stay",              "change_MS",        "change_MA",          "stay_MA",
    "dash",              "_bubble",           "wave_M",           "wave_L",             "laser_charge",
    "laser_shot1",       "laser_shot2",       "laser_shot3",      "laser_shot_end",     "water_shellappear",
    "water_shell1",      "water_shell2",      "water_shellend",   "spin",               "spin_stop",
    "fallstone1",        "fallstone2",        "fallstone3",       "fallstone4",         "shockwave",
    "icicle_appear",     "icicle",            "icicle_fall",      "icicle_stay",        "icicle_fragment1",
    "icicle_fragment2",  "icicle_fragment3",  "rondo_start",      "rondo_finishcharge", "rondo_finishshot",
    "dead_reaction",     "finaldash",         "split_Aparts",     "split_Bparts",       "_miniblood",
    "bloodeff",          "piece1",            "piece2",           "piece3",             "piece4",
    "piece5",            "piece6",            "piece7",           "piece8",             "piece9",
    "piece10",           "piece11",           "piece12",          "forezen0",           "forezen1",
    "forezen_a0",        "forezen_a1",
};
inline constexpr auto kMotions = cBsKit::hashNames(kMotionNames);
static_assert(kMotions.size() == kMotionCount, "boss 2's table has 57 motions");

/// The hash of entry `m`.
constexpr uint32_t hashOf(Motion m)
{
    // Unchecked: m must lie in 0 to kMotionCount - 1.
    return kMotions[static_cast<size_t>(m)];
}
} // namespace cBs02Names
