/*
 * Tests, on the null back end, how the directional and point light renderers turn light objects
 * into vertex buffer writes and draws for a light pass. The fixture builds both renderers around
 * one 512 × 512 normal map and gives the pass its own target. Lights are added to the graph's pass
 * 0 and drawn by drawPass, then runFrame. The tests then read the trace, the sizes of the draws
 * and the floats of each write in sWrites.
 */
#include "IceSceneTestFixture.h"

#include "engine/render/IceGraCmd.h"
#include "engine/render/IceLightRenderer.h"
#include "engine/render/IceSOLight.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
using E = IceSGraEng;
using G = IceSceneGraph;
using DirRenderer = IceSODirLight::IceSORendererDirLight;
using PointRenderer = IceSOPointLight::IceSORendererPointLight;

// Floats per vertex: 64 bytes give 16 for the directional quad and 68 give 17 for the point quads,
// as the construction test checks.
constexpr int32_t kDirFloats = DirRenderer::kVertexBytes / 4;
constexpr int32_t kPointFloats = PointRenderer::kVertexBytes / 4;

// A light pass with its own 512 × 512 target and both light renderers, which read the normal map from
// `normalMap`.
class IceLightRendererTest : public IceSceneTest
{
protected:
    // The normal map and the target are recorded before the renderers are set on the pass, and one
    // frame then runs all of the setup's records.
    void SetUp() override
    {
        IceSceneTest::SetUp();
        dir = new DirRenderer();
        point = new PointRenderer();
        normalMap = new E::IceResTexture();
        IceSceneGraph::record(E::CmdCreateTex(*normalMap, 0, 0, 512, 512, 0));
        dir->setTexture(normalMap.get());
        point->setTexture(normalMap.get());
        pass->createTarget();
        pass->setRenderer(dir.get());
        pass->setRenderer(point.get());
        runFrame();
    }
    void TearDown() override
    {
        lights.clear();
        dir.reset();
        point.reset();
        IceSceneTest::TearDown();
    }

    // The light is owned by lights and placed in the graph's pass 0; 16 is the default radius.
    IceSOPointLight* addPointLight(float radius = 16.0f)
    {
        auto* light = new IceSOPointLight(radius);
        lights.emplace_back(light);
        graph->addToPass(light, 0);
        return light;
    }

    void draw()
    {
        graph->drawPass(*pass);
        runFrame();
    }

    DirRenderer::SPtr dir;
    PointRenderer::SPtr point;
    E::IceResTexture::SPtr normalMap;
    G::SPtr graph{new G()};
    G::IceSOPass::SPtr pass{new G::IceSOPass(2)};
    std::vector<G::IceSO::SPtr> lights;
};

TEST_F(IceLightRendererTest, ConstructionRecordsAKeptDynamicBufferAndTheProgram)
{
    struct Case
    {
        const char* what;
        std::function<G::IceSORenderer*()> make;
        int32_t index;
        int32_t capacity;
        int32_t vertexBytes;
    };
    // Capacities are in vertices: 6 is one quad of two triangles and 1020 is 170 quads. Vertex
    // bytes of 64 and 68 match kDirFloats and kPointFloats.
    const Case cases[] = {
        {"directional", [] { return new DirRenderer(); }, G::kRendererDirLight, 6, 64},
        {"point", [] { return new PointRenderer(); }, G::kRendererPointLight, 1020, 68},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Made after the setup's frame, so exactly one buffer creation and one program creation
        // are expected.
        G::IceSORenderer::SPtr renderer(c.make());
        runFrame();
        EXPECT_EQ(renderer->getRendererIndex(), c.index);
        const std::vector<int32_t> create = traceOf(E::CmdCreateVB::kId);
        ASSERT_EQ(create.size(), 1u);
        const auto& e = null().trace()[static_cast<size_t>(create[0])];
        EXPECT_EQ(e.i[0], 1); // dynamic
        EXPECT_EQ(e.i[1], 5); // elements
        EXPECT_EQ(e.i[2], c.capacity);
        EXPECT_EQ(e.i[3], static_cast<int32_t>(kIceGraKeepCopy));
        EXPECT_EQ(e.i[4], c.vertexBytes);
        EXPECT_EQ(traceOf(E::CmdCreateShader::kId).size(), 1u);
    }
}

