#include "engine/platform/IceSoundCodec.h"

#include <zlib.h>

IceSoundCodecBlockHeader IceSoundCodecBlockHeader::fromWord(uint32_t word)
{
    IceSoundCodecBlockHeader h;
    h.bits = (word & 7u) + 1u;
    h.low = static_cast<int16_t>(static_cast<uint16_t>((word >> 3) << 5));
    h.high = static_cast<int16_t>(static_cast<uint16_t>((word >> 14) << 6));
    h.mask = (1u << h.bits) - 1u;
    return h;
}

int16_t IceSoundCodecBlockHeader::sample(uint32_t code) const
{
    // code ≤ mask, so the result lies between low and high and fits 16 bits; the product fits 32.
    return static_cast<int16_t>(low + static_cast<int32_t>(code) * (high - low) / static_cast<int32_t>(mask));
}

// The stream state is made once, so a voice that loops does not allocate it again on the audio thread.
IceSoundCodecDecoder::IceSoundCodecDecoder() : mStream(std::make_unique<z_stream>()) {}

IceSoundCodecDecoder::~IceSoundCodecDecoder()
{
    close();
}

void IceSoundCodecDecoder::setFormat(uint32_t channels, uint32_t framesPerBlock)
{
    mChannels = (channels >= 1 && channels <= kMaxChannels) ? channels : 1;
    mFramesPerBlock = framesPerBlock > 0 ? framesPerBlock : 1;
}

void IceSoundCodecDecoder::close()
{
    if (mStreamOpen)
    {
        inflateEnd(mStream.get());
        mStreamOpen = false;
    }
}

void IceSoundCodecDecoder::reset(const uint8_t* data, uint32_t size, uint32_t totalFrames)
{
    mData = data;
    mSize = size;
    mTotalFrames = totalFrames;
    z_stream& zs = *mStream;
    // Resetting an open stream starts a new one without giving back its buffers.
    const bool reused = mStreamOpen && inflateReset(&zs) == Z_OK;
    if (!reused)
    {
        close();
        zs = z_stream{};
    }
    zs.next_in = size > kPartSkip ? const_cast<Bytef*>(data + kPartSkip) : Z_NULL;
    zs.avail_in = size > kPartSkip ? size - kPartSkip : 0;
    if (!reused)
    {
        mStreamOpen = inflateInit(&zs) == Z_OK;
    }
    mReadPos = kWindowSize;
    mFramesDecoded = 0;
    mFramesLeftInBlock = 0;
    mBitPos = 0;
}

uint8_t IceSoundCodecDecoder::fetchByte()
{
    if (mReadPos >= kWindowSize)
    {
        // A stream that ends early or is corrupt leaves the rest of the window as it was: the part still
        // yields its frame count, only the samples are wrong.
        if (mStreamOpen)
        {
            mStream->next_out = mWindow;
            mStream->avail_out = kWindowSize;
            inflate(mStream.get(), Z_NO_FLUSH);
        }
        mReadPos = 0;
    }
    return mWindow[mReadPos++];
}

bool IceSoundCodecDecoder::decode(int16_t* out, uint32_t n, uint32_t& got)
{
    got = 0;
    while (mFramesDecoded < mTotalFrames && got < n)
    {
        if (mFramesLeftInBlock == 0)
        {
            for (uint32_t c = 0; c < mChannels; ++c)
            {
                uint32_t word = fetchByte();
                word |= static_cast<uint32_t>(fetchByte()) << 8;
                word |= static_cast<uint32_t>(fetchByte()) << 16;
                mHeader[c] = IceSoundCodecBlockHeader::fromWord(word);
            }
            const uint32_t left = mTotalFrames - mFramesDecoded;
            mFramesLeftInBlock = left < mFramesPerBlock ? left : mFramesPerBlock;
            // A block's codes start on a fresh byte.
            mBitPos = 0;
        }
        while (mFramesLeftInBlock > 0 && got < n)
        {
            for (uint32_t c = 0; c < mChannels; ++c)
            {
                const IceSoundCodecBlockHeader& h = mHeader[c];
                if (mBitPos == 0)
                {
                    mCurrentByte = fetchByte();
                }
                uint32_t code = (static_cast<uint32_t>(mCurrentByte) >> mBitPos) & h.mask;
                if (mBitPos > 8 - h.bits)
                {
                    const uint32_t taken = 8 - mBitPos;
                    mCurrentByte = fetchByte();
                    code = (code | (static_cast<uint32_t>(mCurrentByte) << taken)) & h.mask;
                    mBitPos = mBitPos + h.bits - 8;
                }
                else
                {
                    mBitPos = (mBitPos + h.bits) & 7u;
                }
                *out++ = h.sample(code);
            }
            ++mFramesDecoded;
            ++got;
            --mFramesLeftInBlock;
        }
    }
    return mFramesDecoded >= mTotalFrames;
}
