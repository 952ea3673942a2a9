#pragma once

// The renderers of the light pass. Each collects the quads of its lights, six vertices each, and records
// them as one additive triangle-list draw sampling the normal-map texture.

#include "engine/render/IceGraRes.h"
#include "engine/render/IceSOLight.h"
#include "engine/render/IceSceneGraph.h"

#include <cstdint>
#include <vector>

struct IceShaderSource;

/// What both light renderers share: the vertex batch, the program, the normal-map texture and the flush.
class IceSORendererLight : public IceSceneGraph::IceSORenderer
{
public:
    /// Vertices of one quad: two triangles.
    static constexpr int32_t kQuadVertices = 6;

    /// Empties the batch, records the pass's camera and culls counter-clockwise faces.
    void beginPass(IceSceneGraph::IceSOPass& pass) override;
    /// Records what is left in the batch.
    void endPass(IceSceneGraph::IceSOPass& pass) override;
    /// Records the batch, if it holds anything, as one draw and empties it.
    void flush();

    /// Holds the texture the programs read normals from (the normal-map pass's target) in place of the
    /// one held before.
    void setTexture(IceSGraEng::IceResTexture* texture) { mTexture = texture; }
    IceSGraEng::IceResTexture* getTexture() const { return mTexture.get(); }

    /// Vertices collected since the last flush.
    int32_t getCount() const { return mCount; }
    int32_t getCapacity() const { return mCapacity; }
    IceSGraEng::IceResVB* getVertexBuffer() const { return mVertexBuffer.get(); }
    IceSGraEng::IceResShader* getShader() const { return mShader.get(); }

protected:
    /// Creates the vertex buffer of `capacity` vertices and the program, and records their creation.
    IceSORendererLight(int32_t rendererIndex, const std::vector<IceSGraEng::IceVertexElement>& elements,
                       const IceShaderSource& source, int32_t capacity);

    /// Appends the quad (x0, y0)–(x1, y1) at depth z as two triangles, corners (x0, y0), (x0, y1), (x1, y1)
    /// and (x0, y0), (x1, y1), (x1, y0); every vertex takes `tail` after its position. Flushes once the
    /// batch is full.
    void appendQuad(float x0, float y0, float x1, float y1, float z, const float* tail);

    /// The pass's target size in pixels, for the programs to turn screen positions into texture
    /// coordinates. False when the pass has no target to measure, or no pass is given.
    static bool targetSize(const IceSceneGraph::IceSOPass* pass, float& width, float& height);

private:
    int32_t mCapacity;
    int32_t mCount = 0;
    /// Floats per vertex.
    int32_t mStride;
    // Declared in reverse of the order they are released in.
    IceSGraEng::IceResVB::SPtr mVertexBuffer;
    std::vector<float> mVertices;
    IceSGraEng::IceResShader::SPtr mShader;
    IceSGraEng::IceResTexture::SPtr mTexture;
};

/// Draws directional lights: one full-screen quad each, recorded at once.
class IceSODirLight::IceSORendererDirLight : public IceSORendererLight
{
public:
    using SPtr = IceTSharedPointer<IceSORendererDirLight>;

    /// 64 bytes: position, mod colour, add colour, direction, target size.
    static constexpr int32_t kVertexBytes = 64;
    /// One quad.
    static constexpr int32_t kCapacity = kQuadVertices;

    IceSORendererDirLight();

    void drawObject(IceSceneGraph::IceSOPass* pass, IceSceneGraph::IceSO& object) override;
};

/// Draws point lights: a square around each light's circle, 170 lights to a draw.
class IceSOPointLight::IceSORendererPointLight : public IceSORendererLight
{
public:
    using SPtr = IceTSharedPointer<IceSORendererPointLight>;

    /// 68 bytes: position, centre, target size, mod colour, add colour.
    static constexpr int32_t kVertexBytes = 68;
    /// 170 quads.
    static constexpr int32_t kCapacity = 170 * kQuadVertices;

    IceSORendererPointLight();

    void drawObject(IceSceneGraph::IceSOPass* pass, IceSceneGraph::IceSO& object) override;
};
