#include "IceSceneGLTestFixture.h"

#include "engine/render/IceSOMapChip.h"
#include "engine/render/IceSceneGraph.h"

#include <cmath>
#include <vector>

namespace
{
using G = IceSceneGraph;

constexpr int32_t kChipSide = 4;

// One normal for the whole map, so every sample reads it whatever the filtering: x 0.51, y −0.50, z −0.25
// (each channel 0..255 taken to −1..1), alpha about a half.
constexpr uint32_t kNormalTexel = 0x80C04060u;

class IceSOMapChipGLTest : public IceSceneGLTest
{
protected:
    void SetUp() override
    {
        IceSceneGLTest::SetUp();
        if (HasFatalFailure())
        {
            return;
        }
        colour = makeTexture(kChipSide, kChipSide, std::vector<uint32_t>(kChipSide * kChipSide, 0xFF204080u));
        normal =
            makeTexture(kChipSide, kChipSide, std::vector<uint32_t>(kChipSide * kChipSide, kNormalTexel));
        colourPass = makePass(0);
        normalPass = makePass(1);
        beginFrame();
        colourPass->setRenderer(new IceSOMapChip::IceSORendererMapChip());
        normalPass->setRenderer(new IceSOMapChip::IceSORendererMapChipNormal());
        endFrame();
        colourPass->setClearColor({0.0f, 0.0f, 0.0f, 1.0f});
        normalPass->setClearColor({0.0f, 0.0f, 0.0f, 1.0f});
    }
    void TearDown() override
    {
        colourPass.reset();
        normalPass.reset();
        colour.reset();
        normal.reset();
        IceSceneGLTest::TearDown();
    }

    /// One chip of kChipSide pixels centred on the origin, the whole texture across it, as a scroll layer
    /// writes it: lower-left, upper-left, upper-right, lower-right, v down.
    static void writeChip(IceSOMapChip& chip)
    {
        constexpr float kHalf = kChipSide / 2.0f;
        const float quad[4][IceSOMapChip::kVertexFloats] = {
            {-kHalf, -kHalf, 0.0f, 0.0f, 1.0f},
            {-kHalf, kHalf, 0.0f, 0.0f, 0.0f},
            {kHalf, kHalf, 0.0f, 1.0f, 0.0f},
            {kHalf, -kHalf, 0.0f, 1.0f, 1.0f},
        };
        std::copy(&quad[0][0], &quad[0][0] + sizeof(quad) / sizeof(float), chip.vertexData());
    }

    /// Draws the chip's colour pass and then its normal-map pass into the target, as a scene draws its
    /// first pass list: the normal-map pass draws the vertices the colour pass sent.
    void drawBothPasses(IceSOMapChip& chip)
    {
        G::SPtr graph(new G());
        G::IceSOPassList::SPtr list(new G::IceSOPassList());
        G::IceSORendererPassList lists;
        list->setSceneGraph(graph.get());
        list->add(colourPass.get());
        list->add(normalPass.get());
        graph->addToPass(&chip, 0);
        beginFrame();
        eng().record(E::CmdBeginScene());
        lists.drawObject(nullptr, *list);
        endFrame();
        chip.unlinkFromPass();
    }

    E::IceResTexture::SPtr colour;
    E::IceResTexture::SPtr normal;
    G::IceSOPass::SPtr colourPass;
    G::IceSOPass::SPtr normalPass;
};

// The normal-map pass samples the map and writes its normal with z turned to face the viewer, alpha as it
// is, opaque over the cleared target, on the chip's pixels only; the chip's own turn does not change the
// normal. A chip without a normal map draws nothing in that pass. The chip sits half a pixel right and up
// of the target's centre, so its 4 × 4 square covers pixels 7..10 across and 6..9 down.
TEST_F(IceSOMapChipGLTest, TheNormalMapPassWritesTheMapWithItsZFlipped)
{
    const auto channel = [](int shift)
    {
        const float n = static_cast<float>((kNormalTexel >> shift) & 0xFF) / 255.0f * 2.0f - 1.0f;
        return n;
    };
    const auto byte = [](float v) { return static_cast<uint32_t>(std::lround((v + 1.0f) / 2.0f * 255.0f)); };
    const uint32_t flipped =
        (kNormalTexel & 0xFF000000u) | byte(channel(16)) << 16 | byte(channel(8)) << 8 | byte(-channel(0));
    ASSERT_FALSE(coloursNear(flipped, kNormalTexel, 8)) << "the flip must show in the blue channel";

    struct Case
    {
        const char* what;
        float angle;
        bool withNormalMap;
    };
    const Case cases[] = {
        {"unturned", 0.0f, true},
        {"a quarter turn", 1.5707964f, true},
        {"no normal map", 0.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        IceSOMapChip::SPtr chip;
        beginFrame();
        chip = new IceSOMapChip(1);
        endFrame();
        writeChip(*chip);
        chip->setTexture(colour.get());
        if (c.withNormalMap)
        {
            chip->setNormalTexture(normal.get());
        }
        chip->getLocalMatrix().setRotationZ(c.angle);
        chip->getLocalMatrix().translate({0.5f, 0.5f, 0.0f});
        drawBothPasses(*chip);
        for (int32_t y = 0; y < kTargetSide; ++y)
        {
            for (int32_t x = 0; x < kTargetSide; ++x)
            {
                const bool inside =
                    c.withNormalMap && x >= 7 && x < 7 + kChipSide && y >= 6 && y < 6 + kChipSide;
                ASSERT_TRUE(coloursNear(pixel(x, y), inside ? flipped : 0xFF000000u, 2))
                    << "at " << x << ", " << y;
            }
        }
        beginFrame(); // room for the chip's deletes
        chip.reset();
        endFrame();
    }
}
} // namespace
