#include "tools/datagen/lib/ObjSeqWords.h"

#include "tools/datagen/lib/BitmapFontRender.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <set>

namespace datagen
{
namespace
{
/// Transparent texels between regions, so filtering never reads a neighbour.
constexpr uint32_t kGap = 2;
/// Rows of words are packed up to this width (wider when the base texture or one word is wider).
constexpr uint32_t kShelfWidth = 512;
constexpr uint32_t kLargestSide = 4096;
/// The letters' height in tenths of a line's.
constexpr uint32_t kLetterTenths = 8;
/// A text of several lines (`\n` between them) gives each line at most this many pixels.
constexpr uint32_t kMostLinePixels = 12;
/// A one-line word drawn in one-bit strokes: a face of this many pixels, whose capitals are 7 pixels high
/// (the 8-pixel rows of the menus and the HUD) and whose descenders reach 2 pixels under them; a box too
/// small for it gets a smaller face.
constexpr uint32_t kPixelLetters = 10;

struct Region
{
    uint32_t x = 0, y = 0, width = 0, height = 0;
};

uint32_t texels(float pixels, uint32_t texelsPerPixel)
{
    return std::max(1u, static_cast<uint32_t>(std::ceil(pixels * static_cast<float>(texelsPerPixel))));
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text.compare(i, 2, "\\n") == 0)
        {
            lines.emplace_back();
            ++i;
        }
        else
        {
            lines.back() += text[i];
        }
    }
    return lines;
}

/// One line of words: in hinted one-bit strokes where `pixel` names a face (letters up to `pixels` high),
/// smooth letters of `pixels` otherwise; both smaller where the line is too wide for the box.
bool lineCoverage(const std::string& face, const std::string* pixel, const std::string& text, uint32_t width,
                  uint32_t height, uint32_t pixels, std::vector<float>& cover, LabelSize& size,
                  std::string& error)
{
    return pixel != nullptr ? renderPixelLabel(*pixel, text, width, height, pixels, cover, error, &size)
                            : renderLabelAt(face, text, width, height, pixels, cover, error, &size);
}

/// The letters a line box of `height` texels gives: a one-bit face's pixels, or a smooth face's letters
/// eight tenths of the box.
uint32_t lettersFor(const std::string* pixel, uint32_t height)
{
    return pixel != nullptr ? height : height * kLetterTenths / 10u;
}

/// The words' coverage of a width × height region: one line centred, or several lines of equal height,
/// as a block centred in the region. `drawn` receives the sizes its lines were drawn at.
bool wordCoverage(const std::string& face, const std::string* pixel, const std::string& text, uint32_t width,
                  uint32_t height, uint32_t texelsPerPixel, uint32_t linePitch, std::vector<float>& cover,
                  ObjSeqWordDrawn& drawn, std::string& error)
{
    const std::vector<std::string> lines = linesOf(text);
    LabelSize size;
    if (lines.size() == 1)
    {
        const uint32_t letters = pixel != nullptr ? kPixelLetters : lettersFor(pixel, height);
        if (!lineCoverage(face, pixel, text, width, height, letters, cover, size, error))
        {
            return false;
        }
        drawn.asked = size.asked;
        drawn.lines = {size.drawn};
        return true;
    }
    const auto count = static_cast<uint32_t>(lines.size());
    const uint32_t letterHeight = kMostLinePixels * texelsPerPixel;
    const uint32_t lineHeight =
        linePitch != 0 ? linePitch * texelsPerPixel : std::min(height / count, letterHeight);
    if (lineHeight == 0 || lineHeight * count > height)
    {
        error = "too many lines for the height";
        return false;
    }
    // Each line's letters fill a box of at most a 12-pixel line's height, in the middle of its pitch.
    const uint32_t boxHeight = std::min(lineHeight, letterHeight);
    const uint32_t top = (height - lineHeight * count) / 2 + (lineHeight - boxHeight) / 2;
    // Every line of one text at one size: a line too wide for the box at the size the others have would
    // otherwise stand out smaller than its neighbours. The size the box gives the text is the one every
    // line's letters fit its height at.
    std::vector<std::vector<float>> shown(count);
    const uint32_t letters = lettersFor(pixel, boxHeight);
    drawn.asked = letters;
    uint32_t shared = letters;
    drawn.lines.assign(count, 0);
    for (uint32_t n = 0; n < count; ++n)
    {
        if (!lineCoverage(face, pixel, lines[n], width, boxHeight, letters, shown[n], size, error))
        {
            return false;
        }
        drawn.asked = std::min(drawn.asked, size.asked);
        shared = std::min(shared, size.drawn);
        drawn.lines[n] = size.drawn;
    }
    cover.assign(size_t{width} * height, 0.0f);
    for (uint32_t n = 0; n < count; ++n)
    {
        if (drawn.lines[n] != shared)
        {
            if (!lineCoverage(face, pixel, lines[n], width, boxHeight, shared, shown[n], size, error))
            {
                return false;
            }
            drawn.lines[n] = size.drawn;
        }
        std::copy(shown[n].begin(), shown[n].end(),
                  cover.begin() + static_cast<std::ptrdiff_t>(size_t{top + n * lineHeight} * width));
    }
    return true;
}

/// Whether the Japanese face is installed; the first time a process misses a face, one line says so.
bool japaneseFaceReady(const std::string& face)
{
    if (isFaceInstalled(face))
    {
        return true;
    }
    static std::mutex lock;
    static std::set<std::string> said;
    const std::lock_guard<std::mutex> guard(lock);
    if (said.insert(face).second)
    {
        std::fprintf(
            stderr,
            "datagen: the Japanese face \"%s\" is not installed: the Japanese sets show their English "
            "words (install fonts-ipafont-gothic)\n",
            face.c_str());
    }
    return false;
}
} // namespace

