#pragma once

// The scene object of one scroll-map layer: a fixed square mesh of chip quads with its own vertex and index
// buffers. Its owner rewrites the quads' texture coordinates in the CPU copy every frame; the renderers send
// that copy along with the draw.

#include "engine/core/IceSharedBuffer.h"
#include "engine/render/IceGraRes.h"
#include "engine/render/IceSceneGraph.h"

#include <cstdint>
#include <vector>

class IceSOMapChip : public IceSceneGraph::IceSO
{
public:
    using SPtr = IceTSharedPointer<IceSOMapChip>;
    using IceResTexture = IceSGraEng::IceResTexture;

    class IceSORendererMapChip;
    class IceSORendererMapChipNormal;

    /// Position (3 f32) and texture coordinate (2 f32).
    static constexpr int32_t kVertexBytes = 20;
    static constexpr int32_t kVertexFloats = kVertexBytes / 4;
    static constexpr int32_t kQuadBytes = 4 * kVertexBytes;
    /// 16-bit indices reach 65,536 vertices: 16,384 quads, a mesh of 128 × 128.
    static constexpr int32_t kMaxQuads = 16384;
    static_assert(kMaxQuads * 4 == 65536, "every vertex of the mesh must be reachable by a 16-bit index");

    static constexpr int32_t kBlendDefault = 1;
    static constexpr int32_t kFilterPoint = 0;
    static constexpr int32_t kFilterLinear = 1;

    /// Creates the buffers for `quads` quads (clamped to 0..kMaxQuads) and records their creation and the
    /// index write; the vertex data is allocated but not written.
    explicit IceSOMapChip(int32_t quads);
    ~IceSOMapChip() override;

    /// The vertex layout: "position" (three f32) and "uv" (two f32).
    static const std::vector<IceSGraEng::IceVertexElement>& vertexElements();

    /// The CPU copy of every vertex, quad after quad (lower-left, upper-left, upper-right, lower-right);
    /// its owner writes it directly.
    const IceSharedBuffer::SPtr& getVertexBuffer() const { return mVertices; }
    float* vertexData() { return reinterpret_cast<float*>(mVertices->data()); }
    int32_t getQuadCount() const { return mQuads; }
    int32_t getIndexCount() const { return mQuads * 6; }
    IceSGraEng::IceResVB* getVB() const { return mVB.get(); }
    IceSGraEng::IceResIB* getIB() const { return mIB.get(); }

    void setTexture(IceResTexture* texture) { mTexture = texture; }
    IceResTexture* getTexture() const { return mTexture.get(); }
    /// May stay null: the normal-map pass then draws nothing of this object.
    void setNormalTexture(IceResTexture* texture) { mNormalTexture = texture; }
    IceResTexture* getNormalTexture() const { return mNormalTexture.get(); }

    int32_t getBlendMode() const { return mBlendMode; }
    void setBlendMode(int32_t mode) { mBlendMode = mode; }
    int32_t getMinFilter() const { return mMinFilter; }
    void setMinFilter(int32_t filter) { mMinFilter = filter; }
    int32_t getMagFilter() const { return mMagFilter; }
    void setMagFilter(int32_t filter) { mMagFilter = filter; }
    /// Drawn with the world translation's x and y cut to whole pixels (toward zero).
    bool getSnap() const { return mSnap; }
    void setSnap(bool snap) { mSnap = snap; }

private:
    IceResTexture::SPtr mTexture;
    IceResTexture::SPtr mNormalTexture;
    int32_t mBlendMode = kBlendDefault;
    int32_t mMinFilter = kFilterLinear;
    int32_t mMagFilter = kFilterLinear;
    IceSGraEng::IceResVB::SPtr mVB;
    IceSGraEng::IceResIB::SPtr mIB;
    IceSharedBuffer::SPtr mVertices;
    int32_t mQuads = 0;
    bool mSnap = false;
};

/// Colour pass (renderer slot 3): the colour texture × the object's multiplicative colour + its additive
/// colour, in the object's blend mode. One indexed draw per object.
class IceSOMapChip::IceSORendererMapChip : public IceSceneGraph::IceSORenderer
{
public:
    using SPtr = IceTSharedPointer<IceSORendererMapChip>;

    /// Creates the shader and records its creation.
    IceSORendererMapChip() : IceSORendererMapChip(false) {}

    void beginPass(IceSceneGraph::IceSOPass& pass) override;
    void drawObject(IceSceneGraph::IceSOPass* pass, IceSceneGraph::IceSO& object) override;
    void endPass(IceSceneGraph::IceSOPass& /*pass*/) override {}

    IceSGraEng::IceResShader* getShader() const { return mShader.get(); }

    /// The object's world matrix as drawn: with snap, the translation's x and y cut toward zero.
    static IceMatrix drawMatrix(const IceSOMapChip& chip);

protected:
    explicit IceSORendererMapChip(bool normal);

private:
    IceSGraEng::IceResShader::SPtr mShader;
    bool mNormal;
};

/// Normal-map pass (renderer slot 3): the normal texture with its z axis flipped, opaque. It draws the
/// vertices the colour pass sent in the same frame; objects without a normal texture draw nothing.
class IceSOMapChip::IceSORendererMapChipNormal : public IceSOMapChip::IceSORendererMapChip
{
public:
    IceSORendererMapChipNormal() : IceSORendererMapChip(true) {}
};
