#include "IceSceneGLTestFixture.h"

#include "engine/render/IceLightRenderer.h"
#include "engine/render/IceSOLight.h"
#include "engine/render/IceSceneGraph.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
using G = IceSceneGraph;

// Columns 0..5 of the normal map hold nothing (alpha 0, whatever the colour); the rest hold one tilted
// normal, so every sample there reads the same whatever the filtering.
constexpr int32_t kEmptyColumns = 6;
constexpr uint32_t kEmptyTexel = 0x00FFFFFFu;
constexpr uint32_t kLightNormalTexel = 0xFF40C020u;

// The normal a texel of the map stands for: each channel 0..1 taken to −1..1.
IceVector3 normalOf(uint32_t texel)
{
    const auto channel = [texel](int shift)
    { return static_cast<float>((texel >> shift) & 0xFF) / 255.0f * 2.0f - 1.0f; };
    return {channel(16), channel(8), channel(0)};
}

// rgb × mod + add with alpha 1 × mod + add, limited to 0..1, added to transparent black by source alpha.
uint32_t lightPixel(float lit, const IceColor& mod, const IceColor& add)
{
    const auto clamp = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    const float alpha = clamp(mod.a + add.a);
    const float rgb[3] = {clamp(lit * mod.r + add.r), clamp(lit * mod.g + add.g), clamp(lit * mod.b + add.b)};
    uint32_t out = static_cast<uint32_t>(std::lround(alpha * alpha * 255.0f)) << 24;
    for (int i = 0; i < 3; ++i)
    {
        out |= static_cast<uint32_t>(std::lround(rgb[i] * alpha * 255.0f)) << (16 - 8 * i);
    }
    return out;
}

// The light pass on the OpenGL device, its view doubling depth, so the point light's centre lies 2 in
// front of the target for a circle of 6 and pixels can be placed exactly on that circle.
class IceLightGLTest : public IceSceneGLTest
{
protected:
    void SetUp() override
    {
        IceSceneGLTest::SetUp();
        if (HasFatalFailure())
        {
            return;
        }
        std::vector<uint32_t> texels;
        for (int32_t y = 0; y < kTargetSide; ++y)
        {
            for (int32_t x = 0; x < kTargetSide; ++x)
            {
                texels.push_back(x < kEmptyColumns ? kEmptyTexel : kLightNormalTexel);
            }
        }
        normalMap = makeTexture(kTargetSide, kTargetSide, texels);
        pass = makePass(2, 2.0f);
        beginFrame();
        point = new IceSOPointLight::IceSORendererPointLight();
        dir = new IceSODirLight::IceSORendererDirLight();
        endFrame();
        point->setTexture(normalMap.get());
        dir->setTexture(normalMap.get());
        pass->setRenderer(point.get());
        pass->setRenderer(dir.get());
    }
    void TearDown() override
    {
        lights.clear();
        pass.reset();
        graph.reset();
        point.reset();
        dir.reset();
        normalMap.reset();
        IceSceneGLTest::TearDown();
    }

    /// Clears the target to transparent black and draws the graph's lights into it.
    void drawLights()
    {
        beginFrame();
        eng().record(E::CmdBeginScene());
        pass->bind();
        pass->recordClear();
        graph->drawPass(*pass);
        endFrame();
    }

    E::IceResTexture::SPtr normalMap;
    IceSOPointLight::IceSORendererPointLight::SPtr point;
    IceSODirLight::IceSORendererDirLight::SPtr dir;
    G::SPtr graph{new G()};
    G::IceSOPass::SPtr pass;
    std::vector<G::IceSO::SPtr> lights;
};

// Radius 12 gives a circle of 6 about the origin, its centre at depth −1, −2 in view space. Pixel (x, y)
// lies at (x − 8, 8 − y): pixel (12, 4) is 4, 4 and 2 away from the centre, 6 in all, exactly on the
// circle; pixel (13, 4) is beyond it; pixel (9, 7) well inside.
TEST_F(IceLightGLTest, APointLightLightsByTheNormalAndFadesToItsAddColourAtItsEdge)
{
    const IceColor mod = {1.0f, 0.5f, 1.0f, 1.0f};
    const IceColor add = {0.0f, 0.0f, 0.25f, 0.0f};
    auto* lamp = new IceSOPointLight(12.0f);
    lights.emplace_back(lamp);
    lamp->setModColor(mod);
    lamp->setAddColor(add);
    graph->addToPass(lamp, 0);
    drawLights();

    EXPECT_TRUE(coloursNear(pixel(12, 4), lightPixel(0.0f, mod, add)));
    EXPECT_EQ(pixel(13, 4), 0u);
    EXPECT_EQ(pixel(15, 15), 0u); // outside the light's square

    const IceVector3 d = IceVector3(0.0f, 0.0f, -2.0f) - IceVector3(9.0f - 8.0f, 8.0f - 7.0f, 0.0f);
    const float len = d.length();
    const float lit = normalOf(kLightNormalTexel).dot(d / len) * (1.0f - len / 6.0f);
    ASSERT_GT(lit, 0.2f);
    EXPECT_TRUE(coloursNear(pixel(9, 7), lightPixel(lit, mod, add), 2));
}

// Pixel (4, 8) is inside the point light's circle and under the directional light, but its normal sample
// has alpha 0: no light reaches it, not even an additive colour. Pixel (10, 8) beside it is lit.
TEST_F(IceLightGLTest, APixelWhoseNormalHasAlphaZeroReceivesNoLight)
{
    const IceColor add = {0.25f, 0.25f, 0.25f, 0.5f};
    struct Case
    {
        const char* what;
        G::IceSO* light;
    };
    auto* lamp = new IceSOPointLight(12.0f);
    auto* sun = new IceSODirLight();
    lights.emplace_back(lamp);
    lights.emplace_back(sun);
    const Case cases[] = {{"point", lamp}, {"directional", sun}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.light->setAddColor(add);
        graph->addToPass(c.light, 0);
        drawLights();
        EXPECT_EQ(pixel(4, 8), 0u);
        EXPECT_NE(pixel(10, 8), 0u);
        c.light->unlinkFromPass();
    }
}

// The full-screen quad reaches every corner of the target; each pixel with a normal is lit by the dot
// product of that normal and the light's direction, times the dim grey of a new directional light.
TEST_F(IceLightGLTest, TheDirectionalLightCoversTheTarget)
{
    auto* sun = new IceSODirLight();
    lights.emplace_back(sun);
    sun->setDirection({0.0f, 0.0f, -1.0f});
    graph->addToPass(sun, 0);
    drawLights();
    const float lit = normalOf(kLightNormalTexel).dot(sun->getDirection());
    ASSERT_GT(lit, 0.5f);
    const uint32_t expected = lightPixel(lit, sun->getOwnModColor(), IceObjParams::kZero);
    // Away from column 6, where a sample may blend the empty columns in.
    for (const auto& [x, y] : {std::pair{kEmptyColumns + 1, 0}, std::pair{kTargetSide - 1, 0},
                               std::pair{kTargetSide - 1, kTargetSide - 1}, std::pair{kEmptyColumns + 4, 7}})
    {
        EXPECT_TRUE(coloursNear(pixel(x, y), expected, 2)) << "at " << x << ", " << y;
    }
    EXPECT_EQ(pixel(2, kTargetSide - 1), 0u);
}
} // namespace
