/*
 * Builds save files for the loader's tests. The two text readers parse a play-through or settings
 * description, one line at a time, into a zero-filled body at fixed offsets. They share readValue
 * and atLineEnd, and each line's handler returns false with a complaint on the first problem.
 * writeSaveFile then writes a 16-byte header (magic, version, size word, plain and scrambled
 * checksums) and the scrambled block, applying at most one requested fault. writeSaveFileAt only
 * stores the resulting bytes.
 */
#include "tools/datagen/lib/SaveFileWriter.h"

#include "engine/core/IceByteWriter.h"
#include "engine/platform/IceFile.h"
#include "engine/platform/IceScrambler.h"
#include "tools/datagen/lib/DescriptionLines.h"

#include <array>
#include <limits>

namespace datagen
{

namespace
{
// Every file is this long except a Truncated one (4,095) and a refused body (empty): 16 header
// bytes plus a 4,080-byte block, of which only the kind's bodyLength bytes are checksummed.
constexpr size_t kFileSize = 4096;
constexpr size_t kSaveFileWriterHeaderSize = 16;

// sizeField is the header's size word and differs from bodyLength, the count of block bytes the
// checksums cover; firstRefusedVersion is written only by Version damage.
struct KindInfo
{
    const char* magic;
    uint32_t version;
    uint32_t firstRefusedVersion;
    uint32_t sizeField;
    size_t bodyLength;
};

// Any kind other than System gets the Game record.
const KindInfo& infoOf(SaveKind kind)
{
    static const KindInfo kSystem = {"SYS ", 1, 2, 344, 248};
    static const KindInfo kGame = {"GAME", 0, 1, 1060, 1072};
    return kind == SaveKind::System ? kSystem : kGame;
}
// The play-through body as the game lays it out.
constexpr size_t kAtFormat = 0x000;
constexpr size_t kAtType = 0x004;
constexpr size_t kAtMode = 0x005;
constexpr size_t kAtLives = 0x006;
constexpr size_t kAtScore = 0x008;
constexpr size_t kAtSubWeapons = 0x010;
constexpr size_t kAtFlags = 0x014;
// One 16-byte slot per stage, indexed by the stage number itself, so stage 10 writes at 0x20 + 16
// × 10 = 0xC0; slot 0 is left zero.
constexpr size_t kAtStageWords = 0x020;
constexpr size_t kAtCurrentStage = 0x220;
constexpr size_t kAtSnapshots = 0x228;
constexpr size_t kAtCurrentMember = 0x428;
constexpr size_t kStageStride = 16;
constexpr uint32_t kBodyFormat = 1;
constexpr uint32_t kStageReachedBit = 1;
// A joined member m sets bit 6 + m − 1, so members 1 to 3 set bits 6 to 8; "joined 2" sets 0x80.
constexpr uint32_t kFirstMemberFlag = 6;
constexpr int64_t kLastStage = 10;
constexpr int64_t kLastMember = 3;

// Little-endian; the caller keeps at + 3 inside the body, which operator[] does not check.
void putU32(std::vector<uint8_t>& body, size_t at, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
    {
        body[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

/// Reads one whole number in [low, high] and nothing after the line's last one.
bool readValue(std::istringstream& fields, int64_t low, int64_t high, int64_t& value, std::string& complaint)
{
    // A missing token, a non-number and an out-of-range value all give the same complaint.
    if (!(fields >> value) || value < low || value > high)
    {
        complaint = "expected a number from " + std::to_string(low) + " to " + std::to_string(high);
        return false;
    }
    return true;
}

// Any remaining token fails the line, so "lives 3 4" is refused.
bool atLineEnd(std::istringstream& fields, std::string& complaint)
{
    std::string extra;
    if (fields >> extra)
    {
        complaint = "unexpected \"" + extra + "\"";
        return false;
    }
    return true;
}
} // namespace

bool gameSaveFromText(std::string_view text, std::vector<uint8_t>& file, std::string& error)
{
    // The defaults are the new game the header describes; int64_t lets the range checks see values
    // too large for a byte before they are narrowed.
    struct Record
    {
        int64_t type = 0;
        int64_t mode = 0;
        int64_t lives = 4;
        int64_t score = 0;
        int64_t stage = 1;
        int64_t member = 0;
        uint32_t flags = 0;
        std::array<int64_t, kLastMember + 1> subWeapons = {1, 1, 1, 1};
    } record;
    struct Field
    {
        const char* word;
        // A member pointer lets one table loop fill every plain field.
        int64_t Record::*value;
        int64_t low;
        int64_t high;
    };
    // Score reaches the top of uint32_t, so the cast when writing keeps every accepted value.
    static constexpr Field kFields[] = {
        {"type", &Record::type, 0, 2},           {"mode", &Record::mode, 0, 1},
        {"lives", &Record::lives, 0, 255},       {"score", &Record::score, 0, std::numeric_limits<uint32_t>::max()},
        {"stage", &Record::stage, 1, kLastStage}, {"member", &Record::member, 0, kLastMember},
    };
    const bool read = forEachDescriptionLine(
        text, error,
        [&record](const std::string& word, std::istringstream& fields, std::string& complaint)
        {
            int64_t value = 0;
            // Joined and flag lines OR into the same word, so "joined 1" and "flag 6" set the same
            // bit, and repeated lines change nothing.
            if (word == "joined")
            {
                if (!readValue(fields, 1, kLastMember, value, complaint))
                {
                    return false;
                }
                record.flags |= 1u << (kFirstMemberFlag + static_cast<uint32_t>(value) - 1);
                return atLineEnd(fields, complaint);
            }
            if (word == "flag")
            {
                if (!readValue(fields, 0, 31, value, complaint))
                {
                    return false;
                }
                record.flags |= 1u << static_cast<uint32_t>(value);
                return atLineEnd(fields, complaint);
            }
            if (word == "subweapon")
            {
                int64_t member = 0;
                if (!readValue(fields, 0, kLastMember, member, complaint) ||
                    !readValue(fields, 0, 255, value, complaint))
                {
                    return false;
                }
                // A later subweapon line for the same member overwrites the earlier one.
                record.subWeapons[static_cast<size_t>(member)] = value;
                return atLineEnd(fields, complaint);
            }
            for (const Field& field : kFields)
            {
                if (word == field.word)
                {
                    if (!readValue(fields, field.low, field.high, value, complaint))
                    {
                        return false;
                    }
                    // A repeated plain field keeps its last line's value.
                    record.*field.value = value;
                    return atLineEnd(fields, complaint);
                }
            }
            complaint = "unknown field \"" + word + "\"";
            return false;
        });
    if (!read)
    {
        return false;
    }
    // A GAME body of 1,072 zero bytes; only the offsets written below differ from zero.
    std::vector<uint8_t> body(infoOf(SaveKind::Game).bodyLength, 0);
    putU32(body, kAtFormat, kBodyFormat);
    body[kAtType] = static_cast<uint8_t>(record.type);
    body[kAtMode] = static_cast<uint8_t>(record.mode);
    body[kAtLives] = static_cast<uint8_t>(record.lives);
    putU32(body, kAtScore, static_cast<uint32_t>(record.score));
    for (size_t m = 0; m < record.subWeapons.size(); ++m)
    {
        body[kAtSubWeapons + m] = static_cast<uint8_t>(record.subWeapons[m]);
    }
    putU32(body, kAtFlags, record.flags);
    const auto stage = static_cast<size_t>(record.stage);
    // Only the current stage is marked reached; every other stage slot stays zero.
    putU32(body, kAtStageWords + kStageStride * stage, kStageReachedBit);
    // The current stage's snapshot holds the same flag word as the one at kAtFlags.
    putU32(body, kAtSnapshots + kStageStride * stage, record.flags);
    body[kAtCurrentStage] = static_cast<uint8_t>(record.stage);
    body[kAtCurrentMember] = static_cast<uint8_t>(record.member);
    SaveFileDesc desc;
    desc.kind = SaveKind::Game;
    desc.body = std::move(body);
    file = writeSaveFile(desc);
    return true;
}

bool settingsSaveFromText(std::string_view text, std::vector<uint8_t>& file, std::string& error)
{
    // The settings body as the game lays it out: single bytes, and lists of bytes or of 32-bit words.
    struct Field
    {
        const char* word;
        // Entry i sits at at + width × i; the last key entry ends at 0x28 + 4 × 12 + 3 = 0x5B,
        // just before secondkeys at 0x5C.
        size_t at;
        size_t count;
        size_t width;
        int64_t low;
        int64_t high;
        /// A value besides low..high that the field also takes (-1 none).
        int64_t other;
    };
    static constexpr Field kFields[] = {
        {"scale", 0x04, 1, 1, 0, 3, -1},
        {"brightness", 0x06, 1, 1, 0, 100, -1},
        {"optionflag", 0x07, 1, 1, 0, 1, -1},
        {"windowed", 0x15, 1, 1, 0, 1, -1},
        {"padactions", 0x18, 8, 1, 0, 8, -1},
        {"keys", 0x28, 13, 4, 0, 80, -1},
        {"secondkeys", 0x5C, 13, 4, 1, 80, 255},
        {"volume", 0x90, 1, 1, 0, 100, -1},
        {"language", 0x91, 1, 1, 0, 11, -1},
        {"calibration", 0x98, 16, 4, 0, 47, 255},
        {"slot", 0xD8, 1, 1, 0, 7, -1},
    };
    constexpr size_t kAtFlagBits = 0xE0;
    constexpr uint8_t kLocaleLanguage = 0xFF;
    constexpr uint8_t kNoSlot = 0xFF;
    std::vector<uint8_t> body(infoOf(SaveKind::System).bodyLength, 0);
    // Set before parsing so that a language or slot line overwrites them.
    body[0x91] = kLocaleLanguage;
    body[0xD8] = kNoSlot;
    uint32_t flags = 0;
    const bool read = forEachDescriptionLine(
        text, error,
        [&body, &flags](const std::string& word, std::istringstream& fields, std::string& complaint)
        {
            int64_t value = 0;
            if (word == "flag")
            {
                if (!readValue(fields, 0, 31, value, complaint))
                {
                    return false;
                }
                flags |= 1u << static_cast<uint32_t>(value);
                return atLineEnd(fields, complaint);
            }
            for (const Field& field : kFields)
            {
                if (word != field.word)
                {
                    continue;
                }
                for (size_t i = 0; i < field.count; ++i)
                {
                    const std::streampos start = fields.tellg();
                    // For a field with an extra value, the token is first tried against that
                    // value; "secondkeys … 255" is taken here, while 0 falls through and is
                    // refused by the range 1 to 80.
                    if (field.other >= 0 && fields >> value && value == field.other)
                    {
                        // The one value outside the range.
                    }
                    else
                    {
                        // clear() is needed because a failed extraction sets failbit, and seekg
                        // does nothing on a failed stream; the rewind lets readValue read the same
                        // token again with the range check.
                        fields.clear();
                        fields.seekg(start);
                        if (!readValue(fields, field.low, field.high, value, complaint))
                        {
                            return false;
                        }
                    }
                    const size_t at = field.at + field.width * i;
                    if (field.width == 4)
                    {
                        putU32(body, at, static_cast<uint32_t>(value));
                    }
                    else
                    {
                        body[at] = static_cast<uint8_t>(value);
                    }
                }
                return atLineEnd(fields, complaint);
            }
            complaint = "unknown field \"" + word + "\"";
            return false;
        });
    if (!read)
    {
        return false;
    }
    // Written after every line is read, so flag lines may appear anywhere.
    putU32(body, kAtFlagBits, flags);
    SaveFileDesc desc;
    desc.kind = SaveKind::System;
    desc.body = std::move(body);
    file = writeSaveFile(desc);
    return true;
}

uint16_t saveChecksum(std::span<const uint8_t> bytes)
{
    uint32_t sum = 0;
    for (const uint8_t b : bytes)
    {
        // The running sum stays under 0x1FFFF, so the mask keeps one carry bit; 0xFFFF + 0x03 =
        // 0x10002 folds to 0x0002 | 1 = 0x0003.
        sum = (sum + b) & 0x1FFFFu;
        sum = (sum & 0xFFFFu) | (sum >> 16);
    }
    return static_cast<uint16_t>(sum);
}

std::vector<uint8_t> writeSaveFile(const SaveFileDesc& desc)
{
    const KindInfo& info = infoOf(desc.kind);
    // The body length is checked first, so even AllZeros damage gives an empty result for an
    // oversized body.
    if (desc.body.size() > info.bodyLength)
    {
        return {};
    }
    if (desc.damage == SaveDamage::AllZeros)
    {
        return std::vector<uint8_t>(kFileSize, 0);
    }
    std::vector<uint8_t> block(kFileSize - kSaveFileWriterHeaderSize, 0);
    std::copy(desc.body.begin(), desc.body.end(), block.begin());
    // Any value lands on a checksummed byte: 1,075 on a game file changes byte 3.
    const size_t damaged = desc.damagedByte % info.bodyLength;
    // Taken before PlainByte damage, so that damage leaves the plain checksum out of step with the
    // stored body.
    const uint16_t plainSum = saveChecksum(std::span(block).first(info.bodyLength));
    if (desc.damage == SaveDamage::PlainByte)
    {
        block[damaged] ^= 0x5A;
    }
    // Each pass is given the whole 4,080-byte block, padding included, with the first key applied
    // before the second.
    IceScrambler::scrambleData(IceScrambler::kKeySaveFirst, block);
    IceScrambler::scrambleData(IceScrambler::kKeySaveSecond, block);
    // Taken before ScrambledByte damage, so only that damage breaks the scrambled checksum.
    const uint16_t scrambledSum = saveChecksum(std::span(block).first(info.bodyLength));
    if (desc.damage == SaveDamage::ScrambledByte)
    {
        block[damaged] ^= 0x5A;
    }

    IceByteWriter out;
    std::vector<uint8_t> magic(info.magic, info.magic + 4);
    if (desc.damage == SaveDamage::Magic)
    {
        magic[0] ^= 0x20;
    }
    out.writeBytes(magic);
    // A negative version takes the kind's own; Version damage overrides any given version.
    uint32_t version = desc.version < 0 ? info.version : static_cast<uint32_t>(desc.version);
    if (desc.damage == SaveDamage::Version)
    {
        version = info.firstRefusedVersion;
    }
    out.writeU32(version);
    out.writeU32(desc.damage == SaveDamage::Size ? info.sizeField + 1 : info.sizeField);
    // The body is still scrambled correctly; only the two checksum fields are zero.
    const bool zero = desc.damage == SaveDamage::ZeroChecksums;
    out.writeU16(zero ? 0 : plainSum);
    out.writeU16(zero ? 0 : scrambledSum);
    out.writeBytes(block);
    std::vector<uint8_t> file = out.take();
    if (desc.damage == SaveDamage::Truncated)
    {
        // Removes the last padding byte, leaving the header and checksummed body intact.
        file.pop_back();
    }
    return file;
}

bool writeSaveFileAt(const std::string& path, std::span<const uint8_t> bytes)
{
    IceFile file;
    if (!file.open(path, IceFile::kAreaPath, IceFile::kModeWrite))
    {
        return false;
    }
    // close runs even after a failed write, and the result is true only when open, write and close
    // all succeed.
    const bool written = file.write(bytes.data(), bytes.size());
    return file.close() && written;
}

} // namespace datagen
