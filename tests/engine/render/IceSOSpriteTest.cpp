/*
 * Checks the sprite's defaults and its three mesh builders: quads cut from texture rectangles, one
 * quad over a whole texture, and a ribbon along a path. It also checks picking a mesh out of a
 * shared mesh set, releasing resources, and IceMeshRef's checks on raw mesh blocks. The builders
 * write an IceMeshSet buffer, and the tests read it back through the Mesh accessors. The expected
 * buffer sizes fit a 28-byte header, 36-byte coloured or 20-byte plain vertices, and 2-byte
 * indices; for two coloured quads that is 28 + 2 × (4 × 36 + 6 × 2) = 340.
 */
#include "engine/render/IceSOSprite.h"

#include "engine/render/IceMeshSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
using E = IceSGraEng;
using V = IceMeshSet::Vertex;

// Only sets a size, which is all the builders read for texture coordinates; nothing goes to a
// device.
E::IceResTexture::SPtr texture(int32_t width, int32_t height)
{
    E::IceResTexture::SPtr t(new E::IceResTexture());
    t->setSize(width, height);
    return t;
}

// Widens each index to 32 bits, so expectations don't depend on how the indices are stored.
std::vector<uint32_t> indicesOf(const IceMeshSet::Mesh& mesh)
{
    std::vector<uint32_t> out;
    for (uint32_t k = 0; k < mesh.indexCount; ++k)
    {
        out.push_back(mesh.index(k));
    }
    return out;
}

void expectVertex(const V& v, float x, float y, float u, float vv)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, 0.0f);
    EXPECT_FLOAT_EQ(v.u, u);
    EXPECT_FLOAT_EQ(v.v, vv);
}

TEST(IceSOSprite, NewSpriteHasTheDefaultsOfTheColourAndNormalPasses)
{
    const IceSOSprite sprite;
    EXPECT_EQ(sprite.getRendererIndex(), 2);
    EXPECT_EQ(sprite.getPassMask(), 3u);
    EXPECT_EQ(sprite.getBlendMode(), 1);
    EXPECT_EQ(sprite.getMinFilter(), 1);
    EXPECT_EQ(sprite.getMagFilter(), 1);
    EXPECT_EQ(sprite.getAddressU(), 0);
    EXPECT_EQ(sprite.getAddressV(), 0);
    EXPECT_FALSE(sprite.getPixelSnap());
    EXPECT_EQ(sprite.getMesh(), nullptr);
}

// Each quad is centred on its position: the first, 16 wide at (10, 20), spans x 2..18 and y
// 12..28. Texture coordinates shrink one texel in from each side. For the 16-wide rectangle at 0
// in a 64-wide texture, u runs from 1/64 to 15/64, with v down so the lower vertices take the
// larger v.
TEST(IceSOSprite, QuadCoordinatesStayOneTexelInsideTheRectangle)
{
    const E::IceResTexture::SPtr tex = texture(64, 64);
    const IceRectAllocator::IceRect::SPtr first(new IceRectAllocator::IceRect(0, 0, 16, 16));
    const IceRectAllocator::IceRect::SPtr second(new IceRectAllocator::IceRect(16, 32, 8, 4));
    const IceColor colour = {0.5f, 0.25f, 1.0f, 0.75f};
    const IceSOSprite::IceQuad quads[] = {{first.get(), 10.0f, 20.0f, 16.0f, 16.0f, colour},
                                          {second.get(), 0.0f, 0.0f, 8.0f, 4.0f, colour}};
    IceSOSprite sprite;
    sprite.setQuads(quads, tex.get());

    EXPECT_EQ(sprite.getTexture(), tex.get());
    EXPECT_EQ(sprite.getMeshSet()->size(), 28u + 156u * 2);
    const IceMeshSet::Mesh* mesh = sprite.getMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->format, IceMeshSet::kFormatColoured);
    EXPECT_EQ(mesh->vertexCount, 8u);
    EXPECT_EQ(indicesOf(*mesh), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    expectVertex(mesh->vertex(0), 2.0f, 12.0f, 1.0f / 64, 15.0f / 64);
    expectVertex(mesh->vertex(1), 2.0f, 28.0f, 1.0f / 64, 1.0f / 64);
    expectVertex(mesh->vertex(2), 18.0f, 28.0f, 15.0f / 64, 1.0f / 64);
    expectVertex(mesh->vertex(3), 18.0f, 12.0f, 15.0f / 64, 15.0f / 64);
    // The second rectangle (16, 32, 8 × 4) gives u 17/64..23/64 and v 35/64 at the bottom to 33/64
    // at the top.
    expectVertex(mesh->vertex(4), -4.0f, -2.0f, 17.0f / 64, 35.0f / 64);
    expectVertex(mesh->vertex(6), 4.0f, 2.0f, 23.0f / 64, 33.0f / 64);
    const V v = mesh->vertex(7);
    EXPECT_EQ((IceColor{v.red, v.green, v.blue, v.alpha}), colour);
}

