/*
 * Checks and loads a bitmap font file and answers header and glyph-table queries from the kept
 * data block. load reads the header, checks the data block's size and both metrics, walks the
 * language search tree and every non-empty glyph tree with IceSearchTree::reachable, and only then
 * copies the block and makes the texture from the pixels that follow it. Lookups later rebuild the
 * language tree over the kept block from its stored language count, and each accessor reads the
 * block again instead of caching fields. The loader creates the font resource and hands the
 * inflated bytes to load.
 */
#include "engine/world/IceResBMPFont.h"

#include "engine/core/IceByteReader.h"
#include "engine/core/IceSearchTree.h"
#include "engine/world/IceFileTexture.h"

#include <algorithm>
#include <vector>

namespace
{
// Header fields, offsets from the start of the file.
constexpr size_t kAscentAt = 12;
constexpr size_t kDescentAt = 16;
constexpr size_t kLanguageCountAt = 20;
constexpr size_t kTextureWidthAt = 24;
constexpr size_t kTextureHeightAt = 28;
constexpr size_t kTextureFormatAt = 32;
constexpr size_t kCentringOffsetAt = 33;
constexpr size_t kNominalSizeAt = 36;
constexpr size_t kDataSizeAt = 40;
constexpr size_t kPixelSizeAt = 44;
static_assert(kPixelSizeAt + 4 == IceResBMPFont::kHeaderSize, "the language tree follows the header");

// Fields of a language node and of a glyph record after the key and the two child indices.
constexpr size_t kGlyphCountAt = 12;
constexpr size_t kGlyphTableAt = 16;

IceSearchTree languageTree(std::span<const uint8_t> block, uint32_t languageCount)
{
    // Language nodes start right after the header, so the tree is languageCount nodes of
    // kLanguageNodeSize bytes from kHeaderSize; load and findGlyphTable build the same view this
    // way.
    return IceSearchTree(block, IceResBMPFont::kHeaderSize, languageCount, IceResBMPFont::kLanguageNodeSize);
}

// The glyph table of language node `node`, null when it has no glyphs or its records leave the block.
IceResBMPFont::IceGlyphTable glyphTableOf(std::span<const uint8_t> block, const IceSearchTree& languages,
                                          int32_t node)
{
    IceByteReader reader(block);
    const uint32_t count = reader.readU32At(languages.nodeOffset(node) + kGlyphCountAt);
    const uint32_t offset = reader.readU32At(languages.nodeOffset(node) + kGlyphTableAt);
    // fitsAt checks all count records, count times kGlyphSize bytes from offset, so a table that
    // runs past the block is refused, not cut short.
    if (count == 0 || !reader.fitsAt(offset, count, IceResBMPFont::kGlyphSize))
    {
        return {};
    }
    // The span covers exactly the table, e.g. 3 records end at offset + 3 * kGlyphSize; the
    // product is done in size_t.
    return {block.subspan(offset, static_cast<size_t>(count) * IceResBMPFont::kGlyphSize), count};
}

bool metricFits(int32_t metric)
{
    // The bound is symmetric, so a descent stored as a negative value gets the same limit as the
    // ascent.
    return metric >= -IceResBMPFont::kMaxMetric && metric <= IceResBMPFont::kMaxMetric;
}

std::span<const uint8_t> bytesOf(const IceSharedBuffer::SPtr& buffer)
{
    // A null buffer gives an empty span, which is how every accessor reports 0 while the font has
    // no data.
    if (!buffer)
    {
        return {};
    }
    return {buffer->data(), buffer->size()};
}
} // namespace

// ---- the font

