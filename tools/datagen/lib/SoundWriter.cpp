/*
 * Writes the sound index and sound group files, and encodes sampled sound data. A group file is a
 * 12-byte header, then a fixed table of 52-byte entries, then the variable data each entry points
 * at by an offset relative to the entry's own start. Sampled parts are encoded block by block. For
 * each channel, a block carries a 24-bit word holding the code width and the block's quantised low
 * and high ends, then fixed-width codes that the decoder maps linearly between those ends. The
 * blocks are then zlib-compressed behind four zero bytes. All integers are little-endian and
 * written through putU32 and putU8, which grow the file as needed, so fields can be filled in any
 * order.
 */
#include "tools/datagen/lib/SoundWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>

namespace datagen
{
namespace
{

// Header size, entry size and count: three u32 words, in both files.
constexpr uint32_t kHeaderSize = 12;
constexpr uint32_t kEntrySize = 52;
// 8 bytes of program, volume and padding, then one 4-byte word for each of the 128 keys.
constexpr uint32_t kInstrumentRecordSize = 520;
constexpr uint32_t kRegionSize = 16;

// Writes v little-endian at byte at, zero-filling any gap first.
void putU32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    if (out.size() < at + 4)
    {
        out.resize(at + 4);
    }
    for (int i = 0; i < 4; ++i)
    {
        out[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

void putU8(std::vector<uint8_t>& out, size_t at, uint8_t v)
{
    if (out.size() < at + 1)
    {
        out.resize(at + 1);
    }
    out[at] = v;
}

// The value a code decodes to, as the decoder computes it.
int32_t decodeCode(int32_t low, int32_t high, uint32_t mask, uint32_t code)
{
    // Integer division truncates, so with a positive range a code decodes to a value at or below
    // the exact linear point. Example: low -128, high 128, 4 bits (mask 15): code 8 gives -128 +
    // 2048/15 = -128 + 136 = 8.
    return low + static_cast<int32_t>(code) * (high - low) / static_cast<int32_t>(mask);
}

// The block's ends, as the header can hold them: low rounded down to 32, high up to 64.
void blockRange(int32_t min, int32_t max, int32_t& low, int32_t& high)
{
    // Arithmetic shifts floor, so negatives round down too: min -100 gives -128. The clamps are
    // the ends that an 11-bit signed multiple of 32 and a 10-bit signed multiple of 64 can hold.
    low = std::clamp((min >> 5) << 5, -32768, 32736);
    // Example: max 100 gives (163 >> 6) << 6 = 128.
    high = std::clamp(((max + 63) >> 6) << 6, -32768, 32704);
}

// Packs codes into the shared byte vector, least significant bit first.
class BitWriter
{
public:
    explicit BitWriter(std::vector<uint8_t>& out) : mOut(out) {}
    void put(uint32_t code, uint32_t bits)
    {
        for (uint32_t i = 0; i < bits; ++i)
        {
            // A fresh zero byte is appended whenever the bit position wraps to 0.
            if (mBit == 0)
            {
                mOut.push_back(0);
            }
            mOut.back() |= static_cast<uint8_t>(((code >> i) & 1u) << mBit);
            mBit = (mBit + 1) & 7u;
        }
    }
    // Leaves the current byte's unused high bits zero and makes the next put start a new byte.
    void alignToByte() { mBit = 0; }

private:
    std::vector<uint8_t>& mOut;
    uint32_t mBit = 0;
};

uint32_t appendData(std::vector<uint8_t>& file, const std::vector<uint8_t>& data)
{
    const auto at = static_cast<uint32_t>(file.size());
    file.insert(file.end(), data.begin(), data.end());
    return at;
}

void writePart(std::vector<uint8_t>& file, size_t entry, size_t field, const std::vector<int16_t>& samples,
               const SoundSampledDesc& d)
{
    // frames counts sample frames; 0 channels is treated as 1 here.
    const uint32_t frames = static_cast<uint32_t>(samples.size() / std::max<uint32_t>(d.channels, 1));
    putU32(file, entry + field, frames);
    // An empty part stores zero size and offset, and appends no data.
    if (frames == 0)
    {
        putU32(file, entry + field + 4, 0);
        putU32(file, entry + field + 8, 0);
        return;
    }
    const std::vector<uint8_t> part = encodeSoundPart(samples, d.channels, d.framesPerBlock, d.codeBits);
    const uint32_t at = appendData(file, part);
    putU32(file, entry + field + 4, static_cast<uint32_t>(part.size()));
    // The offset is measured from the entry's start, not from the file's.
    putU32(file, entry + field + 8, static_cast<uint32_t>(at - entry));
}

void writeCommon(std::vector<uint8_t>& file, size_t entry, uint32_t hash, uint32_t category, uint32_t type)
{
    putU32(file, entry, hash);
    putU32(file, entry + 4, category);
    putU32(file, entry + 8, type);
}

void writeEntry(std::vector<uint8_t>& file, size_t entry, const SoundSampledDesc& d)
{
    // Type 0 is a sampled sound.
    writeCommon(file, entry, d.hash, d.category, 0);
    putU32(file, entry + 12, d.sampleRate);
    putU8(file, entry + 16, d.channels);
    putU8(file, entry + 17, d.bitsPerSample);
    putU8(file, entry + 18, d.priority);
    putU32(file, entry + 20, d.loop ? 1u : 0u);
    putU32(file, entry + 24, d.framesPerBlock);
    // Intro and body take 12 bytes each (frames, size, offset), at 28 and 40, ending exactly at
    // the 52-byte entry size.
    writePart(file, entry, 28, d.intro, d);
    writePart(file, entry, 40, d.body, d);
}

void writeEntry(std::vector<uint8_t>& file, size_t entry, const SoundInstrumentBankDesc& d)
{
    // Type 1 is an instrument bank, stored as its own sub-file appended after the table.
    writeCommon(file, entry, d.hash, d.category, 1);
    std::vector<uint8_t> bank;
    const uint32_t count = static_cast<uint32_t>(d.instruments.size());
    // Bank header: its own size 16, the record size, a zero word and the instrument count.
    putU32(bank, 0, 16);
    putU32(bank, 4, kInstrumentRecordSize);
    putU32(bank, 8, 0);
    putU32(bank, 12, count);
    const size_t regionsAt = 16 + size_t{count} * kInstrumentRecordSize;
    // Zero-fills every record, so keys outside an instrument's range read as 0.
    bank.resize(regionsAt, 0);
    uint32_t regionIndex = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const SoundInstrumentDesc& inst = d.instruments[i];
        const size_t rec = 16 + size_t{i} * kInstrumentRecordSize;
        putU8(bank, rec, inst.program);
        putU8(bank, rec + 1, inst.volume);
        const uint32_t regions = static_cast<uint32_t>(inst.regions.size());
        // Each key in lowKey..highKey (capped at 127) gets the instrument's first region index in
        // the low 24 bits and its region count in the top 8. Example: an instrument with one
        // region before it and two of its own has keys holding 1 | 2 << 24. An instrument with no
        // regions leaves its keys at 0.
        for (uint32_t key = inst.lowKey; key <= inst.highKey && key < 128 && regions > 0; ++key)
        {
            putU32(bank, rec + 8 + key * 4, (regionIndex & 0xFFFFFFu) | (regions << 24));
        }
        for (const SoundRegionDesc& r : inst.regions)
        {
            // Region indices run on across all instruments, so every instrument's regions sit in
            // one array after the records.
            const size_t at = regionsAt + size_t{regionIndex++} * kRegionSize;
            putU32(bank, at, r.soundHash);
            putU8(bank, at + 4, r.lowVelocity);
            putU8(bank, at + 5, r.highVelocity);
            putU8(bank, at + 6, r.rootKey);
            putU8(bank, at + 7, static_cast<uint8_t>(r.fineTune));
            putU8(bank, at + 8, r.volume);
            // Pads the region to its full 16 bytes.
            bank.resize(at + kRegionSize, 0);
        }
    }
    putU32(file, entry + 12, appendData(file, bank) - static_cast<uint32_t>(entry));
}

void writeEntry(std::vector<uint8_t>& file, size_t entry, const SoundSongDesc& d)
{
    // Type 2 is a song; its MIDI bytes are appended and pointed at from field 16.
    writeCommon(file, entry, d.hash, d.category, 2);
    putU32(file, entry + 12, d.instrumentBankHash);
    putU32(file, entry + 24, d.loopStart);
    putU8(file, entry + 28, d.volume);
    putU8(file, entry + 29, d.priority);
    putU32(file, entry + 16, appendData(file, d.midi) - static_cast<uint32_t>(entry));
}

} // namespace

uint32_t soundCodecHeaderWord(uint32_t bits, int32_t low, int32_t high)
{
    // Three bits hold the width minus one (1..8 bits), eleven hold low >> 5 from bit 3, and ten
    // hold high >> 6 from bit 14. That makes 24 bits, which is why three bytes are written per
    // channel.
    return ((bits - 1) & 7u) | ((static_cast<uint32_t>(low >> 5) & 0x7FFu) << 3) |
           ((static_cast<uint32_t>(high >> 6) & 0x3FFu) << 14);
}

int32_t soundCodecMaxError(int32_t min, int32_t max, uint32_t bits)
{
    // Example: min -100, max 100, 4 bits: the block spans -128..128 with mask 15, giving 256/15/2
    // + 1 = 9.
    int32_t low = 0;
    int32_t high = 0;
    blockRange(min, max, low, high);
    const int32_t mask = (1 << bits) - 1;
    // Half a step of rounding, one of truncation, and what the clamped top end cannot reach.
    return (high - low) / mask / 2 + 1 + std::max(0, max - high);
}

std::vector<uint8_t> encodeSoundBlocks(std::span<const int16_t> samples, uint32_t channels,
                                       uint32_t framesPerBlock, uint32_t bits)
{
    std::vector<uint8_t> out;
    BitWriter writer(out);
    const uint32_t mask = (1u << bits) - 1u;
    // channels must be nonzero, and a trailing partial frame is dropped.
    const size_t frames = samples.size() / channels;
    for (size_t first = 0; first < frames; first += framesPerBlock)
    {
        const size_t count = std::min<size_t>(framesPerBlock, frames - first);
        // Ends are held for two channels only, so channels must be 1 or 2.
        int32_t low[2] = {};
        int32_t high[2] = {};
        for (uint32_t c = 0; c < channels; ++c)
        {
            // min and max start inverted, so the first sample sets both.
            int32_t min = 32767;
            int32_t max = -32768;
            for (size_t f = first; f < first + count; ++f)
            {
                min = std::min<int32_t>(min, samples[f * channels + c]);
                max = std::max<int32_t>(max, samples[f * channels + c]);
            }
            blockRange(min, max, low[c], high[c]);
            const uint32_t word = soundCodecHeaderWord(bits, low[c], high[c]);
            // The header word goes straight into out, least significant byte first.
            out.push_back(static_cast<uint8_t>(word));
            out.push_back(static_cast<uint8_t>(word >> 8));
            out.push_back(static_cast<uint8_t>(word >> 16));
        }
        // put ORs into out's last byte, so the bit position must be 0 here, or the first codes
        // would land in the header's last byte.
        writer.alignToByte();
        for (size_t f = first; f < first + count; ++f)
        {
            for (uint32_t c = 0; c < channels; ++c)
            {
                const int32_t s = samples[f * channels + c];
                const int32_t range = high[c] - low[c];
                // A rounded linear guess of the code; with a zero range every code decodes to low,
                // so code 0 is used. Example: with -128..128 and 4 bits, sample 0 guesses (128*15
                // + 128)/256 = 8, which decodes to 8, while code 7 decodes to -9, so 8 wins with
                // error 8.
                int64_t guess = range == 0 ? 0 : (int64_t{s - low[c]} * mask + range / 2) / range;
                uint32_t best = 0;
                int32_t bestError = 1 << 30;
                // The decoder truncates, so the nearest code may be one either side of the rounded guess.
                for (int64_t code = guess - 1; code <= guess + 1; ++code)
                {
                    // Codes outside 0..mask cannot be written in the bit width.
                    if (code < 0 || code > mask)
                    {
                        continue;
                    }
                    const int32_t e = std::abs(decodeCode(low[c], high[c], mask, static_cast<uint32_t>(code)) - s);
                    // The strict less-than keeps the lowest code on a tie.
                    if (e < bestError)
                    {
                        bestError = e;
                        best = static_cast<uint32_t>(code);
                    }
                }
                writer.put(best, bits);
            }
        }
        // Each block ends on a byte boundary, so the next block's header starts on a whole byte.
        writer.alignToByte();
    }
    return out;
}

std::vector<uint8_t> encodeSoundPart(std::span<const int16_t> samples, uint32_t channels,
                                     uint32_t framesPerBlock, uint32_t bits)
{
    return soundPartFromBlocks(encodeSoundBlocks(samples, channels, framesPerBlock, bits));
}

std::vector<uint8_t> soundPartFromBlocks(const std::vector<uint8_t>& blocks)
{
    // compressBound is the most zlib can need for this input; the vector is cut to the actual size
    // after compressing.
    uLongf size = compressBound(static_cast<uLong>(blocks.size()));
    // The first four bytes are left zero, ahead of the compressed stream.
    std::vector<uint8_t> part(4 + size, 0);
    compress2(part.data() + 4, &size, blocks.data(), static_cast<uLong>(blocks.size()), Z_BEST_COMPRESSION);
    part.resize(4 + size);
    return part;
}

// entrySize comes from the caller. Each record holds the id (4 bytes) and the voice limit (1 byte)
// in its first 8 bytes; the record is cut short when entrySize is below 8 and zero-padded when it
// is above.
std::vector<uint8_t> writeSoundIndex(const std::vector<SoundCategoryDesc>& categories, uint32_t entrySize)
{
    std::vector<uint8_t> file;
    putU32(file, 0, kHeaderSize);
    putU32(file, 4, entrySize);
    putU32(file, 8, static_cast<uint32_t>(categories.size()));
    file.resize(kHeaderSize + categories.size() * entrySize, 0);
    for (size_t i = 0; i < categories.size(); ++i)
    {
        uint8_t entry[8] = {};
        for (int b = 0; b < 4; ++b)
        {
            entry[b] = static_cast<uint8_t>(categories[i].id >> (8 * b));
        }
        entry[4] = categories[i].limit;
        // Example: entrySize 5 copies only the id and the limit.
        std::copy_n(entry, std::min<uint32_t>(entrySize, 8), file.begin() + kHeaderSize + i * entrySize);
    }
    return file;
}

std::vector<uint8_t> writeSoundGroup(const std::vector<SoundEntryDesc>& entries)
{
    std::vector<uint8_t> file;
    putU32(file, 0, kHeaderSize);
    putU32(file, 4, kEntrySize);
    putU32(file, 8, static_cast<uint32_t>(entries.size()));
    // Sizing the file to the full table before writing any entry makes every appended data block
    // land after the table.
    file.resize(kHeaderSize + entries.size() * kEntrySize, 0);
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const size_t at = kHeaderSize + i * kEntrySize;
        // std::visit picks the writeEntry overload for the alternative the entry holds.
        std::visit([&](const auto& d) { writeEntry(file, at, d); }, entries[i]);
    }
    return file;
}

} // namespace datagen
