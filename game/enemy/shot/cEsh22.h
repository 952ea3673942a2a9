#pragma once

#include "engine/core/IceNameHash.h"
#include "engine/core/IceVector3.h"
#include "game/enemy/shot/cEshBurstShell.h"

#include <cstdint>

/// The motions of enemy 22's shot.
namespace cEsh22Names
{
inline constexpr uint32_t kShell = IceNameHash("shell");
} // namespace cEsh22Names

/// The aimed shot of enemy 22's head: it flies straight at 2.5 px a frame toward the player, leading one who
/// runs on the ground, never steeper than 75° and never against the head's facing. It bursts on its first
/// contact of any kind and leaves silently once off screen.
class cEsh22 : public cEshBurstShell
{
public:
    static constexpr const char* kSpriteSet = "Em_22.osb";
    static constexpr int32_t kTypeIndex = 9;
    static constexpr int32_t kHitParamId = 60;
    static constexpr int32_t kDrawLayer = 16;
    /// The sprite is drawn this far above the shot's point.
    static constexpr float kDrawRaise = 8.0f;
    /// Pixels a frame.
    static constexpr float kSpeed = 2.5f;
    /// The shot leads a grounded player by this share of his movement over the flight.
    static constexpr float kLeadShare = 0.5f;
    /// The steepest flight, degrees from the horizontal.
    static constexpr float kSteepestDegrees = 75.0f;
    static constexpr ViewRect kViewRect = {0, 0, 32, 32};

    /// Inert until its main runs; the shooter attaches it (attachToShotLayer).
    cEsh22(const IceVector3& pos, int32_t direction, uint32_t layerData);
    ~cEsh22() override = default;

    bool main(IceContext& ctx, IceContext::Stack& st) override;

    bool shotState(IceContext& ctx, IceContext::Stack& st);
    bool postProc(IceContext& ctx, IceContext::Stack& st);

    /// The unit direction from `from` toward `target` for a shot facing `direction`: at most kSteepestDegrees
    /// from the horizontal and never backwards; false for a zero vector.
    static bool aimDirection(const IceVector3& from, const IceVector3& target, int32_t direction, IceVector3& out);
};
