// The bitmap-font text layout of the font engine: glyphs from a pre-drawn font texture, whole-pixel
// placement, and one sprite layer per run of one colour.

#include "engine/render/IceBitmapFont.h"
#include "engine/render/IceMeshSet.h"
#include "engine/render/IceSFontEng.h"
#include "engine/render/IceTextMarkup.h"
#include "engine/render/IceTextSprite.h"

#include "engine/core/IceNameHash.h"
#include "engine/core/IceRes.h"
#include "engine/core/IceSResPool.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace
{
/// Alignment indices 0, 1, 2 (left, centre, right; top, centre, bottom) as fractions of the extent.
constexpr float kAlignFactors[] = {0.0f, 0.5f, 1.0f};
// Only centre alignment also adds the font's centringOffset in finishText.
constexpr int32_t kVAlignCentre = 1;

constexpr uint32_t kQuadVertices = 4;
constexpr uint32_t kQuadIndices = 6;
/// Each run's mesh has 16-bit indices: text past this many quads is cut, never wrapped onto quad 0.
constexpr std::size_t kMaxQuads = (std::size_t{std::numeric_limits<uint16_t>::max()} + 1) / kQuadVertices;

// A tab is drawn with the space glyph and advances four of its widths.
constexpr int32_t kTabSpaces = 4;
// Glyph and line metrics are in 26.6 fixed point, 64 units to a pixel.
constexpr float k26Dot6 = 64.0f;

// An index outside 0..2 falls back to 0, left or top.
float alignFactor(int32_t index)
{
    return index >= 0 && index < static_cast<int32_t>(std::size(kAlignFactors)) ? kAlignFactors[index] : 0.0f;
}

float tagNumber(const std::string& text)
{
    return IceVariant(text.c_str()).getFloat();
}

/// A 26.6 line metric as whole pixels, rounded half up.
float linePixels(int32_t metric)
{
    // For example, a metric of 1000 gives 15.625 + 0.5, which floors to 16.
    return std::floor(static_cast<float>(metric) / k26Dot6 + 0.5f);
}

// A texture side of zero gives 0, so every texture coordinate collapses to 0 instead of dividing
// by zero.
float inverseSide(uint32_t side)
{
    return side != 0 ? 1.0f / static_cast<float>(side) : 0.0f;
}

/// Vertices from `first` on are drawn in `colour`, up to the next run's first vertex.
struct IceColourRun
{
    // An index into mVertices; runs are appended in nondecreasing order of first.
    std::size_t first = 0;
    IceColor colour;
};
} // namespace

/// One call of layoutBitmapText: the pen, the lines so far and the colour runs.
class IceSFontEng::IceBitmapLayout
{
public:
    IceBitmapLayout(IceSFontEng& eng, IceTextSprite& sprite, const IceBitmapFont& font, IceBMPGlyphTable table,
                    int32_t hAlign)
        : mEng(eng), mSprite(sprite), mFont(font), mTable(table), mHFactor(alignFactor(hAlign)),
          mAscent(font.ascent()), mLineHeight(linePixels(font.ascent() + font.descent())),
          mInvWidth(inverseSide(font.textureWidth())), mInvHeight(inverseSide(font.textureHeight()))
    {
    }

    void run(const char* text, int32_t vAlign, const IceTextVariables& variables);

private:
    // Next keeps reading, Stop ends the text and keeps what was laid out, and Fail discards the
    // whole layout.
    enum class Step
    {
        Next,
        Stop,
        Fail,
    };

    /// Applies the tag just read; true when it gave a glyph text to draw next, left in mGlyphText.
    bool applyTag(IceTextMarkup& reader);
    void tagColor(const std::vector<std::string>& c);
    Step addGlyph(std::string_view text);
    bool lineEmpty() const { return mVertices.size() == mLineStart; }
    void breakLine(bool withGap);
    void dropLine();
    void finishText(int32_t vAlign);
    void buildLayers();

    IceSFontEng& mEng;
    IceTextSprite& mSprite;
    const IceBitmapFont& mFont;
    const IceBMPGlyphTable mTable;
    const float mHFactor;
    const int32_t mAscent;
    const float mLineHeight;
    const float mInvWidth;
    const float mInvHeight;

