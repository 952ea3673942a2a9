// The TrueType text layout of the font engine: markup, line breaking and alignment, glyph placement in the
// atlases and the mesh of a text sprite.

#include "engine/render/IceGraCmd.h"
#include "engine/render/IceMeshSet.h"
#include "engine/render/IceSFontEng.h"
#include "engine/render/IceTextMarkup.h"
#include "engine/render/IceTextSprite.h"

#include "engine/core/IceNameHash.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace
{
using IceRect = IceRectAllocator::IceRect;

/// Alignment indices 0, 1, 2 (left, centre, right; top, centre, bottom) as fractions of the extent.
constexpr float kTextLayoutAlignFactors[] = {0.0f, 0.5f, 1.0f};

// Each glyph is one quad: four corner vertices, and six indices for its two triangles.
constexpr uint32_t kTextLayoutQuadVertices = 4;
constexpr uint32_t kTextLayoutQuadIndices = 6;
/// A text sprite's mesh has 16-bit indices: text past this many quads is cut, never wrapped onto quad 0.
constexpr std::size_t kTextLayoutMaxQuads =
    (std::size_t{std::numeric_limits<uint16_t>::max()} + 1) / kTextLayoutQuadVertices;
// 65536 / 4 = 16384 quads, and the last vertex of the last quad has index 16383 × 4 + 3 = 65535.
static_assert(kTextLayoutMaxQuads * kTextLayoutQuadVertices - 1 == std::numeric_limits<uint16_t>::max(),
              "the last vertex of the last quad must be addressable");

// A tab is drawn as a space whose advance counts four times.
constexpr int32_t kTextLayoutTabSpaces = 4;
// Face metrics, bearings and advances are in 26.6 fixed point, which is 64 units per pixel.
constexpr float kTextLayout26Dot6 = 64.0f;
constexpr int32_t kTextLayoutFormatArgb = 0;
// The vertex colour multiplies the sprite's colour, so white leaves emoji untinted by the markup
// colour.
const IceColor kEmojiColour = {1.0f, 1.0f, 1.0f, 1.0f};

/// The line metrics are taken at three quarters of the face's own, in whole 26.6 units.
int32_t threeQuarters(int32_t metric)
{
    // Multiplying in 64 bits keeps large metrics from overflowing. The division truncates, so 1000
    // gives 750 and 1001 also gives 750.
    return static_cast<int32_t>(int64_t{metric} * 192 / 256);
}

/// A 26.6 line metric in whole pixels, rounded half up. Lines start and baselines sit on whole pixels, so
/// a glyph block placed on a whole pixel shows each texel at one pixel centre; a fractional metric would put
/// every pixel centre between two texel rows and spread each row's ink, halved, over two pixels.
float linePixels(int64_t metric)
{
    // 960 / 64 = 15.0 rounds to 15, and 992 / 64 = 15.5 rounds to 16.
    return std::floor(static_cast<float>(metric) / kTextLayout26Dot6 + 0.5f);
}

float textLayoutAlignFactor(int32_t index)
{
    // Any index outside 0 to 2 falls back to 0, which is left or top.
    return index >= 0 && index < static_cast<int32_t>(std::size(kTextLayoutAlignFactors))
               ? kTextLayoutAlignFactors[index]
               : 0.0f;
}

float textLayoutTagNumber(const std::string& text)
{
    // Tag numbers are read through IceVariant's float conversion.
    return IceVariant(text.c_str()).getFloat();
}

/// A drawn character waiting for its place in an atlas.
struct IceGlyphRecord
{
    // The hash of the face key, "/" and the glyph shown: the glyph's identity in the atlases and
    // in the sprite's glyph map.
    uint32_t key = 0;
    IceGlyph::IceGlyphData::SPtr image;
    // The glyph's place in the atlas being tried, set by tryPlace.
    IceRect::SPtr rect;
    // Set only when tryPlace allocated the rect during this layout. takeTexture then uploads its
    // pixels, and places that are reused are not written again.
    bool isNew = false;
};
} // namespace

