/*
 * The blade shot and the shock wave of its landing. The blade's main puts shell in the action
 * group, then waits in holdUntilRemoved on its end and remove bits. shell throws the blade down,
 * waits for ground, runs land, then waits for kStrike to play the attack. limitMove stops a
 * falling step on the ground and freezes the blade once kLanded is set. The wave plays its motion
 * once and then asks to end.
 */
#include "game/boss/boss10/cEshBs10Blade.h"

#include "engine/core/IceCoroutine.h"
#include "game/framework/cStageEvent.h"

#include <limits>

namespace
{
constexpr cActWork::ViewRect kBladeViewRect = {0, 0, 192, 192};
} // namespace

cEshBs10Blade* cEshBs10Blade::create(cBs10* boss, const IceVector3& position)
{
    return cBsShotFrame::create<cEshBs10Blade>(boss, position);
}

cEshBs10Blade::cEshBs10Blade(cBs10* boss, const IceVector3& position) : cEshBs10Shot(boss, kHitParamId, true)
{
    setViewRect(&kBladeViewRect);
    setPos(position);
    setMoveBody(kMoveBody);
    setSpeedLimitY(kStepLimit);
    playBossMotion(cBs10Names::kBladeFall);
    startChkDieScreenOut();
}

bool cEshBs10Blade::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(&cEshBs10Blade::shell, new IceCoArgs, kGroupAction);
    ICE_CO_CALL(&cEshBs10Blade::holdUntilRemoved, new IceCoArgsholdUntilRemoved(kEndRequest, kRemove));
    ICE_CO_FINISH();
}

bool cEshBs10Blade::shell(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Gravity adds to the downward speed each frame: after 10 frames it is -16 + 10 × -0.4535147 ≈
    // -20.54.
    setMotionChannel(IceObjMotion::kPosY, kThrowSpeed, kGravity, std::numeric_limits<float>::max());
    setMoveOnMap(true);
    while (isOnGroundFlag() == 0)
    {
        ICE_CO_YIELD();
    }
    // The wait ends on the first grounded frame, so land runs once.
    land();
    while ((getFlags() & kStrike) == 0)
    {
        ICE_CO_YIELD();
    }
    // shell ends after starting the attack, and the blade stays until it is removed.
    playBossMotion(cBs10Names::kBladeAttack);
    ICE_CO_FINISH();
}

IceVector3 cEshBs10Blade::limitMove(const IceVector3& move)
{
    if ((getFlags() & kLanded) != 0)
    {
        return IceVector3();
    }
    IceVector3 out = move;
    // Only downward steps are checked against the ground.
    if (out.y < 0.0f)
    {
        bool found = false;
        const IceVector3 p = getPos();
        const float ground = findGround(p, getMoveBody().ignoreMask, found);
        // A step is cut only when ground was found at or under the blade and the step would pass
        // it. Example: y 100, ground 90, step -20 gives -10, which sets the blade on 90.
        if (found && ground <= p.y && p.y + out.y < ground)
        {
            out.y = ground - p.y;
        }
    }
    return out;
}

void cEshBs10Blade::land()
{
    // kLanded comes first, so limitMove freezes the blade and isBladeLanded reports true from the
    // landing frame on.
    raise(kLanded);
    playShotSound(kSoundLanding, kVoice);
    getMotion().stopMove();
    (void)spawnWallDebris(getPos(), kDebrisSpeed, kDebrisJitter, kDebrisJitter, 0.0f, getPlacement());
    if (cStageEvent* event = getStageEvent())
    {
        event->cameraShake(kShakeAmplitude, kShakeFrames);
    }
    // The wave is only made while the boss lives; once made, it does not need its owner.
    if (cBs10* boss = owner())
    {
        (void)cEshBs10BladeLandWave::create(boss, getPos());
    }
    playBossMotion(cBs10Names::kBladeStay);
}

cEshBs10BladeLandWave* cEshBs10BladeLandWave::create(cBs10* boss, const IceVector3& position)
{
    return cBsShotFrame::create<cEshBs10BladeLandWave>(boss, position);
}

cEshBs10BladeLandWave::cEshBs10BladeLandWave(cBs10* boss, const IceVector3& position)
    : cEshBs10Shot(boss, kHitParamId, false)
{
    setPos(position);
    playBossMotion(cBs10Names::kBladeShockwave);
}

bool cEshBs10BladeLandWave::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The wave lasts exactly one play of its motion.
    while (!isCreatorMotionDone())
    {
        ICE_CO_YIELD();
    }
    // Its hits stay on to its end.
    requestEnd();
    ICE_CO_FINISH();
}
