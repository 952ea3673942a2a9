#pragma once

#include "engine/core/IceColor.h"
#include "engine/core/IceSharedBuffer.h"
#include "engine/core/IceVector3.h"
#include "engine/render/IceGraRes.h"
#include "engine/render/IceMeshSet.h"
#include "engine/render/IceRectAllocator.h"
#include "engine/render/IceSceneGraph.h"

#include <cstdint>
#include <span>
#include <vector>

/// The scene object drawn from textured triangles: sprite-sequence parts, widget faces and texts, and the
/// quads that show render targets. It draws the selected mesh of its mesh set with its colour texture (and
/// its normal-map texture in the normal-map pass), after its extra layers in list order.
class IceSOSprite : public IceSceneGraph::IceSO
{
public:
    using SPtr = IceTSharedPointer<IceSOSprite>;
    using IceResTexture = IceSGraEng::IceResTexture;

    // The renderers, defined in IceSpriteRenderer.h.
    class IceSORendererSpriteBatch;
    class IceSORendererSprite;
    class IceSORendererSpriteNormal;

    /// Blend-mode numbers of the back end (0..9); 1 is the sprite default.
    static constexpr int32_t kBlendOpaque = 0;
    static constexpr int32_t kBlendDefault = 1;
    /// Sampler values: filters 0 point, 1 linear; address modes 0 wrap, 1 clamp.
    static constexpr int32_t kFilterPoint = 0;
    static constexpr int32_t kFilterLinear = 1;
    static constexpr int32_t kAddressWrap = 0;
    static constexpr int32_t kAddressClamp = 1;

    /// An extra mesh drawn before the sprite's own, with its own colours and blend mode.
    class IceLayer
    {
    public:
        IceMeshRef mesh;
        IceResTexture::SPtr texture;
        IceResTexture::SPtr normalTexture;
        IceColor modColor = {1.0f, 1.0f, 1.0f, 1.0f};
        IceColor addColor = {0.0f, 0.0f, 0.0f, 0.0f};
        int32_t blendMode = kBlendDefault;
    };

    /// One quad of setQuads: a texel rectangle of the texture and where it lands in the sprite's space.
    struct IceQuad
    {
        /// Borrowed for the call; null reads as an empty rectangle at the origin.
        const IceRectAllocator::IceRect* rect = nullptr;
        /// Pixels, y up.
        float centreX = 0.0f;
        float centreY = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        IceColor colour = {1.0f, 1.0f, 1.0f, 1.0f};
    };

    /// One point of a ribbon path.
    struct IceRibbonPoint
    {
        IceVector3 position;
        /// The ribbon lies across the path, perpendicular to this axis.
        IceVector3 axis;
        /// Texture coordinates of the ribbon's first and second edge at this point.
        float uv0[2] = {0.0f, 0.0f};
        float uv1[2] = {0.0f, 0.0f};
    };

    IceSOSprite();
    ~IceSOSprite() override;

    /// Holds `meshSet` and selects its mesh `index`; null releases the held set. An index past the set
    /// selects nothing, so the sprite draws nothing until another mesh is selected.
    void setMesh(IceSharedBuffer* meshSet, uint32_t index) { mMesh.select(meshSet, index); }
    void setTexture(IceResTexture* texture) { mTexture = texture; }
    void setNormalTexture(IceResTexture* texture) { mNormalTexture = texture; }

    /// Builds a one-mesh set of the quads (format 1, four vertices and two triangles each) and selects it;
    /// holds `texture`, whose size turns the rectangles into texture coordinates. The coordinates stay one
    /// texel inside each rectangle, so neighbours in an atlas never bleed in.
    void setQuads(std::span<const IceQuad> quads, IceResTexture* texture);
    /// Builds one quad the size of `texture`, centred on the origin, whose coordinates reach the texture's
    /// edges; selects it and holds the texture.
    void setTextureQuad(const IceColor& colour, IceResTexture* texture);
    /// Builds a ribbon `width` pixels wide along the path and selects it; with fewer than two points it
    /// releases the mesh set instead.
    void buildRibbonMesh(std::span<const IceRibbonPoint> points, float width);
    /// Empties the layers and releases the mesh set and both textures.
    void clearResources();
    /// Moves the sprite's own mesh, textures, colours and blend mode into a new last layer and resets them:
    /// no mesh or textures, white multiplicative and zero additive colour, the default blend mode.
    void pushLayer();

    const IceMeshSet::Mesh* getMesh() const { return mMesh.getMesh(); }
    IceSharedBuffer* getMeshSet() const { return mMesh.getMeshSet(); }
    IceResTexture* getTexture() const { return mTexture.get(); }
    IceResTexture* getNormalTexture() const { return mNormalTexture.get(); }
    std::vector<IceLayer>& getLayers() { return mLayers; }
    const std::vector<IceLayer>& getLayers() const { return mLayers; }

    int32_t getBlendMode() const { return mBlendMode; }
    void setBlendMode(int32_t mode) { mBlendMode = mode; }
    int32_t getMinFilter() const { return mMinFilter; }
    void setMinFilter(int32_t filter) { mMinFilter = filter; }
    int32_t getMagFilter() const { return mMagFilter; }
    void setMagFilter(int32_t filter) { mMagFilter = filter; }
    int32_t getAddressU() const { return mAddressU; }
    void setAddressU(int32_t mode) { mAddressU = mode; }
    int32_t getAddressV() const { return mAddressV; }
    void setAddressV(int32_t mode) { mAddressV = mode; }
    /// Drawn with the world translation's x and y cut to whole pixels (toward zero).
    bool getPixelSnap() const { return mPixelSnap; }
    void setPixelSnap(bool snap) { mPixelSnap = snap; }

private:
    IceMeshRef mMesh;
    IceResTexture::SPtr mTexture;
    IceResTexture::SPtr mNormalTexture;
    std::vector<IceLayer> mLayers;
    int32_t mBlendMode = kBlendDefault;
    int32_t mMinFilter = kFilterLinear;
    int32_t mMagFilter = kFilterLinear;
    int32_t mAddressU = kAddressWrap;
    int32_t mAddressV = kAddressWrap;
    bool mPixelSnap = false;
};
