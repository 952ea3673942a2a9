#include "tools/datagen/lib/BitmapFontRender.h"

#include "tools/datagen/lib/DescriptionLines.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <strings.h>

namespace datagen
{
namespace
{
// Empty texels between cells, so filtering never blends a neighbour in.
constexpr uint32_t kPadding = 1;

struct Color
{
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
};

struct Button
{
    std::string name;
    std::string shape;
    Color color;
    std::string label;
};

struct Settings
{
    std::string face;
    std::string fallback;
    /// Text files whose characters the font carries besides its ranges.
    std::vector<std::string> charsOf;
    uint32_t size = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<std::string> languages;
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    std::vector<Button> buttons;
};

std::string utf8(uint32_t c)
{
    std::string s;
    if (c < 0x80)
    {
        s += static_cast<char>(c);
    }
    else if (c < 0x800)
    {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

bool readSetting(Settings& s, const std::string& word, std::istringstream& fields, std::string& complaint)
{
    bool ok = true;
    if (word == "face")
    {
        std::getline(fields >> std::ws, s.face);
        ok = !s.face.empty();
    }
    else if (word == "fallback")
    {
        std::getline(fields >> std::ws, s.fallback);
        ok = !s.fallback.empty();
    }
    else if (word == "charsof")
    {
        const size_t before = s.charsOf.size();
        for (std::string file; fields >> file;)
        {
            s.charsOf.push_back(file);
        }
        ok = s.charsOf.size() > before;
    }
    else if (word == "size")
    {
        ok = static_cast<bool>(fields >> s.size) && s.size > 0 && s.size < 256;
    }
    else if (word == "texture")
    {
        ok = static_cast<bool>(fields >> s.width >> s.height) && s.width > 0 && s.height > 0 &&
             s.width <= 4096 && s.height <= 4096;
    }
    else if (word == "languages")
    {
        for (std::string code; fields >> code;)
        {
            s.languages.push_back(code);
        }
    }
    else if (word == "chars")
    {
        uint32_t first = 0;
        uint32_t last = 0;
        ok = static_cast<bool>(fields >> std::hex >> first >> last) && first <= last && last < 0x10000;
        s.ranges.emplace_back(first, last);
    }
    else if (word == "button")
    {
        Button b;
        std::string rgb;
        ok = static_cast<bool>(fields >> b.name >> b.shape >> rgb) && rgb.size() == 6 &&
             (b.shape == "circle" || b.shape == "rect" || b.shape == "frame");
        if (ok)
        {
            const unsigned long value = std::stoul(rgb, nullptr, 16);
            b.color = {static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
                       static_cast<uint8_t>(value)};
            fields >> b.label;
            s.buttons.push_back(b);
        }
    }
    else
    {
        ok = false;
    }
    if (!ok)
    {
        complaint = "bad \"" + word + "\" setting";
    }
    return ok;
}

bool parseSettings(std::string_view description, Settings& s, std::string& error)
{
    if (!forEachDescriptionLine(
            description, error,
            [&s](const std::string& word, std::istringstream& fields, std::string& complaint)
            { return readSetting(s, word, fields, complaint); }))
    {
        return false;
    }
    if (s.face.empty() || s.size == 0 || s.width == 0)
    {
        error = "face, size and texture are required";
        return false;
    }
    return true;
}

// The file of an installed face, found by its family name; a substitute face is refused.
bool searchFace(const std::string& family, std::string& file)
{
    // A configuration of our own, destroyed after the search: the library's default one lives until exit.
    const std::unique_ptr<FcConfig, void (*)(FcConfig*)> config(FcInitLoadConfigAndFonts(), FcConfigDestroy);
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    if (config == nullptr || pattern == nullptr)
    {
        if (pattern != nullptr)
        {
            FcPatternDestroy(pattern);
        }
        return false;
    }
    FcConfigSubstitute(config.get(), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config.get(), pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr)
    {
        return false;
    }
    FcChar8* path = nullptr;
    FcChar8* found = nullptr;
    // A face has a name in each of its languages, the locale's first: any of them may be the one asked for.
    // A name may ask for a style after the family ("DejaVu Sans:bold"); only the family must be named.
    const std::string familyName = family.substr(0, family.find(':'));
    bool named = false;
    for (int n = 0; !named && FcPatternGetString(match, FC_FAMILY, n, &found) == FcResultMatch; ++n)
    {
        named = strcasecmp(reinterpret_cast<const char*>(found), familyName.c_str()) == 0;
    }
    const bool ok = named && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch;
    if (ok)
    {
        file = reinterpret_cast<const char*>(path);
    }
    FcPatternDestroy(match);
    return ok;
}

/// searchFace, once per family: loading the font configuration takes far longer than drawing a label.
bool findFace(const std::string& family, std::string& file)
{
    static std::mutex lock;
    static std::map<std::string, std::string> found;
    const std::lock_guard<std::mutex> guard(lock);
    if (const auto known = found.find(family); known != found.end())
    {
        file = known->second;
        return !file.empty();
    }
    std::string path;
    const bool ok = searchFace(family, path);
    found.emplace(family, ok ? path : std::string());
    file = path;
    return ok;
}

// The texture: cells placed left to right in rows.
class Canvas
{
public:
    Canvas(uint32_t width, uint32_t height)
        : mWidth(width), mHeight(height), mTexels(size_t{width} * height * 4)
    {
    }

    bool place(uint32_t w, uint32_t h, uint16_t& x, uint16_t& y)
    {
        if (mX + w + kPadding > mWidth)
        {
            mX = 0;
            mY += mRowHeight + kPadding;
            mRowHeight = 0;
        }
        if (w + kPadding > mWidth || mY + h + kPadding > mHeight)
        {
            return false;
        }
        x = static_cast<uint16_t>(mX + kPadding);
        y = static_cast<uint16_t>(mY + kPadding);
        mX += w + kPadding;
        mRowHeight = std::max(mRowHeight, h);
        return true;
    }

    void put(uint32_t x, uint32_t y, Color c, uint8_t alpha)
    {
        uint8_t* texel = &mTexels[(size_t{y} * mWidth + x) * 4];
        texel[0] = c.b;
        texel[1] = c.g;
        texel[2] = c.r;
        texel[3] = alpha;
    }

    std::vector<uint8_t> take() { return std::move(mTexels); }

private:
    uint32_t mWidth;
    uint32_t mHeight;
    std::vector<uint8_t> mTexels;
    uint32_t mX = 0;
    uint32_t mY = 0;
    uint32_t mRowHeight = 0;
};

struct FreeType
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~FreeType()
    {
        if (face != nullptr)
        {
            FT_Done_Face(face);
        }
        if (library != nullptr)
        {
            FT_Done_FreeType(library);
        }
    }
};

float clamp01(float v)
{
    return std::min(1.0f, std::max(0.0f, v));
}

// Coverage of a shape in a size × size cell at the texel centre (x, y).
float shapeCoverage(const std::string& shape, uint32_t size, float x, float y)
{
    const float half = static_cast<float>(size) / 2.0f;
    const float dx = std::fabs(x - half);
    const float dy = std::fabs(y - half);
    if (shape == "circle")
    {
        return clamp01(half - std::sqrt(dx * dx + dy * dy) + 0.5f);
    }
    if (shape == "frame")
    {
        const float outer = std::max(dx, dy * 1.4f);
        return outer < half && outer >= half - 1.5f ? 1.0f : 0.0f;
    }
    // A rectangle with rounded corners.
    const float radius = half / 2.0f;
    const float cx = std::max(0.0f, dx - (half - radius));
    const float cy = std::max(0.0f, dy - (half - radius));
    return clamp01(radius - std::sqrt(cx * cx + cy * cy) + 0.5f);
}

// The label's coverage in a width × height cell, centred, its letters `pixels` high at most and narrower
// than the cell; 0 outside its strokes.
/// The code points of a UTF-8 text; a byte that starts no well-formed sequence stands for itself.
std::vector<uint32_t> codePoints(const std::string& text)
{
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();)
    {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t bytes = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        uint32_t c = bytes == 1 ? lead : lead & (0x3Fu >> (bytes - 1));
        bool wellFormed = bytes == 1 || i + bytes <= text.size();
        for (size_t k = 1; wellFormed && k < bytes; ++k)
        {
            const auto next = static_cast<unsigned char>(text[i + k]);
            wellFormed = (next & 0xC0) == 0x80;
            c = c << 6 | (next & 0x3Fu);
        }
        out.push_back(wellFormed ? c : lead);
        i += wellFormed ? bytes : 1;
    }
    return out;
}

std::vector<float> labelCoverage(FT_Face face, const std::string& label, uint32_t width, uint32_t height,
                                 uint32_t pixels, uint32_t* drawnPixels = nullptr)
{
    std::vector<float> cover(size_t{width} * height, 0.0f);
    if (label.empty())
    {
        if (drawnPixels != nullptr)
        {
            *drawnPixels = pixels;
        }
        return cover;
    }
    const auto measure = [&]
    {
        int32_t advance = 0;
        for (const uint32_t c : codePoints(label))
        {
            if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0)
            {
                advance += static_cast<int32_t>(face->glyph->advance.x >> 6);
            }
        }
        return advance;
    };
    pixels = std::max(1u, pixels);
    FT_Set_Pixel_Sizes(face, 0, pixels);
    // A tenth of the cell is kept free at the sides.
    const auto room = static_cast<int32_t>(width * 9u / 10u);
    int32_t textWidth = measure();
    if (textWidth > room && textWidth > 0)
    {
        // Straight to about the size that fits; the steps below take off what rounding leaves.
        pixels = std::max(1u, static_cast<uint32_t>(int64_t{pixels} * room / textWidth));
        FT_Set_Pixel_Sizes(face, 0, pixels);
        textWidth = measure();
    }
    while (textWidth > room && pixels > 1)
    {
        --pixels;
        FT_Set_Pixel_Sizes(face, 0, pixels);
        textWidth = measure();
    }
    if (drawnPixels != nullptr)
    {
        *drawnPixels = pixels;
    }
    const int32_t capHeight = static_cast<int32_t>(pixels * 7 / 10);
    int32_t penX = (static_cast<int32_t>(width) - textWidth) / 2;
    const int32_t baseline = (static_cast<int32_t>(height) + capHeight) / 2;
    for (const uint32_t c : codePoints(label))
    {
        if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0)
        {
            continue;
        }
        const FT_GlyphSlot g = face->glyph;
        for (uint32_t row = 0; row < g->bitmap.rows; ++row)
        {
            for (uint32_t col = 0; col < g->bitmap.width; ++col)
            {
                const int32_t x = penX + g->bitmap_left + static_cast<int32_t>(col);
                const int32_t y = baseline - g->bitmap_top + static_cast<int32_t>(row);
                if (x >= 0 && y >= 0 && x < static_cast<int32_t>(width) && y < static_cast<int32_t>(height))
                {
                    cover[static_cast<size_t>(y) * width + static_cast<size_t>(x)] =
                        g->bitmap.buffer[row * static_cast<uint32_t>(g->bitmap.pitch) + col] / 255.0f;
                }
            }
        }
        penX += static_cast<int32_t>(g->advance.x >> 6);
    }
    return cover;
}

