// A stage has one name: the stage banner's picture of it (GraphicText02's words, English and Japanese) and the
// stage map's text of it (PauseMenu's NAME_STAGE_ texts in both languages) read the same, stage by stage.

#include "tests/support/IceTestDataSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> linesOf(const std::string& file)
{
    std::ifstream in(IceTestDataSet::sources() + file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
    {
        lines.push_back(line);
    }
    return lines;
}

/// The text after the first `fields` space-separated fields of a line.
std::string textAfter(const std::string& line, int32_t fields)
{
    size_t at = 0;
    for (int32_t i = 0; i < fields && at != std::string::npos; ++i)
    {
        at = line.find(' ', at);
        at = at == std::string::npos ? at : at + 1;
    }
    return at == std::string::npos ? std::string() : line.substr(at);
}

std::string upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

/// The banner's names in the order of its words ("MapName01" … "MapName07", "MapName08_01",
/// "MapName08_02", "MapName09"): "word <width> <height> <colour> <text>", each followed by its Japanese
/// "wordja <text>" in the Japanese set.
struct cBannerNames
{
    std::vector<std::string> english;
    std::vector<std::string> japanese;
};
cBannerNames bannerNames(const std::string& file)
{
    cBannerNames names;
    for (const std::string& line : linesOf(file))
    {
        if (line.rfind("word ", 0) == 0)
        {
            names.english.push_back(textAfter(line, 4));
        }
        else if (line.rfind("wordja ", 0) == 0)
        {
            names.japanese.push_back(textAfter(line, 1));
        }
    }
    return names;
}
} // namespace

TEST(DataSetStageNames, TheBannerAndTheStageMapNameEveryStageAlikeInEveryLanguage)
{
    // The stage map's name keys, in the order of the banner's words.
    const char* kKeys[] = {"NAME_STAGE_01", "NAME_STAGE_02", "NAME_STAGE_03",   "NAME_STAGE_04",
                           "NAME_STAGE_05", "NAME_STAGE_06", "NAME_STAGE_07",   "NAME_STAGE_08_A",
                           "NAME_STAGE_08_B", "NAME_STAGE_09"};
    std::map<std::string, std::string> texts;
    for (const std::string& line : linesOf("PauseMenu.txt"))
    {
        const size_t space = line.find(' ');
        if (line.rfind("NAME_STAGE_", 0) == 0 && space != std::string::npos)
        {
            texts[line.substr(0, space)] = line.substr(space + 1);
        }
    }
    const cBannerNames japaneseSet = bannerNames("GraphicText02.osbdesc");
    const cBannerNames englishSet = bannerNames("GraphicText02_en.osbdesc");
    ASSERT_EQ(japaneseSet.english.size(), std::size(kKeys));
    ASSERT_EQ(japaneseSet.japanese.size(), std::size(kKeys));
    ASSERT_EQ(englishSet.english.size(), std::size(kKeys));
    for (size_t i = 0; i < std::size(kKeys); ++i)
    {
        SCOPED_TRACE(kKeys[i]);
        const std::string key = kKeys[i];
        ASSERT_EQ(texts.count(key + ":en"), 1u);
        ASSERT_EQ(texts.count(key + ":ja"), 1u);
        // The banner draws its English names in capitals.
        EXPECT_EQ(englishSet.english[i], upper(texts[key + ":en"]));
        EXPECT_EQ(japaneseSet.english[i], englishSet.english[i]) << "the Japanese set's English fallback";
        EXPECT_EQ(japaneseSet.japanese[i], texts[key + ":ja"]);
    }
}
