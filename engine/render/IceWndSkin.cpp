/*
 * Builds the RGBA pixels of the built-in widget pictures in code. Each Row pairs a name and size
 * with a Painter, and builtInParts runs every painter over every pixel, top row first. The result
 * is cached in a function-local static, so every call returns the same vector in row order.
 */
#include "engine/render/IceWndSkin.h"

#include <cmath>
#include <cstdlib>
#include <functional>

namespace
{
struct Rgba
{
    uint8_t r, g, b, a;
};

constexpr Rgba kClear = {0, 0, 0, 0};
constexpr Rgba kWhite = {255, 255, 255, 255};
constexpr Rgba kBlack = {0, 0, 0, 255};

/// The colour of pixel (x, y) of a w × h picture, y down.
using Painter = std::function<Rgba(int32_t x, int32_t y, int32_t w, int32_t h)>;

struct Row
{
    const char* name;
    int32_t width;
    int32_t height;
    Painter paint;
};

/// A 4 × 4 shadow mask: opaque white where the columns from x0 and rows from y0 (each 2 wide) meet.
Painter mask(int32_t x0, int32_t xCount, int32_t y0, int32_t yCount)
{
    // Example: mask(2, 2, 2, 2) is opaque only where x and y are both 2..3, the lower-right
    // quarter of the 4 × 4 picture; mask(0, 4, 2, 2) fills the two lower rows.
    return [=](int32_t x, int32_t y, int32_t, int32_t)
    { return x >= x0 && x < x0 + xCount && y >= y0 && y < y0 + yCount ? kWhite : kClear; };
}

/// Distance of the pixel centre from the picture centre, pixels.
float radius(int32_t x, int32_t y, int32_t w, int32_t h)
{
    // The 0.5 measures from the pixel's centre: pixel (0, 0) of a 20 × 20 picture lies hypot(9.5,
    // 9.5), about 13.4, from the middle.
    return std::hypot(static_cast<float>(x) + 0.5f - static_cast<float>(w) / 2.0f,
                      static_cast<float>(y) + 0.5f - static_cast<float>(h) / 2.0f);
}

Painter box(bool checked)
{
    return [checked](int32_t x, int32_t y, int32_t w, int32_t h)
    {
        // A 2-pixel outline runs along all four sides; for a 20 × 20 box the check mark adds the
        // filled square of columns and rows 5..14.
        const bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
        const bool mark = checked && x >= 5 && y >= 5 && x < w - 5 && y < h - 5;
        return edge || mark ? kWhite : kClear;
    };
}

Painter radio(bool checked)
{
    return [checked](int32_t x, int32_t y, int32_t w, int32_t h)
    {
        const float r = radius(x, y, w, h);
        // The ring keeps pixels whose centres lie between w/2 - 2 and w/2 from the middle, which
        // is 8 to 10 for a 20-wide radio; the checked dot has radius 4.
        const bool ring = r <= static_cast<float>(w) / 2.0f && r >= static_cast<float>(w) / 2.0f - 2.0f;
        return ring || (checked && r <= 4.0f) ? kWhite : kClear;
    };
}

Painter folder(bool open)
{
    return [open](int32_t x, int32_t y, int32_t w, int32_t h)
    {
        const bool tab = y >= 4 && y < 8 && x >= 2 && x < 12;
        const bool body = y >= 8 && y < h - 3 && x >= 2 && x < w - 2;
        // When open, the lid colour overrides the body colour in rows 8..12. The tab covers rows
        // 4..7 and columns 2..11; the body runs from row 8 to row h - 4.
        const bool lid = open && y >= 8 && y < 13 && x >= 2 && x < w - 2;
        if (lid)
        {
            return Rgba{255, 236, 160, 255};
        }
        return tab || body ? Rgba{230, 190, 70, 255} : kClear;
    };
}

/// A disc of `colour` with a white bar and dot in its middle.
Painter icon(Rgba colour)
{
    return [colour](int32_t x, int32_t y, int32_t w, int32_t h)
    {
        // Pixels further than w/2 - 1 from the middle are clear, which leaves a disc 1 pixel
        // inside the picture's edge.
        if (radius(x, y, w, h) > static_cast<float>(w) / 2.0f - 1.0f)
        {
            return kClear;
        }
        const int32_t cx = w / 2;
        // For the 66 × 66 icons cx is 33, so the bar and the dot span columns 30..36; the bar
        // takes rows 14..39 and the dot rows 46..52.
        const bool bar = std::abs(x - cx) <= 3 && y >= 14 && y < h - 26;
        const bool dot = std::abs(x - cx) <= 3 && y >= h - 20 && y < h - 13;
        return bar || dot ? kWhite : colour;
    };
}

std::vector<Row> rows()
{
    return {
        {"IceWndPartsFace", 3, 3, [](int32_t, int32_t, int32_t, int32_t) { return kWhite; }},
        {"IceWndPartsCursor", 18, 18,
         [](int32_t x, int32_t y, int32_t, int32_t)
         {
             // y / 2 is integer division, so row 10 is cut off after x = 8. The outline (x = 0,
             // the diagonal and the slanted edge) is black and the inside white.
             if (x > y || x + y / 2 > 13)
             {
                 return kClear;
             }
             return x == 0 || x == y || x + y / 2 == 13 ? kBlack : kWhite;
         }},
        {"IceWndPartsClose", 32, 32,
         [](int32_t x, int32_t y, int32_t w, int32_t)
         {
             // Two diagonals, each 5 pixels thick (|x - y| ≤ 2 and its mirror), cut to columns
             // 6..25 of the 32-pixel box.
             const bool cross =
                 (std::abs(x - y) <= 2 || std::abs(x + y - (w - 1)) <= 2) && x >= 6 && x < w - 6;
             return cross ? kWhite : kClear;
         }},
        {"IceWndPartsShadowLT", 4, 4, mask(2, 2, 2, 2)},
        {"IceWndPartsShadowT", 4, 4, mask(0, 4, 2, 2)},
        {"IceWndPartsShadowRT", 4, 4, mask(0, 2, 2, 2)},
        {"IceWndPartsShadowR", 4, 4, mask(0, 2, 0, 4)},
        {"IceWndPartsShadowRB", 4, 4, mask(0, 2, 0, 2)},
        {"IceWndPartsShadowB", 4, 4, mask(0, 4, 0, 2)},
        {"IceWndPartsShadowLB", 4, 4, mask(2, 2, 0, 2)},
        {"IceWndPartsShadowL", 4, 4, mask(2, 2, 0, 4)},
        {"IceWndPartsFldOpen", 26, 26, folder(true)},
        {"IceWndPartsFldClose", 26, 26, folder(false)},
        {"IceWndPartsArrow", 17, 17,
         [](int32_t x, int32_t y, int32_t, int32_t)
         { return x >= 4 && 2 * std::abs(y - 8) <= 12 - x ? kWhite : kClear; }},
        {"IceWndPartsBox", 20, 20, box(false)},
        {"IceWndPartsBoxChecked", 20, 20, box(true)},
        {"IceWndPartsRadio", 20, 20, radio(false)},
        {"IceWndPartsRadioChecked", 20, 20, radio(true)},
        {"IceWndPartsInfo", 66, 66, icon({40, 110, 220, 255})},
        {"IceWndPartsCaution", 66, 66, icon({235, 180, 20, 255})},
        {"IceWndPartsError", 66, 66, icon({210, 40, 40, 255})},
    };
}
} // namespace

const std::vector<IceWndSkin::Part>& IceWndSkin::builtInParts()
{
    // A function-local static is initialised once, on the first call, even when several threads
    // make that call.
    static const std::vector<Part> parts = []
    {
        std::vector<Part> out;
        for (const Row& row : rows())
        {
            // `name` keeps the row's pointer to a string literal, which lives for the whole run.
            Part part{row.name, row.width, row.height, {}};
            // Reserving exactly width × height × 4 bytes means the loop below never reallocates;
            // an icon takes 66 × 66 × 4 = 17424 bytes.
            part.pixels.reserve(static_cast<size_t>(row.width) * static_cast<size_t>(row.height) * 4);
            for (int32_t y = 0; y < row.height; ++y)
            {
                for (int32_t x = 0; x < row.width; ++x)
                {
                    const Rgba c = row.paint(x, y, row.width, row.height);
                    // Bytes go in r, g, b, a order with x running fastest, so a pixel's offset is
                    // (y × width + x) × 4.
                    part.pixels.insert(part.pixels.end(), {c.r, c.g, c.b, c.a});
                }
            }
            out.push_back(std::move(part));
        }
        return out;
    }();
    return parts;
}