/// One call of layoutText: the pen, the lines so far and the glyphs to place.
class IceSFontEng::IceLayout
{
public:
    // An unknown horizontal alignment lays out as left.
    IceLayout(IceSFontEng& eng, IceTextSprite& sprite, int32_t hAlign, bool build)
        : mEng(eng), mSprite(sprite), mHFactor(textLayoutAlignFactor(hAlign)), mBuild(build)
    {
    }

    // Resets the markup stacks and reads the text character by character, then closes the lines.
    // When building, it then places glyphs in an atlas and rebuilds the mesh.
    void run(const char* text, int32_t vAlign, const IceTextVariables& variables);

private:
    // Next goes on, Stop ends the text but keeps what is laid out, and Fail throws the layout
    // away.
    enum class Step
    {
        Next,
        Stop,
        Fail,
    };

    using TagEffect = void (IceLayout::*)(IceTextMarkup&, const std::vector<std::string>&);
    // The first component of a tag picks its row by exact name, and a name with no row is ignored.
    struct TagRow
    {
        std::string_view name;
        TagEffect effect;
    };
    static const TagRow kTags[];

    // Called after every size and name tag, since both can change the face in use.
    void fetchFace() { mFace = mEng.fetchFace(mFaceKey); }
    void resetLineMetrics();
    void applyTag(IceTextMarkup& reader);
    void tagSize(IceTextMarkup& reader, const std::vector<std::string>& c);
    void tagColor(IceTextMarkup& reader, const std::vector<std::string>& c);
    void tagName(IceTextMarkup& reader, const std::vector<std::string>& c);
    void tagVar(IceTextMarkup& reader, const std::vector<std::string>& c);
    void tagPos(IceTextMarkup& reader, const std::vector<std::string>& c);

    Step addChar(std::string_view text, bool emoji);
    // True while the line in progress holds no character yet.
    bool lineEmpty() const { return mRecords.size() == mLineStart; }
    void breakLine(bool withGap);
    void dropLine();
    void finishText(int32_t vAlign);
    void fail();

    IceFontTexture* placeGlyphs();
    bool tryPlace(IceFontTexture& texture);
    void forgetStaleGlyphs(IceFontTexture* chosen);
    void takeTexture(IceFontTexture& texture);
    void buildMesh();

    IceSFontEng& mEng;
    IceTextSprite& mSprite;
    // 0, 0.5 or 1: the part of each line's width by which the line is shifted left.
    const float mHFactor;
    const bool mBuild;

    IceGlyph::SPtr mFace;
    std::string mFaceKey;
    // The largest three-quarter ascent and descent on the line in progress, in 26.6 units.
    int32_t mAscent = 0;
    int32_t mDescent = 0;
    // The pen is in pixels. Its y starts at 0 and goes negative line by line.
    float mPenX = 0.0f;
    float mPenY = 0.0f;
    // Width of the widest finished line.
    float mWidest = 0.0f;
    /// Bottom of the last finished line, without its gap.
    float mTextBottom = 0.0f;
    /// Index of the first record (and quad and box) of the line in progress.
    std::size_t mLineStart = 0;
    // Set when a line that would overflow mMaxHeight has been dropped. finishText then skips
    // closing it.
    bool mLineDropped = false;
    // Four vertices per record, in record order, so quad k starts at vertex 4k.
    std::vector<IceMeshSet::Vertex> mVertices;
    std::vector<IceGlyphRecord> mRecords;
    // Keys of glyphs the sprite held before this layout. Any still listed once the text is read
    // went unused.
    std::set<uint32_t> mStale;
    // Components of the last tag read, with the tag name first.
    std::vector<std::string> mComponents;
};

const IceSFontEng::IceLayout::TagRow IceSFontEng::IceLayout::kTags[] = {
    {"size", &IceLayout::tagSize}, {"color", &IceLayout::tagColor}, {"name", &IceLayout::tagName},
    {"var", &IceLayout::tagVar},   {"pos", &IceLayout::tagPos},
};

