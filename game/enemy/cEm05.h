#pragma once

// The name hashes the code of enemy 05 plays its motions, parts and debris by, fixed at compile time.
// A table is played by index, so its order belongs to the unit; every name is spelled exactly as the
// sprite sets key it, misspellings included, since the data is looked up by these hashes.

#include "engine/core/IceNameHash.h"

#include <cstdint>

/// Enemy 05.
namespace cEm05Names
{
inline constexpr uint32_t kStay = IceNameHash("stay");
inline constexpr uint32_t kStandby = IceNameHash("standby");
inline constexpr uint32_t kAttack = IceNameHash("attack");
inline constexpr uint32_t kFrozen0 = IceNameHash("frozen0");
inline constexpr uint32_t kFrozen1 = IceNameHash("frozen1");
} // namespace cEm05Names
