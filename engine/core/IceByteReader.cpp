/*
 * Reads little-endian integers, floats, byte runs and NUL-terminated strings from a borrowed byte
 * span, either at a moving position or at absolute offsets. Every access goes through check, which
 * sets a failure flag on the first out-of-range request. From then on every read fails: numbers
 * come back as 0, views come back empty and the position does not move. A caller can therefore
 * read a whole record and test ok() once at the end. fits and fitsAt let a caller test a count
 * read from the data before looping over it.
 */
#include "engine/core/IceByteReader.h"

#include <bit>
#include <cstring>

namespace
{
// Builds the value from the last byte down, so b[0] lands lowest: bytes 34 12 give 0x1234.
uint64_t littleEndian(const uint8_t* b, size_t n)
{
    uint64_t v = 0;
    for (size_t i = n; i > 0; --i)
    {
        v = (v << 8) | b[i - 1];
    }
    return v;
}
} // namespace

// A null pointer gives an empty span whatever size is passed, so every read on it fails instead of
// touching memory.
IceByteReader::IceByteReader(const uint8_t* data, size_t size) : mBytes(data, data != nullptr ? size : 0) {}

IceByteReader::IceByteReader(std::span<const uint8_t> bytes) : mBytes(bytes) {}

bool IceByteReader::check(size_t offset, size_t n)
{
    // Two comparisons, so a huge offset or length cannot wrap the sum.
    if (mFailed || offset > mBytes.size() || n > mBytes.size() - offset)
    {
        mFailed = true;
        return false;
    }
    return true;
}

bool IceByteReader::copyAt(size_t offset, size_t n, uint8_t* out)
{
    if (!check(offset, n))
    {
        return false;
    }
    // A zero-length copy is skipped, so out and the data pointer may be null here.
    if (n != 0)
    {
        std::memcpy(out, mBytes.data() + offset, n);
    }
    return true;
}

bool IceByteReader::take(size_t n, uint8_t* out)
{
    if (!copyAt(mPos, n, out))
    {
        return false;
    }
    // The position advances only after a successful copy.
    mPos += n;
    return true;
}

uint8_t IceByteReader::readU8()
{
    uint8_t b = 0;
    return take(1, &b) ? b : 0;
}

uint16_t IceByteReader::readU16()
{
    uint8_t b[2];
    return take(2, b) ? static_cast<uint16_t>(littleEndian(b, 2)) : 0;
}

uint32_t IceByteReader::readU32()
{
    uint8_t b[4];
    return take(4, b) ? static_cast<uint32_t>(littleEndian(b, 4)) : 0;
}

int32_t IceByteReader::readI32()
{
    return static_cast<int32_t>(readU32());
}

uint64_t IceByteReader::readU64()
{
    uint8_t b[8];
    return take(8, b) ? littleEndian(b, 8) : 0;
}

// The four bytes are reinterpreted as a float; a failed read gives the pattern 0, which is 0.0f.
float IceByteReader::readF32()
{
    return std::bit_cast<float>(readU32());
}

uint8_t IceByteReader::readU8At(size_t offset)
{
    uint8_t b = 0;
    return copyAt(offset, 1, &b) ? b : 0;
}

uint16_t IceByteReader::readU16At(size_t offset)
{
    uint8_t b[2];
    return copyAt(offset, 2, b) ? static_cast<uint16_t>(littleEndian(b, 2)) : 0;
}

uint32_t IceByteReader::readU32At(size_t offset)
{
    uint8_t b[4];
    return copyAt(offset, 4, b) ? static_cast<uint32_t>(littleEndian(b, 4)) : 0;
}

int32_t IceByteReader::readI32At(size_t offset)
{
    return static_cast<int32_t>(readU32At(offset));
}

uint64_t IceByteReader::readU64At(size_t offset)
{
    uint8_t b[8];
    return copyAt(offset, 8, b) ? littleEndian(b, 8) : 0;
}

float IceByteReader::readF32At(size_t offset)
{
    return std::bit_cast<float>(readU32At(offset));
}

std::span<const uint8_t> IceByteReader::readBytes(size_t n)
{
    if (!check(mPos, n))
    {
        return {};
    }
    const std::span<const uint8_t> view = mBytes.subspan(mPos, n);
    mPos += n;
    return view;
}

std::string_view IceByteReader::readStringAt(size_t offset)
{
    if (!check(offset, 0))
    {
        return {};
    }
    const std::span<const uint8_t> rest = mBytes.subspan(offset);
    // check allows offset equal to the size; rest is then empty, memchr is not called and the
    // missing terminator fails the read.
    const void* nul = rest.empty() ? nullptr : std::memchr(rest.data(), 0, rest.size());
    if (nul == nullptr)
    {
        mFailed = true;
        return {};
    }
    const size_t length = static_cast<size_t>(static_cast<const uint8_t*>(nul) - rest.data());
    return {reinterpret_cast<const char*>(rest.data()), length};
}

std::string_view IceByteReader::readString()
{
    const std::string_view s = readStringAt(mPos);
    if (ok())
    {
        // Steps past the terminator too, so "ab" followed by NUL moves the position by 3.
        mPos += s.size() + 1;
    }
    return s;
}

bool IceByteReader::skip(size_t n)
{
    if (!check(mPos, n))
    {
        return false;
    }
    mPos += n;
    return true;
}

bool IceByteReader::seek(size_t offset)
{
    if (!check(offset, 0))
    {
        return false;
    }
    mPos = offset;
    return true;
}

bool IceByteReader::fits(uint64_t count, uint64_t recordSize) const
{
    return fitsAt(mPos, count, recordSize);
}

bool IceByteReader::fitsAt(size_t offset, uint64_t count, uint64_t recordSize) const
{
    if (mFailed || offset > mBytes.size())
    {
        return false;
    }
    const uint64_t left = mBytes.size() - offset;
    // Dividing instead of multiplying keeps count × recordSize from wrapping around.
    return recordSize == 0 || count <= left / recordSize;
}
