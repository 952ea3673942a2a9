/*
 * Checks IceByteReader, a little-endian reader over a byte span with a cursor and a sticky failure
 * flag. Cursor reads advance the position only on success, while the At variants read at an
 * absolute offset and never move it. An out-of-range read returns zero or empty, leaves the cursor
 * in place and clears ok() for good. Bounds checks must also hold for offsets and counts near
 * their maximum, where adding or multiplying would wrap.
 */
#include "engine/core/IceByteReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace
{
// Buffers are heap vectors of exactly the tested size, so AddressSanitizer sees any read past the end.
std::vector<uint8_t> bytesOf(std::initializer_list<uint8_t> b)
{
    return std::vector<uint8_t>(b);
}

TEST(IceByteReader, ReadsLittleEndianValues)
{
    // Values sit back to back at offsets 0, 1, 3, 7, 11 and 19, 23 bytes in all. FE FF FF FF is -2
    // in two's complement, and 00 00 C0 3F is the IEEE bit pattern 0x3FC00000, which is 1.5f.
    const std::vector<uint8_t> buf =
        bytesOf({0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x08,
                 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0xC0, 0x3F});
    IceByteReader r(buf);
    EXPECT_EQ(r.readU8(), 0x01u);
    EXPECT_EQ(r.readU16(), 0x1234u);
    EXPECT_EQ(r.readU32(), 0x12345678u);
    EXPECT_EQ(r.readI32(), -2);
    EXPECT_EQ(r.readU64(), 0x0102030405060708ull);
    EXPECT_EQ(r.readF32(), 1.5f);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.remaining(), 0u);

    // The absolute reads at the same offsets give the same values, and position() stays at 23.
    EXPECT_EQ(r.readU16At(1), 0x1234u);
    EXPECT_EQ(r.readI32At(7), -2);
    EXPECT_EQ(r.readU64At(11), 0x0102030405060708ull);
    EXPECT_EQ(r.readF32At(19), 1.5f);
    EXPECT_EQ(r.position(), buf.size());
    EXPECT_TRUE(r.ok());
}

TEST(IceByteReader, ReadPastTheEndFailsStickilyAndKeepsTheCursor)
{
    struct Case
    {
        const char* name;
        size_t width;
        std::function<uint64_t(IceByteReader&)> read;
    };
    // The i32 and f32 results are cast to uint64_t so every case fits one lambda type; a failed
    // read gives 0 either way.
    const Case cases[] = {
        {"u8", 1, [](IceByteReader& r) { return r.readU8(); }},
        {"u16", 2, [](IceByteReader& r) { return r.readU16(); }},
        {"u32", 4, [](IceByteReader& r) { return r.readU32(); }},
        {"i32", 4, [](IceByteReader& r) { return static_cast<uint64_t>(r.readI32()); }},
        {"u64", 8, [](IceByteReader& r) { return r.readU64(); }},
        {"f32", 4, [](IceByteReader& r) { return static_cast<uint64_t>(r.readF32()); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // One byte short of the value after a one-byte lead-in.
        const std::vector<uint8_t> buf(c.width, 0xAA);
        IceByteReader r(buf);
        EXPECT_EQ(r.readU8(), 0xAAu);
        // For u32 there are four 0xAA bytes; one is consumed, leaving three for a four-byte read,
        // so it yields 0 and the cursor stays at 1.
        EXPECT_EQ(c.read(r), 0u);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.position(), 1u);
        // Sticky: a read that would fit on its own still fails after the first failure.
        EXPECT_EQ(r.readU8(), 0u);
        EXPECT_EQ(r.position(), 1u);
        EXPECT_FALSE(r.ok());
    }
}

TEST(IceByteReader, AbsoluteReadsCheckOffsetAndWidthWithoutWrapping)
{
    const std::vector<uint8_t> buf = bytesOf({1, 2, 3, 4, 5, 6});
    struct Case
    {
        size_t offset;
        bool ok;
    };
    // The buffer has six bytes, so offset 2 ends exactly at the end and offset 3 needs a seventh
    // byte. offset+4 wraps to 3 for max and to 1 for max-2, so a check by addition would pass
    // them.
    const Case cases[] = {{0, true},
                          {2, true},
                          {3, false},
                          {6, false},
                          {std::numeric_limits<size_t>::max(), false},
                          {std::numeric_limits<size_t>::max() - 2, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.offset);
        IceByteReader r(buf);
        const uint32_t v = r.readU32At(c.offset);
        EXPECT_EQ(r.ok(), c.ok);
        if (!c.ok)
        {
            EXPECT_EQ(v, 0u);
        }
        EXPECT_EQ(r.position(), 0u);
    }
}

TEST(IceByteReader, SkipSeekAndBytesStayInsideTheSpan)
{
    const std::vector<uint8_t> buf = bytesOf({10, 20, 30, 40});
    IceByteReader r(buf);
    EXPECT_TRUE(r.skip(1));
    const std::span<const uint8_t> two = r.readBytes(2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], 20);
    EXPECT_EQ(two[1], 30);
    // Seeking to exactly size() is allowed, and a zero-length read there succeeds with an empty
    // span.
    EXPECT_TRUE(r.seek(4));
    EXPECT_EQ(r.remaining(), 0u);
    EXPECT_TRUE(r.readBytes(0).empty());
    EXPECT_TRUE(r.ok());

    EXPECT_FALSE(r.seek(5));
    EXPECT_FALSE(r.ok());

    IceByteReader s(buf);
    EXPECT_FALSE(s.skip(std::numeric_limits<size_t>::max()));
    EXPECT_EQ(s.position(), 0u);

    IceByteReader t(buf);
    EXPECT_TRUE(t.readBytes(5).empty());
    EXPECT_FALSE(t.ok());
}

