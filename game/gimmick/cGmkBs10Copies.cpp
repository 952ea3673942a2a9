/*
 * Builds the Torhaven and Corvia copies. Torhaven always joins hit group 1, the stage events'
 * side, while Corvia takes the group its caller passes. Each create answers null when no current
 * scene can take the copy.
 */
#include "game/gimmick/cGmkBs10Copies.h"

namespace
{
/// The hit group of the copies the stage events make.
constexpr uint32_t kEventHitGroup = 1;
} // namespace

cGmkBs10Torhaven::cGmkBs10Torhaven(const IceVector3& position)
    : cGmkBs10Character(position, kEventHitGroup, kCharacter)
{
}

cGmkBs10Torhaven* cGmkBs10Torhaven::create(const IceVector3& position)
{
    // The cast holds because attachToScene answers the very copy it was handed.
    return canCreate() ? static_cast<cGmkBs10Torhaven*>(attachToScene(new cGmkBs10Torhaven(position)))
                       : nullptr;
}

cGmkBs10Corvia::cGmkBs10Corvia(const IceVector3& position, uint32_t hitGroup)
    : cGmkBs10Character(position, hitGroup, kCharacter)
{
}

cGmkBs10Corvia* cGmkBs10Corvia::create(const IceVector3& position, uint32_t hitGroup)
{
    return canCreate() ? static_cast<cGmkBs10Corvia*>(attachToScene(new cGmkBs10Corvia(position, hitGroup)))
                       : nullptr;
}
