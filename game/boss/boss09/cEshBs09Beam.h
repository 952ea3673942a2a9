#pragma once

#include "engine/core/IceVector3.h"
#include "game/boss/boss09/cBs09.h"
#include "game/boss/cBsShotFrame.h"

#include <cstdint>

/// A pellet of boss 9's beams: it flies straight at a constant speed against the map and, at its first
/// ground contact, records where it landed in the boss (kFlagBeamImpact and the boss's beam impact, which
/// shatters disaster javelins standing near it) and ends. It ends unrecorded when it leaves the view by more
/// than 64 px, when the boss clears its shots or goes. Hits never wear it down, and a boss never takes its
/// hits. Two rows of values make the moon-fall beam and the satellite, which also leaves an explosion where
/// it lands.
class cEshBs09Beam : public cBsShotFrame<cBs09>
{
public:
    /// Where a pellet starts, a point on its line of flight, and its speed (pixels a frame).
    struct Record
    {
        IceVector3 start;
        IceVector3 aim;
        float speed = 0.0f;
    };
    /// A kind of pellet: its parameter and hit-parameter records, its motion (an effect-list entry), and
    /// whether it leaves an explosion where it lands.
    struct Row
    {
        int32_t typeIndex;
        int32_t hitParamId;
        int32_t motion;
        bool leavesBomb;
    };
    static constexpr int32_t kDrawLayer = 16;
    static constexpr float kViewMargin = 64.0f;
    static constexpr cHitWork::MoveBody kMoveBody = {16.0f, 16.0f, 2, 2, 0x28030000u};

    /// The velocity a record gives: toward its aim point at its speed; none when the aim point is the start
    /// (a pellet without a direction stays where it is made).
    static IceVector3 velocityFor(const Record& record);

    cEshBs09Beam(cBs09* boss, const Record& record, const Row& row);
    ~cEshBs09Beam() override = default;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// No boss takes hits from boss 9's beams.
    bool canReceiveHit(cHitWork* victim, const HitPartner& entry) override;

    const Record& getRecord() const { return mRecord; }
    bool isLanded() const { return mLanded; }

protected:
    bool isClearedBy(cBs09& boss) override { return boss.hasFlag(cBs09::kFlagClearShots); }

private:
    Record mRecord;
    Row mRow;
    bool mLanded = false;
};

/// The moon-fall beam, fired from the wings while the moon fall charges (10 px a frame).
class cEshBs09MoonFallBeam : public cEshBs09Beam
{
public:
    static constexpr Row kRow = {28, 169, 62, false};
    static constexpr float kSpeed = 10.0f;

    /// Makes a beam of `boss` under the shot layer of the current scene; null without one.
    static cEshBs09MoonFallBeam* create(cBs09* boss, const Record& record);

    cEshBs09MoonFallBeam(cBs09* boss, const Record& record) : cEshBs09Beam(boss, record, kRow) {}
};

/// The satellite's pellet, swept across the room (8 px a frame); it leaves an explosion where it lands.
class cEshBs09Satellite : public cEshBs09Beam
{
public:
    static constexpr Row kRow = {29, 168, 59, true};
    static constexpr float kSpeed = 8.0f;

    /// Makes a pellet of `boss` under the shot layer of the current scene; null without one.
    static cEshBs09Satellite* create(cBs09* boss, const Record& record);

    cEshBs09Satellite(cBs09* boss, const Record& record) : cEshBs09Beam(boss, record, kRow) {}
};

/// The explosion a satellite pellet leaves on the ground: it plays its motion once ("satellite_exp_N" in
/// game type 0, "satellite_exp_H" otherwise, chosen when it is made) and ends; it does not move.
class cEshBs09SatelliteBomb : public cBsShotFrame<cBs09>
{
public:
    static constexpr int32_t kTypeIndex = 29;
    static constexpr int32_t kHitParamId = 168;
    static constexpr int32_t kDrawLayer = 16;
    static constexpr int32_t kShownLayer = 17;
    /// The explosion's motions (effect-list entries) by game type.
    static constexpr cBsKit::GameTypeTable<int32_t> kMotions = {60, 61, 61};

    /// Makes an explosion of `boss` at `position` under the shot layer of the current scene; null without one.
    static cEshBs09SatelliteBomb* create(cBs09* boss, const IceVector3& position);

    cEshBs09SatelliteBomb(cBs09* boss, const IceVector3& position);
    ~cEshBs09SatelliteBomb() override = default;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    bool canReceiveHit(cHitWork* victim, const HitPartner& entry) override;

    /// The motion (name hash) it played at its making.
    uint32_t getMotion() const { return mMotion; }

protected:
    bool isClearedBy(cBs09& boss) override { return boss.hasFlag(cBs09::kFlagClearShots); }

private:
    uint32_t mMotion = 0;
};
