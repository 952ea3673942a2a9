/*
 * Checks IceByteWriter, which appends little-endian values to a growing buffer. The test compares
 * its bytes with the layout IceByteReaderTest decodes, then reads them back with IceByteReader.
 */
#include "engine/core/IceByteWriter.h"
#include "engine/core/IceByteReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace
{
std::vector<uint8_t> byteList(std::initializer_list<uint8_t> b)
{
    return std::vector<uint8_t>(b);
}

TEST(IceByteWriter, WritesLittleEndianAndReadsBack)
{
    IceByteWriter w;
    w.writeU8(0x01);
    w.writeU16(0x1234);
    w.writeU32(0x12345678);
    w.writeI32(-2);
    w.writeU64(0x0102030405060708ull);
    w.writeF32(1.5f);
    w.writeString("hi");
    const uint8_t raw[] = {9, 8};
    w.writeBytes(raw);
    // writeString appends the characters and a NUL ('h', 'i', 0 at 23..25); writeBytes appends the
    // raw bytes with no length.
    EXPECT_EQ(w.bytes(),
              byteList({0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x08, 0x07, 0x06,
                        0x05, 0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0xC0, 0x3F, 'h',  'i',  0,    9,    8}));

    // take() hands over the buffer and leaves the writer empty.
    const std::vector<uint8_t> out = w.take();
    EXPECT_EQ(w.size(), 0u);
    IceByteReader r(out);
    EXPECT_EQ(r.readU8At(0), 0x01u);
    EXPECT_EQ(r.readU64At(11), 0x0102030405060708ull);
    EXPECT_EQ(r.readStringAt(23), "hi");
    EXPECT_TRUE(r.ok());
}

TEST(IceByteWriter, PatchOverwritesInPlaceAndRefusesThePastEnd)
{
    IceByteWriter w;
    w.writeU32(0);
    w.writeU16(0);
    EXPECT_TRUE(w.patchU32(0, 0xAABBCCDD));
    EXPECT_TRUE(w.patchU16(4, 0x1122));
    // A patch only overwrites bytes already written. Four bytes at offset 3 would pass size 6, and
    // max+2 wraps, so both patches are refused and change nothing.
    EXPECT_FALSE(w.patchU32(3, 0xFFFFFFFF));
    EXPECT_FALSE(w.patchU16(std::numeric_limits<size_t>::max(), 0xFFFF));
    EXPECT_EQ(w.bytes(), byteList({0xDD, 0xCC, 0xBB, 0xAA, 0x22, 0x11}));
}
} // namespace
