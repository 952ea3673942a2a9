#include "engine/platform/IceSoundFile.h"

#include <cstring>

namespace
{

// A small bounds-checked little-endian view of a file; a read past the end fails and reads 0.
class SoundBytes
{
public:
    explicit SoundBytes(std::span<const uint8_t> bytes) : mBytes(bytes) {}

    bool fits(uint64_t offset, uint64_t count, uint64_t size) const
    {
        if (offset > mBytes.size())
        {
            return false;
        }
        // Divide instead of multiplying, so a hostile count cannot overflow the product.
        return size == 0 || count <= (mBytes.size() - offset) / size;
    }

    uint32_t u32(uint64_t offset, bool& ok) const
    {
        if (!fits(offset, 1, 4))
        {
            ok = false;
            return 0;
        }
        const uint8_t* p = mBytes.data() + offset;
        return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
               static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    }

    uint8_t u8(uint64_t offset, bool& ok) const
    {
        if (!fits(offset, 1, 1))
        {
            ok = false;
            return 0;
        }
        return mBytes[offset];
    }

    const uint8_t* at(uint64_t offset) const { return mBytes.data() + offset; }
    uint64_t size() const { return mBytes.size(); }

private:
    std::span<const uint8_t> mBytes;
};

struct TableHeader
{
    uint32_t firstOffset = 0;
    uint32_t entrySize = 0;
    uint32_t count = 0;
};

// The header both files share. The table must lie inside the file, and a table of many entries must spend
// bytes on them: a zero entry size with a count would be a loop of billions over nothing.
bool readTableHeader(const SoundBytes& file, TableHeader& h)
{
    bool ok = true;
    h.firstOffset = file.u32(0, ok);
    h.entrySize = file.u32(4, ok);
    h.count = file.u32(8, ok);
    if (!ok)
    {
        return false;
    }
    if (h.count > 0 && h.entrySize == 0)
    {
        return false;
    }
    return file.fits(h.firstOffset, h.count, h.entrySize);
}

// A coded part: empty when it has no frames; otherwise its bytes lie in the file and hold at least the
// unread prefix.
bool readPart(const SoundBytes& file, uint64_t entryOffset, uint64_t fieldOffset, IceSoundPart& part)
{
    bool ok = true;
    part.frames = file.u32(entryOffset + fieldOffset, ok);
    part.size = file.u32(entryOffset + fieldOffset + 4, ok);
    const uint32_t offset = file.u32(entryOffset + fieldOffset + 8, ok);
    if (!ok)
    {
        return false;
    }
    if (part.frames == 0)
    {
        part = IceSoundPart{};
        return true;
    }
    if (part.size < 4 || !file.fits(entryOffset + offset, 1, part.size))
    {
        return false;
    }
    part.data = file.at(entryOffset + offset);
    return true;
}

bool readSampled(const SoundBytes& file, uint64_t at, IceSoundEntry& e)
{
    bool ok = true;
    e.sampleRate = file.u32(at + 12, ok);
    e.channels = file.u8(at + 16, ok);
    e.bitsPerSample = file.u8(at + 17, ok);
    e.priority = file.u8(at + 18, ok);
    e.flags = file.u32(at + 20, ok);
    e.framesPerBlock = file.u32(at + 24, ok);
    if (!ok || e.bitsPerSample != IceSoundBankData::kBitsPerSample || e.channels < 1 || e.channels > 2 ||
        e.sampleRate < IceSoundBankData::kMinSampleRate || e.sampleRate > IceSoundBankData::kMaxSampleRate)
    {
        return false;
    }
    // A block of 0 frames would never advance the decoder.
    if (e.framesPerBlock == 0)
    {
        return false;
    }
    return readPart(file, at, 28, e.intro) && readPart(file, at, 40, e.loop);
}

bool readInstrumentBank(const SoundBytes& file, uint64_t at, IceSoundEntry& e)
{
    bool ok = true;
    const uint64_t bank = at + file.u32(at + 12, ok);
    const uint32_t firstInstrument = file.u32(bank, ok);
    const uint32_t recordSize = file.u32(bank + 4, ok);
    const uint32_t count = file.u32(bank + 12, ok);
    // The song player steps through instruments in records of this size whatever the header says.
    if (!ok || recordSize != IceSoundBankData::kInstrumentRecordSize ||
        !file.fits(bank + firstInstrument, count, IceSoundBankData::kInstrumentRecordSize))
    {
        return false;
    }
    const uint64_t instruments = bank + firstInstrument;
    const uint64_t regions = instruments + uint64_t{count} * IceSoundBankData::kInstrumentRecordSize;
    uint64_t regionsUsed = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint64_t slots = instruments + uint64_t{i} * IceSoundBankData::kInstrumentRecordSize +
                               IceSoundBankData::kInstrumentKeySlotsOffset;
        for (uint32_t key = 0; key < IceSoundBankData::kInstrumentKeyCount; ++key)
        {
            const uint32_t slot = file.u32(slots + key * 4u, ok);
            const uint64_t end = uint64_t{slot & 0xFFFFFFu} + (slot >> 24);
            if ((slot >> 24) != 0 && end > regionsUsed)
            {
                regionsUsed = end;
            }
        }
    }
    if (!ok || !file.fits(regions, regionsUsed, IceSoundBankData::kRegionSize))
    {
        return false;
    }
    e.instrumentBank = file.at(bank);
    e.instruments = file.at(instruments);
    e.instrumentCount = count;
    e.regions = file.at(regions);
    e.regionCount = static_cast<uint32_t>(regionsUsed);
    return true;
}

