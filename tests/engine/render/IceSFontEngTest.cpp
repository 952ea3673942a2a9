/*
 * Tests the font engine over the host's fonts, found through fontconfig. The fixture wraps the
 * host in a recorder, so every face name looked up lands in `mAsked` in order. That lets the tests
 * check the fallback chain, refused names and cache reuse. Other tests cover the per-face-and-size
 * cache, the colour-name map, atlas creation and the purge of glyphs shared between sprites. The
 * last ones check the engine's service-table row and the once-per-language report of text no font
 * covers.
 */
#include "IceSFontEngTestFixture.h"

#include "engine/core/IceNameHash.h"
#include "engine/platform/IceProgramMain.h"
#include "engine/render/IceGraCmd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using E = IceSGraEng;
using IceTextSprite = IceSFontEng::IceTextSprite;

// Reads the whole file as bytes; a file that cannot be opened gives an empty vector.
std::vector<uint8_t> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> bufferBytes(const IceSharedBuffer& buffer)
{
    // Copies the shared buffer's contents so they can be compared with `==` against `fileBytes`.
    return {buffer.data(), buffer.data() + buffer.size()};
}

class IceSFontEngTest : public IceFontTest
{
protected:
    /// The face of `name` at `size`, as a layout in that face would fetch it.
    IceGlyph::SPtr faceOf(const char* name, float size)
    {
        // `assign(1, …)` replaces whatever the stacks held before, so the result depends only on
        // `name` and `size`.
        fonts().faceStack().assign(1, IceVariant(name));
        fonts().sizeStack().assign(1, size);
        return fonts().getGlyph();
    }
};

// Uses the fontconfig host directly, without the recording fixture, so these lookups are not added
// to `mAsked`.
TEST(IceHostFontsFontconfig, FindsInstalledFilesByNameAndStandsInForTheDefaultFaces)
{
    std::unique_ptr<IceHostFonts> host = iceCreateHostFontsFontconfig();
    const std::string dejaVu = host->findFaceFile("DejaVuSans.ttf");
    ASSERT_FALSE(dejaVu.empty()) << "the tests need the DejaVu fonts installed";
    EXPECT_EQ(dejaVu.substr(dejaVu.rfind('/') + 1), "DejaVuSans.ttf");
    EXPECT_EQ(host->findFaceFile("dejavusans.TTF"), dejaVu) << "letter case is ignored";
    EXPECT_TRUE(host->findFaceFile("no-such-face.ttf").empty());
    EXPECT_TRUE(host->findFaceFile("").empty());
    // Every fallback face the engine may try must resolve on this system, or the fallback tests
    // below could not pass.
    for (const char* standIn : IceSFontEng::kFallbackFaces)
    {
        EXPECT_FALSE(host->findFaceFile(standIn).empty()) << standIn;
    }
    EXPECT_FALSE(host->findFaceFile(IceSFontEng::kDefaultFace).empty());
}

TEST_F(IceSFontEngTest, AFaceThatNamesNoFontIsServedByTheFallbackFromThenOn)
{
    IceGlyph::SPtr face = faceOf("no-such-face.ttf", 12.0f);
    ASSERT_TRUE(face);
    EXPECT_TRUE(face->hasFace());
    // The requested name is asked first and the first fallback second; the lookup stops at the
    // first name that resolves.
    EXPECT_EQ(mAsked, (std::vector<std::string>{"no-such-face.ttf", "ARIALUNI.TTF"}));

    // The fallback's bytes are kept under the requested name: later sizes read nothing again.
    const auto file = fonts().faceFiles().find(IceNameHash("no-such-face.ttf"));
    ASSERT_NE(file, fonts().faceFiles().end());
    const std::string standIn = iceCreateHostFontsFontconfig()->findFaceFile("ARIALUNI.TTF");
    // The stored buffer must hold exactly the bytes of the fallback file on disk.
    EXPECT_EQ(bufferBytes(*file->second), fileBytes(standIn));
    mAsked.clear();
    EXPECT_TRUE(faceOf("no-such-face.ttf", 20.0f));
    // Once the bytes are cached, a second size of the same name does no lookup at all.
    EXPECT_TRUE(mAsked.empty());
    EXPECT_EQ(fonts().faceFiles().size(), 1u);
}

