/*
 * Checks how a sound group's bytes are read into a bank of entries, and how the category index is
 * read. Each test builds a good group with the data generator and copies it into a shared buffer
 * for `IceSoundBankData::parse`. It then patches little-endian words at known offsets. Damage to
 * the header or entry table must refuse the whole bank. Damage inside one entry must drop only
 * that entry. The entry offsets below locate the three entries that `group()` writes.
 */
#include "engine/platform/IceSoundFile.h"

#include "engine/core/IceNameHash.h"
#include "tools/datagen/lib/SoundWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace
{

// Sizes the buffer to exactly the byte count. The copy is skipped for no bytes because an empty
// vector's `data()` may be null, and `memcpy` from null is undefined even for a zero length.
IceSharedBuffer::SPtr bufferOf(const std::vector<uint8_t>& bytes)
{
    IceSharedBuffer::SPtr b(new IceSharedBuffer(static_cast<uint32_t>(bytes.size())));
    if (!bytes.empty())
    {
        std::memcpy(b->data(), bytes.data(), bytes.size());
    }
    return b;
}

// Writes `v` little-endian: 0x12345678 at 0 becomes bytes 78 56 34 12. Nothing checks bounds, so
// `at + 3` must lie inside `f`.
void putU32(std::vector<uint8_t>& f, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
    {
        f[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

uint32_t getU32(const std::vector<uint8_t>& f, size_t at)
{
    // The top byte is cast first, because a promoted `int` shifted left by 24 overflows once that
    // byte is 0x80 or more.
    return f[at] | f[at + 1] << 8 | f[at + 2] << 16 | static_cast<uint32_t>(f[at + 3]) << 24;
}

// With 200 frames this gives a 200-frame body and a 100-frame intro, which `ReadsEveryEntryType`
// expects as the loop and intro lengths.
datagen::SoundSampledDesc sampled(const char* name, uint32_t frames)
{
    datagen::SoundSampledDesc d;
    d.hash = IceNameHash(name);
    d.category = 3;
    d.sampleRate = 32000;
    d.priority = 7;
    d.framesPerBlock = 64;
    d.body.assign(frames, 1000);
    d.intro.assign(frames / 2, -1000);
    return d;
}

// The piano has two regions and the drum one, so the bank's region count is 3.
datagen::SoundInstrumentBankDesc instruments()
{
    datagen::SoundInstrumentBankDesc d;
    d.hash = IceNameHash("inst");
    datagen::SoundInstrumentDesc piano;
    piano.program = 1;
    piano.lowKey = 40;
    piano.highKey = 80;
    piano.regions = {{IceNameHash("a"), 0, 63, 60, 0, 100}, {IceNameHash("a"), 64, 127, 60, 0, 127}};
    datagen::SoundInstrumentDesc drum;
    drum.program = 9;
    drum.regions = {{IceNameHash("a")}};
    d.instruments = {piano, drum};
    return d;
}

datagen::SoundSongDesc songDesc()
{
    datagen::SoundSongDesc d;
    d.hash = IceNameHash("song");
    d.instrumentBankHash = IceNameHash("inst");
    d.loopStart = 480;
    d.volume = 90;
    d.priority = 4;
    // Only an 8-byte chunk header. The bank reader just locates the song bytes, which the writer
    // places last in the file.
    d.midi = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
    return d;
}

// Group: sampled "a", instrument bank "inst", song "song"; entries at 12, 64 and 116.
std::vector<uint8_t> group()
{
    return datagen::writeSoundGroup({sampled("a", 200), instruments(), songDesc()});
}

// The header takes 12 bytes and each entry 52, so the entries start at 12, 12 + 52 = 64 and 64 +
// 52 = 116.
constexpr size_t kEntry0 = 12;
constexpr size_t kEntry1 = 64;
constexpr size_t kEntry2 = 116;

} // namespace

TEST(IceSoundBankData, ReadsEveryEntryType)
{
    const std::vector<uint8_t> bytes = group();
    const IceSharedBuffer::SPtr buffer = bufferOf(bytes);
    const IceSoundBankData::SPtr bank = IceSoundBankData::parse(buffer);
    ASSERT_TRUE(bank);
    ASSERT_EQ(bank->entries().size(), 3u);
    const uint8_t* base = buffer->data();

    const IceSoundEntry& a = bank->entries()[0];
    EXPECT_EQ(a.hash, IceNameHash("a"));
    EXPECT_EQ(a.category, 3u);
    EXPECT_EQ(a.type, IceSoundEntry::kTypeSampled);
    EXPECT_EQ(a.sampleRate, 32000u);
    EXPECT_EQ(a.channels, 1);
    EXPECT_EQ(a.priority, 7);
    EXPECT_EQ(a.framesPerBlock, 64u);
    EXPECT_EQ(a.intro.frames, 100u);
    EXPECT_EQ(a.loop.frames, 200u);
    // Data offsets are stored relative to the entry's own start, here the word at entry + 48.
    EXPECT_EQ(a.loop.data, base + kEntry0 + getU32(bytes, kEntry0 + 48));
    EXPECT_EQ(a.blockAlign(), 2u);

    const IceSoundEntry& inst = bank->entries()[1];
    EXPECT_EQ(inst.type, IceSoundEntry::kTypeInstrumentBank);
    EXPECT_EQ(inst.priority, 0);
    EXPECT_EQ(inst.instrumentCount, 2u);
    EXPECT_EQ(inst.regionCount, 3u);
    // The instrument bank has a 16-byte head, then 520-byte instrument records, then the regions.
    // So the regions start 16 + 2 × 520 bytes past the bank.
    EXPECT_EQ(inst.instrumentBank, base + kEntry1 + getU32(bytes, kEntry1 + 12));
    EXPECT_EQ(inst.instruments, inst.instrumentBank + 16);
    EXPECT_EQ(inst.regions, inst.instruments + 2 * 520);

    const IceSoundEntry& s = bank->entries()[2];
    EXPECT_EQ(s.type, IceSoundEntry::kTypeSong);
    EXPECT_EQ(s.instrumentBankHash, IceNameHash("inst"));
    EXPECT_EQ(s.loopStart, 480u);
    EXPECT_EQ(s.volume, 90);
    EXPECT_EQ(s.priority, 4);
    EXPECT_EQ(s.songData, base + kEntry2 + getU32(bytes, kEntry2 + 16));
    // The song bytes run exactly to the end of the file.
    EXPECT_EQ(s.songData + s.songSize, base + bytes.size());
}

// A header or an entry table that does not fit the file refuses the whole bank.
TEST(IceSoundBankData, RefusesBanksWhoseTableDoesNotFit)
{
    const std::vector<uint8_t> good = group();
    // The changes are: shorter than the 12-byte header; cut 20 bytes into the third 52-byte entry;
    // a huge first header word; a count of 0x40000000 (× 52 wraps to 0 in 32 bits); and entry
    // sizes of 0, 11 or 0x80000000 (× 3 wraps to 0x80000000).
    const std::function<void(std::vector<uint8_t>&)> breaks[] = {
        [](std::vector<uint8_t>& f) { f.resize(11); },
        [](std::vector<uint8_t>& f) { f.resize(kEntry2 + 20); },
        [](std::vector<uint8_t>& f) { putU32(f, 0, 0xFFFFFFF0u); },
        [](std::vector<uint8_t>& f) { putU32(f, 8, 0x40000000u); },
        [](std::vector<uint8_t>& f) { putU32(f, 4, 0); },
        [](std::vector<uint8_t>& f) { putU32(f, 4, 11); },
        [](std::vector<uint8_t>& f) { putU32(f, 4, 0x80000000u); },
    };
    for (size_t i = 0; i < std::size(breaks); ++i)
    {
        std::vector<uint8_t> bytes = good;
        breaks[i](bytes);
        EXPECT_FALSE(IceSoundBankData::parse(bufferOf(bytes))) << "case " << i;
    }
    // A null buffer is refused as well.
    EXPECT_FALSE(IceSoundBankData::parse({}));
    // An empty table is a valid, empty bank.
    std::vector<uint8_t> empty = good;
    // The count word at offset 8 becomes 0. The header still fits, so the bank is kept.
    putU32(empty, 8, 0);
    const IceSoundBankData::SPtr bank = IceSoundBankData::parse(bufferOf(empty));
    ASSERT_TRUE(bank);
    EXPECT_TRUE(bank->entries().empty());
}

// Entries that break a rule of their type are left out; the others of the bank stay.
TEST(IceSoundBankData, DropsBadEntries)
{
    struct Case
    {
        const char* name;
        size_t entry;
        std::function<void(std::vector<uint8_t>&)> change;
    };
    // The patches hit the type word (+8), sample rate (+12), channels (+16), sample width (+17),
    // frames per block (+24), intro (+36) and loop size (+44) of the sampled entry. They also hit
    // the instrument bank's head and the song's data offset.
    const Case cases[] = {
        {"unknown type", kEntry0, [](auto& f) { putU32(f, kEntry0 + 8, 3); }},
        {"8-bit samples", kEntry0, [](auto& f) { f[kEntry0 + 17] = 8; }},
        {"no channels", kEntry0, [](auto& f) { f[kEntry0 + 16] = 0; }},
        {"three channels", kEntry0, [](auto& f) { f[kEntry0 + 16] = 3; }},
        {"rate 0", kEntry0, [](auto& f) { putU32(f, kEntry0 + 12, 0); }},
        {"rate too high", kEntry0, [](auto& f) { putU32(f, kEntry0 + 12, 1000000); }},
        {"0 frames per block", kEntry0, [](auto& f) { putU32(f, kEntry0 + 24, 0); }},
        {"intro past the end", kEntry0, [](auto& f) { putU32(f, kEntry0 + 36, 0xFFFFFF00u); }},
        {"loop size past the end", kEntry0, [](auto& f) { putU32(f, kEntry0 + 44, 0x7FFFFFFFu); }},
        {"loop shorter than its prefix", kEntry0, [](auto& f) { putU32(f, kEntry0 + 44, 3); }},
        {"instrument data past the end", kEntry1, [](auto& f) { putU32(f, kEntry1 + 12, 0xFFFFFFF0u); }},
        {"instrument record size", kEntry1,
         [](auto& f) { putU32(f, kEntry1 + getU32(f, kEntry1 + 12) + 4, 516); }},
        {"instrument count", kEntry1, [](auto& f) { putU32(f, kEntry1 + getU32(f, kEntry1 + 12) + 12, 1000); }},
        {"region index past the regions", kEntry1,
         [](auto& f)
         {
             // A word inside the first instrument record, 8 + 50 × 4 bytes past its start, is
             // given a region index far past the bank's three regions.
             const size_t slot = kEntry1 + getU32(f, kEntry1 + 12) + 16 + 8 + 50 * 4;
             putU32(f, slot, (2u << 24) | 0xFFFFu);
         }},
        {"song past the end", kEntry2, [](auto& f) { putU32(f, kEntry2 + 16, 0x10000000u); }},
    };
    const std::vector<uint8_t> good = group();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = good;
        c.change(bytes);
        const IceSoundBankData::SPtr bank = IceSoundBankData::parse(bufferOf(bytes));
        ASSERT_TRUE(bank);
        ASSERT_EQ(bank->entries().size(), 2u);
        // An entry's first word is its hash. It is read from the unchanged copy so that the
        // dropped entry can be named.
        const uint32_t dropped = getU32(good, c.entry);
        for (const IceSoundEntry& e : bank->entries())
        {
            EXPECT_NE(e.hash, dropped);
        }
    }
}

// An entry size too small for a type's fields drops the entries of that type. One entry per bank, so the
// shortened size moves nothing.
TEST(IceSoundBankData, EntrySizeMustHoldTheTypesFields)
{
    struct Case
    {
        datagen::SoundEntryDesc entry;
        uint32_t entrySize;
        size_t kept;
    };
    // For each type, the smallest entry size that holds its fields is kept: 52 for sampled, 16 for
    // an instrument bank, 30 for a song. One byte less drops the entry. Only the bank stays.
    const Case cases[] = {
        {sampled("a", 10), 52, 1}, {sampled("a", 10), 51, 0}, {instruments(), 16, 1},
        {instruments(), 15, 0},    {songDesc(), 30, 1},       {songDesc(), 29, 0},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = datagen::writeSoundGroup({c.entry});
        putU32(bytes, 4, c.entrySize);
        const IceSoundBankData::SPtr bank = IceSoundBankData::parse(bufferOf(bytes));
        ASSERT_TRUE(bank);
        EXPECT_EQ(bank->entries().size(), c.kept) << "type " << c.entry.index() << ", size " << c.entrySize;
    }
}

TEST(IceSoundParseIndex, ReadsCategoriesAndPadsShortEntries)
{
    std::vector<IceSoundCategoryEntry> out;
    // Index entries default to 8 bytes, holding an id and its limit, and the count sits at offset
    // 8.
    ASSERT_TRUE(IceSoundParseIndex(datagen::writeSoundIndex({{1, 2}, {0xABCDEF01u, 200}}), out));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].id, 0xABCDEF01u);
    EXPECT_EQ(out[1].limit, 200);

    // Entries of 16 bytes: the 8 meaningful ones first.
    ASSERT_TRUE(IceSoundParseIndex(datagen::writeSoundIndex({{5, 9}, {6, 1}}, 16), out));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].id, 6u);
    EXPECT_EQ(out[1].limit, 1);

    // Entries of 3 bytes: the id's top byte and the limit read as 0.
    ASSERT_TRUE(IceSoundParseIndex(datagen::writeSoundIndex({{0x11223344u, 9}}, 3), out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].id, 0x00223344u);
    EXPECT_EQ(out[0].limit, 0);

    // A table past the end, or a count with no bytes to hold it, is refused.
    std::vector<uint8_t> bad = datagen::writeSoundIndex({{1, 2}});
    // Losing one byte puts the last entry past the end. On failure `out` is left empty.
    bad.pop_back();
    EXPECT_FALSE(IceSoundParseIndex(bad, out));
    EXPECT_TRUE(out.empty());
    bad = datagen::writeSoundIndex({}, 0);
    // 0xFFFFFFFF entries of 0 bytes fit no file.
    putU32(bad, 8, 0xFFFFFFFFu);
    EXPECT_FALSE(IceSoundParseIndex(bad, out));
    EXPECT_FALSE(IceSoundParseIndex({}, out));
}
