/*
 * Checks the sound codec's block header and its streaming decoder on parts built with the datagen
 * sound writer. A block is a 3-byte header word followed by codes packed least significant bit
 * first. The header word gives a bit width and a low and high value that each code is scaled
 * between. soundPartFromBlocks turns raw inflated block bytes into a part. The decoder must be
 * driven in order: setFormat, then reset with the part and its frame count, then repeated decode
 * calls. Each decode call reports the frames it produced in got and returns true once the end is
 * reached.
 */
#include "engine/platform/IceSoundCodec.h"

#include "tools/datagen/lib/SoundWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{

std::vector<uint8_t> partOf(const std::vector<uint8_t>& blocks)
{
    // Lets the tests write block bytes by hand and still give the decoder a part in its expected
    // form.
    return datagen::soundPartFromBlocks(blocks);
}

std::vector<int16_t> decodeAll(const std::vector<uint8_t>& part, uint32_t channels, uint32_t framesPerBlock,
                               uint32_t frames, uint32_t piece)
{
    IceSoundCodecDecoder d;
    d.setFormat(channels, framesPerBlock);
    d.reset(part.data(), static_cast<uint32_t>(part.size()), frames);
    std::vector<int16_t> out(size_t{frames} * channels);
    uint32_t at = 0;
    bool end = false;
    while (!end)
    {
        uint32_t got = 0;
        // A piece is capped at the frames left, so the call that delivers the last frame must
        // itself report the end, or the next call asks for zero frames.
        end = d.decode(out.data() + size_t{at} * channels, std::min(piece, frames - at), got);
        at += got;
        // A call that gives nothing and does not end would loop forever, so the helper records a
        // failure and stops.
        if (got == 0 && !end)
        {
            ADD_FAILURE() << "decoder made no progress at frame " << at;
            break;
        }
    }
    // Whatever piece size is used, the total must be exactly frames.
    EXPECT_EQ(at, frames);
    return out;
}

std::vector<int16_t> codecTone(uint32_t frames, uint32_t channels, double amplitude)
{
    std::vector<int16_t> s(size_t{frames} * channels);
    for (uint32_t f = 0; f < frames; ++f)
    {
        for (uint32_t c = 0; c < channels; ++c)
        {
            // Channel 0 gets 440 Hz and any other channel 660 Hz at a 44100 Hz rate, and each
            // sample is rounded to the nearest integer, so amplitudes up to 32767 fit in int16_t.
            const double phase = 2.0 * M_PI * f * (c == 0 ? 440.0 : 660.0) / 44100.0;
            s[size_t{f} * channels + c] = static_cast<int16_t>(std::lround(amplitude * std::sin(phase)));
        }
    }
    return s;
}

} // namespace

TEST(IceSoundCodecBlockHeader, SplitsWidthAndRange)
{
    // bits 3, low −1024 (bits 5-15), high 2048 (bits 6-15).
    const uint32_t word = datagen::soundCodecHeaderWord(3, -1024, 2048);
    const IceSoundCodecBlockHeader h = IceSoundCodecBlockHeader::fromWord(word);
    EXPECT_EQ(h.bits, 3u);
    EXPECT_EQ(h.mask, 7u);
    EXPECT_EQ(h.low, -1024);
    EXPECT_EQ(h.high, 2048);
    // −1024 + 3 × 3072 / 7 = −1024 + 1316 (truncated).
    EXPECT_EQ(h.sample(3), 292);
    // Code 0 gives exactly low, and code mask (7) gives exactly high.
    EXPECT_EQ(h.sample(0), -1024);
    EXPECT_EQ(h.sample(7), 2048);
    // Truncation is towards zero for negative products too.
    const IceSoundCodecBlockHeader down = IceSoundCodecBlockHeader::fromWord(datagen::soundCodecHeaderWord(3, 2016, -2048));
    // With a range of −4064, (−4064) / 7 is −580.57 and truncates to −580, so code 1 gives 2016 −
    // 580 = 1436.
    EXPECT_EQ(down.sample(1), 2016 + (-4064) / 7);
}

