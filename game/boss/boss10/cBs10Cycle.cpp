// Boss 10's attack cycle: wait, one to three dashes, the spin jump onto a wall, and the attack its table
// names for the cursor (the sickle, the barrel of fire or the blade with the stone hands), round and round
// until its death replaces the state running. Every shot goes through the shot controller; the director
// follows the action code and the flag bits set here.

#include "game/boss/boss10/cBs10.h"

#include "engine/core/IceCoroutine.h"
#include "game/boss/boss10/cBs10Finale.h"
#include "game/boss/boss10/cEffBs10.h"
#include "game/boss/boss10/cEshBs10Amulet.h"
#include "game/boss/boss10/cEshBs10Blade.h"
#include "game/boss/boss10/cEshBs10Chain.h"
#include "game/boss/boss10/cEshBs10Control.h"
#include "game/boss/boss10/cEshBs10Fire.h"
#include "game/boss/boss10/cEshBs10Hand.h"
#include "game/boss/cBsKit.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/cWaitLimit.h"
#include "game/framework/sApplication.h"

#include <limits>

namespace
{
constexpr float kCycleEndless = std::numeric_limits<float>::max();

/// The dashes: their count is 1 + a draw modulo this; the run's speed, the turn point past the centre, the
/// stand-by, the pause between dashes (from this time of "dash_standby"), the frames before the brake and
/// the rest after a dash.
constexpr uint32_t kDashCountSpread = 3;
constexpr float kDashSpeed = 10.0f;
constexpr float kDashTurnPast = 24.0f;
constexpr float kDashStandbyWait = 60.0f;
constexpr float kDashAgainTime = 8.0f;
constexpr float kDashAgainWait = 10.0f;
constexpr float kDashBrakeAfter = 4.0f;
constexpr float kDashRest = 4.0f;
constexpr float kDashesDoneWait = 20.0f;

/// The spin jump: its waits, frames, the top of its arc and where it lands above its take-off.
constexpr float kSlashStayWait = 10.0f;
constexpr float kSlashStandbyWait = 50.0f;
constexpr float kSlashFrames = 30.0f;
constexpr float kSlashArc = 160.0f;
constexpr float kSlashRise = 128.0f;
constexpr float kSlashLandWait = 20.0f;
/// The debris off the wall it lands on (from 7 px in front of it, 12 up) and the shake.
constexpr float kSlashDebrisFront = 7.0f;
constexpr float kSlashDebrisHigh = 12.0f;
constexpr float kSlashDebrisSpeed = 8.0f;
constexpr float kSlashShake = 4.0f;
constexpr float kSlashShakeFrames = 6.0f;
constexpr uint32_t kSoundWallLanding = 0xBF0C73FCu;

/// The sickle: charge, stand-by, the wave's aim (in front of and below the camera's centre), the fall, and
/// the waits before and after the amulets burst.
constexpr float kSickleChargeWait = 110.0f;
constexpr float kSickleStandbyWait = 5.0f;
constexpr float kSickleAimFront = 184.0f;
constexpr float kSickleAimBelow = 56.0f;
constexpr float kSickleFallSpeed = -5.0f;
constexpr float kSickleFallGravity = -0.4535147f;
constexpr float kSickleLandingWait = 55.0f;
constexpr float kSickleBurstWait = 90.0f;
constexpr uint32_t kSoundSickle = 0x6AFFEF81u;
/// The amulets' bits: burst, and end.
constexpr uint32_t kAmuletBurst = 0;
constexpr uint32_t kAmuletEnd = 1;

/// The barrel: stand-by, the fire after the lock, the slide down the wall and the fire on the ground.
constexpr float kBarrelStandbyWait = 50.0f;
constexpr float kBarrelLockedWait = 60.0f;
constexpr float kBarrelSlideSpeed = -0.6f;
constexpr float kBarrelGroundWait = 60.0f;

/// The arms: the leap (frames, its height over the camera's centre), the hover, the descent (1 px a frame)
/// to this far over the camera's centre, the charge and its sound's period, the strike, the hands' time,
/// the wait before the catch, the fall, and the rest after landing.
constexpr float kArmsLeapFrames = 20.0f;
constexpr float kArmsLeapHigh = 152.0f;
constexpr float kArmsHoverWait = 25.0f;
constexpr float kArmsDescent = -1.0f;
constexpr float kArmsHoverHigh = 28.0f;
constexpr float kArmsChargeFrames = 60.0f;
constexpr float kArmsChargeSoundPeriod = 42.0f;
constexpr float kArmsAttackWait = 12.0f;
constexpr float kArmsHandsFrames = 120.0f;
constexpr float kArmsCatchWait = 60.0f;
constexpr float kArmsFallSpeed = -4.0f;
constexpr float kArmsFallGravity = -0.9070295f;
constexpr float kArmsLandedWait = 20.0f;
constexpr uint32_t kSoundCharge = 0x33151022u;

/// The spin jump: to the wall in front, kSlashRise up, over an arc kSlashArc high.
cActWork::IceCoArgsbezier2Curve* makeSlashLeap(cBs10& boss)
{
    const IceVector3 p0 = boss.getPos();
    const IceVector3 to(cBsKit::cameraPos().x - cBs10::kWallPoint * boss.facingSign(), p0.y + kSlashRise,
                        p0.z);
    return boss.makeLeap(to, p0.y + kSlashArc, kSlashFrames);
}

/// The arms' leap: over the screen's centre, kArmsLeapHigh above it.
cActWork::IceCoArgsbezier2Curve* makeArmsLeap(cBs10& boss)
{
    const IceVector3 cam = cBsKit::cameraPos();
    return boss.makeLeap(IceVector3(cam.x, cam.y + kArmsLeapHigh, cam.z), cam.y + kArmsLeapHigh,
                         kArmsLeapFrames);
}
} // namespace

