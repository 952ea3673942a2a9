#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

/// The layout shared by "SystemData.bin" and "GameDataNN.bin": a 16-byte header (magic, version, size and
/// two checksums) and a 4,080-byte block holding the record's body, scrambled with the two save keys.
///
/// A save file comes from outside the program: check() takes nothing from it before its length is right,
/// and hands back a body only after every header field and both checksums have passed.
class cSaveFile
{
public:
    static constexpr size_t kFileSize = 4096;
    static constexpr size_t kHeaderSize = 16;
    static constexpr size_t kBlockSize = kFileSize - kHeaderSize;

    /// Result codes of a load or a save, as the scenes read them from the backup tasks.
    static constexpr int32_t kResultOk = 0;
    static constexpr int32_t kResultMissing = 1;
    static constexpr int32_t kResultIoError = 2;
    static constexpr int32_t kResultBadMagic = 3;
    static constexpr int32_t kResultChecksum = 4;
    static constexpr int32_t kResultVersion = 5;
    static constexpr int32_t kResultRefused = 6;
    static constexpr int32_t kResultBadSize = 7;
    static constexpr int32_t kResultNotRun = 8;

    /// What tells the two kinds of file apart.
    struct Format
    {
        std::array<char, 4> magic;
        /// Written into new files.
        uint32_t version;
        /// The highest version a load accepts; every version from 0 to it is accepted.
        uint32_t maxVersion;
        /// The header's size field: a fixed value the load only compares.
        uint32_t sizeField;
        /// Bytes of the block the checksums cover: the record's body.
        size_t bodyLength;
    };
    static const Format kSystem;
    static const Format kGame;

    /// The save checksum: a 16-bit sum whose carry out of bit 15 is folded back into bit 0 by OR.
    static uint16_t checksum(std::span<const uint8_t> bytes);

    /// A whole file around `body` (at most format.bodyLength bytes; the rest of the block is zeros). With
    /// `zeroChecksums` both checksums are 0, which no load accepts: the mark of a set still being written.
    /// Empty when the body is too long.
    static std::vector<uint8_t> build(const Format& format, std::span<const uint8_t> body,
                                      bool zeroChecksums);

    /// Checks a file as read and, on success, leaves the plain body (format.bodyLength bytes) in `body` and
    /// the file's version in `version`. Codes in the order they are tested: 2 length not kFileSize, 3 magic,
    /// 5 version, 7 size field, 4 checksum of the scrambled block, then of the plain body.
    static int32_t check(const Format& format, std::span<const uint8_t> file, std::vector<uint8_t>& body,
                         uint32_t& version);
};
