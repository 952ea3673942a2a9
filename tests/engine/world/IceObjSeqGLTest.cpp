#include "tests/engine/render/IceSceneGLTestFixture.h"

#include "engine/core/IceNameHash.h"
#include "engine/render/IceLightRenderer.h"
#include "engine/render/IceSOLight.h"
#include "engine/render/IceSOSprite.h"
#include "engine/render/IceSceneGraph.h"
#include "engine/render/IceSpriteRenderer.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IceResObjSeq.h"
#include "tools/datagen/lib/ObjSeqWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
using G = IceSceneGraph;
using IceObjSeqGLTest = IceSceneGLTest;

constexpr uint32_t kSlotX = 7;
constexpr uint32_t kRed = 0xFFFF0000u;

// A generated sprite set of one red 2 × 2 quad whose node moves along x from -4 at frame 0 to 4 at frame 8.
// After seven frames (times 0..6) the track puts it at x 2; the object sits half a pixel right and up of the
// target's centre, so the quad spans x 1.5..3.5 and y -0.5..1.5 in the world: pixels 10 and 11 across and
// 7 and 8 down.
TEST_F(IceObjSeqGLTest, ASequenceTrackPlacesItsSpriteOnThePixelsOfTheChosenFrame)
{
    datagen::ObjSeqDesc desc;
    desc.width = 2;
    desc.height = 2;
    desc.colour.assign(4, kRed);
    desc.meshes = {datagen::objSeqQuad(2, 2)};
    desc.hitDirectory.resize(1);
    datagen::ObjSeqNodeDesc node;
    node.hash = IceNameHash("Ball");
    datagen::ObjSeqTrackDesc mesh;
    mesh.slot = IceObjSeqData::kSlotMesh;
    mesh.keys = {{0.0f, 0, 0.0f, 0}, {1.0f, 0, 0.0f, 0}};
    datagen::ObjSeqTrackDesc move;
    move.slot = kSlotX;
    // A track that plays once ends at its next-to-last key: the last key only closes the ramp.
    move.keys = {{0.0f, 1, -4.0f}, {8.0f, 0, 4.0f}, {9.0f, 0, 4.0f}};
    node.tracks = {mesh, move};
    desc.sequences = {{IceNameHash("Roll"), 8.0f, {node}}};

    const std::vector<uint8_t> bytes = datagen::writeObjSeq(desc);
    IceSharedBuffer file(static_cast<uint32_t>(bytes.size()));
    std::memcpy(file.data(), bytes.data(), bytes.size());
    IceResObjSeq::SPtr set(new IceResObjSeq("Ball.osb"));
    beginFrame();
    ASSERT_TRUE(IceResUpdaterLoadOSB::parseFile(*set, file));
    endFrame();
    {
        G::SPtr graph(new G());
        G::IceSOPass::SPtr pass = makePass(0);
        G::IceSOPassList::SPtr list(new G::IceSOPassList());
        G::IceSORendererPassList lists;
        beginFrame();
        pass->setRenderer(new IceSOSprite::IceSORendererSprite());
        endFrame();
        pass->setClearColor({0.0f, 0.0f, 0.0f, 1.0f});
        list->setSceneGraph(graph.get());
        list->add(pass.get());

        IceObjSeq::SPtr object(new IceObjSeq);
        ASSERT_TRUE(object->getSetup()->attachResource(*object, IceNameHash("Ball.osb")));
        object->setSpriteGraph(graph.get());
        object->getLocalMatrix().setTranslation({0.5f, 0.5f, 0.0f});
        ASSERT_NE(object->play(IceNameHash("Roll"), IceObjSeq::defaultLabel()), nullptr);
        IceFrameClock& clock = IceFrameClock::get();
        for (int f = 0; f < 7; ++f)
        {
            IceTaskNode::updateTree(object.get());
            clock.setFrameCounter(clock.getFrameCounter() + 1);
        }
        ASSERT_FLOAT_EQ(object->getNodeMap().at(IceNameHash("Ball"))->getValue(kSlotX), 2.0f);

        beginFrame();
        eng().record(E::CmdBeginScene());
        lists.drawObject(nullptr, *list);
        endFrame();
        object.reset();
    }
    set.reset();
    for (int32_t y = 0; y < kTargetSide; ++y)
    {
        for (int32_t x = 0; x < kTargetSide; ++x)
        {
            const bool inside = (x == 10 || x == 11) && (y == 7 || y == 8);
            ASSERT_TRUE(coloursNear(pixel(x, y), inside ? kRed : 0xFF000000u)) << "at " << x << ", " << y;
        }
    }
}

