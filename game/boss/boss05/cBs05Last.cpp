// Boss 5's last attack, once its vital is gone: out through the top and down in the room's centre, the storm
// called (boss states 2 and 3: the mast breaks), out again and back from the far right with the dash, brake
// and kick of its finisher, the jump to hang over the centre, eight side thunders and one in the centre, and
// the defeat with the storm's end.

#include "game/boss/boss05/cBs05.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "game/framework/cWaitLimit.h"
#include "game/framework/sApplication.h"

using namespace cBs05Names;

namespace
{
/// The screen's lower edge, where the last thunders stand; 0 without an application.
float screenBottom()
{
    const sApplication* app = sApplication::instance();
    return app != nullptr ? app->getScreenMinY() : 0.0f;
}
} // namespace

bool cBs05::outFrameDie(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsoutFrameDie);
    // outFrameDie and outFrameDestruction differ only in the squat and jump motions they pass on.
    ICE_CO_CALL(&cBs05::leaveToColumn, new IceCoArgsleaveToColumn(args->column, kDeadSquat, kDeadJump));
    ICE_CO_FINISH();
}

bool cBs05::outFrameDestruction(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsoutFrameDie);
    ICE_CO_CALL(&cBs05::leaveToColumn, new IceCoArgsleaveToColumn(args->column, kSpSquat, kSpJump));
    ICE_CO_FINISH();
}

bool cBs05::leaveToColumn(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsleaveToColumn);
    ICE_CO_CALL(&cBs05::leaveTop, new IceCoArgsleaveTop(args->squat, args->jumpMotion));
    // After leaving through the top, the boss faces direction 1 with mSide 1, whichever side it
    // left from. It is then placed at the given column.
    setDirection(1);
    mSide = 1;
    warpToColumn(args->column);
    (void)playMotionIndex(kDeadDown, true);
    getMotion().stopMove();
    // Waits kDescentFrames before descending, then waits for the descent to finish before
    // standing.
    ICE_CO_CALL(&cBs05::waitProc, new IceCoArgswaitProc(kDescentFrames));
    descendToStand();
    ICE_CO_CALL(&cBs05::waitDescent, new IceCoArgs);
    (void)playMotionIndex(kDeadStand, true);
    ICE_CO_FINISH();
}

void cBs05::jumpToCentre()
{
    const IceVector3 at = getPos();
    // Turns to direction 0 only when at or right of the centre; from the left it keeps its
    // direction.
    if (at.x >= kCentreX)
    {
        setDirection(0);
    }
    // h is the height above the hover line, passed where jump passes the height above the floor.
    // dx takes the boss to kCentreX.
    const float h = at.y - (mGroundY + kHoverHeight);
    setJump(kCentreX - at.x, h + kJumpApex, h, kJumpGravity);
}

void cBs05::spawnSideThunders()
{
    const IceVector3 at = getPos();
    const float bottom = screenBottom();
    for (int32_t i = 0; i < kSideThunderPairs; ++i)
    {
        const float step = kSideThunderSpacing * static_cast<float>(i);
        // Each pair puts one thunder right of the boss and one left, both moving outward by
        // kSideThunderSpacing per pair, at the screen's lower edge.
        const float columns[] = {at.x + kSideThunderRight + step, at.x - kSideThunderLeft - step};
        for (size_t group = 0; group < 2; ++group)
        {
            cEshBs05::cCreateParam rec;
            rec.pos = IceVector3(columns[group], bottom, at.z);
            rec.spawnParam = getSpawnParam();
            // Slot 0 is kept for the centre thunder. Right thunders fill slots 1 to
            // kSideThunderPairs and left ones the next kSideThunderPairs, so with 4 pairs, i = 2
            // lands in slots 3 and 7. mThunders needs 1 + 2 * kSideThunderPairs slots.
            const size_t slot = 1 + group * kSideThunderPairs + static_cast<size_t>(i);
            mThunders[slot].set(cEshBs05::create(rec, cEshBs05::kSmallThunder, getDirection()));
        }
    }
}

void cBs05::spawnCentreThunder()
{
    const IceVector3 at = getPos();
    cEshBs05::cCreateParam rec;
    rec.pos = IceVector3(at.x, screenBottom(), at.z);
    rec.spawnParam = getSpawnParam();
    mThunders[0].set(cEshBs05::create(rec, cEshBs05::kBigThunder, getDirection()));
}

void cBs05::endThunders()
{
    for (size_t i = 0; i < mThunders.size(); ++i)
    {
        // Every slot is checked, and slots for which getThunder returns null are skipped.
        if (cEshBs05* thunder = getThunder(static_cast<int32_t>(i)))
        {
            thunder->setEndRequest();
        }
    }
}