TEST_F(IceLightRendererTest, LightObjectsStartAsTheLightPassDrawsThem)
{
    IceSODirLight sun;
    EXPECT_EQ(sun.getRendererIndex(), G::kRendererDirLight);
    EXPECT_EQ(sun.getPassMask(), G::kPassMaskLight);
    EXPECT_NEAR(sun.getDirection().x, 0.57735f, 1e-5);
    EXPECT_NEAR(sun.getDirection().y, -0.57735f, 1e-5);
    EXPECT_NEAR(sun.getDirection().z, 0.57735f, 1e-5);
    EXPECT_EQ(sun.getOwnModColor(), (IceColor{0.3f, 0.3f, 0.3f, 1.0f}));
    EXPECT_EQ(sun.getOwnAddColor(), IceObjParams::kZero);

    IceSOPointLight lamp(5.0f);
    EXPECT_EQ(lamp.getRendererIndex(), G::kRendererPointLight);
    EXPECT_EQ(lamp.getPassMask(), G::kPassMaskLight);
    EXPECT_EQ(lamp.getRadius(), 5.0f);
    EXPECT_EQ(lamp.getInheritMask(), IceObjParams::kInheritAll & ~IceObjParams::kInheritAddColor);
}

TEST_F(IceLightRendererTest, The171stPointLightStartsASecondDraw)
{
    // 170 lights fill the 1020-vertex buffer at 6 vertices each, drawn as 340 triangles in one
    // draw, which leaves the count at 0.
    for (int32_t n = 0; n < 170; ++n)
    {
        addPointLight();
    }
    draw();
    EXPECT_EQ(drawSizes(), (std::vector<int32_t>{340}));
    EXPECT_EQ(point->getCount(), 0);

    // The 171st light does not fit, so the full buffer is drawn and a second write of 6 vertices
    // gives a draw of 2 triangles.
    addPointLight();
    draw();
    EXPECT_EQ(drawSizes(), (std::vector<int32_t>{340, 2}));
    ASSERT_EQ(sWrites.size(), 2u);
    EXPECT_EQ(sWrites[0].size(), 1020u * kPointFloats);
    EXPECT_EQ(sWrites[1].size(), 6u * kPointFloats);
}

TEST_F(IceLightRendererTest, APassWithoutLightsRecordsNoDraw)
{
    // With no lights, the renderer records nothing at all.
    draw();
    EXPECT_TRUE(null().trace().empty());

    // A light of another pass still brings the renderer in: only its camera and culling are recorded.
    addPointLight()->setPassMask(1u << 0);
    draw();
    EXPECT_EQ(tracedIds(), (std::vector<int32_t>{E::CmdSetViewProjMat::kId, E::CmdSetFaceCullingMode::kId}));
    EXPECT_EQ(firstInts(E::CmdSetFaceCullingMode::kId), (std::vector<int32_t>{2}));
}

TEST_F(IceLightRendererTest, TheDirectionalLightIsRecordedInItsOwnDraw)
{
    // Driven by hand: beginPass's records run in their own frame, then a single drawObject records
    // the whole draw at once instead of batching it, leaving the count at 0.
    IceSODirLight sun;
    dir->beginPass(*pass);
    runFrame();
    dir->drawObject(pass.get(), sun);
    EXPECT_EQ(dir->getCount(), 0);
    runFrame();
    EXPECT_EQ(tracedIds(), (std::vector<int32_t>{E::CmdSetCurrentShader::kId, E::CmdSetCurrentTex::kId,
                                                 E::CmdSetBlendMode::kId, E::CmdSetCurrentVB::kId,
                                                 E::CmdWriteVB::kId, E::CmdDraw::kId}));
    const auto& t = null().trace();
    // Each command names what it sets, matched by serial: the renderer's program, the normal map
    // and the renderer's buffer.
    EXPECT_EQ(t[0].serial, dir->getShader()->handle()->serial());
    EXPECT_EQ(t[1].serial, normalMap->handle()->serial());
    EXPECT_EQ(t[2].i[0], 3);
    EXPECT_EQ(t[3].serial, dir->getVertexBuffer()->handle()->serial());
    // A triangle list from vertex 0 with two triangles: the single full-screen quad.
    EXPECT_EQ(t[5].i[0], kIceGraTriangleList);
    EXPECT_EQ(t[5].i[1], 0);
    EXPECT_EQ(t[5].i[2], 2);

    dir->endPass(*pass);
    runFrame();
    EXPECT_TRUE(null().trace().empty());
}

