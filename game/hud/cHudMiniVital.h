#pragma once

#include "engine/core/IceVector3.h"
#include "game/hud/cHudWork.h"

#include <cstdint>

class cActWork;

/// The small vital gauge an actor can carry. Its owner writes the fields and feeds it the vital every frame;
/// the gauge keeps the levels in gauge units (512 for a full gauge). It draws nothing yet.
class cHudMiniVital : public cHudWork
{
public:
    /// Gauge units of a full gauge.
    static constexpr int32_t kFullLength = 512;
    /// Frames the hit mark shows after damage.
    static constexpr float kHitTime = 30.0f;
    /// The group of the idle coroutine, which a change of the vital restarts.
    static constexpr uint32_t kGroupIdle = kGroupAction;

    cHudMiniVital();
    ~cHudMiniVital() override = default;

    /// Clamps `value` to 0..maximum; a change is stored as the new target level and restarts the idle
    /// coroutine.
    void setVital(int32_t value);
    /// 512 at the maximum, 0 at 0, otherwise value × scale, at least 1, and 99 in place of 100 below the
    /// maximum.
    int32_t toGaugeUnits(int32_t value) const;

    /// Counts the frames since the vital last changed.
    bool idleProc(IceContext& ctx, IceContext::Stack& st);

    cActWork* getOwner() const { return mOwner; }
    /// Set by the owner; cleared when the owner is destroyed.
    void setOwner(cActWork* owner) { mOwner = owner; }
    /// Frames the gauge has shown the same vital.
    float getIdleFrames() const { return mIdleFrames; }

    /// The gauge's offset from its owner, now and in the previous frame.
    IceVector3 position;
    IceVector3 prevPosition;
    int32_t maximum = 1;
    int32_t fullLength = kFullLength;
    int32_t value = 0;
    /// Gauge units per point of vital: 512 / maximum.
    float scale = static_cast<float>(kFullLength);
    int32_t shownLevel = 0;
    int32_t targetLevel = 0;
    uint8_t hitMark = 0;
    float hitTimer = 0.0f;

private:
    void restartIdle();

    cActWork* mOwner = nullptr;
    float mIdleFrames = 0.0f;
};