// Bit-level cases of the packing: each row is one block's inflated bytes and the samples they must give.
TEST(IceSoundCodecDecoder, UnpacksCodesAcrossBytes)
{
    struct Case
    {
        const char* name;
        uint32_t bits;
        int32_t low;
        int32_t high;
        std::vector<uint8_t> codes;
        uint32_t frames;
        std::vector<uint32_t> expectCodes;
    };
    // 3-bit codes 1 and 2, then a code at bit 6 (value 6: 0b10 from bits 6-7 of byte 0, 1 from bit 0 of
    // byte 1), then the next code from bit 1 of byte 1 (value 3).
    const uint8_t b0 = 1 | (2 << 3) | (2 << 6);
    const uint8_t b1 = 1 | (3 << 1);
    // In the third case, 0b10110 read from bit 0 upward gives 0, 1, 1, 0, 1. In the first case,
    // the fifth code takes bits 4-6 of byte 1 (value 7), which are all zero.
    const Case cases[] = {
        {"three bits straddling a byte", 3, 0, 7 * 64, {b0, b1}, 5, {1, 2, 6, 3, 0}},
        {"eight bits stay on byte bounds", 8, -32768, 32704, {0, 255, 128, 7}, 4, {0, 255, 128, 7}},
        {"one bit gives only low or high", 1, -4096, 4032, {0b10110}, 5, {0, 1, 1, 0, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const uint32_t word = datagen::soundCodecHeaderWord(c.bits, c.low, c.high);
        // The header word goes in as three bytes, lowest byte first, ahead of the code bytes.
        std::vector<uint8_t> blocks = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8),
                                       static_cast<uint8_t>(word >> 16)};
        blocks.insert(blocks.end(), c.codes.begin(), c.codes.end());
        // Mono with 64 frames per block puts every case in one block, and a piece of 64 decodes it
        // in one call.
        const std::vector<int16_t> out = decodeAll(partOf(blocks), 1, 64, c.frames, 64);
        const IceSoundCodecBlockHeader h = IceSoundCodecBlockHeader::fromWord(word);
        ASSERT_EQ(out.size(), c.expectCodes.size());
        for (size_t i = 0; i < out.size(); ++i)
        {
            EXPECT_EQ(out[i], h.sample(c.expectCodes[i])) << "sample " << i;
        }
        if (c.bits == 1)
        {
            for (int16_t s : out)
            {
                EXPECT_TRUE(s == c.low || s == c.high) << s;
            }
        }
    }
}

// A block's codes start on a fresh byte: the unused bits at the end of the previous block are skipped, and
// the last block holds only the frames that are left.
TEST(IceSoundCodecDecoder, BlocksStartOnFreshBytes)
{
    // Both headers have a step of 64: 448 / 7 for block 1 and 192 / 3 for block 2. Block 1's codes
    // 7 and 1 give 448 and 64, and block 2's code 2 gives −64 + 128 = 64.
    const uint32_t w1 = datagen::soundCodecHeaderWord(3, 0, 448);
    const uint32_t w2 = datagen::soundCodecHeaderWord(2, -64, 128);
    // Block 1: two 3-bit codes (7, 1) in one byte, the rest of it garbage bits.
    // Block 2: the remaining one frame, 2-bit code 2.
    std::vector<uint8_t> blocks = {static_cast<uint8_t>(w1), static_cast<uint8_t>(w1 >> 8),
                                   static_cast<uint8_t>(w1 >> 16), static_cast<uint8_t>(7 | (1 << 3) | 0xC0),
                                   static_cast<uint8_t>(w2), static_cast<uint8_t>(w2 >> 8),
                                   static_cast<uint8_t>(w2 >> 16), 2};
    // Two frames per block with three frames leaves one frame for block 2, and pieces of one frame
    // make each decode call cross at most one code.
    const std::vector<int16_t> out = decodeAll(partOf(blocks), 1, 2, 3, 1);
    EXPECT_EQ(out, (std::vector<int16_t>{448, 64, static_cast<int16_t>(-64 + 2 * 192 / 3)}));
}

