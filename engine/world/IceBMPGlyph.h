#pragma once

#include <cstdint>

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
