/*
 * Tests how the font engine lays out markup text onto a text sprite. layoutText reads the text,
 * its tags and its variables, and puts each character in a box. When asked to build, it also
 * writes one quad per character into the sprite's mesh, with texels from a shared glyph atlas. The
 * fixture keeps one sprite, lays it out again on each call, and compares quads, boxes, bounds and
 * anchors. Atlas uploads are checked by counting texture commands after nextFrame.
 */
#include "IceSFontEngTestFixture.h"

#include "engine/core/IceNameHash.h"
#include "engine/render/IceGraCmd.h"
#include "engine/render/IceMeshSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using E = IceSGraEng;
using IceTextSprite = IceSFontEng::IceTextSprite;
using IceCharBox = IceTextSprite::IceCharBox;

class IceTextLayoutTest : public IceFontTest
{
protected:
    // The sprite comes from the base fixture's makeSprite and lasts for the whole test.
    IceTextLayoutTest() : mSprite(makeSprite()) {}

    void layout(const char* text, int32_t hAlign = 0, int32_t vAlign = 0, const IceTextVariables& vars = {})
    {
        // The true argument builds the mesh and the atlas glyphs; with false the layout only
        // measures, as a test below shows.
        fonts().layoutText(*mSprite, hAlign, vAlign, text, true, vars);
    }

    const IceMeshSet::Mesh& mesh() const
    {
        // A missing mesh fails the expectation but returns a static empty mesh, so callers read
        // zero vertices instead of following a null pointer.
        const IceMeshSet::Mesh* m = mSprite->sprite()->getMesh();
        EXPECT_NE(m, nullptr);
        static const IceMeshSet::Mesh kNone;
        return m != nullptr ? *m : kNone;
    }
    // Each character has four vertices, so the quad count is the vertex count divided by four.
    uint32_t quadCount() const { return mesh().vertexCount / 4; }
    /// Vertex `corner` (0 top left, 1 top right, 2 bottom left, 3 bottom right) of quad `k`.
    IceMeshSet::Vertex corner(uint32_t k, uint32_t c) const { return mesh().vertex(k * 4 + c); }
    IceColor colourOf(uint32_t k) const
    {
        // Only corner 0 is read here; one test checks that the other three corners match it.
        const IceMeshSet::Vertex v = corner(k, 0);
        return {v.red, v.green, v.blue, v.alpha};
    }
    const std::vector<IceCharBox>& boxes() const { return mSprite->charBoxes(); }
    /// Height of one line and its gap, measured on a two-line text.
    float lineStep()
    {
        // The first of two lines is measured, because only a line with another line after it
        // carries the gap.
        layout("a\nb");
        return boxes().at(0).height;
    }
    uint32_t glyphKey(const char* character) const
    {
        // The key is the name hash of the face key at the sprite's size, then a slash, then the
        // character; the atlas and the sprite's glyph maps use the same key.
        return IceNameHash(IceSFontEng::faceKey(kFace, mSprite->getSize()) + "/" + character);
    }

    IceTextSprite::SPtr mSprite;
};

constexpr IceColor kTextWhite = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr IceColor kTextRed = {1.0f, 0.0f, 0.0f, 1.0f};
constexpr IceColor kTextBlue = {0.0f, 0.0f, 1.0f, 1.0f};

TEST_F(IceTextLayoutTest, ColourTagsPushAndPopAboveTheSpritesColour)
{
    const IceColor own = {0.25f, 0.5f, 0.75f, 1.0f};
    mSprite->setColour(own);
    // p takes the sprite's colour and q takes red. The first pop returns r to the sprite's colour,
    // and the two pops before s find only that colour, which stays.
    layout("p<color/1/0/0/1>q<color>r<color><color>s");
    ASSERT_EQ(quadCount(), 4u);
    EXPECT_EQ(colourOf(0), own);
    EXPECT_EQ(colourOf(1), kTextRed);
    EXPECT_EQ(colourOf(2), own);
    EXPECT_EQ(colourOf(3), own) << "pops never remove the sprite's own colour";
    for (uint32_t c = 1; c < 4; ++c)
    {
        const IceMeshSet::Vertex v = corner(1, c);
        EXPECT_EQ((IceColor{v.red, v.green, v.blue, v.alpha}), kTextRed) << "every corner takes the colour";
    }

    // With markup off every character of the tag is drawn; quad 2 is the tag's 'c', still in the
    // sprite's colour.
    mSprite->setMarkup(false);
    const std::string text = "p<color/1/0/0/1>q";
    layout(text.c_str());
    EXPECT_EQ(quadCount(), text.size()) << "without markup the tag is drawn";
    EXPECT_EQ(colourOf(2), own);
}

