#include "engine/core/IceSharedBuffer.h"

#include <zlib.h>

namespace
{
constexpr uint32_t kSizeHeaderBytes = 4;

// Deflate cannot expand data by more than 1032 to 1 (a run of 258 bytes costs at least two bits), so a body
// declaring more than that is lying about its size and is refused before anything is allocated for it.
constexpr uint64_t kMaxDeflateRatio = 1032;
// Room for the zlib header and checksum and the last partial block on tiny streams.
constexpr uint64_t kStreamOverheadBytes = 64;

bool inflateExactly(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t outLength)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
    {
        return false;
    }
    stream.next_in = const_cast<Bytef*>(in);
    stream.avail_in = inLength;
    stream.next_out = out;
    stream.avail_out = outLength;
    const int result = inflate(&stream, Z_FINISH);
    const bool exact = result == Z_STREAM_END && stream.avail_out == 0;
    inflateEnd(&stream);
    return exact;
}
} // namespace

bool IceSharedBuffer::createInflated(SPtr& out, const uint8_t* bytes, uint32_t length)
{
    out.reset();
    if (bytes == nullptr || length < kSizeHeaderBytes)
    {
        return false;
    }
    const uint32_t declared = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                              static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    const uint32_t streamLength = length - kSizeHeaderBytes;
    if (declared > kMaxInflatedSize || declared > streamLength * kMaxDeflateRatio + kStreamOverheadBytes)
    {
        return false;
    }
    SPtr buffer(new IceSharedBuffer(declared));
    if (!inflateExactly(bytes + kSizeHeaderBytes, streamLength, buffer->data(), declared))
    {
        return false;
    }
    out = buffer;
    return true;
}
