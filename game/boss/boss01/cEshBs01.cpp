/*
 * Boss-1 shots: a quick and a plain bazooka shell, rising, falling and ground fires, and a last
 * fire. Each kind has one row in a table built once, and the constructor sets the sprite, motion
 * channels, move body and hit groups from that row. main launches move in the action group, then
 * moves the shot against the map each frame and records a touch in mTouchedMap. move watches that
 * flag, along with mKilled and mSpent from the hit callbacks and the travel or frame limits, and
 * hands over to disappear. disappear plays the end motion, waits for it to finish and asks for the
 * end.
 */
#include "game/boss/boss01/cEshBs01.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "game/boss/boss01/cBs01.h"

#include <array>
#include <limits>

namespace
{
// The largest float, passed as the length of every motion channel started in this file.
constexpr float kEshBs01Endless = std::numeric_limits<float>::max();
constexpr cActWork::ViewRect kEshBs01ViewRect = {0, 0, 32, 32};

using cBs01Names::kMotions;
constexpr uint32_t kNoSound = 0;

// Builds a kind's base row: `motion` and `endMotion` are indices into kMotions and are stored as
// their hashes. A base row does not vanish on hit and keeps its vital, so the constructor clears
// kHitLowersVital for it. It sits in the enemy-side hit group, and every field not set here keeps
// its zero value from r{}.
cEshBs01::KindRow makeRow(int32_t hitParamId, int32_t motion, int32_t endMotion, uint32_t endSound)
{
    cEshBs01::KindRow r{};
    r.hitParamId = hitParamId;
    r.motion = kMotions[static_cast<size_t>(motion)];
    r.endMotion = kMotions[static_cast<size_t>(endMotion)];
    r.endSound = endSound;
    r.vanishOnHit = 0;
    r.losesVital = false;
    r.hitGroup = cActWork::kEnemySideHitGroup;
    return r;
}

/// The fires of kinds 1-3: used up by a hit, spent by any hit that reaches them, killed by the player's.
cEshBs01::KindRow makeFireRow(int32_t hitParamId, int32_t motion, int32_t endMotion)
{
    // vanishOnHit 1 and spentByHit let consumeOnHit raise mSpent. losesVital keeps kHitLowersVital
    // set, so the player's hits can kill the fire through onKilled.
    cEshBs01::KindRow r = makeRow(hitParamId, motion, endMotion, cEshBs01::kSoundFireOut);
    r.vanishOnHit = 1;
    r.spentByHit = true;
    r.losesVital = true;
    return r;
}

std::array<cEshBs01::KindRow, cEshBs01::kKindCount> makeRows()
{
    using namespace cBs01Names;
    std::array<cEshBs01::KindRow, cEshBs01::kKindCount> rows{};

    cEshBs01::KindRow& quick = rows[cEshBs01::kQuickShell];
    quick = makeRow(125, kBazookaShell, kBazookaShellEnd, kNoSound);
    quick.forwardSpeed = 7.0f;
    // move adds up the length of each frame's motion delta. At 7 pixels a frame the sum passes 96
    // on the 14th frame (7 × 14 = 98), and the shell then ends.
    quick.travelLimit = 96.0f;

    cEshBs01::KindRow& rising = rows[cEshBs01::kRisingFire];
    rising = makeFireRow(126, kFallFire, kFallFireEnd);
    rising.riseSpeed = 8.0f;
    // upsideDown makes the constructor negate the Y scale, so the falling-fire motion is drawn
    // flipped. stopsAtEnd freezes it where it ends.
    rising.upsideDown = true;
    rising.stopsAtEnd = true;

    cEshBs01::KindRow& falling = rows[cEshBs01::kFallingFire];
    falling = makeFireRow(126, kFallFire, kFallFireEnd);
    falling.riseSpeed = -0.4f;
    // It starts drifting down at 0.4 and speeds up by 0.18 a frame, so after 10 frames it falls at
    // 2.2 a frame.
    falling.riseAcceleration = -0.18f;
    falling.drawRaise = 10.0f;
    falling.hasFlightBody = true;
    falling.stopsAtEnd = true;

    cEshBs01::KindRow& ground = rows[cEshBs01::kGroundFire];
    ground = makeFireRow(127, kGroundFire, kGroundFireEnd);
    ground.onGround = true;
    // The constructor drops it onto the ground under it, and main ignores floor contact for it. It
    // ends after 600 frames of time step, leaving one piece of debris.
    ground.frameLimit = 600.0f;
    ground.debrisAtEnd = true;

    cEshBs01::KindRow& shell = rows[cEshBs01::kShell];
    shell = makeRow(124, kBazookaShell, kBazookaShellEnd, kNoSound);
    shell.forwardSpeed = 5.0f;
    // A plain shell uses hit group 3 instead of the enemy-side group, and the constructor gives it
    // kEndBody as its move body.
    shell.hitGroup = 3;

    cEshBs01::KindRow& last = rows[cEshBs01::kLastFire];
    // With kBaseParamId the constructor skips setParamId, so the shot keeps the parameters of
    // kTypeIndex.
    last = makeRow(cEshBs01::kBaseParamId, kLastFire, kLastFireEnd, kNoSound);
    last.forwardSpeed = 2.8f;
    last.forwardAcceleration = 0.2f;
    // Its height comes from a decelerating move over desc.yTravel, not from a rise speed. At its
    // end it keeps flying at its current x speed.
    last.risesByTravel = true;
    last.drawRaise = 8.0f;
    last.hasFlightBody = true;
    last.fliesOnAtEnd = true;
    return rows;
}

const std::array<cEshBs01::KindRow, cEshBs01::kKindCount> kRows = makeRows();
} // namespace

