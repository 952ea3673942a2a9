// A data file as a loader decodes it: descrambled with its type's key, then inflated. The first byte picks
// how the rest is taken: as the file on disk (every change the fuzzer makes is spread by the scrambler over
// everything after it), or as the body after descrambling, which the harness scrambles first so the fuzzer
// can reach into the inflate step. The second byte picks the file type.
#include "engine/core/IceByteReader.h"
#include "engine/core/IceSharedBuffer.h"
#include "engine/platform/IceResUpdater.h"
#include "engine/platform/IceScrambler.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

namespace
{
constexpr IceResUpdaterLoad::Kind kKinds[] = {
    IceResUpdaterLoad::kKindSpriteSet,  IceResUpdaterLoad::kKindScrollMap, IceResUpdaterLoad::kKindPlacement,
    IceResUpdaterLoad::kKindBitmapFont, IceResUpdaterLoad::kKindTextTable,
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size - 2 > UINT32_MAX)
    {
        return 0;
    }
    const bool asBody = (data[0] & 1) != 0;
    const IceResUpdaterLoad::Kind& kind = kKinds[data[1] % std::size(kKinds)];
    const uint32_t length = static_cast<uint32_t>(size - 2);

    IceSharedBuffer::SPtr file = new IceSharedBuffer(length);
    std::copy_n(data + 2, length, file->data());
    if (asBody)
    {
        IceScrambler::scrambleData(kind.key, std::span<uint8_t>(file->data(), length));
    }
    IceSharedBuffer::SPtr decoded = IceResUpdaterLoad::decode(kind, file);

    if (!kind.inflated)
    {
        // A plain kind hands on the file's own buffer.
        if (decoded != file || (asBody && std::memcmp(decoded->data(), data + 2, length) != 0))
        {
            std::abort();
        }
        return 0;
    }
    if (decoded)
    {
        IceByteReader reader(file->data(), length);
        if (decoded->size() != reader.readU32())
        {
            std::abort();
        }
    }
    if (asBody)
    {
        // Descrambling must give back exactly the body the fuzzer wrote, so decoding agrees with a plain
        // inflate of it.
        IceSharedBuffer::SPtr direct;
        const bool ok = IceSharedBuffer::createInflated(direct, data + 2, length);
        if (ok != static_cast<bool>(decoded) ||
            (ok && (direct->size() != decoded->size() ||
                    std::memcmp(direct->data(), decoded->data(), direct->size()) != 0)))
        {
            std::abort();
        }
    }
    return 0;
}
