#include "engine/render/IceSFontEng.h"

#include "engine/core/IceNameHash.h"
#include "engine/platform/IceFile.h"
#include "engine/platform/IceProgramMain.h"
#include "engine/render/IceGraCmd.h"
#include "engine/render/IceTextSprite.h"
#include "engine/render/host/IceHostFonts.h"

#include <cstdio>
#include <cstring>

namespace
{
/// Texture format 0: 32-bit ARGB, the only one.
constexpr int32_t kFormatArgb = 0;
constexpr int32_t kDynamic = 1;

/// Count at which only the purged text sprite still needs an atlas: the sprite and the texture list hold it.
constexpr int32_t kTextureHeldBySpriteAndList = 2;
/// Count at which only one text sprite still needs a glyph rectangle: its own map and the atlas's hold it.
constexpr int32_t kRectHeldBySpriteAndAtlas = 2;

struct IceNamedColour
{
    const char* name;
    IceColor colour;
};
// The engine's own pastel colours; the game replaces them with pure ones at start-up.
constexpr IceNamedColour kColourNames[] = {
    {"red", {1.0f, 0.5f, 0.5f, 1.0f}},
    {"blue", {0.5f, 0.5f, 1.0f, 1.0f}},
    {"green", {0.5f, 1.0f, 0.5f, 1.0f}},
};
} // namespace

IceSFontEng::IceSFontEng(std::unique_ptr<IceHostFonts> fonts) : mFonts(std::move(fonts)), mLanguage("ja")
{
    for (const IceNamedColour& named : kColourNames)
    {
        mColourNames[IceNameHash(named.name)] = named.colour;
    }
}

IceSFontEng::~IceSFontEng()
{
    mEmojiNames.clear();
    mColourNames.clear();
    mLanguage = "";
    mFaces.clear();
    mFaceFiles.clear();
    // Textures that text sprites still hold outlive the list: they only forget their place in it.
    for (IceFontTexture::SPtr& texture : mTextures)
    {
        texture->mInList = false;
    }
    mTextures.clear();
}

void IceSFontEng::installServiceRow(HostFactory makeHost)
{
    engineServiceRow(IceEngineService::FontEng) = iceSingletonRow<IceSFontEng>(
        "IceSFontEng", [make = std::move(makeHost)] { IceSFontEng::create(make()); });
}

void IceSFontEng::setTagText(const char* text, const char* name)
{
    mEmojiNames[IceNameHash(name)] = IceVariant(text);
}

