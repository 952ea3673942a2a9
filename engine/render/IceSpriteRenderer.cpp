/*
 * Implements the shared sprite batch and its two renderers, colour and normal map. A pass opens
 * with beginPass, which empties the batch and records the camera and the per-pass state.
 * drawObject then calls addMesh for each layer and for the main mesh; addMesh builds a Key and a
 * per-vertex tail and hands both to appendMesh. appendMesh transforms each indexed vertex on the
 * CPU into the staging array and flushes when the key changes or the batch fills. flush copies the
 * staged floats into a fresh buffer and records the state, the write and one draw, and endPass
 * flushes what is left.
 */
#include "engine/render/IceSpriteRenderer.h"

#include "engine/render/IceDrawCuts.h"
#include "engine/render/IceGraCmd.h"
#include "engine/render/IceShaderSources.h"

#include <cmath>
#include <cstring>

namespace
{
using E = IceSGraEng;
using Element = E::IceVertexElement;

// Floats of position and texture coordinates at the start of both vertex layouts.
constexpr int32_t kHeadFloats = 5;

// Colour layout of 3 + 2 + 4 + 4 = 13 floats: after the 5 head floats, an 8-float tail of mod and
// add colour. It is built once on first use and then reused.
const std::vector<Element>& colourElements()
{
    static const std::vector<Element> elements = {
        {Element::kFloat3, Element::kPosition, 0, "position"},
        {Element::kFloat2, Element::kTexCoord, 0, "uv"},
        {Element::kFloat4, Element::kColor, 0, "modColor"},
        {Element::kFloat4, Element::kColor, 1, "addColor"},
    };
    return elements;
}

// Normal layout of 3 + 2 + 3 + 3 + 3 = 14 floats: after the 5 head floats, a 9-float tail that
// holds the tangent frame.
const std::vector<Element>& normalElements()
{
    static const std::vector<Element> elements = {
        {Element::kFloat3, Element::kPosition, 0, "position"},
        {Element::kFloat2, Element::kTexCoord, 0, "uv"},
        {Element::kFloat3, Element::kTexCoord, 1, "tangent"},
        {Element::kFloat3, Element::kTexCoord, 2, "binormal"},
        {Element::kFloat3, Element::kTexCoord, 3, "normal"},
    };
    return elements;
}

/// Whether blend mode `mode` scales the source by its alpha (alpha blending with and without depth writes,
/// adding, subtracting): a source of alpha 0 then adds or takes away nothing.
bool scalesBySourceAlpha(int32_t mode)
{
    // The range is inclusive at both ends, and a mode outside it is never culled by addMesh.
    constexpr int32_t kLastScaledMode = 4;
    return mode >= IceSOSprite::kBlendDefault && mode <= kLastScaledMode;
}
} // namespace

// mStride counts floats, not bytes, so the colour layout's 13 floats leave an 8-float tail.
// mStaging holds one full batch of kCapacity × mStride floats, for example 1020 × 13 = 13260 for
// colour.
IceSOSprite::IceSORendererSpriteBatch::IceSORendererSpriteBatch(const std::vector<Element>& elements,
                                                                const IceShaderSource& source,
                                                                bool blendInBatch)
    : IceSORenderer(IceSceneGraph::kRendererSprite),
      mStride(Element::stride(elements) / static_cast<int32_t>(sizeof(float))),
      mTailFloats(mStride - kHeadFloats), mBlendInBatch(blendInBatch), mVertexBuffer(new E::IceResVB()),
      mStaging(static_cast<size_t>(kCapacity) * static_cast<size_t>(mStride)), mShader(new E::IceResShader())
{
    // The vertex buffer is sized for a full batch of kCapacity vertices, which is as many as a
    // flush can write.
    IceSceneGraph::record(E::CmdCreateVB(*mVertexBuffer, 1, elements, kCapacity, kIceGraKeepCopy));
    IceSceneGraph::record(E::CmdCreateShader(*mShader, source.vertex, source.vertexProfile, source.pixel,
                                             source.pixelProfile, elements));
}

