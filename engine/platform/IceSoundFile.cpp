/*
 * Parses the descrambled sound index and sound group files into plain records whose pointers lie
 * inside the file's buffer. Both files start with the table header that readTableHeader checks.
 * The index then yields an id and a voice limit per entry. parse hands each group entry to the
 * reader of its type from kEntryTypes and keeps only the entries that reader accepts. Each reader
 * checks ok() after its batch of reads, then checks every offset it resolves against the file
 * before turning it into a pointer.
 */
#include "engine/platform/IceSoundFile.h"

#include "engine/core/IceByteReader.h"

#include <cstring>

namespace
{

struct TableHeader
{
    // Counted from the start of the file.
    uint32_t firstOffset = 0;
    uint32_t entrySize = 0;
    uint32_t count = 0;
};

// The header both files share. The table must lie inside the file, and a table of many entries must spend
// bytes on them: a zero entry size with a count would be a loop of billions over nothing.
bool readTableHeader(IceByteReader file, TableHeader& h)
{
    h.firstOffset = file.readU32At(0);
    h.entrySize = file.readU32At(4);
    h.count = file.readU32At(8);
    if (!file.ok())
    {
        return false;
    }
    if (h.count > 0 && h.entrySize == 0)
    {
        return false;
    }
    return file.fitsAt(h.firstOffset, h.count, h.entrySize);
}

// A coded part: empty when it has no frames; otherwise its bytes lie in the file and hold at least the
// unread prefix.
bool readPart(IceByteReader file, uint64_t entryOffset, uint64_t fieldOffset, IceSoundPart& part)
{
    // A part is three u32 fields: frame count, byte size, then the offset of its data counted from
    // the start of the entry, not of the file.
    part.frames = file.readU32At(entryOffset + fieldOffset);
    part.size = file.readU32At(entryOffset + fieldOffset + 4);
    const uint32_t offset = file.readU32At(entryOffset + fieldOffset + 8);
    if (!file.ok())
    {
        return false;
    }
    // A part with no frames is reset whole, so its size and any stray offset are dropped and its
    // data stays null.
    if (part.frames == 0)
    {
        part = IceSoundPart{};
        return true;
    }
    // The size must cover the decoder's 4-byte prefix; a part of exactly 4 bytes leaves an empty
    // zlib stream.
    if (part.size < 4 || !file.fitsAt(entryOffset + offset, 1, part.size))
    {
        return false;
    }
    part.data = file.data() + entryOffset + offset;
    return true;
}

bool readSampled(IceByteReader file, uint64_t at, IceSoundEntry& e)
{
    // Fields past the common 12 bytes: rate at 12, channels, bits and priority at 16-18, flags at
    // 20, framesPerBlock at 24. The two parts follow at 28 and 40, and the loop part's last word
    // ends at byte 52, kEntrySampledSize.
    e.sampleRate = file.readU32At(at + 12);
    e.channels = file.readU8At(at + 16);
    e.bitsPerSample = file.readU8At(at + 17);
    e.priority = file.readU8At(at + 18);
    e.flags = file.readU32At(at + 20);
    e.framesPerBlock = file.readU32At(at + 24);
    // Only 16-bit mono or stereo within the rate range passes, which is the only output the
    // codec's decoder produces.
    if (!file.ok() || e.bitsPerSample != IceSoundBankData::kBitsPerSample || e.channels < 1 || e.channels > 2 ||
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

bool readInstrumentBank(IceByteReader file, uint64_t at, IceSoundEntry& e)
{
    // The bank offset at entry byte 12 is relative to the entry. The bank's 16-byte header holds
    // the first instrument's offset (relative to the bank) at 0, the record size at 4 and the
    // count at 12.
    const uint64_t bank = at + file.readU32At(at + 12);
    const uint32_t firstInstrument = file.readU32At(bank);
    const uint32_t recordSize = file.readU32At(bank + 4);
    const uint32_t count = file.readU32At(bank + 12);
    // The song player steps through instruments in records of this size whatever the header says.
    if (!file.ok() || recordSize != IceSoundBankData::kInstrumentRecordSize ||
        !file.fitsAt(bank + firstInstrument, count, IceSoundBankData::kInstrumentRecordSize))
    {
        return false;
    }
    const uint64_t instruments = bank + firstInstrument;
    // Region records follow the last instrument record directly.
    const uint64_t regions = instruments + uint64_t{count} * IceSoundBankData::kInstrumentRecordSize;
    uint64_t regionsUsed = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint64_t slots = instruments + uint64_t{i} * IceSoundBankData::kInstrumentRecordSize +
                               IceSoundBankData::kInstrumentKeySlotsOffset;
        for (uint32_t key = 0; key < IceSoundBankData::kInstrumentKeyCount; ++key)
        {
            // A slot packs the first region index in its low 24 bits and the region count in its
            // top 8; 0x03000010 means regions 16 to 18, so its end is 19.
            const uint32_t slot = file.readU32At(slots + key * 4u);
            const uint64_t end = uint64_t{slot & 0xFFFFFFu} + (slot >> 24);
            // Empty slots are skipped whatever index they hold. regionsUsed ends as the highest
            // end, so every key's regions lie below it.
            if ((slot >> 24) != 0 && end > regionsUsed)
            {
                regionsUsed = end;
            }
        }
    }
    // Only now are the regions checked: regionsUsed records of 16 bytes must fit after the
    // instruments. A bank with no filled slot gets regionCount 0.
    if (!file.ok() || !file.fitsAt(regions, regionsUsed, IceSoundBankData::kRegionSize))
    {
        return false;
    }
    e.instrumentBank = file.data() + bank;
    e.instruments = file.data() + instruments;
    e.instrumentCount = count;
    e.regions = file.data() + regions;
    // regionsUsed is at most 0xFFFFFF + 255, so the cast keeps it whole.
    e.regionCount = static_cast<uint32_t>(regionsUsed);
    return true;
}

bool readSong(IceByteReader file, uint64_t at, IceSoundEntry& e)
{
    // Only the hash is stored; nothing here checks that a bank of that hash exists.
    e.instrumentBankHash = file.readU32At(at + 12);
    // The song offset is relative to the entry. Volume and priority at 28-29 end the 30-byte
    // kEntrySongSize.
    const uint64_t song = at + file.readU32At(at + 16);
    e.loopStart = file.readU32At(at + 24);
    e.volume = file.readU8At(at + 28);
    e.priority = file.readU8At(at + 29);
    // Only the start is checked. The song runs from there to the buffer's end, and the player
    // clips its chunk lengths to that size.
    if (!file.ok() || song >= file.size())
    {
        return false;
    }
    e.songData = file.data() + song;
    e.songSize = static_cast<uint32_t>(file.size() - song);
    return true;
}

struct EntryType
{
    uint32_t type;
    uint32_t minSize;
    bool (*read)(IceByteReader, uint64_t, IceSoundEntry&);
};

// Each type number comes with the smallest entry size that holds all the fields its reader reads.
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
    IceByteReader file(std::span<const uint8_t>(buffer->data(), buffer->size()));
    TableHeader header;
    // An entry shorter than the 12 common bytes (hash, category, type) could not even be told
    // apart, so such a table is refused whole.
    if (!readTableHeader(file, header) || (header.count > 0 && header.entrySize < kEntryCommonSize))
    {
        return {};
    }
    SPtr bank(new IceSoundBankData);
    bank->mBuffer = buffer;
    bank->mEntries.reserve(header.count);
    for (uint32_t i = 0; i < header.count; ++i)
    {
        // Entries lie entrySize bytes apart; bytes past a type's fields are never read.
        const uint64_t at = header.firstOffset + uint64_t{i} * header.entrySize;
            IceSoundEntry e;
        e.hash = file.readU32At(at);
        e.category = file.readU32At(at + 4);
        e.type = file.readU32At(at + 8);
        for (const EntryType& t : kEntryTypes)
        {
            // An entry of a type nothing can start would otherwise sit in its channel as playing for ever.
            if (file.ok() && t.type == e.type && header.entrySize >= t.minSize && t.read(file, at, e))
            {
                // An entry whose type matches but whose reader fails matches no other row, since
                // the type numbers differ, so it is dropped.
                bank->mEntries.push_back(e);
                break;
            }
        }
    }
    // A bank with no valid entry is still returned, not null.
    return bank;
}

bool IceSoundParseIndex(std::span<const uint8_t> bytes, std::vector<IceSoundCategoryEntry>& out)
{
    out.clear();
    IceByteReader file(bytes);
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
        // At most 8 bytes are copied. An entry of 3 bytes reads with a zero top id byte and a zero
        // limit.
        std::memcpy(entry, file.data() + at, header.entrySize < sizeof(entry) ? header.entrySize : sizeof(entry));
        IceSoundCategoryEntry c;
        // The id is little-endian from bytes 0-3 and the limit comes from byte 4; bytes 5-7 are
        // not used.
        c.id = static_cast<uint32_t>(entry[0]) | static_cast<uint32_t>(entry[1]) << 8 |
               static_cast<uint32_t>(entry[2]) << 16 | static_cast<uint32_t>(entry[3]) << 24;
        c.limit = entry[4];
        out.push_back(c);
    }
    return true;
}
