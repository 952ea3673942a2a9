#include "engine/core/IceSharedBuffer.h"

#include "engine/core/IceByteReader.h"

#include <zlib.h>

namespace
{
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
    if (bytes == nullptr)
    {
        return false;
    }
    IceByteReader reader(bytes, length);
    const uint32_t declared = reader.readU32();
    if (!reader.ok())
    {
        return false;
    }
    const uint32_t streamLength = static_cast<uint32_t>(reader.remaining());
    if (declared > kMaxInflatedSize || declared > streamLength * kMaxDeflateRatio + kStreamOverheadBytes)
    {
        return false;
    }
    SPtr buffer(new IceSharedBuffer(declared));
    if (!inflateExactly(bytes + reader.position(), streamLength, buffer->data(), declared))
    {
        return false;
    }
    out = buffer;
    return true;
}
