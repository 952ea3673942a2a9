// Boss 5's finishers: from the right hover point the loop onto the floor, the dash, the brake and the charged
// rising kick with its row of thunders, the jump back and the thunder pose; from the left one the loop onto
// the floor and the tornado over its ground storm. Both leave through the top and come back at a hover point.

#include "game/boss/boss05/cBs05.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "game/boss/boss05/cEffBs05.h"
#include "game/enemy/cEmPlayerView.h"
#include "game/framework/cWaitLimit.h"

#include <cstddef>

using namespace cBs05Names;

// ---- Targets and spawners ----

void cBs05::calcKickTarget()
{
    // The reach depends on the game type, plus a fixed base.
    const float reach = cBsKit::byGameType(kKickReach) + kKickReachBase;
    const float centre = getPos().x + getCenterOffset().x;
    cEmPlayerView::cView view;
    // Without a player the dash brakes as for one right of the boss.
    const bool beside = cEmPlayerView::look(view) && view.bodyCenter.x <= centre && view.bodyCenter.x >= kKickLaneLeft;
    // The player is used only when its body centre is at or left of the boss's centre and not left
    // of kKickLaneLeft; otherwise kKickLaneLeft is used. With the player at x 300 and a reach of
    // 80, the target is 380. The dash stops once the boss's x is at or below it.
    mKickTargetX = (beside ? view.position.x : kKickLaneLeft) + reach;
}

void cBs05::spawnSmoke()
{
    // Both dust spawners place their effect on the ground under the boss, not at its height.
    const IceVector3 at = getPos();
    (void)cEffBs05::create(cEffBs05::kSmoke, IceVector3(at.x, groundUnder(at), at.z), getSpawnParam());
}

void cBs05::spawnBrakeDust()
{
    const IceVector3 at = getPos();
    (void)cEffBs05::create(cEffBs05::kBrake, IceVector3(at.x, groundUnder(at), at.z), getSpawnParam());
}

void cBs05::brakeDustWithMirage()
{
    // Mode 3 picks the brake entry of kMirageByMode. As a pulse callback it is set again at every
    // dust tick.
    mAfterimageMode = 3;
    spawnBrakeDust();
}

void cBs05::spawnKickThunders()
{
    const IceVector3 at = getPos();
    for (int32_t i = 0; i < kKickThunderCount; ++i)
    {
        cEshBs05::cCreateParam rec;
        // The thunders run toward smaller x from at.x + kKickThunderFrom, each one starting later
        // than the last. For example, i = 2 stands at at.x + kKickThunderFrom - 2 *
        // kKickThunderSpacing with a delay parameter of 2 * kKickThunderDelay.
        rec.pos = IceVector3(at.x + kKickThunderFrom - kKickThunderSpacing * static_cast<float>(i),
                             at.y - kKickThunderDrop, at.z);
        rec.spawnParam = getSpawnParam();
        rec.parameter = kKickThunderDelay * static_cast<float>(i);
        (void)cEshBs05::create(rec, cEshBs05::kShockWave, getDirection());
    }
}

void cBs05::spawnTornado()
{
    const IceVector3 at = getPos();
    cEshBs05::cCreateParam rec;
    rec.pos = IceVector3(at.x, at.y + kTornadoRaise, at.z);
    rec.spawnParam = getSpawnParam();
    // Each tornado gets the boss as its owner.
    rec.owner = this;
    (void)cEshBs05::create(rec, cEshBs05::kTornadoFront, getDirection());
}

void cBs05::spawnStormEffect()
{
    mStormEffect.set(nullptr);
    // The storm stands at kCentreX on the floor, whatever the boss's position.
    mStormEffect.set(cEffBs05::create(cEffBs05::kWhirlwind, IceVector3(kCentreX, mGroundY, 0.0f), getSpawnParam()));
}

void cBs05::endStormEffect()
{
    // Only a storm that is still held gets the stop request.
    if (cEffBs05* storm = getStormEffect())
    {
        storm->setStopRequest();
    }
}

void cBs05::noteStormEffect()
{
    // Stores 1 while a storm effect is held and 0 otherwise.
    mStormWasAlive = getStormEffect() != nullptr ? 1 : 0;
}

