#include "tools/datagen/lib/ObjSeqWords.h"

#include "tools/datagen/lib/BitmapFontRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
/// The texels a mesh's texture coordinates span, as alpha values, top row first.
struct Picture
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> alpha;

    size_t opaque() const
    {
        return static_cast<size_t>(
            std::count_if(alpha.begin(), alpha.end(), [](uint8_t a) { return a > 128; }));
    }
};

Picture meshPicture(const datagen::ObjSeqDesc& desc, size_t mesh)
{
    float u0 = 1.0f, v0 = 1.0f, u1 = 0.0f, v1 = 0.0f;
    for (const datagen::ObjSeqVertexDesc& v : desc.meshes[mesh].vertices)
    {
        u0 = std::min(u0, v.u);
        v0 = std::min(v0, v.v);
        u1 = std::max(u1, v.u);
        v1 = std::max(v1, v.v);
    }
    const auto x0 = static_cast<uint32_t>(std::lround(u0 * static_cast<float>(desc.width)));
    const auto y0 = static_cast<uint32_t>(std::lround(v0 * static_cast<float>(desc.height)));
    const auto x1 = static_cast<uint32_t>(std::lround(u1 * static_cast<float>(desc.width)));
    const auto y1 = static_cast<uint32_t>(std::lround(v1 * static_cast<float>(desc.height)));
    Picture p{x1 - x0, y1 - y0, {}};
    for (uint32_t y = y0; y < y1; ++y)
    {
        for (uint32_t x = x0; x < x1; ++x)
        {
            p.alpha.push_back(static_cast<uint8_t>(desc.colour[size_t{y} * desc.width + x] >> 24));
        }
    }
    return p;
}
} // namespace

TEST(ObjSeqWords, EachWordShowsItsOwnLettersFinerThanItsQuadAndTheOtherQuadsKeepTheirPicture)
{
    datagen::ObjSeqDesc desc;
    desc.width = 4;
    desc.height = 4;
    desc.colour.assign(16, 0xFF204060u);
    desc.normal.assign(16, 0xFF8080FFu);
    desc.meshes = {datagen::objSeqQuad(8, 8), datagen::objSeqQuad(1, 1), datagen::objSeqQuad(1, 1),
                   datagen::objSeqQuad(1, 1)};
    const std::vector<datagen::ObjSeqWordDesc> words = {{1, 80, 8, 0xFFFFFFFFu, "GAME START", 4, {}},
                                                        {2, 72, 8, 0xFFFFFFFFu, "QUIT GAME", 4, {}},
                                                        {3, 6, 8, 0xFFFFFFFFu, "7", 4, {}}};
    std::string error;
    ASSERT_TRUE(datagen::objSeqPaintWords(desc, words, error)) << error;
    ASSERT_EQ(desc.colour.size(), size_t{desc.width} * desc.height);
    ASSERT_EQ(desc.normal.size(), desc.colour.size());

    // The old quad samples only the old texels, which are where they were.
    const Picture base = meshPicture(desc, 0);
    EXPECT_LE(base.width, 4u);
    EXPECT_LE(base.height, 4u);
    EXPECT_EQ(desc.colour[0], 0xFF204060u);
    EXPECT_EQ(desc.colour[size_t{3} * desc.width + 3], 0xFF204060u);

    std::vector<Picture> shown;
    for (size_t i = 0; i < words.size(); ++i)
    {
        const Picture p = meshPicture(desc, words[i].mesh);
        SCOPED_TRACE(words[i].text);
        EXPECT_EQ(p.width, static_cast<uint32_t>(words[i].width) * words[i].texelsPerPixel);
        EXPECT_EQ(p.height, static_cast<uint32_t>(words[i].height) * words[i].texelsPerPixel);
        // Letters, not a bar: some texels drawn, most of the ground clear, the border clear.
        EXPECT_GT(p.opaque(), p.alpha.size() / 40);
        EXPECT_LT(p.opaque(), p.alpha.size() / 2);
        for (uint32_t x = 0; x < p.width; ++x)
        {
            EXPECT_EQ(p.alpha[x], 0);
            EXPECT_EQ(p.alpha[size_t{p.height - 1} * p.width + x], 0);
        }
        // The quad keeps the size the screens lay it out by.
        const datagen::ObjSeqVertexDesc& corner = desc.meshes[words[i].mesh].vertices[2];
        EXPECT_FLOAT_EQ(corner.x, words[i].width / 2);
        EXPECT_FLOAT_EQ(corner.y, words[i].height / 2);
        shown.push_back(p);
    }
    EXPECT_NE(shown[0].alpha, shown[1].alpha);
}

