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
};
