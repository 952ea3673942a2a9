#pragma once

#include "engine/core/IceByteWriter.h"
#include "engine/core/IceNameHash.h"
#include "engine/core/IceRes.h"
#include "engine/render/IceBitmapFont.h"
#include "engine/render/IceSFontEng.h"
#include "engine/render/IceTextSprite.h"
#include "engine/render/host/IceHostFonts.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// A bitmap font made in memory: its glyphs are written as the font file stores a glyph table, so the
/// layout reads them through the same table reader as a loaded font's. Every listed language shares the
/// one table. Registered in the resource pool under its name while it lives.
class IceTestBitmapFont final : public IceRes, public IceBitmapFont
{
public:
    using SPtr = IceTSharedPointer<IceTestBitmapFont>;

    struct Glyph
    {
        std::string text;
        IceBMPGlyph cell;
    };

    IceTestBitmapFont(std::string_view name, const std::vector<Glyph>& glyphs, std::vector<std::string> languages)
        : IceRes(name), mLanguages(std::move(languages)), mCount(static_cast<uint32_t>(glyphs.size()))
    {
        std::vector<Glyph> sorted = glyphs;
        std::sort(sorted.begin(), sorted.end(),
                  [](const Glyph& a, const Glyph& b) { return IceNameHash(a.text) < IceNameHash(b.text); });
        // Keys ascending, each record the right child of the one before: a sound tree of any depth.
        IceByteWriter out;
        for (std::size_t i = 0; i < sorted.size(); ++i)
        {
            const IceBMPGlyph& g = sorted[i].cell;
            out.writeU32(IceNameHash(sorted[i].text));
            out.writeI32(-1);
            out.writeI32(i + 1 < sorted.size() ? static_cast<int32_t>(i + 1) : -1);
            out.writeU16(g.x);
            out.writeU16(g.y);
            out.writeU16(static_cast<uint16_t>(g.width));
            out.writeU16(static_cast<uint16_t>(g.height));
            out.writeI32(g.advance);
            out.writeU16(static_cast<uint16_t>(g.offsetX));
            out.writeU16(static_cast<uint16_t>(g.offsetY));
        }
        mBytes = out.take();
    }

    IceBMPGlyphTable findGlyphTable(uint32_t languageHash) const override
    {
        for (const std::string& code : mLanguages)
        {
            if (IceNameHash(code) == languageHash)
            {
                return {mBytes, mCount};
            }
        }
        return {};
    }
    int32_t ascent() const override { return mAscent; }
    int32_t descent() const override { return mDescent; }
    uint32_t textureWidth() const override { return mTextureWidth; }
    uint32_t textureHeight() const override { return mTextureHeight; }
    uint8_t centringOffset() const override { return mCentringOffset; }
    uint32_t nominalSize() const override { return mNominalSize; }
    IceSGraEng::IceResTexture* texture() const override { return mTexture.get(); }

    int32_t mAscent = 0;
    int32_t mDescent = 0;
    uint32_t mTextureWidth = 1;
    uint32_t mTextureHeight = 1;
    uint8_t mCentringOffset = 0;
    uint32_t mNominalSize = 12;
    IceSGraEng::IceResTexture::SPtr mTexture;

private:
    std::vector<std::string> mLanguages;
    uint32_t mCount;
    std::vector<uint8_t> mBytes;
};
