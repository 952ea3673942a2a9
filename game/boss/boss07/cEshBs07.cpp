/*
 * Runs boss 7's shots: main checks the kind, kills the action task groups and launches the kind's
 * move coroutine from kMoves. Each move sets its hit parameter and motion, then runs until the
 * owner sets a status bit, a hit lands, the owner is gone or its motion plays out. The hit
 * callbacks only latch flags that moveNeedle polls, and onMovedOnMap bounces a needle off map
 * surfaces while map movement is on. Break shots take hit parameter, motion and mirroring from
 * kBreakRows by variant.
 */
#include "game/boss/boss07/cEshBs07.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "game/boss/boss07/cBs07ShotNames.h"
#include "game/boss/boss07/cEffBs07.h"
#include "game/boss/cBsKit.h"
#include "game/framework/sApplication.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

namespace
{
constexpr float kEndless = std::numeric_limits<float>::max();
constexpr cActWork::ViewRect kViewRect = {0, 0, 32, 32};

using namespace cBs07ShotNames;

// Indexed by variant; cBs07 fires 0 from the floor, 1 from the ceiling, 2 from the walls and 3 as
// the landing impact, whose row plays the shockwave.
constexpr std::array<cEshBs07::BreakRow, cEshBs07::kBreakVariants> kBreakRows = {{
    {157, kBreak, true, false, false},
    {157, kBreak, true, true, false},
    {157, kBreakWall, false, false, true},
    {158, kShockwave, false, false, false},
    {160, kBreak, false, false, false},
    {160, kBreakWall, false, false, false},
}};

/// The move coroutine of each kind.
using MoveFn = bool (cEshBs07::*)(IceTask::IceContext&, IceTask::IceContext::Stack&);
// Must stay in the order of the kind values, since main indexes it by the kind after its range
// check.
constexpr std::array<MoveFn, cEshBs07::kKindCount> kMoves = {&cEshBs07::moveEarth, &cEshBs07::moveNeedle,
                                                             &cEshBs07::moveBreak, &cEshBs07::moveLightning,
                                                             &cEshBs07::moveGroundCross};

uint32_t motion(int32_t index)
{
    // No range check: callers pass shot enum values.
    return kShotMotions[static_cast<size_t>(index)];
}
} // namespace

const cEshBs07::BreakRow* cEshBs07::breakRow(int32_t variant)
{
    // Null for any variant outside 0 to kBreakVariants − 1; moveBreak then ends the shot.
    return variant >= 0 && variant < kBreakVariants ? &kBreakRows[static_cast<size_t>(variant)] : nullptr;
}

cEshBs07* cEshBs07::create(const Desc& desc)
{
    return cBsShotFrame::create<cEshBs07>(desc);
}

cEshBs07::cEshBs07(const Desc& desc)
    : cBsShotFrame(static_cast<uint32_t>(desc.kind), desc.spawnParam, kKnockAwayOff, desc.owner,
                   iBs07Owner::kSpriteFile, kDrawLayer),
      mVariant(desc.variant)
{
    setTypeIndex(kTypeIndex);
    setViewRect(&kViewRect);
    setCenterOffset(IceVector3());
    setPos(desc.position);
    setFlipOnTurn(true);
    setDirection(desc.direction);
    startChkDieScreenOut();
}

void cEshBs07::mirror(int32_t scaleComponent)
{
    // Negates one motion value, flipping the sprite on that axis; a second call undoes it.
    getMotion().setValue(scaleComponent, -getMotion().getValue(scaleComponent));
}

void cEshBs07::tick(cBsTimer& timer, void (iBs07Owner::*sound)())
{
    // The sound plays only when the timer fires and the owner still exists.
    if (timer.tick(getTimeStep()))
    {
        if (iBs07Owner* o = owner(); o != nullptr)
        {
            (o->*sound)();
        }
    }
}

bool cEshBs07::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (getShotKind() >= static_cast<uint32_t>(kKindCount))
    {
        std::fprintf(stderr, "game: boss 7 shot of kind %u: there are only kinds 0-4; the shot ends.\n",
                     getShotKind());
        endSelf();
        ICE_CO_END();
    }
    // Killing both groups first keeps a restarted main from running two moves at once.
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(kMoves[getShotKind()], new IceCoArgs, kGroupAction);
    ICE_CO_FINISH();
}

