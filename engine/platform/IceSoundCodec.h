#pragma once

// The engine's lossy sample codec. A sample part is 4 unread bytes and one zlib stream; inflated, it is a run
// of blocks of `framesPerBlock` frames (the last block holds what is left). A block starts with a 3-byte
// header per channel (bits, low, high), then carries one code per sample, interleaved frame by frame, packed
// least significant bit first. A sample is low + code × (high − low) / mask.

#include <cstdint>
#include <memory>

struct z_stream_s;

/// What one channel's block header says: the code width and the range the codes span.
struct IceSoundCodecBlockHeader
{
    int32_t low;
    int32_t high;
    uint32_t bits;
    uint32_t mask;

    /// Splits a 24-bit header: bits 0-2 width − 1, bits 3-13 the low end (in sample bits 5-15), bits 14-23
    /// the high end (in sample bits 6-15).
    static IceSoundCodecBlockHeader fromWord(uint32_t word);
    /// The sample a code stands for; integer arithmetic, truncating towards zero.
    int16_t sample(uint32_t code) const;
};

/// Decodes one sample part into interleaved signed 16-bit frames, a few frames at a time. Each voice owns its
/// decoder and runs it on the audio thread; the part's bytes are borrowed and must outlive the decoder's use.
class IceSoundCodecDecoder
{
public:
    static constexpr uint32_t kWindowSize = 2048;
    static constexpr uint32_t kMaxChannels = 2;
    /// The part's first bytes are not part of the zlib stream.
    static constexpr uint32_t kPartSkip = 4;

    IceSoundCodecDecoder();
    ~IceSoundCodecDecoder();
    IceSoundCodecDecoder(const IceSoundCodecDecoder&) = delete;
    IceSoundCodecDecoder& operator=(const IceSoundCodecDecoder&) = delete;

    /// Sets the frame layout; channels 1 or 2, framesPerBlock above 0 (the bank reader guarantees both).
    void setFormat(uint32_t channels, uint32_t framesPerBlock);

    /// Starts over on a part: closes an open stream and opens a new one over data + 4, size − 4 bytes.
    /// A part shorter than 4 bytes decodes as an empty stream (its frames come out of a zeroed window).
    void reset(const uint8_t* data, uint32_t size, uint32_t totalFrames);

    /// Decodes up to n frames into out (n × channels samples), sets got to the frames written and returns
    /// whether every frame of the part has now been decoded.
    bool decode(int16_t* out, uint32_t n, uint32_t& got);

    uint32_t framesDecoded() const { return mFramesDecoded; }
    uint32_t totalFrames() const { return mTotalFrames; }

private:
    void close();
    uint8_t fetchByte();

    const uint8_t* mData = nullptr;
    uint32_t mSize = 0;
    uint32_t mTotalFrames = 0;
    uint32_t mFramesPerBlock = 1;
    uint32_t mFramesDecoded = 0;
    uint32_t mReadPos = kWindowSize;
    uint8_t mWindow[kWindowSize] = {};
    std::unique_ptr<z_stream_s> mStream;
    uint32_t mFramesLeftInBlock = 0;
    uint32_t mBitPos = 0;
    IceSoundCodecBlockHeader mHeader[kMaxChannels] = {};
    uint8_t mCurrentByte = 0;
    uint32_t mChannels = 1;
    bool mStreamOpen = false;
};
