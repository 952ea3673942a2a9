/*
 * Checks the scrambler's keyed, in-place byte transform on vectors. It covers fixed expected
 * outputs, round trips at every length up to 300, how sensitive the output is to the key, and how
 * one changed byte spreads through descrambling. It also covers save bodies scrambled with two
 * keys at a fixed block size, and the lookup of a key by file extension.
 */
#include "engine/platform/IceScrambler.h"

#include "engine/core/IceRand.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
std::vector<uint8_t> randomBytes(size_t n, uint32_t seed)
{
    // The IceRand is seeded with seed before any draw, and each draw from random(256) is cast to
    // one byte.
    IceRand rand;
    rand.seed(seed);
    std::vector<uint8_t> v(n);
    for (uint8_t& b : v)
    {
        b = static_cast<uint8_t>(rand.random(256));
    }
    return v;
}

// v is taken by value, so the caller's vector is left as it was and the scrambled copy is
// returned.
std::vector<uint8_t> scrambled(std::string_view key, std::vector<uint8_t> v)
{
    IceScrambler::scrambleData(key, v);
    return v;
}

// Counts the positions from from to the end of a where the two vectors differ, and b must be at
// least as long as a.
size_t differingBytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t from)
{
    size_t n = 0;
    for (size_t i = from; i < a.size(); ++i)
    {
        n += a[i] != b[i];
    }
    return n;
}

// Expected bytes from a separate reference of the algorithm (Python, arbitrary-precision integers masked to
// 64 bits). Data files written by the tools must match them byte for byte.
TEST(IceScrambler, KnownVectors)
{
    std::vector<uint8_t> counting(16);
    for (size_t i = 0; i < counting.size(); ++i)
    {
        counting[i] = static_cast<uint8_t>(i);
    }
    // Bytes 0 to 15 under one literal key must match the reference output exactly.
    EXPECT_EQ(scrambled("kqv38475", counting),
              (std::vector<uint8_t>{0x1A, 0xA3, 0x9E, 0xFF, 0x8F, 0x02, 0x94, 0x48, 0xE0, 0xF9, 0x42, 0xCE,
                                    0xAA, 0x01, 0x04, 0x5B}));
    // A key byte above 0x7F is added as a negative number; taken unsigned the stream would read
    // 57 23 87 2E 14 6D 9D 93.
    EXPECT_EQ(scrambled("\xE9"
                        "a",
                        std::vector<uint8_t>(8, 0)),
              (std::vector<uint8_t>{0x57, 0xA3, 0xE7, 0x1A, 0xC8, 0x03, 0x10, 0xE2}));
}

TEST(IceScrambler, DescrambleRestoresEveryLength)
{
    // Every length from 0 to 300 is tried, each with its own seed of n + 1.
    for (size_t n = 0; n <= 300; ++n)
    {
        SCOPED_TRACE(n);
        const std::vector<uint8_t> plain = randomBytes(n, static_cast<uint32_t>(n) + 1);
        std::vector<uint8_t> data = scrambled(IceScrambler::kKeySpriteSet, plain);
        // The check that more than half the bytes change runs only from 8 bytes up, and shorter
        // blocks are checked only for the round trip.
        if (n >= 8)
        {
            EXPECT_GT(differingBytes(data, plain, 0), n / 2);
        }
        IceScrambler::descrambleData(IceScrambler::kKeySpriteSet, data);
        EXPECT_EQ(data, plain);
    }
}

TEST(IceScrambler, EmptyBlockIsLeftAlone)
{
    std::vector<uint8_t> none;
    IceScrambler::scrambleData(IceScrambler::kKeyTextTable, none);
    IceScrambler::descrambleData(IceScrambler::kKeyTextTable, none);
    EXPECT_TRUE(none.empty());
}

TEST(IceScrambler, OtherKeysGiveOtherBytes)
{
    const std::vector<uint8_t> plain = randomBytes(64, 7);
    const std::vector<uint8_t> data = scrambled(IceScrambler::kKeyScrollMap, plain);
    for (std::string_view other : {IceScrambler::kKeySpriteSet, IceScrambler::kKeyPlacement,
                                   std::string_view("wmpatz61739"), std::string_view("")})
    {
        SCOPED_TRACE(std::string(other));
        std::vector<uint8_t> wrong = data;
        IceScrambler::descrambleData(other, wrong);
        // Under any of these wrong keys, more than 48 of the 64 bytes must stay wrong.
        EXPECT_GT(differingBytes(wrong, plain, 0), 48u);
    }
}

TEST(IceScrambler, KeysDifferingInTheLastCharacterDifferFromTheFirstByte)
{
    const std::vector<uint8_t> zeros(8, 0);
    // Two key pairs that differ only in their last character must already give different output at
    // byte 0.
    EXPECT_NE(scrambled("kqv38475", zeros)[0], scrambled("kqv38476", zeros)[0]);
    EXPECT_NE(scrambled("Qm7Rw4Lp", zeros)[0], scrambled("Qm7Rw4Lq", zeros)[0]);
}