void IceSFontEng::layoutText(IceTextSprite& sprite, int32_t hAlign, int32_t vAlign, const char* text,
                             bool build, const IceTextVariables& variables)
{
    // The layout object lives only for this call. Its lasting results go into the sprite and the
    // engine's stacks.
    IceLayout(*this, sprite, hAlign, build).run(text, vAlign, variables);
}

void IceSFontEng::IceLayout::run(const char* text, int32_t vAlign, const IceTextVariables& variables)
{
    // Each stack starts with the sprite's own value, which the tag pops never remove because they
    // need more than one entry.
    mEng.mSizeStack.assign(1, mSprite.mSize);
    mEng.mColourStack.assign(1, mSprite.mColour);
    mEng.mFaceStack.assign(1, mSprite.mFace);
    fetchFace();
    resetLineMetrics();

    mSprite.clearLayout();
    if (mBuild)
    {
        // Every glyph the sprite held starts as stale, and addChar unmarks each one it lays out
        // again.
        for (const auto& entry : mSprite.mGlyphs)
        {
            mStale.insert(entry.first);
        }
    }

    IceTextMarkup reader(text, variables);
    // Tags are read only when the sprite's markup mode is exactly 1. Otherwise the text is read
    // without tag parsing.
    const bool markup = mSprite.mMarkup == 1;
    while (!reader.atEnd())
    {
        if (markup)
        {
            // Several tags in a row are all applied before the next character.
            while (reader.readTag(mComponents))
            {
                applyTag(reader);
            }
            // Text that ends in a tag stops here, without reading a character.
            if (reader.atEnd())
            {
                break;
            }
        }
        if (reader.atLineFeed())
        {
            reader.skipByte();
            // A final line feed opens no empty last line.
            if (reader.atEnd())
            {
                break;
            }
            // A line feed in the middle of the text breaks the line with the line gap, just as
            // wrapping does.
            breakLine(true);
            continue;
        }
        bool emoji = false;
        const std::string_view character = reader.readChar(emoji);
        const Step step = addChar(character, emoji);
        if (step == Step::Fail)
        {
            fail();
            return;
        }
        if (step == Step::Stop)
        {
            // Stop keeps the text laid out so far and closes it in the normal way.
            break;
        }
    }
    // Measuring happens even without a build. Only the atlas and mesh work depends on mBuild.
    finishText(vAlign);

    if (mBuild)
    {
        IceFontTexture* chosen = placeGlyphs();
        // Stale glyphs are forgotten before takeTexture adds this layout's glyphs to the sprite's
        // map.
        forgetStaleGlyphs(chosen);
        // With no atlas chosen, or nothing to place, the sprite's texture is left alone. The mesh
        // is still rebuilt, and its UVs stay at 0 if no atlas was taken.
        if (chosen != nullptr && !mRecords.empty())
        {
            takeTexture(*chosen);
        }
        buildMesh();
    }
}

void IceSFontEng::IceLayout::resetLineMetrics()
{
    // Without a face the metrics are 0. Reading a character then fails the layout in addChar.
    mAscent = mFace ? threeQuarters(mFace->ascender()) : 0;
    // The descender is negated, so a descender below the baseline gives a positive depth.
    mDescent = mFace ? threeQuarters(-mFace->descender()) : 0;
}

void IceSFontEng::IceLayout::applyTag(IceTextMarkup& reader)
{
    // An empty tag does nothing.
    if (mComponents.empty())
    {
        return;
    }
    for (const TagRow& row : kTags)
    {
        if (row.name == mComponents.front())
        {
            (this->*row.effect)(reader, mComponents);
            return;
        }
    }
}

void IceSFontEng::IceLayout::tagSize(IceTextMarkup& /*reader*/, const std::vector<std::string>& c)
{
    std::vector<float>& sizes = mEng.mSizeStack;
    // Two components push a size and one component pops it. Other shapes leave the stack alone.
    if (c.size() == 2)
    {
        sizes.push_back(textLayoutTagNumber(c[1]));
    }
    else if (c.size() == 1 && sizes.size() > 1)
    {
        sizes.pop_back();
    }
    // The face is fetched again even when the stack did not change.
    fetchFace();
}

