#pragma once

// The motion names boss 7's shot and effects play from "Bs_07.osb", hashed once for the unit.

#include "game/boss/cBsKit.h"

#include <cstdint>

namespace cBs07ShotNames
{
/// The shot's motions, by index.
enum Shot : int32_t
{
    kEarth = 0,
    kNeedleA,
    kNeedleB,
    kNeedleC,
    kNeedleEnd,
    kBreak,
    kBreakWall,
    kShockwave,
    kLightning,
    kLightningEnd,
    kWarpA,
    kWarpB,
    kAttackA,
    kAttackB,
    kShotCount,
};
inline constexpr const char* kShotNames[] = {
    "earth_eff",
    "needle_A",
    "needle_B",
    "needle_C",
    "needle_end",
    "breakeff",
    "breakeff_wall",
    "shockwave",
    "taillightning_shell",
    "taillightning_shellend",
    "final_warp_A",
    "final_warp_B",
    "final_attack_A",
    "final_attack_B",
};
inline constexpr auto kShotMotions = cBsKit::hashNames(kShotNames);
static_assert(kShotMotions.size() == kShotCount);

/// The effects' motions, by effect kind: small marker, large marker, speed effect, blood.
inline constexpr const char* kEffectNames[] = {"marker_S", "marker_L", "speedeff", "blood"};
inline constexpr auto kEffectMotions = cBsKit::hashNames(kEffectNames);

/// The blood's fragments: piece i of a burst plays entry i.
inline constexpr const char* kFragmentNames[] = {"fragment1", "fragment2", "fragment3", "fragment4"};
inline constexpr auto kFragmentMotions = cBsKit::hashNames(kFragmentNames);
} // namespace cBs07ShotNames
