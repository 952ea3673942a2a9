#pragma once

// The name hashes the code of enemy 08 plays its motions, parts and debris by, fixed at compile time.
// A table is played by index, so its order belongs to the unit; every name is spelled exactly as the
// sprite sets key it, misspellings included, since the data is looked up by these hashes.

#include "engine/core/IceNameHash.h"

#include <cstdint>

/// Enemy 08.
namespace cEm08Names
{
inline constexpr uint32_t kUp = IceNameHash("up");
inline constexpr uint32_t kDown = IceNameHash("down");
inline constexpr uint32_t kFrozen0 = IceNameHash("frozen0");
inline constexpr uint32_t kFrozen1 = IceNameHash("frozen1");
} // namespace cEm08Names

/// Enemy 08a.
namespace cEm08aNames
{
inline constexpr uint32_t kFrozen0 = IceNameHash("frozen0");
inline constexpr uint32_t kFrozen1 = IceNameHash("frozen1");
} // namespace cEm08aNames

/// Enemy 08b plays the names of enemy 08a.
namespace cEm08bNames = cEm08aNames;

/// Enemy 08c plays the names of enemy 08a.
namespace cEm08cNames = cEm08aNames;