bool readSong(const SoundBytes& file, uint64_t at, IceSoundEntry& e)
{
    bool ok = true;
    e.instrumentBankHash = file.u32(at + 12, ok);
    const uint64_t song = at + file.u32(at + 16, ok);
    e.loopStart = file.u32(at + 24, ok);
    e.volume = file.u8(at + 28, ok);
    e.priority = file.u8(at + 29, ok);
    if (!ok || song >= file.size())
    {
        return false;
    }
    e.songData = file.at(song);
    e.songSize = static_cast<uint32_t>(file.size() - song);
    return true;
}

struct EntryType
{
    uint32_t type;
    uint32_t minSize;
    bool (*read)(const SoundBytes&, uint64_t, IceSoundEntry&);
};

constexpr EntryType kEntryTypes[] = {
    {IceSoundEntry::kTypeSampled, IceSoundBankData::kEntrySampledSize, readSampled},
    {IceSoundEntry::kTypeInstrumentBank, IceSoundBankData::kEntryInstrumentBankSize, readInstrumentBank},
    {IceSoundEntry::kTypeSong, IceSoundBankData::kEntrySongSize, readSong},
};

} // namespace

IceSoundBankData::SPtr IceSoundBankData::parse(const IceSharedBuffer::SPtr& buffer)
{
    if (!buffer)
    {
        return {};
    }
    const SoundBytes file(std::span<const uint8_t>(buffer->data(), buffer->size()));
    TableHeader header;
    if (!readTableHeader(file, header) || (header.count > 0 && header.entrySize < kEntryCommonSize))
    {
        return {};
    }
    SPtr bank(new IceSoundBankData);
    bank->mBuffer = buffer;
    bank->mEntries.reserve(header.count);
    for (uint32_t i = 0; i < header.count; ++i)
    {
        const uint64_t at = header.firstOffset + uint64_t{i} * header.entrySize;
        bool ok = true;
        IceSoundEntry e;
        e.hash = file.u32(at, ok);
        e.category = file.u32(at + 4, ok);
        e.type = file.u32(at + 8, ok);
        for (const EntryType& t : kEntryTypes)
        {
            // An entry of a type nothing can start would otherwise sit in its channel as playing for ever.
            if (ok && t.type == e.type && header.entrySize >= t.minSize && t.read(file, at, e))
            {
                bank->mEntries.push_back(e);
                break;
            }
        }
    }
    return bank;
}

bool IceSoundParseIndex(std::span<const uint8_t> bytes, std::vector<IceSoundCategoryEntry>& out)
{
    out.clear();
    const SoundBytes file(bytes);
    TableHeader header;
    if (!readTableHeader(file, header))
    {
        return false;
    }
    out.reserve(header.count);
    for (uint32_t i = 0; i < header.count; ++i)
    {
        uint8_t entry[8] = {};
        const uint64_t at = header.firstOffset + uint64_t{i} * header.entrySize;
        std::memcpy(entry, file.at(at), header.entrySize < sizeof(entry) ? header.entrySize : sizeof(entry));
        IceSoundCategoryEntry c;
        c.id = static_cast<uint32_t>(entry[0]) | static_cast<uint32_t>(entry[1]) << 8 |
               static_cast<uint32_t>(entry[2]) << 16 | static_cast<uint32_t>(entry[3]) << 24;
        c.limit = entry[4];
        out.push_back(c);
    }
    return true;
}
