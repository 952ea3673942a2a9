#include "engine/render/IceGlyph.h"

#include "engine/core/IceVariant.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

namespace
{
constexpr int32_t kBytesPerPixel = 4;
// Transparent columns on the right and rows at the bottom of every pixel block, so that bilinear sampling
// at a glyph's edge reads empty texels rather than the neighbour's.
constexpr int32_t kMargin = 2;
constexpr uint8_t kOpaque = 255;

// The monochrome path switches the hinter off altogether: 0x2 is FreeType's no-hinting flag.
constexpr FT_Int32 kLoadSmooth = FT_LOAD_FORCE_AUTOHINT;
constexpr FT_Int32 kLoadMono = FT_LOAD_NO_HINTING | FT_LOAD_NO_AUTOHINT;
static_assert(kLoadSmooth == 0x20 && kLoadMono == 0x8002 && FT_LOAD_COLOR == (1 << 20),
              "load flags as the text layout was tuned with");

/// The first code point of UTF-8 text; 0 for empty text or a malformed first sequence, which no face maps,
/// so the stand-in glyph is drawn for it.
uint32_t firstCodePoint(std::string_view text)
{
    if (text.empty())
    {
        return 0;
    }
    const auto lead = static_cast<uint8_t>(text[0]);
    if (lead < 0x80)
    {
        return lead;
    }
    std::size_t length = 0;
    uint32_t cp = 0;
    uint32_t least = 0; // smallest code point the length may carry; below it the form is overlong
    if ((lead & 0xE0) == 0xC0)
    {
        length = 2;
        cp = lead & 0x1Fu;
        least = 0x80;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        length = 3;
        cp = lead & 0x0Fu;
        least = 0x800;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        length = 4;
        cp = lead & 0x07u;
        least = 0x10000;
    }
    else
    {
        return 0;
    }
    if (text.size() < length)
    {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i)
    {
        const auto b = static_cast<uint8_t>(text[i]);
        if ((b & 0xC0) != 0x80)
        {
            return 0;
        }
        cp = (cp << 6) | (b & 0x3Fu);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    {
        return 0;
    }
    return cp;
}

/// Size in 1/64 point as FreeType takes it; a negative or non-numeric size would not convert safely.
FT_F26Dot6 charSize(float size)
{
    const double scaled = static_cast<double>(size) * 64.0;
    if (!(scaled >= 0.0))
    {
        return 0;
    }
    constexpr double kMax = std::numeric_limits<uint32_t>::max();
    return static_cast<FT_F26Dot6>(static_cast<uint32_t>(std::min(scaled, kMax)));
}

/// Row r of a bitmap counted from the top; a negative pitch stores the rows bottom first.
const uint8_t* bitmapRow(const FT_Bitmap& bitmap, uint32_t r)
{
    const std::ptrdiff_t pitch = bitmap.pitch;
    const uint8_t* top = bitmap.buffer;
    if (pitch < 0)
    {
        top += -pitch * static_cast<std::ptrdiff_t>(bitmap.rows - 1);
    }
    return top + pitch * static_cast<std::ptrdiff_t>(r);
}

/// Copies the bitmap into the top-left of a zeroed block of stride (width + margin) pixels.
void copyBitmap(const FT_Bitmap& bitmap, uint8_t* block, std::size_t stride)
{
    for (uint32_t r = 0; r < bitmap.rows; ++r)
    {
        const uint8_t* src = bitmapRow(bitmap, r);
        uint8_t* dst = block + r * stride;
        switch (bitmap.pixel_mode)
        {
            case FT_PIXEL_MODE_MONO:
                for (uint32_t c = 0; c < bitmap.width; ++c)
                {
                    if ((src[c >> 3] & (0x80u >> (c & 7))) != 0)
                    {
                        std::memset(dst + c * kBytesPerPixel, kOpaque, kBytesPerPixel);
                    }
                }
                break;
            case FT_PIXEL_MODE_GRAY:
                for (uint32_t c = 0; c < bitmap.width; ++c)
                {
                    if (src[c] != 0)
                    {
                        uint8_t* px = dst + c * kBytesPerPixel;
                        px[0] = kOpaque;
                        px[1] = kOpaque;
                        px[2] = kOpaque;
                        px[3] = src[c];
                    }
                }
                break;
            case FT_PIXEL_MODE_BGRA:
                // Already premultiplied blue, green, red, alpha: the block's own layout.
                std::memcpy(dst, src, std::size_t{bitmap.width} * kBytesPerPixel);
                break;
            default:
                return;
        }
    }
}
} // namespace

IceGlyph::IceGlyph(const IceSharedBuffer::SPtr& faceData, float size) : mFaceData(faceData)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
    {
        return;
    }
    mLibrary = library;
    if (!mFaceData)
    {
        return;
    }
    FT_Face face = nullptr;
    const auto length = static_cast<FT_Long>(mFaceData->size());
    if (FT_New_Memory_Face(library, mFaceData->data(), length, 0, &face) != 0)
    {
        return;
    }
    mFace = face;
    // A size FreeType refuses is not fatal: glyphs then come out at whatever size the face holds.
    (void)FT_Set_Char_Size(face, 0, charSize(size), 0, 0);
}

