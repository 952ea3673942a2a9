/*
 * Checks the two sprite renderers through a recording engine. Each test links sprites into a scene
 * graph at priority 0, draws pass 0 (colour renderer) or pass 1 (normal-map renderer), runs a
 * frame, and reads back the traced commands and the floats of each vertex buffer write in sWrites.
 * SetUp builds both renderers and the shared texture and runs one frame first, so a test's trace
 * holds only the frame it draws. Neighbouring sprites with the same key share one draw; a key
 * change, a full batch or another object between them starts a new one.
 */
#include "IceSceneTestFixture.h"

#include "engine/render/IceGraCmd.h"
#include "engine/render/IceSOSprite.h"
#include "engine/render/IceSpriteRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace
{
using E = IceSGraEng;
using G = IceSceneGraph;
using SpriteColour = IceSOSprite::IceSORendererSprite;
using SpriteNormal = IceSOSprite::IceSORendererSpriteNormal;

// Floats per vertex and where their parts start.
constexpr int32_t kColourFloats = SpriteColour::kVertexBytes / 4;
// kMod and kAdd start the four-float modulate and add colours of a colour vertex; kTangent,
// kBinormal and kNormal start the three-float vectors of a normal-map vertex.
constexpr int32_t kNormalFloats = SpriteNormal::kVertexBytes / 4;
constexpr int32_t kMod = 5;
constexpr int32_t kAdd = 9;
constexpr int32_t kTangent = 5;
constexpr int32_t kBinormal = 8;
constexpr int32_t kNormal = 11;

// A graph drawn by pass 0 (colour renderer) and pass 1 (normal-map renderer).
class IceSpriteRendererTest : public IceSceneTest
{
protected:
    void SetUp() override
    {
        IceSceneTest::SetUp();
        // Each renderer records its buffer and shader creation when built, so both are made only
        // after the base fixture is set up.
        colour = new SpriteColour();
        normal = new SpriteNormal();
        colourPass->setRenderer(colour.get());
        normalPass->setRenderer(normal.get());
        texture = newTexture();
        // Running a frame here flushes the creation commands, so they stay out of the trace that
        // the first draw reads.
        runFrame();
    }
    void TearDown() override
    {
        // Sprites go first, then the renderers, and all of them before the base fixture tears
        // down.
        sprites.clear();
        colour.reset();
        normal.reset();
        IceSceneTest::TearDown();
    }

    E::IceResTexture::SPtr newTexture()
    {
        // The texture's creation is recorded here and runs with the frame that follows.
        E::IceResTexture::SPtr t(new E::IceResTexture());
        IceSceneGraph::record(E::CmdCreateTex(*t, 0, 0, 64, 64, 0));
        return t;
    }

    /// A sprite of `count` triangles with the shared texture, linked at priority 0.
    IceSOSprite* addSprite(uint32_t count = 2, E::IceResTexture* tex = nullptr)
    {
        // The vector owns the sprite and keeps it alive for the graph until the test clears it or
        // the fixture tears down.
        IceSOSprite::SPtr& s = sprites.emplace_back(new IceSOSprite());
        s->setMesh(triangles(count).get(), 0);
        s->setTexture(tex != nullptr ? tex : texture.get());
        graph->addToPass(s.get(), 0);
        return s.get();
    }

    void drawColour()
    {
        // Drawing only records commands; runFrame then makes the trace and sWrites show this draw.
        graph->drawPass(*colourPass);
        runFrame();
    }
    void drawNormal()
    {
        graph->drawPass(*normalPass);
        runFrame();
    }

    /// Float `part` + `k` of vertex `n` of buffer write `write`.
    static float at(size_t write, int32_t floatsPerVertex, int32_t n, int32_t part)
    {
        // The float sits at n * floatsPerVertex + part, so float kMod + 1 of colour vertex 2 is at
        // 2 * kColourFloats + 6. Both at() calls throw on a short write, which fails the test
        // instead of reading past the data.
        return sWrites.at(write).at(static_cast<size_t>(n * floatsPerVertex + part));
    }

    SpriteColour::SPtr colour;
    SpriteNormal::SPtr normal;
    G::SPtr graph{new G()};
    // Pass 0 draws with the colour renderer and pass 1 with the normal-map renderer, as SetUp
    // assigns them.
    G::IceSOPass::SPtr colourPass{new G::IceSOPass(0)};
    G::IceSOPass::SPtr normalPass{new G::IceSOPass(1)};
    E::IceResTexture::SPtr texture;
    std::vector<IceSOSprite::SPtr> sprites;
};

TEST_F(IceSpriteRendererTest, ConstructionRecordsAKeptDynamicBufferOfOneBatch)
{
    // The renderer is built inside the test so that its creation lands in this frame's trace; the
    // fixture's own were flushed in SetUp.
    SpriteColour::SPtr fresh(new SpriteColour());
    runFrame();
    const std::vector<int32_t> create = traceOf(E::CmdCreateVB::kId);
    ASSERT_EQ(create.size(), 1u);
    const auto& e = null().trace()[static_cast<size_t>(create[0])];
    EXPECT_EQ(e.i[0], 1); // dynamic
    EXPECT_EQ(e.i[1], 4); // elements
    EXPECT_EQ(e.i[2], IceSOSprite::IceSORendererSpriteBatch::kCapacity);
    EXPECT_EQ(e.i[3], static_cast<int32_t>(kIceGraKeepCopy));
    EXPECT_EQ(e.i[4], SpriteColour::kVertexBytes);
    EXPECT_EQ(traceOf(E::CmdCreateShader::kId).size(), 1u);
}

TEST_F(IceSpriteRendererTest, BatchIsRecordedAfterTheCameraInAFixedOrder)
{
    IceSOSprite* s = addSprite();
    // Blend mode 4, min filter 0 and address V 1 are set so that their values can be told apart in
    // the recorded state.
    s->setBlendMode(4);
    s->setMinFilter(0);
    s->setAddressV(1);
    drawColour();
    using C = E;
    EXPECT_EQ(tracedIds(), (std::vector<int32_t>{C::CmdSetViewProjMat::kId, C::CmdSetFaceCullingMode::kId,
                                                 C::CmdSetCurrentShader::kId, C::CmdSetCurrentTex::kId,
                                                 C::CmdSetBlendMode::kId, C::CmdSetSamplerState::kId,
                                                 C::CmdSetSamplerState::kId, C::CmdSetSamplerState::kId,
                                                 C::CmdSetSamplerState::kId, C::CmdSetCurrentVB::kId,
                                                 C::CmdWriteVB::kId, C::CmdDraw::kId}));
    const auto& t = null().trace();
    EXPECT_EQ(t[1].i[0], 0); // no culling
    EXPECT_EQ(t[3].serial, texture->handle()->serial());
    EXPECT_EQ(t[4].i[0], 4);
    // The four sampler-state commands come in state order 0 to 3, and each names its state in its
    // second int.
    for (int32_t state = 0; state < 4; ++state)
    {
        EXPECT_EQ(t[static_cast<size_t>(5 + state)].i[1], state);
    }
    EXPECT_EQ(firstInts(E::CmdSetSamplerState::kId), (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(t[5].i[2], 0);
    EXPECT_EQ(t[6].i[2], 1);
    EXPECT_EQ(t[7].i[2], 0);
    EXPECT_EQ(t[8].i[2], 1);
    EXPECT_EQ(t[9].serial, colour->getVertexBuffer()->handle()->serial());
    // Two triangles are written as six vertices, three each, with no vertex shared.
    EXPECT_EQ(t[10].i[0], 6 * SpriteColour::kVertexBytes);
    EXPECT_EQ(t[11].i[0], kIceGraTriangleList);
    EXPECT_EQ(t[11].i[1], 0);
    // The draw is a triangle list that starts at vertex 0 and has 2 triangles.
    EXPECT_EQ(t[11].i[2], 2);
}

TEST_F(IceSpriteRendererTest, BatchKeyChangesSplitTheDraw)
{
    addSprite(1);
    addSprite(1);
    // Two one-triangle sprites with the same key merge into one draw of 2 triangles.
    drawColour();
    EXPECT_EQ(drawSizes(), (std::vector<int32_t>{2}));

    // Changing the middle sprite's blend mode splits the run in three. The third sprite matches
    // the first again but is not joined to it, because only neighbours in drawing order share a
    // draw. The blend commands show that the default mode is 1.
    sprites[1]->setBlendMode(3);
    addSprite(1);
    drawColour();
    EXPECT_EQ(drawSizes(), (std::vector<int32_t>{1, 1, 1}));
    EXPECT_EQ(firstInts(E::CmdSetBlendMode::kId), (std::vector<int32_t>{1, 3, 1}));

    // Each of texture, filters and address modes is part of the key.
    E::IceResTexture::SPtr other = newTexture();
    // Each change goes to the second of two otherwise equal one-triangle sprites; a split into two
    // draws proves that the changed field is part of the key.
    const std::function<void(IceSOSprite&)> changes[] = {
        [&other](IceSOSprite& s) { s.setTexture(other.get()); },
        [](IceSOSprite& s) { s.setMinFilter(0); },
        [](IceSOSprite& s) { s.setMagFilter(0); },
        [](IceSOSprite& s) { s.setAddressU(1); },
        [](IceSOSprite& s) { s.setAddressV(1); },
    };
    for (const auto& change : changes)
    {
        // Dropping the previous pair leaves only the two sprites added next to be drawn.
        sprites.clear();
        addSprite(1);
        change(*addSprite(1));
        drawColour();
        EXPECT_EQ(drawSizes(), (std::vector<int32_t>{1, 1}));
    }
}

TEST_F(IceSpriteRendererTest, BatchSplitsAtTheCapacity)
{
    // 342 triangles make 1026 vertices, more than one batch takes. The first draw holds 340
    // triangles (1020 vertices), the most whole triangles it fits, and the other 2 go to a second
    // draw.
    addSprite(342); // 1026 indices into an empty batch
    drawColour();
    EXPECT_EQ(drawSizes(), (std::vector<int32_t>{340, 2}));
    ASSERT_EQ(sWrites.size(), 2u);
    // The first write holds those 1020 vertices, kColourFloats floats each.
    EXPECT_EQ(sWrites[0].size(), 1020u * kColourFloats);
    // The split keeps the key: the second draw binds the same texture again.
    EXPECT_EQ(traceOf(E::CmdSetCurrentTex::kId).size(), 2u);

    sprites.clear();
    // A sprite that fits in an empty batch is not split. 999 + 30 vertices overflow, so the second
    // sprite starts a new batch whole instead of putting 7 triangles in the first.
    addSprite(333); // 999 vertices
    addSprite(10);  // 30 more do not fit: the first batch goes alone
    drawColour();
    EXPECT_EQ(drawSizes(), (std::vector<int32_t>{333, 10}));

    sprites.clear();
    // 300 + 40 triangles make exactly 1020 vertices, so the batch fills and the one-triangle
    // sprite draws alone.
    addSprite(300);
    addSprite(40); // exactly fills the batch
    addSprite(1);
    drawColour();
    EXPECT_EQ(drawSizes(), (std::vector<int32_t>{340, 1}));
}

TEST_F(IceSpriteRendererTest, ColoursComeFromTheEffectiveColoursAndTheVertexColour)
{
    IceObjParams parent;
    parent.setModColor({0.5f, 0.5f, 0.5f, 1.0f});
    parent.setAddColor({0.1f, 0.0f, 0.0f, 0.0f});
    IceSOSprite* plain = addSprite(1);
    plain->setParent(&parent);
    plain->setModColor({1.0f, 0.5f, 1.0f, 0.5f});

    IceSOSprite* coloured = sprites.emplace_back(new IceSOSprite()).get();
    coloured->setMesh(
        meshBlock(IceMeshSet::kFormatColoured, {{0, 0, 0, 0, 0, 0.5f, 1, 1, 0.5f}}, {0, 0, 0}).get(), 0);
    coloured->setTexture(texture.get());
    coloured->setModColor({0.5f, 0.5f, 0.5f, 0.5f});
    graph->addToPass(coloured, 0);
    drawColour();

    ASSERT_EQ(sWrites.size(), 1u);
    // Plain sprite: the parent's mod (0.5, 0.5, 0.5, 1) times its own (1, 0.5, 1, 0.5) gives (0.5,
    // 0.25, 0.5, 0.5), and the parent's add colour comes through. Coloured sprite: its mod of 0.5
    // in each channel times the vertex colour (0.5, 1, 1, 0.5) gives (0.25, 0.5, 0.5, 0.25).
    const float expectPlain[] = {0.5f, 0.25f, 0.5f, 0.5f, 0.1f, 0.0f, 0.0f, 0.0f};
    const float expectColoured[] = {0.25f, 0.5f, 0.5f, 0.25f, 0.0f, 0.0f, 0.0f, 0.0f};
    for (int32_t k = 0; k < 8; ++k)
    {
        // Vertex 2 is the plain triangle's last and vertex 3 is the coloured sprite's first; their
        // shared key puts both in one write.
        EXPECT_FLOAT_EQ(at(0, kColourFloats, 2, kMod + k), expectPlain[k]) << k;
        EXPECT_FLOAT_EQ(at(0, kColourFloats, 3, kMod + k), expectColoured[k]) << k;
    }
}

TEST_F(IceSpriteRendererTest, PositionsGoThroughTheWorldMatrixAndSnapTowardZero)
{
    IceObjParams parent;
    parent.getLocalMatrix().setScaling({2.0f, 2.0f, 1.0f});
    IceSOSprite* s = addSprite(1);
    s->setParent(&parent);
    s->getLocalMatrix().setTranslation({5.35f, -1.75f, 0.0f}); // world (10.7, −3.5)
    drawColour();
    // The parent's scale applies after the local translation, so the translation doubles too.
    EXPECT_FLOAT_EQ(at(0, kColourFloats, 0, 0), 10.7f);
    EXPECT_FLOAT_EQ(at(0, kColourFloats, 0, 1), -3.5f);
    EXPECT_FLOAT_EQ(at(0, kColourFloats, 2, 0), 12.7f); // vertex (1, 1) scaled by 2
    EXPECT_FLOAT_EQ(at(0, kColourFloats, 2, 4), 1.0f);  // uv as stored

    // Snapping truncates each coordinate toward zero. 10.7 becomes 10 and −3.5 becomes −3, and
    // vertex 2's y, (−1.75 + 1) × 2 = −1.5, becomes −1, not the −2 that flooring would give.
    s->setPixelSnap(true);
    drawColour();
    EXPECT_FLOAT_EQ(at(0, kColourFloats, 0, 0), 10.0f);
    EXPECT_FLOAT_EQ(at(0, kColourFloats, 0, 1), -3.0f);
    EXPECT_FLOAT_EQ(at(0, kColourFloats, 2, 0), 12.0f);
    EXPECT_FLOAT_EQ(at(0, kColourFloats, 2, 1), -1.0f);
}

TEST_F(IceSpriteRendererTest, LayersDrawFirstWithTheirOwnColoursAndBlendModes)
{
    IceSOSprite* s = addSprite(1);
    s->setModColor({0.5f, 0.5f, 0.5f, 0.5f});
    IceSharedBuffer::SPtr mesh = triangles(1);
    // Two layers with blend mode 3 are added, each a one-triangle mesh with its own mod and add
    // colours.
    for (const int32_t blend : {3, 3})
    {
        IceSOSprite::IceLayer& layer = s->getLayers().emplace_back();
        layer.mesh.select(mesh.get(), 0);
        layer.texture = texture;
        layer.blendMode = blend;
        layer.modColor = {0.25f, 1.0f, 1.0f, 1.0f};
        layer.addColor = {0.0f, 0.0f, 0.75f, 0.0f};
    }
    drawColour();
    // Both layers share a key; the main mesh's own blend mode splits it off.
    EXPECT_EQ(drawSizes(), (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(firstInts(E::CmdSetBlendMode::kId), (std::vector<int32_t>{3, 1}));
    // Write 0 holds the layers. Its first vertex carries the layer's mod red of 0.25, not the
    // sprite's 0.5, and vertex 5, the second layer's last, carries that layer's add blue of 0.75.
    // Write 1 holds the main mesh with the sprite's own colours.
    EXPECT_FLOAT_EQ(at(0, kColourFloats, 0, kMod), 0.25f);
    EXPECT_FLOAT_EQ(at(0, kColourFloats, 5, kAdd + 2), 0.75f);
    EXPECT_FLOAT_EQ(at(1, kColourFloats, 0, kMod), 0.5f);
    EXPECT_FLOAT_EQ(at(1, kColourFloats, 0, kAdd + 2), 0.0f);
    // The sprite comes out as it went in.
    EXPECT_EQ(s->getBlendMode(), 1);
    EXPECT_EQ(s->getModColor(), (IceColor{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(s->getAddColor(), (IceColor{0.0f, 0.0f, 0.0f, 0.0f}));
}

TEST_F(IceSpriteRendererTest, SpritesWithoutTextureOrSelectedMeshDrawNothing)
{
    IceSOSprite* noTexture = addSprite(1);
    noTexture->setTexture(nullptr);
    IceSOSprite* pastTheSet = addSprite(1);
    // Selects index 1 of the sprite's own mesh set, which is past its single mesh.
    pastTheSet->setMesh(pastTheSet->getMeshSet(), 1);
    IceSOSprite* noMesh = addSprite(1);
    noMesh->setMesh(nullptr, 0);
    drawColour();
    EXPECT_TRUE(drawSizes().empty());
    EXPECT_EQ(traceOf(E::CmdSetCurrentTex::kId).size(), 0u);
}

TEST_F(IceSpriteRendererTest, AnotherRendererBetweenSpritesSplitsTheirBatch)
{
    std::vector<std::string> log;
    // A logging renderer is set on the pass as well, and the sprites still reach the colour
    // renderer.
    colourPass->setRenderer(new IceLogRenderer(3, log));
    addSprite(1);
    G::IceSO::SPtr chip(new IceTestSO(3, 1));
    // The other object sits between the two sprites in drawing order, so the sprites cannot share
    // a draw even though their keys match.
    graph->addToPass(chip.get(), 0);
    addSprite(1);
    drawColour();
    EXPECT_EQ(drawSizes(), (std::vector<int32_t>{1, 3, 1})); // the stand-in draws its index as its size
    EXPECT_EQ(traceOf(E::CmdSetViewProjMat::kId).size(), 2u);
}

TEST_F(IceSpriteRendererTest, NormalPassDrawsOnlySpritesWithANormalMapOpaque)
{
    E::IceResTexture::SPtr normalMap = newTexture();
    // Only the last two sprites have a normal map, so the first is left out of the normal pass.
    IceSOSprite* without = addSprite(1);
    IceSOSprite* with = addSprite(1);
    with->setNormalTexture(normalMap.get());
    with->setBlendMode(5);
    IceSOSprite* otherBlend = addSprite(1);
    otherBlend->setNormalTexture(normalMap.get());
    (void)without;
    drawNormal();
    // The one blend command, mode 0, follows the camera. The normal pass records no culling mode
    // and binds the normal map, not the colour texture.
    EXPECT_LT(traceOf(E::CmdSetViewProjMat::kId).at(0), traceOf(E::CmdSetBlendMode::kId).at(0));
    EXPECT_EQ(firstInts(E::CmdSetBlendMode::kId), (std::vector<int32_t>{0})); // at begin only
    EXPECT_EQ(traceOf(E::CmdSetFaceCullingMode::kId).size(), 0u);
    EXPECT_EQ(drawSizes(), (std::vector<int32_t>{2})); // blend modes play no part
    EXPECT_EQ(null().trace()[static_cast<size_t>(traceOf(E::CmdSetCurrentTex::kId)[0])].serial,
              normalMap->handle()->serial());
    // The pass makes one write of two triangles, six vertices of kNormalFloats floats each.
    EXPECT_EQ(sWrites.at(0).size(), 6u * kNormalFloats);
}

TEST_F(IceSpriteRendererTest, NormalPassGivesEveryVertexTheSpritesTangentFrame)
{
    E::IceResTexture::SPtr normalMap = newTexture();
    IceSOSprite* s = addSprite(1);
    s->setNormalTexture(normalMap.get());
    struct Case
    {
        const char* what;
        IceMatrix local;
        float tangent[3], binormal[3], normal[3];
    };
    // h is both the cosine and the sine of 45°, and the turned case uses it.
    const float h = std::numbers::sqrt2_v<float> / 2.0f;
    IceMatrix rotated = IceMatrix::scaling({3.0f, 3.0f, 3.0f});
    // The matrix scales by 3 and then turns 45° about Z; the expected frame has unit length, so
    // the scale must be taken out.
    rotated.rotateZ(std::numbers::pi_v<float> / 4.0f);
    const Case cases[] = {
        {"identity", IceMatrix(), {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
        {"uniform scale", IceMatrix::scaling({4.0f, 4.0f, 4.0f}), {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
        // Rows (h, h, 0), (−h, h, 0), (0, 0, 1): the columns read across them.
        {"scaled and turned", rotated, {h, -h, 0}, {h, h, 0}, {0, 0, -1}},
    };
    for (const Case& c : cases)
    {
        // Each case replaces the local matrix and redraws, so sWrites holds only that case's
        // write.
        s->getLocalMatrix().assign(c.local);
        drawNormal();
        ASSERT_EQ(sWrites.size(), 1u) << c.what;
        for (int32_t n = 0; n < 3; ++n)
        {
            for (int32_t k = 0; k < 3; ++k)
            {
                // All three vertices of the triangle carry the same frame, and 1e-6 allows for
                // rounding in the turn.
                EXPECT_NEAR(at(0, kNormalFloats, n, kTangent + k), c.tangent[k], 1e-6) << c.what;
                EXPECT_NEAR(at(0, kNormalFloats, n, kBinormal + k), c.binormal[k], 1e-6) << c.what;
                EXPECT_NEAR(at(0, kNormalFloats, n, kNormal + k), c.normal[k], 1e-6) << c.what;
            }
        }
    }
}

TEST_F(IceSpriteRendererTest, NormalPassTakesLayersWithTheirNormalMaps)
{
    E::IceResTexture::SPtr normalMap = newTexture();
    IceSOSprite* s = addSprite(1);
    s->setNormalTexture(normalMap.get());
    IceSharedBuffer::SPtr mesh = triangles(2);
    s->getLayers().resize(2);
    s->getLayers()[0].mesh.select(mesh.get(), 0); // no normal map: skipped
    s->getLayers()[1].mesh.select(mesh.get(), 0);
    s->getLayers()[1].normalTexture = texture;
    drawNormal();
    // Layer 1's two triangles draw first and the sprite's own triangle draws after them; their
    // different normal maps keep them in separate draws.
    EXPECT_EQ(drawSizes(), (std::vector<int32_t>{2, 1}));
}
} // namespace
