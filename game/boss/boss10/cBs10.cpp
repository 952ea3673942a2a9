/*
 * Boss 10's body. The constructor attaches a director and a shot controller as child works and
 * keeps weak links to them. setMotion picks each motion's sprite offset and hit parameter. Each
 * frame postProc applies the motion's position delta, guided by the flags mFallLimited, mHoldX and
 * mHoldY, which straightMoveX and fallingMoveY set when their moves end. app plays the intro demo
 * and then enters wait. Attack streams (the amulet and fire shots) run one at a time in
 * kGroupStreams and talk with the states that start them through flags. Either side may clear a
 * flag to end a stream.
 */
#include "game/boss/boss10/cBs10.h"

#include "engine/core/IceCoroutine.h"
#include "game/boss/boss10/cEffBs10.h"
#include "game/boss/boss10/cEshBs10Control.h"
#include "game/boss/boss10/cGmkBs10Control.h"
#include "game/boss/cBsKit.h"
#include "game/framework/cMissingData.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/cWaitLimit.h"
#include "game/framework/sApplication.h"
#include "game/gimmick/cGmkDebris.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace
{
constexpr cHitWork::MoveBody kMoveBody = {14.0f, 24.0f, 2, 2, cBs10::kGroundMask};
constexpr IceObjAdjust::Shape kAdjustShape = {0.0f, 12.0f, 14.0f, 24.0f};
const IceVector3 kCenterOffset{0.0f, 32.0f, 0.0f};
constexpr cActWork::ViewRect kViewRect = {0, 0, 32, 32};
constexpr float kEndless = std::numeric_limits<float>::max();
/// The fire shots are the enemy shots of this attack group.
constexpr int32_t kOwnFireGroup = 3;

// These are three contiguous ranges of the motion table. Every motion in them is drawn shifted by
// kWallMotionOffsetX.
bool isWallMotion(int32_t index)
{
    return (index >= cBs10Names::kWallLanding && index <= cBs10Names::kWallChainShot) ||
           (index >= cBs10Names::kScytheCharge && index <= cBs10Names::kScytheAttack) ||
           (index >= cBs10Names::kFireStandby && index <= cBs10Names::kFireAttackFall);
}

/// Whether `index` is in the motion table; an index outside it is logged.
bool isMotionIndex(int32_t index)
{
    if (index >= 0 && index < cBs10Names::kMotionCount)
    {
        return true;
    }
    std::fprintf(stderr, "game: boss 10 has no motion %d (its table runs 0-%d); nothing plays.\n", index,
                 cBs10Names::kMotionCount - 1);
    return false;
}

/// The debris's pieces: a burst that leaves out a piece its set lacks.
class cBs10WallDebris : public cGmkBrokenPiece
{
public:
    explicit cBs10WallDebris(uint32_t spawnParam) : cGmkBrokenPiece(spawnParam) {}
    ~cBs10WallDebris() override = default;
};
} // namespace

IceSetObjInfo cBs10::typeRow()
{
    return makeRow<cBs10>();
}

cWork* cBs10::makeShotControl(cBs10& owner)
{
    return cEshBs10Control::create(owner);
}

cWork* cBs10::makeDirector(cBs10& owner)
{
    return cGmkBs10Control::create(owner);
}

const cBsCommonBaseWork::cParamRow cBs10::kParams = {.typeIndex = kTypeIndex,
                                                     .hitParamId = kHitParamId,
                                                     .spriteFile = kSpriteFile,
                                                     .moveBody = kMoveBody,
                                                     .adjustShape = kAdjustShape,
                                                     .centerOffset = kCenterOffset,
                                                     .viewRect = kViewRect,
                                                     .initialDirection = 0};

cBs10::cBs10(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
             uint32_t spawnParam)
    : cBsCommonBaseWork(pos, flags, p1, p2, p3, spawnParam, cBs10Names::kMotions.data(),
                        static_cast<int>(cBs10Names::kMotions.size()), kParams)
{
    // The director is attached before the shot controller. The controller becomes a child and is
    // linked only if its create returns one.
    attachDirector(makeDirector(*this));
    if (cWork* control = makeShotControl(*this))
    {
        addChildWork(control, nullptr);
        mShotControl = control;
    }
    sApplication* app = sApplication::instance();
    // Only the low 4 bits are kept, so the attack cursor starts between 0 and 15. Without an
    // application it starts at 0.
    mAttackCursor = static_cast<int32_t>((app != nullptr ? app->random(0) : 0u) & 15u);
    setSpeedLimitY(kMaxStepY);
}

