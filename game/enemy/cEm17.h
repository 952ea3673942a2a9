#pragma once

// The name hashes the code of enemy 17 plays its motions, parts and debris by, fixed at compile time.
// A table is played by index, so its order belongs to the unit; every name is spelled exactly as the
// sprite sets key it, misspellings included, since the data is looked up by these hashes.

#include "engine/core/IceNameHash.h"

#include <array>
#include <cstdint>

/// Enemy 17a.
namespace cEm17aNames
{
/// Motions by index.
inline constexpr std::array<uint32_t, 7> kMotions = {
    IceNameHash("stay"),  IceNameHash("attack_standby"), IceNameHash("attack"),  IceNameHash("attack_back"),
    IceNameHash("shell"), IceNameHash("frozen0"),        IceNameHash("frozen1"),
};

/// Debris motions, one a piece.
inline constexpr std::array<uint32_t, 8> kDebris = {
    IceNameHash("fragment1"), IceNameHash("fragment2"), IceNameHash("fragment3"), IceNameHash("fragment4"),
    IceNameHash("fragment5"), IceNameHash("fragment6"), IceNameHash("fragment7"), IceNameHash("fragment8"),
};
} // namespace cEm17aNames

/// Enemy 17b.
namespace cEm17bNames
{
/// Motions by index.
inline constexpr std::array<uint32_t, 5> kMotions = {
    IceNameHash("stay"),        IceNameHash("attack_standby"), IceNameHash("attack"),
    IceNameHash("attack_back"), IceNameHash("shell"),
};

/// The debris of enemy 17a.
inline constexpr const auto& kDebris = cEm17aNames::kDebris;
} // namespace cEm17bNames

/// Enemy 17c.
namespace cEm17cNames
{
/// Motions by index.
inline constexpr std::array<uint32_t, 6> kMotions = {
    IceNameHash("stay"),        IceNameHash("attack_standby"), IceNameHash("attack"),
    IceNameHash("attack_back"), IceNameHash("frozen0"),        IceNameHash("frozen1"),
};

/// The debris of enemy 17a.
inline constexpr const auto& kDebris = cEm17aNames::kDebris;
} // namespace cEm17cNames

/// Enemy 17d.
namespace cEm17dNames
{
/// Motions by index.
inline constexpr std::array<uint32_t, 9> kMotions = {
    IceNameHash("stay"),       IceNameHash("attack_standby"), IceNameHash("attack"),
    IceNameHash("attack_end"), IceNameHash("shell"),          IceNameHash("shell_end"),
    IceNameHash("dead"),       IceNameHash("frozen0"),        IceNameHash("frozen1"),
};
} // namespace cEm17dNames

/// Enemy 17e plays the names of enemy 17d.
namespace cEm17eNames = cEm17dNames;

/// Enemy 17g.
namespace cEm17gNames
{
/// Motions by index.
inline constexpr std::array<uint32_t, 7> kMotions = {
    IceNameHash("stay"),  IceNameHash("attack_standby"), IceNameHash("attack"),  IceNameHash("attack_back"),
    IceNameHash("shell"), IceNameHash("frozen0"),        IceNameHash("frozen1"),
};

/// Debris motions, one a piece.
inline constexpr std::array<uint32_t, 6> kDebris = {
    IceNameHash("coineff"), IceNameHash("coineff"), IceNameHash("coineff"),
    IceNameHash("coineff"), IceNameHash("coineff"), IceNameHash("coineff"),
};
} // namespace cEm17gNames
