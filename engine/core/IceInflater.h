#pragma once

#include <cstdint>
#include <memory>

/// Expands a compressed data-file body (a little-endian u32 holding the expanded size, then a zlib stream)
/// front to back, a piece at a time, straight into whatever buffer each piece is wanted in, so a loader needs
/// no buffer for the whole expanded file.
///
/// The body is refused as IceSharedBuffer::createInflated refuses it: a declared size beyond
/// IceSharedBuffer::kMaxInflatedSize or beyond what deflate can make of the stream's length, a stream that
/// breaks or ends before the declared size, or, at finish(), one that goes on past it. After the first
/// failure every call fails. The body is borrowed and must outlive the inflater.
class IceInflater
{
public:
    IceInflater(const uint8_t* body, uint32_t length);
    ~IceInflater();
    IceInflater(const IceInflater&) = delete;
    IceInflater& operator=(const IceInflater&) = delete;

    /// Expands the next `n` bytes into `out`; false when fewer than `n` are left or the stream breaks.
    [[nodiscard]] bool read(uint8_t* out, uint32_t n);
    /// Expands the next `n` bytes and drops them.
    [[nodiscard]] bool skip(uint32_t n);
    /// Drops what is left of the declared size and checks that the stream ends exactly there, checksum
    /// included. A body is whole only once this has returned true.
    [[nodiscard]] bool finish();

    bool ok() const { return !mFailed; }
    /// The declared expanded size; 0 for a refused body.
    uint32_t size() const { return mSize; }
    /// Bytes expanded so far.
    uint32_t position() const { return mPosition; }
    uint32_t remaining() const { return mSize - mPosition; }

private:
    struct Stream;

    bool fail();

    std::unique_ptr<Stream> mStream;
    std::unique_ptr<uint8_t[]> mDiscard;
    uint32_t mSize = 0;
    uint32_t mPosition = 0;
    bool mEnded = false;
    bool mFailed = false;
};
