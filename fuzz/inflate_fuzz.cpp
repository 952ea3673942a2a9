// A data file's compressed body as it reaches createInflated after descrambling: any bytes at all.
#include "engine/core/IceByteReader.h"
#include "engine/core/IceSharedBuffer.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > UINT32_MAX)
    {
        return 0;
    }
    IceSharedBuffer::SPtr out;
    const bool ok = IceSharedBuffer::createInflated(out, data, static_cast<uint32_t>(size));
    if (ok != static_cast<bool>(out))
    {
        std::abort();
    }
    if (ok)
    {
        IceByteReader reader(data, size);
        if (out->size() != reader.readU32())
        {
            std::abort();
        }
    }
    return 0;
}