void IceSOSprite::IceSORendererSpriteBatch::beginPass(IceSceneGraph::IceSOPass& pass)
{
    // Each pass starts with an empty batch under the default key, which also drops the texture
    // held by the previous key.
    mCount = 0;
    setKey(Key{});
    // The camera is recorded before the pass state and before any of this renderer's draws.
    pass.recordViewProj(*mShader);
    recordPassState();
}

void IceSOSprite::IceSORendererSpriteBatch::endPass(IceSceneGraph::IceSOPass& /*pass*/)
{
    // Without this flush, the last batch of the pass would never be recorded.
    flush();
}

void IceSOSprite::IceSORendererSpriteBatch::setKey(const Key& key)
{
    mKey = key;
    // mKeyTexture holds the key's texture while the batch is open. The default key clears it.
    mKeyTexture = key.texture;
}

void IceSOSprite::IceSORendererSpriteBatch::flush()
{
    const auto record = [](const auto& cmd) { IceSceneGraph::record(cmd); };
    // An empty batch records no commands at all, so a flush straight after another flush does
    // nothing.
    if (mCount == 0)
    {
        return;
    }
    record(E::CmdSetCurrentShader(*mShader));
    if (mKeyTexture)
    {
        record(E::CmdSetCurrentTex(*mKeyTexture));
    }
    // The normal renderer leaves this off, because it sets its blend mode once per pass in
    // recordPassState.
    if (mBlendInBatch)
    {
        record(E::CmdSetBlendMode(mKey.blendMode));
    }
    // Sampler states 0 to 3 of stage 0 get the key's min filter, mag filter and U and V
    // addressing, in that order.
    record(E::CmdSetSamplerState(0, 0, mKey.minFilter));
    record(E::CmdSetSamplerState(0, 1, mKey.magFilter));
    record(E::CmdSetSamplerState(0, 2, mKey.addressU));
    record(E::CmdSetSamplerState(0, 3, mKey.addressV));
    record(E::CmdSetCurrentVB(*mVertexBuffer));
    // The byte count covers only the staged vertices: 1020 colour vertices × 13 floats × 4 bytes =
    // 53040 bytes.
    const auto bytes = static_cast<uint32_t>(mCount * mStride * static_cast<int32_t>(sizeof(float)));
    // A new buffer is made for each draw, so mStaging can be refilled as soon as the write is
    // recorded.
    IceSharedBuffer::SPtr vertices(new IceSharedBuffer(bytes));
    std::memcpy(vertices->data(), mStaging.data(), bytes);
    record(E::CmdWriteVB(*mVertexBuffer, vertices.get()));
    // The draw covers mCount / 3 triangles, so 1020 vertices give 340.
    record(E::CmdDraw(kIceGraTriangleList, 0, mCount / 3));
    mCount = 0;
    // Resetting the key ends the batch. The next append then sets its own key.
    setKey(Key{});
}

IceMatrix IceSOSprite::IceSORendererSpriteBatch::drawMatrix(const IceSOSprite& sprite)
{
    IceMatrix world;
    world.assign(sprite.getWorldMatrix());
    // Only the translation row changes: x and y are cut toward zero (10.7 becomes 10 and −3.4
    // becomes −3), while z and w stay as they are.
    if (sprite.getPixelSnap())
    {
        world.setRow(3, std::trunc(world(3, 0)), std::trunc(world(3, 1)), world(3, 2), world(3, 3));
    }
    return world;
}