bool IceSFontEng::isPlainFaceName(std::string_view name)
{
    return !name.empty() && name.find_first_of("/\\") == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

std::string IceSFontEng::faceKey(std::string_view name, float size)
{
    // Equal sizes make equal texts, which is all the key needs.
    std::string key(name);
    key += '/';
    key += IceVariant(size).getText();
    return key;
}

IceGlyph::SPtr IceSFontEng::getGlyph()
{
    std::string key;
    return fetchFace(key);
}

IceGlyph::SPtr IceSFontEng::fetchFace(std::string& faceKeyText)
{
    faceKeyText.clear();
    if (mFaceStack.empty() || mSizeStack.empty())
    {
        return {};
    }
    const IceVariant& name = mFaceStack.back();
    const uint32_t nameHash = name.nameHash();
    auto file = mFaceFiles.find(nameHash);
    if (file == mFaceFiles.end())
    {
        IceSharedBuffer::SPtr bytes = readFaceFile(name.getText());
        if (!bytes)
        {
            return {};
        }
        // Kept under the requested name whichever file was read, so a fallback serves that name from now on.
        file = mFaceFiles.emplace(nameHash, std::move(bytes)).first;
    }
    faceKeyText = faceKey(name.getText(), mSizeStack.back());
    const uint32_t key = IceNameHash(faceKeyText);
    auto face = mFaces.find(key);
    if (face == mFaces.end())
    {
        face = mFaces.emplace(key, IceGlyph::SPtr(new IceGlyph(file->second, mSizeStack.back()))).first;
    }
    return face->second;
}

const char* IceSFontEng::fontPackageFor(std::string_view language)
{
    // DejaVu covers the Latin and Cyrillic texts; Japanese needs a face of its own.
    return language == "ja" ? "fonts-ipafont-gothic" : "fonts-dejavu-core";
}

void IceSFontEng::noteUncoveredText()
{
    const char* code = mLanguage.getText();
    const std::string language = code != nullptr && code[0] != '\0' ? code : "none";
    if (mUncoveredLanguages.insert(language).second)
    {
        std::fprintf(stderr, "no installed font covers the texts in language \"%s\": install %s\n",
                     language.c_str(), fontPackageFor(language));
    }
}

IceSharedBuffer::SPtr IceSFontEng::readFaceFile(std::string_view name) const
{
    // Face names come from texts too ("name" tags): one that could reach outside the fonts folder is never
    // looked up, and the fallbacks serve it as they serve a name that names no font.
    IceSharedBuffer::SPtr bytes = isPlainFaceName(name) ? readFontFile(name) : IceSharedBuffer::SPtr();
    for (const char* fallback : kFallbackFaces)
    {
        if (bytes)
        {
            break;
        }
        bytes = readFontFile(fallback);
    }
    return bytes;
}

IceSharedBuffer::SPtr IceSFontEng::readFontFile(std::string_view name) const
{
    if (!mFonts)
    {
        return {};
    }
    const std::string path = mFonts->findFaceFile(name);
    IceFile file;
    if (path.empty() || !file.open(path, IceFile::kAreaPath, IceFile::kModeRead))
    {
        return {};
    }
    const int32_t size = file.size();
    if (size <= 0)
    {
        (void)file.close();
        return {};
    }
    IceSharedBuffer::SPtr bytes(new IceSharedBuffer(static_cast<uint32_t>(size)));
    const bool read = file.read(bytes->data(), bytes->size());
    (void)file.close();
    return read ? bytes : IceSharedBuffer::SPtr();
}

IceSFontEng::IceFontTexture::SPtr IceSFontEng::createFontTexture()
{
    IceFontTexture::SPtr texture(new IceFontTexture());
    texture->mListPos = mTextures.insert(mTextures.end(), texture);
    texture->mInList = true;

    IceSGraEng::IceResTexture& res = *texture->mTexture;
    // A new texture is transparent over its whole area on every device, so the atlas needs no clearing
    // write (a 2048 × 2048 one took a good part of start-up).
    const IceSGraEng::CmdCreateTex create(res, kDynamic, kFormatArgb, kAtlasSize, kAtlasSize,
                                          kIceGraKeepCopy);
    if (IceSGraEng* eng = IceSGraEng::instance())
    {
        (void)eng->recordCreateTex(create);
    }
    return texture;
}

void IceSFontEng::purgeGlyphCache(IceTextSprite& sprite)
{
    if (IceFontTexture* texture = sprite.mFontTexture.get())
    {
        for (const auto& [key, rect] : sprite.mGlyphs)
        {
            forgetUnsharedGlyph(*texture, key, *rect);
        }
        if (texture->mInList && texture->refCount() == kTextureHeldBySpriteAndList)
        {
            unlinkTexture(*texture);
        }
    }
    sprite.mGlyphs.clear();
}

void IceSFontEng::forgetUnsharedGlyph(IceFontTexture& texture, uint32_t key,
                                      const IceRectAllocator::IceRect& rect)
{
    // The atlas space comes back when the sprite lets its own handle go.
    if (rect.refCount() == kRectHeldBySpriteAndAtlas)
    {
        texture.mGlyphs.erase(key);
    }
}

void IceSFontEng::unlinkTexture(IceFontTexture& texture)
{
    if (!texture.mInList)
    {
        return;
    }
    texture.mInList = false;
    mTextures.erase(texture.mListPos);
}

IceSFontEng::IceFontTexture::IceFontTexture()
    : mAllocator(new IceRectAllocator(kAtlasSize, kAtlasSize)), mTexture(new IceSGraEng::IceResTexture())
{
}

IceSFontEng::IceFontTexture::~IceFontTexture()
{
    // Rectangles hold their allocator; they go before it.
    mGlyphs.clear();
}
