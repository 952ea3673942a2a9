#pragma once

#include "engine/core/IceColor.h"
#include "engine/core/IceShared.h"
#include "engine/core/IceSharedBuffer.h"
#include "engine/core/IceVariant.h"
#include "engine/render/IceGlyph.h"
#include "engine/render/IceRectAllocator.h"
#include "engine/render/IceGraRes.h"
#include "engine/render/IceTextMarkup.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class IceHostFonts;

/// The font engine: turns text into textured quads. It holds what every text layout shares: the markup
/// stacks of size, colour and face, the face files read from the fonts folder, one IceGlyph per face and
/// size, the 2,048 × 2,048 glyph atlases, the colour and emoji names and the language code. Main thread only.
class IceSFontEng : public IceTSingleton<IceSFontEng>
{
public:
    class IceFontTexture;
    // Defined in IceTextSprite.h.
    class IceTextSprite;

    /// Face of a text sprite until its owner picks another.
    static constexpr const char* kDefaultFace = "meiryo.ttc";
    /// Tried in this order when a face's file cannot be read; the first one found serves that face name
    /// from then on.
    static constexpr const char* kFallbackFaces[] = {"ARIALUNI.TTF", "msgothic.ttc"};
    /// Side of every glyph atlas, in pixels.
    static constexpr uint32_t kAtlasSize = 2048;

    using HostFactory = std::function<std::unique_ptr<IceHostFonts>()>;

    /// `fonts` finds face files; null stands for a system without fonts.
    explicit IceSFontEng(std::unique_ptr<IceHostFonts> fonts);
    ~IceSFontEng() override;
    IceSFontEng(const IceSFontEng&) = delete;
    IceSFontEng& operator=(const IceSFontEng&) = delete;

    /// From now on start-up creates the font engine on a fonts folder made by `makeHost`.
    static void installServiceRow(HostFactory makeHost);

    /// The face for the top of the face stack at the top of the size stack, or null when neither its file
    /// nor a fallback can be read (nothing is remembered then, so a later call tries again). A face name
    /// with a path separator or ".." is never looked up: the fallbacks serve it.
    [[nodiscard]] IceGlyph::SPtr getGlyph();
    /// A new atlas, appended to the texture list; its create and clearing writes are recorded.
    [[nodiscard]] IceTSharedPointer<IceFontTexture> createFontTexture();
    /// Gives back the sprite's glyphs that no other text sprite uses and, when no other sprite uses its
    /// texture, takes the texture off the list. The sprite keeps its own handle to the texture.
    void purgeGlyphCache(IceTextSprite& sprite);

    /// Lays `text` out in `sprite`. `hAlign` (left, centre, right) and `vAlign` (top, centre, bottom) are
    /// 0..2. With `build` false only the character boxes, anchors and bounds are measured; with true the
    /// glyphs are placed in an atlas and the sprite's mesh is built too.
    void layoutText(IceTextSprite& sprite, int32_t hAlign, int32_t vAlign, const char* text, bool build,
                    const IceTextVariables& variables);

    /// Lays `text` out in `sprite` with the bitmap font the resource pool holds under the sprite's face name,
    /// using the glyph table of the current language; alignments and variables as for layoutText. Each run
    /// of one colour becomes one layer of the sprite object, whose own mesh is left empty. Without the font
    /// or the language the sprite is left as it was.
    void layoutBitmapText(IceTextSprite& sprite, int32_t hAlign, int32_t vAlign, const char* text,
                          const IceTextVariables& variables);

    // The markup stacks: scratch state of the layout in progress.
    std::vector<float>& sizeStack() { return mSizeStack; }
    std::vector<IceColor>& colourStack() { return mColourStack; }
    std::vector<IceVariant>& faceStack() { return mFaceStack; }

    /// Oldest first.
    const std::list<IceTSharedPointer<IceFontTexture>>& textures() const { return mTextures; }
    /// Name hash of a face name to its file's bytes.
    const std::map<uint32_t, IceSharedBuffer::SPtr>& faceFiles() const { return mFaceFiles; }
    /// Name hash of a face key (face name, "/", size as text) to its face.
    const std::map<uint32_t, IceGlyph::SPtr>& faces() const { return mFaces; }

