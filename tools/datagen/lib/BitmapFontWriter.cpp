/*
 * Lays a font description out as one byte block: the fixed header, the language search tree, every
 * glyph table's search tree one after another, and last the raw texels. Keys are name hashes of
 * language codes and glyph texts, and a duplicate hash stops the write. Offsets are planned before
 * any byte is written, so each language record can point at its table's absolute start and the
 * header can say where the texels begin.
 */
#include "tools/datagen/lib/BitmapFontWriter.h"

#include "engine/core/IceByteWriter.h"
#include "engine/core/IceNameHash.h"
#include "tools/datagen/lib/SearchTreeWriter.h"

namespace datagen
{
namespace
{
// These sizes must match the writes below: the header's fields add up to 48 bytes, a language
// record is five 32-bit fields (20), and a glyph record is three 32-bit fields, four 16-bit
// fields, a 32-bit advance and two 16-bit offsets (28).
constexpr uint32_t kHeaderSize = 48;
constexpr uint32_t kLanguageNodeSize = 20;
constexpr uint32_t kGlyphSize = 28;
} // namespace

bool writeBitmapFont(const BitmapFontDesc& font, std::vector<uint8_t>& out, std::string& error)
{
    std::vector<uint32_t> languageKeys;
    for (const BitmapFontLanguage& language : font.languages)
    {
        // Only indexes past the end are refused; a negative index passes and is written as a
        // language without glyphs.
        if (language.table >= static_cast<int32_t>(font.tables.size()))
        {
            error = "language " + language.code + " names a glyph table that is not there";
            return false;
        }
        languageKeys.push_back(IceNameHash(language.code));
    }
    std::vector<SearchTreeNode> languageTree;
    if (!buildSearchTree(languageKeys, languageTree))
    {
        error = "two languages share one name hash";
        return false;
    }

    // Each table's records in tree order, and where each table starts.
    std::vector<std::vector<SearchTreeNode>> glyphTrees(font.tables.size());
    std::vector<uint32_t> tableOffsets(font.tables.size());
    // Offsets count from the block's start. With a two-node language tree, table 0 of three glyphs
    // starts at 48 + 2 × 20 = 88 and the next table at 88 + 3 × 28 = 172.
    size_t offset = kHeaderSize + languageTree.size() * kLanguageNodeSize;
    for (size_t t = 0; t < font.tables.size(); ++t)
    {
        std::vector<uint32_t> keys;
        for (const BitmapFontGlyph& glyph : font.tables[t])
        {
            keys.push_back(IceNameHash(glyph.name));
        }
        if (!buildSearchTree(keys, glyphTrees[t]))
        {
            error = "two glyphs of table " + std::to_string(t) + " share one name hash";
            return false;
        }
        tableOffsets[t] = static_cast<uint32_t>(offset);
        offset += keys.size() * kGlyphSize;
    }
    // The end of all records, which is where the texels begin.
    const auto dataSize = static_cast<uint32_t>(offset);

    IceByteWriter writer;
    for (int i = 0; i < 3; ++i)
    {
        writer.writeU32(0);
    }
    writer.writeI32(font.ascent);
    writer.writeI32(font.descent);
    writer.writeU32(static_cast<uint32_t>(font.languages.size()));
    writer.writeU32(font.width);
    writer.writeU32(font.height);
    writer.writeU8(font.format);
    writer.writeU8(font.centringOffset);
    writer.writeU16(0);
    writer.writeU32(font.nominalSize);
    writer.writeU32(dataSize);
    writer.writeU32(static_cast<uint32_t>(font.pixels.size()));
    for (const SearchTreeNode& node : languageTree)
    {
        const int32_t table = font.languages[node.item].table;
        // A language with no table, or with an empty one, gets a count and an offset of 0.
        const bool hasGlyphs = table >= 0 && !font.tables[static_cast<size_t>(table)].empty();
        writer.writeU32(node.key);
        writer.writeI32(node.smaller);
        writer.writeI32(node.larger);
        writer.writeU32(hasGlyphs ? static_cast<uint32_t>(font.tables[static_cast<size_t>(table)].size())
                                  : 0);
        writer.writeU32(hasGlyphs ? tableOffsets[static_cast<size_t>(table)] : 0);
    }
    for (size_t t = 0; t < font.tables.size(); ++t)
    {
        for (const SearchTreeNode& node : glyphTrees[t])
        {
            // node.item indexes the glyph within this table, so records come out in tree order,
            // not in the table's order.
            const IceBMPGlyph& glyph = font.tables[t][node.item].cell;
            writer.writeU32(node.key);
            writer.writeI32(node.smaller);
            writer.writeI32(node.larger);
            writer.writeU16(glyph.x);
            writer.writeU16(glyph.y);
            writer.writeU16(static_cast<uint16_t>(glyph.width));
            writer.writeU16(static_cast<uint16_t>(glyph.height));
            writer.writeI32(glyph.advance);
            writer.writeU16(static_cast<uint16_t>(glyph.offsetX));
            writer.writeU16(static_cast<uint16_t>(glyph.offsetY));
        }
    }
    writer.writeBytes(font.pixels);
    out = writer.take();
    return true;
}

} // namespace datagen
