// Feeds arbitrary bytes to the sound index and group readers, then plays every accepted sampled entry's
// parts through the decoder to its end, as a voice would.

#include "engine/platform/IceSoundCodec.h"
#include "engine/platform/IceSoundFile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<IceSoundCategoryEntry> categories;
    (void)IceSoundParseIndex(std::span<const uint8_t>(data, size), categories);

    IceSharedBuffer::SPtr buffer(new IceSharedBuffer(static_cast<uint32_t>(size)));
    if (size > 0)
    {
        std::memcpy(buffer->data(), data, size);
    }
    const IceSoundBankData::SPtr bank = IceSoundBankData::parse(buffer);
    if (!bank)
    {
        return 0;
    }
    // Bounded work per input: long parts are decoded only up to a cap.
    constexpr uint32_t kMaxFrames = 1 << 16;
    std::vector<int16_t> out(2 * 1024);
    for (const IceSoundEntry& e : bank->entries())
    {
        if (e.type == IceSoundEntry::kTypeInstrumentBank)
        {
            // Every region a key slot names lies inside the buffer.
            volatile uint8_t sink = 0;
            if (e.regionCount > 0)
            {
                sink = sink + e.regions[e.regionCount * 16 - 1];
            }
            if (e.instrumentCount > 0)
            {
                sink = sink + e.instruments[e.instrumentCount * 520 - 1];
            }
        }
        if (e.type != IceSoundEntry::kTypeSampled)
        {
            continue;
        }
        for (const IceSoundPart* part : {&e.intro, &e.loop})
        {
            IceSoundCodecDecoder d;
            d.setFormat(e.channels, e.framesPerBlock);
            const uint32_t frames = part->frames < kMaxFrames ? part->frames : kMaxFrames;
            d.reset(part->data, part->size, frames);
            uint32_t got = 0;
            while (!d.decode(out.data(), 1024, got))
            {
            }
        }
    }
    return 0;
}