TEST(IceScrambler, SameShiftAtPositionsZeroAndThirtyTwoStillDiffers)
{
    const std::vector<uint8_t> data = scrambled(IceScrambler::kKeySound, std::vector<uint8_t>(64, 0));
    // The first and second halves of 64 scrambled zero bytes must not repeat each other.
    EXPECT_NE(std::vector<uint8_t>(data.begin(), data.begin() + 32),
              std::vector<uint8_t>(data.begin() + 32, data.end()));
}

TEST(IceScrambler, ChangedByteDisturbsEverythingAfterIt)
{
    const std::vector<uint8_t> plain = randomBytes(200, 3);
    std::vector<uint8_t> data = scrambled(IceScrambler::kKeyBitmapFont, plain);
    // One bit is flipped in the scrambled byte at position 50.
    data[50] ^= 0x01;
    IceScrambler::descrambleData(IceScrambler::kKeyBitmapFont, data);
    EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.begin() + 50),
              std::vector<uint8_t>(plain.begin(), plain.begin() + 50));
    EXPECT_EQ(data[50], plain[50] ^ 0x01);
    // More than 140 of the 149 bytes after position 50 must come out wrong, so descrambling a byte
    // depends on the scrambled bytes before it.
    EXPECT_GT(differingBytes(data, plain, 51), 140u);
}

TEST(IceScrambler, SaveBodyIsScrambledTwiceAndRestoredInReverseOrder)
{
    // The body must be exactly kSaveBlockSize bytes, because other sizes are refused.
    const std::vector<uint8_t> plain = randomBytes(IceScrambler::kSaveBlockSize, 11);

    std::vector<uint8_t> body = plain;
    ASSERT_TRUE(IceScrambler::scrambleSaveBody(body));
    std::vector<uint8_t> byHand = plain;
    ASSERT_TRUE(IceScrambler::scrambleSaveBlock(IceScrambler::kKeySaveFirst, byHand));
    ASSERT_TRUE(IceScrambler::scrambleSaveBlock(IceScrambler::kKeySaveSecond, byHand));
    // scrambleSaveBody must equal scrambling by hand with the first save key and then the second.
    EXPECT_EQ(body, byHand);

    std::vector<uint8_t> wrongOrder = body;
    // Descrambling in the same order as scrambling (first key, then second) must leave over 90% of
    // the bytes wrong, so descrambleSaveBody has to undo the second key first.
    IceScrambler::descrambleData(IceScrambler::kKeySaveFirst, wrongOrder);
    IceScrambler::descrambleData(IceScrambler::kKeySaveSecond, wrongOrder);
    EXPECT_GT(differingBytes(wrongOrder, plain, 0), IceScrambler::kSaveBlockSize * 9 / 10);

    ASSERT_TRUE(IceScrambler::descrambleSaveBody(body));
    EXPECT_EQ(body, plain);
}

TEST(IceScrambler, SaveBlocksOfAnotherSizeAreRefusedUntouched)
{
    // Sizes of zero, one byte short and 16 bytes over must each make all three save calls return
    // false and leave the bytes unchanged.
    for (size_t n : {size_t{0}, IceScrambler::kSaveBlockSize - 1, IceScrambler::kSaveBlockSize + 16})
    {
        SCOPED_TRACE(n);
        const std::vector<uint8_t> plain = randomBytes(n, 5);
        std::vector<uint8_t> body = plain;
        EXPECT_FALSE(IceScrambler::scrambleSaveBlock(IceScrambler::kKeySaveFirst, body));
        EXPECT_FALSE(IceScrambler::scrambleSaveBody(body));
        EXPECT_FALSE(IceScrambler::descrambleSaveBody(body));
        EXPECT_EQ(body, plain);
    }
}

TEST(IceScrambler, KeyTableByExtension)
{
    struct Row
    {
        std::string_view extension;
        std::string_view key;
    };
    // The match is exact and case-sensitive: ".OSB", "osb" without its dot, the empty string and
    // ".sav" all give the empty key, and ".bisar" and ".bigrp" share one key.
    const Row rows[] = {
        {".osb", "kqv38475"},
        {".scb", "wmpatz61738"},
        {".stb", "hdn52947"},
        {".bfb", "ury64813"},
        {".ttb", "pzm83561927"},
        {".bisar", "lge73582"},
        {".bigrp", "lge73582"},
        {".sav", ""},
        {"", ""},
        {"osb", ""},
        {".OSB", ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.extension));
        EXPECT_EQ(IceScrambler::keyForExtension(row.extension), row.key);
    }
    EXPECT_EQ(IceScrambler::kKeySaveFirst, "Qm7Rw4Lp");
    EXPECT_EQ(IceScrambler::kKeySaveSecond, "Hv3Nt8Bs");
}
} // namespace
