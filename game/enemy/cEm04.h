#pragma once

// The name hashes the code of enemy 04 plays its motions, parts and debris by, fixed at compile time.
// A table is played by index, so its order belongs to the unit; every name is spelled exactly as the
// sprite sets key it, misspellings included, since the data is looked up by these hashes.

#include "engine/core/IceNameHash.h"

#include <array>
#include <cstdint>

/// Enemy 04a.
namespace cEm04aNames
{
inline constexpr uint32_t kStay = IceNameHash("stay");
inline constexpr uint32_t kAttackStandby = IceNameHash("attack_standby");
inline constexpr uint32_t kAttack = IceNameHash("attack");
inline constexpr uint32_t kFrozen0 = IceNameHash("frozen0");
inline constexpr uint32_t kFrozen1 = IceNameHash("frozen1");

/// Debris motions, one a piece.
inline constexpr std::array<uint32_t, 5> kDebris = {
    IceNameHash("fragment0"), IceNameHash("fragment1"), IceNameHash("fragment2"),
    IceNameHash("fragment3"), IceNameHash("fragment4"),
};
} // namespace cEm04aNames

/// Enemy 04b.
namespace cEm04bNames
{
inline constexpr uint32_t kStay = IceNameHash("stay");
inline constexpr uint32_t kAttackStanby = IceNameHash("attack_stanby");
inline constexpr uint32_t kAttack = IceNameHash("attack");
inline constexpr uint32_t kFrozen0 = IceNameHash("frozen0");
inline constexpr uint32_t kFrozen1 = IceNameHash("frozen1");

/// The debris of enemy 04a.
inline constexpr const auto& kDebris = cEm04aNames::kDebris;
} // namespace cEm04bNames

/// Enemy 04c plays the names of enemy 04a.
namespace cEm04cNames = cEm04aNames;
