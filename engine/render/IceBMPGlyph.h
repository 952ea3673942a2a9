#pragma once

#include <cstdint>
#include <span>

/// One glyph record: where its cell lies in the texture and how it sits on the pen.
struct IceBMPGlyph
{
    /// Cell in the texture, texels.
    uint16_t x = 0;
    uint16_t y = 0;
    int16_t width = 0;
    int16_t height = 0;
    /// 1/64 pixel.
    int32_t advance = 0;
    /// Cell offset from the pen position, 1/64 pixel; y grows upward.
    int16_t offsetX = 0;
    int16_t offsetY = 0;
};

/// A language's glyph records as a bitmap font stores them, a search tree with record 0 the root, keyed by
/// the name hash of the glyph's text; null when there is none. Borrows the font's bytes.
class IceBMPGlyphTable
{
public:
    /// Key, two child indices, then the glyph's fields.
    static constexpr uint32_t kRecordSize = 28;

    IceBMPGlyphTable() = default;
    IceBMPGlyphTable(std::span<const uint8_t> records, uint32_t count) : mRecords(records), mCount(count) {}

    /// The glyph whose key is `hash`; false, `out` untouched, when the table has none.
    bool findGlyph(uint32_t hash, IceBMPGlyph& out) const;

    bool isNull() const { return mRecords.data() == nullptr; }
    const uint8_t* records() const { return mRecords.data(); }
    uint32_t count() const { return mCount; }

private:
    std::span<const uint8_t> mRecords;
    uint32_t mCount = 0;
};