TEST_F(IceTextLayoutTest, SizeTagsRaiseTheSizeAndNeverPopTheSpritesOwn)
{
    layout("a<size/24>a");
    ASSERT_EQ(quadCount(), 2u);
    const float small = corner(0, 0).y - corner(0, 2).y;
    const float large = corner(1, 0).y - corner(1, 2).y;
    // The larger quad is more than 1.3 times as tall, and the new size loads a second face.
    EXPECT_GT(large, small * 1.3f);
    EXPECT_EQ(fonts().faces().size(), 2u);
    EXPECT_GT(boxes()[1].width, boxes()[0].width);

    layout("a");
    const IceMeshSet::Vertex plain = corner(0, 3);
    const IceTextSprite::IceBounds plainBounds = mSprite->bounds();
    // Pops with nothing pushed, before and after the character, leave the sprite's own size, so
    // the quad corner and bounds match plain "a".
    layout("<size><size>a<size>");
    ASSERT_EQ(quadCount(), 1u);
    EXPECT_EQ(corner(0, 3).x, plain.x);
    EXPECT_EQ(corner(0, 3).y, plain.y);
    EXPECT_EQ(mSprite->bounds().height, plainBounds.height);
    layout("<size/24/1>a");
    EXPECT_EQ(corner(0, 3).y, plain.y) << "a size tag of two arguments changes nothing";
}

TEST_F(IceTextLayoutTest, VariablesAreReadInPlaceWithTheirMarkup)
{
    const IceTextVariables vars = {{IceNameHash("V"), IceVariant("X<color/0/0/1/1>Y")}};
    layout("<var/V>Z<var/unknown>", 0, 0, vars);
    ASSERT_EQ(quadCount(), 3u);
    EXPECT_EQ(colourOf(0), kTextWhite);
    EXPECT_EQ(colourOf(1), kTextBlue);
    EXPECT_EQ(colourOf(2), kTextBlue) << "the text after the tag is still blue";

    // A value that names its own variable ends at the bound instead of reading forever.
    const IceTextVariables self = {{IceNameHash("V"), IceVariant("a<var/V>")}};
    layout("<var/V>b", 0, 0, self);
    // Each expansion gives one "a" until the bound stops it, and then "b" follows: kMaxExpansions
    // + 1 quads.
    EXPECT_EQ(quadCount(), IceTextMarkup::kMaxExpansions + 1);
}

TEST_F(IceTextLayoutTest, UnknownTagsAndUnfittingFormsVanishWithoutATrace)
{
    layout("ab");
    const IceMeshSet::Vertex b = corner(1, 0);
    // Unknown names, a colour given as a word or as three numbers, a name in the wrong case, and
    // var or pos without a name are each dropped. The second character keeps its place and colour
    // from "ab", and no anchor is added.
    const char* texts[] = {"a<foo>b",           "a<foo/1/2>b", "a<color/red>b", "a<color/1/0/0>b",
                           "a<Color/1/0/0/1>b", "a<var>b",     "a<pos>b"};
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        layout(text);
        ASSERT_EQ(quadCount(), 2u);
        EXPECT_EQ(corner(1, 0).x, b.x);
        EXPECT_EQ(colourOf(1), kTextWhite);
        EXPECT_TRUE(mSprite->anchors().empty());
    }
}

TEST_F(IceTextLayoutTest, LineFeedsBreakLinesButATrailingOneOpensNone)
{
    const float step = lineStep();
    // A step holds a line's height plus its gap, so it is larger than the gap alone.
    EXPECT_GT(step, mSprite->getLineGap());

    layout("a");
    const IceTextSprite::IceBounds one = mSprite->bounds();
    // A trailing line feed draws nothing and adds no line to the bounds.
    layout("a\n");
    EXPECT_EQ(quadCount(), 1u);
    EXPECT_EQ(mSprite->bounds().height, one.height);

    layout("x");
    const IceCharBox first = boxes().at(0);
    layout("\n\nx");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].y, first.y - 2 * step) << "x is on the third line";
    // Bounds are floored; this height covers two steps and the last line's box.
    EXPECT_EQ(mSprite->bounds().height, std::floor(2 * step + first.height));
}