const std::array<int8_t, 16> cBs10::kAttackTable = {0, 1, 2, 2, 0, 1, 0, 0, 1, 2, 1, 1, 0, 2, 0, 2};

cBs10::StateBody cBs10::attackFor(int32_t value)
{
    switch (value)
    {
    case 1:
        return &cBs10::destructionBarrel;
    case 2:
        return &cBs10::slaughterArms;
    default:
        return &cBs10::violenceSickle;
    }
}

bool cBs10::wait(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mAction = kActionWait;
    setMotion(cBs10Names::kStay);
    ICE_CO_CALL(&cBs10::waitProc, new IceCoArgswaitProc(0.0f));
    ICE_ENTER_STATE(&cBs10::oneFlash);
    ICE_CO_FINISH();
}

bool cBs10::oneFlash(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        uint32_t count = 1;
        uint32_t done = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mAction = kActionOneFlash;
    {
        sApplication* app = sApplication::instance();
        lo->count = (app != nullptr ? app->random(0) : 0u) % kDashCountSpread + 1u;
    }
    lo->done = 0;
    if (iBs10Director* director = getDirector())
    {
        IceVector3 aim;
        if (director->getAimPos(aim))
        {
            setDirection(aim.x - getPos().x < 0.0f ? 1 : 0);
        }
    }
    setMotion(cBs10Names::kDashStandby);
    ICE_CO_CALL(&cBs10::waitProc, new IceCoArgswaitProc(kDashStandbyWait));
    while (lo->done < lo->count)
    {
        ++lo->done;
        ICE_CO_CALL(&cBs10::dashMove, new IceCoArgs);
        if (lo->done < lo->count)
        {
            setDirection(getDirectionToPlayer());
            setMotion(cBs10Names::kDashStandby);
            if (IceObjSeq* seq = getSeq().getObjSeq())
            {
                if (IceObjSeq::IcePlayer* player = seq->getPlayer())
                {
                    player->setTime(kDashAgainTime);
                }
            }
            ICE_CO_CALL(&cBs10::waitProc, new IceCoArgswaitProc(kDashAgainWait));
        }
    }
    getMotion().stopMove();
    setMotion(cBs10Names::kStay);
    ICE_CO_CALL(&cBs10::waitProc, new IceCoArgswaitProc(kDashesDoneWait));
    ICE_ENTER_STATE(&cBs10::rotatingSlash);
    ICE_CO_FINISH();
}

