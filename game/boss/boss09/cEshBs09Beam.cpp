/*
 * Boss 9's pellets fly straight from their start toward their aim point at a constant speed. The
 * constructor sets that speed once as endless x and y motion channels. The coroutine then polls
 * once a frame for ground contact. On landing it stops the move, reports the impact point to the
 * boss and ends itself; a satellite pellet also leaves an explosion at that spot. The explosion
 * plays its motion through playOut and then finishes. Both kinds share one filter that lets their
 * hits reach anything except a boss.
 */
#include "game/boss/boss09/cEshBs09Beam.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "engine/world/IceObjSeq.h"
#include "game/boss/boss09/cBs09Names.h"

#include <algorithm>
#include <limits>

namespace
{
/// Boss 9's beams, pellets and explosions hit anything but a boss.
bool bs09BeamHits(const cHitWork* victim)
{
    // A null victim passes this filter, so the base class alone decides that case.
    return victim == nullptr || victim->getType() != cWork::kKindBoss;
}
} // namespace

// ---- cEshBs09Beam ----

IceVector3 cEshBs09Beam::velocityFor(const Record& record)
{
    // The unit of a zero vector is zero: a pellet aimed at its own start stays put instead of flying NaN.
    return (record.aim - record.start).normalized() * record.speed;
}

cEshBs09Beam::cEshBs09Beam(cBs09* boss, const Record& record, const Row& row)
    : cBsShotFrame(0, boss != nullptr ? boss->getPlacement() : 0u, 0, boss, cBs09::kShotSpriteFile, kDrawLayer),
      mRecord(record), mRow(row)
{
    setTypeIndex(row.typeIndex);
    setParamId(row.hitParamId);
    clearHitFlags(kHitLowersVital);
    setMoveBody(kMoveBody);
    setMoveOnMap(true);
    // The flight keeps its speed: the fall limit of the map move would cut a steep beam to 8 px a frame.
    setSpeedLimitY(std::max(getSpeedLimitY(), record.speed));
    startChkDieScreenOut();
    setViewMargins(kViewMargin, kViewMargin);
    (void)playCreatorMotion(cBs09Names::kEffects[static_cast<size_t>(row.motion)]);
    // The position is set before the velocity, so the flight starts exactly at the record's start
    // point.
    setPos(record.start);
    const IceVector3 v = velocityFor(record);
    // The channel has a per-frame velocity, no acceleration and an unbounded length, so it runs
    // until stopMove. Example: start (0,0), aim (30,40), speed 10 gives the unit vector (0.6,0.8)
    // and a velocity of (6,8) px a frame.
    setMotionChannel(IceObjMotion::kPosX, v.x, 0.0f, std::numeric_limits<float>::max());
    setMotionChannel(IceObjMotion::kPosY, v.y, 0.0f, std::numeric_limits<float>::max());
}

bool cEshBs09Beam::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The pellet is polled each frame until the ground flag is nonzero. Leaving the view or the
    // boss's clear ends it before it reaches this point.
    while (isOnGroundFlag() == 0)
    {
        ICE_CO_YIELD();
    }
    // The endless channels are halted here so the pellet does not keep moving during its last
    // frame.
    getMotion().stopMove();
    mLanded = true;
    // Without a boss nothing is recorded, but the pellet still ends.
    if (cBs09* boss = owner())
    {
        boss->setFlag(cBs09::kFlagBeamImpact);
        boss->setBeamImpact(getPos());
        // The explosion is placed at the landing position, which is the same point reported as the
        // beam impact.
        if (mRow.leavesBomb)
        {
            (void)cEshBs09SatelliteBomb::create(boss, getPos());
        }
    }
    endSelf();
    ICE_CO_FINISH();
}

bool cEshBs09Beam::canReceiveHit(cHitWork* victim, const HitPartner& entry)
{
    return bs09BeamHits(victim) && cBsShotFrame::canReceiveHit(victim, entry);
}

cEshBs09MoonFallBeam* cEshBs09MoonFallBeam::create(cBs09* boss, const Record& record)
{
    return cBsShotFrame::create<cEshBs09MoonFallBeam>(boss, record);
}

cEshBs09Satellite* cEshBs09Satellite::create(cBs09* boss, const Record& record)
{
    return cBsShotFrame::create<cEshBs09Satellite>(boss, record);
}

// ---- cEshBs09SatelliteBomb ----

cEshBs09SatelliteBomb* cEshBs09SatelliteBomb::create(cBs09* boss, const IceVector3& position)
{
    return cBsShotFrame::create<cEshBs09SatelliteBomb>(boss, position);
}

cEshBs09SatelliteBomb::cEshBs09SatelliteBomb(cBs09* boss, const IceVector3& position)
    : cBsShotFrame(0, boss != nullptr ? boss->getPlacement() : 0u, 0, boss, cBs09::kShotSpriteFile, kDrawLayer),
      mMotion(cBs09Names::kEffects[static_cast<size_t>(cBsKit::byGameType(kMotions))])
{
    setTypeIndex(kTypeIndex);
    setParamId(kHitParamId);
    clearHitFlags(kHitLowersVital);
    startChkDieScreenOut();
    setViewMargins(cEshBs09Beam::kViewMargin, cEshBs09Beam::kViewMargin);
    setPos(position);
    (void)playCreatorMotion(mMotion);
    // The sequence may be absent, and then the layer stays at the draw layer. Otherwise the
    // explosion is moved one layer above the pellets.
    if (IceObjSeq* seq = getSeq())
    {
        seq->setLayer(kShownLayer);
    }
}

bool cEshBs09SatelliteBomb::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The explosion waits for playOut to return and then finishes; it never moves.
    ICE_CO_CALL(&cEshBs09SatelliteBomb::playOut, new IceCoArgs);
    ICE_CO_FINISH();
}

bool cEshBs09SatelliteBomb::canReceiveHit(cHitWork* victim, const HitPartner& entry)
{
    return bs09BeamHits(victim) && cBsShotFrame::canReceiveHit(victim, entry);
}