void IceSFontEng::IceLayout::tagColor(IceTextMarkup& /*reader*/, const std::vector<std::string>& c)
{
    std::vector<IceColor>& colours = mEng.mColourStack;
    // Four numbers after the name give r, g, b and a.
    if (c.size() == 5)
    {
        colours.push_back({textLayoutTagNumber(c[1]), textLayoutTagNumber(c[2]), textLayoutTagNumber(c[3]),
                           textLayoutTagNumber(c[4])});
    }
    else if (c.size() == 1 && colours.size() > 1)
    {
        colours.pop_back();
    }
}

void IceSFontEng::IceLayout::tagName(IceTextMarkup& /*reader*/, const std::vector<std::string>& c)
{
    std::vector<IceVariant>& faces = mEng.mFaceStack;
    if (c.size() == 2)
    {
        faces.emplace_back(c[1].c_str());
    }
    else if (c.size() == 1 && faces.size() > 1)
    {
        faces.pop_back();
    }
    fetchFace();
}

void IceSFontEng::IceLayout::tagVar(IceTextMarkup& reader, const std::vector<std::string>& c)
{
    // A var tag without a name does nothing.
    if (c.size() >= 2)
    {
        (void)reader.expandVariable(c[1]);
    }
}

void IceSFontEng::IceLayout::tagPos(IceTextMarkup& /*reader*/, const std::vector<std::string>& c)
{
    if (c.size() >= 2)
    {
        // The anchor is the pen at the tag, keyed by the name's hash. The line and alignment
        // shifts applied later are not added to it, and a later tag with the same name overwrites
        // it.
        mSprite.mAnchors[IceNameHash(c[1])] = {mPenX, mPenY, 0};
    }
}

IceSFontEng::IceLayout::Step IceSFontEng::IceLayout::addChar(std::string_view text, bool emoji)
{
    // If the current size and name give no face, the whole layout fails.
    if (!mFace)
    {
        return Step::Fail;
    }
    const bool tab = text == "\t";
    // A tab is drawn with the space glyph and given four spaces' advance below.
    std::string shown(tab ? std::string_view(" ") : text);
    IceGlyph::IceGlyphData::SPtr image =
        mFace->getGlyphData(IceVariant(shown.c_str()), emoji, mSprite.mSmooth != 0);
    // A glyph the face did not find is reported to the engine, unless it is a space.
    if (image && !image->found() && shown != " ")
    {
        mEng.noteUncoveredText();
    }
    // With no image at all, "?" is tried instead. If that also fails, the character is skipped and
    // the pen does not move.
    if (!image)
    {
        shown.assign(1, '?'); // not `= "?"`: g++ 12 warns falsely (-Wrestrict) on that copy at -O2
        image = mFace->getGlyphData(IceVariant(shown.c_str()), emoji, mSprite.mSmooth != 0);
        if (!image)
        {
            return Step::Next;
        }
    }
    // The hash uses the glyph actually shown, so a tab shares the space's key and a fallback
    // shares the key of "?".
    const uint32_t key = IceNameHash(mFaceKey + "/" + shown);
    // The glyph is unmarked before the quad limit check, so even a glyph past the cut keeps its
    // place in the sprite's map.
    mStale.erase(key);
    // At 16384 quads the text ends, and further characters are dropped.
    if (mRecords.size() >= kTextLayoutMaxQuads)
    {
        return Step::Stop;
    }

    const float advance =
        static_cast<float>(image->advance()) / kTextLayout26Dot6 * (tab ? kTextLayoutTabSpaces : 1);
    // A character that would pass the line's maximum width wraps the line. On an empty line it can
    // never fit, so the layout fails. With a max width of 100 and the pen at 92, an advance of 10
    // breaks the line.
    if (mPenX + advance > mSprite.mMaxWidth)
    {
        if (lineEmpty())
        {
            return Step::Fail;
        }
        breakLine(true);
    }
    // The line's metrics grow to the largest face used on it, so a larger size anywhere raises the
    // whole line.
    mAscent = std::max(mAscent, threeQuarters(mFace->ascender()));
    mDescent = std::max(mDescent, threeQuarters(-mFace->descender()));
    // The line is dropped if its bottom would fall below −mMaxHeight. With the pen at y −40, a
    // line height of 20 and a max height of 50, −50 > −60, so the line goes.
    if (-mSprite.mMaxHeight > mPenY - linePixels(int64_t{mAscent} + mDescent))
    {
        dropLine();
        return Step::Stop;
    }

    // The quad is measured from the pen at the baseline, with y up. It spans blockWidth − 1 by
    // blockHeight − 1, so its corners sit on the first and last texels, as the UVs from
    // takeTexture do.
    const float left = mPenX + static_cast<float>(image->bearingX()) / kTextLayout26Dot6;
    const float top = mPenY + static_cast<float>(image->bearingY()) / kTextLayout26Dot6;
    const float right = left + static_cast<float>(image->blockWidth() - 1);
    const float bottom = top - static_cast<float>(image->blockHeight() - 1);
    const IceColor& c = emoji ? kEmojiColour : mEng.mColourStack.back();
    const float corners[kTextLayoutQuadVertices][2] = {
        {left, top}, {right, top}, {left, bottom}, {right, bottom}};
    for (const auto& [x, y] : corners)
    {
        // UVs stay 0 until takeTexture knows the glyph's place in the atlas.
        mVertices.push_back({x, y, 0.0f, 0.0f, 0.0f, c.r, c.g, c.b, c.a});
    }
    mRecords.push_back({key, std::move(image), {}, false});
    // Each char box starts at the pen with height 0. breakLine sets its y and height when the line
    // ends.
    mSprite.mCharBoxes.push_back({mPenX, mPenY, advance, 0.0f});
    mPenX += advance;
    return Step::Next;
}

