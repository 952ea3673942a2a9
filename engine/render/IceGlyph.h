#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceSharedBuffer.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>

class IceVariant;
struct FT_LibraryRec_;
struct FT_FaceRec_;

/// One TrueType face at one size, rasterising single characters into small 32-bit images that it caches.
///
/// Each instance has a FreeType library of its own and opens its face from the font file held in memory.
/// A font file FreeType cannot open leaves the glyph without a face: every request then yields no image, so
/// text in that face draws nothing. Main thread only.
class IceGlyph : public IceTSharedInstance<IceGlyph>
{
public:
    using SPtr = IceTSharedPointer<IceGlyph>;

    /// The most images kept per face and size; the least recently used one goes first.
    static constexpr uint32_t kCacheLimit = 1024;
    /// Stand-in for characters the face lacks.
    static constexpr uint32_t kMissingCodePoint = '?';

    /// One rendered character. The pixel block is 4 bytes a pixel in the order blue, green, red, alpha and
    /// has a transparent margin of two columns on the right and two rows at the bottom. Metrics are 26.6
    /// fixed point; the layout puts the block's top-left corner at pen + (bearing x, bearing y), y up.
    class IceGlyphData : public IceTSharedInstance<IceGlyphData>
    {
    public:
        using SPtr = IceTSharedPointer<IceGlyphData>;

        /// Pixels including the margin; (blockWidth × blockHeight × 4) bytes.
        const IceSharedBuffer::SPtr& pixels() const { return mPixels; }
        /// Bitmap width + 2 and height + 2, in pixels.
        int32_t blockWidth() const { return mBlockWidth; }
        int32_t blockHeight() const { return mBlockHeight; }
        int32_t advance() const { return mAdvance; }
        /// The glyph's metric height (26.6), not the pixel block's.
        int32_t height() const { return mHeight; }
        int32_t bearingX() const { return mBearingX; }
        int32_t bearingY() const { return mBearingY; }
        /// Cache key: the name hash of the character's text.
        uint32_t key() const { return mKey; }
        /// False when the face lacks the character and the glyph of "?" stands in.
        bool found() const { return mFound != 0; }

    private:
        friend class IceGlyph;

        IceSharedBuffer::SPtr mPixels;
        int32_t mBlockWidth = 0;
        int32_t mBlockHeight = 0;
        int32_t mAdvance = 0;
        int32_t mHeight = 0;
        int32_t mBearingX = 0;
        int32_t mBearingY = 0;
        uint32_t mKey = 0;
        std::list<SPtr>::iterator mRecencyPos;
        uint8_t mFound = 0;
    };

    /// Opens the face in faceData (kept alive for the face's life) at size points, where one point is one
    /// pixel. The size is set in 1/64 point; sizes below 1/64 point, or not numbers, count as 0.
    IceGlyph(const IceSharedBuffer::SPtr& faceData, float size);
    ~IceGlyph() override;
    IceGlyph(const IceGlyph&) = delete;
    IceGlyph& operator=(const IceGlyph&) = delete;

    /// The image of the first code point of text (one character), or null when there is no face or
    /// FreeType cannot load or render it. emoji asks for colour glyphs; smooth picks auto-hinted grey
    /// images over unhinted monochrome ones. Both flags only matter on the first request for a character:
    /// later requests return the cached image.
    [[nodiscard]] IceGlyphData::SPtr getGlyphData(const IceVariant& text, bool emoji, bool smooth);

    /// False when FreeType could not open the face.
    bool hasFace() const { return mFace != nullptr; }
    /// The face's line metrics at this size (26.6, y up: the descender is negative); 0 without a face.
    int32_t ascender() const;
    int32_t descender() const;
    std::size_t cacheCount() const { return mRecency.size(); }
    /// The cached image for key, or null; does not count as a use.
    const IceGlyphData* findCached(uint32_t key) const;

private:
    void evictLeastRecent();

    IceSharedBuffer::SPtr mFaceData;
    FT_LibraryRec_* mLibrary = nullptr;
    FT_FaceRec_* mFace = nullptr;
    std::list<IceGlyphData::SPtr> mRecency;
    std::map<uint32_t, IceGlyphData::SPtr> mCache;
};