TEST_F(IceSFontEngTest, WithoutAnyFontNothingIsKeptAndTheNextRequestTriesAgain)
{
    // The null host resolves nothing, so every name in the chain is tried: the requested face,
    // then both fallbacks.
    startFonts(std::make_unique<IceHostFontsNull>());
    EXPECT_FALSE(faceOf(kFace, 12.0f));
    EXPECT_EQ(mAsked, (std::vector<std::string>{kFace, "ARIALUNI.TTF", "msgothic.ttc"}));
    EXPECT_TRUE(fonts().faceFiles().empty());
    mAsked.clear();
    // Nothing was cached by the failed request, so the same request runs all three lookups again.
    EXPECT_FALSE(faceOf(kFace, 12.0f));
    EXPECT_EQ(mAsked.size(), 3u);
}

TEST_F(IceSFontEngTest, NamesThatCouldLeaveTheFontsFolderAreNeverLookedUp)
{
    // Relative climbs, absolute paths, subfolders, backslashes, a bare `..` and the empty name all
    // fail `isPlainFaceName`.
    const char* refused[] = {"../DejaVuSans.ttf",
                             "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                             "dejavu/DejaVuSans.ttf",
                             "..\\DejaVuSans.ttf",
                             "..",
                             ""};
    for (const char* name : refused)
    {
        SCOPED_TRACE(name);
        mAsked.clear();
        EXPECT_FALSE(IceSFontEng::isPlainFaceName(name));
        // The fallback serves it, as it serves any name that names no font.
        EXPECT_TRUE(faceOf(name, 12.0f));
        // A refused name is never passed to the host; only the fallback is looked up.
        EXPECT_EQ(mAsked, (std::vector<std::string>{"ARIALUNI.TTF"}));
    }
    EXPECT_TRUE(IceSFontEng::isPlainFaceName("DejaVuSans.ttf"));
    // Dots inside a plain file name are accepted; only the forms listed above are refused.
    EXPECT_TRUE(IceSFontEng::isPlainFaceName("a.b.ttf"));
}

TEST_F(IceSFontEngTest, OneFaceObjectPerFaceAndSize)
{
    IceGlyph::SPtr small = faceOf(kFace, 12.0f);
    IceGlyph::SPtr large = faceOf(kFace, 16.0f);
    ASSERT_TRUE(small && large);
    EXPECT_NE(small, large);
    EXPECT_EQ(faceOf(kFace, 12.0f), small);
    EXPECT_EQ(faceOf(kFace, 16.0f), large);
    // Two sizes make two face objects that share one cached file.
    EXPECT_EQ(fonts().faces().size(), 2u);
    EXPECT_EQ(fonts().faceFiles().size(), 1u);
    EXPECT_LT(small->ascender(), large->ascender());
    // The key keeps fractional sizes apart, so 12 and 12.5 get separate faces.
    EXPECT_NE(IceSFontEng::faceKey(kFace, 12.0f), IceSFontEng::faceKey(kFace, 12.5f));
}

