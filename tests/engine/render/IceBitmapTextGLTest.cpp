#include "IceBitmapTextTestFixture.h"
#include "IceSceneGLTestFixture.h"

#include "engine/render/IceSOSprite.h"
#include "engine/render/IceSceneGraph.h"
#include "engine/render/IceSpriteRenderer.h"

#include <vector>

namespace
{
using G = IceSceneGraph;

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kBlack = 0xFF000000u;

class IceBitmapTextGLTest : public IceSceneGLTest
{
protected:
    void SetUp() override
    {
        IceSceneGLTest::SetUp();
        if (HasFatalFailure())
        {
            return;
        }
        IceSFontEng::create(nullptr);
        IceSFontEng::instance()->language() = "en";
    }
    void TearDown() override
    {
        IceSFontEng::destroy();
        IceSceneGLTest::TearDown();
    }
};

// A font of two 4 × 4 glyphs, a red "A" and a white "W", 5 pixels apart, one line 4 pixels high. "A", then
// "W" in a blue colour run, laid out at the top left and moved 6 pixels left and up from the target's
// centre: the layers' quads span x −6..−3 and −1..2, y 3..6, so pixels 2..4 and 7..9 across, 2..4 down,
// show the glyphs, each in its run's colour.
TEST_F(IceBitmapTextGLTest, ALineOfBitmapTextDrawsItsGlyphsInPlace)
{
    std::vector<uint32_t> texels;
    for (int32_t y = 0; y < 4; ++y)
    {
        for (int32_t x = 0; x < 8; ++x)
        {
            texels.push_back(x < 4 ? kRed : kWhite);
        }
    }
    IceTestBitmapFont::SPtr font(new IceTestBitmapFont(
        "GL.bfb", {{"A", {0, 0, 4, 4, 5 * 64, 0, 4 * 64}}, {"W", {4, 0, 4, 4, 5 * 64, 0, 4 * 64}}}, {"en"}));
    font->mAscent = 4 * 64;
    font->mTextureWidth = 8;
    font->mTextureHeight = 4;
    font->mTexture = makeTexture(8, 4, texels);
    {
        G::SPtr graph(new G());
        G::IceSOPass::SPtr pass = makePass(0);
        G::IceSOPassList::SPtr list(new G::IceSOPassList());
        G::IceSORendererPassList lists;
        IceSFontEng::IceTextSprite::SPtr text(new IceSFontEng::IceTextSprite());
        text->setFace("GL.bfb");
        text->setMarkup(true);
        IceSFontEng::instance()->layoutBitmapText(*text, 0, 0, "A<color/0/0/1/1>W", {});
        ASSERT_EQ(text->sprite()->getLayers().size(), 2u);
        IceSOSprite* sprite = text->sprite();
        sprite->setMinFilter(IceSOSprite::kFilterPoint);
        sprite->setMagFilter(IceSOSprite::kFilterPoint);
        sprite->getLocalMatrix().setTranslation({-6.0f, 6.0f, 0.0f});

        beginFrame();
        pass->setRenderer(new IceSOSprite::IceSORendererSprite());
        endFrame();
        pass->setClearColor({0.0f, 0.0f, 0.0f, 1.0f});
        list->setSceneGraph(graph.get());
        list->add(pass.get());
        graph->addToPass(sprite, 0);

        beginFrame();
        eng().record(E::CmdBeginScene());
        lists.drawObject(nullptr, *list);
        endFrame();
    }
    for (int32_t y = 0; y < kTargetSide; ++y)
    {
        for (int32_t x = 0; x < kTargetSide; ++x)
        {
            const bool row = y >= 2 && y <= 4;
            uint32_t expected = kBlack;
            if (row && x >= 2 && x <= 4)
            {
                expected = kRed;
            }
            else if (row && x >= 7 && x <= 9)
            {
                expected = kBlue;
            }
            ASSERT_TRUE(coloursNear(pixel(x, y), expected)) << "at " << x << ", " << y;
        }
    }
}
} // namespace
