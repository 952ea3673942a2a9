/*
 * Two amulet shots of boss 10, both ending through a kRemove bit that their main polls each frame.
 * The entrance amulet is launched along a vector and sets kRemove one frame after it lands a hit;
 * touching the map ends it at once. The dropped amulet's shell coroutine, in the action group,
 * moves mStage through falling, lying, armed, bursting and ending. It switches motion and hit
 * parameters as it goes and reacts to bits raised from outside through raiseShotFlag. limitMove
 * reads mStage, so the amulet only moves while it falls.
 */
#include "game/boss/boss10/cEshBs10Amulet.h"

#include "engine/core/IceCoroutine.h"
#include "game/gimmick/cGmkBs10Character.h"

#include <limits>

namespace
{
constexpr cActWork::ViewRect kAmuletViewRect = {0, 0, 32, 32};
constexpr float kEshBs10AmuletEndless = std::numeric_limits<float>::max();
} // namespace

// ---- cEshBs10AppAmulet ----

cEshBs10AppAmulet* cEshBs10AppAmulet::create(cBs10* boss, const IceVector3& position, const IceVector3& vector)
{
    return cBsShotFrame::create<cEshBs10AppAmulet>(boss, position, vector);
}

cEshBs10AppAmulet::cEshBs10AppAmulet(cBs10* boss, const IceVector3& position, const IceVector3& vector)
    : cEshBs10Shot(boss, kHitParamId, false, kDrawLayer, kAmuletTypeIndex)
{
    setMoveBody(kMoveBody);
    setViewRect(&kAmuletViewRect);
    setPos(position);
    // Direction 1 only for a vector pointing left; a zero or vertical vector faces 0.
    setDirection(vector.x < 0.0f ? 1 : 0);
    setSpeedLimitY(kStepLimit);
    playBossMotion(cBs10Names::kDemoJuf);
    startChkDieScreenOut();
    // A zero vector stays zero: the amulet stays where it was made.
    launch(vector, kSpeed);
    setMoveOnMap(true);
}

bool cEshBs10AppAmulet::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // kRemove is tested before kTouched, so a hit on frame N raises kRemove on N and the
        // amulet ends on N + 1. ICE_CO_END leaves the coroutine right after endSelf.
        if ((getFlags() & kRemove) != 0)
        {
            endSelf();
            ICE_CO_END();
        }
        // After a hit it makes one more step and ends in the frame after.
        if ((getFlags() & kTouched) != 0)
        {
            raise(kRemove);
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshBs10AppAmulet::canReceiveHit(cHitWork* victim, const HitPartner& /*entry*/)
{
    if (victim == nullptr)
    {
        return false;
    }
    // A victim passes when its attackGroup is nonzero, or when it is the cGmkBs10Character
    // gimmick. Any other victim with group 0 is skipped.
    return victim->getHitParams().attackGroup != 0 ||
           (victim->getType() == kKindGimmick && victim->getTypeIndex() == cGmkBs10Character::kTypeIndex);
}

bool cEshBs10AppAmulet::onAttackHit(const IceHitRecord& record, bool newContact)
{
    // The bit is raised whatever the base handler returns, so main will remove the amulet either
    // way.
    raise(kTouched);
    return cEshBs10Shot::onAttackHit(record, newContact);
}

void cEshBs10AppAmulet::onMovedOnMap(const IceVector3& /*move*/)
{
    // A wall or the ground ends the amulet here and now, without waiting for kRemove.
    if (isBlockedByMap() || isOnGroundFlag() != 0)
    {
        endSelf();
    }
}

// ---- cEshBs10Amulet ----

cEshBs10Amulet* cEshBs10Amulet::create(cBs10* boss, const IceVector3& position)
{
    return cBsShotFrame::create<cEshBs10Amulet>(boss, position);
}

cEshBs10Amulet::cEshBs10Amulet(cBs10* boss, const IceVector3& position)
    : cEshBs10Shot(boss, kNoAttackParamId, true, kDrawLayer, kAmuletTypeIndex)
{
    setMoveBody(kMoveBody);
    setViewRect(&kAmuletViewRect);
    setPos(position);
    setSpeedLimitY(kStepLimit);
    playBossMotion(cBs10Names::kJufShell);
    startChkDieScreenOut();
}

bool cEshBs10Amulet::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Both action groups are emptied first, so shell is the only coroutine left in kGroupAction.
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(&cEshBs10Amulet::shell, new IceCoArgs, kGroupAction);
    for (;;)
    {
        if ((getFlags() & kRemove) != 0)
        {
            endSelf();
            ICE_CO_END();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshBs10Amulet::shell(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float burstTimer = 0.0f;
        float loopTimer = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // A steady -8 a frame, with no gravity and no time limit. limitMove lets these steps through
    // only while the stage is still kFalling.
    setMotionChannel(IceObjMotion::kPosY, kFallSpeed, 0.0f, kEshBs10AmuletEndless);
    setMoveOnMap(true);
    while (isOnGroundFlag() == 0)
    {
        ICE_CO_YIELD();
    }
    // The motion stops and the stage leaves kFalling, so from here limitMove hands out zero moves.
    getMotion().stopMove();
    mStage = Stage::kLying;
    ICE_CO_CALL(&cEshBs10Amulet::waitProc, new IceCoArgswaitProc(kLieFrames));
    // Armed: bits raised before now take effect from here.
    mStage = Stage::kArmed;
    playBossMotion(cBs10Names::kJufBomb);
    setParamId(kHitParamArmed);
    playShotSound(kSoundArmed, kVoiceArmed);
    for (;;)
    {
        // kDetonate is tested before the request. A request alone raises kDetonate on frame N, and
        // the loop leaves on N + 1.
        if ((getFlags() & kDetonate) != 0)
        {
            break;
        }
        if ((getFlags() & kDetonateRequest) != 0)
        {
            raise(kDetonate);
        }
        ICE_CO_YIELD();
    }
    mStage = Stage::kBursting;
    playBossMotion(cBs10Names::kJufBurst);
    setParamId(kHitParamBurst);
    // burstTimer enforces the shortest burst. loopTimer at zero makes the burst sound play on the
    // first pass and then every 12 frames.
    lo->burstTimer = kBurstFrames;
    lo->loopTimer = 0.0f;
    for (;;)
    {
        // The request is only looked at once the timer has run out. A request already set ends the
        // burst on the pass after 16 frames at a step of 1.
        if (lo->burstTimer > 0.0f)
        {
            lo->burstTimer -= getTimeStep();
        }
        else if ((getFlags() & kDetonateRequest) != 0)
        {
            playBossMotion(cBs10Names::kJufBurstEnd);
            break;
        }
        lo->loopTimer -= getTimeStep();
        if (lo->loopTimer <= 0.0f)
        {
            lo->loopTimer = kLoopInterval;
            playShotSound(kSoundBurst, kVoiceBurst);
        }
        ICE_CO_YIELD();
    }
    mStage = Stage::kEnding;
    // Without the boss the burst's own motion runs out instead (a missing motion counts as over).
    while (!isCreatorMotionDone())
    {
        ICE_CO_YIELD();
    }
    // main sees the bit on its next pass and ends the amulet.
    raise(kRemove);
    ICE_CO_FINISH();
}

IceVector3 cEshBs10Amulet::limitMove(const IceVector3& move)
{
    return mStage == Stage::kFalling ? move : IceVector3();
}
