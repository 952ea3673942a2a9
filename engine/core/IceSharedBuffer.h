#pragma once

#include "engine/core/IceShared.h"

#include <cstdint>
#include <cstdlib>

class IceSharedBufferBase
{
public:
    /// Bytes left as they come (`zeroed` false) or all 0. Zeroed memory comes from calloc, which for large
    /// blocks hands out fresh pages without writing them: a big buffer that is mostly never written costs
    /// almost nothing.
    IceSharedBufferBase(uint32_t size, bool zeroed)
        : mData(static_cast<uint8_t*>(zeroed ? std::calloc(size != 0 ? size : 1, 1)
                                             : std::malloc(size != 0 ? size : 1))),
          mSize(size)
    {
        if (mData == nullptr)
        {
            // As the standard allocator does when memory runs out.
            std::abort();
        }
    }
    virtual ~IceSharedBufferBase() { std::free(mData); }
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
/// not initialised (they are the creator's to fill) unless the buffer is made `zeroed`.
class IceSharedBuffer : public IceSharedBufferBase, public IceTSharedInstanceAtomic<IceSharedBuffer>
{
public:
    using SPtr = IceTSharedPointer<IceSharedBuffer>;

    explicit IceSharedBuffer(uint32_t size, bool zeroed = false) : IceSharedBufferBase(size, zeroed) {}

    /// Expands a compressed data-file body: a little-endian u32 holding the expanded size, then a zlib
    /// stream. Succeeds only when the stream ends having produced exactly the declared size; bytes after the
    /// stream's end are ignored. On failure `out` is null. Runs on the calling thread.
    [[nodiscard]] static bool createInflated(SPtr& out, const uint8_t* bytes, uint32_t length);

    /// The largest expanded size createInflated accepts: far beyond any data file's body, and small enough
    /// that a hostile header cannot claim gigabytes even with a stream long enough to make the claim
    /// plausible.
    static constexpr uint32_t kMaxInflatedSize = 256u << 20;
};
