#pragma once

// The name hashes the code of enemy 14 plays its motions, parts and debris by, fixed at compile time.
// A table is played by index, so its order belongs to the unit; every name is spelled exactly as the
// sprite sets key it, misspellings included, since the data is looked up by these hashes.

#include "engine/core/IceNameHash.h"

#include <cstdint>

/// Enemy 14.
namespace cEm14Names
{
inline constexpr uint32_t kStay1 = IceNameHash("stay1");
inline constexpr uint32_t kStay2 = IceNameHash("stay2");
inline constexpr uint32_t kFrozen0 = IceNameHash("frozen0");
inline constexpr uint32_t kFrozen1 = IceNameHash("frozen1");
inline constexpr uint32_t kFrozen2 = IceNameHash("frozen2");
inline constexpr uint32_t kFrozen3 = IceNameHash("frozen3");
} // namespace cEm14Names
