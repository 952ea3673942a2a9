#pragma once

// The name hashes the code of enemy 12 plays its motions, parts and debris by, fixed at compile time.
// A table is played by index, so its order belongs to the unit; every name is spelled exactly as the
// sprite sets key it, misspellings included, since the data is looked up by these hashes.

#include "engine/core/IceNameHash.h"

#include <array>
#include <cstdint>

/// Enemy 12 and its variants a and b.
namespace cEm12Names
{
/// Motions by index.
inline constexpr std::array<uint32_t, 6> kMotions = {
    IceNameHash("carry"),   IceNameHash("move"),    IceNameHash("frozen0"),
    IceNameHash("frozen1"), IceNameHash("frozen2"), IceNameHash("frozen3"),
};
} // namespace cEm12Names
