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
