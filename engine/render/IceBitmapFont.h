#pragma once

#include "engine/render/IceBMPGlyph.h"
#include "engine/render/IceGraRes.h"

#include <cstdint>
#include <string_view>

/// What the bitmap text layout reads of a bitmap font. The font resource implements it and sits in the
/// resource pool; the layout finds it there by name and sees only this view.
class IceBitmapFont
{
public:
    /// The glyph that stands in for characters a table lacks.
    static constexpr std::string_view kInvalidGlyphName = "Invalid";

    virtual ~IceBitmapFont() = default;

    /// The glyph table of the language whose code has the name hash `languageHash`; null when there is none.
    virtual IceBMPGlyphTable findGlyphTable(uint32_t languageHash) const = 0;
    /// Line metrics, 1/64 pixel.
    virtual int32_t ascent() const = 0;
    virtual int32_t descent() const = 0;
    /// The texture's size in texels, which turns glyph cells into texture coordinates.
    virtual uint32_t textureWidth() const = 0;
    virtual uint32_t textureHeight() const = 0;
    /// Pixels added to the vertical offset of a vertically centred text.
    virtual uint8_t centringOffset() const = 0;
    virtual uint32_t nominalSize() const = 0;
    virtual IceSGraEng::IceResTexture* texture() const = 0;

protected:
    IceBitmapFont() = default;
    IceBitmapFont(const IceBitmapFont&) = default;
    IceBitmapFont& operator=(const IceBitmapFont&) = default;
};