void IceSOSprite::IceSORendererSpriteBatch::appendMesh(const IceMatrix& world, const IceMeshSet::Mesh& mesh,
                                                       const Key& key, const float* tail, bool tint)
{
    // A new key, or a mesh that would overrun the batch, ends the batch first. With 1000 vertices
    // staged, a 30-index mesh flushes those 1000 and starts afresh. The 64-bit sum keeps the test
    // from overflowing.
    if (!(key == mKey) || mCount + static_cast<int64_t>(mesh.indexCount) > kCapacity)
    {
        flush();
        setKey(key);
    }
    const auto tailBytes = static_cast<size_t>(mTailFloats) * sizeof(float);
    // Only coloured-format meshes carry vertex colours. The normal pass passes tint false, so its
    // tangent frame is never scaled.
    const bool tinted = tint && mesh.format == IceMeshSet::kFormatColoured;
    for (uint32_t k = 0; k < mesh.indexCount; ++k)
    {
        // Vertices are expanded through the index list, so a shared vertex is transformed once per
        // use and the draw needs no index buffer.
        const IceMeshSet::Vertex v = mesh.vertex(mesh.index(k));
        const IceVector3 p = world.transformCoord({v.x, v.y, v.z});
        float* out = mStaging.data() + static_cast<size_t>(mCount) * static_cast<size_t>(mStride);
        out[0] = p.x;
        out[1] = p.y;
        out[2] = p.z;
        out[3] = v.u;
        out[4] = v.v;
        // The tail is the same for every vertex of the mesh: the sprite's colours or its tangent
        // frame.
        std::memcpy(out + kHeadFloats, tail, tailBytes);
        if (tinted)
        {
            // Floats 5 to 8 hold the mod colour, so only that colour is tinted. The add colour at
            // floats 9 to 12 stays as given.
            out[5] *= v.red;
            out[6] *= v.green;
            out[7] *= v.blue;
            out[8] *= v.alpha;
        }
        // When the batch fills in the middle of a mesh, it is recorded. The rest of the mesh goes
        // on in a new batch under the same key, restored after flush reset it.
        if (++mCount == kCapacity)
        {
            flush();
            setKey(key);
        }
    }
}

IceSOSprite::IceSORendererSprite::IceSORendererSprite()
    : IceSORendererSpriteBatch(colourElements(), IceShaderSources::kSprite, true)
{
    static_assert(kVertexBytes == 13 * sizeof(float), "position 3, uv 2, two colours of 4");
}

void IceSOSprite::IceSORendererSprite::recordPassState()
{
    // The colour pass records face-culling mode 0 once, before its batches.
    IceSceneGraph::record(E::CmdSetFaceCullingMode(0));
}

void IceSOSprite::IceSORendererSprite::drawObject(IceSceneGraph::IceSOPass* /*pass*/,
                                                  IceSceneGraph::IceSO& object)
{
    // The object must be an IceSOSprite, because the cast is not checked.
    auto& sprite = static_cast<IceSOSprite&>(object);
    if (!sprite.mLayers.empty())
    {
        // Each layer is drawn as the sprite wearing the layer's colours and blend mode, so the effective
        // colours still take the parents' in; the sprite's own values come back for its main mesh.
        const int32_t blend = sprite.mBlendMode;
        // The sprite's own colours are saved, not its effective ones, so setting them back after
        // the loop leaves the sprite as it was.
        const IceColor mod = sprite.getOwnModColor();
        const IceColor add = sprite.getOwnAddColor();
        for (const IceLayer& layer : sprite.mLayers)
        {
            sprite.mBlendMode = layer.blendMode;
            sprite.setModColor(layer.modColor);
            sprite.setAddColor(layer.addColor);
            sprite.invalidateColors();
            addMesh(sprite, layer.mesh.getMesh(), layer.texture.get());
        }
        sprite.mBlendMode = blend;
        sprite.setModColor(mod);
        sprite.setAddColor(add);
        sprite.invalidateColors();
    }
    // The main mesh is appended after the layers, so within the batch order it is drawn over them.
    addMesh(sprite, sprite.getMesh(), sprite.mTexture.get());
}