    float mPenX = 0.0f;
    float mPenY = 0.0f;
    float mWidest = 0.0f;
    /// Bottom of the last finished line, without its gap.
    float mTextBottom = 0.0f;
    /// First vertex and first character box of the line in progress.
    std::size_t mLineStart = 0;
    std::size_t mBoxStart = 0;
    // Set when the line in progress was removed for lack of height, so finishText does not close
    // it again.
    bool mLineDropped = false;
    std::vector<IceMeshSet::Vertex> mVertices;
    std::vector<IceColourRun> mRuns;
    std::vector<std::string> mComponents;
    std::string mGlyphText;
};

// Returns without touching the sprite when no bitmap font has the face's name or the font has no
// table for the current language.
void IceSFontEng::layoutBitmapText(IceTextSprite& sprite, int32_t hAlign, int32_t vAlign, const char* text,
                                   const IceTextVariables& variables)
{
    const IceSResPool* pool = IceSResPool::instance();
    // Another kind of resource may share the name; it is no font.
    const auto* font =
        pool != nullptr ? dynamic_cast<const IceBitmapFont*>(pool->findResource(sprite.mFace.nameHash())) : nullptr;
    if (font == nullptr)
    {
        return;
    }
    const IceBMPGlyphTable table = font->findGlyphTable(mLanguage.nameHash());
    if (table.isNull())
    {
        return;
    }
    IceBitmapLayout(*this, sprite, *font, table, hAlign).run(text, vAlign, variables);
}

void IceSFontEng::IceBitmapLayout::run(const char* text, int32_t vAlign, const IceTextVariables& variables)
{
    // Resets each engine stack to one base entry: the font's nominal size, the sprite's colour and
    // its face.
    mEng.mSizeStack.assign(1, static_cast<float>(mFont.nominalSize()));
    mEng.mColourStack.assign(1, mSprite.mColour);
    mEng.mFaceStack.assign(1, mSprite.mFace);
    // The first run starts at vertex 0 in the base colour; colour tags append further runs.
    mRuns.push_back({0, mEng.mColourStack.back()});
    mSprite.clearLayout();

    IceTextMarkup reader(text, variables);
    // Tags are read only when mMarkup is 1.
    const bool markup = mSprite.mMarkup == 1;
    while (true)
    {
        bool fromTag = false;
        if (markup)
        {
            // Consumes tags until one supplies a glyph (emoji) or none are left; a glyph from a
            // tag is drawn in place of the next character.
            while (!fromTag && reader.readTag(mComponents))
            {
                fromTag = applyTag(reader);
            }
        }
        if (!fromTag)
        {
            if (reader.atEnd())
            {
                break;
            }
            if (reader.atLineFeed())
            {
                reader.skipByte();
                // A final line feed opens no empty last line.
                if (reader.atEnd())
                {
                    break;
                }
                // Lines broken by a line feed or by wrapping get the sprite's line gap; only the
                // last line, closed in finishText, gets none.
                breakLine(true);
                continue;
            }
            bool pictograph = false;
            mGlyphText.assign(reader.readChar(pictograph));
        }
        const Step step = addGlyph(mGlyphText);
        if (step == Step::Fail)
        {
            // Nothing is built: the sprite keeps the layers of its last layout, with nothing measured.
            mSprite.clearLayout();
            return;
        }
        if (step == Step::Stop)
        {
            break;
        }
    }
    finishText(vAlign);
    buildLayers();
}

// Unknown tag names, and known ones with too few components, change nothing and return false.
bool IceSFontEng::IceBitmapLayout::applyTag(IceTextMarkup& reader)
{
    const std::vector<std::string>& c = mComponents;
    if (c.empty())
    {
        return false;
    }
    const std::string& name = c.front();
    if (name == "color")
    {
        tagColor(c);
    }
    else if (name == "emoji" && c.size() >= 2)
    {
        // A known emoji name draws its mapped text; an unknown name is drawn as glyph text itself,
        // which addGlyph may replace with the Invalid glyph.
        const auto it = mEng.mEmojiNames.find(IceNameHash(c[1]));
        if (it != mEng.mEmojiNames.end())
        {
            const char* value = it->second.getText();
            mGlyphText.assign(value != nullptr ? value : "");
        }
        else
        {
            mGlyphText = c[1];
        }
        return true;
    }
    else if (name == "var" && c.size() >= 2)
    {
        (void)reader.expandVariable(c[1]);
    }
    else if (name == "pos" && c.size() >= 2)
    {
        // Recorded in pen coordinates, before breakLine and finishText move the vertices.
        mSprite.mAnchors[IceNameHash(c[1])] = {mPenX, mPenY, 0};
    }
    return false;
}

