/*
 * Runs boss 6's crimson drops. The manager measures the room's walls once when it is made, then
 * counts down its interval each frame and places a drop at a random x clear of the player. Each
 * drop is a chain of coroutine states, each started by the one before: appear hangs and starts the
 * sink, accMove aims at the player, linearMove waits for top speed, and decMove cruises until the
 * player crosses to its other side, which leads back to accMove. A watchdog launched in main
 * switches any drop to burst once it is killed or the boss is defeated.
 */
#include "game/boss/boss06/cEshBs06CrimsonDrop.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "game/boss/boss06/cBs06ShotNames.h"
#include "game/framework/sApplication.h"

#include <cmath>
#include <limits>

namespace
{
constexpr cActWork::ViewRect kCrimsonBodyRect = {0, 0, 32, 32};
// A duration that never runs out, so each motion channel set with it runs until it is stopped.
constexpr float kEshBs06CrimsonDropEndless = std::numeric_limits<float>::max();
constexpr uint32_t kCrimsonVoiceA = 0x8001;
constexpr uint32_t kCrimsonVoiceB = 0x8003;

/// −1 or 1: a velocity above 0 counts as positive, anything else as negative.
int32_t signOf(float velocity)
{
    // Zero counts as negative: a drop heading left (−1) at rest still reads as moving its old way.
    return velocity > 0.0f ? 1 : -1;
}
} // namespace

cEshBs06CrimsonDropMng* cEshBs06CrimsonDropMng::create(iBs06Owner* owner, const Desc& desc)
{
    return cBsShotFrame::create<cEshBs06CrimsonDropMng>(owner, desc);
}

cEshBs06CrimsonDropMng::cEshBs06CrimsonDropMng(iBs06Owner* owner, const Desc& desc)
    : cBsShotFrame(0, iBs06Owner::placementOf(owner), 0, owner, iBs06Owner::kSpriteFile,
                   cEshBs06CrimsonDrop::kDrawLayer),
      mInterval(desc.interval)
{
    setTypeIndex(kTypeIndex);
    setParamId(kHitParamId);
    setViewRect(&kCrimsonBodyRect);
    setPos(desc.position);
    // The walls are measured once here, kWallProbeDepth (80) below the view's top, or below the
    // manager's own y without an application; every later drop uses these two values.
    const sApplication* app = sApplication::instance();
    const float top = app != nullptr ? app->getScreenMaxY() : desc.position.y;
    const IceVector3 probe(desc.position.x, top - kWallProbeDepth, desc.position.z);
    mLeftWall = findWallLeftOfBox(probe, kProbeBody);
    mRightWall = findWallRightOfBox(probe, kProbeBody);
}

// Each side's range runs from its wall to kPlayerMargin (112) short of the player. With walls at 0
// and 640 and the player at 200, the left range is 0 to 88 and the right one 312 to 640. With the
// player at 100 the left side is unusable (0 is not below −12), so the drop goes right.
bool cEshBs06CrimsonDropMng::pickDropX(float playerX, float& out)
{
    sApplication* app = sApplication::instance();
    if (app == nullptr)
    {
        return false;
    }
    const bool leftUsable = mLeftWall < playerX - kPlayerMargin;
    const bool rightUsable = playerX + kPlayerMargin < mRightWall;
    float left = 0.0f;
    float right = 0.0f;
    if (leftUsable)
    {
        left = mLeftWall + app->randomFloat() * ((playerX - kPlayerMargin) - mLeftWall);
    }
    if (rightUsable)
    {
        right = (playerX + kPlayerMargin) + app->randomFloat() * (mRightWall - (playerX + kPlayerMargin));
    }
    // The coin is tossed before the no-room return, so every call that reaches here takes this
    // random value whether or not it is used.
    const bool preferLeft = (app->random(0) & 1u) != 0;
    if (!leftUsable && !rightUsable)
    {
        // The player has no room on either side: no drop this time.
        return false;
    }
    // Left only when the coin says so and there is room there, or when the right has none.
    out = (preferLeft && leftUsable) || !rightUsable ? left : right;
    return true;
}

