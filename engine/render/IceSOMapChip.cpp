/*
 * Builds and draws one fixed mesh of up to 16,384 quads. The constructor clamps the quad count,
 * allocates the CPU vertex copy and records the creation of the vertex and index buffers plus a
 * single index upload. The vertex buffer is not written until drawn. The renderer serves both
 * passes. beginPass records the view-projection and pass state, then makes the shader current.
 * drawObject records the texture, samplers, model matrix and, in the colour pass only, the colours
 * and a fresh copy of the CPU vertices, then one indexed draw. The normal pass uploads no
 * vertices, so it draws what the buffer last received.
 */
#include "engine/render/IceSOMapChip.h"

#include "engine/render/IceGraCmd.h"
#include "engine/render/IceShaderSources.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
using E = IceSGraEng;
} // namespace

IceSOMapChip::IceSOMapChip(int32_t quads)
    : IceSO(IceSceneGraph::kRendererMapChip, IceSceneGraph::kPassMaskColourAndNormal), mVB(new E::IceResVB()),
      mIB(new E::IceResIB()), mQuads(std::clamp(quads, 0, kMaxQuads))
{
    // Allocated even for zero quads, so vertexData never sees a null buffer; 4 quads take 4 × 80 =
    // 320 bytes.
    mVertices = new IceSharedBuffer(static_cast<uint32_t>(mQuads * kQuadBytes));
    // Nothing is created on the GPU here; drawObject returns early for zero quads, so these
    // buffers are never used.
    if (mQuads == 0)
    {
        return;
    }
    IceSceneGraph::record(E::CmdCreateVB(*mVB, 1, vertexElements(), mQuads * 4, kIceGraKeepCopy));
    IceSceneGraph::record(E::CmdCreateIB(*mIB, 0, 0, getIndexCount(), 0));
    // Two bytes per 16-bit index and six indices per quad: 4 quads give 24 indices in 48 bytes.
    IceSharedBuffer::SPtr indices = new IceSharedBuffer(static_cast<uint32_t>(getIndexCount() * 2));
    uint8_t* out = indices->data();
    for (int32_t i = 0; i < mQuads; ++i)
    {
        // Fits in 16 bits because mQuads is at most 16,384: the last quad's corners run from
        // 65,532 to 65,535.
        const auto first = static_cast<uint16_t>(4 * i);
        // Two triangles over the corners lower-left, upper-left, upper-right, lower-right; quad 2
        // gives 8, 9, 10 and 8, 10, 11.
        const uint16_t quad[6] = {first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2),
                                  first, static_cast<uint16_t>(first + 2), static_cast<uint16_t>(first + 3)};
        // Each index is stored low byte first, whatever the host's byte order.
        for (const uint16_t index : quad)
        {
            *out++ = static_cast<uint8_t>(index);
            *out++ = static_cast<uint8_t>(index >> 8);
        }
    }
    // The indices never change after this; only the vertices are rewritten each frame.
    IceSceneGraph::record(E::CmdWriteIB(*mIB, indices.get()));
}

IceSOMapChip::~IceSOMapChip() = default;

const std::vector<IceSGraEng::IceVertexElement>& IceSOMapChip::vertexElements()
{
    using Element = E::IceVertexElement;
    // Built once on first call and shared by the vertex buffer and both shaders, so their layouts
    // always agree.
    static const std::vector<Element> elements = {
        {Element::kFloat3, Element::kPosition, 0, "position"},
        {Element::kFloat2, Element::kTexCoord, 0, "uv"},
    };
    return elements;
}

// ---- renderers

IceSOMapChip::IceSORendererMapChip::IceSORendererMapChip(bool normal)
    : IceSORenderer(IceSceneGraph::kRendererMapChip), mShader(new E::IceResShader()), mNormal(normal)
{
    const IceShaderSource& source = normal ? IceShaderSources::kMapChipNormal : IceShaderSources::kMapChip;
    IceSceneGraph::record(E::CmdCreateShader(*mShader, source.vertex, source.vertexProfile, source.pixel,
                                             source.pixelProfile, vertexElements()));
}

void IceSOMapChip::IceSORendererMapChip::beginPass(IceSceneGraph::IceSOPass& pass)
{
    pass.recordViewProj(*mShader);
    if (mNormal)
    {
        // The normal pass fixes blend mode 0 for every object; the colour pass instead sets face
        // culling here and leaves blending to each object in drawObject.
        IceSceneGraph::record(E::CmdSetBlendMode(0));
    }
    else
    {
        IceSceneGraph::record(E::CmdSetFaceCullingMode(0));
    }
    IceSceneGraph::record(E::CmdSetCurrentShader(*mShader));
}

IceMatrix IceSOMapChip::IceSORendererMapChip::drawMatrix(const IceSOMapChip& chip)
{
    IceMatrix world;
    world.assign(chip.getWorldMatrix());
    // Truncates toward zero: x 10.7 becomes 10 and −3.4 becomes −3; z and w are kept.
    if (chip.mSnap)
    {
        world.setRow(3, std::trunc(world(3, 0)), std::trunc(world(3, 1)), world(3, 2), world(3, 3));
    }
    return world;
}

void IceSOMapChip::IceSORendererMapChip::drawObject(IceSceneGraph::IceSOPass* /*pass*/,
                                                    IceSceneGraph::IceSO& object)
{
    const auto record = [](const auto& cmd) { IceSceneGraph::record(cmd); };
    auto& chip = static_cast<IceSOMapChip&>(object);
    // Each pass reads its own texture; a null one, or an empty mesh, records nothing for this
    // object.
    IceResTexture* texture = mNormal ? chip.mNormalTexture.get() : chip.mTexture.get();
    if (texture == nullptr || chip.mQuads == 0)
    {
        return;
    }
    const IceMatrix world = drawMatrix(chip);
    record(E::CmdSetCurrentTex(*texture));
    if (!mNormal)
    {
        record(E::CmdSetBlendMode(chip.mBlendMode));
    }
    // Sampler 0 gets the min filter, then the mag filter.
    record(E::CmdSetSamplerState(0, 0, chip.mMinFilter));
    record(E::CmdSetSamplerState(0, 1, chip.mMagFilter));
    record(E::CmdSetModelMat(*mShader, world));
    if (!mNormal)
    {
        const IceColor& mod = chip.getModColor();
        const IceColor& add = chip.getAddColor();
        record(E::CmdSetModColor(mod.r, mod.g, mod.b, mod.a));
        record(E::CmdSetAddColor(add.r, add.g, add.b, add.a));
    }
    record(E::CmdSetCurrentVB(*chip.mVB));
    if (!mNormal)
    {
        // The copy travels with the command, so the owner may rewrite its vertices at once.
        IceSharedBuffer::SPtr copy = new IceSharedBuffer(chip.mVertices->size());
        std::memcpy(copy->data(), chip.mVertices->data(), chip.mVertices->size());
        record(E::CmdWriteVB(*chip.mVB, copy.get()));
    }
    record(E::CmdSetCurrentIB(*chip.mIB));
    // One draw covers every quad: six indices each, starting at index 0.
    record(E::CmdDrawIndexed(kIceGraTriangleList, 0, chip.getIndexCount()));
}