bool cEshBs07::onAttackHit(const IceHitRecord& record, bool newContact)
{
    // Flags latch on a new contact only and are never cleared here; moveNeedle ends at the first
    // of them.
    if (newContact)
    {
        mHitSomething = 1;
    }
    return cActWork::onAttackHit(record, newContact);
}

bool cEshBs07::reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result)
{
    if (newContact)
    {
        mWasHit = 1;
        if (isFreezingHit(record))
        {
            mHitByFlinchAttack = 1;
        }
    }
    return cActWork::reactToDamage(record, newContact, result);
}

void cEshBs07::onMovedOnMap(const IceVector3& move)
{
    // Reverses the axis that met the map by replaying the step just taken, negated: a step of (3,
    // -2) ending on a floor sets the y channel to 2. A wall also flips the direction; a floor or
    // ceiling makes the body hittable and mirrors the sprite vertically, and either contact plays
    // seShotA.
    const bool side = isWallLeft() != 0 || isWallRight() != 0;
    const bool floorOrCeiling = isFloor() != 0 || isCeiling() != 0;
    if (side)
    {
        setMotionChannelEntry(IceObjMotion::kPosX, -move.x, kEndless);
        setDirection(getDirection() != 0 ? 0 : 1);
    }
    if (floorOrCeiling)
    {
        setMotionChannelEntry(IceObjMotion::kPosY, -move.y, kEndless);
        getHitParams().bodyActive = 1;
        mirror(IceObjMotion::kScaleY);
    }
    if ((side || floorOrCeiling) && owner() != nullptr)
    {
        owner()->seShotA();
    }
}

bool cEshBs07::moveEarth(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        cBsTimer timer = cBsTimer::atOnce(kTickPeriod);
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    setParamId(kHitEarth);
    (void)playCreatorMotion(motion(kEarth));
    getSeq()->setLayer(kFrontDrawLayer);
    // Runs until the owner sets kEarthOver or is gone, playing seEarthShot on each timer tick.
    while (owner() != nullptr && !owner()->getStatusA().has(cBs07Status::kEarthOver))
    {
        tick(lo->timer, &iBs07Owner::seEarthShot);
        ICE_CO_YIELD();
    }
    endSelf();
    ICE_CO_FINISH();
}

bool cEshBs07::moveNeedle(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float elapsed = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    setParamId(kHitNeedle);
    setMoveBody(kNeedleBody);
    // A needle cannot be hit until it bounces off a floor or a ceiling.
    getHitParams().bodyActive = 0;
    setMoveOnMap(true);
    {
        // Variants outside 0 to 2 fly as variant 0.
        const int32_t v = getVariant() >= 0 && getVariant() < 3 ? getVariant() : 0;
        const float a = kNeedleAngles[v];
        (void)playCreatorMotion(motion(kNeedleA + v));
        // The angle from kNeedleAngles splits kNeedleSpeed into x and y, x signed by the facing:
        // an angle of 0 flies level at full speed.
        setMotionChannelEntry(IceObjMotion::kPosX, -facingSign() * std::cos(a) * kNeedleSpeed, kEndless);
        setMotionChannelEntry(IceObjMotion::kPosY, std::sin(a) * kNeedleSpeed, kEndless);
    }
    // Any hit, any contact, the owner's loss or its kDying bit ends the flight.
    while (mWasHit == 0 && mHitByFlinchAttack == 0 && mHitSomething == 0 && owner() != nullptr &&
           !owner()->getStatusB().has(cBs07Status::kDying))
    {
        lo->elapsed += getTimeStep();
        if (lo->elapsed >= kNeedleBounceFrames)
        {
            // From now on it flies through the walls and leaves the screen.
            setMoveOnMap(false);
        }
        ICE_CO_YIELD();
    }
    (void)playCreatorMotion(motion(kNeedleEnd));
    setMotionChannelEntry(IceObjMotion::kPosX, 0.0f, kEndless);
    setMotionChannelEntry(IceObjMotion::kPosY, 0.0f, kEndless);
    if (owner() != nullptr)
    {
        owner()->seNeedleMove();
    }
    ICE_CO_CALL(&cEshBs07::playOut, new IceCoArgs);
    ICE_CO_FINISH();
}

