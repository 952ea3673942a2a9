#pragma once

#include "engine/core/IceNameHash.h"
#include "engine/core/IceVector3.h"
#include "game/enemy/shot/cEshBurstShell.h"

#include <array>
#include <cstdint>

/// The motions of enemy 21b's shot.
namespace cEsh21bNames
{
inline constexpr uint32_t kShell = IceNameHash("shell");
} // namespace cEsh21bNames

/// The lobbed shot of enemy 21b: thrown forward in an arc under gravity, its reach set by its place in the
/// volley. It passes through the map while above its starting height and bursts on the map below it, bursts
/// on its first contact with anything that has a hit box, and leaves silently once off screen.
class cEsh21b : public cEshBurstShell
{
public:
    static constexpr const char* kSpriteSet = "Em_21_b.osb";
    static constexpr int32_t kTypeIndex = 8;
    static constexpr int32_t kHitParamId = 57;
    static constexpr int32_t kDrawLayer = 16;
    static constexpr ViewRect kViewRect = {0, 0, 32, 32};
    static constexpr MoveBody kMoveBody = {16.0f, 16.0f, 2, 2, 0x20020000u};
    /// Horizontal reach of shots 0-2, pixels; the rise, pixels; gravity, pixels per frame².
    static constexpr std::array<float, 3> kReach = {64.0f, 72.0f, 80.0f};
    static constexpr float kRise = 25.0f;
    static constexpr float kGravity = 0.4f;
    /// Frames to the apex (√125) and to the reach (√125 + √320: 39 px below the start).
    static const float kRiseFrames;
    static const float kFlightFrames;

    /// `index` is the shot's place in the volley (0-2; others fly as 0). The shooter attaches it
    /// (attachToShotLayer).
    cEsh21b(const IceVector3& pos, int32_t direction, uint32_t index, uint32_t layerData);
    ~cEsh21b() override = default;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    bool shotState(IceContext& ctx, IceContext::Stack& st);
    bool postProc(IceContext& ctx, IceContext::Stack& st);

    const IceVector3& getHomePos() const { return mHomePos; }

private:
    IceVector3 mHomePos;
};
