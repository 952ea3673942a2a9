#pragma once

// The name hashes the code of enemy 16 plays its motions, parts and debris by, fixed at compile time.
// A table is played by index, so its order belongs to the unit; every name is spelled exactly as the
// sprite sets key it, misspellings included, since the data is looked up by these hashes.

#include "engine/core/IceNameHash.h"

#include <array>
#include <cstdint>

/// Enemy 16.
namespace cEm16Names
{
/// Motions by index.
inline constexpr std::array<uint32_t, 11> kMotions = {
    IceNameHash("stay0"),     IceNameHash("stay1"),      IceNameHash("walk0"),  IceNameHash("walk1"),
    IceNameHash("jump_down"), IceNameHash("jump_start"), IceNameHash("jump"),   IceNameHash("jump_end"),
    IceNameHash("frozen0"),   IceNameHash("frozen1"),    IceNameHash("appear"),
};
} // namespace cEm16Names