// One argument pushes a named colour, four push RGBA numbers, and none pops, never below the base
// entry; unknown names and other counts leave the stack as it is, but a run is appended either
// way, and buildLayers skips the empty ones.
void IceSFontEng::IceBitmapLayout::tagColor(const std::vector<std::string>& c)
{
    std::vector<IceColor>& colours = mEng.mColourStack;
    if (c.size() == 2)
    {
        const auto it = mEng.mColourNames.find(IceNameHash(c[1]));
        if (it != mEng.mColourNames.end())
        {
            colours.push_back(it->second);
        }
    }
    else if (c.size() == 5)
    {
        colours.push_back({tagNumber(c[1]), tagNumber(c[2]), tagNumber(c[3]), tagNumber(c[4])});
    }
    else if (c.size() == 1 && colours.size() > 1)
    {
        colours.pop_back();
    }
    mRuns.push_back({mVertices.size(), colours.back()});
}

IceSFontEng::IceBitmapLayout::Step IceSFontEng::IceBitmapLayout::addGlyph(std::string_view text)
{
    const bool tab = text == "\t";
    IceBMPGlyph glyph;
    // A missing glyph falls back to the Invalid glyph; when that is also missing, the character is
    // skipped without moving the pen.
    if (!mTable.findGlyph(IceNameHash(tab ? std::string_view(" ") : text), glyph) &&
        !mTable.findGlyph(IceNameHash(IceBitmapFont::kInvalidGlyphName), glyph))
    {
        return Step::Next;
    }
    // Stops at 16384 quads, 65536 vertices, the most that 16-bit indices can reach.
    if (mVertices.size() >= kMaxQuads * kQuadVertices)
    {
        return Step::Stop;
    }

    const float advance = static_cast<float>(glyph.advance) / k26Dot6 * (tab ? kTabSpaces : 1);
    // Wraps before a glyph that would pass mMaxWidth; when the line is still empty the glyph can
    // never fit, so the layout fails, for example a first advance of 12 with a maximum width of
    // 10.
    if (mPenX + advance > mSprite.mMaxWidth)
    {
        if (lineEmpty())
        {
            return Step::Fail;
        }
        breakLine(true);
    }
    // mPenY is the top of the current line (0, then negative); with a line height of 16, no gap
    // and a maximum height of 40, the third line's bottom at -48 lies below -40, so that line is
    // dropped.
    if (-mSprite.mMaxHeight > mPenY - mLineHeight)
    {
        dropLine();
        return Step::Stop;
    }

    // Offsets are 26.6 with y growing upward, and the cell spans width texels inclusive: width 8
    // at left 10 gives right 17.
    const float left = mPenX + static_cast<float>(glyph.offsetX) / k26Dot6;
    const float top = mPenY + static_cast<float>(glyph.offsetY) / k26Dot6;
    const float right = left + static_cast<float>(glyph.width - 1);
    const float bottom = top - static_cast<float>(glyph.height - 1);
    // Texel index times the inverse side; u1 and v1 address the cell's last texel, not one past
    // it.
    const float u0 = static_cast<float>(glyph.x) * mInvWidth;
    const float v0 = static_cast<float>(glyph.y) * mInvHeight;
    const float u1 = static_cast<float>(glyph.x + glyph.width - 1) * mInvWidth;
    const float v1 = static_cast<float>(glyph.y + glyph.height - 1) * mInvHeight;
    // Corners are top-left, top-right, bottom-left, bottom-right, matching kQuadOrder's triangles
    // 0-1-2 and 2-1-3; vertices stay white because each run's colour is applied as the layer's mod
    // colour.
    mVertices.push_back({left, top, 0.0f, u0, v0, 1.0f, 1.0f, 1.0f, 1.0f});
    mVertices.push_back({right, top, 0.0f, u1, v0, 1.0f, 1.0f, 1.0f, 1.0f});
    mVertices.push_back({left, bottom, 0.0f, u0, v1, 1.0f, 1.0f, 1.0f, 1.0f});
    mVertices.push_back({right, bottom, 0.0f, u1, v1, 1.0f, 1.0f, 1.0f, 1.0f});
    // The box height is filled in by breakLine once the line's advance is known.
    mSprite.mCharBoxes.push_back({mPenX, mPenY, advance, 0.0f});
    mPenX += advance;
    return Step::Next;
}

