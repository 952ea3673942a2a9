#pragma once

// Boss 5's motion and sequence names in "Bs_05.osb", in the order of the boss's motion table (its shot and
// effect units keep their own short tables of the entries they play). Some names are spelled as the sprite
// set spells them ("stay_graund", "feather_graund", "thnder_S").

#include "game/boss/cBsKit.h"

#include <cstdint>

namespace cBs05Names
{
enum Motion : int32_t
{
    kDemoStay = 0,
    kDemoSquat = 1,
    kDemoJump = 2,
    kStayAir = 3,
    kStayGround = 4,
    kSquat = 5,
    kJump = 6,
    kFly = 7,
    kFlyMirage1 = 8,
    kBack = 11,
    kBackMirage1 = 12,
    kThunderCharge = 15,
    kThunderAttack = 16,
    kThunderAttackEnd = 17,
    kTornadoStandby = 18,
    kTornadoAttack = 19,
    kTornadoEnd = 20,
    kTornadoReturn = 21,
    kDash = 22,
    kDashMirage1 = 23,
    kBrake = 26,
    kBrakeMirage1 = 27,
    kKickCharge = 30,
    kKick = 31,
    kMoonsault = 32,
    kAppeal = 33,
    kFrozen0 = 34,
    kFrozen1 = 35,
    kDeadReaction = 36,
    kDeadSquat = 37,
    kDeadJump = 38,
    kDeadDown = 39,
    kDeadStand = 40,
    kSpThunderHit = 41,
    kSpShadow = 42,
    kSpSquat = 43,
    kSpJump = 44,
    kSpDash = 46,
    kSpBrake = 47,
    kSpKickCharge = 48,
    kSpKick = 49,
    kSpMoonsault = 50,
    kSpThunderCharge = 51,
    kSpDead1 = 52,
    kSpDead2 = 53,
    kMoonsaultSlow = 73,
    kKickMirage1 = 74,
    kMotionCount = 77,
};

inline constexpr const char* kMotionNames[kMotionCount] = {
    "demo_stay",         "demo_squat",        "demo_jump",         "stay_air",          "stay_graund",
    "squat",             "jump",              "fly",               "fly_mirage1",       "fly_mirage2",
    "fly_mirage3",       "back",              "back_mirage1",      "back_mirage2",      "back_mirage3",
    "thunder_charge",    "thunder_attack",    "thunder_attack_end", "tornado_standby",  "tornado_attack",
    "tornado_end",       "tornado_return",    "dash",              "dash_mirage1",      "dash_mirage2",
    "dash_mirage3",      "brake",             "brake_mirage1",     "brake_mirage2",     "brake_mirage3",
    "kick_charge",       "kick",              "moonsault",         "appeal",            "frozen0",
    "frozen1",           "deadreaction",      "dead_squat",        "dead_jump",         "dead_down",
    "dead_stand",        "sp_thunderhit",     "sp_shadow",         "sp_squat",          "sp_jump",
    "sp_stay_air",       "sp_dash",           "sp_brake",          "sp_kickcharge",     "sp_kick",
    "sp_moonsault",      "sp_thundercharge",  "sp_dead1",          "sp_dead2",          "feather_rise",
    "feather_fall",      "feather_graund",    "feather_fragment1", "feather_fragment2", "feather_fragment3",
    "feather_spark",     "thnder_S",          "thnder_S_end",      "shockwave",         "tornado_front",
    "tornado_back",      "tornado_eff",       "brake_eff",         "bigthunder",        "bigthunder_end",
    "smoke",             "stone1",            "stone2",            "moonsault_slow",    "kick_mirage1",
    "kick_mirage2",      "kick_mirage3",
};
inline constexpr auto kMotions = cBsKit::hashNames(kMotionNames);
static_assert(kMotions.size() == kMotionCount);

/// The motion the afterimage copies, by afterimage mode: fly, back, dash, brake, kick.
inline constexpr int32_t kMirageByMode[] = {kFlyMirage1, kBackMirage1, kDashMirage1, kBrakeMirage1, kKickMirage1};

/// The motion of entry `index`; 0 outside the table.
constexpr uint32_t hashOf(int32_t index)
{
    return index >= 0 && index < kMotionCount ? kMotions[static_cast<size_t>(index)] : 0u;
}
} // namespace cBs05Names