TEST_F(IceTextLayoutTest, ATabAdvancesFourSpaces)
{
    layout(" \t.");
    ASSERT_EQ(boxes().size(), 3u);
    EXPECT_GT(boxes()[0].width, 0.0f);
    // The tab's box is four spaces wide, and the dot starts after one space and the tab, at five
    // widths.
    EXPECT_EQ(boxes()[1].width, 4 * boxes()[0].width);
    EXPECT_EQ(boxes()[2].x, 5 * boxes()[0].width);
}

TEST_F(IceTextLayoutTest, WrapsAtAnyCharacter)
{
    layout("m");
    const float m = boxes().at(0).width;
    mSprite->setMaxWidth(3.5f * m);
    mSprite->setLineGap(0.0f); // so the last line, which has no gap, steps as far as the others
    // With room for 3.5 m per line, seven m's wrap as 3, 3 and 1, each line one step below the
    // last; the bounds width is the widest line, 3 m, floored.
    layout("mmmmmmm");
    ASSERT_EQ(boxes().size(), 7u);
    const float step = boxes()[0].height;
    for (std::size_t i = 0; i < 7; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(boxes()[i].x, static_cast<float>(i % 3) * m);
        EXPECT_EQ(boxes()[i].y, boxes()[0].y - static_cast<float>(i / 3) * step);
    }
    EXPECT_EQ(mSprite->bounds().width, std::floor(3 * m));
}

TEST_F(IceTextLayoutTest, ACharacterWiderThanAnEmptyLineBuildsNothing)
{
    layout("ab");
    const IceSharedBuffer* before = mSprite->sprite()->getMeshSet();
    // A maximum width of 1 is less than one m, so no character fits even on an empty line. The
    // layout then builds nothing and drops the pos anchor as well.
    mSprite->setMaxWidth(1.0f);
    layout("m<pos/p>m");
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(mSprite->anchors().empty());
    EXPECT_EQ(mSprite->bounds().width, 0.0f);
    EXPECT_EQ(mSprite->bounds().height, 0.0f);
    EXPECT_EQ(mSprite->sprite()->getMeshSet(), before) << "the last layout's mesh stays";
}

TEST_F(IceTextLayoutTest, EachAlignmentPlacesEveryLine)
{
    layout("m");
    const float m = boxes().at(0).width;
    // This is the horizontal offset of a glyph's quad from its box, which every alignment must
    // keep.
    const float bearing = corner(0, 0).x - boxes()[0].x;
    struct Case
    {
        int32_t hAlign;
        float firstLineLeft;
        float secondLineLeft;
    };
    // The first line is 2 m wide and the second 1 m, and each line is aligned on its own: centring
    // puts them at −m and −m/2, and right alignment at −2m and −m.
    const Case cases[] = {{0, 0.0f, 0.0f}, {1, -m, -m / 2}, {2, -2 * m, -m}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hAlign);
        // The anchor after the second line's m is recorded at pen x = m.
        layout("mm\nm<pos/end>", c.hAlign);
        ASSERT_EQ(boxes().size(), 3u);
        EXPECT_EQ(boxes()[0].x, c.firstLineLeft);
        EXPECT_EQ(boxes()[2].x, c.secondLineLeft);
        EXPECT_EQ(corner(2, 0).x - boxes()[2].x, bearing) << "the quads move with their boxes";
        EXPECT_EQ(mSprite->bounds().left, std::floor(-static_cast<float>(c.hAlign) * m));
        EXPECT_EQ(mSprite->bounds().width, std::floor(2 * m));
        const auto anchor = mSprite->anchors().find(IceNameHash("end"));
        ASSERT_NE(anchor, mSprite->anchors().end());
        EXPECT_EQ(anchor->second.x, m) << "anchors keep the pen before alignment";
    }

    layout("m\nm", 0, 0);
    // With top alignment the second line's box bottom lies at minus the text height, so negating
    // it gives that height.
    const float height = -boxes()[1].y;
    EXPECT_EQ(mSprite->bounds().top, 0.0f);
    // Bottom alignment lifts the text by that height, and centre alignment lifts it by half of it.
    layout("m\nm", 0, 2);
    EXPECT_EQ(boxes()[1].y, 0.0f) << "the last line's bottom sits on y = 0";
    EXPECT_EQ(mSprite->bounds().top, std::floor(height));
    layout("m\nm", 0, 1);
    EXPECT_EQ(boxes()[1].y, -height / 2);
    EXPECT_EQ(mSprite->bounds().height, std::floor(height));
}