TEST_F(IceSFontEngTest, ColourNamesStartPastelAndTakeReplacements)
{
    std::map<uint32_t, IceColor>& names = fonts().colourNames();
    EXPECT_EQ(names.size(), 3u);
    // `operator[]` would insert a missing key. It is used here only on keys already present, so
    // the size stays 3; `count` checks "yellow" without inserting it.
    EXPECT_EQ(names[IceNameHash("red")], (IceColor{1.0f, 0.5f, 0.5f, 1.0f}));
    EXPECT_EQ(names[IceNameHash("blue")], (IceColor{0.5f, 0.5f, 1.0f, 1.0f}));
    EXPECT_EQ(names[IceNameHash("green")], (IceColor{0.5f, 1.0f, 0.5f, 1.0f}));
    names[IceNameHash("red")] = {1.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_EQ(names[IceNameHash("red")], (IceColor{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(names.count(IceNameHash("yellow")), 0u);
    EXPECT_TRUE(fonts().language().equals("ja"));
}

TEST_F(IceSFontEngTest, ANewAtlasIsTransparentOverItsWholeArea)
{
    IceSFontEng::IceFontTexture::SPtr atlas = fonts().createFontTexture();
    EXPECT_EQ(fonts().textures().size(), 1u);
    EXPECT_TRUE(atlas->inTextureList());
    nextFrame();
    ASSERT_EQ(null().count(E::CmdCreateTex::kId), 1u);
    EXPECT_EQ(null().count(E::CmdWriteTex::kId), 0u) << "a new texture needs no clearing write";
    const IceGraBackEndNull::TraceEntry& create = null().trace()[0];
    EXPECT_EQ(create.id, E::CmdCreateTex::kId);
    EXPECT_EQ((std::vector<int32_t>(create.i, create.i + 5)), (std::vector<int32_t>{1, 0, 2048, 2048, 1}));
    const std::span<const uint8_t> texels =
        IceGraBackEndNull::bytesOf(atlas->texture()->handle()->texture.get());
    // 2048 × 2048 texels at four bytes each make 16,777,216 bytes, all expected to be zero.
    EXPECT_EQ(texels.size(), 2048u * 2048u * 4u);
    EXPECT_TRUE(std::all_of(texels.begin(), texels.end(), [](uint8_t b) { return b == 0; }));
    const IceSharedBuffer* kept = atlas->texture()->handle()->keptCopy.get();
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(std::all_of(kept->data(), kept->data() + kept->size(), [](uint8_t b) { return b == 0; }));
}

TEST_F(IceSFontEngTest, PurgeGivesBackOnlyWhatNoOtherSpriteUses)
{
    IceTextSprite::SPtr first = makeSprite();
    IceTextSprite::SPtr second = makeSprite();
    // "ab" and "bc" share the glyph b, so the shared atlas holds three rectangles: a, b and c.
    fonts().layoutText(*first, 0, 0, "ab", true, {});
    fonts().layoutText(*second, 0, 0, "bc", true, {});
    IceSFontEng::IceFontTexture* atlas = first->fontTexture();
    ASSERT_NE(atlas, nullptr);
    ASSERT_EQ(second->fontTexture(), atlas);
    EXPECT_EQ(atlas->glyphs().size(), 3u);

    fonts().purgeGlyphCache(*first);
    EXPECT_TRUE(first->glyphs().empty());
    EXPECT_EQ(first->fontTexture(), atlas) << "the sprite keeps its handle";
    EXPECT_EQ(atlas->glyphs().size(), 2u) << "only a's rectangle was the first sprite's alone";
    EXPECT_TRUE(atlas->inTextureList()) << "the second sprite still draws from it";

    // b is now given back too, but the atlas stays listed while both sprites still hold its
    // handle.
    fonts().purgeGlyphCache(*second);
    EXPECT_TRUE(atlas->glyphs().empty());
    EXPECT_TRUE(atlas->inTextureList()) << "two sprites still hold it";
    first = nullptr;
    // With one sprite left holding the atlas, this purge drops the atlas from the texture list.
    fonts().purgeGlyphCache(*second);
    EXPECT_FALSE(atlas->inTextureList());
    EXPECT_TRUE(fonts().textures().empty());
}

TEST_F(IceSFontEngTest, StartUpRowCreatesTheEngineOnTheHostItIsGiven)
{
    IceSFontEng::destroy();
    // The row's create callback builds the engine on the null host returned by this factory.
    IceSFontEng::installServiceRow([] { return std::make_unique<IceHostFontsNull>(); });
    IceServiceRow& row = engineServiceRow(IceEngineService::FontEng);
    EXPECT_STREQ(row.name, "IceSFontEng");
    ASSERT_TRUE(row.create && row.exists && row.destroy);
    EXPECT_FALSE(row.exists());
    row.create();
    EXPECT_TRUE(row.exists());
    row.destroy();
    EXPECT_EQ(IceSFontEng::instance(), nullptr);
    // Resets the service table, so later tests do not see this row.
    engineServiceTableReset();
}
} // namespace

TEST_F(IceSFontEngTest, TextsNoFontCoversAreReportedOncePerLanguageWithThePackageToInstall)
{
    // DejaVu has no kana: Japanese text in it names the language and the Japanese font package, once.
    IceTextSprite::SPtr sprite = makeSprite();
    fonts().language() = "ja";
    testing::internal::CaptureStderr();
    // Only the first Japanese layout produces a report line. The second one, in the same language,
    // adds nothing, and the English text is covered by the face, so it adds nothing either.
    fonts().layoutText(*sprite, 0, 0, "\xE3\x81\x82\xE3\x81\x84 a", false, {});
    fonts().layoutText(*sprite, 0, 0, "\xE3\x81\x86", false, {});
    fonts().language() = "en";
    fonts().layoutText(*sprite, 0, 0, "Quit the game? Yes / No", false, {});
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("\"ja\""), std::string::npos) << log;
    EXPECT_NE(log.find("fonts-ipafont-gothic"), std::string::npos) << log;
    // The package lookup also answers for a language that needs no extra fonts.
    EXPECT_STREQ(IceSFontEng::fontPackageFor("de"), "fonts-dejavu-core");
}
