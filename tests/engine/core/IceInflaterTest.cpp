/*
 * Tests IceInflater on bodies made of a 4-byte declared size followed by a zlib stream. The
 * inflated bytes come out in order through read and skip, and finish checks that the stream ends
 * exactly at the declared size. Bodies are built here with zlib's compress2. Once any call fails,
 * ok and every later call are expected to answer false.
 */
#include "engine/core/IceInflater.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <vector>

namespace
{
// Byte i is (i × 7) xor (i >> 9) cut to 8 bits; for i = 1000 that is 7000 ^ 1 = 7001, stored as
// 89.
std::vector<uint8_t> pattern(size_t n)
{
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i)
    {
        bytes[i] = static_cast<uint8_t>((i * 7) ^ (i >> 9));
    }
    return bytes;
}

// The size field then a zlib stream of `plain`, declaring `declared` bytes.
std::vector<uint8_t> body(const std::vector<uint8_t>& plain, uint32_t declared)
{
    // compressBound gives the largest size compress2 can write, and the vector is shrunk to what
    // it did write. The size field is copied in host byte order.
    uLongf length = compressBound(plain.size());
    std::vector<uint8_t> out(4 + length);
    std::memcpy(out.data(), &declared, 4);
    EXPECT_EQ(compress2(out.data() + 4, &length, plain.data(), plain.size(), 6), Z_OK);
    out.resize(4 + length);
    return out;
}
} // namespace

TEST(IceInflater, PiecesReadAndSkippedInTurnAreTheFileInOrder)
{
    const std::vector<uint8_t> plain = pattern(100000);
    const std::vector<uint8_t> b = body(plain, static_cast<uint32_t>(plain.size()));
    IceInflater in(b.data(), static_cast<uint32_t>(b.size()));
    ASSERT_TRUE(in.ok());
    EXPECT_EQ(in.size(), plain.size());

    std::vector<uint8_t> head(44);
    ASSERT_TRUE(in.read(head.data(), 44));
    EXPECT_TRUE(std::equal(head.begin(), head.end(), plain.begin()));
    ASSERT_TRUE(in.skip(40000)) << "more than one scratch buffer's worth";
    std::vector<uint8_t> middle(30000);
    ASSERT_TRUE(in.read(middle.data(), 30000));
    // 44 bytes read plus 40000 skipped put this piece at offset 40044, and 30000 more leave the
    // position at 70044.
    EXPECT_TRUE(std::equal(middle.begin(), middle.end(), plain.begin() + 40044));
    EXPECT_EQ(in.position(), 70044u);
    // A zero-length read with a null buffer succeeds.
    ASSERT_TRUE(in.read(nullptr, 0));
    EXPECT_TRUE(in.finish()) << "the rest is dropped and the stream ends at the declared size";
    EXPECT_TRUE(in.ok());
}

TEST(IceInflater, ABodyThatIsNotExactlyItsDeclaredSizeFails)
{
    const std::vector<uint8_t> plain = pattern(5000);
    const auto size = static_cast<uint32_t>(plain.size());
    std::vector<uint8_t> truncated = body(plain, size);
    truncated.resize(truncated.size() - 6);
    std::vector<uint8_t> badChecksum = body(plain, size);
    badChecksum.back() ^= 1;

    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        bool opens;
        uint32_t readable;
    };
    const Case cases[] = {
        // The stream goes on past the declared size: found only at finish.
        {"declared one byte short", body(plain, size - 1), true, size - 1},
        {"declared one byte long", body(plain, size + 1), true, size},
        {"stream cut off", truncated, true, 0},
        {"checksum wrong", badChecksum, true, size - 1},
        {"no size field", {1, 2}, false, 0},
        {"beyond what deflate can expand to", body(plain, 100u << 20), false, 0},
    };
    // Each case reads what it can before the fault; then finish must fail and leave ok false.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        IceInflater in(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
        ASSERT_EQ(in.ok(), c.opens);
        std::vector<uint8_t> out(plain.size() + 1);
        if (c.readable != 0)
        {
            EXPECT_TRUE(in.read(out.data(), c.readable));
        }
        EXPECT_FALSE(in.finish());
        EXPECT_FALSE(in.ok());
        EXPECT_FALSE(in.read(out.data(), 1)) << "every call fails after the first failure";
    }
}

TEST(IceInflater, AReadPastTheDeclaredSizeFailsWithoutWritingBeyondIt)
{
    const std::vector<uint8_t> plain = pattern(300);
    const std::vector<uint8_t> b = body(plain, 300);
    IceInflater in(b.data(), static_cast<uint32_t>(b.size()));
    std::vector<uint8_t> out(400, 0xEE);
    ASSERT_TRUE(in.read(out.data(), 200));
    // 200 read plus 101 would end at byte 301, past the 300 declared, so the read fails and
    // out[200] keeps its fill.
    EXPECT_FALSE(in.read(out.data() + 200, 101));
    EXPECT_EQ(out[200], 0xEE);
    EXPECT_FALSE(in.skip(1));
    EXPECT_FALSE(in.finish());
}
