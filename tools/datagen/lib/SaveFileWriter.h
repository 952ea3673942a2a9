#pragma once

// Save files as the game writes them ("SystemData.bin", "GameDataNN.bin"), and the ways a stored one can be
// broken, for the loader's tests and fuzz seeds. The writer does its own header, checksum and scrambling, so
// a fault shared with the game's writer cannot hide itself.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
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

/// A play-through file ("GameDataNN.bin") from its text form, one field a line; what no line sets stays as a
/// new game of type 0 has it (4 lives, stage 1 reached and current, member 0 playing, every sub-weapon 1):
///   type <0-2>          the game type
///   mode <0|1>          0 normal, 1 casual
///   lives <0-255>       the stock (255: the casual style's, not counted)
///   score <n>
///   stage <1-10>        the current stage, marked reached; its snapshot holds the flag word
///   member <0-3>        the member playing
///   joined <1-3>        a party member who has joined (one line each)
///   subweapon <0-3> <n> a member's sub-weapon
///   flag <0-31>         a progress flag that is set (one line each)
/// False with `error` naming the line for an unknown word, a missing or extra value or one out of range.
[[nodiscard]] bool gameSaveFromText(std::string_view text, std::vector<uint8_t>& file, std::string& error);

/// A settings file ("SystemData.bin") from its text form, one field a line; what no line sets is 0 in the
/// image, except the language (the locale's) and the slot in use (none):
///   scale <0-3>           the window size                 brightness <0-100>     volume <0-100>
///   optionflag <0|1>      windowed <0|1>                  language <0-11>        slot <0-7>
///   padactions <8 × 0-8>  the pad button of each action
///   keys <13 × 0-80>      the first key of each key entry; secondkeys <13 × 1-80 or 255> the second
///   calibration <16 × 0-47 or 255>  the raw pad button of each calibration slot
///   flag <0-31>           a flag bit that is set (one line each: 1 opens the boss rush)
/// False with `error` naming the line for an unknown word, a missing or extra value or one out of range.
[[nodiscard]] bool settingsSaveFromText(std::string_view text, std::vector<uint8_t>& file, std::string& error);

/// Writes bytes to a path exactly as given (replacing only with a complete file).
[[nodiscard]] bool writeSaveFileAt(const std::string& path, std::span<const uint8_t> bytes);

} // namespace datagen
