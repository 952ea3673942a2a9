#include "engine/platform/IceScrambler.h"

namespace
{
struct KeyRow
{
    std::string_view extension;
    std::string_view key;
};

constexpr KeyRow kKeys[] = {
    {".osb", IceScrambler::kKeySpriteSet}, {".scb", IceScrambler::kKeyScrollMap},
    {".stb", IceScrambler::kKeyPlacement}, {".bfb", IceScrambler::kKeyBitmapFont},
    {".ttb", IceScrambler::kKeyTextTable}, {".bisar", IceScrambler::kKeySound},
    {".bigrp", IceScrambler::kKeySound},
};

uint64_t keyState(std::string_view key)
{
    uint64_t state = IceScrambler::kSeed;
    for (char c : key)
    {
        // Key characters count as signed bytes, widened with their sign.
        state = (state + static_cast<uint64_t>(static_cast<int64_t>(static_cast<signed char>(c)))) *
                IceScrambler::kMultiplier;
    }
    return state;
}

uint8_t streamByte(uint64_t state, size_t i)
{
    return static_cast<uint8_t>(state >> (i % 32));
}

uint64_t feed(uint64_t state, uint8_t scrambled)
{
    return (state + scrambled) * IceScrambler::kMultiplier;
}
} // namespace

void IceScrambler::scrambleData(std::string_view key, std::span<uint8_t> bytes)
{
    uint64_t state = keyState(key);
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        bytes[i] ^= streamByte(state, i);
        state = feed(state, bytes[i]);
    }
}

// Descrambling feeds the state with the bytes it reads, not the ones it writes, so the state n bytes ahead is
// known in closed form: s(i+n) = s(i)·M^n + c(i)·M^n + c(i+1)·M^(n-1) + … + c(i+n-1)·M. Eight bytes at a
// time, the chain from one block's state to the next is then one multiply and one add instead of eight of
// each, and the states inside the block hang off it, computed while the chain moves on. The output is the
// same, byte for byte, as a byte-at-a-time loop (scrambleData, which cannot look ahead: it feeds the bytes it
// writes).
namespace
{
constexpr uint64_t power(uint32_t n)
{
    uint64_t p = 1;
    for (uint32_t i = 0; i < n; ++i)
    {
        p *= IceScrambler::kMultiplier;
    }
    return p;
}

constexpr uint64_t kM4 = power(4);
constexpr uint64_t kM8 = power(8);

// byteTimesPower[n - 1][c] = c·M^n: the weight of a byte fed n steps before the state wanted.
struct PowerTable
{
    uint64_t byteTimesPower[4][256];
};

constexpr PowerTable makePowerTable()
{
    PowerTable t{};
    for (uint32_t n = 0; n < 4; ++n)
    {
        for (uint32_t c = 0; c < 256; ++c)
        {
            t.byteTimesPower[n][c] = c * power(n + 1);
        }
    }
    return t;
}

constexpr PowerTable kPowers = makePowerTable();

// What four bytes add to the state four steps after the first of them.
inline uint64_t fourBytes(const uint8_t* c)
{
    const auto& t = kPowers.byteTimesPower;
    return t[3][c[0]] + t[2][c[1]] + t[1][c[2]] + t[0][c[3]];
}

// Descrambles the eight bytes at `p`, whose position modulo 32 is kShift, from state s0; returns the state
// after them. The shift is a constant so that every shift below is one.
template <uint32_t kShift> inline uint64_t descrambleBlock(uint8_t* p, uint64_t s0)
{
    const uint8_t c0 = p[0], c1 = p[1], c2 = p[2], c3 = p[3], c4 = p[4], c5 = p[5], c6 = p[6], c7 = p[7];
    const uint8_t low4[4] = {c0, c1, c2, c3};
    const uint8_t high4[4] = {c4, c5, c6, c7};
    const uint64_t low = fourBytes(low4);
    const uint64_t high = fourBytes(high4);
    const uint64_t s1 = feed(s0, c0);
    const uint64_t s2 = feed(s1, c1);
    const uint64_t s3 = feed(s2, c2);
    const uint64_t s4 = s0 * kM4 + low;
    const uint64_t s5 = feed(s4, c4);
    const uint64_t s6 = feed(s5, c5);
    const uint64_t s7 = feed(s6, c6);
    p[0] = static_cast<uint8_t>(c0 ^ static_cast<uint8_t>(s0 >> kShift));
    p[1] = static_cast<uint8_t>(c1 ^ static_cast<uint8_t>(s1 >> (kShift + 1)));
    p[2] = static_cast<uint8_t>(c2 ^ static_cast<uint8_t>(s2 >> (kShift + 2)));
    p[3] = static_cast<uint8_t>(c3 ^ static_cast<uint8_t>(s3 >> (kShift + 3)));
    p[4] = static_cast<uint8_t>(c4 ^ static_cast<uint8_t>(s4 >> (kShift + 4)));
    p[5] = static_cast<uint8_t>(c5 ^ static_cast<uint8_t>(s5 >> (kShift + 5)));
    p[6] = static_cast<uint8_t>(c6 ^ static_cast<uint8_t>(s6 >> (kShift + 6)));
    p[7] = static_cast<uint8_t>(c7 ^ static_cast<uint8_t>(s7 >> (kShift + 7)));
    return s0 * kM8 + (low * kM4 + high);
}
} // namespace

void IceScrambler::descrambleData(std::string_view key, std::span<uint8_t> bytes)
{
    // The stream byte of position i is the state shifted by i % 32: 32 bytes are four blocks of eight whose
    // shifts start at 0, 8, 16 and 24.
    constexpr size_t kRound = 32;
    uint64_t state = keyState(key);
    uint8_t* p = bytes.data();
    const size_t rounds = bytes.size() / kRound;
    for (size_t r = 0; r < rounds; ++r, p += kRound)
    {
        state = descrambleBlock<0>(p, state);
        state = descrambleBlock<8>(p + 8, state);
        state = descrambleBlock<16>(p + 16, state);
        state = descrambleBlock<24>(p + 24, state);
    }
    for (size_t i = rounds * kRound; i < bytes.size(); ++i)
    {
        const uint8_t scrambled = bytes[i];
        bytes[i] ^= streamByte(state, i);
        state = feed(state, scrambled);
    }
}

bool IceScrambler::scrambleSaveBlock(std::string_view key, std::span<uint8_t> bytes)
{
    if (bytes.size() != kSaveBlockSize)
    {
        return false;
    }
    scrambleData(key, bytes);
    return true;
}

bool IceScrambler::scrambleSaveBody(std::span<uint8_t> bytes)
{
    return scrambleSaveBlock(kKeySaveFirst, bytes) && scrambleSaveBlock(kKeySaveSecond, bytes);
}

bool IceScrambler::descrambleSaveBody(std::span<uint8_t> bytes)
{
    if (bytes.size() != kSaveBlockSize)
    {
        return false;
    }
    descrambleData(kKeySaveSecond, bytes);
    descrambleData(kKeySaveFirst, bytes);
    return true;
}

std::string_view IceScrambler::keyForExtension(std::string_view extension)
{
    for (const KeyRow& row : kKeys)
    {
        if (row.extension == extension)
        {
            return row.key;
        }
    }
    return {};
}
