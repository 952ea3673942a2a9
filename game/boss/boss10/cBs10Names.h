/*
 * Turns boss 10's motion names into hashes when the program is compiled, and lets code pick each
 * hash by a named index instead of by its string. kMotionNames holds the strings, kMotions their
 * hashes in the same order, and the Motion enum gives each position a name, so kMotions[kDown] is
 * the hash of "down". The static_assert keeps the enum's count and the table's length equal. The
 * wall debris gets its own short table, hashed the same way.
 */
#pragma once

// The motion names of boss 10, hashed once for the unit. The boss's table is the one its shots and effects
// play from too (through cBs10::getMotionHash); the character copies borrow its stun marks by name.

#include "game/boss/cBsKit.h"

#include <cstdint>

namespace cBs10Names
{
// An entry's place in this list is its Motion value. Inserting, removing or moving a name shifts
// every later entry, so the enum below must change with it. Strings are matched by place, not by
// spelling: kStanEffDown is entry 73, "staneff_down". Each string is hashed exactly as written, so
// its spelling sets its hash.
inline constexpr const char* kMotionNames[] = {
    "demo_start_stay",      "demo_start_action1", "demo_start_action2",  "demo_start_action3",
    "demo_start_blade",     "demo_start_catch0",  "demo_start_catch1",   "demo_start_catch2",
    "demo_start_spinjump",  "demo_start_manto",   "demo_start_mantoend", "stay",
    "jump_standbuy",        "jump",               "landing",             "dash_standby",
    "dash",                 "dash_end",           "spinjump_standby",    "spinjump",
    "wall_landing",         "wall_stay",          "wall_chainshot",      "chainmove",
    "chain_head",           "chain_body",         "scythe_charge",       "scythe_standby",
    "scythe_attack",        "scythe_wave",        "juf_shell",           "juf_bomb",
    "juf_burst",            "juf_burstend",       "fire_standby",        "fire_attack_wall",
    "fire_attack_fall",     "fire_attack_ground", "fire_attack_end",     "fire_shell",
    "fire_shell_end",       "hand_stay",          "hand_charge",         "hand_attack",
    "hand_bladecatch",      "hand_landing",       "blade_fall",          "blade_stay",
    "blade_shockwave",      "blade_attack",       "hand_shell_ground",   "hand_shell_groundend",
    "hand_shell_wall",      "hand_shell_wallend", "deadreaction",        "down",
    "dead_jump",            "sp_scythe_start",    "sp_scythe_stay",      "_sp_chargeeff",
    "skull_start",          "skull",              "skull_end",           "skull_fireshell",
    "skull_fireshell_end",  "sp_dead",            "sp_scythe_standby",   "demo_slasheff",
    "demo_end",             "demo_end_fall",      "demo_end_landing",    "demo_end_laugh1",
    "demo_end_laugh2",      "staneff_down",       "staneff_stand",       "stone1",
    "stone2",               "demo_juf",
};
// A constant expression, so the hashing is done at compile time. It holds one hash per name, in
// the order of kMotionNames.
inline constexpr auto kMotions = cBsKit::hashNames(kMotionNames);

/// Entries of kMotions by name.
enum Motion : int32_t
{
    // The values are written out so that each one can be checked against its string, e.g.
    // kDeadReaction = 54 is "deadreaction".
    kDemoStartStay = 0,
    kDemoStartAction1 = 1,
    kDemoStartAction2 = 2,
    kDemoStartAction3 = 3,
    kDemoStartBlade = 4,
    kDemoStartCatch0 = 5,
    kDemoStartCatch1 = 6,
    kDemoStartCatch2 = 7,
    kDemoStartSpinJump = 8,
    kDemoStartManto = 9,
    kDemoStartMantoEnd = 10,
    kStay = 11,
    kJumpStandby = 12,
    kJump = 13,
    kLanding = 14,
    kDashStandby = 15,
    kDash = 16,
    kDashEnd = 17,
    kSpinJumpStandby = 18,
    kSpinJump = 19,
    kWallLanding = 20,
    kWallStay = 21,
    kWallChainShot = 22,
    kChainMove = 23,
    kChainHead = 24,
    kChainBody = 25,
    kScytheCharge = 26,
    kScytheStandby = 27,
    kScytheAttack = 28,
    kScytheWave = 29,
    kJufShell = 30,
    kJufBomb = 31,
    kJufBurst = 32,
    kJufBurstEnd = 33,
    kFireStandby = 34,
    kFireAttackWall = 35,
    kFireAttackFall = 36,
    kFireAttackGround = 37,
    kFireAttackEnd = 38,
    kFireShell = 39,
    kFireShellEnd = 40,
    kHandStay = 41,
    kHandCharge = 42,
    kHandAttack = 43,
    kHandBladeCatch = 44,
    kHandLanding = 45,
    kBladeFall = 46,
    kBladeStay = 47,
    kBladeShockwave = 48,
    kBladeAttack = 49,
    kHandShellGround = 50,
    kHandShellGroundEnd = 51,
    kHandShellWall = 52,
    kHandShellWallEnd = 53,
    kDeadReaction = 54,
    kDown = 55,
    kDeadJump = 56,
    kSpScytheStart = 57,
    kSpScytheStay = 58,
    kSpChargeEff = 59,
    kSkullStart = 60,
    kSkull = 61,
    kSkullEnd = 62,
    kSkullFireShell = 63,
    kSkullFireShellEnd = 64,
    kSpDead = 65,
    kSpScytheStandby = 66,
    kDemoSlashEff = 67,
    kDemoEnd = 68,
    kDemoEndFall = 69,
    kDemoEndLanding = 70,
    kDemoEndLaugh1 = 71,
    kDemoEndLaugh2 = 72,
    kStanEffDown = 73,
    kStanEffStand = 74,
    kStone1 = 75,
    kStone2 = 76,
    kDemoJuf = 77,
    // Not a motion: one past the last entry, used only to check the table's size.
    kMotionCount = 78,
};
// This catches a name added or removed without a matching enum change, but not two names that swap
// places.
static_assert(kMotions.size() == kMotionCount, "boss 10's table has 78 motions");

/// The wall debris's five pieces, in piece order.
inline constexpr const char* kDebrisNames[] = {"stone1", "stone1", "stone1", "stone2", "stone2"};
// Repeated names give repeated hashes: pieces 0 to 2 share the hash of "stone1", pieces 3 and 4
// that of "stone2". These equal kMotions[kStone1] and kMotions[kStone2], since the same function
// hashes the same strings.
inline constexpr auto kDebrisMotions = cBsKit::hashNames(kDebrisNames);
} // namespace cBs10Names
