#include "IceBitmapTextTestFixture.h"
#include "IceGraTestFixture.h"

#include "engine/render/IceMeshSet.h"
#include "engine/render/IceTextMarkup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using Sprite = IceSFontEng::IceTextSprite;

constexpr const char* kFontName = "Test.bfb";
const IceColor kWhiteColor = {1.0f, 1.0f, 1.0f, 1.0f};
const IceColor kYellow = {1.0f, 1.0f, 0.0f, 1.0f};
const IceColor kRedColor = {1.0f, 0.0f, 0.0f, 1.0f};
const IceColor kBlueColor = {0.0f, 0.0f, 1.0f, 1.0f};

bool sameColour(const IceColor& a, const IceColor& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Glyphs told apart by their advances; 4 × 4 cells side by side in a 64 × 4 texture.
std::vector<IceTestBitmapFont::Glyph> testGlyphs(bool withInvalid)
{
    std::vector<IceTestBitmapFont::Glyph> glyphs = {
        {"A", {0, 0, 4, 4, 5 * 64, 0, 4 * 64}},       {"B", {4, 0, 4, 4, 6 * 64, 32, 4 * 64 + 16}},
        {" ", {8, 0, 4, 4, 2 * 64, 0, 4 * 64}},       {"Xbox_BtnA", {12, 0, 4, 4, 7 * 64, 0, 4 * 64}},
        {"Decide", {16, 0, 4, 4, 9 * 64, 0, 4 * 64}}, {"W", {20, 0, 4, 4, 10 * 64, 0, 4 * 64}},
    };
    if (withInvalid)
    {
        glyphs.push_back({"Invalid", {24, 0, 4, 4, 3 * 64, 0, 4 * 64}});
    }
    return glyphs;
}

class IceBitmapTextTest : public IceGraTest
{
protected:
    void SetUp() override
    {
        IceGraTest::SetUp();
        IceSFontEng::create(nullptr);
        fonts().language() = "en";
        fonts().colourNames()[IceNameHash("yellow")] = kYellow;
        fonts().colourNames()[IceNameHash("red")] = kRedColor;
        font = makeFont(kFontName, true);
        sprite = new Sprite();
        sprite->setFace(kFontName);
        sprite->setMarkup(true);
        sprite->setLineGap(0.0f);
    }
    void TearDown() override
    {
        sprite.reset();
        font.reset();
        IceSFontEng::destroy();
        IceGraTest::TearDown();
    }

    static IceTestBitmapFont::SPtr makeFont(const char* name, bool withInvalid)
    {
        IceTestBitmapFont::SPtr made(new IceTestBitmapFont(name, testGlyphs(withInvalid), {"en", "ja"}));
        made->mAscent = 7 * 64;
        made->mDescent = 2 * 64;
        made->mTextureWidth = 64;
        made->mTextureHeight = 4;
        made->mCentringOffset = 2;
        return made;
    }

    static IceSFontEng& fonts() { return *IceSFontEng::instance(); }

    void layout(const char* text, int32_t hAlign = 0, int32_t vAlign = 0,
                const IceTextVariables& variables = {})
    {
        fonts().layoutBitmapText(*sprite, hAlign, vAlign, text, variables);
    }

    std::vector<float> advances() const
    {
        std::vector<float> out;
        for (const Sprite::IceCharBox& box : sprite->charBoxes())
        {
            out.push_back(box.width);
        }
        return out;
    }

    /// Every vertex of every layer, in order.
    std::vector<IceMeshSet::Vertex> vertices() const
    {
        std::vector<IceMeshSet::Vertex> out;
        for (const IceSOSprite::IceLayer& layer : sprite->sprite()->getLayers())
        {
            const IceMeshSet::Mesh* mesh = layer.mesh.getMesh();
            for (uint32_t n = 0; mesh != nullptr && n < mesh->vertexCount; ++n)
            {
                out.push_back(mesh->vertex(n));
            }
        }
        return out;
    }

    IceTestBitmapFont::SPtr font;
    Sprite::SPtr sprite;
};

// Each run of one colour is one layer, drawn with the run's colour over the font's texture; a run that
// holds no glyph makes no layer, and the sprite object's own mesh stays empty.
TEST_F(IceBitmapTextTest, ColourRunsBecomeLayers)
{
    struct Run
    {
        IceColor colour;
        uint32_t vertices;
    };
    const struct
    {
        const char* text;
        std::vector<Run> runs;
    } cases[] = {
        {"AB", {{kWhiteColor, 8}}},
        {"A<color/yellow>B<color>A", {{kWhiteColor, 4}, {kYellow, 4}, {kWhiteColor, 4}}},
        {"A<color/red><color/yellow>BB", {{kWhiteColor, 4}, {kYellow, 8}}},
        {"A<color/nosuch>B", {{kWhiteColor, 4}, {kWhiteColor, 4}}},
        {"<color/0/0/1/1>AB<color><color>A", {{kBlueColor, 8}, {kWhiteColor, 4}}},
        {"A<color/yellow>", {{kWhiteColor, 4}}},
        {"<color/red>", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        layout(c.text);
        const IceSOSprite& object = *sprite->sprite();
        EXPECT_EQ(object.getMesh(), nullptr);
        EXPECT_EQ(object.getMeshSet(), nullptr);
        EXPECT_TRUE(sameColour(object.getOwnModColor(), kWhiteColor));
        const std::vector<IceSOSprite::IceLayer>& layers = object.getLayers();
        ASSERT_EQ(layers.size(), c.runs.size());
        for (std::size_t i = 0; i < layers.size(); ++i)
        {
            EXPECT_TRUE(sameColour(layers[i].modColor, c.runs[i].colour)) << "layer " << i;
            EXPECT_EQ(layers[i].texture.get(), font->texture());
            EXPECT_EQ(layers[i].blendMode, IceSOSprite::kBlendDefault);
            const IceMeshSet::Mesh* mesh = layers[i].mesh.getMesh();
            ASSERT_NE(mesh, nullptr) << "layer " << i;
            EXPECT_EQ(mesh->format, IceMeshSet::kFormatPlain);
            EXPECT_EQ(mesh->vertexCount, c.runs[i].vertices);
            EXPECT_EQ(mesh->indexCount, c.runs[i].vertices / 4 * 6);
        }
    }
}

// Glyph lookup: the emoji table's value for an emoji name, else the name itself; a character the table
// lacks draws as "Invalid", or is skipped when the font has no "Invalid" either. A tab is a space four
// times as wide.
TEST_F(IceBitmapTextTest, GlyphLookupFollowsEmojiNamesAndFallsBackToInvalid)
{
    const struct
    {
        const char* text;
        bool registered;
        std::vector<float> advances;
    } cases[] = {
        {"<emoji/Decide>", true, {7.0f}},   {"<emoji/Decide>", false, {9.0f}},
        {"A<emoji>B", true, {5.0f, 6.0f}},  {"AZ\xC3\xA9", true, {5.0f, 3.0f, 3.0f}},
        {"A\tB", true, {5.0f, 8.0f, 6.0f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        fonts().emojiNames().clear();
        if (c.registered)
        {
            fonts().emojiNames()[IceNameHash("Decide")] = "Xbox_BtnA";
        }
        layout(c.text);
        EXPECT_EQ(advances(), c.advances);
    }

    // The emoji ends the tags before it: the tag after it applies to the next character, not to it.
    fonts().emojiNames()[IceNameHash("Decide")] = "Xbox_BtnA";
    layout("<emoji/Decide><color/red>A");
    ASSERT_EQ(sprite->sprite()->getLayers().size(), 2u);
    EXPECT_TRUE(sameColour(sprite->sprite()->getLayers()[0].modColor, kWhiteColor));
    EXPECT_EQ(advances(), (std::vector<float>{7.0f, 5.0f}));

    font = makeFont(kFontName, false);
    layout("AZB");
    EXPECT_EQ(advances(), (std::vector<float>{5.0f, 6.0f}));
}

// A tag set by name is an emoji name: the text naming the tag lays out the glyph it was given, and setting
// the tag again replaces the glyph.
TEST_F(IceBitmapTextTest, ATagTextIsTheGlyphAnEmojiOfThatNameShows)
{
    fonts().emojiNames().clear();
    fonts().setTagText("Xbox_BtnA", "Decide");
    ASSERT_EQ(fonts().emojiNames().size(), 1u);
    EXPECT_STREQ(fonts().emojiNames()[IceNameHash("Decide")].getText(), "Xbox_BtnA");
    layout("<emoji/Decide>");
    EXPECT_EQ(advances(), (std::vector<float>{7.0f}));

    // Now it names a glyph the font lacks, which draws as "Invalid".
    fonts().setTagText("NoSuchGlyph", "Decide");
    EXPECT_EQ(fonts().emojiNames().size(), 1u);
    layout("<emoji/Decide>");
    EXPECT_EQ(advances(), (std::vector<float>{3.0f}));
}

// Vertex x is whole after the horizontal alignment, y whole before the vertical shift; the vertical centre
// moves the text down by the font's centring offset besides half its height. Boxes keep fractions.
TEST_F(IceBitmapTextTest, AlignmentRoundsToPixelsAndCentresWithTheOffset)
{
    // "AB" is 11 pixels wide and one 9-pixel line high; B sits half a pixel right and a quarter up.
    layout("AB", 1, 0);
    const std::vector<IceMeshSet::Vertex> top = vertices();
    ASSERT_EQ(top.size(), 8u);
    for (const IceMeshSet::Vertex& v : top)
    {
        EXPECT_EQ(v.x, std::floor(v.x));
        EXPECT_EQ(v.y, std::floor(v.y));
    }
    // A: x 0 − 5.5 → −5 after rounding; B: 5.5 − 5.5 → 0; y: 4 − 7 = −3, B's 4.25 − 7 → −3.
    EXPECT_EQ(top[0].x, -5.0f);
    EXPECT_EQ(top[1].x, -2.0f);
    EXPECT_EQ(top[4].x, 0.0f);
    EXPECT_EQ(top[0].y, -3.0f);
    EXPECT_EQ(top[2].y, -6.0f);
    EXPECT_EQ(top[4].y, -3.0f);
    ASSERT_EQ(sprite->charBoxes().size(), 2u);
    EXPECT_EQ(sprite->charBoxes()[0].x, -5.5f);
    EXPECT_EQ(sprite->charBoxes()[0].y, -9.0f);
    EXPECT_EQ(sprite->charBoxes()[0].height, 9.0f);
    EXPECT_EQ(sprite->bounds().left, -6.0f);
    EXPECT_EQ(sprite->bounds().width, 11.0f);
    EXPECT_EQ(sprite->bounds().height, 9.0f);

    // Centred: half of −9, plus 2, so everything moves by 2.5 up from the top-aligned place.
    layout("AB", 1, 1);
    const std::vector<IceMeshSet::Vertex> centred = vertices();
    ASSERT_EQ(centred.size(), top.size());
    for (std::size_t i = 0; i < top.size(); ++i)
    {
        EXPECT_EQ(centred[i].x, top[i].x);
        EXPECT_EQ(centred[i].y, top[i].y + 2.5f);
    }
    EXPECT_EQ(sprite->charBoxes()[0].y, -6.5f);
    EXPECT_EQ(sprite->bounds().top, 2.0f);

    // Bottom: the whole height, no offset.
    layout("AB", 0, 2);
    EXPECT_EQ(vertices()[0].y, top[0].y + 9.0f);
}

// Lines break on line feeds and at the maximum width; a glyph too wide for an empty line builds nothing and
// the layers of the last layout stay; a line past the maximum height is dropped with the colour run it began.
TEST_F(IceBitmapTextTest, LinesWidthAndHeightLimits)
{
    layout("A\nAB\n");
    ASSERT_EQ(sprite->charBoxes().size(), 3u);
    EXPECT_EQ(sprite->charBoxes()[1].y, -18.0f);
    EXPECT_EQ(sprite->bounds().height, 18.0f);
    EXPECT_EQ(sprite->bounds().width, 11.0f);

    sprite->setMaxWidth(12.0f);
    layout("AAA");
    EXPECT_EQ(sprite->bounds().height, 18.0f);
    EXPECT_EQ(sprite->bounds().width, 10.0f);

    const IceSharedBuffer* beforeMesh = sprite->sprite()->getLayers().at(0).mesh.getMeshSet();
    sprite->setMaxWidth(4.0f);
    layout("<pos/here>A");
    EXPECT_TRUE(sprite->charBoxes().empty());
    EXPECT_TRUE(sprite->anchors().empty());
    ASSERT_EQ(sprite->sprite()->getLayers().size(), 1u);
    EXPECT_EQ(sprite->sprite()->getLayers()[0].mesh.getMeshSet(), beforeMesh);

    sprite->setMaxWidth(Sprite::kNoLimit);
    sprite->setMaxHeight(10.0f);
    layout("A\n<color/red>AB");
    ASSERT_EQ(sprite->sprite()->getLayers().size(), 1u);
    EXPECT_EQ(sprite->sprite()->getLayers()[0].mesh.getMesh()->vertexCount, 4u);
    EXPECT_EQ(sprite->charBoxes().size(), 1u);
    EXPECT_EQ(sprite->bounds().height, 9.0f);
    EXPECT_EQ(sprite->bounds().width, 5.0f);
}

// Without the font in the pool, or without a table for the language, the sprite keeps its last layout.
TEST_F(IceBitmapTextTest, MissingFontOrLanguageLeavesTheSprite)
{
    layout("AB");
    const IceSharedBuffer* built = sprite->sprite()->getLayers().at(0).mesh.getMeshSet();
    fonts().language() = "fr";
    layout("A");
    EXPECT_EQ(sprite->charBoxes().size(), 2u);
    EXPECT_EQ(sprite->sprite()->getLayers().at(0).mesh.getMeshSet(), built);

    fonts().language() = "ja";
    sprite->setFace("Other.bfb");
    layout("A");
    EXPECT_EQ(sprite->charBoxes().size(), 2u);
    sprite->setFace(kFontName);
    layout("A");
    EXPECT_EQ(sprite->charBoxes().size(), 1u);
}

// Variables are replaced and anchors placed as in the TrueType layout; a variable that names itself is
// replaced only as often as the markup reader allows, so the layout ends.
TEST_F(IceBitmapTextTest, VariablesAndAnchors)
{
    IceTextVariables variables;
    variables[IceNameHash("who")] = "B<pos/mark>";
    layout("A<var/who>A", 0, 0, variables);
    EXPECT_EQ(advances(), (std::vector<float>{5.0f, 6.0f, 5.0f}));
    ASSERT_EQ(sprite->anchors().count(IceNameHash("mark")), 1u);
    EXPECT_EQ(sprite->anchors().at(IceNameHash("mark")).x, 11.0f);

    variables[IceNameHash("self")] = "<var/self>A";
    layout("<var/self>", 0, 0, variables);
    EXPECT_EQ(sprite->charBoxes().size(), IceTextMarkup::kMaxExpansions);

    // Without markup the tags are text, every byte of them a character the font lacks.
    sprite->setMarkup(false);
    layout("<a>", 0, 0, variables);
    EXPECT_EQ(advances(), (std::vector<float>{3.0f, 3.0f, 3.0f}));
}
} // namespace