// Needs both the boss and a player position; without either, nothing is dropped and the manager's
// timer still resets.
void cEshBs06CrimsonDropMng::spawnDrop()
{
    iBs06Owner* boss = owner();
    float playerX = 0.0f;
    if (boss == nullptr || !iBs06Owner::findPlayerX(playerX))
    {
        return;
    }
    float x = 0.0f;
    if (!pickDropX(playerX, x))
    {
        return;
    }
    // Not null here: pickDropX has already returned false without an application.
    const sApplication* app = sApplication::instance();
    cEshBs06CrimsonDrop::Desc desc;
    desc.position = IceVector3(x, app->getScreenMaxY() - kDropDepth, getPos().z);
    // A direction of 0 makes accMove aim at once, without waiting for a reversal.
    desc.direction = 0;
    (void)cEshBs06CrimsonDrop::create(boss, desc);
    IceSSoundEng::IcePlayer::SPtr dropped;
    playSound(dropped, kSoundA, kCrimsonVoiceA, 0.0f, static_cast<int32_t>(kGroupAction));
    playSound(dropped, kSoundB, kCrimsonVoiceB, 0.0f, static_cast<int32_t>(kGroupAction));
}

bool cEshBs06CrimsonDropMng::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            // The first drop comes in the first frame; the time runs on while the drops are stopped, so the
            // next one comes as soon as they may again.
            mNextDrop -= getTimeStep();
            iBs06Owner* boss = owner();
            // A missing boss never stops the drops.
            const bool stopped = boss != nullptr && boss->getStatusA().has(cBs06Status::kKilledDrops);
            if (mNextDrop <= 0.0f && !stopped)
            {
                spawnDrop();
                // The interval restarts even when spawnDrop dropped nothing, so the next try waits
                // a full interval.
                mNextDrop = mInterval;
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

cEshBs06CrimsonDrop* cEshBs06CrimsonDrop::create(iBs06Owner* owner, const Desc& desc)
{
    return cBsShotFrame::create<cEshBs06CrimsonDrop>(owner, desc);
}

cEshBs06CrimsonDrop::cEshBs06CrimsonDrop(iBs06Owner* owner, const Desc& desc)
    : cBsShotFrame(0, iBs06Owner::placementOf(owner), 0, owner, iBs06Owner::kSpriteFile, kDrawLayer),
      mTargetX(desc.position.x), mDirection(desc.direction)
{
    setTypeIndex(cEshBs06CrimsonDropMng::kTypeIndex);
    setParamId(cEshBs06CrimsonDropMng::kHitParamId);
    setMoveBody(kMoveBody);
    setCenterOffset(IceVector3());
    setViewRect(&kCrimsonBodyRect);
    setDirection(0);
    // Unlike the manager, each drop can be hit, and so killed.
    addHitFlags(kHitActive | kHitCanBeHit);
    setPos(desc.position);
    setMoveOnMap(true);
    (void)playCreatorMotion(cBs06ShotNames::crimsonMotion(cBs06ShotNames::kDropShell));
    startChkDieScreenOut();
}

// Only the horizontal step is cut, to kFirstStepLimit (8) until the drop first aims and to
// kTopSpeed (2.6) after; an x step of 10 becomes 8 at first, and the sink is untouched.
IceVector3 cEshBs06CrimsonDrop::limitMove(const IceVector3& move)
{
    IceVector3 out = move;
    out.x = std::fmax(-mStepLimit, std::fmin(mStepLimit, out.x));
    return out;
}

// The kill only marks the drop; chkDie sees mDying on a later frame and starts the burst. Clearing
// kHitActive keeps further hits off it meanwhile.
void cEshBs06CrimsonDrop::onKilled(const LastHit& /*lastHit*/)
{
    setFinished();
    clearHitFlags(kHitActive);
    mDying = 1;
}

bool cEshBs06CrimsonDrop::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The watchdog runs in its own group beside whichever move state is current.
    launchCoroutine(&cEshBs06CrimsonDrop::chkDie, new IceCoArgs, kGroupWatchdog);
    startState(&cEshBs06CrimsonDrop::appear);
    ICE_CO_FINISH();
}

