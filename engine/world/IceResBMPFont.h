#pragma once

// The bitmap font: pre-drawn glyphs in one texture, with one glyph table per language. The bitmap text layout
// finds it in the resource pool, picks the glyph table by the name hash of the language code and looks each
// character up by the name hash of its UTF-8 bytes.

#include "engine/platform/IceResUpdater.h"
#include "engine/render/IceBitmapFont.h"
#include "engine/render/IceGraRes.h"

#include <cstdint>
#include <span>
#include <string_view>

/// A loaded bitmap font. Its data is the file's data block: the header (metrics, language count, texture
/// size and format at fixed offsets), the 20-byte language-tree nodes from offset 48 and the glyph tables.
class IceResBMPFont : public IceResFile, public IceBitmapFont
{
public:
    using SPtr = IceTSharedPointer<IceResBMPFont>;

    static constexpr uint32_t kHeaderSize = 48;
    static constexpr uint32_t kLanguageNodeSize = 20;
    /// The texture format the device creates textures for: 4 bytes a texel.
    static constexpr uint8_t kFormatARGB = 0;
    static constexpr uint32_t kGlyphSize = IceBMPGlyphTable::kRecordSize;
    /// Largest ascent or descent a font may give, in 1/64 pixel: no glyph cell, whose height is a signed
    /// 16-bit texel count, stands taller. The bound keeps ascent + descent, and every line metric made
    /// from them, well inside 32 bits.
    static constexpr int32_t kMaxMetric = INT16_MAX * 64;

    /// A language's glyph records; the layout reads them through the font's bitmap-font view.
    using IceGlyphTable = IceBMPGlyphTable;

    explicit IceResBMPFont(std::string_view name) : IceResFile(name) {}

    /// Takes a whole inflated file when its offsets and trees are sound: the data block holds the header and
    /// the language tree and lies inside the file, every glyph table of a language with glyphs lies inside
    /// the data block, every tree's child indices name its own nodes, no node is reached twice from a root,
    /// the ascent and the descent lie within ±kMaxMetric, and the pixels lie inside the file. Keeps a copy of
    /// the data block and, when both texture sides are non-zero, makes the texture from the pixels. False,
    /// leaving the font as it was, otherwise.
    [[nodiscard]] bool load(const IceSharedBuffer::SPtr& bytes);

    /// The glyph table of the language whose code has the name hash `languageHash`; null when the font has no
    /// data, no languages, no such language or a language without glyphs.
    IceGlyphTable findGlyphTable(uint32_t languageHash) const override;

    void setTexture(const IceSGraEng::IceResTexture::SPtr& texture) { mTexture = texture; }
    IceSGraEng::IceResTexture* texture() const override { return mTexture.get(); }

    void clear() override;

    /// Header fields, 0 while the font has no data. Metrics in 1/64 pixel.
    int32_t ascent() const override;
    int32_t descent() const override;
    uint32_t languageCount() const;
    uint32_t textureWidth() const override;
    uint32_t textureHeight() const override;
    uint8_t textureFormat() const;
    /// Pixels added to the vertical offset of a vertically centred text.
    uint8_t centringOffset() const override;
    uint32_t nominalSize() const override;

private:
    uint32_t headerU32(size_t offset) const;

    IceSGraEng::IceResTexture::SPtr mTexture;
};

/// The loader of the bitmap font; there is one font, always read from kFileName.
class IceResUpdaterLoadBFB : public IceResUpdaterLoad
{
public:
    using SPtr = IceTSharedPointer<IceResUpdaterLoadBFB>;

    static constexpr std::string_view kFileName = "Patch:BMPFont.bfb";

    /// Loads in the background, under the application's root task.
    IceResUpdaterLoadBFB();

    /// Null only when the pool holds a resource of another class under the file's base name.
    IceResBMPFont* font() const { return dynamic_cast<IceResBMPFont*>(resource()); }

protected:
    IceResFile* createResource(std::string_view baseName) override;
    bool parse(IceResFile& resource, const IceSharedBuffer::SPtr& bytes) override;
};
