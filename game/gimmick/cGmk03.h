#pragma once

#include "engine/core/IceNameHash.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "game/gimmick/cGmkLiftBase.h"

#include <array>
#include <cstdint>

/// One row of the ride-triggered lift a flags value: body, view rectangle, the axis (0 x, 1 y) and sign of
/// the outward trip, and the waiting and moving motions.
struct cGmk03Row
{
    IceObjAdjust::Shape shape;
    cActWork::ViewRect view;
    int32_t axis;
    float sign;
    cGmkLiftBase::cMotionNames motions;
};

constexpr cGmk03Row makeGmk03Row(float width, int32_t axis, float sign, const char* waitName,
                                 const char* moveName)
{
    return {{0.0f, -8.0f, width, 16.0f},
            {0, 0, static_cast<int32_t>(width) * 2, 32},
            axis,
            sign,
            cGmkLiftBase::motionNames(waitName, moveName)};
}

/// Flags 0-3: 32 pixels wide; 4-7: 64. Each size goes +x, −x, up, down.
inline constexpr std::array<cGmk03Row, 8> kGmk03Rows = {
    makeGmk03Row(32.0f, 0, 1.0f, "32_Horizontal_Wait", "32_Horizontal_Move"),
    makeGmk03Row(32.0f, 0, -1.0f, "32_Horizontal_Wait", "32_Horizontal_Move"),
    makeGmk03Row(32.0f, 1, 1.0f, "32_Vertical_Wait", "32_Vertical_Move"),
    makeGmk03Row(32.0f, 1, -1.0f, "32_Vertical_Wait", "32_Vertical_Move"),
    makeGmk03Row(64.0f, 0, 1.0f, "64_Horizontal_Wait", "64_Horizontal_Move"),
    makeGmk03Row(64.0f, 0, -1.0f, "64_Horizontal_Wait", "64_Horizontal_Move"),
    makeGmk03Row(64.0f, 1, 1.0f, "64_Vertical_Wait", "64_Vertical_Move"),
    makeGmk03Row(64.0f, 1, -1.0f, "64_Vertical_Wait", "64_Vertical_Move"),
};

/// The ride-triggered lift: it rests at its placement point until the player stands on it, then travels p1
/// pixels (at least kMinDistance) in the direction of its flags at 80 pixels a second, rests kFarWait frames,
/// comes back, rests kHomeWait frames and waits for the next ride. Flags 0-3 make a 32-pixel lift, 4-7 a
/// 64-pixel one; each size goes +x, −x, up or down. Only the player starts a trip; whoever stands on the lift
/// rides along. It passes through walls.
class cGmk03 : public cGmkLiftBase
{
public:
    static constexpr int32_t kIndex = 18;
    static constexpr uint32_t kType = kKindGimmick << 16 | kIndex;
    static constexpr int32_t kLayer = 2;
    static constexpr const char* kSpriteSet = "Set03_01.osb";
    static constexpr float kSpawnMargin = 400.0f;
    /// Shorter trips are made this long.
    static constexpr uint32_t kMinDistance = 32;
    /// Pixels a second at the time step of a leg's start.
    static constexpr float kSpeed = 80.0f;
    /// Rests at the far end and at home, frames.
    static constexpr float kFarWait = 120.0f;
    static constexpr float kHomeWait = 60.0f;

    using cRow = cGmk03Row;
    static constexpr const std::array<cRow, 8>& kRows = kGmk03Rows;
    /// The row of `flags`; null for flags without one.
    static const cRow* rowOf(uint32_t flags) { return flags < kRows.size() ? &kRows[flags] : nullptr; }

    /// Trip phases.
    static constexpr int32_t kAtRest = 0;
    static constexpr int32_t kOutward = 1;
    static constexpr int32_t kBack = 2;

    cGmk03(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~cGmk03() override = default;

    static IceWorkBase* create(const IceVector3& pos, uint32_t type, uint8_t flags, uint32_t p1, uint32_t p2,
                               uint32_t p3, uint32_t layerHash);
    static IceSetObjInfo typeRow();

    int32_t getTypeIndex() override { return kIndex; }
    const char* getSpriteFile() override { return kSpriteSet; }
    const IceObjAdjust::Shape* getAdjustShape(uint32_t flags) override;
    const ViewRect* getViewRect(uint32_t flags) override;
    void setMotion(int32_t motion) override;

    /// Advances the animator, snaps the move to whole pixels, moves the lift (through walls), tests for
    /// arrival and carries the riders.
    bool postProc(IceContext& ctx, IceContext::Stack& st) override;
    bool syncCycleTime(IceContext& ctx, IceContext::Stack& st) override;
    /// At rest at home until the player stands on the lift.
    bool idle(IceContext& ctx, IceContext::Stack& st);
    /// Out, rest, back, rest; then idle again.
    bool move(IceContext& ctx, IceContext::Stack& st);

    /// The player stands on ground with the point one pixel below its feet on the body's rectangle, edges
    /// included; false without a player.
    bool isPlayerOnLift();
    /// The trip's length: p1, at least kMinDistance.
    float getDistance() const;
    /// Ends the trip when the lift has reached its end: puts it on the end point, cuts `move` by the excess
    /// and sets the arrived byte. Nothing at rest.
    void checkArrival(IceVector3& move);

    int32_t getTripPhase() const { return mTripPhase; }
    bool hasArrived() const { return mArrived != 0; }

private:
    /// Gives the lift's axis the speed of the outward leg or of the way back.
    void startLeg(bool outward);
    /// Stops both position channels and clears the remainders.
    void stopLeg();

    int32_t mTripPhase = kAtRest;
    uint8_t mArrived = 0;
};
