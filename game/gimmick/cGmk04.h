#pragma once

#include "engine/core/IceNameHash.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "game/gimmick/cGmkLiftBase.h"

#include <array>
#include <cstdint>

/// One row of the shuttle lift a flags value: the axis (0 x, 1 y) and sign of the way out from home, the
/// speed class (0 slow, 1 fast) and the waiting and moving motions.
struct cGmk04Row
{
    int32_t axis;
    float sign;
    int32_t speedClass;
    cGmkLiftBase::cMotionNames motions;
};

constexpr cGmk04Row makeGmk04Row(int32_t axis, float sign, int32_t speedClass, const char* moveName)
{
    return {axis, sign, speedClass,
            cGmkLiftBase::motionNames(axis == 0 ? "32_Horizontal_Wait" : "32_Vertical_Wait", moveName)};
}

/// Flags 0-3 slow, 4-7 fast; each class goes +x, −x, up, down.
inline constexpr std::array<cGmk04Row, 8> kGmk04Rows = {
    makeGmk04Row(0, 1.0f, 0, "32_Horizontal_Move_Slow"), makeGmk04Row(0, -1.0f, 0, "32_Horizontal_Move_Slow"),
    makeGmk04Row(1, 1.0f, 0, "32_Vertical_Move_Slow"),   makeGmk04Row(1, -1.0f, 0, "32_Vertical_Move_Slow"),
    makeGmk04Row(0, 1.0f, 1, "32_Horizontal_Move_Fast"), makeGmk04Row(0, -1.0f, 1, "32_Horizontal_Move_Fast"),
    makeGmk04Row(1, 1.0f, 1, "32_Vertical_Move_Fast"),   makeGmk04Row(1, -1.0f, 1, "32_Vertical_Move_Fast"),
};

/// The shuttle lift: it shuttles for ever between its placement point and a point p1 pixels (at least
/// kMinDistance) away in the direction of its flags, easing out of and into both ends and resting at each.
/// Its offset from home is a pure function of a cycle time taken from the scene's sync timer, so every
/// shuttle of a room with the same settings is in the same phase however late it was made, and one made
/// again reappears where the cycle has got to. It passes through walls.
class cGmk04 : public cGmkLiftBase
{
public:
    static constexpr int32_t kIndex = 19;
    static constexpr uint32_t kType = kKindGimmick << 16 | kIndex;
    static constexpr int32_t kLayer = 2;
    static constexpr const char* kSpriteSet = "Set04_01.osb";
    static constexpr float kSpawnMargin = 400.0f;
    static constexpr uint32_t kMinDistance = 32;
    static constexpr IceObjAdjust::Shape kShape = {0.0f, -8.0f, 32.0f, 16.0f};
    static constexpr ViewRect kViewRect = {0, 0, 128, 128};
    /// A quarter turn, in single precision.
    static constexpr float kQuarterTurn = 1.5707964f;

    using cRow = cGmk04Row;
    static constexpr const std::array<cRow, 8>& kRows = kGmk04Rows;
    /// The row of `flags`; null for flags without one.
    static const cRow* rowOf(uint32_t flags) { return flags < kRows.size() ? &kRows[flags] : nullptr; }

    /// The constants of a speed class: ease distance (pixels), cruise speed (pixels a second), the time of
    /// both halves of an ease together and the rest at each end (seconds).
    struct cSpeedClass
    {
        float ease;
        float speed;
        float easeTime;
        float rest;
    };
    static constexpr std::array<cSpeedClass, 2> kSpeedClasses = {
        {{12.0f, 60.0f, 0.8f, 0.6f}, {16.0f, 160.0f, 0.6f, 0.1f}}};
    /// The cycle's segments, in order: ease out of home, cruise out, ease into the far end, rest there, ease
    /// out of it, cruise back, ease into home, rest at home.
    static constexpr int32_t kSegmentCount = 8;

    cGmk04(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~cGmk04() override = default;

    static IceWorkBase* create(const IceVector3& pos, uint32_t type, uint8_t flags, uint32_t p1, uint32_t p2,
                               uint32_t p3, uint32_t layerHash);
    static IceSetObjInfo typeRow();

    // ---- The cycle, as pure functions of flags, distance and cycle time (0 for flags without a row) ----

    /// The travel distance of p1: at least kMinDistance.
    static float distanceOf(uint32_t p1);
    /// The length of one cycle, seconds.
    static float period(uint32_t flags, float distance);
    /// The segment a cycle time falls in: the first whose end lies after it (one of no length never does).
    static int32_t segmentAt(uint32_t flags, float distance, float tau);
    /// The offset from home along the way out, pixels, at cycle time `tau` (seconds; folded into a cycle).
    static float offset(uint32_t flags, float distance, float tau);
    /// The cycle time a sync timer reading of `frames` stands for: its seconds less whole periods, in
    /// [0, period).
    static float foldCycleTime(float frames, float period);
    /// The same for a time in seconds.
    static float foldSeconds(float seconds, float period);

    int32_t getTypeIndex() override { return kIndex; }
    const char* getSpriteFile() override { return kSpriteSet; }
    const IceObjAdjust::Shape* getAdjustShape(uint32_t flags) override;
    const ViewRect* getViewRect(uint32_t flags) override;
    void setMotion(int32_t motion) override;

    /// Puts the lift at home plus the offset of its cycle time and carries the riders by the difference.
    bool postProc(IceContext& ctx, IceContext::Stack& st) override;
    /// Reads the sync timer into the cycle time, plays the moving motion and starts move.
    bool syncCycleTime(IceContext& ctx, IceContext::Stack& st) override;
    /// Every frame: the cycle time runs on by the lift's time step, folded into the period.
    bool move(IceContext& ctx, IceContext::Stack& st);

    float getCycleTime() const { return mCycleTime; }
    float getPeriod() const { return mPeriod; }
    /// The offset from home along the way out that the lift stands at now.
    float getOffset();

private:
    float mCycleTime = 0.0f;
    float mPeriod = 0.0f;
    IceVector3 mPrevPosition;
};
