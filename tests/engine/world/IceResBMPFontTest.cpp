/*
 * Tests loading of bitmap font files. A font is described with `BitmapFontDesc` and encoded by
 * `writeBitmapFont`; a data block is followed by the texels, and the texel region is 16 bytes for
 * the small font. The bytes are stored deflated in a temporary folder and loaded by
 * `IceResUpdaterLoadBFB` inside one frame on the null graphics back end. The cases check metrics,
 * glyph lookups by name hash through language tables, and the texture's create and write commands.
 * They also check that files corrupted by patching single words, or built with out-of-range
 * metrics, leave the font empty, marked ready and failed.
 */
#include "engine/world/IceResBMPFont.h"

#include "engine/core/IceByteReader.h"
#include "engine/core/IceNameHash.h"
#include "engine/platform/IceFile.h"
#include "tests/engine/render/IceGraTestFixture.h"
#include "tests/support/IceTempFolder.h"
#include "tools/datagen/lib/BitmapFontRender.h"
#include "tools/datagen/lib/BitmapFontWriter.h"
#include "tools/datagen/lib/IceDataGen.h"
#include "tests/support/IceTestDataSet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using datagen::BitmapFontDesc;

// A 2 × 2 font: "en" and "ja" share one table of four glyphs, "fr" has none.
BitmapFontDesc smallFont()
{
    BitmapFontDesc font;
    // Metrics and advances are in 1/64 units: 10 × 64 loads as 640 and 8 × 64 as 512.
    font.ascent = 10 * 64;
    font.descent = 3 * 64;
    font.width = 2;
    font.height = 2;
    font.centringOffset = 2;
    font.nominalSize = 12;
    // Each language names a glyph table by index, and −1 means the language has none. "en" and
    // "ja" both name table 0.
    font.languages = {{"en", 0}, {"ja", 0}, {"fr", -1}};
    font.tables = {{
        {"A", {0, 0, 1, 1, 7 * 64, 64, 9 * 64}},
        {"B", {1, 0, 1, 2, 8 * 64, -64, -3 * 64}},
        {"Invalid", {0, 1, 1, 1, 5 * 64, 0, 0}},
        {"\xE3\x81\x82", {1, 1, 1, 1, 12 * 64, 0, 0}},
    }};
    // 2 × 2 texels of 4 bytes each, 16 bytes in all. These are the bytes the file ends with.
    font.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    return font;
}

std::vector<uint8_t> fontBytes(const BitmapFontDesc& font)
{
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(datagen::writeBitmapFont(font, bytes, error)) << error;
    return bytes;
}

// Writes little-endian. A failed ASSERT returns from the helper before any byte changes.
void patchU32(std::vector<uint8_t>& bytes, size_t at, uint32_t v)
{
    ASSERT_LE(at + 4, bytes.size());
    for (int i = 0; i < 4; ++i)
    {
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    }
}

// Offset of the record keyed by `key` among `count` records of `size` bytes from `first`.
size_t recordOf(const std::vector<uint8_t>& bytes, size_t first, uint32_t count, uint32_t size,
                const char* key)
{
    // A linear scan that compares the first word of each record with the key's name hash. On a
    // miss it records a failure and returns 0.
    IceByteReader reader(bytes);
    for (uint32_t i = 0; i < count; ++i)
    {
        if (reader.readU32At(first + i * size) == IceNameHash(key))
        {
            return first + i * size;
        }
    }
    ADD_FAILURE() << key << " not found";
    return 0;
}

class IceResBMPFontTest : public IceGraTest
{
protected:
    void SetUp() override
    {
        IceGraTest::SetUp();
        ASSERT_FALSE(mFolder.path().empty());
        // Both base paths point at the temporary folder, so the loader reads the file that `load`
        // has just written there.
        IceFile::setBasePaths(mFolder.path(), mFolder.path());
        IceSStorageEng::create();
        IceResUpdater::setRootTask(nullptr);
        startDevice();
    }
    void TearDown() override
    {
        // Undoes `SetUp` in reverse order.
        IceSStorageEng::destroy();
        IceFile::setBasePaths({}, {});
        IceGraTest::TearDown();
    }

