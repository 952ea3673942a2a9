#pragma once

// The motion names of boss 8 and of its shots and effects, hashed once for the unit. The boss's table is
// the one its shots play from too; the effects keep their own lists.

#include "game/boss/cBsKit.h"

#include <cstdint>

namespace cBs08Names
{
inline constexpr const char* kMotionNames[] = {
    "appear0",           "appear1",          "appear2",          "appear3",
    "stay",              "jump_standby",     "jump",             "landing",
    "region_right_blue", "region_right_red", "region_left_blue", "region_left_red",
    "region_up_blue",    "region_up_red",    "region_down_blue", "region_down_red",
    "region",            "camel_charge",     "camel_shot",       "camel_shell",
    "camel_shell_g",     "camel_shellshot",  "camel_shellshot_g", "_cameleff_r",
    "_cameleff_g",       "camel_shellend_g", "dead_reaction",    "_deadeff",
    "anger",             "frozen0",          "frozen1",          "stone1",
    "stone2",            "_somoke",
};
inline constexpr auto kMotions = cBsKit::hashNames(kMotionNames);

/// Entries of kMotions by name.
enum Motion : int32_t
{
    kAppear0 = 0,
    kAppear1 = 1,
    kAppear2 = 2,
    kAppear3 = 3,
    kStay = 4,
    kJumpStandby = 5,
    kJump = 6,
    kLanding = 7,
    kRegionRightBlue = 8,
    kRegionRightRed = 9,
    kRegionLeftBlue = 10,
    kRegionLeftRed = 11,
    kRegionUpBlue = 12,
    kRegionUpRed = 13,
    kRegionDownBlue = 14,
    kRegionDownRed = 15,
    kRegion = 16,
    kCamelCharge = 17,
    kCamelShot = 18,
    kCamelShell = 19,
    kCamelShellG = 20,
    kCamelShellShot = 21,
    kCamelShellShotG = 22,
    kCamelEffR = 23,
    kCamelEffG = 24,
    kCamelShellEndG = 25,
    kDeadReaction = 26,
    kDeadEff = 27,
    kAnger = 28,
    kFrozen0 = 29,
    kFrozen1 = 30,
    kStone1 = 31,
    kStone2 = 32,
    kSmoke = 33,
    kMotionCount = 34,
};
static_assert(kMotions.size() == kMotionCount, "boss 8's table has 34 motions");

/// The falling coin's two motions, hashed again for the effects' unit.
inline constexpr const char* kCoinNames[] = {"stone1", "stone2"};
inline constexpr auto kCoinMotions = cBsKit::hashNames(kCoinNames);
/// The stained glass's four fragments.
inline constexpr const char* kGlassNames[] = {"Hahen_a", "Hahen_b", "Hahen_c", "Hahen_d"};
inline constexpr auto kGlassMotions = cBsKit::hashNames(kGlassNames);
} // namespace cBs08Names