void IceSFontEng::IceLayout::breakLine(bool withGap)
{
    // The line's width is the pen's final x, which includes the last advance.
    const float width = mPenX;
    // Glyphs were placed with their baseline at the pen's y. Lowering them by the rounded ascent
    // puts the top of the line at the pen's y.
    const float ascent = linePixels(mAscent);
    const float lineHeight = linePixels(int64_t{mAscent} + mDescent);
    // With an ascent of 15 px, a descent of 5 px and a line gap of 4, the line is 20 high and the
    // pen moves down 24.
    const float advanceY = lineHeight + (withGap ? mSprite.mLineGap : 0.0f);
    // Centring shifts a line by half its width and right alignment by all of it: a centred line of
    // width 80 moves 40 to the left.
    const float shiftX = mHFactor * width;
    for (std::size_t i = mLineStart * kTextLayoutQuadVertices; i < mVertices.size(); ++i)
    {
        mVertices[i].x -= shiftX;
        mVertices[i].y -= ascent;
    }
    std::vector<IceTextSprite::IceCharBox>& boxes = mSprite.mCharBoxes;
    for (std::size_t i = mLineStart; i < boxes.size(); ++i)
    {
        boxes[i].x -= shiftX;
        // Boxes reach down to the bottom of the line, gap included, and take the full advance as
        // their height.
        boxes[i].y -= advanceY;
        boxes[i].height = advanceY;
    }
    mWidest = std::max(mWidest, width);
    // The text bottom leaves out the gap, so the last line's gap does not add to the text's
    // height.
    mTextBottom = mPenY - lineHeight;
    mPenX = 0.0f;
    mPenY -= advanceY;
    resetLineMetrics();
    // The next line starts after the last record, and quads and boxes share this index.
    mLineStart = mRecords.size();
}

void IceSFontEng::IceLayout::dropLine()
{
    // Everything of the unfinished line is removed. The pen is not moved back, since nothing more
    // is laid out.
    mVertices.resize(mLineStart * kTextLayoutQuadVertices);
    mRecords.resize(mLineStart);
    mSprite.mCharBoxes.resize(mLineStart);
    // The text ends with the line above: its bottom and width stand.
    mLineDropped = true;
}

