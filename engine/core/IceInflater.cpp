#include "engine/core/IceInflater.h"

#include "engine/core/IceByteReader.h"
#include "engine/core/IceSharedBuffer.h"

#include <zlib.h>

#include <algorithm>

namespace
{
// Deflate cannot expand data by more than 1032 to 1 (a run of 258 bytes costs at least two bits), so a body
// declaring more than that is lying about its size and is refused before anything is allocated for it.
constexpr uint64_t kMaxDeflateRatio = 1032;
// Room for the zlib header and checksum and the last partial block on tiny streams.
constexpr uint64_t kStreamOverheadBytes = 64;
// Skipped bytes are expanded into this much scratch at a time.
constexpr uint32_t kDiscardBytes = 16u << 10;
} // namespace

struct IceInflater::Stream
{
    z_stream z{};
    bool open = false;
};

IceInflater::IceInflater(const uint8_t* body, uint32_t length) : mStream(std::make_unique<Stream>())
{
    if (body == nullptr)
    {
        fail();
        return;
    }
    IceByteReader reader(body, length);
    const uint32_t declared = reader.readU32();
    const uint64_t streamLength = reader.remaining();
    if (!reader.ok() || declared > IceSharedBuffer::kMaxInflatedSize ||
        declared > streamLength * kMaxDeflateRatio + kStreamOverheadBytes)
    {
        fail();
        return;
    }
    if (inflateInit(&mStream->z) != Z_OK)
    {
        fail();
        return;
    }
    mStream->open = true;
    mStream->z.next_in = const_cast<Bytef*>(body + reader.position());
    mStream->z.avail_in = static_cast<uInt>(streamLength);
    mSize = declared;
}

IceInflater::~IceInflater()
{
    if (mStream->open)
    {
        inflateEnd(&mStream->z);
    }
}

bool IceInflater::fail()
{
    mFailed = true;
    mSize = 0;
    mPosition = 0;
    return false;
}

bool IceInflater::read(uint8_t* out, uint32_t n)
{
    if (mFailed || n > remaining() || (n != 0 && out == nullptr))
    {
        return fail();
    }
    z_stream& z = mStream->z;
    z.next_out = out;
    z.avail_out = n;
    while (z.avail_out != 0)
    {
        const int result = inflate(&z, Z_NO_FLUSH);
        if (result == Z_STREAM_END)
        {
            mEnded = true;
            break;
        }
        if (result != Z_OK)
        {
            return fail();
        }
    }
    if (z.avail_out != 0)
    {
        // The stream ended short of the declared size.
        return fail();
    }
    mPosition += n;
    return true;
}

bool IceInflater::skip(uint32_t n)
{
    if (mFailed || n > remaining())
    {
        return fail();
    }
    if (n != 0 && !mDiscard)
    {
        mDiscard = std::make_unique<uint8_t[]>(kDiscardBytes);
    }
    while (n != 0)
    {
        const uint32_t piece = std::min(n, kDiscardBytes);
        if (!read(mDiscard.get(), piece))
        {
            return false;
        }
        n -= piece;
    }
    return true;
}

bool IceInflater::finish()
{
    if (!skip(remaining()))
    {
        return false;
    }
    if (mEnded)
    {
        return true;
    }
    // All declared bytes are out; the stream must now end (its checksum checked) without a byte more.
    uint8_t extra = 0;
    z_stream& z = mStream->z;
    z.next_out = &extra;
    z.avail_out = 1;
    int result = Z_OK;
    while (result == Z_OK && z.avail_out != 0)
    {
        result = inflate(&z, Z_NO_FLUSH);
    }
    if (result != Z_STREAM_END || z.avail_out == 0)
    {
        return fail();
    }
    mEnded = true;
    return true;
}