TEST_F(IceTextLayoutTest, LinesPastTheMaximumHeightAreCut)
{
    const float step = lineStep();
    layout("a");
    const float lineHeight = boxes().at(0).height;
    // The limit holds the first line's step and half of the next line; the second line needs a
    // whole line height below that step, so only "a" is kept.
    mSprite->setMaxHeight(step + lineHeight / 2);
    layout("a\nb\nc", 0, 2);
    ASSERT_EQ(quadCount(), 1u);
    EXPECT_EQ(boxes().size(), 1u);
    // The bounds are those of the lines kept, so the bottom alignment puts the kept line on y = 0.
    EXPECT_EQ(mSprite->bounds().height, std::floor(lineHeight));
    EXPECT_LE(mSprite->bounds().height, mSprite->getMaxHeight());
    // The kept line's box reaches one gap below its line, so with the line's bottom on y = 0 the
    // box starts at −gap.
    EXPECT_EQ(boxes()[0].y, -mSprite->getLineGap());
}

TEST_F(IceTextLayoutTest, TheMeshIsOneQuadPerCharacterFromTheAtlas)
{
    layout("ab");
    const IceMeshSet::Mesh& m = mesh();
    EXPECT_EQ(m.format, IceMeshSet::kFormatColoured);
    ASSERT_EQ(m.vertexCount, 8u);
    ASSERT_EQ(m.indexCount, 12u);
    // Each quad is two triangles, over corners 0, 1, 2 and 2, 1, 3, offset by four for each quad.
    const uint32_t order[] = {0, 1, 2, 2, 1, 3};
    for (uint32_t k = 0; k < 12; ++k)
    {
        EXPECT_EQ(m.index(k), (k / 6) * 4 + order[k % 6]);
    }
    IceSFontEng::IceFontTexture* atlas = mSprite->fontTexture();
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(mSprite->sprite()->getTexture(), atlas->texture());
    EXPECT_TRUE(mSprite->sprite()->getPixelSnap());
    const auto rect = mSprite->glyphs().find(glyphKey("b"));
    ASSERT_NE(rect, mSprite->glyphs().end());
    // The sprite and the atlas hold the same rectangle for "b".
    EXPECT_EQ(atlas->glyphs().at(glyphKey("b")), rect->second);
    const IceRectAllocator::IceRect& r = *rect->second;
    // The atlas is taken as 2048 texels square. The uv span runs from the rectangle's first texel
    // to its last, and the quad is one pixel narrower and shorter than the rectangle: a rectangle
    // at x = 10 that is 8 wide gives u from 10/2048 to 17/2048 and a quad 7 wide.
    const float atlasSize = 2048.0f;
    EXPECT_EQ(corner(1, 0).u, static_cast<float>(r.x()) / atlasSize);
    EXPECT_EQ(corner(1, 0).v, static_cast<float>(r.y()) / atlasSize);
    EXPECT_EQ(corner(1, 3).u, static_cast<float>(r.x() + r.width() - 1) / atlasSize);
    EXPECT_EQ(corner(1, 3).v, static_cast<float>(r.y() + r.height() - 1) / atlasSize);
    EXPECT_EQ(corner(1, 1).x - corner(1, 0).x, static_cast<float>(r.width() - 1));
    EXPECT_EQ(corner(1, 0).y - corner(1, 2).y, static_cast<float>(r.height() - 1));
}