bool cBs05::thunderDestruction(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        cWaitLimit dash;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The last attack first comes down over the centre column.
    ICE_CO_CALL(&cBs05::outFrameDie, new IceCoArgsoutFrameDie(kCentreColumn));
    getMotion().stopMove();
    ICE_CO_YIELD();
    ICE_CO_CALL(&cBs05::waitProc, new IceCoArgswaitProc(kLastPause));
    ICE_CO_CALL(&cBs05::waitProc, new IceCoArgswaitProc(kLastPause));

    // The storm is called: the first flash state, the rain thinning, the loops stopped.
    (void)playMotionIndex(kSpThunderHit, true);
    setBossState2();
    stopSequence(kRain);
    playSequence(kRainOut);
    stopSequence(kThunderLoop1);
    stopSequence(kThunderLoop2);
    ICE_CO_YIELD();
    playSequence(kBossSuperIn);
    stopSequence(kMast);
    playSequence(kMastFlash);
    play(kSuperSound);
    ICE_CO_CALL(&cBs05::pulse, new IceCoArgspulse(kSuperFrames, kSuperPeriod, &cBs05::playSuperSound));
    playSequence(kBossSuperLoop);
    (void)playMotionIndex(kSpShadow, true);
    ICE_CO_CALL(&cBs05::waitProc, new IceCoArgswaitProc(kShadowFrames));
    (void)playMotionIndex(kSpSquat, true);
    ICE_CO_CALL(&cBs05::waitProc, new IceCoArgswaitProc(kSquatFrames));
    // The second 3 of the fight: the mast breaks.
    setBossState3();
    play(kLeapSound);
    ICE_CO_YIELD();

    // The boss is marked dying before it leaves again, this time for the far-right column.
    setBossStateDying();
    (void)playMotionIndex(kSpJump, true);
    ICE_CO_CALL(&cBs05::outFrameDestruction, new IceCoArgsoutFrameDie(kFarRightColumn));
    // Snaps to the floor before the dash, since the dash moves only x.
    setPos(IceVector3(getPos().x, mGroundY, getPos().z));
    (void)playMotionIndex(kSpDash, true);
    calcGlideVector();
    getMotion().startMove(IceObjMotion::kPosX, IceObjMotion::kMoveLinear, mGlideVector.x, kDashFrames);
    // The dash runs in two stages, each giving up after kMoveLimit: first to kLastBrakeFrom, then
    // to the kick target. The target is computed only between the stages, from where the player is
    // at that moment.
    lo->dash.start(kMoveLimit, "cBs05", "its last dash to reach the brake");
    while (getPos().x > kLastBrakeFrom && !lo->dash.expired())
    {
        ICE_CO_YIELD();
    }
    calcKickTarget();
    lo->dash.start(kMoveLimit, "cBs05", "its last dash to reach the kick");
    while (mKickTargetX < getPos().x && !lo->dash.expired())
    {
        ICE_CO_YIELD();
    }
    // Passing mirage false leaves the afterimage mode unchanged through this brake and kick.
    ICE_CO_CALL(&cBs05::brakeAndKick, new IceCoArgsbrakeAndKick(kSpBrake, kSpKickCharge, kSpKick, false));

    (void)playMotionIndex(kSpMoonsault, true);
    jumpToCentre();
    // Waits mJumpTime frames, then stops the motion over the centre.
    ICE_CO_CALL(&cBs05::waitProc, new IceCoArgswaitProc(mJumpTime));
    getMotion().stopMove();
    (void)playMotionIndex(kSpThunderCharge, true);
    // The side thunders appear as the charge starts, and the centre one only after
    // kThunderChargeFrames.
    spawnSideThunders();
    ICE_CO_CALL(&cBs05::waitProc, new IceCoArgswaitProc(kThunderChargeFrames));
    shakeCameraVertical(10.0f, 180.0f);
    (void)playMotionIndex(kSpDead1, true);
    spawnCentreThunder();
    ICE_CO_CALL(&cBs05::waitProc, new IceCoArgswaitProc(kCentreThunderFrames));
    (void)playMotionIndex(kSpDead2, true);
    ICE_CO_CALL(&cBs05::waitProc, new IceCoArgswaitProc(kDead2Frames));

    // Every thunder gets its end request before the boss is marked defeated. The storm's loops
    // stop after two pauses.
    endThunders();
    setBossStateDefeated();
    ICE_CO_CALL(&cBs05::waitProc, new IceCoArgswaitProc(kDefeatPause));
    ICE_CO_CALL(&cBs05::waitProc, new IceCoArgswaitProc(kDefeatPause));
    stopSequence(kThunderLoop1);
    stopSequence(kThunderLoop2);
    stopSequence(kRain);
    playSequence(kRainOut);
    stopSequence(kBossSuperLoop);
    playSequence(kBossSuperOut);
    stopSequence(kMastFlash);
    stopSequence(kMast);
    playSequence(kMastStop);
    ICE_CO_CALL(&cBs05::waitProc, new IceCoArgswaitProc(kStormEndFrames));
    ICE_ENTER_STATE(&cBs05::actionDead);
    ICE_CO_FINISH();
}
