// Feeds arbitrary bytes to the bitmap-font parser as the inflated file, then looks up the glyph table of
// every language the tree holds and every glyph of each table, as the text layout does.

#include "engine/core/IceByteReader.h"
#include "engine/core/IceNameHash.h"
#include "engine/world/IceResBMPFont.h"
#include "engine/world/cResStringTable.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > UINT32_MAX)
    {
        return 0;
    }
    IceSharedBuffer::SPtr bytes = new IceSharedBuffer(static_cast<uint32_t>(size));
    if (size > 0)
    {
        std::memcpy(bytes->data(), data, size);
    }
    IceResBMPFont::SPtr font = new IceResBMPFont("Fuzz.bfb");
    if (!font->load(bytes))
    {
        if (font->data() || font->texture() != nullptr)
        {
            std::abort();
        }
        return 0;
    }
    const IceSharedBuffer& block = *font->data();
    IceByteReader reader(block.data(), block.size());
    if (font->textureWidth() != 0 && font->textureHeight() != 0 && font->texture() == nullptr)
    {
        std::abort();
    }

    // The languages by code, and by every key the tree's nodes carry (the count bounds the nodes).
    uint32_t keys[cResStringTable::kLanguageCount + 64];
    uint32_t keyCount = 0;
    for (int32_t i = 0; i < cResStringTable::kLanguageCount; ++i)
    {
        keys[keyCount++] = IceNameHash(cResStringTable::languageCode(i));
    }
    for (uint32_t i = 0; i < font->languageCount() && i < 64; ++i)
    {
        keys[keyCount++] =
            reader.readU32At(IceResBMPFont::kHeaderSize + i * IceResBMPFont::kLanguageNodeSize);
    }
    for (uint32_t k = 0; k < keyCount; ++k)
    {
        const IceResBMPFont::IceGlyphTable table = font->findGlyphTable(keys[k]);
        if (table.isNull())
        {
            continue;
        }
        if (table.records() < block.data() ||
            table.records() + size_t{table.count()} * IceResBMPFont::kGlyphSize > block.data() + block.size())
        {
            std::abort();
        }
        IceByteReader records(table.records(), size_t{table.count()} * IceResBMPFont::kGlyphSize);
        IceBMPGlyph glyph;
        for (uint32_t g = 0; g < table.count() && g < 4096; ++g)
        {
            (void)table.findGlyph(records.readU32At(g * IceResBMPFont::kGlyphSize), glyph);
        }
        (void)table.findGlyph(IceNameHash(IceResBMPFont::kInvalidGlyphName), glyph);
    }
    return 0;
}
