#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

/// The keyed byte-stream scrambler every data file and save file is stored with.
///
/// A 64-bit state is mixed with the key, then each byte is XORed with eight bits of the state and the
/// scrambled byte is fed back into it, so one changed byte disturbs everything after it. Nothing in the
/// output says which key was used: a wrong key decodes to noise, which the caller's own checks must catch.
class IceScrambler
{
public:
    /// The state before any key character. Any value with bits spread over all its bytes would do; data
    /// written with one seed can only be read with the same seed.
    static constexpr uint64_t kSeed = 0x6A09E667F3BCC909ull;
    /// Must be odd: multiplying by an odd number is a bijection modulo 2^64, so no state information is lost.
    /// An even multiplier would shift a zero into the low bits at every step, and after at most 64 steps the
    /// state would no longer depend on the key or on earlier bytes at all. This one is also 1 mod 4 and
    /// passes the spectral test as a 64-bit congruential multiplier, so the low bits used as the key
    /// stream move well.
    static constexpr uint64_t kMultiplier = 0xD1342543DE82EF95ull;
    static_assert(kMultiplier % 2 == 1, "the multiplier must be odd to keep the state mixing invertible");

    static constexpr std::string_view kKeySpriteSet = "kqv38475";
    static constexpr std::string_view kKeyScrollMap = "wmpatz61738";
    static constexpr std::string_view kKeyPlacement = "hdn52947";
    static constexpr std::string_view kKeyBitmapFont = "ury64813";
    static constexpr std::string_view kKeyTextTable = "pzm83561927";
    static constexpr std::string_view kKeySound = "lge73582";
    static constexpr std::string_view kKeySaveFirst = "Qm7Rw4Lp";
    static constexpr std::string_view kKeySaveSecond = "Hv3Nt8Bs";

    /// The body of a save file after its 16-byte header.
    static constexpr size_t kSaveBlockSize = 4080;

    static void scrambleData(std::string_view key, std::span<uint8_t> bytes);
    /// Restores bytes scrambled with the same key, in place; any length, 0 included.
    static void descrambleData(std::string_view key, std::span<uint8_t> bytes);

    /// Scrambles one save body with one key; refuses, changing nothing, a block that is not kSaveBlockSize
    /// long.
    [[nodiscard]] static bool scrambleSaveBlock(std::string_view key, std::span<uint8_t> bytes);
    /// A save body goes out scrambled with the first save key, then the second, and comes back in the
    /// reverse order. Both refuse a block that is not kSaveBlockSize long.
    [[nodiscard]] static bool scrambleSaveBody(std::span<uint8_t> bytes);
    [[nodiscard]] static bool descrambleSaveBody(std::span<uint8_t> bytes);

    /// The key of a data file type by its extension (".osb"); empty for an extension no data file uses.
    static std::string_view keyForExtension(std::string_view extension);
};
