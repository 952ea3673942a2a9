/*
 * Constructs the directional and point lights; each registers under its own light renderer slot
 * with only the light pass mask, then sets its defaults.
 */
#include "engine/render/IceSOLight.h"

IceSODirLight::IceSODirLight()
    : IceSO(IceSceneGraph::kRendererDirLight, IceSceneGraph::kPassMaskLight),
      mDirection(IceVector3(1.0f, -1.0f, 1.0f).normalized())
{
    setModColor({0.3f, 0.3f, 0.3f, 1.0f});
}

IceSOPointLight::IceSOPointLight(float radius)
    : IceSO(IceSceneGraph::kRendererPointLight, IceSceneGraph::kPassMaskLight), mRadius(radius)
{
    setInheritMask(static_cast<uint16_t>(kInheritAll & ~kInheritAddColor));
}