IceGlyph::~IceGlyph()
{
    // The library frees the face with it; the face data must outlive both.
    if (mLibrary != nullptr)
    {
        FT_Done_FreeType(mLibrary);
    }
    mFace = nullptr;
    mLibrary = nullptr;
}

IceGlyph::IceGlyphData::SPtr IceGlyph::getGlyphData(const IceVariant& text, bool emoji, bool smooth)
{
    const uint32_t key = text.nameHash();
    const auto cached = mCache.find(key);
    if (cached != mCache.end())
    {
        IceGlyphData& data = *cached->second;
        mRecency.splice(mRecency.begin(), mRecency, data.mRecencyPos);
        return cached->second;
    }
    if (mFace == nullptr)
    {
        return {};
    }

    FT_Int32 flags = smooth ? kLoadSmooth : kLoadMono;
    if (emoji)
    {
        flags |= FT_LOAD_COLOR;
    }
    FT_UInt index = FT_Get_Char_Index(mFace, firstCodePoint(text.getText()));
    uint8_t found = 1;
    if (index == 0)
    {
        found = 0;
        index = FT_Get_Char_Index(mFace, kMissingCodePoint);
    }
    if (FT_Load_Glyph(mFace, index, flags) != 0)
    {
        return {};
    }
    FT_GlyphSlot slot = mFace->glyph;
    if (FT_Render_Glyph(slot, smooth ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0)
    {
        return {};
    }

    const FT_Bitmap& bitmap = slot->bitmap;
    const uint64_t blockWidth = uint64_t{bitmap.width} + kMargin;
    const uint64_t blockHeight = uint64_t{bitmap.rows} + kMargin;
    const uint64_t bytes = blockWidth * blockHeight * kBytesPerPixel;
    // A shared buffer is at most 4 GiB; a bitmap that large can only come from an absurd size.
    if (bytes > std::numeric_limits<uint32_t>::max())
    {
        return {};
    }

    if (mRecency.size() >= kCacheLimit)
    {
        evictLeastRecent();
    }

    IceGlyphData::SPtr data(new IceGlyphData);
    data->mPixels = new IceSharedBuffer(static_cast<uint32_t>(bytes));
    std::memset(data->mPixels->data(), 0, data->mPixels->size());
    copyBitmap(bitmap, data->mPixels->data(), blockWidth * kBytesPerPixel);

    const FT_Glyph_Metrics& metrics = slot->metrics;
    data->mBlockWidth = static_cast<int32_t>(blockWidth);
    data->mBlockHeight = static_cast<int32_t>(blockHeight);
    data->mAdvance = static_cast<int32_t>(metrics.horiAdvance);
    data->mHeight = static_cast<int32_t>(metrics.height);
    data->mBearingX = static_cast<int32_t>(metrics.horiBearingX);
    data->mBearingY = static_cast<int32_t>(metrics.horiBearingY);
    data->mKey = key;
    data->mFound = found;
    data->mRecencyPos = mRecency.insert(mRecency.begin(), data);
    mCache.emplace(key, data);
    return data;
}

int32_t IceGlyph::ascender() const
{
    return mFace != nullptr && mFace->size != nullptr ? static_cast<int32_t>(mFace->size->metrics.ascender)
                                                      : 0;
}

int32_t IceGlyph::descender() const
{
    return mFace != nullptr && mFace->size != nullptr ? static_cast<int32_t>(mFace->size->metrics.descender)
                                                      : 0;
}

const IceGlyph::IceGlyphData* IceGlyph::findCached(uint32_t key) const
{
    const auto it = mCache.find(key);
    return it != mCache.end() ? it->second.get() : nullptr;
}

void IceGlyph::evictLeastRecent()
{
    if (mRecency.empty())
    {
        return;
    }
    // Whoever still holds the image (a text sprite) keeps using it; only the cache lets go.
    const IceGlyphData::SPtr oldest = mRecency.back();
    mRecency.pop_back();
    mCache.erase(oldest->mKey);
}