/// The ink of a text drawn with hinted one-bit glyphs: a box of the rendered strokes, pen origin at 0.
struct PixelInk
{
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
};

/// Walks the one-bit glyphs of `label` at the face's current size: `texel(x, y)` for every stroke texel,
/// x from the pen's start and y from the baseline (down positive). The ink box of what was walked.
template <typename Texel> PixelInk walkPixelGlyphs(FT_Face face, const std::string& label, Texel texel)
{
    PixelInk ink{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    int32_t pen = 0;
    for (const uint32_t c : codePoints(label))
    {
        if (FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
        {
            continue;
        }
        const FT_GlyphSlot g = face->glyph;
        for (uint32_t row = 0; row < g->bitmap.rows; ++row)
        {
            const uint8_t* bits = g->bitmap.buffer + row * static_cast<uint32_t>(g->bitmap.pitch);
            for (uint32_t col = 0; col < g->bitmap.width; ++col)
            {
                if ((bits[col / 8] >> (7 - col % 8) & 1) != 0)
                {
                    const int32_t x = pen + g->bitmap_left + static_cast<int32_t>(col);
                    const int32_t y = static_cast<int32_t>(row) - g->bitmap_top;
                    ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
                           std::max(ink.bottom, y + 1)};
                    texel(x, y);
                }
            }
        }
        pen += static_cast<int32_t>(g->advance.x >> 6);
    }
    return ink.left > ink.right ? PixelInk{} : ink;
}

// A face of the installed family, opened; false with `error` set when it is not installed.
bool openFace(const std::string& family, FreeType& ft, std::string& error)
{
    std::string file;
    if (!findFace(family, file))
    {
        error = "the face \"" + family + "\" is not installed";
        return false;
    }
    if (FT_Init_FreeType(&ft.library) != 0 || FT_New_Face(ft.library, file.c_str(), 0, &ft.face) != 0)
    {
        error = "the face file " + file + " cannot be read";
        return false;
    }
    return true;
}

// A face of the installed family, opened at `pixels`; false with `error` set when it cannot be.
bool openFaceAt(const std::string& family, uint32_t pixels, FreeType& ft, std::string& error)
{
    if (!openFace(family, ft, error))
    {
        return false;
    }
    if (FT_Set_Pixel_Sizes(ft.face, 0, pixels) != 0)
    {
        error = "the face \"" + family + "\" has no size " + std::to_string(pixels);
        return false;
    }
    return true;
}

// The characters the font carries, in order and each once: its ranges', then those the "charsof" files use
// (controls left out), the files read from `folder`. False, with `error` set, when a file cannot be read.
bool charactersOf(const Settings& s, const std::filesystem::path& folder, std::vector<uint32_t>& out,
                  std::string& error)
{
    std::set<uint32_t> seen;
    const auto add = [&](uint32_t c)
    {
        if (seen.insert(c).second)
        {
            out.push_back(c);
        }
    };
    for (const auto& [first, last] : s.ranges)
    {
        for (uint32_t c = first; c <= last; ++c)
        {
            add(c);
        }
    }
    for (const std::string& name : s.charsOf)
    {
        std::ifstream in(folder / name, std::ios::binary);
        if (!in)
        {
            error = "cannot read " + name + ", whose characters the font carries";
            return false;
        }
        const std::string text(std::istreambuf_iterator<char>(in), {});
        for (const uint32_t c : codePoints(text))
        {
            if (c >= 0x20 && c != 0x7F && c < 0x10000)
            {
                add(c);
            }
        }
    }
    return true;
}
} // namespace

