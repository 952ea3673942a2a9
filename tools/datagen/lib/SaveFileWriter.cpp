#include "tools/datagen/lib/SaveFileWriter.h"

#include "engine/core/IceByteWriter.h"
#include "engine/platform/IceFile.h"
#include "engine/platform/IceScrambler.h"

namespace datagen
{

namespace
{
constexpr size_t kFileSize = 4096;
constexpr size_t kHeaderSize = 16;

struct KindInfo
{
    const char* magic;
    uint32_t version;
    uint32_t firstRefusedVersion;
    uint32_t sizeField;
    size_t bodyLength;
};

const KindInfo& infoOf(SaveKind kind)
{
    static const KindInfo kSystem = {"SYS ", 1, 2, 344, 248};
    static const KindInfo kGame = {"GAME", 0, 1, 1060, 1072};
    return kind == SaveKind::System ? kSystem : kGame;
}
} // namespace

uint16_t saveChecksum(std::span<const uint8_t> bytes)
{
    uint32_t sum = 0;
    for (const uint8_t b : bytes)
    {
        sum = (sum + b) & 0x1FFFFu;
        sum = (sum & 0xFFFFu) | (sum >> 16);
    }
    return static_cast<uint16_t>(sum);
}

std::vector<uint8_t> writeSaveFile(const SaveFileDesc& desc)
{
    const KindInfo& info = infoOf(desc.kind);
    if (desc.body.size() > info.bodyLength)
    {
        return {};
    }
    if (desc.damage == SaveDamage::AllZeros)
    {
        return std::vector<uint8_t>(kFileSize, 0);
    }
    std::vector<uint8_t> block(kFileSize - kHeaderSize, 0);
    std::copy(desc.body.begin(), desc.body.end(), block.begin());
    const size_t damaged = desc.damagedByte % info.bodyLength;
    const uint16_t plainSum = saveChecksum(std::span(block).first(info.bodyLength));
    if (desc.damage == SaveDamage::PlainByte)
    {
        block[damaged] ^= 0x5A;
    }
    IceScrambler::scrambleData(IceScrambler::kKeySaveFirst, block);
    IceScrambler::scrambleData(IceScrambler::kKeySaveSecond, block);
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
    uint32_t version = desc.version < 0 ? info.version : static_cast<uint32_t>(desc.version);
    if (desc.damage == SaveDamage::Version)
    {
        version = info.firstRefusedVersion;
    }
    out.writeU32(version);
    out.writeU32(desc.damage == SaveDamage::Size ? info.sizeField + 1 : info.sizeField);
    const bool zero = desc.damage == SaveDamage::ZeroChecksums;
    out.writeU16(zero ? 0 : plainSum);
    out.writeU16(zero ? 0 : scrambledSum);
    out.writeBytes(block);
    std::vector<uint8_t> file = out.take();
    if (desc.damage == SaveDamage::Truncated)
    {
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
    const bool written = file.write(bytes.data(), bytes.size());
    return file.close() && written;
}

} // namespace datagen