void IceSFontEng::IceLayout::finishText(int32_t vAlign)
{
    // If no line was dropped, the last line is closed without its gap.
    if (!mLineDropped)
    {
        breakLine(false);
    }
    // mTextBottom is negative, so centre or bottom alignment moves the text up. With a bottom of
    // −60 and centring, shiftY is −30 and every y rises by 30.
    const float shiftY = textLayoutAlignFactor(vAlign) * mTextBottom;
    for (IceMeshSet::Vertex& v : mVertices)
    {
        v.y -= shiftY;
    }
    for (IceTextSprite::IceCharBox& box : mSprite.mCharBoxes)
    {
        box.y -= shiftY;
    }
    // The left edge follows the alignment, so a centred text of width 80 gives −40. The last value
    // is the text's depth, without the last gap.
    mSprite.mBounds = {std::floor(-mHFactor * mWidest), std::floor(-shiftY), std::floor(mWidest),
                       std::floor(-mTextBottom)};
}

void IceSFontEng::IceLayout::fail()
{
    // Nothing is built: the sprite keeps the mesh and atlas of its last layout, with nothing measured.
    mSprite.clearLayout();
}

IceSFontEng::IceFontTexture* IceSFontEng::IceLayout::placeGlyphs()
{
    // Existing atlases are tried in order, and the first one where every glyph fits or is already
    // held is chosen.
    for (const IceFontTexture::SPtr& texture : mEng.mTextures)
    {
        if (tryPlace(*texture))
        {
            return texture.get();
        }
    }
    // Text with no glyphs needs no new atlas.
    if (mRecords.empty())
    {
        return nullptr;
    }
    // A glyph larger than a whole atlas fits no new one either; making one for it would only leave an
    // empty 16 MiB atlas behind on every layout.
    for (const IceGlyphRecord& record : mRecords)
    {
        if (static_cast<uint32_t>(record.image->blockWidth()) > kAtlasSize ||
            static_cast<uint32_t>(record.image->blockHeight()) > kAtlasSize)
        {
            return nullptr;
        }
    }
    // A new atlas is made only when none of the existing ones can take the whole text.
    IceFontTexture::SPtr texture = mEng.createFontTexture();
    if (tryPlace(*texture))
    {
        return texture.get();
    }
    // If even a new atlas cannot take the text, it is unlinked again rather than kept empty.
    mEng.unlinkTexture(*texture);
    return nullptr;
}

bool IceSFontEng::IceLayout::tryPlace(IceFontTexture& texture)
{
    // Repeated characters in one text share the rect placed for their first occurrence.
    std::map<uint32_t, IceRect::SPtr> placedHere;
    for (IceGlyphRecord& record : mRecords)
    {
        // isNew is reset on each try, so an atlas that failed earlier leaves no flag set.
        record.isNew = false;
        if (const auto held = texture.mGlyphs.find(record.key); held != texture.mGlyphs.end())
        {
            // A glyph already held by this atlas reuses its place and is not uploaded again.
            record.rect = held->second;
            continue;
        }
        if (const auto placed = placedHere.find(record.key); placed != placedHere.end())
        {
            record.rect = placed->second;
            continue;
        }
        record.rect = texture.allocator().allocate(static_cast<uint32_t>(record.image->blockWidth()),
                                                   static_cast<uint32_t>(record.image->blockHeight()));
        if (!record.rect)
        {
            // Everything taken from this atlas goes back before the next one is tried.
            for (IceGlyphRecord& r : mRecords)
            {
                r.rect.reset();
            }
            return false;
        }
        record.isNew = true;
        placedHere.emplace(record.key, record.rect);
    }
    return true;
}

void IceSFontEng::IceLayout::forgetStaleGlyphs(IceFontTexture* chosen)
{
    // A move to a different atlas, or to none, has the engine clear the sprite's whole glyph
    // cache.
    if (chosen != mSprite.mFontTexture.get())
    {
        mEng.purgeGlyphCache(mSprite);
        return;
    }
    // On the same atlas, only the glyphs this layout left unused are released: each goes through
    // forgetUnsharedGlyph and is then erased from the sprite's map.
    for (const uint32_t key : mStale)
    {
        const auto it = mSprite.mGlyphs.find(key);
        if (it == mSprite.mGlyphs.end())
        {
            continue;
        }
        // With no atlas before or now, stale glyphs are only erased from the sprite's map.
        if (chosen != nullptr)
        {
            forgetUnsharedGlyph(*chosen, key, *it->second);
        }
        mSprite.mGlyphs.erase(it);
    }
}