TEST_F(IceLightRendererTest, DirectionalQuadCoversClipSpaceWithTheLightsValues)
{
    // The parent's mod colour multiplies the sun's own 0.3 grey: 0.5 × 0.3 gives 0.15 red, and 1 ×
    // 0.3 gives 0.3 green and blue.
    IceSODirLight sun;
    IceObjParams parent;
    parent.setModColor({0.5f, 1.0f, 1.0f, 1.0f});
    sun.setParent(&parent);
    sun.setAddColor({0.0f, 0.25f, 0.0f, 0.0f});
    sun.setDirection({0.0f, 0.0f, 1.0f});
    graph->addToPass(&sun, 0);
    draw();
    ASSERT_EQ(sWrites.size(), 1u);
    const float corners[6][2] = {{-1, -1}, {-1, 1}, {1, 1}, {-1, -1}, {1, 1}, {1, -1}};
    // After the position come the mod colour, the add colour 0, 0.25, 0, 0, the direction 0, 0, 1,
    // and the target's 512 × 512 size.
    const float tail[13] = {0.15f, 0.3f, 0.3f, 1.0f, 0.0f,   0.25f, 0.0f,
                            0.0f,  0.0f, 0.0f, 1.0f, 512.0f, 512.0f};
    for (size_t n = 0; n < 6; ++n)
    {
        const float* v = sWrites[0].data() + n * kDirFloats;
        EXPECT_EQ(v[0], corners[n][0]) << n;
        EXPECT_EQ(v[1], corners[n][1]) << n;
        EXPECT_EQ(v[2], 0.0f) << n;
        for (size_t k = 0; k < 13; ++k)
        {
            EXPECT_FLOAT_EQ(v[3 + k], tail[k]) << n << ", " << k;
        }
    }
}

// Scaled by 2 and moved to (10, 20): a radius of 8 lights a circle of 8 pixels, from a little in front.
TEST_F(IceLightRendererTest, PointQuadSurroundsTheCircleAndKeepsItsOwnAddColour)
{
    IceObjParams node;
    node.getLocalMatrix().setScaling({2.0f, 2.0f, 2.0f});
    node.getLocalMatrix().translate({10.0f, 20.0f, 0.0f});
    node.setModColor({0.5f, 0.5f, 0.5f, 1.0f});
    node.setAddColor({1.0f, 1.0f, 1.0f, 0.0f});
    IceSOPointLight* lamp = addPointLight(8.0f);
    lamp->setParent(&node);
    lamp->setAddColor({0.0f, 0.0f, 0.5f, 0.0f});
    draw();
    ASSERT_EQ(sWrites.size(), 1u);
    const float z = 8.0f / -6.0f;
    // A half side of 8 around the centre (10, 20): x runs from 2 to 18 and y from 12 to 28, in the
    // same order of corners as the directional quad.
    const float corners[6][2] = {{2, 12}, {2, 28}, {18, 28}, {2, 12}, {18, 28}, {18, 12}};
    // The centre and depth, then 8, the target size, and the node's 0.5 grey mod colour. The
    // lamp's own add colour comes last, since the node's add colour of 1, 1, 1 is not inherited.
    const float tail[14] = {10, 20, z, 8, 512, 512, 0.5f, 0.5f, 0.5f, 1, 0, 0, 0.5f, 0};
    for (size_t n = 0; n < 6; ++n)
    {
        const float* v = sWrites[0].data() + n * kPointFloats;
        EXPECT_FLOAT_EQ(v[0], corners[n][0]) << n;
        EXPECT_FLOAT_EQ(v[1], corners[n][1]) << n;
        EXPECT_FLOAT_EQ(v[2], z) << n;
        for (size_t k = 0; k < 14; ++k)
        {
            EXPECT_FLOAT_EQ(v[3 + k], tail[k]) << n << ", " << k;
        }
    }
}

// The programs turn screen positions into texture coordinates by the target's size; without a target
// there is none to divide by, so nothing is drawn rather than lighting from undefined coordinates.
TEST_F(IceLightRendererTest, LightsInAPassWithoutATargetAreNotDrawn)
{
    IceSODirLight sun;
    graph->addToPass(&sun, 0);
    addPointLight();
    pass->setTarget(nullptr);
    draw();
    EXPECT_TRUE(drawSizes().empty());
    // A null pass adds nothing to the batch either.
    dir->drawObject(nullptr, sun);
    EXPECT_EQ(dir->getCount(), 0);
}

TEST_F(IceLightRendererTest, SetTextureReplacesTheTextureTheDrawReads)
{
    E::IceResTexture::SPtr other(new E::IceResTexture());
    IceSceneGraph::record(E::CmdCreateTex(*other, 0, 0, 4, 4, 0));
    // The texture is replaced before any light is drawn, so the frame's one bind must carry the
    // new texture's serial.
    point->setTexture(other.get());
    EXPECT_EQ(point->getTexture(), other.get());
    addPointLight();
    draw();
    ASSERT_EQ(traceOf(E::CmdSetCurrentTex::kId).size(), 1u);
    EXPECT_EQ(null().trace()[static_cast<size_t>(traceOf(E::CmdSetCurrentTex::kId)[0])].serial,
              other->handle()->serial());
}
} // namespace