cBs10::~cBs10()
{
    // The weak links are cut before the base destructor runs.
    mDirector.unlink();
    mShotControl.unlink();
    mAppSword.unlink();
}

uint32_t cBs10::getMotionHash(int32_t index) const
{
    if (!isMotionIndex(index))
    {
        // An index outside the table has already been logged, and 0 is returned as the hash.
        return 0;
    }
    return cBs10Names::kMotions[static_cast<size_t>(index)];
}

// ---- Hits ----

bool cBs10::canHitTarget(cHitWork* attacker, const IceHitRecord& record)
{
    // The base rules come first. After them, only enemy shots of attack group 3 are refused, so
    // the boss's own fire passes through it.
    if (!cBsWork::canHitTarget(attacker, record))
    {
        return false;
    }
    return attacker->getType() != kKindEnemyShot || attacker->getHitParams().attackGroup != kOwnFireGroup;
}

bool cBs10::reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result)
{
    const auto* partnerParams = static_cast<const cHitParams*>(record.other.params);
    cHitWork* attacker = partnerParams != nullptr ? partnerParams->getWork() : nullptr;
    if (attacker != nullptr && attacker->getType() == kKindPlayer)
    {
        // A player attacker gives the side from the sign of its x scale: a negative scale gives
        // −1.
        mHitSide = attacker->getMotion().getValue(IceObjMotion::kScaleX) < 0.0f ? -1.0f : 1.0f;
    }
    else
    {
        // Any other attacker uses the overlap centre: a boss left of the centre gets −1.
        mHitSide = getPos().x < getHitOverlapCenter(record).x ? -1.0f : 1.0f;
    }
    return cActWork::reactToDamage(record, newContact, result);
}

void cBs10::onKilled(const LastHit& /*lastHit*/)
{
    // A boss still hittable after its kill is killed again by every hit: the death starts once.
    if (mAction >= kActionDeathReaction)
    {
        // This relies on every death action numbering at or above kActionDeathReaction.
        return;
    }
    mAction = kActionDeathReaction;
    if (iBs10Director* director = getDirector())
    {
        // The director learns of the death before the death state starts.
        director->startDeathReaction();
    }
    startState(&cBs10::deathReaction);
}

// ---- Helpers ----

IceVector3 cBs10::motionOffset(int32_t index)
{
    return isWallMotion(index) ? IceVector3(kWallMotionOffsetX, 0.0f, 0.0f) : IceVector3();
}

int32_t cBs10::hitParamFor(int32_t index)
{
    // Dash and dash end share the dash parameter, and spin jump uses the spin parameter. Every
    // other motion uses the default kHitParamId.
    if (index == cBs10Names::kDash || index == cBs10Names::kDashEnd)
    {
        return kHitParamDash;
    }
    return index == cBs10Names::kSpinJump ? kHitParamSpin : kHitParamId;
}

void cBs10::setMotion(int32_t index)
{
    if (!isMotionIndex(index))
    {
        return;
    }
    // Asking again for the current motion is ignored, so calling this every frame does not restart
    // it.
    if (index == mMotionIndex)
    {
        return;
    }
    mMotionIndex = index;
    (void)playMotionIndex(index, true);
    getSeq().setPos(motionOffset(index));
    const int32_t id = hitParamFor(index);
    // The parameter id is set only when it changes.
    if (getHitParams().paramId != id)
    {
        setParamId(id);
    }
}

bool cBs10::isSeqPlaying() const
{
    return !isMotionDone();
}

cEshBs10Control* cBs10::getShotControl() const
{
    // The cast gives null once the link has ended or points at another type. Every caller checks
    // for that.
    return dynamic_cast<cEshBs10Control*>(mShotControl.get());
}

void cBs10::attachDirector(cWork* director)
{
    if (director != nullptr)
    {
        addChildWork(director, nullptr);
        mDirector = director;
    }
}

iBs10Director* cBs10::getDirector() const
{
    return dynamic_cast<iBs10Director*>(mDirector.get());
}

void cBs10::faceCameraCentre()
{
    // The boss gets direction 1 when the camera is to its left, and 0 otherwise.
    setDirection(cBsKit::cameraPos().x < getPos().x ? 1 : 0);
}

