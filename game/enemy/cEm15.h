#pragma once

// The name hashes the code of enemy 15 plays its motions, parts and debris by, fixed at compile time.
// A table is played by index, so its order belongs to the unit; every name is spelled exactly as the
// sprite sets key it, misspellings included, since the data is looked up by these hashes.

#include "engine/core/IceNameHash.h"

#include <array>
#include <cstdint>

/// Enemy 15 and all its variants: the part the shots start from.
namespace cEm15Names
{
inline constexpr uint32_t kShellPos = IceNameHash("Shell_pos");
} // namespace cEm15Names

/// Enemy 15a (and 15f).
namespace cEm15aNames
{
/// Motions by index.
inline constexpr std::array<uint32_t, 11> kMotions = {
    IceNameHash("stay"),     IceNameHash("shot_start0"),     IceNameHash("shot_start1"),
    IceNameHash("shot"),     IceNameHash("downshot_start0"), IceNameHash("downshot_start1"),
    IceNameHash("downshot"), IceNameHash("shell"),           IceNameHash("shell1"),
    IceNameHash("frozen0"),  IceNameHash("frozen1"),
};
} // namespace cEm15aNames

/// Enemy 15b.
namespace cEm15bNames
{
/// Motions by index.
inline constexpr std::array<uint32_t, 7> kMotions = {
    IceNameHash("guard"), IceNameHash("shot_start0"), IceNameHash("shot_start1"), IceNameHash("shot"),
    IceNameHash("shell"), IceNameHash("frozen0"),     IceNameHash("frozen1"),
};
} // namespace cEm15bNames

/// Enemy 15c (and 15g) plays the same eleven names as enemy 15a.
namespace cEm15cNames = cEm15aNames;
