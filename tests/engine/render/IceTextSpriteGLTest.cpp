#include "IceSceneGLTestFixture.h"

#include "engine/render/IceSFontEng.h"
#include "engine/render/IceSOSprite.h"
#include "engine/render/IceSceneGraph.h"
#include "engine/render/IceSpriteRenderer.h"
#include "engine/render/IceTextSprite.h"
#include "engine/render/IceWndView.h"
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

// Small text as a widget shows it: two lines of "Hi" in DejaVu Sans at 10 points, laid out from the top
// left, placed on a whole pixel and drawn on the back buffer through the widget view's camera, which puts
// whole world units on pixel edges. Both lines start on whole pixels (the face's ascent and line height are
// fractions of a pixel at this size), so with the sprite's default (linear) filter every pixel centre falls
// on a texel centre: the filter mixes no neighbours in and the text reads exactly as point sampling reads
// it. The one-pixel stems and crossbars keep their full strength instead of spreading, faint, over two
// pixels.
TEST_F(IceTextSpriteGLTest, SmallTrueTypeTextIsAsCrispWithTheDefaultFilterAsWithPointSampling)
{
    constexpr float kSide = kWindowSize;
    IceTextSprite::SPtr text(new IceTextSprite());
    text->setFace("DejaVuSans.ttf");
    text->setSize(10.0f);
    text->setLineGap(3.0f);
    G::SPtr graph(new G());
    G::IceSOPass::SPtr pass(new G::IceSOPass(0));
    pass->setScissorRect(-kSide / 2.0f, -kSide / 2.0f, kSide, kSide);
    pass->setProjection(IceWndView::projection(0.0f, 0.0f, kSide, kSide, kSide, kSide));
    G::IceSOPassList::SPtr list(new G::IceSOPassList());
    G::IceSORendererPassList lists;

    beginFrame();
    IceSFontEng::instance()->layoutText(*text, 0, 0, "Hi\nHi", true, {});
    pass->setRenderer(new IceSOSprite::IceSORendererSprite());
    endFrame();
    ASSERT_NE(text->fontTexture(), nullptr);
    ASSERT_EQ(text->charBoxes().size(), 4u);
    text->sprite()->getLocalMatrix().setTranslation({-12.0f, 12.0f, 0.0f});
    ASSERT_LE(text->bounds().height, 24.0f) << "both lines must fit the window for the test to see them";
    pass->setClearColor({0.0f, 0.0f, 0.0f, 1.0f});
    list->setSceneGraph(graph.get());
    list->add(pass.get());
    graph->addToPass(text->sprite(), 0);

    const auto draw = [&](int32_t filter)
    {
        text->sprite()->setMinFilter(filter);
        text->sprite()->setMagFilter(filter);
        beginFrame();
        eng().record(E::CmdBeginScene());
        lists.drawObject(nullptr, *list);
        endFrame();
        std::vector<uint32_t> pixels;
        for (int32_t y = 0; y < kWindowSize; ++y)
        {
            for (int32_t x = 0; x < kWindowSize; ++x)
            {
                pixels.push_back(pixel(x, y));
            }
        }
        return pixels;
    };
    const std::vector<uint32_t> point = draw(IceSOSprite::kFilterPoint);
    const std::vector<uint32_t> linear = draw(IceSOSprite::kFilterLinear);
    uint32_t strongest[2] = {0, 0};
    for (std::size_t k = 0; k < point.size(); ++k)
    {
        const std::size_t row = k / kWindowSize;
        uint32_t& lineStrongest = strongest[row < kWindowSize / 2 ? 0 : 1];
        lineStrongest = std::max(lineStrongest, point[k] & 0xFFu);
        // The camera leaves pixel centres 0.005 of a pixel off the texel centres vertically.
        EXPECT_TRUE(coloursNear(linear[k], point[k], 2)) << "at " << k % kWindowSize << ", " << row;
    }
    EXPECT_GE(strongest[0], 0xF0u) << "the first line must be solid somewhere";
    EXPECT_GE(strongest[1], 0xF0u) << "the second line must be solid somewhere";
}
} // namespace