bool objSeqPaintWords(ObjSeqDesc& desc, const std::vector<ObjSeqWordDesc>& words, std::string& error,
                      const ObjSeqWordFaces& faces, std::vector<ObjSeqWordDrawn>* drawn)
{
    if (words.empty())
    {
        return true;
    }
    const uint32_t baseWidth = desc.width;
    const uint32_t baseHeight = desc.height;
    uint32_t shelf = std::max(kShelfWidth, baseWidth);
    for (const ObjSeqWordDesc& word : words)
    {
        shelf = std::max(shelf, texels(word.width, word.texelsPerPixel) + kGap);
    }
    // Shelves of regions below the base texture, left to right.
    std::vector<Region> regions;
    uint32_t x = 0;
    uint32_t y = baseHeight == 0 ? 0 : baseHeight + kGap;
    uint32_t rowHeight = 0;
    uint32_t width = baseWidth;
    for (const ObjSeqWordDesc& word : words)
    {
        const Region r{0, 0, texels(word.width, word.texelsPerPixel), texels(word.height, word.texelsPerPixel)};
        if (x + r.width > shelf)
        {
            x = 0;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        regions.push_back({x, y, r.width, r.height});
        x += r.width + kGap;
        rowHeight = std::max(rowHeight, r.height);
        width = std::max(width, x);
    }
    const uint32_t height = y + rowHeight;
    if (width > kLargestSide || height > kLargestSide)
    {
        error = "the words do not fit a texture of " + std::to_string(kLargestSide) + " texels a side";
        return false;
    }

    // The grown texture: the base texels where they were, transparent elsewhere.
    const uint32_t normalFill = desc.normal.empty() ? 0xFF8080FFu : desc.normal.front();
    std::vector<uint32_t> colour(size_t{width} * height, 0u);
    std::vector<uint32_t> normal(size_t{width} * height, normalFill);
    for (uint32_t row = 0; row < baseHeight; ++row)
    {
        std::copy_n(desc.colour.begin() + static_cast<std::ptrdiff_t>(size_t{row} * baseWidth), baseWidth,
                    colour.begin() + static_cast<std::ptrdiff_t>(size_t{row} * width));
        std::copy_n(desc.normal.begin() + static_cast<std::ptrdiff_t>(size_t{row} * baseWidth), baseWidth,
                    normal.begin() + static_cast<std::ptrdiff_t>(size_t{row} * width));
    }

    // The other quads sample the base texture's texel centres, inside their old picture.
    std::vector<bool> isWord(desc.meshes.size(), false);
    for (const ObjSeqWordDesc& word : words)
    {
        if (word.mesh < isWord.size())
        {
            isWord[word.mesh] = true;
        }
    }
    for (size_t m = 0; m < desc.meshes.size(); ++m)
    {
        if (isWord[m] || baseWidth == 0 || baseHeight == 0)
        {
            continue;
        }
        for (ObjSeqVertexDesc& v : desc.meshes[m].vertices)
        {
            v.u = (0.5f + v.u * static_cast<float>(baseWidth - 1)) / static_cast<float>(width);
            v.v = (0.5f + v.v * static_cast<float>(baseHeight - 1)) / static_cast<float>(height);
        }
    }

    for (size_t i = 0; i < words.size(); ++i)
    {
        const ObjSeqWordDesc& word = words[i];
        const Region& r = regions[i];
        std::vector<float> cover;
        const bool japanese = !word.japanese.empty() && japaneseFaceReady(faces.japanese);
        // A word drawn one texel a pixel is point-sampled: smooth letters of a few pixels turn to grey
        // specks there, hinted one-bit strokes stay whole at every window size. The Japanese face has no
        // hinting for such sizes, so its words stay smooth.
        const std::string* pixel = word.texelsPerPixel == 1 && !japanese ? &faces.pixel : nullptr;
        ObjSeqWordDrawn sizes{japanese ? word.japanese : word.text, 0, {}};
        if (!wordCoverage(japanese ? faces.japanese : faces.latin, pixel, sizes.text, r.width, r.height,
                          word.texelsPerPixel, word.linePitch, cover, sizes, error))
        {
            error = "the word \"" + word.text + "\": " + error;
            return false;
        }
        if (drawn != nullptr)
        {
            drawn->push_back(std::move(sizes));
        }
        const uint32_t alpha = word.colour >> 24;
        for (uint32_t row = 0; row < r.height; ++row)
        {
            for (uint32_t col = 0; col < r.width; ++col)
            {
                const float c = cover[size_t{row} * r.width + col];
                const auto a = static_cast<uint32_t>(std::lround(static_cast<float>(alpha) * c));
                // The letters' colour under every texel, so filtering at their edges never darkens them.
                colour[size_t{r.y + row} * width + r.x + col] = a << 24 | (word.colour & 0xFFFFFFu);
            }
        }
        if (word.mesh < desc.meshes.size())
        {
            desc.meshes[word.mesh] = objSeqQuad(
                word.width, word.height, static_cast<float>(r.x) / width, static_cast<float>(r.y) / height,
                static_cast<float>(r.x + r.width) / width, static_cast<float>(r.y + r.height) / height);
        }
    }
    desc.width = width;
    desc.height = height;
    desc.colour = std::move(colour);
    desc.normal = std::move(normal);
    return true;
}

} // namespace datagen
