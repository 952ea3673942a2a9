#pragma once

// The input form shared by the parser fuzzers that start from a generated file: a first byte of 0 gives the
// rest as the file itself; any other first byte reads the rest as (u16 offset, u8 value) patches laid over
// `seed`, so mutations get past a format's header checks into its tables.

#include "engine/core/IceByteReader.h"
#include "engine/core/IceSharedBuffer.h"

#include <cstdint>
#include <cstring>
#include <vector>

inline IceSharedBuffer::SPtr fuzzFileOf(const uint8_t* data, size_t size, const std::vector<uint8_t>& seed)
{
    std::vector<uint8_t> file;
    if (data[0] == 0)
    {
        file.assign(data + 1, data + size);
    }
    else
    {
        file = seed;
        IceByteReader patches(data + 1, size - 1);
        while (patches.remaining() >= 3)
        {
            const uint16_t at = patches.readU16();
            file[at % file.size()] = patches.readU8();
        }
    }
    IceSharedBuffer::SPtr bytes = new IceSharedBuffer(static_cast<uint32_t>(file.size()));
    if (!file.empty())
    {
        std::memcpy(bytes->data(), file.data(), file.size());
    }
    return bytes;
}
