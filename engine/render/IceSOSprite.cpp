/*
 * Fills mesh-set blocks with quads or ribbons and selects them through mMesh, which holds the
 * block. setQuads and setTextureQuad build coloured meshes and hold their texture. buildRibbonMesh
 * builds a plain mesh and leaves the textures alone. All three share the same corner order and
 * index pattern through the helpers below. pushLayer moves the sprite's current mesh, textures,
 * own colours and blend mode into a layer, then resets them, so the next mesh can be built on a
 * clean sprite. clearResources and the destructor drop everything the sprite holds.
 */
#include "engine/render/IceSOSprite.h"

#include <algorithm>

namespace
{
using IceMeshSet::Vertex;

// Indices are 16-bit: a built mesh holds at most this many quads, and the rest of a longer list is left out
// rather than wrapping onto the first vertices.
constexpr uint32_t kSOSpriteMaxQuads = 65536 / 4;

// A coloured vertex lying in the z = 0 plane.
Vertex makeVertex(float x, float y, float u, float v, const IceColor& c)
{
    return {x, y, 0.0f, u, v, c.r, c.g, c.b, c.a};
}

// A ribbon vertex: keeps the point's z and fills the colour with opaque white.
Vertex makeVertex(const IceVector3& p, const float (&uv)[2])
{
    return {p.x, p.y, p.z, uv[0], uv[1], 1.0f, 1.0f, 1.0f, 1.0f};
}

// Quad k's two triangles: 4k, 4k + 1, 4k + 2 and 4k, 4k + 2, 4k + 3.
void writeQuadIndices(IceSharedBuffer& block, uint32_t k)
{
    constexpr uint16_t kCorners[6] = {0, 1, 2, 0, 2, 3};
    for (uint32_t n = 0; n < 6; ++n)
    {
        // Quad k fills index slots 6k to 6k + 5; for k = 2, slots 12 to 17 get 8, 9, 10, 8, 10,
        // 11.
        IceMeshSet::writeIndex(block, k * 6 + n, static_cast<uint16_t>(k * 4 + kCorners[n]));
    }
}

// The reciprocal of a texture side; 0 before the texture has a size, so coordinates stay finite.
float inverseSide(int32_t side)
{
    // For a side of 256 this gives 0.00390625; with 0, every texture coordinate becomes 0.
    return side > 0 ? 1.0f / static_cast<float>(side) : 0.0f;
}
} // namespace

IceSOSprite::IceSOSprite() : IceSO(IceSceneGraph::kRendererSprite, IceSceneGraph::kPassMaskColourAndNormal) {}

IceSOSprite::~IceSOSprite()
{
    clearResources();
}

void IceSOSprite::clearResources()
{
    mLayers.clear();
    mMesh.clear();
    mTexture.reset();
    mNormalTexture.reset();
}

void IceSOSprite::pushLayer()
{
    // The layer copies the sprite's own colours, not inherited ones, so they are stored exactly as
    // they were set.
    IceLayer& layer = mLayers.emplace_back();
    layer.mesh = mMesh;
    layer.texture = mTexture;
    layer.normalTexture = mNormalTexture;
    layer.modColor = getOwnModColor();
    layer.addColor = getOwnAddColor();
    layer.blendMode = mBlendMode;
    // The reset leaves the sprite with no mesh or textures, so it draws nothing of its own until a
    // new mesh is built.
    mMesh.clear();
    mTexture.reset();
    mNormalTexture.reset();
    setModColor({1.0f, 1.0f, 1.0f, 1.0f});
    setAddColor({0.0f, 0.0f, 0.0f, 0.0f});
    mBlendMode = kBlendDefault;
    invalidateColors();
}

