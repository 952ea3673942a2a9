#pragma once

// The two sprite renderers: colour (pass 0) and normal map (pass 1). Both transform each mesh on the CPU
// into world space, gather the vertices of consecutive meshes that share texture and sampling (and, for
// colour, blend mode) into one batch, and record each batch as one non-indexed triangle-list draw.

#include "engine/core/IceMatrix.h"
#include "engine/render/IceGraRes.h"
#include "engine/render/IceMeshSet.h"
#include "engine/render/IceSOSprite.h"
#include "engine/render/IceSceneGraph.h"

#include <cstdint>
#include <vector>

struct IceShaderSource;

/// What the two sprite renderers share: the batch, its key, its flush and the vertex loop.
class IceSOSprite::IceSORendererSpriteBatch : public IceSceneGraph::IceSORenderer
{
public:
    /// Vertices per batch: 340 triangles, so a split never cuts a triangle.
    static constexpr int32_t kCapacity = 1020;
    static_assert(kCapacity % 3 == 0, "a batch holds whole triangles");

    /// Opens an empty batch and records the pass's camera for this renderer's shader.
    void beginPass(IceSceneGraph::IceSOPass& pass) override;
    /// Records the open batch.
    void endPass(IceSceneGraph::IceSOPass& pass) override;
    /// Records the open batch, if it holds anything, as one draw and empties it.
    void flush();

    /// Vertices in the open batch.
    int32_t getCount() const { return mCount; }
    IceSGraEng::IceResVB* getVertexBuffer() const { return mVertexBuffer.get(); }
    IceSGraEng::IceResShader* getShader() const { return mShader.get(); }

protected:
    /// What a batch must share; a change ends the batch.
    struct Key
    {
        IceResTexture* texture = nullptr;
        int32_t blendMode = kBlendOpaque;
        int32_t minFilter = kFilterLinear;
        int32_t magFilter = kFilterLinear;
        int32_t addressU = kAddressWrap;
        int32_t addressV = kAddressWrap;

        bool operator==(const Key&) const = default;
    };

    /// Creates the vertex buffer and the shader and records their creation. `blendInBatch` says whether a
    /// batch's blend mode is recorded with it.
    IceSORendererSpriteBatch(const std::vector<IceSGraEng::IceVertexElement>& elements,
                             const IceShaderSource& source, bool blendInBatch);

    /// Appends the mesh's triangles under `key`: positions through `world`, texture coordinates as stored,
    /// then `tail` (the rest of the vertex, the same for every vertex). With `tint`, the first four tail
    /// floats are multiplied by each vertex's colour.
    void appendMesh(const IceMatrix& world, const IceMeshSet::Mesh& mesh, const Key& key, const float* tail,
                    bool tint);
    /// The sprite's world matrix as it is drawn: with pixel snap, the translation's x and y are cut to whole
    /// pixels toward zero.
    static IceMatrix drawMatrix(const IceSOSprite& sprite);

    /// Records what the pass needs besides the camera, once per beginPass.
    virtual void recordPassState() = 0;

private:
    void setKey(const Key& key);

    int32_t mCount = 0;
    /// Floats per vertex.
    int32_t mStride;
    /// Floats per vertex after position and texture coordinates.
    int32_t mTailFloats;
    bool mBlendInBatch;
    IceSGraEng::IceResVB::SPtr mVertexBuffer;
    std::vector<float> mStaging;
    IceSGraEng::IceResShader::SPtr mShader;
    Key mKey;
    /// Holds the batch texture while its batch is open.
    IceResTexture::SPtr mKeyTexture;
};

/// Colour pass: textured, tinted by the sprite's effective colours, in the sprite's blend mode. A sprite's
/// layers are drawn first, each with its own colours and blend mode.
class IceSOSprite::IceSORendererSprite : public IceSOSprite::IceSORendererSpriteBatch
{
public:
    using SPtr = IceTSharedPointer<IceSORendererSprite>;

    /// 52 bytes: position, uv, multiplicative colour, additive colour.
    static constexpr int32_t kVertexBytes = 52;

    IceSORendererSprite();

    void drawObject(IceSceneGraph::IceSOPass* pass, IceSceneGraph::IceSO& object) override;
    /// Appends one mesh drawn with `texture`; nothing without a mesh or a texture.
    void addMesh(IceSOSprite& sprite, const IceMeshSet::Mesh* mesh, IceResTexture* texture);

protected:
    void recordPassState() override;
};

/// Normal-map pass: samples the normal-map texture and turns its normals into the sprite's world frame;
/// opaque, no colours. Sprites without a normal-map texture are not drawn.
class IceSOSprite::IceSORendererSpriteNormal : public IceSOSprite::IceSORendererSpriteBatch
{
public:
    using SPtr = IceTSharedPointer<IceSORendererSpriteNormal>;

    /// 56 bytes: position, uv, tangent, binormal, normal.
    static constexpr int32_t kVertexBytes = 56;

    IceSORendererSpriteNormal();

    void drawObject(IceSceneGraph::IceSOPass* pass, IceSceneGraph::IceSO& object) override;
    /// Appends one mesh drawn with the normal-map `texture`; nothing without a mesh or a texture.
    void addMesh(IceSOSprite& sprite, const IceMeshSet::Mesh* mesh, IceResTexture* texture);

    /// The sprite's tangent, binormal and normal: the world matrix's axes, each normalised, read as columns,
    /// with the normal facing the viewer (−z).
    static void tangentFrame(const IceMatrix& world, float (&frame)[9]);

protected:
    void recordPassState() override;
};
