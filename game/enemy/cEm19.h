#pragma once

// The name hashes the code of enemy 19 plays its motions, parts and debris by, fixed at compile time.
// A table is played by index, so its order belongs to the unit; every name is spelled exactly as the
// sprite sets key it, misspellings included, since the data is looked up by these hashes.

#include "engine/core/IceNameHash.h"

#include <array>
#include <cstdint>

/// Enemy 19.
namespace cEm19Names
{
/// Motions by index.
inline constexpr std::array<uint32_t, 11> kMotions = {
    IceNameHash("stay"),  IceNameHash("walk0"),    IceNameHash("walk1"),       IceNameHash("jump_start"),
    IceNameHash("jump"),  IceNameHash("jump_end"), IceNameHash("atack_start"), IceNameHash("atack"),
    IceNameHash("shell"), IceNameHash("frozen0"),  IceNameHash("frozen1"),
};
} // namespace cEm19Names