void IceSOSprite::setQuads(std::span<const IceQuad> quads, IceResTexture* texture)
{
    // A list of 20,000 quads builds only the first 16,384.
    const uint32_t n = std::min(static_cast<uint32_t>(quads.size()), kSOSpriteMaxQuads);
    IceSharedBuffer::SPtr block = IceMeshSet::create(IceMeshSet::kFormatColoured, 4 * n, 6 * n);
    const float invW = inverseSide(texture != nullptr ? texture->width() : 0);
    const float invH = inverseSide(texture != nullptr ? texture->height() : 0);
    for (uint32_t k = 0; k < n; ++k)
    {
        const IceQuad& q = quads[k];
        const IceRectAllocator::IceRect* r = q.rect;
        const float x = r != nullptr ? static_cast<float>(r->x()) : 0.0f;
        const float y = r != nullptr ? static_cast<float>(r->y()) : 0.0f;
        const float w = r != nullptr ? static_cast<float>(r->width()) : 0.0f;
        const float h = r != nullptr ? static_cast<float>(r->height()) : 0.0f;
        // A quad centred at x = 100 with a width of 40 starts at left = 80.
        const float left = q.centreX - q.width / 2.0f;
        const float bottom = q.centreY - q.height / 2.0f;
        // One texel inside the rectangle: x = 32 and w = 16 on a 256-wide texture give u from
        // 33/256 to 47/256.
        const float uL = (x + 1.0f) * invW;
        const float uR = (x + w - 1.0f) * invW;
        const float vT = (y + 1.0f) * invH;
        const float vB = (y + h - 1.0f) * invH;
        // The lower corners take vB and the upper ones vT, so the rectangle's top texel row lands
        // at the quad's top edge.
        IceMeshSet::writeVertex(*block, 4 * k, makeVertex(left, bottom, uL, vB, q.colour));
        IceMeshSet::writeVertex(*block, 4 * k + 1, makeVertex(left, bottom + q.height, uL, vT, q.colour));
        IceMeshSet::writeVertex(*block, 4 * k + 2,
                                makeVertex(left + q.width, bottom + q.height, uR, vT, q.colour));
        IceMeshSet::writeVertex(*block, 4 * k + 3, makeVertex(left + q.width, bottom, uR, vB, q.colour));
        writeQuadIndices(*block, k);
    }
    mMesh.select(block.get(), 0);
    mTexture = texture;
}

void IceSOSprite::setTextureQuad(const IceColor& colour, IceResTexture* texture)
{
    IceSharedBuffer::SPtr block = IceMeshSet::create(IceMeshSet::kFormatColoured, 4, 6);
    // Half the texture's size: a 64 × 32 texture gives corners at ±32 and ±16.
    const float w = texture != nullptr ? static_cast<float>(texture->width()) / 2.0f : 0.0f;
    const float h = texture != nullptr ? static_cast<float>(texture->height()) / 2.0f : 0.0f;
    // Its coordinates span the full 0 to 1 range, with v = 1 at the bottom edge.
    IceMeshSet::writeVertex(*block, 0, makeVertex(-w, -h, 0.0f, 1.0f, colour));
    IceMeshSet::writeVertex(*block, 1, makeVertex(-w, h, 0.0f, 0.0f, colour));
    IceMeshSet::writeVertex(*block, 2, makeVertex(w, h, 1.0f, 0.0f, colour));
    IceMeshSet::writeVertex(*block, 3, makeVertex(w, -h, 1.0f, 1.0f, colour));
    writeQuadIndices(*block, 0);
    mMesh.select(block.get(), 0);
    mTexture = texture;
}

void IceSOSprite::buildRibbonMesh(std::span<const IceRibbonPoint> points, float width)
{
    if (points.size() < 2)
    {
        mMesh.clear();
        return;
    }
    // n points give n − 1 segments, one quad each. Because i + 1 < segments, points[i + 2] always
    // exists inside the loop.
    const uint32_t segments = std::min(static_cast<uint32_t>(points.size() - 1), kSOSpriteMaxQuads);
    IceSharedBuffer::SPtr block = IceMeshSet::create(IceMeshSet::kFormatPlain, 4 * segments, 6 * segments);
    const float half = width / 2.0f;
    // A point's side direction is across the path: the axis crossed with the way on, averaged with the way
    // in at inner points so the ribbon bends without pinching.
    IceVector3 side = points[0].axis.cross(points[1].position - points[0].position).normalized();
    for (uint32_t i = 0; i < segments; ++i)
    {
        const IceRibbonPoint& p = points[i];
        const IceRibbonPoint& q = points[i + 1];
        IceVector3 s = q.axis.cross(q.position - p.position);
        // Inner points average the incoming and outgoing crosses; the last point uses only its
        // incoming segment.
        if (i + 1 < segments)
        {
            s = (s + q.axis.cross(points[i + 2].position - q.position)) * 0.5f;
        }
        const IceVector3 nextSide = s.normalized();
        // Each quad's start edge reuses the previous quad's end side, so neighbouring quads share
        // edge positions at every inner point.
        IceMeshSet::writeVertex(*block, 4 * i, makeVertex(p.position - side * half, p.uv0));
        IceMeshSet::writeVertex(*block, 4 * i + 1, makeVertex(q.position - nextSide * half, q.uv0));
        IceMeshSet::writeVertex(*block, 4 * i + 2, makeVertex(q.position + nextSide * half, q.uv1));
        IceMeshSet::writeVertex(*block, 4 * i + 3, makeVertex(p.position + side * half, p.uv1));
        writeQuadIndices(*block, i);
        // Carried forward to become the next quad's start edge.
        side = nextSide;
    }
    mMesh.select(block.get(), 0);
}
