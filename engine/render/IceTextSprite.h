#pragma once

#include "engine/core/IceColor.h"
#include "engine/core/IceShared.h"
#include "engine/core/IceVariant.h"
#include "engine/render/IceRectAllocator.h"
#include "engine/render/IceSFontEng.h"
#include "engine/render/IceSOSprite.h"

#include <cstdint>
#include <limits>
#include <map>
#include <vector>

/// A piece of laid-out text that can be drawn: its sprite object holds one textured quad per character,
/// and the layout leaves here what it measured. The owner sets the parameters, lays the text out with the
/// font engine, and places the sprite object in a scene graph.
class IceSFontEng::IceTextSprite : public IceTSharedInstance<IceTextSprite>
{
public:
    using SPtr = IceTSharedPointer<IceTextSprite>;

    /// {left, top, width, height} of the text in the sprite's space (y up), whole pixels.
    struct IceBounds
    {
        float left = 0.0f;
        float top = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
    };

    /// One drawn character, in text order: the pen position of its left edge, the bottom of its line
    /// (line gap included), its advance and its line's height.
    struct IceCharBox
    {
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
    };

    /// Where a "pos" tag stood: the pen position before its line was aligned.
    struct IceAnchor
    {
        float x = 0.0f;
        float y = 0.0f;
        int32_t reserved = 0;
    };

    /// No limit for the maximum width and height.
    static constexpr float kNoLimit = std::numeric_limits<float>::max();

    /// Takes the engine-wide default size and line gap as they are now.
    IceTextSprite();
    /// Does not purge: the glyphs stay registered in the atlas, where later layouts reuse them.
    ~IceTextSprite() override;
    IceTextSprite(const IceTextSprite&) = delete;
    IceTextSprite& operator=(const IceTextSprite&) = delete;

    /// Empties the character boxes and anchors and zeroes the bounds; glyphs, atlas and mesh stay.
    void clearLayout();

    /// Engine-wide defaults read by every new sprite: 16 points and 10 pixels until the game sets its own.
    static float defaultSize() { return sDefaultSize; }
    static void setDefaultSize(float size) { sDefaultSize = size; }
    static float defaultLineGap() { return sDefaultLineGap; }
    static void setDefaultLineGap(float gap) { sDefaultLineGap = gap; }

    /// Font size in points (one point is one pixel).
    float getSize() const { return mSize; }
    void setSize(float size) { mSize = size; }
    const IceColor& getColour() const { return mColour; }
    void setColour(const IceColor& colour) { mColour = colour; }
    const IceVariant& getFace() const { return mFace; }
    void setFace(const char* face) { mFace = face; }
    /// Inline tags are read only when on; otherwise they are drawn as text.
    bool getMarkup() const { return mMarkup != 0; }
    void setMarkup(bool on) { mMarkup = on ? 1 : 0; }
    /// Anti-aliased grey glyphs when on, one-bit glyphs when off.
    bool getSmooth() const { return mSmooth != 0; }
    void setSmooth(bool on) { mSmooth = on ? 1 : 0; }
    /// Pixels; a character that would pass the width starts a new line.
    float getMaxWidth() const { return mMaxWidth; }
    void setMaxWidth(float width) { mMaxWidth = width; }
    /// Pixels; the first line that would pass the height is cut with everything after it.
    float getMaxHeight() const { return mMaxHeight; }
    void setMaxHeight(float height) { mMaxHeight = height; }
    /// Extra pixels between lines.
    float getLineGap() const { return mLineGap; }
    void setLineGap(float gap) { mLineGap = gap; }

    IceSOSprite* sprite() const { return mSprite.get(); }
    IceFontTexture* fontTexture() const { return mFontTexture.get(); }
    /// Glyph key to the atlas rectangle this sprite draws it from; all in fontTexture().
    const IceFontTexture::GlyphMap& glyphs() const { return mGlyphs; }
    const IceBounds& bounds() const { return mBounds; }
    const std::vector<IceCharBox>& charBoxes() const { return mCharBoxes; }
    /// Name hash of an anchor name to the anchor.
    const std::map<uint32_t, IceAnchor>& anchors() const { return mAnchors; }

private:
    friend class IceSFontEng;
    friend class IceSFontEng::IceLayout;
    friend class IceSFontEng::IceBitmapLayout;

    inline static float sDefaultSize = 16.0f;
    inline static float sDefaultLineGap = 10.0f;

    IceFontTexture::SPtr mFontTexture;
    IceFontTexture::GlyphMap mGlyphs;
    IceSOSprite::SPtr mSprite;
    IceBounds mBounds;
    std::vector<IceCharBox> mCharBoxes;
    float mSize;
    IceColor mColour = {1.0f, 1.0f, 1.0f, 1.0f};
    IceVariant mFace = kDefaultFace;
    uint8_t mMarkup = 0;
    uint8_t mSmooth = 1;
    float mMaxWidth = kNoLimit;
    float mMaxHeight = kNoLimit;
    float mLineGap;
    std::map<uint32_t, IceAnchor> mAnchors;
};
