/*
 * Writes and checks the 4,096-byte save files. build lays out the little-endian header, copies the
 * body into the block, sums it, scrambles the block and sums it again; check undoes this, testing
 * the header, then the scrambled sum, then descrambling and testing the plain sum. Both sums cover
 * only the first bodyLength bytes of the block.
 */
#include "game/framework/cSaveFile.h"

#include "engine/core/IceByteReader.h"
#include "engine/platform/IceScrambler.h"

#include <algorithm>
#include <cstring>

static_assert(cSaveFile::kBlockSize == IceScrambler::kSaveBlockSize,
              "the scrambled block is the file after its header");

const cSaveFile::Format cSaveFile::kSystem = {{'S', 'Y', 'S', ' '}, 1, 1, 344, 248};
const cSaveFile::Format cSaveFile::kGame = {{'G', 'A', 'M', 'E'}, 0, 0, 1060, 1072};

namespace
{
constexpr size_t kOffsetMagic = 0x00;
constexpr size_t kOffsetVersion = 0x04;
constexpr size_t kOffsetSize = 0x08;
constexpr size_t kOffsetSumPlain = 0x0C;
constexpr size_t kOffsetSumScrambled = 0x0E;

// Little-endian: 0x1234 is stored as 0x34 then 0x12.
void putU16(uint8_t* at, uint16_t v)
{
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}

void putU32(uint8_t* at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
    {
        at[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}
} // namespace

uint16_t cSaveFile::checksum(std::span<const uint8_t> bytes)
{
    uint32_t sum = 0;
    for (const uint8_t b : bytes)
    {
        sum += b;
        // The carry is folded by OR: 0xFFFE plus a byte 0xFF is 0x100FD; OR-ing in 0x1 leaves
        // 0x100FD, and masking gives 0x00FD, where an end-around add would give 0x00FE.
        sum = (sum | (sum >> 16)) & 0xFFFFu;
    }
    return static_cast<uint16_t>(sum);
}

std::vector<uint8_t> cSaveFile::build(const Format& format, std::span<const uint8_t> body, bool zeroChecksums)
{
    if (body.size() > format.bodyLength)
    {
        return {};
    }
    // Starting from zeros leaves the unused header bytes and the block past the body zero, and the
    // plain checksum covers that zero padding too.
    std::vector<uint8_t> file(kFileSize, 0);
    std::memcpy(file.data() + kOffsetMagic, format.magic.data(), format.magic.size());
    putU32(file.data() + kOffsetVersion, format.version);
    putU32(file.data() + kOffsetSize, format.sizeField);
    if (!body.empty())
    {
        std::memcpy(file.data() + kHeaderSize, body.data(), body.size());
    }
    const std::span<uint8_t> block(file.data() + kHeaderSize, kBlockSize);
    // The plain sum is taken before scrambling overwrites the block in place.
    const uint16_t plainSum = checksum(block.first(format.bodyLength));
    if (!IceScrambler::scrambleSaveBody(block))
    {
        return {};
    }
    const uint16_t scrambledSum = checksum(block.first(format.bodyLength));
    putU16(file.data() + kOffsetSumPlain, zeroChecksums ? 0 : plainSum);
    putU16(file.data() + kOffsetSumScrambled, zeroChecksums ? 0 : scrambledSum);
    return file;
}

int32_t cSaveFile::check(const Format& format, std::span<const uint8_t> file, std::vector<uint8_t>& body,
                         uint32_t& version)
{
    // A file of another length may be cut off or not a save at all: nothing in it is read.
    if (file.size() != kFileSize)
    {
        return kResultIoError;
    }
    IceByteReader header(file.first(kHeaderSize));
    const std::span<const uint8_t> magic = header.readBytes(format.magic.size());
    const uint32_t fileVersion = header.readU32At(kOffsetVersion);
    const uint32_t sizeField = header.readU32At(kOffsetSize);
    const uint16_t plainSum = header.readU16At(kOffsetSumPlain);
    const uint16_t scrambledSum = header.readU16At(kOffsetSumScrambled);
    if (!header.ok())
    {
        return kResultIoError;
    }
    if (!std::equal(magic.begin(), magic.end(), format.magic.begin()))
    {
        return kResultBadMagic;
    }
    if (fileVersion > format.maxVersion)
    {
        return kResultVersion;
    }
    if (sizeField != format.sizeField)
    {
        return kResultBadSize;
    }
    // The block is copied because descrambling works in place and the file span is read-only.
    std::vector<uint8_t> block(file.begin() + kHeaderSize, file.end());
    // The scrambled sum is tested before descrambling, so a damaged file is turned away without
    // running the descrambler.
    if (checksum(std::span(block).first(format.bodyLength)) != scrambledSum)
    {
        return kResultChecksum;
    }
    if (!IceScrambler::descrambleSaveBody(block))
    {
        return kResultIoError;
    }
    // Only the body's bytes are kept and summed; the rest of the 4,080-byte block is dropped.
    block.resize(format.bodyLength);
    if (checksum(block) != plainSum)
    {
        return kResultChecksum;
    }
    // The outputs are written only on success, so a failed check leaves body and version as the
    // caller had them.
    body = std::move(block);
    version = fileVersion;
    return kResultOk;
}