// ---- The kick ----

bool cBs05::walhallaKick(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float dust = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    getMotion().stopMove();
    (void)playMotionIndex(kMoonsaultSlow, true);
    ICE_CO_CALL(&cBs05::bezier3CurveC, loopCurve(kKickLoop));
    getMotion().stopMove();
    ICE_CO_YIELD();
    // The loop ends at kKickLoop's ground offset, then the boss settles for kSettleFrames.
    ICE_CO_CALL(&cBs05::waitProc, new IceCoArgswaitProc(kSettleFrames));

    launchCoroutine(&cBs05::AfterimageMove, new IceCoArgs, kGroupAfterimage);
    (void)playMotionIndex(kDash, true);
    if (getAfterimage() == nullptr)
    {
        // Mode 2 picks the dash entry of kMirageByMode; an afterimage already present keeps its
        // mode.
        mAfterimageMode = 2;
        mAfterimage.set(cEshBs05::createAfterimage(getPos(), 0, getDirection(), getSpawnParam()));
    }
    // The target is fixed once here, so the player moving during the dash doesn't change it.
    calcKickTarget();
    calcGlideVector();
    // Only x moves, linearly, so the dash keeps the height the loop left the boss at.
    getMotion().startMove(IceObjMotion::kPosX, IceObjMotion::kMoveLinear, mGlideVector.x, kDashFrames);
    lo->dust = kDashDustPeriod;
    // Smoke spawns every frame and brake dust every kDashDustPeriod, with the timer keeping its
    // leftover. The target test comes after the spawns, so at least one smoke puff appears even
    // when the boss starts at the target.
    for (;;)
    {
        spawnSmoke();
        lo->dust -= getTimeStep();
        if (lo->dust <= 0.0f)
        {
            lo->dust += kDashDustPeriod;
            spawnBrakeDust();
        }
        if (mKickTargetX >= getPos().x)
        {
            break;
        }
        ICE_CO_YIELD();
    }
    // Passing mirage true lets the brake and the kick switch the afterimage to modes 3 and 4.
    ICE_CO_CALL(&cBs05::brakeAndKick, new IceCoArgsbrakeAndKick(kBrake, kKickCharge, kKick, true));

    killTaskGroup(kGroupAfterimage);
    endAfterimage();
    (void)playMotionIndex(kMoonsault, true);
    ICE_CO_CALL(&cBs05::jump, new IceCoArgs);
    getMotion().stopMove();
    play(kThunderSounds);
    ICE_CO_CALL(&cBs05::pulse, new IceCoArgspulse(kPoseFrames, kThunderTickFrames, &cBs05::playThunderTick));
    vanishDarts();
    ICE_CO_CALL(&cBs05::outFrame, new IceCoArgs);
    (void)playMotionIndex(kStayAir, true);
    ICE_CO_CALL(&cBs05::sinMove, new cBsMove::IceCoArgssinMove(kArrivalBob, getPos().y, cBsMove::cBobPhase::kReset));
    // Ends anything still running in kGroupGlide, such as a flip watcher or dart dropper left from
    // a glide.
    killTaskGroup(kGroupGlide);
    // The side flips here without faceBySide, unlike after a glide.
    mSide = 1 - mSide;
    ICE_ENTER_STATE(&cBs05::wait);
    ICE_CO_FINISH();
}

