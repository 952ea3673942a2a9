#pragma once

// The light objects of the light pass. Each light reads the normal-map target at the pixels it covers and
// adds a Lambert term, tinted by its effective colours, into the light pass's target.

#include "engine/core/IceVector3.h"
#include "engine/render/IceSceneGraph.h"

/// A light that covers the whole target from one direction.
class IceSODirLight : public IceSceneGraph::IceSO
{
public:
    using SPtr = IceTSharedPointer<IceSODirLight>;

    // Defined in IceLightRenderer.h.
    class IceSORendererDirLight;

    /// Travelling along (1, −1, 1) normalised, tinted a dim grey.
    IceSODirLight();

    /// The direction the light travels in.
    const IceVector3& getDirection() const { return mDirection; }
    void setDirection(const IceVector3& direction) { mDirection = direction; }

private:
    IceVector3 mDirection;
};

/// A circular light centred on its world translation, fading to nothing at its edge. It keeps its own
/// additive colour: the owner's never reaches it, while colour, transform and visibility do.
class IceSOPointLight : public IceSceneGraph::IceSO
{
public:
    using SPtr = IceTSharedPointer<IceSOPointLight>;

    // Defined in IceLightRenderer.h.
    class IceSORendererPointLight;

    /// `radius` is greater than 0 for as long as the light exists.
    explicit IceSOPointLight(float radius);

    /// Local pixels; the lit circle's radius is half of it, scaled by the world matrix's x axis.
    float getRadius() const { return mRadius; }
    void setRadius(float radius) { mRadius = radius; }

private:
    float mRadius;
};