const cEshBs01::KindRow& cEshBs01::row(int32_t kind)
{
    // Kinds out of range fall back to row 0.
    return kRows[kind >= 0 && kind < kKindCount ? static_cast<size_t>(kind) : 0];
}

cEshBs01* cEshBs01::create(const Desc& desc)
{
    auto* shot = new cEshBs01(desc);
    // Null when the shot cannot be attached to the shot layer.
    return attachToShotLayer(shot) ? shot : nullptr;
}

cEshBs01::cEshBs01(const Desc& desc)
    : cEshWork(static_cast<uint32_t>(desc.kind), desc.spawnParam, 1), mLabel("main"), mHardFlag(desc.hardFlag)
{
    const KindRow& r = row(desc.kind);
    setTypeIndex(kTypeIndex);
    mSeq = createObjSeq(kSpriteFile);
    mSeq->setLayer(kDrawLayer);
    bindObjSeqHits(*mSeq);
    setViewRect(&kEshBs01ViewRect);
    setCenterOffset(IceVector3());
    setHitEffectKind(kNoHitEffect);
    setPos(desc.position);
    setFlipOnTurn(true);
    setDirection(desc.direction);

    // Only rows with their own record override the parameters set by setTypeIndex.
    if (r.hitParamId != kBaseParamId)
    {
        setParamId(r.hitParamId);
    }
    (void)playSeq(r.motion);
    // The sequence draws `drawRaise` above the shot's point.
    mSeq->getLocalMatrix().translate(IceVector3(0.0f, r.drawRaise, 0.0f));
    if (r.upsideDown)
    {
        // Negating the current Y scale mirrors the sprite vertically, whatever scale it had.
        getMotion().setValue(IceObjMotion::kScaleY, -getMotion().getValue(IceObjMotion::kScaleY));
    }
    const float s = facingSign();
    if (r.forwardSpeed != 0.0f || r.forwardAcceleration != 0.0f)
    {
        // The forward speed is negated and multiplied by the facing sign. With speed 5 and s = 1,
        // x changes by −5 a frame; with s = −1 it changes by +5.
        setMotionChannel(IceObjMotion::kPosX, -r.forwardSpeed * s, -r.forwardAcceleration * s,
                         kEshBs01Endless);
    }
    if (r.riseSpeed != 0.0f || r.riseAcceleration != 0.0f)
    {
        setMotionChannel(IceObjMotion::kPosY, r.riseSpeed, r.riseAcceleration, kEshBs01Endless);
    }
    if (r.risesByTravel)
    {
        // The last fire rises by desc.yTravel over kLastFireRiseFrames, slowing down as it goes.
        getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveDecelerate, desc.yTravel, kLastFireRiseFrames);
    }
    if (r.hasFlightBody)
    {
        setMoveBody(kFlightBody);
    }
    else if (desc.kind == kShell)
    {
        setMoveBody(kEndBody);
    }
    vanishOnHit = r.vanishOnHit;
    getHitParams().attackGroup = r.hitGroup;
    getHitParams().bodyGroup = r.hitGroup;
    // Shots that do not lose vital cannot be killed by hits.
    if (!r.losesVital)
    {
        clearHitFlags(kHitLowersVital);
    }
    if (r.onGround)
    {
        bool found = false;
        const IceVector3 at = getPos();
        // A ground fire is moved down onto the ground found under an end-body-sized box. If no
        // ground is found, it stays where it was made.
        const float ground = findGroundUnderBox(at, kEndBody, found);
        if (found)
        {
            setPos(IceVector3(at.x, ground, at.z));
        }
    }
    getMotion().apply();
    startChkDieScreenOut();
}