IceVector3 cBs10::getChainAnchorPos()
{
    const IceVector3 p = getPos();
    // The anchor adds the current motion's wall offset, so it follows the shifted drawing.
    const float front = motionOffset(mMotionIndex).x + kChainAnchorFront;
    return {p.x - facingSign() * front, p.y + kChainAnchorHigh, p.z};
}

IceVector3 cBs10::getMuzzlePos()
{
    const IceVector3 p = getPos();
    return {p.x - facingSign() * kMuzzleFront, p.y + kMuzzleHigh, p.z};
}

IceVector3 cBs10::dirFromAngle(float angle)
{
    // The angle is in radians and gives a unit vector in the x-y plane.
    return {std::cos(angle), std::sin(angle), 0.0f};
}

bool cBs10::shouldDieNormally() const
{
    if (getVital() != 0)
    {
        return false;
    }
    iBs10Director* director = getDirector();
    // A normal death needs vital 0 and either no director or an unbroken chant.
    return director == nullptr || !director->isOstricChantBroken();
}

cWork* spawnWallDebris(const IceVector3& position, float speed, float jitterX, float jitterY, float sign,
                       uint32_t spawnParam)
{
    // The debris description lives on the stack and is thrown up and towards `sign`. It is then
    // launched as cBs10WallDebris pieces.
    cGmkDebris debris(cBs10::kSpriteFile, cBs10Names::kDebrisMotions, cBs10Names::kDebrisMotions.size(),
                      cGmkDebris::kUp, position, 0.0f);
    debris.setThrow(IceVector3(sign, 1.0f, 0.0f), speed)
        .setJitter(jitterX, jitterY)
        .setSpread(cBs10::kDebrisSpread)
        .setSpeedVariance(cBs10::kDebrisSpeedVariance)
        .setMode(cEffBrokenPiece::kModeFree)
        .setLife(-1.0f)
        .setMirror(true, false)
        .setBounce(0.0f);
    return cGmkBrokenPiece::launch<cBs10WallDebris>(debris, spawnParam);
}

cActWork::IceCoArgsbezier2Curve* cBs10::makeAppLeap()
{
    const IceVector3 p0 = getPos();
    bool found = false;
    // The landing x is the camera's x plus kLeapInset. Ground is sought there from the boss's own
    // height; if none is found, the boss lands at its current height.
    const float landX = cBsKit::cameraPos().x + kLeapInset;
    const float ground = findGround(IceVector3(landX, p0.y, p0.z), kGroundMask, found);
    return makeLeap(IceVector3(landX, found ? ground : p0.y, p0.z), p0.y + kLeapRise, kLeapFrames);
}

cActWork::IceCoArgsbezier2Curve* cBs10::makeLeap(const IceVector3& to, float controlY, float frames)
{
    auto* leap = new IceCoArgsbezier2Curve;
    leap->p0 = getPos();
    // The control point sits halfway along x at controlY. Example: p0.x 100 and to.x 300 give
    // control.x 200.
    leap->control = IceVector3(leap->p0.x + (to.x - leap->p0.x) / 2.0f, controlY, leap->p0.z);
    leap->p2 = to;
    leap->duration = frames;
    leap->passThrough = false;
    return leap;
}

// ---- Coroutines ----