    // Writes the font file and loads it as the game does, inside one frame whose commands are then run.
    IceResUpdaterLoadBFB::SPtr load(const std::vector<uint8_t>& plain)
    {
        // The font is always read from `kFileName`, whatever the caller would like; the loader
        // takes no name.
        EXPECT_TRUE(IceDataGen::writeDataFile(mFolder.path(), std::string(IceResUpdaterLoadBFB::kFileName),
                                              plain, IceDataGen::Body::Deflated));
        beginFrame();
        IceResUpdaterLoadBFB::SPtr loader = new IceResUpdaterLoadBFB;
        // The font is not ready before the request ends. `waitDone` blocks until it does, and the
        // first `update` then finishes the load.
        EXPECT_EQ(loader->font()->ready(), 0);
        loader->request()->waitDone();
        EXPECT_TRUE(loader->update());
        EXPECT_EQ(loader->font()->ready(), 1);
        // Ending the frame runs the create and write commands that the load queued.
        endFrame();
        return loader;
    }

    IceTempFolder mFolder;
};
} // namespace

TEST_F(IceResBMPFontTest, LoadsMetricsGlyphTablesAndTheTexture)
{
    const std::vector<uint8_t> bytes = fontBytes(smallFont());
    IceResUpdaterLoadBFB::SPtr loader = load(bytes);
    ASSERT_EQ(loader->failed(), 0);
    const IceResBMPFont& font = *loader->font();
    EXPECT_EQ(font.name(), "BMPFont.bfb");
    EXPECT_EQ(font.ascent(), 640);
    EXPECT_EQ(font.descent(), 192);
    EXPECT_EQ(font.languageCount(), 3u);
    EXPECT_EQ(font.textureWidth(), 2u);
    EXPECT_EQ(font.textureHeight(), 2u);
    EXPECT_EQ(font.textureFormat(), 0);
    EXPECT_EQ(font.centringOffset(), 2);
    EXPECT_EQ(font.nominalSize(), 12u);
    // The data is the data block alone: the texels follow it in the file only.
    ASSERT_TRUE(font.data());
    // The data is the file minus the 16 texel bytes at its end.
    EXPECT_EQ(font.data()->size(), bytes.size() - 16);

    const IceResBMPFont::IceGlyphTable en = font.findGlyphTable(IceNameHash("en"));
    ASSERT_FALSE(en.isNull());
    EXPECT_EQ(en.count(), 4u);
    // Both languages name table 0, so they share the same records and do not hold copies.
    EXPECT_EQ(font.findGlyphTable(IceNameHash("ja")).records(), en.records());
    IceBMPGlyph b;
    ASSERT_TRUE(en.findGlyph(IceNameHash("B"), b));
    EXPECT_EQ(b.x, 1);
    EXPECT_EQ(b.y, 0);
    EXPECT_EQ(b.width, 1);
    EXPECT_EQ(b.height, 2);
    // 8 × 64 gives 512 and −3 × 64 gives −192. The unpacked fields match the description exactly.
    EXPECT_EQ(b.advance, 512);
    EXPECT_EQ(b.offsetX, -64);
    EXPECT_EQ(b.offsetY, -192);
    IceBMPGlyph glyph;
    EXPECT_TRUE(en.findGlyph(IceNameHash("\xE3\x81\x82"), glyph));
    // An advance of 12 × 64 gives 768.
    EXPECT_EQ(glyph.advance, 768);
    EXPECT_TRUE(en.findGlyph(IceNameHash(IceResBMPFont::kInvalidGlyphName), glyph));
    EXPECT_FALSE(en.findGlyph(IceNameHash("C"), glyph));
    // Lookups are by the exact name hash: "C" is absent and lower-case "a" is not "A".
    EXPECT_FALSE(en.findGlyph(IceNameHash("a"), glyph));

    // The texels reach the device through the frame's create and write commands.
    ASSERT_NE(font.texture(), nullptr);
    EXPECT_EQ(font.texture()->width(), 2);
    EXPECT_EQ(font.texture()->height(), 2);
    // Exactly one texture is created and written for the one font.
    EXPECT_EQ(null().count(IceSGraEng::CmdCreateTex::kId), 1u);
    EXPECT_EQ(null().count(IceSGraEng::CmdWriteTex::kId), 1u);
    const std::span<const uint8_t> texels =
        IceGraBackEndNull::bytesOf(font.texture()->handle()->texture.get());
    // The device holds the file's last 16 bytes unchanged.
    EXPECT_EQ(std::vector<uint8_t>(texels.begin(), texels.end()),
              std::vector<uint8_t>(bytes.end() - 16, bytes.end()));
}

