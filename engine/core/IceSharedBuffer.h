#pragma once

#include "engine/core/IceShared.h"

#include <cstdint>

class IceSharedBufferBase
{
public:
    explicit IceSharedBufferBase(uint32_t size) : mData(new uint8_t[size]), mSize(size) {}
    virtual ~IceSharedBufferBase() { delete[] mData; }
    IceSharedBufferBase(const IceSharedBufferBase&) = delete;
    IceSharedBufferBase& operator=(const IceSharedBufferBase&) = delete;

    uint8_t* data() { return mData; }
    const uint8_t* data() const { return mData; }
    uint32_t size() const { return mSize; }

private:
    uint8_t* mData;
    uint32_t mSize;
};

/// A counted byte buffer that carries whole file contents between worker threads and tasks. The bytes are
/// not initialised: they are the creator's to fill.
class IceSharedBuffer : public IceSharedBufferBase, public IceTSharedInstanceAtomic<IceSharedBuffer>
{
public:
    using SPtr = IceTSharedPointer<IceSharedBuffer>;

    explicit IceSharedBuffer(uint32_t size) : IceSharedBufferBase(size) {}

    /// Expands a compressed data-file body: a little-endian u32 holding the expanded size, then a zlib
    /// stream. Succeeds only when the stream ends having produced exactly the declared size; bytes after the
    /// stream's end are ignored. On failure `out` is null. Runs on the calling thread.
    [[nodiscard]] static bool createInflated(SPtr& out, const uint8_t* bytes, uint32_t length);

    /// The largest expanded size createInflated accepts: far beyond any data file's body, and small enough
    /// that a hostile header cannot claim gigabytes even with a stream long enough to make the claim
    /// plausible.
    static constexpr uint32_t kMaxInflatedSize = 256u << 20;
};