void IceSFontEng::IceBitmapLayout::breakLine(bool withGap)
{
    // The line width is the sum of advances, not the extent of the glyph cells.
    const float width = mPenX;
    const float advanceY = mLineHeight + (withGap ? mSprite.mLineGap : 0.0f);
    // For example, centre alignment of a 100-pixel line shifts it by 50, so it spans -50..50.
    const float shiftX = mHFactor * width;
    // The ascent in whole pixels, cut toward zero, puts the baseline one ascent below the line's top.
    const auto ascent = static_cast<float>(mAscent / 64);
    for (std::size_t i = mLineStart; i < mVertices.size(); ++i)
    {
        mVertices[i].x = std::floor(mVertices[i].x - shiftX + 0.5f);
        mVertices[i].y = std::floor(mVertices[i].y - ascent + 0.5f);
    }
    std::vector<IceTextSprite::IceCharBox>& boxes = mSprite.mCharBoxes;
    for (std::size_t i = mBoxStart; i < boxes.size(); ++i)
    {
        boxes[i].x -= shiftX;
        // Each box runs from its line's top down by the full advance, gap included.
        boxes[i].y -= advanceY;
        boxes[i].height = advanceY;
    }
    mWidest = std::max(mWidest, width);
    // The bottom is taken without the gap, so the text's height excludes the gap after its last
    // line.
    mTextBottom = mPenY - mLineHeight;
    mPenX = 0.0f;
    mPenY -= advanceY;
    mLineStart = mVertices.size();
    mBoxStart = boxes.size();
}

void IceSFontEng::IceBitmapLayout::dropLine()
{
    // Only the line in progress is removed, since earlier lines end before mLineStart and
    // mBoxStart.
    mVertices.resize(mLineStart);
    mSprite.mCharBoxes.resize(mBoxStart);
    // The text ends with the line above: its bottom and width stand.
    mLineDropped = true;
}

void IceSFontEng::IceBitmapLayout::finishText(int32_t vAlign)
{
    if (!mLineDropped)
    {
        breakLine(false);
    }
    // mTextBottom is zero or negative; with a bottom of -48, bottom alignment gives a shift of
    // -48, moving every y up by 48 so the last line ends at 0, and centre alignment gives -24 plus
    // centringOffset.
    float shiftY = alignFactor(vAlign) * mTextBottom;
    if (vAlign == kVAlignCentre)
    {
        shiftY += static_cast<float>(mFont.centringOffset());
    }
    for (IceMeshSet::Vertex& v : mVertices)
    {
        v.y -= shiftY;
    }
    for (IceTextSprite::IceCharBox& box : mSprite.mCharBoxes)
    {
        box.y -= shiftY;
    }
    // Takes the left edge from the horizontal factor and the top from the vertical shift, with the
    // widest line and the text's height as the extents, each floored.
    mSprite.mBounds = {std::floor(-mHFactor * mWidest), std::floor(-shiftY), std::floor(mWidest),
                       std::floor(-mTextBottom)};
}

void IceSFontEng::IceBitmapLayout::buildLayers()
{
    IceSOSprite& object = *mSprite.mSprite;
    // Previous layers are cleared first, so the sprite ends with exactly one layer per non-empty
    // colour run.
    object.clearResources();
    constexpr uint16_t kQuadOrder[kQuadIndices] = {0, 1, 2, 2, 1, 3};
    for (std::size_t r = 0; r < mRuns.size(); ++r)
    {
        const std::size_t first = mRuns[r].first;
        const std::size_t end = r + 1 < mRuns.size() ? mRuns[r + 1].first : mVertices.size();
        if (end <= first)
        {
            continue;
        }
        // Always a multiple of four, since addGlyph appends whole quads and dropLine cuts back to
        // a line start; indices restart at 0 for each run and stay below 65536 because of
        // kMaxQuads.
        const auto vertexCount = static_cast<uint32_t>(end - first);
        const uint32_t quadCount = vertexCount / kQuadVertices;
        IceSharedBuffer::SPtr block =
            IceMeshSet::create(IceMeshSet::kFormatPlain, vertexCount, quadCount * kQuadIndices);
        for (uint32_t n = 0; n < vertexCount; ++n)
        {
            IceMeshSet::writeVertex(*block, n, mVertices[first + n]);
        }
        for (uint32_t q = 0; q < quadCount; ++q)
        {
            for (uint32_t i = 0; i < kQuadIndices; ++i)
            {
                IceMeshSet::writeIndex(*block, q * kQuadIndices + i,
                                       static_cast<uint16_t>(q * kQuadVertices + kQuadOrder[i]));
            }
        }
        object.setModColor(mRuns[r].colour);
        object.setMesh(block.get(), 0);
        object.setTexture(mFont.texture());
        object.pushLayer();
    }
}