bool IceResBMPFont::load(const IceSharedBuffer::SPtr& bytes)
{
    const std::span<const uint8_t> file = bytesOf(bytes);
    IceByteReader reader(file);
    const uint32_t languageCount = reader.readU32At(kLanguageCountAt);
    const uint32_t width = reader.readU32At(kTextureWidthAt);
    const uint32_t height = reader.readU32At(kTextureHeightAt);
    const uint8_t format = reader.readU8At(kTextureFormatAt);
    const uint32_t dataSize = reader.readU32At(kDataSizeAt);
    const uint32_t pixelSize = reader.readU32At(kPixelSizeAt);
    const int32_t ascent = reader.readI32At(kAscentAt);
    const int32_t descent = reader.readI32At(kDescentAt);
    // The header itself is part of the data block: the lookups read the language count from it.
    if (!reader.ok() || dataSize < kHeaderSize || dataSize > file.size() || !metricFits(ascent) ||
        !metricFits(descent))
    {
        return false;
    }
    // Only the data block is searched and kept; the pixels lie in the file from dataSize on.
    const std::span<const uint8_t> block = file.first(dataSize);
    const IceSearchTree languages = languageTree(block, languageCount);
    std::vector<int32_t> nodes;
    // The reachable check fills nodes with every node reached from the root and fails on a child
    // index outside the tree or a node reached twice.
    if (!languages.reachable(nodes))
    {
        return false;
    }
    IceByteReader blockReader(block);
    std::vector<int32_t> glyphs;
    for (const int32_t node : nodes)
    {
        const uint32_t glyphCount = blockReader.readU32At(languages.nodeOffset(node) + kGlyphCountAt);
        const uint32_t tableOffset = blockReader.readU32At(languages.nodeOffset(node) + kGlyphTableAt);
        // A language without glyphs is never searched, so its table offset means nothing.
        if (glyphCount != 0 && !IceSearchTree(block, tableOffset, glyphCount, kGlyphSize).reachable(glyphs))
        {
            return false;
        }
    }
    // A texture needs both sides; with either one 0 the pixels are neither checked nor used.
    const bool textured = width != 0 && height != 0;
    // blockReader.ok() catches any failed read of the glyph fields in the loop. The fitsAt check
    // needs pixelSize bytes from dataSize inside the file, e.g. a 1000-byte file with dataSize 600
    // takes pixelSize 400 but not 401.
    if (!blockReader.ok() || (textured && !reader.fitsAt(dataSize, pixelSize, 1)))
    {
        return false;
    }

    // The copy is made only after every check, so a refused file leaves the old data and texture
    // in place.
    IceSharedBuffer::SPtr data = new IceSharedBuffer(dataSize);
    std::copy(block.begin(), block.end(), data->data());
    setData(data);
    // The old texture is dropped even when the new font has none, so an untextured font never
    // shows a previous one.
    mTexture.reset();
    if (textured)
    {
        setTexture(IceFileTexture::create(format, static_cast<int32_t>(width), static_cast<int32_t>(height),
                                          file.subspan(dataSize, pixelSize)));
    }
    return true;
}

IceResBMPFont::IceGlyphTable IceResBMPFont::findGlyphTable(uint32_t languageHash) const
{
    const std::span<const uint8_t> block = bytesOf(data());
    // This count comes from the kept header and is 0 with no data, so the tree is never built over
    // an empty block.
    const uint32_t count = languageCount();
    if (count == 0)
    {
        return {};
    }
    const IceSearchTree languages = languageTree(block, count);
    const int32_t node = languages.find(languageHash);
    if (node == IceSearchTree::kNone)
    {
        return {};
    }
    return glyphTableOf(block, languages, node);
}

void IceResBMPFont::clear()
{
    mTexture.reset();
    IceResFile::clear();
}

uint32_t IceResBMPFont::headerU32(size_t offset) const
{
    IceByteReader reader(bytesOf(data()));
    return reader.readU32At(offset);
}

int32_t IceResBMPFont::ascent() const
{
    // The header keeps the metric as a 32-bit word; the cast reads it as signed, and load refused
    // values beyond ±kMaxMetric.
    return static_cast<int32_t>(headerU32(kAscentAt));
}

int32_t IceResBMPFont::descent() const
{
    return static_cast<int32_t>(headerU32(kDescentAt));
}

uint32_t IceResBMPFont::languageCount() const
{
    return headerU32(kLanguageCountAt);
}

uint32_t IceResBMPFont::textureWidth() const
{
    return headerU32(kTextureWidthAt);
}

uint32_t IceResBMPFont::textureHeight() const
{
    return headerU32(kTextureHeightAt);
}

uint8_t IceResBMPFont::textureFormat() const
{
    IceByteReader reader(bytesOf(data()));
    return reader.readU8At(kTextureFormatAt);
}

uint8_t IceResBMPFont::centringOffset() const
{
    IceByteReader reader(bytesOf(data()));
    return reader.readU8At(kCentringOffsetAt);
}

uint32_t IceResBMPFont::nominalSize() const
{
    return headerU32(kNominalSizeAt);
}

// ---- the loader

IceResUpdaterLoadBFB::IceResUpdaterLoadBFB() : IceResUpdaterLoad(kKindBitmapFont, kFileName)
{
    start(true);
}

IceResFile* IceResUpdaterLoadBFB::createResource(std::string_view baseName)
{
    return new IceResBMPFont(baseName);
}

bool IceResUpdaterLoadBFB::parse(IceResFile& resource, const IceSharedBuffer::SPtr& bytes)
{
    // The static cast assumes the resource is the IceResBMPFont that createResource makes.
    return static_cast<IceResBMPFont&>(resource).load(bytes);
}