TEST_F(IceResBMPFontTest, GlyphTableLookupsThatFindNothing)
{
    BitmapFontDesc noGlyphs = smallFont();
    // One glyph table with no records.
    noGlyphs.tables = {{}};
    std::vector<uint8_t> noLanguages = fontBytes(smallFont());
    // The tree's bytes stay; the count alone says there is no language.
    patchU32(noLanguages, 20, 0);

    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* language;
    };
    const std::vector<Case> cases = {
        {"a language without glyphs", fontBytes(smallFont()), "fr"},
        {"a language the font lacks", fontBytes(smallFont()), "de"},
        {"a font with no languages", noLanguages, "en"},
        {"a font with no glyphs", fontBytes(noGlyphs), "en"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        IceResBMPFont font("Font.bfb");
        ASSERT_TRUE(font.load(bytes(c.bytes)));
        EXPECT_TRUE(font.findGlyphTable(IceNameHash(c.language)).isNull());
        // A zero hash never finds a table.
        EXPECT_TRUE(font.findGlyphTable(0).isNull());
    }
    // A font that was never loaded has no data: its lookups come back null and its metrics read 0.
    IceResBMPFont empty("Empty.bfb");
    EXPECT_TRUE(empty.findGlyphTable(IceNameHash("en")).isNull()) << "no data";
    EXPECT_EQ(empty.ascent(), 0);
}

TEST_F(IceResBMPFontTest, ASideOfZeroMakesNoTexture)
{
    for (const bool zeroWidth : {true, false})
    {
        BitmapFontDesc desc = smallFont();
        (zeroWidth ? desc.width : desc.height) = 0;
        IceResBMPFont font("Font.bfb");
        beginFrame();
        ASSERT_TRUE(font.load(bytes(fontBytes(desc))));
        endFrame();
        EXPECT_TRUE(font.data());
        EXPECT_EQ(font.texture(), nullptr);
        // Glyph lookups do not need the texture.
        EXPECT_FALSE(font.findGlyphTable(IceNameHash("en")).isNull());
    }
    // No texture is created in either pass.
    EXPECT_EQ(null().count(IceSGraEng::CmdCreateTex::kId), 0u);
}

