#pragma once

// The name hashes the code of gimmick 14 plays its motions, parts and debris by, fixed at compile time.
// A table is played by index, so its order belongs to the unit; every name is spelled exactly as the
// sprite sets key it, misspellings included, since the data is looked up by these hashes.

#include "engine/core/IceNameHash.h"

#include <array>
#include <cstdint>

/// Gimmick 14.
namespace cGmk14Names
{
/// Motions by index.
inline constexpr std::array<uint32_t, 7> kMotions = {
    IceNameHash("side"),     IceNameHash("upside"), IceNameHash("up"),    IceNameHash("down"),
    IceNameHash("downside"), IceNameHash("_bug1"),  IceNameHash("_bug2"),
};
} // namespace cGmk14Names