bool cBs10::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            IceVector3 move = getMotion().getDelta();
            // While a fall is limited, a downward step larger than kFallLimit is cut to
            // −kFallLimit.
            if (mFallLimited != 0 && move.y < -kFallLimit)
            {
                move.y = -kFallLimit;
            }
            if (mHoldX != 0)
            {
                // A finished run stands on its target: the step still handed out is dropped.
                move.x = 0.0f;
                mHoldX = 0;
            }
            if (mHoldY != 0)
            {
                // A fall that ended after this work's move (a fall run beside the state) still has its
                // last step handed out, unlimited: it would take the boss through the floor.
                move.y = 0.0f;
                mHoldY = 0;
            }
            // The move, with its limits applied, goes through the map collision with the current
            // ground flag.
            movePosWithParams(move, getMoveBody(), isOnGroundFlag() != 0, true);
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBs10::app(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (getSeq().getObjSeq() == nullptr)
    {
        // A missing sprite set is reported, but the intro goes on and relies on motions counting
        // as ended.
        cMissingData::report("cBs10", "sprite set", kSpriteFile, "the boss is not drawn and its motions count as ended");
    }
    mAction = kActionApp;
    setDirection(0);
    // The boss waits for the intro state. If the battle is gone it stops waiting and plays the
    // demo at once.
    while (isBossStateNot(cStageEvent::kBossIntro) && !isBattleGone())
    {
        ICE_CO_YIELD();
    }
    ICE_CO_CALL(&cBs10::waitProc, new IceCoArgswaitProc(kAppStartWait));
    setMotion(cBs10Names::kDemoStartAction1);
    ICE_CO_CALL(&cBs10::waitProc, new IceCoArgswaitProc(kAppAction1Wait));
    playActionSound(kSoundAction1, kVoice1);
    while (isSeqPlaying())
    {
        ICE_CO_YIELD();
    }
    ICE_CO_CALL(&cBs10::waitProc, new IceCoArgswaitProc(kAppAfterAction1));
    setMotion(cBs10Names::kDemoStartAction2);
    ICE_CO_CALL(&cBs10::waitProc, new IceCoArgswaitProc(kAppAction2Wait));
    setMotion(cBs10Names::kDemoStartAction3);
    mAppSword = cEffBs10AppSword::create(this, kSwordStartTime);
    ICE_CO_CALL(&cBs10::waitProc, new IceCoArgswaitProc(kAppThrowWait));
    setMotion(cBs10Names::kDemoStartCatch0);
    // The boss holds the catch-ready motion until the sword is caught, has ended, or its link is
    // gone.
    for (;;)
    {
        {
            const auto* sword = dynamic_cast<cEffBs10AppSword*>(mAppSword.get());
            // A sword that has gone counts as caught.
            if (sword == nullptr || sword->isEndRequested() || sword->isCaught())
            {
                break;
            }
        }
        ICE_CO_YIELD();
    }
    setMotion(cBs10Names::kDemoStartCatch1);
    playActionSound(kSoundCatchA, kVoice1);
    playActionSound(kSoundCatchB, kVoice4);
    while (isSeqPlaying())
    {
        ICE_CO_YIELD();
    }
    ICE_CO_CALL(&cBs10::waitProc, new IceCoArgswaitProc(kAppCatch1Wait));
    setMotion(cBs10Names::kDemoStartCatch2);
    while (isSeqPlaying())
    {
        ICE_CO_YIELD();
    }
    ICE_CO_CALL(&cBs10::waitProc, new IceCoArgswaitProc(kAppCatch2Wait));
    // The amulet stream starts before the leap, so it can watch the leap's vertical velocity.
    startStream(&cBs10::appAmuletShot);
    setMotion(cBs10Names::kDemoStartSpinJump);
    // ICE_CO_CALL runs the whole curve before the landing steps.
    ICE_CO_CALL(&cBs10::bezier2Curve, makeAppLeap());
    (void)cEffBs10AppMantle::create(this);
    playActionSound(kSoundLanding, kVoice1);
    setDirection(1);
    setMotion(cBs10Names::kLanding);
    ICE_CO_CALL(&cBs10::waitProc, new IceCoArgswaitProc(kAppLandingWait));
    setMotion(cBs10Names::kSpinJumpStandby);
    ICE_CO_CALL(&cBs10::waitProc, new IceCoArgswaitProc(kAppSpinStandbyWait));
    setMotion(cBs10Names::kDashEnd);
    playActionSound(kSoundDashEnd, kVoice1);
    ICE_CO_CALL(&cBs10::waitProc, new IceCoArgswaitProc(kAppDashEndWait));
    setMotion(cBs10Names::kStay);
    // The boss declares itself appeared, then idles until the fight state or until the battle is
    // gone.
    setBossStateAppear();
    while (!isBattleGone() && getBossState() != cStageEvent::kBossFight)
    {
        ICE_CO_YIELD();
    }
    ICE_ENTER_STATE(&cBs10::wait);
    ICE_CO_FINISH();
}

void cBs10::startStream(bool (cBs10::*body)(IceContext&, IceContext::Stack&))
{
    // Killing the group first keeps at most one stream running.
    killTaskGroup(kGroupStreams);
    launchCoroutine(body, new IceCoArgs, kGroupStreams);
}