TEST(ObjSeqWords, TheTextFormTakesWordLinesAndRefusesBadOnes)
{
    std::vector<uint8_t> out;
    std::string error;
    const std::string set = "texture 4 4 FFFFFFFF\nquad 8 8\nword 80 8 FFFFFFFF GAME START\n"
                            "still GAME_START 1 1\nstill Box 1 0\n";
    ASSERT_TRUE(datagen::objSeqFromText(set, out, error)) << error;
    for (const char* bad : {"word 80 8 FFFFFFFF\n", "word 0 8 FFFFFFFF A\n", "word 80 8 white A\n"})
    {
        EXPECT_FALSE(datagen::objSeqFromText(set + bad, out, error)) << bad;
    }
    // Words by the thousand do not fit one texture: refused, not cut.
    std::string many = "quad 8 8\n";
    for (int i = 0; i < 2000; ++i)
    {
        many += "word 128 16 FFFFFFFF WORD " + std::to_string(i) + "\n";
    }
    EXPECT_FALSE(datagen::objSeqFromText(many, out, error));
    EXPECT_NE(error.find("fit"), std::string::npos) << error;
    // A Japanese text belongs to the word before it: one before any word, or an empty one, is refused.
    EXPECT_TRUE(datagen::objSeqFromText(set + "wordja ゲームスタート\n", out, error)) << error;
    for (const char* bad : {"wordja\n", "wordja   \n"})
    {
        EXPECT_FALSE(datagen::objSeqFromText(set + bad, out, error)) << bad;
    }
    EXPECT_FALSE(
        datagen::objSeqFromText("texture 4 4 FFFFFFFF\nwordja 開始\nword 80 8 FFFFFFFF A\n", out, error));
}

TEST(ObjSeqWords, AJapaneseWordShowsItsKanaInTheJapaneseFaceAndItsEnglishWordsWithoutThatFace)
{
    const auto paint = [](const datagen::ObjSeqWordFaces& faces, const std::string& japanese)
    {
        datagen::ObjSeqDesc desc;
        desc.meshes = {datagen::objSeqQuad(1, 1)};
        datagen::ObjSeqWordDesc word;
        word.width = 96;
        word.height = 16;
        word.text = "GAME START";
        word.japanese = japanese;
        std::string error;
        EXPECT_TRUE(datagen::objSeqPaintWords(desc, {word}, error, faces)) << error;
        return meshPicture(desc, 0);
    };
    const datagen::ObjSeqWordFaces installed;
    const Picture english = paint(installed, "");

    // No such face: the English words, and one line naming the face and the package, however many words.
    datagen::ObjSeqWordFaces missing;
    missing.japanese = "No Such Japanese Face";
    testing::internal::CaptureStderr();
    const Picture fallback = paint(missing, "ゲームスタート");
    (void)paint(missing, "おわり");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(fallback.alpha, english.alpha);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("No Such Japanese Face"), std::string::npos) << said;
    EXPECT_NE(said.find("fonts-ipafont-gothic"), std::string::npos) << said;

    if (!datagen::isFaceInstalled(installed.japanese))
    {
        GTEST_SKIP() << "the Japanese face " << installed.japanese << " is not installed";
    }
    const Picture japanese = paint(installed, "ゲームスタート");
    EXPECT_NE(japanese.alpha, english.alpha);
    EXPECT_GT(japanese.opaque(), japanese.alpha.size() / 40) << "kana drawn, not empty boxes or nothing";
    EXPECT_LT(japanese.opaque(), japanese.alpha.size() / 2);
}

TEST(ObjSeqWords, WordsOfOneTexelAPixelAreWholeStrokesThatFillTheirRowAndAreRefusedWhereTheyCannotRead)
{
    // Point-sampled at the logical screen's size, grey texels would show as specks: every texel is ink or
    // clear, the capitals stand 7 rows high in an 8-pixel row, and each digit of the HUD's 8-pixel cells
    // keeps a shape of its own (strokes squeezed into a smaller face merge into one bar).
    const auto paint = [](const std::string& text, float width, float height, std::string& error)
    {
        datagen::ObjSeqDesc desc;
        desc.meshes = {datagen::objSeqQuad(1, 1)};
        datagen::ObjSeqWordDesc word{0, width, height, 0xFFFFFFFFu, text, 1, 0, {}};
        Picture p;
        if (datagen::objSeqPaintWords(desc, {word}, error))
        {
            p = meshPicture(desc, 0);
        }
        return p;
    };
    const auto inkRows = [](const Picture& p)
    {
        int32_t first = -1, last = -1;
        for (uint32_t y = 0; y < p.height; ++y)
        {
            for (uint32_t x = 0; x < p.width; ++x)
            {
                if (p.alpha[size_t{y} * p.width + x] != 0)
                {
                    first = first < 0 ? static_cast<int32_t>(y) : first;
                    last = static_cast<int32_t>(y);
                }
            }
        }
        return last - first + 1;
    };
    std::string error;
    const Picture prompt = paint("PRESS ANY BUTTON", 128, 8, error);
    ASSERT_EQ(prompt.width, 128u) << error;
    EXPECT_TRUE(
        std::all_of(prompt.alpha.begin(), prompt.alpha.end(), [](uint8_t a) { return a == 0 || a == 255; }));
    EXPECT_EQ(inkRows(prompt), 7);
    EXPECT_GT(prompt.opaque(), prompt.alpha.size() / 6) << "bold strokes";

    std::vector<std::vector<uint8_t>> digits;
    for (char d = '0'; d <= '9'; ++d)
    {
        const Picture p = paint(std::string(1, d), 8, 8, error);
        ASSERT_EQ(p.width, 8u) << d << ": " << error;
        EXPECT_EQ(inkRows(p), 7) << d;
        EXPECT_LT(p.opaque(), p.alpha.size() * 3 / 4) << d << ": strokes, not a block";
        EXPECT_EQ(std::count(digits.begin(), digits.end(), p.alpha), 0)
            << d << " looks like a digit before it";
        digits.push_back(p.alpha);
    }

    // A box that holds the words only in letters below a readable size is refused, naming the word.
    error.clear();
    (void)paint("PRESS ANY BUTTON", 24, 8, error);
    EXPECT_NE(error.find("PRESS ANY BUTTON"), std::string::npos) << error;
    EXPECT_NE(error.find("readable"), std::string::npos) << error;
}

