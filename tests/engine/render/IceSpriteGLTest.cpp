#include "IceSceneGLTestFixture.h"

#include "engine/render/IceSOSprite.h"
#include "engine/render/IceSceneGraph.h"
#include "engine/render/IceSpriteRenderer.h"

#include <cmath>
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

// One normal for the whole map, so every sample reads it whatever the filtering: x 0.51, y −0.50, z −0.25
// (each channel 0..255 taken to −1..1), alpha about a half.
constexpr uint32_t kSpriteNormalTexel = 0x80C04060u;

float channelOf(uint32_t texel, int shift)
{
    return static_cast<float>((texel >> shift) & 0xFF) / 255.0f * 2.0f - 1.0f;
}

// What the normal-map pass writes for the map's normal n in a frame of tangent t, binormal b and normal m:
// (n·t, n·b, n·m) taken from −1..1 to 0..255, with the map's alpha as it is.
uint32_t turnedNormal(uint32_t texel, const IceVector3& t, const IceVector3& b, const IceVector3& m)
{
    const IceVector3 n = {channelOf(texel, 16), channelOf(texel, 8), channelOf(texel, 0)};
    const auto byte = [](float v) { return static_cast<uint32_t>(std::lround((v + 1.0f) / 2.0f * 255.0f)); };
    return (texel & 0xFF000000u) | byte(n.dot(t)) << 16 | byte(n.dot(b)) << 8 | byte(n.dot(m));
}

// The normal-map pass on the OpenGL device: a 4 × 4 sprite, its normal map one normal, drawn scaled and
// turned about its centre, half a pixel right and up of the target's centre like the sprite above. Inside
// its square every pixel holds the map's normal turned into the sprite's frame, written opaque over the
// cleared target (the map's alpha replaces the target's); outside, the clear colour stays. A sprite without
// a normal map draws nothing in this pass.
TEST_F(IceSpriteGLTest, TheNormalMapPassWritesTheNormalTurnedIntoTheSpritesFrame)
{
    constexpr float kQuarter = 1.5707964f;
    E::IceResTexture::SPtr colour =
        makeTexture(kTexels, kTexels, std::vector<uint32_t>(kTexels * kTexels, ~0u));
    E::IceResTexture::SPtr normal =
        makeTexture(kTexels, kTexels, std::vector<uint32_t>(kTexels * kTexels, kSpriteNormalTexel));
    G::IceSOPass::SPtr pass = makePass(1);
    beginFrame();
    pass->setRenderer(new IceSOSprite::IceSORendererSpriteNormal());
    endFrame();
    pass->setClearColor({0.0f, 0.0f, 0.0f, 1.0f});

    struct Case
    {
        const char* what;
        float angle;
        float scale;
        bool withNormalMap;
    };
    const Case cases[] = {
        {"unturned", 0.0f, 1.0f, true},
        {"a quarter turn", kQuarter, 1.0f, true},
        {"doubled and turned back a quarter", -kQuarter, 2.0f, true},
        {"no normal map", 0.0f, 1.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        uint32_t inkExpected = 0;
        {
            G::SPtr graph(new G());
            G::IceSOPassList::SPtr list(new G::IceSOPassList());
            G::IceSORendererPassList lists;
            IceSOSprite::SPtr sprite(new IceSOSprite());
            sprite->setTextureQuad(IceObjParams::kWhite, colour.get());
            if (c.withNormalMap)
            {
                sprite->setNormalTexture(normal.get());
            }
            sprite->getLocalMatrix().setScaling({c.scale, c.scale, 1.0f});
            sprite->getLocalMatrix().rotateZ(c.angle);
            sprite->getLocalMatrix().translate({0.5f, 0.5f, 0.0f});
            list->setSceneGraph(graph.get());
            list->add(pass.get());
            graph->addToPass(sprite.get(), 0);
            beginFrame();
            eng().record(E::CmdBeginScene());
            lists.drawObject(nullptr, *list);
            endFrame();
            // The frame: the world matrix's first three rows, each normalised, read down their x, y and z;
            // the normal turned to face the viewer.
            IceVector3 rows[3];
            for (int r = 0; r < 3; ++r)
            {
                const IceVector3 row = sprite->getWorldMatrix().getRow(r);
                rows[r] = row / row.length();
            }
            inkExpected =
                turnedNormal(kSpriteNormalTexel, {rows[0].x, rows[1].x, rows[2].x},
                             {rows[0].y, rows[1].y, rows[2].y}, {-rows[0].z, -rows[1].z, -rows[2].z});
        }
        // A quarter turn must move the normal's x into the binormal's place: the frames differ.
        ASSERT_TRUE(
            c.angle == 0.0f ||
            !coloursNear(inkExpected, turnedNormal(kSpriteNormalTexel, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}), 8));
        // The square's centre lies on target pixel (8.5, 7.5), y down; a turn by quarters keeps it a square.
        const float half = kTexels / 2.0f * c.scale;
        for (int32_t y = 0; y < kTargetSide; ++y)
        {
            for (int32_t x = 0; x < kTargetSide; ++x)
            {
                const bool inside = c.withNormalMap && std::abs(static_cast<float>(x) - 8.5f) < half &&
                                    std::abs(static_cast<float>(y) - 7.5f) < half;
                ASSERT_TRUE(coloursNear(pixel(x, y), inside ? inkExpected : 0xFF000000u, 2))
                    << "at " << x << ", " << y;
            }
        }
    }
}
} // namespace