void IceSOSprite::IceSORendererSprite::addMesh(IceSOSprite& sprite, const IceMeshSet::Mesh* mesh,
                                               IceResTexture* texture)
{
    // A missing mesh or texture adds nothing and leaves the open batch as it is.
    if (mesh == nullptr || texture == nullptr)
    {
        return;
    }
    // Blend mode is part of the key, so consecutive sprites in different modes end up in separate
    // draws.
    const Key key{texture,           sprite.mBlendMode, sprite.mMinFilter,
                  sprite.mMagFilter, sprite.mAddressU,  sprite.mAddressV};
    const IceColor& mod = sprite.getModColor();
    const IceColor& add = sprite.getAddColor();
    // The program's alpha is texture × mod (× the mesh's own) + add, limited to 0..1: with both alphas at 0
    // it is 0 at every pixel, and a blend that scales the source by its alpha leaves the target as it was.
    if (IceDrawCuts::enabled() && scalesBySourceAlpha(sprite.mBlendMode) && mod.a == 0.0f && add.a <= 0.0f)
    {
        return;
    }
    // The tail follows the colour layout: mod rgba in floats 5 to 8, add rgba in floats 9 to 12.
    const float tail[8] = {mod.r, mod.g, mod.b, mod.a, add.r, add.g, add.b, add.a};
    appendMesh(drawMatrix(sprite), *mesh, key, tail, true);
}

IceSOSprite::IceSORendererSpriteNormal::IceSORendererSpriteNormal()
    : IceSORendererSpriteBatch(normalElements(), IceShaderSources::kSpriteNormal, false)
{
    static_assert(kVertexBytes == 14 * sizeof(float), "position 3, uv 2, three axes of 3");
}

void IceSOSprite::IceSORendererSpriteNormal::recordPassState()
{
    // Opaque blending is set once for the whole normal pass. For that reason this renderer's
    // batches record no blend mode.
    IceSceneGraph::record(E::CmdSetBlendMode(kBlendOpaque));
}

void IceSOSprite::IceSORendererSpriteNormal::drawObject(IceSceneGraph::IceSOPass* /*pass*/,
                                                        IceSceneGraph::IceSO& object)
{
    auto& sprite = static_cast<IceSOSprite&>(object);
    // Layers here keep the sprite's own sampling, and addMesh skips any layer without a normal
    // texture.
    for (const IceLayer& layer : sprite.mLayers)
    {
        addMesh(sprite, layer.mesh.getMesh(), layer.normalTexture.get());
    }
    addMesh(sprite, sprite.getMesh(), sprite.mNormalTexture.get());
}

void IceSOSprite::IceSORendererSpriteNormal::addMesh(IceSOSprite& sprite, const IceMeshSet::Mesh* mesh,
                                                     IceResTexture* texture)
{
    if (mesh == nullptr || texture == nullptr)
    {
        return;
    }
    // The blend mode is fixed to opaque, so sprites that differ only in blend mode still share a
    // batch in this pass.
    const Key key{texture,           kBlendOpaque,     sprite.mMinFilter,
                  sprite.mMagFilter, sprite.mAddressU, sprite.mAddressV};
    const IceMatrix world = drawMatrix(sprite);
    float frame[9];
    // The frame depends only on the world matrix, so every vertex of the mesh gets the same 9
    // floats.
    tangentFrame(world, frame);
    appendMesh(world, *mesh, key, frame, false);
}

void IceSOSprite::IceSORendererSpriteNormal::tangentFrame(const IceMatrix& world, float (&frame)[9])
{
    // Rows 0 to 2 of the world matrix are its axes. Normalising removes scale, so the frame the
    // shader takes dot products with has unit-length axes.
    const IceVector3 r0 = world.getRow(0).normalized();
    const IceVector3 r1 = world.getRow(1).normalized();
    const IceVector3 r2 = world.getRow(2).normalized();
    // The rows are transposed into columns: tangent (r0.x, r1.x, r2.x), binormal (r0.y, r1.y,
    // r2.y), and the negated z components as the normal. The identity matrix gives (1,0,0),
    // (0,1,0) and (0,0,−1).
    const float values[9] = {r0.x, r1.x, r2.x, r0.y, r1.y, r2.y, -r0.z, -r1.z, -r2.z};
    std::memcpy(frame, values, sizeof(values));
}