bool cBs10::appAmuletShot(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    setFlag(kAppAmuletPending);
    // The flag is cleared after the throw. Clearing it from outside ends the stream unthrown.
    while (hasFlag(kAppAmuletPending))
    {
        // The leap has stopped rising: the amulets leave now.
        if (getVelocity().y <= 0.0f)
        {
            if (iBs10Director* director = getDirector())
            {
                playActionSound(kSoundThrow, kVoice3);
                const IceVector3 from = getCenterPos();
                cEshBs10Control* control = getShotControl();
                IceVector3 target;
                // Each partner's position is asked for separately, so a missing partner only skips
                // its own amulet.
                if (control != nullptr && director->getOstricPos(target))
                {
                    (void)control->createAppAmulet(from, target - from);
                }
                if (control != nullptr && director->getVekkelPos(target))
                {
                    (void)control->createAppAmulet(from, target - from);
                }
            }
            clearFlag(kAppAmuletPending);
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBs10::amuletShot(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t count = 0;
        float mark = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    lo->count = 0;
    // The first drop mark is offset from the camera's x by kAmuletFirstMark towards the facing
    // sign.
    lo->mark = cBsKit::cameraPos().x + kAmuletFirstMark * facingSign();
    setFlag(kAmuletDropping);
    while (hasFlag(kAmuletDropping))
    {
        {
            const float x = getPos().x;
            // Facing 1 counts a mark as passed once x ≤ mark; facing 0 once x ≥ mark.
            const bool passed = getDirection() == 1 ? lo->mark >= x : lo->mark <= x;
            if (passed)
            {
                playActionSound(kSoundThrow, kVoice3);
                const IceVector3 centre = getCenterPos();
                if (cEshBs10Control* control = getShotControl())
                {
                    (void)control->createAmulet(IceVector3(lo->mark, centre.y, centre.z));
                }
                // Each drop moves the mark back by one step. After kAmuletDrops drops the flag
                // clears and the stream ends.
                lo->mark -= kAmuletMarkStep * facingSign();
                ++lo->count;
                if (lo->count >= kAmuletDrops)
                {
                    clearFlag(kAmuletDropping);
                }
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBs10::fireShot(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float timer = 0.0f;
        float angle = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    lo->timer = 0.0f;
    {
        const IceVector3 muzzle = getMuzzlePos();
        const IceVector3 cam = cBsKit::cameraPos();
        const IceVector3 first =
            (IceVector3(cam.x + kFireFirstAimX * facingSign(), cam.y + kFireFirstAimY, cam.z) - muzzle).normalized();
        lo->angle = std::atan2(first.y, first.x);
    }
    setFlag(kFireActive);
    clearFlag(kFireLockedOn);
    while (hasFlag(kFireActive))
    {
        // The timer starts at 0, so the first shot leaves on the first frame.
        lo->timer -= getTimeStep();
        if (lo->timer <= 0.0f)
        {
            lo->timer = kFireInterval;
            const IceVector3 muzzle = getMuzzlePos();
            iBs10Director* director = getDirector();
            IceVector3 aim;
            if (director != nullptr && director->getAimPos(aim))
            {
                const float ux = std::cos(lo->angle);
                const float uy = std::sin(lo->angle);
                const IceVector3 t = (aim - muzzle).normalized();
                // This is the signed angle from the current direction to the target, atan2(cross,
                // dot). Example: u = (1,0) and t = (0,1) give π/2, which is then clamped to
                // kFireTurn.
                float delta = std::atan2(ux * t.y - uy * t.x, ux * t.x + uy * t.y);
                if (delta > kFireTurn)
                {
                    delta = kFireTurn;
                }
                else if (delta < -kFireTurn)
                {
                    delta = -kFireTurn;
                }
                else
                {
                    // Only a turn that fits within kFireTurn counts as locked on.
                    setFlag(kFireLockedOn);
                }
                lo->angle += delta;
            }
            else
            {
                // Nothing to turn to: the fire is as locked on as it will ever be, so the attack waiting for
                // the lock goes on, firing straight.
                setFlag(kFireLockedOn);
            }
            if (cEshBs10Control* control = getShotControl())
            {
                (void)control->createFire(muzzle, IceVector3(std::cos(lo->angle), std::sin(lo->angle), 0.0f));
            }
            playActionSound(kSoundFire, kVoice1);
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBs10::straightMoveX(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float stopTimer = -1.0f;
        bool atWall = false;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsstraightMoveX);
    lo->stopTimer = -1.0f;
    // Direction 0 runs towards +x at `speed`; direction 1 runs towards −x.
    setMotionChannel(IceObjMotion::kPosX, args->direction == 0 ? args->speed : -args->speed, 0.0f, kEndless);
    for (;;)
    {
        {
            const float dx = getMotion().getDelta().x;
            const float x = getPos().x;
            if (isWallLeft() != 0 || isWallRight() != 0)
            {
                lo->atWall = true;
                break;
            }
            // The run ends when the step about to be applied would reach or pass the target.
            if (args->direction == 0 ? x + dx >= args->targetX : x + dx <= args->targetX)
            {
                break;
            }
            if (hasFlag2(kBrakeRequest))
            {
                clearFlag2(kBrakeRequest);
                // The step handed out is still to come: the brake starts from where it ends.
                const float left = args->targetX - (x + dx);
                // Already there, or not moving: nothing to brake (the stop time would not be a number).
                if (left == 0.0f || dx == 0.0f)
                {
                    break;
                }
                // The deceleration solves v² = 2as so the boss stops on the target. Example: dx 4
                // and left 8 give a = −1 and a stop time of 4 frames.
                const float a = dx * dx / (-2.0f * left);
                setMotionChannel(IceObjMotion::kPosX, dx, a, kEndless);
                lo->stopTimer = -(dx / a);
            }
            if (lo->stopTimer > 0.0f)
            {
                lo->stopTimer -= getTimeStep();
                if (lo->stopTimer <= 0.0f)
                {
                    break;
                }
            }
        }
        ICE_CO_YIELD();
    }
    // A brake request that arrived too late is dropped, so it cannot affect the next run.
    clearFlag2(kBrakeRequest);
    getMotion().stopChannel(IceObjMotion::kPosX);
    // A wall ends the run where the boss stands against it (a target beyond the wall would put it inside).
    if (!lo->atWall)
    {
        IceVector3 p = getPos();
        p.x = args->targetX;
        setPosition(p);
    }
    // postProc would still apply the step already handed out, and this flag drops it.
    mHoldX = 1;
    ICE_CO_FINISH();
}

bool cBs10::chainMove(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    setMotion(cBs10Names::kWallChainShot);
    if (cEshBs10Control* control = getShotControl())
    {
        (void)control->startChain();
    }
    // Without a controller there is no chain to wait for.
    while (getShotControl() != nullptr && !getShotControl()->isChainStopped())
    {
        ICE_CO_YIELD();
    }
    setMotion(cBs10Names::kChainMove);
    // The run heads for kWallPoint from the camera's x, on the side opposite the facing sign.
    ICE_CO_CALL(&cBs10::straightMoveX,
                new IceCoArgsstraightMoveX(getDirection(), cBsKit::cameraPos().x - kWallPoint * facingSign(),
                                           kChainRunSpeed));
    faceCameraCentre();
    if (cEshBs10Control* control = getShotControl())
    {
        // The chain ends only after the run and the turn back to the camera's centre.
        control->endChain();
    }
    setMotion(cBs10Names::kWallLanding);
    while (isSeqPlaying())
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBs10::fallingMoveY(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        cWaitLimit landing;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsfallingMoveY);
    setOnGroundFlag(0);
    // The map contacts are reset, keeping the current isWallRight and isWallLeft values and
    // passing 0 for the other two.
    setMapContacts(isWallRight(), isWallLeft(), 0, 0);
    setMotionChannel(IceObjMotion::kPosY, args->velocity, args->acceleration, kEndless);
    mFallLimited = 1;
    // A hop starts on the ground and stays there for the frame before its first step: only a boss that is
    // no longer rising has landed.
    lo->landing.start(kLandingLimit, "cBs10", "a fall to land");
    // The fall goes on while the boss is airborne with no floor or ceiling contact, or still
    // rising under no ceiling. It stops early when the landing watchdog expires.
    while (((isOnGroundFlag() == 0 && isFloor() == 0 && isCeiling() == 0) ||
            (isCeiling() == 0 && getMotionVelocity(IceObjMotion::kPosY) > 0.0f)) &&
           !lo->landing.expired())
    {
        ICE_CO_YIELD();
    }
    getMotion().stopChannel(IceObjMotion::kPosY);
    mFallLimited = 0;
    // mHoldY drops the last unlimited step that postProc would still apply.
    mHoldY = 1;
    ICE_CO_END();
    ICE_CO_CLEANUP();
    // The cleanup resets the limit even when the coroutine is killed mid-fall.
    mFallLimited = 0;
    ICE_CO_FINISH();
}

bool cBs10::fallingLinearMoveY(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsfallingLinearMoveY);
    // The linear fall is the same fall with zero acceleration.
    ICE_CO_CALL(&cBs10::fallingMoveY, new IceCoArgsfallingMoveY(args->velocity, 0.0f));
    ICE_CO_FINISH();
}
