#pragma once

// The name hashes the code of enemy 07 plays its motions, parts and debris by, fixed at compile time.
// A table is played by index, so its order belongs to the unit; every name is spelled exactly as the
// sprite sets key it, misspellings included, since the data is looked up by these hashes.

#include "engine/core/IceNameHash.h"

#include <array>
#include <cstdint>

/// Enemy 07.
namespace cEm07Names
{
/// Motions by index.
inline constexpr std::array<uint32_t, 12> kMotions = {
    IceNameHash("appear_loop"), IceNameHash("appear"),   IceNameHash("stay0"),   IceNameHash("stay1"),
    IceNameHash("fat"),         IceNameHash("hitstaop"), IceNameHash("dead0"),   IceNameHash("dead1"),
    IceNameHash("frozen0"),     IceNameHash("frozen1"),  IceNameHash("frozen2"), IceNameHash("frozen3"),
};

/// Debris motions, one a piece.
inline constexpr std::array<uint32_t, 6> kDebris = {
    IceNameHash("fragment0"), IceNameHash("fragment1"), IceNameHash("fragment2"),
    IceNameHash("fragment0"), IceNameHash("fragment1"), IceNameHash("fragment2"),
};
} // namespace cEm07Names
