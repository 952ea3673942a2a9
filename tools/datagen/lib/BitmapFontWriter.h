#pragma once

// Writer of the bitmap font ".bfb": the plain (inflated) bytes of a font given as metrics, glyph tables,
// languages and texels.

#include "engine/render/IceBMPGlyph.h"

#include <cstdint>
#include <string>
#include <vector>

namespace datagen
{

struct BitmapFontGlyph
{
    /// The glyph's text: a character's UTF-8 bytes or a glyph name ("Invalid", "Xbox_BtnA").
    std::string name;
    IceBMPGlyph cell;
};

struct BitmapFontLanguage
{
    /// A language code ("en").
    std::string code;
    /// Index into BitmapFontDesc::tables; languages may share a table. −1 writes a language without glyphs.
    int32_t table = -1;
};

struct BitmapFontDesc
{
    /// 1/64 pixel; the descent counts downward, so a line is (ascent + descent) / 64 pixels high.
    int32_t ascent = 0;
    int32_t descent = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t format = 0;
    uint8_t centringOffset = 0;
    uint32_t nominalSize = 0;
    std::vector<BitmapFontLanguage> languages;
    std::vector<std::vector<BitmapFontGlyph>> tables;
    /// Texels, 4 bytes each (blue, green, red, alpha), top row first.
    std::vector<uint8_t> pixels;
};

/// The font's bytes: the 48-byte header, the language tree, the glyph tables (each a search tree keyed by the
/// name hash of the glyph's text), then the texels after the data block. False, with `error` set, when two
/// languages or two glyphs of a table share a hash, or a language names a table that is not there.
[[nodiscard]] bool writeBitmapFont(const BitmapFontDesc& font, std::vector<uint8_t>& out, std::string& error);

} // namespace datagen