bool isFaceInstalled(const std::string& family)
{
    std::string file;
    return findFace(family, file);
}

bool renderLabel(const std::string& family, const std::string& label, uint32_t width, uint32_t height,
                 std::vector<float>& coverage, std::string& error, uint32_t letterTenths)
{
    return renderLabelAt(family, label, width, height, height * letterTenths / 10u, coverage, error);
}

bool renderLabelAt(const std::string& family, const std::string& label, uint32_t width, uint32_t height,
                   uint32_t pixels, std::vector<float>& coverage, std::string& error, LabelSize* size)
{
    FreeType ft;
    if (!openFace(family, ft, error))
    {
        return false;
    }
    // Smaller letters where the text would be wider than the cell.
    uint32_t drawn = 0;
    coverage = labelCoverage(ft.face, label, width, height, pixels, &drawn);
    if (size != nullptr)
    {
        *size = {std::max(1u, pixels), drawn};
    }
    return true;
}

bool renderPixelLabel(const std::string& family, const std::string& label, uint32_t width, uint32_t height,
                      uint32_t pixels, std::vector<float>& coverage, std::string& error, LabelSize* size)
{
    FreeType ft;
    if (!openFace(family, ft, error))
    {
        return false;
    }
    coverage.assign(size_t{width} * height, 0.0f);
    // Hinted strokes lose their shape below this size; such a text is refused rather than shown as specks.
    constexpr uint32_t kSmallestPixels = 7;
    PixelInk ink;
    // The largest size whose ink fits the box's height: what the box asks for, whatever its width.
    uint32_t asked = 0;
    for (; pixels >= kSmallestPixels; --pixels)
    {
        FT_Set_Pixel_Sizes(ft.face, 0, pixels);
        ink = walkPixelGlyphs(ft.face, label, [](int32_t, int32_t) {});
        const bool fitsHeight = ink.height() <= static_cast<int32_t>(height);
        asked = asked == 0 && fitsHeight ? pixels : asked;
        if (ink.width() <= static_cast<int32_t>(width) && fitsHeight)
        {
            break;
        }
    }
    if (pixels < kSmallestPixels)
    {
        error = "\"" + label + "\" does not fit " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels in readable letters";
        return false;
    }
    if (size != nullptr)
    {
        *size = {asked, pixels};
    }
    // The capitals stand in the middle of the box, so words of one row share a baseline; ink that would
    // leave the box (a descender, a bracket) moves it back in.
    FT_Load_Char(ft.face, 'H', FT_LOAD_RENDER | FT_LOAD_TARGET_MONO);
    const auto cap = static_cast<int32_t>(ft.face->glyph->bitmap_top);
    int32_t baseline = (static_cast<int32_t>(height) + cap) / 2;
    baseline = std::min(baseline, static_cast<int32_t>(height) - ink.bottom);
    baseline = std::max(baseline, -ink.top);
    const int32_t originX = (static_cast<int32_t>(width) - ink.width()) / 2 - ink.left;
    (void)walkPixelGlyphs(ft.face, label,
                          [&](int32_t x, int32_t y)
                          {
                              coverage[static_cast<size_t>(baseline + y) * width +
                                       static_cast<size_t>(originX + x)] = 1.0f;
                          });
    return true;
}

