#include "IceSceneGLTestFixture.h"

#include "engine/render/IceSOSprite.h"
#include "engine/render/IceSceneGraph.h"
#include "engine/render/IceSpriteRenderer.h"

#include <vector>

namespace
{
using G = IceSceneGraph;

constexpr int32_t kTexels = 4;

// Every texel of the 4 × 4 texture its own colour: red by column, green by row.
uint32_t texelAt(int32_t x, int32_t y)
{
    return 0xFF000080u | static_cast<uint32_t>(x * 0x40 + 0x20) << 16 |
           static_cast<uint32_t>(y * 0x40 + 0x20) << 8;
}

using IceSpriteGLTest = IceSceneGLTest;

// A sprite showing the whole texture, moved half a pixel right and up from the target's centre: its 4 × 4
// quad spans x 6.5..10.5 and y 5.5..9.5 on the target, so pixels 7..10 across and 6..9 down show one texel
// each, the texture's top row at the top. The scene is drawn as a frame draws its root: a pass list outside
// any walk.
TEST_F(IceSpriteGLTest, ASpriteInASceneGraphLandsOnItsPixels)
{
    std::vector<uint32_t> texels;
    for (int32_t y = 0; y < kTexels; ++y)
    {
        for (int32_t x = 0; x < kTexels; ++x)
        {
            texels.push_back(texelAt(x, y));
        }
    }
    E::IceResTexture::SPtr texture = makeTexture(kTexels, kTexels, texels);
    {
        G::SPtr graph(new G());
        G::IceSOPass::SPtr pass = makePass(0);
        G::IceSOPassList::SPtr list(new G::IceSOPassList());
        G::IceSORendererPassList lists;
        IceSOSprite::SPtr sprite(new IceSOSprite());
        beginFrame();
        pass->setRenderer(new IceSOSprite::IceSORendererSprite());
        endFrame();
        pass->setClearColor({0.0f, 0.0f, 0.0f, 1.0f});
        list->setSceneGraph(graph.get());
        list->add(pass.get());
        sprite->setTextureQuad(IceObjParams::kWhite, texture.get());
        sprite->getLocalMatrix().setTranslation({0.5f, 0.5f, 0.0f});
        graph->addToPass(sprite.get(), 0);

        beginFrame();
        eng().record(E::CmdBeginScene());
        lists.drawObject(nullptr, *list);
        endFrame();
    }
    for (int32_t y = 0; y < kTargetSide; ++y)
    {
        for (int32_t x = 0; x < kTargetSide; ++x)
        {
            const bool inside = x >= 7 && x < 7 + kTexels && y >= 6 && y < 6 + kTexels;
            const uint32_t expected = inside ? texelAt(x - 7, y - 6) : 0xFF000000u;
            ASSERT_TRUE(coloursNear(pixel(x, y), expected)) << "at " << x << ", " << y;
        }
    }
}
} // namespace