TEST(IceByteReader, EmptyAndNullSpansFailEveryRead)
{
    // A null pointer with a nonzero length counts as an empty span, so size() reports 0.
    IceByteReader empty(nullptr, 16);
    EXPECT_EQ(empty.size(), 0u);
    EXPECT_EQ(empty.readU8(), 0u);
    EXPECT_FALSE(empty.ok());

    IceByteReader none;
    EXPECT_TRUE(none.readString().empty());
    EXPECT_FALSE(none.ok());
}

TEST(IceByteReader, FitsRefusesCountsThatOverflowOrPassTheEnd)
{
    const std::vector<uint8_t> buf(40, 0);
    IceByteReader r(buf);
    ASSERT_TRUE(r.skip(4));
    struct Case
    {
        uint64_t count;
        uint64_t recordSize;
        bool fits;
    };
    // After skipping 4, 36 bytes remain: 9×4 and 12×3 are exactly 36, and 10×4 is 40. A zero count
    // or a zero size needs no bytes.
    const Case cases[] = {
        {9, 4, true},
        {12, 3, true},
        {10, 4, false},
        {0, 1000, true},
        {1000, 0, true},
        // The product wraps to 0 in 64 bits; a multiplying check would accept it.
        {1ull << 62, 4, false},
        {std::numeric_limits<uint64_t>::max(), std::numeric_limits<uint64_t>::max(), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.count << " x " << c.recordSize);
        EXPECT_EQ(r.fits(c.count, c.recordSize), c.fits);
    }
    // fitsAt measures from the given offset: 36+4 ends at 40, 37+4 passes it, and offset 41 is
    // past the end even for zero records. None of these checks clears ok().
    EXPECT_TRUE(r.fitsAt(36, 1, 4));
    EXPECT_FALSE(r.fitsAt(37, 1, 4));
    EXPECT_FALSE(r.fitsAt(41, 0, 4));
    EXPECT_TRUE(r.ok());

    r.fail();
    EXPECT_FALSE(r.fits(0, 4));
}

TEST(IceByteReader, StringsMustEndInsideTheSpan)
{
    // Each string read consumes its NUL, so "ab" moves the cursor to 3 and the empty string moves
    // it to 4.
    const std::vector<uint8_t> buf = bytesOf({'a', 'b', 0, 0, 'c', 'd'});
    IceByteReader r(buf);
    EXPECT_EQ(r.readString(), "ab");
    EXPECT_EQ(r.position(), 3u);
    EXPECT_EQ(r.readString(), "");
    EXPECT_EQ(r.position(), 4u);
    EXPECT_TRUE(r.ok());

    // "cd" runs into the end of the span without a NUL.
    EXPECT_TRUE(r.readString().empty());
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.position(), 4u);

    IceByteReader a(buf);
    EXPECT_EQ(a.readStringAt(1), "b");
    // Offset 5 holds 'd' with no NUL before the end, and offset 6 is the end itself, so both reads
    // fail.
    EXPECT_TRUE(a.readStringAt(5).empty());
    EXPECT_FALSE(a.ok());

    IceByteReader b(buf);
    EXPECT_TRUE(b.readStringAt(6).empty());
    EXPECT_FALSE(b.ok());
}
} // namespace
