#pragma once

// The name hashes the code of enemy 13 plays its motions, parts and debris by, fixed at compile time.
// A table is played by index, so its order belongs to the unit; every name is spelled exactly as the
// sprite sets key it, misspellings included, since the data is looked up by these hashes.

#include "engine/core/IceNameHash.h"

#include <array>
#include <cstdint>

/// Enemy 13a.
namespace cEm13aNames
{
/// Motions by index.
inline constexpr std::array<uint32_t, 10> kMotions = {
    IceNameHash("stay0"),     IceNameHash("stay1"),   IceNameHash("atack_start"), IceNameHash("atack"),
    IceNameHash("atack_end"), IceNameHash("close"),   IceNameHash("frozen0"),     IceNameHash("frozen1"),
    IceNameHash("frozen2"),   IceNameHash("frozen3"),
};
} // namespace cEm13aNames

/// Enemy 13b.
namespace cEm13bNames
{
/// Motions by index.
inline constexpr std::array<uint32_t, 11> kMotions = {
    IceNameHash("stay0"),   IceNameHash("stay1"),   IceNameHash("shot_start"), IceNameHash("shot"),
    IceNameHash("close"),   IceNameHash("shell"),   IceNameHash("shell_end"),  IceNameHash("frozen0"),
    IceNameHash("frozen1"), IceNameHash("frozen2"), IceNameHash("frozen3"),
};
} // namespace cEm13bNames