bool cBs10::dashMove(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float targetX = 0.0f;
        float turnX = 0.0f;
        float timer = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        const float camX = cBsKit::cameraPos().x;
        lo->targetX = camX - kWallPoint * facingSign();
        lo->turnX = camX - kDashTurnPast * facingSign();
    }
    setMotion(cBs10Names::kDash);
    clearFlag2(kBrakeRequest);
    launchCoroutine(&cBs10::straightMoveX, new IceCoArgsstraightMoveX(getDirection(), lo->targetX, kDashSpeed),
                    kGroupRuns);
    // The run sets its channel when it first runs, later in this frame.
    ICE_CO_YIELD();
    while (hasMotionChannel(IceObjMotion::kPosX) &&
           (getDirection() == 0 ? getPos().x < lo->turnX : getPos().x > lo->turnX))
    {
        ICE_CO_YIELD();
    }
    setMotion(cBs10Names::kDashEnd);
    playActionSound(kSoundDashEnd, kVoice1);
    lo->timer = 0.0f;
    while (hasMotionChannel(IceObjMotion::kPosX))
    {
        lo->timer += getTimeStep();
        if (lo->timer > kDashBrakeAfter)
        {
            // Face back the way it came and let the run brake to a stop on its target.
            setDirection(getMotion().getDelta().x > 0.0f ? 1 : 0);
            setFlag2(kBrakeRequest);
            break;
        }
        ICE_CO_YIELD();
    }
    while (hasMotionChannel(IceObjMotion::kPosX))
    {
        ICE_CO_YIELD();
    }
    ICE_CO_CALL(&cBs10::waitProc, new IceCoArgswaitProc(kDashRest));
    ICE_CO_FINISH();
}

bool cBs10::rotatingSlash(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mAction = kActionRotatingSlash;
    faceCameraCentre();
    setMotion(cBs10Names::kStay);
    ICE_CO_CALL(&cBs10::waitProc, new IceCoArgswaitProc(kSlashStayWait));
    setMotion(cBs10Names::kSpinJumpStandby);
    ICE_CO_CALL(&cBs10::waitProc, new IceCoArgswaitProc(kSlashStandbyWait));
    setMotion(cBs10Names::kSpinJump);
    ICE_CO_CALL(&cBs10::bezier2Curve, makeSlashLeap(*this));
    faceCameraCentre();
    setMotion(cBs10Names::kWallLanding);
    playActionSound(kSoundWallLanding, kVoice1);
    {
        const IceVector3 p = getPos();
        const float s = facingSign();
        (void)spawnWallDebris(IceVector3(p.x + kSlashDebrisFront * s, p.y + kSlashDebrisHigh, p.z), kSlashDebrisSpeed,
                              kWallDebrisJitterX, kWallDebrisJitterY, -s, getPlacement());
    }
    if (cStageEvent* event = getStageEvent())
    {
        event->cameraShake(kSlashShake, kSlashShakeFrames);
    }
    ICE_CO_CALL(&cBs10::waitProc, new IceCoArgswaitProc(kSlashLandWait));
    {
        const int32_t value = kAttackTable[static_cast<size_t>(mAttackCursor & 15)];
        mAttackCursor = (mAttackCursor + 1) & 15;
        startState(attackFor(value));
    }
    ICE_CO_END();
    ICE_CO_FINISH();
}

