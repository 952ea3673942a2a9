#pragma once

// The name hashes the code of enemy 09 plays its motions, parts and debris by, fixed at compile time.
// A table is played by index, so its order belongs to the unit; every name is spelled exactly as the
// sprite sets key it, misspellings included, since the data is looked up by these hashes.

#include "engine/core/IceNameHash.h"

#include <array>
#include <cstdint>

/// Enemy 09a.
namespace cEm09aNames
{
/// Motions by index.
inline constexpr std::array<uint32_t, 5> kMotions = {
    IceNameHash("stay"),    IceNameHash("walk0"),   IceNameHash("walk1"),
    IceNameHash("frozen0"), IceNameHash("frozen1"),
};
} // namespace cEm09aNames

/// Enemy 09b.
namespace cEm09bNames
{
/// Motions by index.
inline constexpr std::array<uint32_t, 8> kMotions = {
    IceNameHash("stay"),  IceNameHash("walk0"),     IceNameHash("walk1"),   IceNameHash("atack_start"),
    IceNameHash("atack"), IceNameHash("atack_end"), IceNameHash("frozen0"), IceNameHash("frozen1"),
};
} // namespace cEm09bNames