TEST_F(IceTextLayoutTest, OnlyGlyphsTheAtlasLacksAreWritten)
{
    layout("Hello");
    nextFrame();
    // One atlas is created, and the doubled l is written only once.
    EXPECT_EQ(null().count(E::CmdCreateTex::kId), 1u);
    EXPECT_EQ(null().count(E::CmdWriteTex::kId), 4u) << "H, e, l, o";

    null().clearTrace();
    // Laying out the same glyphs again, on this sprite and on another, writes nothing and records
    // no command; the write count keeps its earlier total.
    layout("Hello");
    IceTextSprite::SPtr other = makeSprite();
    fonts().layoutText(*other, 0, 0, "oleH", true, {});
    nextFrame();
    EXPECT_EQ(null().count(E::CmdWriteTex::kId), 4u) << "the same texts write no texel";
    EXPECT_TRUE(null().trace().empty());

    // A changed text writes its new glyph only; a glyph no sprite draws any more leaves the atlas.
    other = nullptr;
    // With the other sprite gone, "Help" adds only p as the fifth write. o, which no sprite draws
    // any more, leaves the atlas, and this sprite holds H, e, l and p.
    layout("Help");
    nextFrame();
    EXPECT_EQ(null().count(E::CmdWriteTex::kId), 5u);
    const IceSFontEng::IceFontTexture& atlas = *mSprite->fontTexture();
    EXPECT_EQ(atlas.glyphs().count(glyphKey("p")), 1u);
    EXPECT_EQ(atlas.glyphs().count(glyphKey("o")), 0u);
    EXPECT_EQ(mSprite->glyphs().size(), 4u);
    EXPECT_EQ(fonts().textures().size(), 1u);
}

TEST_F(IceTextLayoutTest, MeasuringLeavesMeshAndAtlasAlone)
{
    // Measuring fills the boxes and bounds but makes no mesh, atlas or texture.
    fonts().layoutText(*mSprite, 0, 0, "ab", false, {});
    EXPECT_EQ(boxes().size(), 2u);
    EXPECT_GT(mSprite->bounds().width, 0.0f);
    EXPECT_EQ(mSprite->sprite()->getMeshSet(), nullptr);
    EXPECT_EQ(mSprite->fontTexture(), nullptr);
    EXPECT_TRUE(fonts().textures().empty());
}

TEST_F(IceTextLayoutTest, WithoutAFaceNothingIsBuilt)
{
    // The null host offers no face, so the layout builds no boxes and no mesh.
    startFonts(std::make_unique<IceHostFontsNull>());
    layout("abc");
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(mSprite->sprite()->getMeshSet(), nullptr);
}

TEST_F(IceTextLayoutTest, TextPastWhatSixteenBitIndicesReachIsCut)
{
    // Sixteen-bit indices reach vertex 65535, which allows at most 65536 / 4 = 16384 quads; the
    // last index is 16383 × 4 + 3 = 65535.
    const std::size_t quads = 65536 / 4;
    const std::string text(quads + 100, '.');
    layout(text.c_str());
    ASSERT_EQ(quadCount(), quads);
    EXPECT_EQ(boxes().size(), quads);
    EXPECT_EQ(mesh().index(mesh().indexCount - 1), 65535u);
    // The quads keep the same spacing as the kept boxes.
    EXPECT_EQ(corner(static_cast<uint32_t>(quads - 1), 0).x - corner(0, 0).x,
              boxes().back().x - boxes()[0].x);
}

TEST_F(IceTextLayoutTest, PictographsKeepTheirOwnColours)
{
    // The multi-byte pictograph after a red tag stays white, and the next character takes the red.
    layout("<color/1/0/0/1>\xE2\x9D\xA4\xEF\xB8\x8F"
           "a");
    ASSERT_EQ(quadCount(), 2u);
    EXPECT_EQ(colourOf(0), kTextWhite);
    EXPECT_EQ(colourOf(1), kTextRed);
}

TEST_F(IceTextLayoutTest, AGlyphLargerThanAnAtlasGetsNone)
{
    // At this size "m" is wider than a whole atlas: no atlas is made for it, and its quad has no texels.
    layout("<size/2600>m");
    // The quad is still built at full width, with uv 0, and no atlas is created or texture
    // recorded.
    ASSERT_EQ(quadCount(), 1u);
    EXPECT_GT(corner(0, 1).x - corner(0, 0).x, 2048.0f);
    EXPECT_TRUE(fonts().textures().empty());
    EXPECT_EQ(mSprite->fontTexture(), nullptr);
    EXPECT_EQ(corner(0, 3).u, 0.0f);
    nextFrame();
    EXPECT_EQ(null().count(E::CmdCreateTex::kId), 0u);
}
} // namespace