    IceVariant& language() { return mLanguage; }
    /// Name hash of a colour name to its colour; callers insert directly, replacing on an equal hash.
    std::map<uint32_t, IceColor>& colourNames() { return mColourNames; }
    /// Name hash of an emoji name to the key of a bitmap-font glyph.
    std::map<uint32_t, IceVariant>& emojiNames() { return mEmojiNames; }
    /// Makes a text that names the tag `name` show the glyph `text` in its place: the button tags of the
    /// game are emoji names, so one map serves both. An existing entry of that name is replaced.
    void setTagText(const char* text, const char* name);

    /// The Debian package whose font covers the texts of a language code ("ja", "en", …).
    static const char* fontPackageFor(std::string_view language);

    /// A face name may be looked up in the fonts folder: a plain, non-empty file name.
    static bool isPlainFaceName(std::string_view name);
    /// The face key of a face name and size, whose name hash keys the faces and begins every glyph key.
    static std::string faceKey(std::string_view name, float size);

private:
    class IceLayout;
    friend class IceLayout;
    class IceBitmapLayout;
    friend class IceBitmapLayout;

    /// getGlyph, also giving the face key of the face returned.
    IceGlyph::SPtr fetchFace(std::string& faceKeyText);
    /// The bytes of the first readable file among the face and its fallbacks, or null.
    IceSharedBuffer::SPtr readFaceFile(std::string_view name) const;
    IceSharedBuffer::SPtr readFontFile(std::string_view name) const;
    /// Removes `key` from the atlas's glyphs when `rect`, its rectangle there, is held only by the atlas and
    /// one text sprite that no longer draws it.
    static void forgetUnsharedGlyph(IceFontTexture& texture, uint32_t key,
                                    const IceRectAllocator::IceRect& rect);
    /// Takes `texture` off the texture list.
    void unlinkTexture(IceFontTexture& texture);
    /// Says once per language, on the error stream, that no font at hand covers its texts, and which package
    /// to install.
    void noteUncoveredText();

    std::unique_ptr<IceHostFonts> mFonts;
    std::vector<float> mSizeStack;
    std::vector<IceColor> mColourStack;
    std::vector<IceVariant> mFaceStack;
    std::list<IceTSharedPointer<IceFontTexture>> mTextures;
    std::map<uint32_t, IceSharedBuffer::SPtr> mFaceFiles;
    std::map<uint32_t, IceGlyph::SPtr> mFaces;
    IceVariant mLanguage;
    /// Languages whose missing glyphs were already reported.
    std::set<std::string> mUncoveredLanguages;
    std::map<uint32_t, IceColor> mColourNames;
    std::map<uint32_t, IceVariant> mEmojiNames;
};

/// One glyph atlas: which glyph images it holds, and where.
class IceSFontEng::IceFontTexture : public IceTSharedInstance<IceFontTexture>
{
public:
    using SPtr = IceTSharedPointer<IceFontTexture>;
    using GlyphMap = std::map<uint32_t, IceRectAllocator::IceRect::SPtr>;

    IceFontTexture();
    ~IceFontTexture() override;
    IceFontTexture(const IceFontTexture&) = delete;
    IceFontTexture& operator=(const IceFontTexture&) = delete;

    /// Glyph key to its rectangle in this atlas.
    GlyphMap& glyphs() { return mGlyphs; }
    const GlyphMap& glyphs() const { return mGlyphs; }
    IceRectAllocator& allocator() const { return *mAllocator; }
    IceSGraEng::IceResTexture* texture() const { return mTexture.get(); }
    bool inTextureList() const { return mInList; }

private:
    friend class IceSFontEng;

    GlyphMap mGlyphs;
    IceRectAllocator::SPtr mAllocator;
    IceTSharedPointer<IceSGraEng::IceResTexture> mTexture;
    std::list<SPtr>::iterator mListPos;
    bool mInList = false;
};