bool renderBitmapFont(std::string_view description, BitmapFontDesc& font, std::string& error,
                      const std::filesystem::path& folder)
{
    Settings s;
    std::vector<uint32_t> characters;
    FreeType ft;
    if (!parseSettings(description, s, error) || !charactersOf(s, folder, characters, error) ||
        !openFaceAt(s.face, s.size, ft, error))
    {
        return false;
    }
    // The fallback face draws what the first face lacks; without it those characters are left out.
    FreeType second;
    const bool fallbackMissing = !s.fallback.empty() && !isFaceInstalled(s.fallback);
    if (!s.fallback.empty() && !fallbackMissing && !openFaceAt(s.fallback, s.size, second, error))
    {
        return false;
    }
    font = {};
    font.ascent = static_cast<int32_t>(ft.face->size->metrics.ascender);
    font.descent = static_cast<int32_t>(-ft.face->size->metrics.descender);
    font.width = s.width;
    font.height = s.height;
    font.nominalSize = s.size;
    for (const std::string& code : s.languages)
    {
        font.languages.push_back({code, 0});
    }
    std::vector<BitmapFontGlyph>& glyphs = font.tables.emplace_back();
    Canvas canvas(s.width, s.height);
    const std::string overflow = "the glyphs do not fit the texture";

    size_t leftOut = 0;
    for (const uint32_t c : characters)
    {
        FT_Face face = ft.face;
        if (FT_Get_Char_Index(face, c) == 0)
        {
            face = second.face;
            leftOut += fallbackMissing ? 1 : 0;
        }
        if (face == nullptr || FT_Get_Char_Index(face, c) == 0 || FT_Load_Char(face, c, FT_LOAD_RENDER) != 0)
        {
            continue;
        }
        const FT_GlyphSlot g = face->glyph;
        BitmapFontGlyph glyph;
        glyph.name = utf8(c);
        glyph.cell.advance = static_cast<int32_t>(g->advance.x);
        if (g->bitmap.width > 0 && g->bitmap.rows > 0)
        {
            if (!canvas.place(g->bitmap.width, g->bitmap.rows, glyph.cell.x, glyph.cell.y))
            {
                error = overflow;
                return false;
            }
            for (uint32_t row = 0; row < g->bitmap.rows; ++row)
            {
                for (uint32_t col = 0; col < g->bitmap.width; ++col)
                {
                    canvas.put(glyph.cell.x + col, glyph.cell.y + row, Color{},
                               g->bitmap.buffer[row * static_cast<uint32_t>(g->bitmap.pitch) + col]);
                }
            }
            // The layout draws a cell of w × h texels on a quad w − 1 pixels wide and h − 1 high: one
            // clear texel of the padding on the right and below makes every row and column of the glyph
            // land on a pixel of its own (point-sampled, a 1:1 quad one pixel short drops a row and a
            // column: the bars of "E", the foot of "L").
            glyph.cell.width = static_cast<int16_t>(g->bitmap.width + 1);
            glyph.cell.height = static_cast<int16_t>(g->bitmap.rows + 1);
            glyph.cell.offsetX = static_cast<int16_t>(g->bitmap_left * 64);
            glyph.cell.offsetY = static_cast<int16_t>(g->bitmap_top * 64);
        }
        glyphs.push_back(glyph);
    }
    if (leftOut > 0)
    {
        std::fprintf(
            stderr,
            "datagen: the fallback face \"%s\" is not installed: %zu characters of the bitmap font are "
            "left out and draw as its \"Invalid\" glyph\n",
            s.fallback.c_str(), leftOut);
    }

    // Pictures one line high, standing on the descent like a capital letter of the line's full height.
    const auto cell = static_cast<uint32_t>((font.ascent + font.descent + 63) / 64);
    for (const Button& b : s.buttons)
    {
        BitmapFontGlyph glyph;
        glyph.name = b.name;
        if (!canvas.place(cell, cell, glyph.cell.x, glyph.cell.y))
        {
            error = overflow;
            return false;
        }
        const std::vector<float> label =
            labelCoverage(ft.face, b.label, cell, cell, cell * (b.label.size() == 1 ? 7u : 5u) / 10u);
        for (uint32_t y = 0; y < cell; ++y)
        {
            for (uint32_t x = 0; x < cell; ++x)
            {
                const float shape =
                    shapeCoverage(b.shape, cell, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                const float text = label[size_t{y} * cell + x];
                const auto mix = [text](uint8_t v)
                { return static_cast<uint8_t>(std::lround(v + (255.0f - v) * text)); };
                canvas.put(glyph.cell.x + x, glyph.cell.y + y,
                           Color{mix(b.color.r), mix(b.color.g), mix(b.color.b)},
                           static_cast<uint8_t>(std::lround(shape * 255.0f)));
            }
        }
        glyph.cell.width = static_cast<int16_t>(cell);
        glyph.cell.height = static_cast<int16_t>(cell);
        glyph.cell.advance = static_cast<int32_t>((cell + 1) * 64);
        glyph.cell.offsetY = static_cast<int16_t>((cell * 64 - static_cast<uint32_t>(font.descent)) & ~63u);
        glyphs.push_back(glyph);
    }
    font.pixels = canvas.take();
    return true;
}

} // namespace datagen