bool cEshBs01::consumeOnHit(bool /*newContact*/)
{
    // Only fire rows are spent. move reads mSpent on its next frame, and the return value is
    // always false.
    if (row(getShotKind()).spentByHit)
    {
        mSpent = 1;
    }
    return false;
}

void cEshBs01::onKilled(const LastHit& /*lastHit*/)
{
    // Read by move, which then starts the ending.
    mKilled = 1;
}

void cEshBs01::playActionSound(uint32_t sound, uint32_t flags)
{
    IceSSoundEng::IcePlayer::SPtr dropped;
    playSound(dropped, sound, flags, 0.0f, static_cast<int32_t>(kGroupAction));
}

bool cEshBs01::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Clears both action groups before launching move, so move is the only coroutine in
    // kGroupAction.
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(&cEshBs01::move, new IceCoArgs, kGroupAction);
    // The loop runs until disappear clears mMapCollision for stopsAtEnd kinds. After that, main no
    // longer moves the shot against the map.
    while (mMapCollision != 0)
    {
        // The post-process runs the animator; its move of the frame is made here against the map.
        movePosWithParams(getMotion().getDelta(), getMoveBody(), false, true);
        {
            // A ground fire stands on the ground it was placed on: only walls and ceilings touch it.
            const bool floorCounts = !row(getShotKind()).onGround;
            const bool touched =
                isWallRight() != 0 || isWallLeft() != 0 || isCeiling() != 0 || (floorCounts && isFloor() != 0);
            // A touch ends the flight; it is kept so the ending sees what ended it.
            if (touched)
            {
                // The flag is never lowered. disappear uses it to decide whether a fire leaves a
                // ground fire behind.
                mTouchedMap = 1;
            }
        }
        ICE_CO_YIELD();
    }
    // main idles from here on. The shot ends only through disappear's requestEnd.
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshBs01::move(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float travel = 0.0f;
        float frames = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            const KindRow& r = row(getShotKind());
            bool over = false;
            if (r.travelLimit > 0.0f)
            {
                lo->travel += getMotion().getDelta().length();
                // The travel test runs only for rows with a travel limit, and the frame test only
                // for rows with a frame limit. A row with neither ends only on a touch, a kill or
                // a spent hit.
                over = lo->travel >= r.travelLimit;
            }
            if (r.frameLimit > 0.0f)
            {
                lo->frames += getTimeStep();
                over = over || lo->frames >= r.frameLimit;
            }
            // Any of the four ends the flight. The shot takes the end body and stops hitting, then
            // control passes to disappear and move ends itself.
            if (mTouchedMap != 0 || mKilled != 0 || mSpent != 0 || over)
            {
                setMoveBody(kEndBody);
                clearHitFlags(kHitActive);
                startAction(toBody(&cEshBs01::disappear));
                ICE_CO_END();
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshBs01::disappear(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        const KindRow& r = row(getShotKind());
        if (r.stopsAtEnd)
        {
            // The rising and falling fires stop all motion, and main stops moving them against the
            // map.
            getMotion().stopMove();
            mMapCollision = 0;
            // On the hard flag, a fire that touched the map is replaced by a ground fire at the
            // same spot and direction. It hides and ends at once, without playing its own end
            // motion.
            if (mTouchedMap != 0 && mHardFlag != 0)
            {
                Desc ground;
                ground.spawnParam = getPlacement();
                ground.position = getPos();
                ground.kind = kGroundFire;
                ground.direction = getDirection();
                (void)create(ground);
                setVisible(false);
                requestEnd();
                ICE_CO_END();
            }
        }
        if (r.debrisAtEnd)
        {
            (void)cBs01::cBrokenPiece::spawnBurst(getCenter(), getPlacement(), 1, 0, cBs01::cBrokenPiece::kPairStone,
                                                  kDebrisSpeed);
        }
        if (r.fliesOnAtEnd)
        {
            // The shot keeps its current x velocity without acceleration, so the last fire coasts
            // on while its end motion plays.
            setMotionChannel(IceObjMotion::kPosX, getMotionVelocity(IceObjMotion::kPosX), 0.0f,
                             kEshBs01Endless);
        }
        (void)playSeq(r.endMotion);
        if (r.endSound != kNoSound)
        {
            playActionSound(r.endSound, kVoice1);
        }
    }
    // The shot ends only after the end motion has finished playing.
    ICE_CO_CALL(&cEshWork::motionEndWait, new IceCoArgsmotionEndWait(mSeq));
    requestEnd();
    ICE_CO_FINISH();
}
