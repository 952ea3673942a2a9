#pragma once

#include <cstdint>
#include <vector>

/// The pictures the widget engine registers at init: plain rectangles, shadow masks, the frame's close box,
/// cursor, folder, arrow, check-box, radio and message-box icons. Pixels are stored with red and blue in
/// the other order than the device's (red, green, blue, alpha), as registration expects them.
namespace IceWndSkin
{
struct Part
{
    const char* name;
    int32_t width;
    int32_t height;
    /// width × height × 4 bytes, top row first.
    std::vector<uint8_t> pixels;
};

/// The built-in parts in registration order; built once.
const std::vector<Part>& builtInParts();
} // namespace IceWndSkin
