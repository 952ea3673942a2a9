/*
 * Draws lights as screen quads, batched in a CPU vertex array and added onto the target. The
 * shared base records the creation of a dynamic vertex buffer and a shader. beginPass resets the
 * batch and records the view-projection and culling state. Each light type's drawObject builds a
 * tail of per-light floats and calls appendQuad, which writes six vertices. flush, run when the
 * array fills and at endPass, copies the batch into a command buffer and records the binds, the
 * write and the draw. Directional lights cover the whole target; point lights cover a square
 * around their centre.
 */
#include "engine/render/IceLightRenderer.h"

#include "engine/render/IceGraCmd.h"
#include "engine/render/IceShaderSources.h"

#include <cstring>

namespace
{
using E = IceSGraEng;
using Element = E::IceVertexElement;

// Source × source alpha added to the target: lights only ever brighten.
constexpr int32_t kBlendAdd = 3;
// Mode 2 is counter-clockwise in CmdSetFaceCullingMode's table.
constexpr int32_t kCullCounterClockwise = 2;
// Each vertex starts with x, y, z; the remaining floats are the tail copied from the caller.
constexpr int32_t kPositionFloats = 3;

const std::vector<Element>& dirElements()
{
    // The element order must match the tail order in the directional drawObject: 3 + 4 + 4 + 3 + 2
    // = 16 floats.
    static const std::vector<Element> elements = {
        {Element::kFloat3, Element::kPosition, 0, "position"},
        {Element::kFloat4, Element::kColor, 0, "modColor"},
        {Element::kFloat4, Element::kColor, 1, "addColor"},
        {Element::kFloat3, Element::kTexCoord, 0, "direction"},
        {Element::kFloat2, Element::kTexCoord, 1, "targetSize"},
    };
    return elements;
}

const std::vector<Element>& pointElements()
{
    // 3 + 4 + 2 + 4 + 4 = 17 floats, in the same order as the point light's tail.
    static const std::vector<Element> elements = {
        {Element::kFloat3, Element::kPosition, 0, "position"},
        {Element::kFloat4, Element::kTexCoord, 0, "center"},
        {Element::kFloat2, Element::kTexCoord, 1, "targetSize"},
        {Element::kFloat4, Element::kColor, 0, "modColor"},
        {Element::kFloat4, Element::kColor, 1, "addColor"},
    };
    return elements;
}
} // namespace

// mStride counts floats, not bytes (64 / 4 = 16 for directional lights), and mVertices holds
// capacity × stride floats.
IceSORendererLight::IceSORendererLight(int32_t rendererIndex, const std::vector<Element>& elements,
                                       const IceShaderSource& source, int32_t capacity)
    : IceSORenderer(rendererIndex), mCapacity(capacity),
      mStride(Element::stride(elements) / static_cast<int32_t>(sizeof(float))),
      mVertexBuffer(new E::IceResVB()),
      mVertices(static_cast<size_t>(capacity) * static_cast<size_t>(mStride)), mShader(new E::IceResShader())
{
    // Dynamic with a kept copy, so after a device reset the buffer is re-created and refilled from
    // its last write.
    IceSceneGraph::record(E::CmdCreateVB(*mVertexBuffer, 1, elements, capacity, kIceGraKeepCopy));
    IceSceneGraph::record(E::CmdCreateShader(*mShader, source.vertex, source.vertexProfile, source.pixel,
                                             source.pixelProfile, elements));
}

void IceSORendererLight::beginPass(IceSceneGraph::IceSOPass& pass)
{
    // Starts every pass with an empty batch.
    mCount = 0;
    pass.recordViewProj(*mShader);
    IceSceneGraph::record(E::CmdSetFaceCullingMode(kCullCounterClockwise));
}

void IceSORendererLight::endPass(IceSceneGraph::IceSOPass& /*pass*/)
{
    flush();
}

void IceSORendererLight::flush()
{
    // An empty batch records nothing, so a pass with no lights adds no draw commands.
    if (mCount <= 0)
    {
        return;
    }
    IceSceneGraph::record(E::CmdSetCurrentShader(*mShader));
    // The texture is bound only if one is set; otherwise stage 0 keeps its current binding.
    if (mTexture)
    {
        IceSceneGraph::record(E::CmdSetCurrentTex(*mTexture));
    }
    IceSceneGraph::record(E::CmdSetBlendMode(kBlendAdd));
    IceSceneGraph::record(E::CmdSetCurrentVB(*mVertexBuffer));
    // For one quad of directional light: 6 × 16 × 4 = 384 bytes.
    const auto bytes = static_cast<uint32_t>(mCount * mStride * static_cast<int32_t>(sizeof(float)));
    // A fresh buffer each flush, because the write command holds it while mVertices is refilled
    // for the next batch.
    IceSharedBuffer::SPtr vertices(new IceSharedBuffer(bytes));
    std::memcpy(vertices->data(), mVertices.data(), bytes);
    IceSceneGraph::record(E::CmdWriteVB(*mVertexBuffer, vertices.get()));
    // CmdDraw counts primitives, so six vertices become 2 triangles.
    IceSceneGraph::record(E::CmdDraw(kIceGraTriangleList, 0, mCount / 3));
    mCount = 0;
}