TEST(ObjSeqWords, LinesOfAFixedPitchStandThatFarApartAndTooManyForTheHeightAreRefused)
{
    // Top rows of the ink of each line of "H\nH\nH" (lines parted as in the text form) at a pitch of 20
    // pixels: 20 apart, whatever the box's height leaves over.
    datagen::ObjSeqDesc desc;
    desc.meshes = {datagen::objSeqQuad(1, 1)};
    datagen::ObjSeqWordDesc word{0, 16, 80, 0xFFFFFFFFu, "H\\nH\\nH", 1, 20, {}};
    std::string error;
    ASSERT_TRUE(datagen::objSeqPaintWords(desc, {word}, error)) << error;
    const Picture p = meshPicture(desc, 0);
    std::vector<uint32_t> tops;
    bool inLine = false;
    for (uint32_t y = 0; y < p.height; ++y)
    {
        const bool ink = std::any_of(p.alpha.begin() + y * p.width, p.alpha.begin() + (y + 1) * p.width,
                                     [](uint8_t a) { return a != 0; });
        if (ink && !inLine)
        {
            tops.push_back(y);
        }
        inLine = ink;
    }
    ASSERT_EQ(tops.size(), 3u);
    EXPECT_EQ(tops[1] - tops[0], 20u);
    EXPECT_EQ(tops[2] - tops[1], 20u);

    datagen::ObjSeqDesc tooSmall;
    tooSmall.meshes = {datagen::objSeqQuad(1, 1)};
    word.height = 50;
    EXPECT_FALSE(datagen::objSeqPaintWords(tooSmall, {word}, error));
    EXPECT_NE(error.find("too many lines"), std::string::npos) << error;
}

TEST(ObjSeqWords, TheLinesOfOneTextShareOneSizeWhenOneOfThemIsTooWideForTheBox)
{
    // The first line fits the box only in smaller letters; the second would fit at full size, but a line
    // standing larger than its neighbours reads as a mistake: both get the first one's letters, and the
    // report says they are smaller than the box gives.
    const auto inkRows = [](const Picture& p, uint32_t from, uint32_t to)
    {
        uint32_t rows = 0;
        for (uint32_t y = from; y < to; ++y)
        {
            rows += std::any_of(p.alpha.begin() + y * p.width, p.alpha.begin() + (y + 1) * p.width,
                                [](uint8_t a) { return a != 0; })
                        ? 1
                        : 0;
        }
        return rows;
    };
    for (const uint32_t texels : {1u, 4u})
    {
        SCOPED_TRACE(texels);
        datagen::ObjSeqDesc desc;
        desc.meshes = {datagen::objSeqQuad(1, 1)};
        const datagen::ObjSeqWordDesc word{0, 60, 40, 0xFFFFFFFFu, "HHHHHHHH\\nHH", texels, 20, {}};
        std::string error;
        std::vector<datagen::ObjSeqWordDrawn> drawn;
        ASSERT_TRUE(datagen::objSeqPaintWords(desc, {word}, error, {}, &drawn)) << error;
        const Picture p = meshPicture(desc, 0);
        const uint32_t half = p.height / 2;
        EXPECT_GT(inkRows(p, 0, half), 0u);
        EXPECT_EQ(inkRows(p, 0, half), inkRows(p, half, p.height)) << "the capitals of both lines alike";
        ASSERT_EQ(drawn.size(), 1u);
        ASSERT_EQ(drawn[0].lines.size(), 2u);
        EXPECT_EQ(drawn[0].lines[0], drawn[0].lines[1]);
        EXPECT_LT(drawn[0].lines[0], drawn[0].asked) << "squeezed, and said to be";
    }
}