void IceSFontEng::IceLayout::takeTexture(IceFontTexture& texture)
{
    IceSGraEng* eng = IceSGraEng::instance();
    for (const IceGlyphRecord& record : mRecords)
    {
        // Only glyphs allocated during this layout are written. Without a graphics engine
        // instance, no pixels are uploaded, but the rects are still mapped below.
        if (record.isNew && eng != nullptr)
        {
            (void)eng->recordWriteTex(IceSGraEng::CmdWriteTex(
                *texture.texture(), record.image->pixels().get(), kTextLayoutFormatArgb,
                static_cast<int32_t>(record.rect->x()), static_cast<int32_t>(record.rect->y()),
                record.image->blockWidth(), record.image->blockHeight()));
        }
    }
    // UVs run from the first texel to the last: a 10-wide rect at x 20 in an atlas of size S maps
    // to 20/S up to 29/S.
    constexpr float kAtlas = static_cast<float>(kAtlasSize);
    for (std::size_t k = 0; k < mRecords.size(); ++k)
    {
        const IceGlyphRecord& record = mRecords[k];
        // The atlas and the sprite map the key to the same rect, so later layouts can find it in
        // either.
        texture.mGlyphs[record.key] = record.rect;
        mSprite.mGlyphs[record.key] = record.rect;
        const IceRect& r = *record.rect;
        const float u0 = static_cast<float>(r.x()) / kAtlas;
        const float v0 = static_cast<float>(r.y()) / kAtlas;
        const float u1 = static_cast<float>(r.x() + r.width() - 1) / kAtlas;
        const float v1 = static_cast<float>(r.y() + r.height() - 1) / kAtlas;
        IceMeshSet::Vertex* quad = &mVertices[k * kTextLayoutQuadVertices];
        quad[0].u = u0;
        quad[0].v = v0;
        quad[1].u = u1;
        quad[1].v = v0;
        quad[2].u = u0;
        quad[2].v = v1;
        quad[3].u = u1;
        quad[3].v = v1;
    }
    // The sprite is pointed at the atlas only after every glyph is written and mapped.
    mSprite.mFontTexture = &texture;
    mSprite.mSprite->setTexture(texture.texture());
}

void IceSFontEng::IceLayout::buildMesh()
{
    const auto vertexCount = static_cast<uint32_t>(mVertices.size());
    // Vertices come in whole quads, so the division is exact.
    const uint32_t quadCount = vertexCount / kTextLayoutQuadVertices;
    IceSharedBuffer::SPtr block =
        IceMeshSet::create(IceMeshSet::kFormatColoured, vertexCount, quadCount * kTextLayoutQuadIndices);
    for (uint32_t n = 0; n < vertexCount; ++n)
    {
        IceMeshSet::writeVertex(*block, n, mVertices[n]);
    }
    // Quad corners run top-left, top-right, bottom-left, bottom-right, and the triangles 0-1-2 and
    // 2-1-3 cover the quad. Quad q uses vertices 4q to 4q+3 and indices 6q to 6q+5.
    constexpr uint16_t kQuadOrder[kTextLayoutQuadIndices] = {0, 1, 2, 2, 1, 3};
    for (uint32_t q = 0; q < quadCount; ++q)
    {
        for (uint32_t i = 0; i < kTextLayoutQuadIndices; ++i)
        {
            // The cast is exact: with at most 16384 quads, no index exceeds 65535.
            IceMeshSet::writeIndex(*block, q * kTextLayoutQuadIndices + i,
                                   static_cast<uint16_t>(q * kTextLayoutQuadVertices + kQuadOrder[i]));
        }
    }
    // The new mesh replaces the old one even for empty text, which then gives a mesh with no
    // quads.
    mSprite.mSprite->setMesh(block.get(), 0);
}
