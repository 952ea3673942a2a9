#pragma once

// The name hashes the code of enemy 20 plays its motions, parts and debris by, fixed at compile time.
// A table is played by index, so its order belongs to the unit; every name is spelled exactly as the
// sprite sets key it, misspellings included, since the data is looked up by these hashes.

#include "engine/core/IceNameHash.h"

#include <array>
#include <cstdint>

/// Enemy 20 (a and b).
namespace cEm20Names
{
/// Motions by index.
inline constexpr std::array<uint32_t, 39> kMotions = {
    IceNameHash("stay"),
    IceNameHash("stay_frozen0"),
    IceNameHash("stay_frozen1"),
    IceNameHash("jump_standby"),
    IceNameHash("jump_rise"),
    IceNameHash("jump_down"),
    IceNameHash("landing"),
    IceNameHash("swing"),
    IceNameHash("_swing_head"),
    IceNameHash("_swing_chain1"),
    IceNameHash("_swing_chain2"),
    IceNameHash("_swing_chain3"),
    IceNameHash("attack_standby_upper"),
    IceNameHash("attack_standby_lower"),
    IceNameHash("attack_throw"),
    IceNameHash("attack_slam"),
    IceNameHash("chain"),
    IceNameHash("attack_back1"),
    IceNameHash("attack_back2"),
    IceNameHash("frozen0"),
    IceNameHash("frozen1"),
    IceNameHash("frozen_back"),
    IceNameHash("head"),
    IceNameHash("head_throw"),
    IceNameHash("frozen_head0"),
    IceNameHash("frozen_head1"),
    IceNameHash("shockwave"),
    IceNameHash("fragment1"),
    IceNameHash("fragment2"),
    IceNameHash("fragment3"),
    IceNameHash("fragment4"),
    IceNameHash("fragment5"),
    IceNameHash("fragment6"),
    IceNameHash("fragment7"),
    IceNameHash("fragment8"),
    IceNameHash("appear_start"),
    IceNameHash("appear_landing"),
    IceNameHash("appear_end"),
    IceNameHash("dead"),
};

/// Debris motions, one a piece.
inline constexpr std::array<uint32_t, 8> kDebris = {
    IceNameHash("fragment1"), IceNameHash("fragment2"), IceNameHash("fragment3"), IceNameHash("fragment4"),
    IceNameHash("fragment5"), IceNameHash("fragment6"), IceNameHash("fragment7"), IceNameHash("fragment8"),
};
} // namespace cEm20Names