// A node whose record gives it a light of radius 12, moved 2 right by its track, lit over a normal map of one
// tilted normal in the light pass, the view doubling depth: the light is a circle of 6 about (2, 0) with its
// centre 2 in front of the target, pixel (x, y) lying at (x − 8, 8 − y). Pixel (4, 8) would lie inside a
// circle about the origin; about (2, 0) it lies outside.
TEST_F(IceObjSeqGLTest, ANodeLightShinesInTheLightPassWhereItsNodeIs)
{
    constexpr uint32_t kNormalTexel = 0xFF40C020u;
    datagen::ObjSeqDesc desc;
    desc.width = 1;
    desc.height = 1;
    desc.colour = {kRed};
    desc.meshes = {datagen::objSeqQuad(2, 2)};
    desc.hitDirectory.resize(1);
    datagen::ObjSeqNodeDesc node;
    node.hash = IceNameHash("Lamp");
    node.lightRadius = 12.0f;
    datagen::ObjSeqTrackDesc move;
    move.slot = kSlotX;
    move.keys = {{0.0f, 0, 2.0f}, {1.0f, 0, 2.0f}};
    node.tracks = {move};
    desc.sequences = {{IceNameHash("Glow"), 8.0f, {node}}};
    const std::vector<uint8_t> bytes = datagen::writeObjSeq(desc);
    IceSharedBuffer file(static_cast<uint32_t>(bytes.size()));
    std::memcpy(file.data(), bytes.data(), bytes.size());
    IceResObjSeq::SPtr set(new IceResObjSeq("Lamp.osb"));
    beginFrame();
    ASSERT_TRUE(IceResUpdaterLoadOSB::parseFile(*set, file));
    endFrame();
    {
        E::IceResTexture::SPtr normalMap = makeTexture(
            kTargetSide, kTargetSide, std::vector<uint32_t>(kTargetSide * kTargetSide, kNormalTexel));
        G::SPtr lights(new G());
        G::IceSOPass::SPtr pass = makePass(2, 2.0f);
        IceSOPointLight::IceSORendererPointLight::SPtr renderer;
        beginFrame();
        renderer = new IceSOPointLight::IceSORendererPointLight();
        endFrame();
        renderer->setTexture(normalMap.get());
        pass->setRenderer(renderer.get());

        IceObjSeq::SPtr object(new IceObjSeq);
        ASSERT_TRUE(object->getSetup()->attachResource(*object, IceNameHash("Lamp.osb")));
        object->setLightGraph(lights.get());
        ASSERT_NE(object->play(IceNameHash("Glow"), IceObjSeq::defaultLabel()), nullptr);
        IceTaskNode::updateTree(object.get());
        IceFrameClock& clock = IceFrameClock::get();
        clock.setFrameCounter(clock.getFrameCounter() + 1);

        beginFrame();
        eng().record(E::CmdBeginScene());
        pass->bind();
        pass->recordClear();
        lights->drawPass(*pass);
        endFrame();
        object.reset();
    }
    set.reset();

    // Lambert term of the map's normal towards the centre, fading to 0 at the circle; white, alpha 1.
    const auto expected = [](int32_t x, int32_t y)
    {
        const IceVector3 n(float(0x40) / 255.0f * 2.0f - 1.0f, float(0xC0) / 255.0f * 2.0f - 1.0f,
                           float(0x20) / 255.0f * 2.0f - 1.0f);
        const IceVector3 d = IceVector3(2.0f, 0.0f, -2.0f) - IceVector3(float(x - 8), float(8 - y), 0.0f);
        const float len = d.length();
        const float lit = std::clamp(n.dot(d / len) * (1.0f - len / 6.0f), 0.0f, 1.0f);
        const auto c = static_cast<uint32_t>(std::lround(lit * 255.0f));
        return 0xFF000000u | c << 16 | c << 8 | c;
    };
    EXPECT_TRUE(coloursNear(pixel(10, 8), expected(10, 8), 2)) << "the node's centre";
    EXPECT_TRUE(coloursNear(pixel(12, 9), expected(12, 9), 2));
    EXPECT_GT(pixel(10, 8) & 0xFF, 100u);
    EXPECT_EQ(pixel(4, 8), 0u) << "outside the circle about the node";
    EXPECT_EQ(pixel(15, 15), 0u);
}
} // namespace
