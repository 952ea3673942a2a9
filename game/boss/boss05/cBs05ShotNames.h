#pragma once

// The motion names boss 5's shot and effects play from "Bs_05.osb", hashed once for the unit.

#include "game/boss/cBsKit.h"

#include <cstdint>

namespace cBs05ShotNames
{
/// The shot's motions, by index.
enum Shot : int32_t
{
    kFeatherRise = 0,
    kFeatherFall,
    kFeatherGround,
    kFeatherSpark,
    kThunderS,
    kThunderSEnd,
    kShockwave,
    kTornadoFront,
    kTornadoBack,
    kBigThunder,
    kBigThunderEnd,
    kShotCount,
};
inline constexpr const char* kShotNames[] = {
    "feather_rise", "feather_fall", "feather_graund", "feather_spark",  "thnder_S",       "thnder_S_end",
    "shockwave",    "tornado_front", "tornado_back",  "bigthunder",     "bigthunder_end",
};
inline constexpr auto kShotMotions = cBsKit::hashNames(kShotNames);
static_assert(kShotMotions.size() == kShotCount);

/// The mirage families an afterimage passes on, in the order they are tested; each has three variants, and
/// family f's variant v (1-3) is entry 3 f + v − 1.
inline constexpr int32_t kMirageFamilies = 5;
inline constexpr int32_t kMirageVariants = 3;
inline constexpr const char* kMirageNames[] = {
    "kick_mirage1", "kick_mirage2", "kick_mirage3", "brake_mirage1", "brake_mirage2",
    "brake_mirage3", "dash_mirage1", "dash_mirage2", "dash_mirage3", "back_mirage1",
    "back_mirage2", "back_mirage3", "fly_mirage1",  "fly_mirage2",  "fly_mirage3",
};
inline constexpr auto kMirageMotions = cBsKit::hashNames(kMirageNames);
static_assert(kMirageMotions.size() == kMirageFamilies * kMirageVariants);

/// The effect's motions, by effect type: smoke, brake dust, whirlwind.
inline constexpr const char* kEffectNames[] = {"smoke", "brake_eff", "tornado_eff"};
inline constexpr auto kEffectMotions = cBsKit::hashNames(kEffectNames);

/// The feather's fragments: piece i of the burst plays entry i.
inline constexpr const char* kFragmentNames[] = {"feather_fragment1", "feather_fragment2", "feather_fragment3"};
inline constexpr auto kFragmentMotions = cBsKit::hashNames(kFragmentNames);
} // namespace cBs05ShotNames
