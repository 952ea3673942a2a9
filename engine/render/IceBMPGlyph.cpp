/*
 * Finds one glyph record in a font's borrowed bytes: a search tree over the records yields a node
 * index for a name hash, and a byte reader decodes the glyph fields that follow the node's key and
 * child indices.
 */
#include "engine/render/IceBMPGlyph.h"

#include "engine/core/IceByteReader.h"
#include "engine/core/IceSearchTree.h"

bool IceBMPGlyphTable::findGlyph(uint32_t hash, IceBMPGlyph& out) const
{
    const IceSearchTree tree(mRecords, 0, mCount, kRecordSize);
    const int32_t index = tree.find(hash);
    if (index == IceSearchTree::kNone)
    {
        return false;
    }
    IceByteReader reader(mRecords);
    if (!reader.seek(tree.nodeOffset(index) + IceSearchTree::kMinNodeSize))
    {
        return false;
    }
    IceBMPGlyph glyph;
    glyph.x = reader.readU16();
    glyph.y = reader.readU16();
    // Width, height and both offsets are stored as 16-bit values and reinterpreted as signed.
    glyph.width = static_cast<int16_t>(reader.readU16());
    glyph.height = static_cast<int16_t>(reader.readU16());
    glyph.advance = reader.readI32();
    glyph.offsetX = static_cast<int16_t>(reader.readU16());
    glyph.offsetY = static_cast<int16_t>(reader.readU16());
    // All seven fields are read before this single check, so a record cut short leaves out
    // untouched.
    if (!reader.ok())
    {
        return false;
    }
    out = glyph;
    return true;
}