void IceSORendererLight::appendQuad(float x0, float y0, float x1, float y1, float z, const float* tail)
{
    // Two triangles, (x0,y0)(x0,y1)(x1,y1) and (x0,y0)(x1,y1)(x1,y0), so kQuadVertices must be 6.
    const float corners[kQuadVertices][2] = {{x0, y0}, {x0, y1}, {x1, y1}, {x0, y0}, {x1, y1}, {x1, y0}};
    // The tail is stride − 3 floats: 13 for directional and 14 for point lights, matching their
    // tail arrays.
    const auto tailBytes = static_cast<size_t>(mStride - kPositionFloats) * sizeof(float);
    for (const auto& corner : corners)
    {
        float* out = mVertices.data() + static_cast<size_t>(mCount) * static_cast<size_t>(mStride);
        out[0] = corner[0];
        out[1] = corner[1];
        out[2] = z;
        std::memcpy(out + kPositionFloats, tail, tailBytes);
        ++mCount;
    }
    // The check runs only after all six writes, so capacity must be a multiple of six for every
    // write to stay inside mVertices.
    if (mCount >= mCapacity)
    {
        flush();
    }
}

bool IceSORendererLight::targetSize(const IceSceneGraph::IceSOPass* pass, float& width, float& height)
{
    const E::IceResRTarget* target = pass != nullptr ? pass->getTarget() : nullptr;
    // Without a target, or with a zero size, the light is skipped.
    if (target == nullptr || target->width() <= 0 || target->height() <= 0)
    {
        return false;
    }
    width = static_cast<float>(target->width());
    height = static_cast<float>(target->height());
    return true;
}

IceSODirLight::IceSORendererDirLight::IceSORendererDirLight()
    : IceSORendererLight(IceSceneGraph::kRendererDirLight, dirElements(), IceShaderSources::kDirLight,
                         kCapacity)
{
    // 16 floats are 64 bytes.
    static_assert(kVertexBytes == 16 * sizeof(float), "position 3, two colours of 4, direction 3, size 2");
}

void IceSODirLight::IceSORendererDirLight::drawObject(IceSceneGraph::IceSOPass* pass,
                                                      IceSceneGraph::IceSO& object)
{
    float width = 0.0f;
    float height = 0.0f;
    if (!targetSize(pass, width, height))
    {
        return;
    }
    // Relies on this renderer being given only directional lights.
    const auto& light = static_cast<const IceSODirLight&>(object);
    const IceColor& mod = light.getModColor();
    const IceColor& add = light.getAddColor();
    const IceVector3& d = light.getDirection();
    const float tail[13] = {mod.r, mod.g, mod.b, mod.a, add.r, add.g, add.b,
                            add.a, d.x,   d.y,   d.z,   width, height};
    // Already in clip space: the whole target.
    appendQuad(-1.0f, -1.0f, 1.0f, 1.0f, 0.0f, tail);
}

IceSOPointLight::IceSORendererPointLight::IceSORendererPointLight()
    : IceSORendererLight(IceSceneGraph::kRendererPointLight, pointElements(), IceShaderSources::kPointLight,
                         kCapacity)
{
    static_assert(kVertexBytes == 17 * sizeof(float), "position 3, centre 4, size 2, two colours of 4");
}

void IceSOPointLight::IceSORendererPointLight::drawObject(IceSceneGraph::IceSOPass* pass,
                                                          IceSceneGraph::IceSO& object)
{
    float width = 0.0f;
    float height = 0.0f;
    if (!targetSize(pass, width, height))
    {
        return;
    }
    const auto& light = static_cast<const IceSOPointLight&>(object);
    const IceMatrix& world = light.getWorldMatrix();
    const IceColor& mod = light.getModColor();
    const IceColor& add = light.getAddColor();
    // Half the quad's side: a row-0 length of 2 and a radius of 10 give h = 10, a 20-unit square,
    // and z = −10/6 ≈ −1.67.
    const float h = world.getRow(0).length() * light.getRadius() * 0.5f;
    // A little in front of the target, in proportion to the light's size, so the light falls on slopes.
    const float z = h / -6.0f;
    const IceVector3 centre = world.getTranslation();
    // The tail repeats z and h after the centre, so the shader receives the depth and extent too.
    const float tail[14] = {centre.x, centre.y, z,     h,     width, height, mod.r,
                            mod.g,    mod.b,    mod.a, add.r, add.g, add.b,  add.a};
    appendQuad(centre.x - h, centre.y - h, centre.x + h, centre.y + h, z, tail);
}
