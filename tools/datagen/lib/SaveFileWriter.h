#pragma once

// Save files as the game writes them ("SystemData.bin", "GameDataNN.bin"), and the ways a stored one can be
// broken, for the loader's tests and fuzz seeds. The writer does its own header, checksum and scrambling, so
// a fault shared with the game's writer cannot hide itself.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace datagen
{

enum class SaveKind
{
    System, ///< "SYS ", version 1, size field 344, 248 body bytes under the checksums
    Game,   ///< "GAME", version 0, size field 1,060, 1,072 body bytes under the checksums
};

/// One fault of a stored file.
enum class SaveDamage
{
    None,
    Magic,         ///< the magic's first character changed
    Version,       ///< the lowest version the game does not accept
    Size,          ///< the size field one higher
    PlainByte,     ///< a body byte changed before scrambling, after its checksum was taken
    ScrambledByte, ///< a body byte changed after scrambling
    Truncated,     ///< the last byte cut off
    AllZeros,      ///< 4,096 zero bytes
    ZeroChecksums, ///< both checksums 0, as a set still being written leaves the system file
};

struct SaveFileDesc
{
    SaveKind kind = SaveKind::Game;
    /// At most the kind's body length; the block is zero-filled after it.
    std::vector<uint8_t> body;
    /// The header's version; negative for the kind's own.
    int64_t version = -1;
    SaveDamage damage = SaveDamage::None;
    /// The body byte that PlainByte and ScrambledByte change.
    uint32_t damagedByte = 5;
};

/// The save checksum: sum of the bytes, the carry out of bit 15 OR-ed back into bit 0 after every byte.
uint16_t saveChecksum(std::span<const uint8_t> bytes);

/// The file's bytes; empty when the body is longer than the kind allows.
std::vector<uint8_t> writeSaveFile(const SaveFileDesc& desc);

/// Writes bytes to a path exactly as given (replacing only with a complete file).
[[nodiscard]] bool writeSaveFileAt(const std::string& path, std::span<const uint8_t> bytes);

} // namespace datagen