bool cBs10::violenceSickle(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mAction = kActionViolenceSickle;
    startStream(&cBs10::amuletShot);
    ICE_CO_CALL(&cBs10::chainMove, new IceCoArgs);
    clearFlag(kAmuletDropping);
    setMotion(cBs10Names::kScytheCharge);
    ICE_CO_CALL(&cBs10::waitProc, new IceCoArgswaitProc(kSickleChargeWait));
    setMotion(cBs10Names::kScytheStandby);
    ICE_CO_CALL(&cBs10::waitProc, new IceCoArgswaitProc(kSickleStandbyWait));
    {
        const IceVector3 from = getPos();
        const IceVector3 cam = cBsKit::cameraPos();
        const IceVector3 to(cam.x - kSickleAimFront * facingSign(), cam.y - kSickleAimBelow, cam.z);
        // Not normalised: the wave's vector reaches the aim point.
        if (cEshBs10Control* control = getShotControl())
        {
            (void)control->createSickleWave(from, to - from);
        }
    }
    setMotion(cBs10Names::kScytheAttack);
    playActionSound(kSoundSickle, kVoice1);
    ICE_CO_CALL(&cBs10::waitProc, new IceCoArgswaitProc(0.0f));
    ICE_CO_CALL(&cBs10::fallingMoveY, new IceCoArgsfallingMoveY(kSickleFallSpeed, kSickleFallGravity));
    setMotion(cBs10Names::kLanding);
    ICE_CO_CALL(&cBs10::waitProc, new IceCoArgswaitProc(kSickleLandingWait));
    if (cEshBs10Control* control = getShotControl())
    {
        control->setAmuletFlag(kAmuletBurst);
    }
    setMotion(cBs10Names::kStay);
    ICE_CO_CALL(&cBs10::waitProc, new IceCoArgswaitProc(kSickleBurstWait));
    if (cEshBs10Control* control = getShotControl())
    {
        control->setAmuletFlag(kAmuletEnd);
    }
    ICE_ENTER_STATE(&cBs10::wait);
    ICE_CO_FINISH();
}

bool cBs10::destructionBarrel(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mAction = kActionDestructionBarrel;
    startStream(&cBs10::amuletShot);
    ICE_CO_CALL(&cBs10::chainMove, new IceCoArgs);
    setMotion(cBs10Names::kFireStandby);
    ICE_CO_CALL(&cBs10::waitProc, new IceCoArgswaitProc(kBarrelStandbyWait));
    clearFlag(kFireLockedOn);
    startStream(&cBs10::fireShot);
    setMotion(cBs10Names::kFireAttackWall);
    while (!hasFlag(kFireLockedOn))
    {
        ICE_CO_YIELD();
    }
    ICE_CO_CALL(&cBs10::waitProc, new IceCoArgswaitProc(kBarrelLockedWait));
    setMotion(cBs10Names::kFireAttackFall);
    ICE_CO_CALL(&cBs10::fallingLinearMoveY, new IceCoArgsfallingLinearMoveY(kBarrelSlideSpeed));
    setMotion(cBs10Names::kFireAttackGround);
    ICE_CO_CALL(&cBs10::waitProc, new IceCoArgswaitProc(kBarrelGroundWait));
    clearFlag(kFireActive);
    clearFlag(kFireLockedOn);
    setMotion(cBs10Names::kFireAttackEnd);
    while (isSeqPlaying())
    {
        ICE_CO_YIELD();
    }
    if (cEshBs10Control* control = getShotControl())
    {
        control->setAmuletFlag(kAmuletEnd);
    }
    setMotion(cBs10Names::kStay);
    ICE_CO_CALL(&cBs10::waitProc, new IceCoArgswaitProc(0.0f));
    ICE_ENTER_STATE(&cBs10::wait);
    ICE_CO_FINISH();
}