bool cBs05::brakeAndKick(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsbrakeAndKick);
    // Shared by the finisher and the last attack. The args choose the three motions and whether
    // the afterimage changes mode.
    play(kBrakeSounds);
    (void)playMotionIndex(args->brake, true);
    // The brake slide and its dust pulse both last kBrakeFrames.
    getMotion().startMove(IceObjMotion::kPosX, IceObjMotion::kMoveDecelerate, kBrakeSlide, kBrakeFrames);
    ICE_CO_CALL(&cBs05::pulse, new IceCoArgspulse(kBrakeFrames, kBrakeDustPeriod,
                                                  args->mirage ? &cBs05::brakeDustWithMirage : &cBs05::spawnBrakeDust));
    (void)playMotionIndex(args->charge, true);
    play(kChargeSound);
    ICE_CO_CALL(&cBs05::pulse, new IceCoArgspulse(kKickChargeFrames, kKickChargePeriod, &cBs05::playChargeSound));

    // Ends what is left of the brake slide. mKickStartX then records where the kick starts, which
    // jump uses to pick its landing x.
    getMotion().stopMove();
    mKickStartX = getPos().x;
    play(kKickSounds);
    (void)playMotionIndex(args->kick, true);
    if (args->mirage)
    {
        // Mode 4 picks the kick entry of kMirageByMode.
        mAfterimageMode = 4;
    }
    // x and y decelerate together over kKickFrames to make a rising kick, and the camera shakes
    // for the same span.
    getMotion().startMove(IceObjMotion::kPosX, IceObjMotion::kMoveDecelerate, kKickSlide, kKickFrames);
    getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveDecelerate, kKickRise, kKickFrames);
    spawnKickThunders();
    shakeCameraVertical(5.0f, kKickFrames);
    ICE_CO_CALL(&cBs05::waitProc, new IceCoArgswaitProc(kKickFrames));
    ICE_CO_FINISH();
}

bool cBs05::jump(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        cWaitLimit landing;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        const IceVector3 at = getPos();
        // Aims kJumpBack past the kick's start, capped at kJumpBackLimit. With the kick started at
        // 200, kJumpBack 100 and a limit of 280, 300 >= 280 holds, so dx takes the boss to 280.
        const float dx = mKickStartX + kJumpBack >= kJumpBackLimit ? kJumpBackLimit - at.x
                                                                   : mKickStartX - at.x + kJumpBack;
        // Heights are given relative to the floor, and the apex is kJumpApex above the start
        // height.
        const float start = at.y - mGroundY;
        setJump(dx, start + kJumpApex, start, kJumpGravity);
    }
    lo->landing.start(kMoveLimit, "cBs05", "its jump back to come down");
    // The boss counts as landed once it is within 1 unit of the floor. cWaitLimit ends the wait
    // after kMoveLimit if it never comes down.
    while (getPos().y >= mGroundY + 1.0f && !lo->landing.expired())
    {
        ICE_CO_YIELD();
    }
    (void)playMotionIndex(kAppeal, true);
    ICE_CO_FINISH();
}

// ---- The tornado ----

bool cBs05::tornadoStorm(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    getMotion().stopMove();
    (void)playMotionIndex(kMoonsaultSlow, true);
    ICE_CO_CALL(&cBs05::bezier3CurveC, loopCurve(kTornadoLoop));
    getMotion().stopMove();
    ICE_CO_YIELD();
    getMotion().stopMove();
    (void)playMotionIndex(kTornadoStandby, true);
    ICE_CO_CALL(&cBs05::waitProc, new IceCoArgswaitProc(kStandbyFrames));

    (void)playMotionIndex(kTornadoAttack, true);
    // The storm is spawned before the tornado pulse and asked to stop right after it, so it spans
    // the tornado spawning.
    spawnStormEffect();
    play(kTornadoSound);
    // One tornado is spawned every kTornadoPeriod over kTornadoFrames.
    ICE_CO_CALL(&cBs05::pulse, new IceCoArgspulse(kTornadoFrames, kTornadoPeriod, &cBs05::spawnTornado));
    (void)playMotionIndex(kTornadoEnd, true);
    endStormEffect();
    (void)playMotionIndex(kTornadoReturn, true);
    ICE_CO_CALL(&cBs05::seqEndWait, new IceCoArgs);

    (void)playMotionIndex(kStayAir, true);
    vanishDarts();
    ICE_CO_CALL(&cBs05::sinMove, new cBsMove::IceCoArgssinMove(kTornadoBob, getPos().y, cBsMove::cBobPhase::kReset));
    ICE_CO_CALL(&cBs05::outFrame, new IceCoArgs);
    (void)playMotionIndex(kStayAir, true);
    setSinPhase(0.0f);
    // As after the kick, this ends any flip watcher or dart dropper still in kGroupGlide.
    killTaskGroup(kGroupGlide);
    mSide = 1 - mSide;
    ICE_ENTER_STATE(&cBs05::wait);
    ICE_CO_FINISH();
}
