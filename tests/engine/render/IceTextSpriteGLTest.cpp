#include "IceSceneGLTestFixture.h"

#include "engine/render/IceSFontEng.h"
#include "engine/render/IceSOSprite.h"
#include "engine/render/IceSceneGraph.h"
#include "engine/render/IceSpriteRenderer.h"
#include "engine/render/IceTextSprite.h"
#include "engine/render/host/fontconfig/IceHostFontsFontconfig.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using G = IceSceneGraph;
using IceTextSprite = IceSFontEng::IceTextSprite;

class IceTextSpriteGLTest : public IceSceneGLTest
{
protected:
    void SetUp() override
    {
        IceSceneGLTest::SetUp();
        if (HasFatalFailure())
        {
            return;
        }
        IceSFontEng::create(iceCreateHostFontsFontconfig());
    }
    void TearDown() override
    {
        IceSFontEng::destroy();
        IceSceneGLTest::TearDown();
    }

    /// First target pixel whose centre lies at or past `pos` on the target (pixel centres on whole numbers).
    static int32_t firstPixel(float pos) { return static_cast<int32_t>(std::ceil(pos)); }
};

// "HI" in DejaVu Sans at 10 points, white, laid out from the top left and moved 5.5 pixels left and 5 up
// from the target's centre, drawn with point sampling. Every pixel
// with ink lies inside the laid-out bounds on the target and is grey like the white glyphs; each character
// puts solid ink inside its own box, so the glyphs land where the layout measured them, in text order.
TEST_F(IceTextSpriteGLTest, TrueTypeTextCoversOnlyItsLaidOutBox)
{
    constexpr float kOriginX = -5.5f;
    constexpr float kOriginY = 5.0f;
    IceTextSprite::SPtr text(new IceTextSprite());
    text->setFace("DejaVuSans.ttf");
    text->setSize(10.0f);
    G::SPtr graph(new G());
    G::IceSOPass::SPtr pass = makePass(0);
    G::IceSOPassList::SPtr list(new G::IceSOPassList());
    G::IceSORendererPassList lists;

    beginFrame();
    IceSFontEng::instance()->layoutText(*text, 0, 0, "HI", true, {});
    pass->setRenderer(new IceSOSprite::IceSORendererSprite());
    endFrame();
    ASSERT_EQ(text->charBoxes().size(), 2u);
    ASSERT_NE(text->fontTexture(), nullptr);
    // Point sampling shows each glyph texel as it is, so solid ink stays solid.
    text->sprite()->setMinFilter(IceSOSprite::kFilterPoint);
    text->sprite()->setMagFilter(IceSOSprite::kFilterPoint);
    text->sprite()->getLocalMatrix().setTranslation({kOriginX, kOriginY, 0.0f});
    pass->setClearColor({0.0f, 0.0f, 0.0f, 1.0f});
    list->setSceneGraph(graph.get());
    list->add(pass.get());
    graph->addToPass(text->sprite(), 0);

    beginFrame();
    eng().record(E::CmdBeginScene());
    lists.drawObject(nullptr, *list);
    endFrame();

    // The target is y down with its centre at (8, 8); the sprite's space is y up.
    constexpr float kHalf = kTargetSide / 2.0f;
    const IceTextSprite::IceBounds& b = text->bounds();
    ASSERT_GT(b.width, 0.0f);
    ASSERT_GT(b.height, 0.0f);
    const int32_t left = firstPixel(kHalf + kOriginX + b.left);
    const int32_t right = firstPixel(kHalf + kOriginX + b.left + b.width); // exclusive
    const int32_t top = firstPixel(kHalf - kOriginY - b.top);
    const int32_t bottom = firstPixel(kHalf - kOriginY - b.top + b.height); // exclusive
    ASSERT_TRUE(left >= 0 && right <= kTargetSide && top >= 0 && bottom <= kTargetSide)
        << "the text must fit the target for the test to see all of it";

    std::vector<uint32_t> strongestInBox(text->charBoxes().size(), 0);
    for (int32_t y = 0; y < kTargetSide; ++y)
    {
        for (int32_t x = 0; x < kTargetSide; ++x)
        {
            const uint32_t p = pixel(x, y);
            const uint32_t ink = p & 0xFFu;
            const bool inside = x >= left && x < right && y >= top && y < bottom;
            if (!inside)
            {
                ASSERT_TRUE(coloursNear(p, 0xFF000000u)) << "ink outside the bounds at " << x << ", " << y;
                continue;
            }
            // Alpha is left out: the blend also writes it.
            ASSERT_TRUE(coloursNear(p | 0xFF000000u, 0xFF000000u | ink << 16 | ink << 8 | ink))
                << "at " << x << ", " << y;
            for (std::size_t k = 0; k < text->charBoxes().size(); ++k)
            {
                const IceTextSprite::IceCharBox& box = text->charBoxes()[k];
                if (x >= firstPixel(kHalf + kOriginX + box.x) &&
                    x < firstPixel(kHalf + kOriginX + box.x + box.width))
                {
                    strongestInBox[k] = std::max(strongestInBox[k], ink);
                }
            }
        }
    }
    for (std::size_t k = 0; k < strongestInBox.size(); ++k)
    {
        EXPECT_GE(strongestInBox[k], 0xC0u) << "character " << k << " has no solid ink inside its box";
    }
}
} // namespace
