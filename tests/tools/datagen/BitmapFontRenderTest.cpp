/*
 * Tests the datagen bitmap font renderer: descriptions it must refuse, characters gathered from
 * text files with a fallback face for those the first face lacks, and the checked-in data set's
 * font covering every character of every text table that dataset.txt lists. The tests needing the
 * Japanese face skip when it is not installed.
 */
#include "tools/datagen/lib/BitmapFontRender.h"

#include "tests/support/IceTempFolder.h"
#include "tests/support/IceTestDataSet.h"
#include "tools/datagen/lib/TextTableWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

TEST(BitmapFontRender, BadDescriptionsAreRefused)
{
    datagen::BitmapFontDesc desc;
    std::string error;
    // Each string is refused for one fault: no face line, size 0, a button or bold line, an
    // uninstalled face, or a 16 by 16 texture for the 26 characters 41 to 5A at size 40.
    for (const char* bad : {"size 12\ntexture 64 64\n", "face DejaVu Sans\nsize 0\ntexture 64 64\n",
                            "face DejaVu Sans\nsize 12\ntexture 64 64\nbutton X star FFFFFF\n",
                            "face DejaVu Sans\nsize 12\ntexture 64 64\nbold yes\n",
                            "face No Such Face Anywhere\nsize 12\ntexture 64 64\n",
                            "face DejaVu Sans\nsize 40\ntexture 16 16\nchars 41 5A\n"})
    {
        EXPECT_FALSE(datagen::renderBitmapFont(bad, desc, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

namespace
{
std::set<std::string> glyphNames(const datagen::BitmapFontDesc& font)
{
    std::set<std::string> names;
    for (const datagen::BitmapFontGlyph& glyph : font.tables.at(0))
    {
        names.insert(glyph.name);
    }
    return names;
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
} // namespace

TEST(BitmapFontRender, CharactersOfTextFilesComeFromTheFallbackFaceWhenTheFirstLacksThem)
{
    if (!datagen::isFaceInstalled("IPAGothic"))
    {
        GTEST_SKIP() << "the Japanese face IPAGothic is not installed";
    }
    const IceTempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    // The file repeats A and the kana and holds a newline and a tab, so the expected three glyphs
    // show duplicates merged and control characters dropped; chars 41 41 adds only A, which the
    // file also has.
    std::ofstream(folder.file("menu.txt")) << "A\u3042\u6f22\nA\t\u3042\n";
    const std::string head = "face DejaVu Sans\nsize 12\ntexture 64 64\nchars 41 41\ncharsof menu.txt\n";

    datagen::BitmapFontDesc font;
    std::string error;
    ASSERT_TRUE(datagen::renderBitmapFont(head + "fallback IPAGothic\n", font, error, folder.path()))
        << error;
    // Each character once, controls left out; the kana and the kanji drawn by the Japanese face.
    EXPECT_EQ(glyphNames(font), (std::set<std::string>{"A", "\u3042", "\u6f22"}));
    // The set above would hide a duplicate glyph; the table's own size does not.
    EXPECT_EQ(font.tables.at(0).size(), 3u);
    for (const datagen::BitmapFontGlyph& glyph : font.tables.at(0))
    {
        // Width above one and a positive advance show each glyph was really drawn, not left as an
        // empty cell.
        EXPECT_GT(glyph.cell.width, 1) << glyph.name;
        EXPECT_GT(glyph.cell.advance, 0) << glyph.name;
    }

    // Without a fallback face installed the font is still made, without what the first face cannot draw.
    ASSERT_TRUE(
        datagen::renderBitmapFont(head + "fallback No Such Face Anywhere\n", font, error, folder.path()))
        << error;
    // font is reused; this call replaced the glyphs of the first.
    EXPECT_EQ(glyphNames(font), (std::set<std::string>{"A"}));

    // A file it cannot read is refused, as is a "charsof" naming none.
    EXPECT_FALSE(datagen::renderBitmapFont(head + "charsof gone.txt\n", font, error, folder.path()));
    EXPECT_NE(error.find("gone.txt"), std::string::npos) << error;
    EXPECT_FALSE(datagen::renderBitmapFont(head + "charsof\n", font, error, folder.path()));
}

// The data set's font has a glyph for every character of every text table the set is built with, so a text
// shown in any language draws no "Invalid" frame.
TEST(BitmapFontRender, TheDataSetFontDrawsEveryCharacterOfEveryTextTable)
{
    if (!datagen::isFaceInstalled("IPAGothic"))
    {
        GTEST_SKIP() << "the Japanese face IPAGothic is not installed";
    }
    const std::filesystem::path sources = IceTestDataSet::sources();
    datagen::BitmapFontDesc font;
    std::string error;
    // sources is also the folder the description's charsof files are read from.
    ASSERT_TRUE(datagen::renderBitmapFont(readFile(sources / "BMPFont.txt"), font, error, sources)) << error;
    const std::set<std::string> names = glyphNames(font);

    std::istringstream dataset(readFile(sources / "dataset.txt"));
    size_t tables = 0;
    for (std::string line; std::getline(dataset, line);)
    {
        std::istringstream fields(line);
        std::string word, name, source;
        // Only lines of the form texttable name source are tables; other lines are skipped.
        if (!(fields >> word >> name >> source) || word != "texttable")
        {
            continue;
        }
        ++tables;
        std::vector<datagen::TextTableEntry> entries;
        ASSERT_TRUE(datagen::parseTextTableDescription(readFile(sources / source), entries, error)) << error;
        for (const datagen::TextTableEntry& entry : entries)
        {
            for (size_t i = 0; i < entry.text.size();)
            {
                const auto lead = static_cast<unsigned char>(entry.text[i]);
                // A UTF-8 lead byte from 0xE0 up starts three bytes, from 0xC0 two; the kana
                // U+3042 is E3 81 82, so i jumps by 3.
                const size_t bytes = lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
                const std::string character = entry.text.substr(i, bytes);
                i += bytes;
                // Control characters below 0x20 get no glyph from the renderer, as the earlier
                // test shows for the tab and newline.
                if (lead >= 0x20)
                {
                    EXPECT_TRUE(names.contains(character))
                        << source << " " << entry.name << ":" << entry.language << " uses \"" << character
                        << "\", which the font lacks";
                }
            }
        }
    }
    // A lower bound keeps the test from passing when dataset.txt yields no tables at all.
    EXPECT_GE(tables, 10u);
}