TEST_F(IceResBMPFontTest, ABrokenFileLeavesAnEmptyReadyFont)
{
    const std::vector<uint8_t> good = fontBytes(smallFont());
    const size_t dataSize = good.size() - 16;
    // The glyph records follow the three 20-byte language records, which start at 48.
    const size_t glyphs = 48 + 3 * 20;
    // For each patched offset, the meaning used below is the one its case name states: the child
    // indices of a tree node at +4 and +8, a table's glyph count at +12 and its offset at +16.
    const size_t en = recordOf(good, 48, 3, 20, "en");
    const size_t root = 48;
    const size_t glyphA = recordOf(good, glyphs, 4, 28, "A");
    const auto patched = [&](size_t at, uint32_t v)
    {
        std::vector<uint8_t> b = good;
        patchU32(b, at, v);
        return b;
    };
    const auto cut = [&](size_t size)
    { return std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(size)); };

    // Line metrics no glyph cell could need, written by the font writer as a hostile tool would: their sum
    // would overflow where the layout adds them.
    const auto metrics = [](int32_t ascent, int32_t descent)
    {
        BitmapFontDesc desc = smallFont();
        desc.ascent = ascent;
        desc.descent = descent;
        return fontBytes(desc);
    };
    // The largest magnitude a glyph cell can need. `kMax + 1` in either direction must be refused.
    constexpr int32_t kMax = IceResBMPFont::kMaxMetric;

    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const std::vector<Case> cases = {
        {"ascent and descent at the largest 32-bit value", metrics(INT32_MAX, INT32_MAX)},
        {"ascent at the smallest 32-bit value", metrics(INT32_MIN, 3 * 64)},
        {"ascent one past the tallest cell", metrics(kMax + 1, 0)},
        {"descent one past the tallest cell", metrics(10 * 64, kMax + 1)},
        {"descent one past the tallest cell upward", metrics(10 * 64, -kMax - 1)},
        {"empty", {}},
        {"truncated header", cut(40)},
        {"data block smaller than the header", patched(40, 44)},
        {"data block past the end", patched(40, static_cast<uint32_t>(good.size() + 1))},
        {"more languages than the block holds", patched(20, 1000)},
        {"language index past the nodes", patched(root + 4, 3)},
        {"cyclic language tree", patched(root + 8, 0)},
        {"glyph table past the block", patched(en + 16, static_cast<uint32_t>(dataSize - 10))},
        {"more glyphs than the block holds", patched(en + 12, 100)},
        {"glyph index past the table", patched(glyphs + 4, 4)},
        {"cyclic glyph tree", patched(glyphA + 4, 0)},
        {"texels past the end", patched(44, 1000)},
        {"truncated texels", cut(good.size() - 1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        IceResUpdaterLoadBFB::SPtr loader = load(c.bytes);
        // Every broken case ends ready but failed. The data and the texture are both gone, and
        // lookups come back null.
        EXPECT_EQ(loader->failed(), 1);
        EXPECT_FALSE(loader->font()->data());
        EXPECT_EQ(loader->font()->texture(), nullptr);
        EXPECT_TRUE(loader->font()->findGlyphTable(IceNameHash("en")).isNull());
    }
    // No case queues a texture, so nothing of a refused file reaches the device.
    EXPECT_EQ(null().count(IceSGraEng::CmdCreateTex::kId), 0u);
}

// The tallest metrics a glyph cell can have still load, either way up.
TEST_F(IceResBMPFontTest, MetricsUpToTheTallestCellLoad)
{
    constexpr int32_t kMax = IceResBMPFont::kMaxMetric;
    for (const int32_t sign : {1, -1})
    {
        BitmapFontDesc desc = smallFont();
        // Ascent and descent exactly at the limit, both positive and both negative, load and keep
        // their sign.
        desc.ascent = sign * kMax;
        desc.descent = sign * kMax;
        IceResBMPFont font("Font.bfb");
        beginFrame();
        ASSERT_TRUE(font.load(bytes(fontBytes(desc))));
        endFrame();
        EXPECT_EQ(font.ascent(), sign * kMax);
        EXPECT_EQ(font.descent(), sign * kMax);
    }
}

TEST_F(IceResBMPFontTest, TheDataSetFontHasLatinGlyphsAndButtonPictures)
{
    std::ifstream in(IceTestDataSet::sources() + "BMPFont.txt");
    // Reads the whole description file into one string, and the emptiness check fails if the file
    // could not be read.
    const std::string description(std::istreambuf_iterator<char>(in), {});
    ASSERT_FALSE(description.empty());
    datagen::BitmapFontDesc desc;
    std::string error;
    // Rendered from the description and the glyph sources beside it, then encoded exactly as the
    // small fonts are.
    ASSERT_TRUE(datagen::renderBitmapFont(description, desc, error, IceTestDataSet::sources())) << error;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(datagen::writeBitmapFont(desc, bytes, error)) << error;

    IceResBMPFont font("BMPFont.bfb");
    ASSERT_TRUE(font.load(IceGraTest::bytes(bytes)));
    EXPECT_GT(font.ascent(), 0);
    EXPECT_GT(font.descent(), 0);
    EXPECT_EQ(font.languageCount(), 12u);
    ASSERT_NE(font.texture(), nullptr);

    // Three of the twelve languages are probed. Each must hold every listed glyph inside the
    // texture's bounds.
    for (const char* language : {"ja", "en", "ko"})
    {
        const IceResBMPFont::IceGlyphTable table = font.findGlyphTable(IceNameHash(language));
        ASSERT_FALSE(table.isNull()) << language;
        IceBMPGlyph glyph;
        for (const char* name :
             {"A", "z", "~", "\xC3\xA9", "Invalid", "Xbox_BtnA", "Xbox_BtnB", "Xbox_BtnX", "Xbox_BtnY",
              "Xbox_BtnLB", "Xbox_BtnRB", "Xbox_BtnLT", "Xbox_BtnRT", "Xbox_menu", "Xbox_XboxBtn"})
        {
            ASSERT_TRUE(table.findGlyph(IceNameHash(name), glyph)) << name;
            EXPECT_GT(glyph.advance, 0) << name;
            EXPECT_GT(glyph.width, 0) << name;
            // x + width is compared with the texture width so that no glyph cell reaches past the
            // atlas edge.
            EXPECT_LE(glyph.x + glyph.width, font.textureWidth()) << name;
            EXPECT_LE(glyph.y + glyph.height, font.textureHeight()) << name;
        }
        // A space advances but draws nothing.
        ASSERT_TRUE(table.findGlyph(IceNameHash(" "), glyph));
        EXPECT_GT(glyph.advance, 0);
        // The space glyph is the case with a zero width but a positive advance.
        EXPECT_EQ(glyph.width, 0);
    }
}