bool cEshBs06CrimsonDrop::appear(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cEshBs06CrimsonDrop::waitProc, new IceCoArgswaitProc(kHangFrames));
    mDirection = 0;
    // Sinks at a steady 1 pixel a frame, with no acceleration, for as long as the drop lives.
    setMotionChannel(IceObjMotion::kPosY, -kSinkSpeed, 0.0f, kEshBs06CrimsonDropEndless);
    startState(&cEshBs06CrimsonDrop::accMove);
    ICE_CO_FINISH();
}

bool cEshBs06CrimsonDrop::accMove(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // A reversal: the old way until the motion has turned.
    while (mDirection != 0 && signOf(getMotionVelocity(IceObjMotion::kPosX)) == mDirection)
    {
        ICE_CO_YIELD();
    }
    (void)iBs06Owner::findPlayerX(mTargetX);
    // A drop exactly on the target heads right.
    mDirection = getPos().x > mTargetX ? -1 : 1;
    getMotion().stopChannel(IceObjMotion::kPosX);
    // The horizontal motion restarts from rest and accelerates toward the target by kAcceleration
    // each frame.
    setMotionChannel(IceObjMotion::kPosX, 0.0f, static_cast<float>(mDirection) * kAcceleration,
                     kEshBs06CrimsonDropEndless);
    mStepLimit = kTopSpeed;
    startState(&cEshBs06CrimsonDrop::linearMove);
    ICE_CO_FINISH();
}

bool cEshBs06CrimsonDrop::linearMove(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // From rest at 0.1 a frame, top speed (2.6) is reached after about 26 frames.
    while (std::fabs(getMotionVelocity(IceObjMotion::kPosX)) < kTopSpeed)
    {
        ICE_CO_YIELD();
    }
    getMotion().stopChannel(IceObjMotion::kPosX);
    // From here the velocity holds at top speed with no acceleration.
    setMotionChannel(IceObjMotion::kPosX, static_cast<float>(mDirection) * kTopSpeed, 0.0f,
                     kEshBs06CrimsonDropEndless);
    startState(&cEshBs06CrimsonDrop::decMove);
    ICE_CO_FINISH();
}

bool cEshBs06CrimsonDrop::decMove(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            float playerX = 0.0f;
            // Without a player the drop keeps cruising the way it was going.
            if (iBs06Owner::findPlayerX(playerX))
            {
                mTargetX = playerX;
                const int32_t side = playerX < getPos().x ? -1 : 1;
                if (side != mDirection)
                {
                    // The turn keeps the current top speed and adds an opposite acceleration, so
                    // the drop slows, stops and turns back over about 26 frames, while accMove
                    // waits for the turn.
                    const float d = static_cast<float>(mDirection);
                    setMotionChannel(IceObjMotion::kPosX, d * kTopSpeed, -d * kAcceleration,
                                     kEshBs06CrimsonDropEndless);
                    startState(&cEshBs06CrimsonDrop::accMove);
                    ICE_CO_END();
                }
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshBs06CrimsonDrop::chkDie(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            iBs06Owner* boss = owner();
            // A missing boss does not end the drop; only its own kill or the boss's killed bit
            // does.
            if (mDying != 0 || (boss != nullptr && boss->getStatusB().has(cBs06Status::kKilled)))
            {
                mDying = 1;
                startState(&cEshBs06CrimsonDrop::burst);
                ICE_CO_END();
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEshBs06CrimsonDrop::burst(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Both channels stop so the burst plays where the drop was.
    getMotion().stopChannel(IceObjMotion::kPosY);
    getMotion().stopChannel(IceObjMotion::kPosX);
    {
        IceSSoundEng::IcePlayer::SPtr dropped;
        playSound(dropped, kBurstSound, kCrimsonVoiceA, 0.0f, static_cast<int32_t>(kGroupAction));
    }
    (void)playCreatorMotion(cBs06ShotNames::crimsonMotion(cBs06ShotNames::kDropShellEnd));
    while (!isCreatorMotionDone())
    {
        ICE_CO_YIELD();
    }
    getMotion().stopMove();
    endSelf();
    ICE_CO_FINISH();
}
