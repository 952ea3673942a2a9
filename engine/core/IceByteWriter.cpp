/*
 * Appends fixed-size values to a growing byte vector, lowest byte first, and can later overwrite
 * bytes already written through patch. Patch checks its range before writing anything.
 */
#include "engine/core/IceByteWriter.h"

#include <bit>

// Writes the low n bytes of v, least significant first: append(0x0102, 2) pushes 0x02 then 0x01.
void IceByteWriter::append(uint64_t v, size_t n)
{
    for (size_t i = 0; i < n; ++i)
    {
        mBytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

bool IceByteWriter::patch(size_t offset, uint64_t v, size_t n)
{
    // The test is split so that offset + n is never computed and cannot overflow. An offset equal
    // to the size with n 0 passes and writes nothing.
    if (offset > mBytes.size() || n > mBytes.size() - offset)
    {
        return false;
    }
    for (size_t i = 0; i < n; ++i)
    {
        mBytes[offset + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    return true;
}

void IceByteWriter::writeU8(uint8_t v)
{
    mBytes.push_back(v);
}

void IceByteWriter::writeU16(uint16_t v)
{
    append(v, 2);
}

void IceByteWriter::writeU32(uint32_t v)
{
    append(v, 4);
}

void IceByteWriter::writeI32(int32_t v)
{
    // Going through uint32_t stores the two's-complement bits, so -1 becomes four 0xFF bytes.
    append(static_cast<uint32_t>(v), 4);
}

void IceByteWriter::writeU64(uint64_t v)
{
    append(v, 8);
}

void IceByteWriter::writeF32(float v)
{
    // bit_cast keeps the float's exact bit pattern, NaN payloads included.
    append(std::bit_cast<uint32_t>(v), 4);
}

void IceByteWriter::writeBytes(std::span<const uint8_t> bytes)
{
    mBytes.insert(mBytes.end(), bytes.begin(), bytes.end());
}

void IceByteWriter::writeString(std::string_view s)
{
    mBytes.insert(mBytes.end(), s.begin(), s.end());
    mBytes.push_back(0);
}

bool IceByteWriter::patchU16(size_t offset, uint16_t v)
{
    return patch(offset, v, 2);
}

bool IceByteWriter::patchU32(size_t offset, uint32_t v)
{
    return patch(offset, v, 4);
}
