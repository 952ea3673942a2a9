#pragma once

// Renders the bitmap font of a data set from an installed TrueType font: the characters of the given ranges
// as the face draws them, and the named button pictures as plain shapes with a label.

#include "tools/datagen/lib/BitmapFontWriter.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace datagen
{

/// Builds a font from a description, one setting a line (blank lines and lines starting with "#" skipped):
///   face <family name>                     the installed face, found by name; it must be installed
///   fallback <family name>                 the face of the characters the first one lacks; when it is not
///                                          installed they are left out (one line on standard error says so)
///   size <pixels>                          the glyphs' pixel size, also the nominal size
///   texture <width> <height>               the texture's size in texels
///   languages <code>...                    the languages; all share the one glyph table
///   chars <first> <last>                   a hexadecimal range of code points, both ends included
///   charsof <file>...                      the characters the UTF-8 files in `folder` use
///   button <name> <circle|rect|frame> <RRGGBB> [label]   a picture glyph of one line's height
/// False, with `error` set, on a bad line, a first face that is not installed, a file it cannot read or
/// glyphs that do not fit.
[[nodiscard]] bool renderBitmapFont(std::string_view description, BitmapFontDesc& font, std::string& error,
                                    const std::filesystem::path& folder = {});

/// Whether the family is installed (found by name, no substitute).
[[nodiscard]] bool isFaceInstalled(const std::string& family);

/// The size of a drawn text's letters, in texels of its picture: the size the box's height gives them and the
/// size they were drawn at, smaller than that where the text was too wide for the box.
struct LabelSize
{
    uint32_t asked = 0;
    uint32_t drawn = 0;
};

/// How much of each texel of a width × height picture the text `label` (UTF-8) covers (0..1, top row first),
/// drawn centred in the installed face `family`, its letters `letterTenths` tenths of the height (smaller
/// when the text would be too wide). False, with `error` set, when the face is not installed.
[[nodiscard]] bool renderLabel(const std::string& family, const std::string& label, uint32_t width,
                               uint32_t height, std::vector<float>& coverage, std::string& error,
                               uint32_t letterTenths = 6);
/// As renderLabel with letters of `pixels` (smaller when the text would be too wide); `size`, when given,
/// receives the size asked and the one drawn.
[[nodiscard]] bool renderLabelAt(const std::string& family, const std::string& label, uint32_t width,
                                 uint32_t height, uint32_t pixels, std::vector<float>& coverage,
                                 std::string& error, LabelSize* size = nullptr);

/// As renderLabel for a picture drawn one texel a pixel and point-sampled: hinted one-bit strokes (coverage
/// 0 or 1) of the face `family` (a family name, a style may follow: "DejaVu Sans:bold"), the text's ink
/// centred in the box, at the largest pixel size up to `pixels` whose ink fits it. `size`, when given,
/// receives the largest size up to `pixels` whose ink fits the height and the size drawn. False, with
/// `error` set, when the face is not installed or the text does not fit at the smallest readable size.
[[nodiscard]] bool renderPixelLabel(const std::string& family, const std::string& label, uint32_t width,
                                    uint32_t height, uint32_t pixels, std::vector<float>& coverage,
                                    std::string& error, LabelSize* size = nullptr);

} // namespace datagen