// With no rectangle and no texture size, the texture coordinates come out 0 instead of dividing by
// a zero size. The 2 × 2 quad still spans −1..1.
TEST(IceSOSprite, QuadsOnATextureWithoutSizeKeepFiniteCoordinates)
{
    const IceSOSprite::IceQuad quad = {nullptr, 0.0f, 0.0f, 2.0f, 2.0f, {1, 1, 1, 1}};
    IceSOSprite sprite;
    sprite.setQuads({&quad, 1}, nullptr);
    ASSERT_NE(sprite.getMesh(), nullptr);
    expectVertex(sprite.getMesh()->vertex(2), 1.0f, 1.0f, 0.0f, 0.0f);
}

// The whole-texture quad is the texture's size centred on the origin (512 × 256 gives ±256, ±128),
// with no inset: u and v run the full 0..1. It is coloured, so 28 + 4 × 36 + 6 × 2 = 184.
TEST(IceSOSprite, TextureQuadReachesTheTextureEdges)
{
    const E::IceResTexture::SPtr tex = texture(512, 256);
    const IceColor colour = {1.0f, 1.0f, 1.0f, 0.5f};
    IceSOSprite sprite;
    sprite.setTextureQuad(colour, tex.get());
    EXPECT_EQ(sprite.getMeshSet()->size(), 184u);
    const IceMeshSet::Mesh* mesh = sprite.getMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(indicesOf(*mesh), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    expectVertex(mesh->vertex(0), -256.0f, -128.0f, 0.0f, 1.0f);
    expectVertex(mesh->vertex(1), -256.0f, 128.0f, 0.0f, 0.0f);
    expectVertex(mesh->vertex(2), 256.0f, 128.0f, 1.0f, 0.0f);
    expectVertex(mesh->vertex(3), 256.0f, -128.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(mesh->vertex(3).alpha, 0.5f);
}

// Each segment gets its own four-vertex quad, so the corner vertices appear twice (vertex 4
// repeats vertex 1). The sides lie half the width, 2, from the path. With plain vertices the size
// is 28 + 8 × 20 + 12 × 2 = 212.
TEST(IceSOSprite, RibbonRunsAcrossItsPathAndBendsAtInnerPoints)
{
    const IceVector3 z = {0.0f, 0.0f, 1.0f};
    // Along +x, then a right-angle turn to +y.
    const IceSOSprite::IceRibbonPoint points[] = {{{0, 0, 0}, z, {0.0f, 0.0f}, {0.0f, 1.0f}},
                                                  {{10, 0, 0}, z, {0.5f, 0.0f}, {0.5f, 1.0f}},
                                                  {{10, 10, 0}, z, {1.0f, 0.0f}, {1.0f, 1.0f}}};
    IceSOSprite sprite;
    sprite.buildRibbonMesh(points, 4.0f);
    EXPECT_EQ(sprite.getMeshSet()->size(), 92u * 3 - 64);
    const IceMeshSet::Mesh* mesh = sprite.getMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->format, IceMeshSet::kFormatPlain);
    EXPECT_EQ(indicesOf(*mesh), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    // z × +x = +y: the first edge lies below the path, the second above.
    expectVertex(mesh->vertex(0), 0.0f, -2.0f, 0.0f, 0.0f);
    expectVertex(mesh->vertex(3), 0.0f, 2.0f, 0.0f, 1.0f);
    // At the corner the side is the mean of +y and −x, normalised.
    const float d = 2.0f / std::sqrt(2.0f);
    expectVertex(mesh->vertex(1), 10.0f + d, -d, 0.5f, 0.0f);
    expectVertex(mesh->vertex(2), 10.0f - d, d, 0.5f, 1.0f);
    expectVertex(mesh->vertex(4), 10.0f + d, -d, 0.5f, 0.0f);
    // The last point takes the way in only: z × +y = −x.
    expectVertex(mesh->vertex(5), 12.0f, 10.0f, 1.0f, 0.0f);
    expectVertex(mesh->vertex(6), 8.0f, 10.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(mesh->vertex(6).alpha, 1.0f); // the plain format reads as white

    // A zero-length step gives a zero side rather than NaN.
    const IceSOSprite::IceRibbonPoint still[] = {{{1, 1, 0}, z, {}, {}}, {{1, 1, 0}, z, {}, {}}};
    sprite.buildRibbonMesh(still, 4.0f);
    expectVertex(sprite.getMesh()->vertex(0), 1.0f, 1.0f, 0.0f, 0.0f);

    // One point makes no segment, so the sprite lets go of its mesh set.
    sprite.buildRibbonMesh({points, 1}, 4.0f);
    EXPECT_EQ(sprite.getMeshSet(), nullptr);
    EXPECT_EQ(sprite.getMesh(), nullptr);
}

// One plain mesh with three vertices and indices 0, 1, 2, so index 0 is valid and index 1 is past
// the count.
TEST(IceSOSprite, MeshIndexPastTheSetSelectsNothingButKeepsTheSet)
{
    IceSharedBuffer::SPtr set = IceMeshSet::create(IceMeshSet::kFormatPlain, 3, 3);
    for (uint16_t k = 0; k < 3; ++k)
    {
        IceMeshSet::writeIndex(*set, k, k);
    }
    IceSOSprite sprite;
    sprite.setMesh(set.get(), 0);
    EXPECT_NE(sprite.getMesh(), nullptr);
    sprite.setMesh(set.get(), 1);
    EXPECT_EQ(sprite.getMesh(), nullptr);
    EXPECT_EQ(sprite.getMeshSet(), set.get());
    sprite.setMesh(nullptr, 0);
    EXPECT_EQ(sprite.getMeshSet(), nullptr);
    // A count of 1 means the sprite released its own reference when given null.
    EXPECT_EQ(set->refCount(), 1);
}

TEST(IceSOSprite, ClearResourcesReleasesEverything)
{
    const E::IceResTexture::SPtr tex = texture(8, 8);
    IceSOSprite sprite;
    sprite.setTextureQuad({1, 1, 1, 1}, tex.get());
    sprite.setNormalTexture(tex.get());
    sprite.getLayers().emplace_back().texture = tex.get();
    // The test's pointer plus one each for the texture, the normal texture and the layer.
    EXPECT_EQ(tex->refCount(), 4);
    sprite.clearResources();
    EXPECT_EQ(tex->refCount(), 1);
    EXPECT_EQ(sprite.getMeshSet(), nullptr);
    EXPECT_TRUE(sprite.getLayers().empty());
}

// A mesh set as a file could carry it: every field under the test's control.
struct RawMesh
{
    uint32_t count = 1;
    uint32_t format = 0;
    uint32_t vertexOffset = 24;
    uint32_t indexOffset = 24 + 3 * 20;
    uint32_t vertexCount = 3;
    uint32_t indexCount = 3;
    std::vector<uint16_t> indices = {0, 1, 2};
    uint32_t extraBytes = 0;
};

// The block is always sized for the default triangle (94 bytes), whatever the fields claim. This
// is how a case makes a mesh overrun its block. At most three indices are copied, so a longer list
// cannot overrun the buffer.
IceSharedBuffer::SPtr rawBlock(const RawMesh& m)
{
    const uint32_t size = 4 + 24 + 3 * 20 + 6 + m.extraBytes;
    IceSharedBuffer::SPtr block(new IceSharedBuffer(size));
    std::memset(block->data(), 0, size);
    const uint32_t header[] = {m.count,       24,          m.format, m.vertexOffset, m.indexOffset,
                               m.vertexCount, m.indexCount};
    std::memcpy(block->data(), header, sizeof(header));
    std::memcpy(block->data() + 4 + 24 + 60, m.indices.data(),
                std::min<size_t>(m.indices.size(), 3) * sizeof(uint16_t));
    return block;
}

TEST(IceMeshRef, RefusesMeshesThatDoNotFitTheirBlock)
{
    struct Case
    {
        const char* what;
        RawMesh mesh;
        uint32_t index;
        bool selected;
    };
    // Against the 94-byte block: mesh 5's header would start at 4 + 5 × 24 = 124; four vertices
    // would end at 28 + 80 = 108; six indices would end at 88 + 12 = 100; two indices make no
    // whole triangle; and three 36-byte coloured vertices need 108 bytes.
    const std::vector<Case> cases = {
        {"well formed", {}, 0, true},
        {"index past the count", {}, 1, false},
        {"count claims a header past the end", {.count = 9}, 5, false},
        {"vertex data past the end", {.vertexCount = 4}, 0, false},
        {"vertex offset past the end", {.vertexOffset = 0xFFFFFFF0u}, 0, false},
        {"index data past the end", {.indexCount = 6}, 0, false},
        {"index offset overflowing", {.indexOffset = 0xFFFFFFFFu}, 0, false},
        {"index naming no vertex", {.indices = {0, 1, 3}}, 0, false},
        {"partial triangle", {.indexCount = 2}, 0, false},
        {"unknown format", {.format = 2}, 0, false},
        {"coloured vertices longer than the block", {.format = 1}, 0, false},
    };
    for (const Case& c : cases)
    {
        IceMeshRef ref;
        ref.select(rawBlock(c.mesh).get(), c.index);
        EXPECT_EQ(ref.getMesh() != nullptr, c.selected) << c.what;
        // Even a refused mesh leaves the block held as the mesh set.
        EXPECT_NE(ref.getMeshSet(), nullptr) << c.what;
    }
    IceMeshRef tiny;
    // Two bytes cannot hold the leading count.
    tiny.select(IceSharedBuffer::SPtr(new IceSharedBuffer(2)).get(), 0);
    EXPECT_EQ(tiny.getMesh(), nullptr);
}
} // namespace