TEST(IceSoundCodecDecoder, RoundTripStaysWithinTheCodecError)
{
    struct Case
    {
        uint32_t channels;
        uint32_t framesPerBlock;
        uint32_t bits;
        uint32_t frames;
    };
    // Frame counts past several inflate windows, block sizes that do not divide them.
    for (const Case& c : {Case{1, 256, 8, 5000}, Case{2, 100, 6, 3001}, Case{1, 1, 4, 700}, Case{2, 4096, 8, 9000}})
    {
        SCOPED_TRACE(testing::Message() << c.channels << " ch, " << c.framesPerBlock << " per block, " << c.bits
                                        << " bits");
        const std::vector<int16_t> in = codecTone(c.frames, c.channels, 12000.0);
        const std::vector<uint8_t> part = datagen::encodeSoundPart(in, c.channels, c.framesPerBlock, c.bits);
        // Decoding in the whole length, in pieces of 7 and in pieces of 735 must each keep within
        // the same bound.
        for (uint32_t piece : {c.frames, 7u, 735u})
        {
            const std::vector<int16_t> out = decodeAll(part, c.channels, c.framesPerBlock, c.frames, piece);
            ASSERT_EQ(out.size(), in.size());
            // The bound is worked out per block and per channel from that input block's minimum,
            // maximum and bit width, using only the frames the block really holds.
            for (uint32_t f0 = 0; f0 < c.frames; f0 += c.framesPerBlock)
            {
                const uint32_t f1 = std::min(c.frames, f0 + c.framesPerBlock);
                for (uint32_t ch = 0; ch < c.channels; ++ch)
                {
                    int32_t mn = 32767;
                    int32_t mx = -32768;
                    for (uint32_t f = f0; f < f1; ++f)
                    {
                        mn = std::min<int32_t>(mn, in[f * c.channels + ch]);
                        mx = std::max<int32_t>(mx, in[f * c.channels + ch]);
                    }
                    const int32_t bound = datagen::soundCodecMaxError(mn, mx, c.bits);
                    for (uint32_t f = f0; f < f1; ++f)
                    {
                        const size_t i = size_t{f} * c.channels + ch;
                        ASSERT_LE(std::abs(out[i] - in[i]), bound) << "frame " << f << " channel " << ch;
                    }
                }
            }
        }
    }
}

// A reset starts the part over, as a looping voice does at the end of its loop part.
TEST(IceSoundCodecDecoder, ResetStartsOverAndEndIsReported)
{
    const std::vector<int16_t> in = codecTone(300, 1, 8000.0);
    const std::vector<uint8_t> part = datagen::encodeSoundPart(in, 1, 64, 8);
    IceSoundCodecDecoder d;
    d.setFormat(1, 64);
    d.reset(part.data(), static_cast<uint32_t>(part.size()), 300);
    std::vector<int16_t> first(300);
    std::vector<int16_t> again(300);
    uint32_t got = 0;
    // 299 of 300 frames do not reach the end. The next request for 10 frames gets only the last
    // frame and reports the end, and a further call gets nothing but still reports the end.
    EXPECT_FALSE(d.decode(first.data(), 299, got));
    EXPECT_EQ(got, 299u);
    EXPECT_TRUE(d.decode(first.data() + 299, 10, got));
    EXPECT_EQ(got, 1u);
    EXPECT_TRUE(d.decode(first.data(), 10, got));
    EXPECT_EQ(got, 0u);
    // A reset with the same part rewinds the decoder, so a full decode must reproduce the first
    // pass sample for sample.
    d.reset(part.data(), static_cast<uint32_t>(part.size()), 300);
    EXPECT_TRUE(d.decode(again.data(), 300, got));
    EXPECT_EQ(got, 300u);
    EXPECT_EQ(first, again);
}

// Corrupt or truncated streams still give their frame count, from whatever the window holds.
TEST(IceSoundCodecDecoder, BrokenStreamsEndWithoutReadingPastThePart)
{
    std::vector<uint8_t> part = datagen::encodeSoundPart(codecTone(5000, 2, 9000.0), 2, 128, 8);
    // Each cut, from empty to half the part, must still report the end in one call and give all
    // 5000 frames.
    for (size_t keep : {size_t{0}, size_t{3}, size_t{4}, size_t{6}, part.size() / 2})
    {
        std::vector<uint8_t> cut(part.begin(), part.begin() + keep);
        IceSoundCodecDecoder d;
        d.setFormat(2, 128);
        d.reset(cut.data(), static_cast<uint32_t>(cut.size()), 5000);
        // The buffer holds exactly 5000 stereo frames, so even a broken stream must not be decoded
        // past it.
        std::vector<int16_t> out(10000);
        uint32_t got = 0;
        EXPECT_TRUE(d.decode(out.data(), 5000, got));
        EXPECT_EQ(got, 5000u);
    }
}