bool cEshBs07::moveBreak(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        sApplication* app = sApplication::instance();
        // One random bit picks the optional mirroring; without an application it is always false.
        const bool r = app != nullptr && (app->random(0) & 1u) != 0;
        const BreakRow* row = breakRow(getVariant());
        if (row == nullptr)
        {
            std::fprintf(stderr,
                         "game: boss 7 break shot of variant %d: there are only variants 0-5; the shot "
                         "ends.\n",
                         getVariant());
            endSelf();
            ICE_CO_END();
        }
        setParamId(row->hitParamId);
        (void)playCreatorMotion(motion(row->motion));
        if (row->mirrorXOnR && r)
        {
            mirror(IceObjMotion::kScaleX);
        }
        if (row->mirrorY || (row->mirrorYOnR && r))
        {
            mirror(IceObjMotion::kScaleY);
        }
    }
    ICE_CO_CALL(&cEshBs07::playOut, new IceCoArgs);
    ICE_CO_FINISH();
}

bool cEshBs07::moveLightning(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        cBsTimer timer = cBsTimer::atOnce(kTickPeriod);
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    setParamId(kHitLightning);
    getSeq()->setLayer(kFrontDrawLayer);
    (void)playCreatorMotion(motion(kLightning));
    // Runs until the owner sets kLightningOver, which atkLightning does after lightningHold.
    while (owner() != nullptr && !owner()->getStatusA().has(cBs07Status::kLightningOver))
    {
        tick(lo->timer, &iBs07Owner::seLightningShot);
        ICE_CO_YIELD();
    }
    (void)playCreatorMotion(motion(kLightningEnd));
    ICE_CO_CALL(&cEshBs07::playOut, new IceCoArgs);
    ICE_CO_FINISH();
}

bool cEshBs07::moveGroundCross(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    setParamId(kHitWarp);
    (void)playCreatorMotion(motion(getVariant() == 0 ? kWarpA : kWarpB));
    // The warp lasts kWarpFrames passed through cBsKit::byGameType, then the shot turns into the
    // attack.
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(cBsKit::byGameType(kWarpFrames)));
    setParamId(kHitGroundCross);
    (void)playCreatorMotion(motion(getVariant() == 0 ? kAttackA : kAttackB));
    {
        const IceVector3 camera = cBsKit::cameraPos();
        bool found = false;
        const float ground = findGroundUnderBox(camera, kProbeBody, found);
        // All four crosses aim at one point kDashRaise above the ground under the camera and move
        // there linearly over kDashFrames; a cross at (16, 200) heading for (200, 40) moves by
        // (184, -160).
        mDashTarget = IceVector3(camera.x, ground + kDashRaise, camera.z);
        const IceVector3 d = mDashTarget - getPos();
        getMotion().startMove(IceObjMotion::kPosX, IceObjMotion::kMoveLinear, d.x, kDashFrames);
        getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveLinear, d.y, kDashFrames);
    }
    // Both channels were started together, so waiting on x then y waits for the dash to finish on
    // both.
    while (hasMotionChannel(IceObjMotion::kPosX))
    {
        ICE_CO_YIELD();
    }
    while (hasMotionChannel(IceObjMotion::kPosY))
    {
        ICE_CO_YIELD();
    }
    // The lower-left cross of the four leaves the blood where it lands.
    if (getVariant() == 0 && getDirection() == 0)
    {
        cEffBs07::Desc blood;
        // The blood gets the same owner, which may be null when the boss has gone.
        blood.owner = owner();
        blood.position = mDashTarget;
        blood.kind = cEffBs07::kBlood;
        blood.spawnParam = getPlacement();
        (void)cEffBs07::create(blood);
        if (owner() != nullptr)
        {
            owner()->seGroundCross();
        }
    }
    endSelf();
    ICE_CO_FINISH();
}
