#pragma once

// The name hashes the code of enemy 11 plays its motions, parts and debris by, fixed at compile time.
// A table is played by index, so its order belongs to the unit; every name is spelled exactly as the
// sprite sets key it, misspellings included, since the data is looked up by these hashes.

#include "engine/core/IceNameHash.h"

#include <array>
#include <cstdint>

/// Enemy 11.
namespace cEm11Names
{
/// Motions by index.
inline constexpr std::array<uint32_t, 6> kMotions = {
    IceNameHash("drop"),      IceNameHash("stay"),    IceNameHash("jump_up"),
    IceNameHash("jump_down"), IceNameHash("frozen0"), IceNameHash("frozen1"),
};
} // namespace cEm11Names