bool cBs10::slaughterArms(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float hoverY = 0.0f;
        float phase = 0.0f;
        float soundTimer = 0.0f;
        cWaitLimit landing;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mAction = kActionSlaughterArms;
    clearFlag(kHandsDone);
    clearFlag(kBladeCaught);
    setMotion(cBs10Names::kSpinJump);
    ICE_CO_CALL(&cBs10::bezier2Curve, makeArmsLeap(*this));
    setDirection(0);
    ICE_CO_CALL(&cBs10::waitProc, new IceCoArgswaitProc(kArmsHoverWait));
    if (cEshBs10Control* control = getShotControl())
    {
        (void)control->startBlade(getPos());
    }
    lo->hoverY = cBsKit::cameraPos().y + kArmsHoverHigh;
    setMotionChannelEntry(IceObjMotion::kPosY, kArmsDescent, kCycleEndless);
    setMotion(cBs10Names::kHandStay);
    for (;;)
    {
        {
            const float dy = getMotion().getDelta().y;
            if (lo->hoverY >= getPos().y + dy)
            {
                getMotion().stopChannel(IceObjMotion::kPosY);
                // This frame's step is still to be taken: stand where it ends on the hover height.
                IceVector3 p = getPos();
                p.y = lo->hoverY - dy;
                setPosition(p);
                break;
            }
        }
        ICE_CO_YIELD();
    }
    setMotion(cBs10Names::kHandCharge);
    lo->phase = kArmsChargeFrames;
    lo->soundTimer = 0.0f;
    while (lo->phase > 0.0f)
    {
        lo->phase -= getTimeStep();
        lo->soundTimer -= getTimeStep();
        if (lo->soundTimer <= 0.0f)
        {
            lo->soundTimer = kArmsChargeSoundPeriod;
            playActionSound(kSoundCharge, kVoice3);
        }
        ICE_CO_YIELD();
    }
    setMotion(cBs10Names::kHandAttack);
    ICE_CO_CALL(&cBs10::waitProc, new IceCoArgswaitProc(kArmsAttackWait));
    if (cEshBs10Control* control = getShotControl())
    {
        control->bladeAttack();
    }
    ICE_CO_CALL(&cBs10::waitProc, new IceCoArgswaitProc(kArmsHandsFrames));
    setFlag(kHandsDone);
    ICE_CO_CALL(&cBs10::waitProc, new IceCoArgswaitProc(kArmsCatchWait));
    setMotion(cBs10Names::kHandBladeCatch);
    while (isSeqPlaying())
    {
        ICE_CO_YIELD();
    }
    setFlag(kBladeCaught);
    if (cEshBs10Control* control = getShotControl())
    {
        control->retractHands();
    }
    launchCoroutine(&cBs10::fallingMoveY, new IceCoArgsfallingMoveY(kArmsFallSpeed, kArmsFallGravity),
                    kGroupRuns);
    if (cEshBs10Control* control = getShotControl())
    {
        control->endBlade();
    }
    setMotion(cBs10Names::kHandLanding);
    while (isSeqPlaying())
    {
        ICE_CO_YIELD();
    }
    lo->landing.start(kLandingLimit, "cBs10", "its landing after the arms");
    while (isOnGroundFlag() == 0 && !lo->landing.expired())
    {
        ICE_CO_YIELD();
    }
    ICE_CO_CALL(&cBs10::waitProc, new IceCoArgswaitProc(kArmsLandedWait));
    setDirection(getDirectionToPlayer());
    setMotion(cBs10Names::kStay);
    ICE_CO_CALL(&cBs10::waitProc, new IceCoArgswaitProc(0.0f));
    ICE_ENTER_STATE(&cBs10::wait);
    ICE_CO_FINISH();
}

namespace
{
constexpr uint32_t kBs10Types[] = {cBs10::kType};
constexpr uint32_t kBs10Sounds[] = {
    cBs10::kSoundThrow,           cBs10::kSoundFire,             cBs10::kSoundAction1,
    cBs10::kSoundCatchA,          cBs10::kSoundCatchB,           cBs10::kSoundLanding,
    cBs10::kSoundDashEnd,         kSoundWallLanding,             kSoundSickle,
    kSoundCharge,                 cBs10Finale::kSoundScytheA,    cBs10Finale::kSoundScytheB,
    cBs10Finale::kSoundSkulls,    cBs10Finale::kSoundSkullFire,  cBs10Finale::kSoundStandby,
    cBs10Finale::kSoundSlash,     cBs10Finale::kSoundFall,       cBs10Finale::kSoundLaugh,
    cBs10Finale::kSoundKill,      cEffBs10AppSword::kSound,      cEshBs10Amulet::kSoundArmed,
    cEshBs10Amulet::kSoundBurst,  cEshBs10Blade::kSoundLanding,  cEshBs10Chain::kSoundLaunch,
    cEshBs10Chain::kSoundWall,    cEshBs10Fire::kSoundQuenched,  cEshBs10SkullFire::kSoundDestroyed,
    cEshBs10Hand::kSoundRumble,   cEshBs10Hand::kSoundSink};
// Its room's director plays the character copies around the fight.
constexpr const cUnitSheet* kBs10Uses[] = {&cUnitSheets::kBossBase, &cUnitSheets::kGmkBs10};
} // namespace

const cUnitSheet cUnitSheets::kBs10 = {"boss 10", kBs10Types, kBs10Sounds, kBs10Uses, {}};
