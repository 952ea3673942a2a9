#pragma once

// Words drawn on sprite-set quads: a placeholder that stands for words or figures shows them. Each word gets
// a region of its own in the set's texture, drawn finer than the quad (several texels a pixel) for sprites
// drawn smooth at the window's size, or one texel a pixel for sprites that works draw point-sampled into
// targets of the logical screen's size: there a finer region shows only one texel of each block, and strokes
// thinner than a block (the bars of "=", the tops of "0") fall between the samples.

#include "tools/datagen/lib/ObjSeqWriter.h"

#include <string>
#include <vector>

namespace datagen
{

/// One quad that shows words: its mesh index in the set, its size in pixels, the letters' colour
/// (0xAARRGGBB; the rest of the quad is transparent) and the text (printable ASCII; `\n` between lines).
struct ObjSeqWordDesc
{
    size_t mesh = 0;
    float width = 0.0f;
    float height = 0.0f;
    uint32_t colour = 0xFFFFFFFFu;
    std::string text;
    /// Texels of its region per pixel of its quad.
    uint32_t texelsPerPixel = 4;
    /// Pixels from one line's top to the next one's for a text of several lines; 0 shares the height out
    /// (at most 12 pixels a line). The letters stay as high as a 12-pixel line's at most.
    uint32_t linePitch = 0;
    /// The same words in Japanese (UTF-8), drawn instead of `text` in the Japanese face where it is
    /// installed; empty for none.
    std::string japanese{};
};

/// The faces words are drawn in.
struct ObjSeqWordFaces
{
    std::string latin = "DejaVu Sans";
    /// The face of the words drawn one texel a pixel (see objSeqPaintWords).
    std::string pixel = "DejaVu Sans:bold";
    /// fonts-ipafont-gothic's face. Without it a word's Japanese text gives way to its `text`, and one line
    /// on the standard error says so (once a process for each missing face).
    std::string japanese = "IPAGothic";
};

/// How a word was drawn, for checks of a data set's words against their boxes, in texels of its region: the
/// letters' size its box gives the text (from the height alone, one size for all its lines) and the size each
/// line was drawn at, smaller where the text was too wide for the box.
struct ObjSeqWordDrawn
{
    /// The text drawn: the Japanese one where the Japanese face drew it.
    std::string text;
    uint32_t asked = 0;
    std::vector<uint32_t> lines;
};

/// Grows the set's texture by one region a word, draws each word centred in its region and points the word
/// meshes at their regions. The set's other quads keep the texture it had (their coordinates are moved to
/// its place in the grown texture). Words of one texel a pixel are drawn in hinted one-bit strokes of the
/// pixel face, 10 pixels (capitals 7 high) or a line's height, smaller only where the box is too small; the
/// lines of one text share one size. `drawn`, when given, receives how each word was drawn, in order.
/// False, with `error` set, when the Latin face is missing, a word of one texel a pixel does not fit its box
/// in readable letters, or the texture would grow past 4,096 texels a side.
[[nodiscard]] bool objSeqPaintWords(ObjSeqDesc& desc, const std::vector<ObjSeqWordDesc>& words,
                                    std::string& error, const ObjSeqWordFaces& faces = {},
                                    std::vector<ObjSeqWordDrawn>* drawn = nullptr);

} // namespace datagen
