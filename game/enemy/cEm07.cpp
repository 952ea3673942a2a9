/*
 * Runs enemy 07, a flyer that hides until the player enters its appear zone and then chases the
 * player through the air, as a chain of coroutine states switched by startState. app leads to
 * chase. A new contact with the player sends it to stay, a damaging hit on the thin form runs
 * bendBack then fat, and onKilled starts die unless the flyer is frozen. The flags mIsFat, mIsDead
 * and mIsBending are shared by the hit callbacks and the states and decide which switches may
 * happen. mLastHitPos carries the last damaging hit to the death effect. The chase steers by
 * setting the velocity and acceleration channels of the motion animator, not positions.
 */
#include "game/enemy/cEm07.h"

#include "engine/core/IceCoroutine.h"
#include "game/actor/cEffVfxCmm.h"
#include "game/enemy/cEmKit.h"
#include "game/enemy/cEmPlayerView.h"
#include "game/framework/cUnitSheet.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

namespace
{
constexpr float kEm07Endless = std::numeric_limits<float>::max();
constexpr float kPi = std::numbers::pi_v<float>;

/// Where each debris piece starts, relative to the flyer, and the angle it is thrown at (radians, y up).
const std::array<IceVector3, cEm07::kFatPieces> kPieceOffsets = {{
    IceVector3(-3.0f, 11.0f, 0.0f),
    IceVector3(24.0f, -16.0f, 0.0f),
    IceVector3(-10.0f, -20.0f, 0.0f),
    IceVector3(16.0f, 17.0f, 0.0f),
    IceVector3(-19.0f, 15.0f, 0.0f),
}};
// Index i here belongs with offset i in kPieceOffsets.
constexpr std::array<float, cEm07::kFatPieces> kPieceAngles = {-3.0f * kPi / 4.0f, 0.0f, -5.0f * kPi / 4.0f,
                                                               -kPi / 4.0f, kPi / 4.0f};

/// A speed in pixels per second as a channel velocity of this frame.
float channelSpeed(cWork& work, float pxPerSecond)
{
    // At a time step of 1, kChaseSpeedX of 78 gives 78 * 1 / 60 = 1.3 pixels a frame; a longer
    // step scales it in proportion.
    return pxPerSecond * work.getTimeStep() / 60.0f;
}
} // namespace

// ---- cEm07 ----

cEm07::cEm07(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
    : cEmCommonBaseWork(pos, flags, p1, p2, p3, layerData, cEm07Names::kMotions.data(),
                        static_cast<int>(cEm07Names::kMotions.size()), &kRecord)
{
    setHitEffectKind(kEffectBlood);
    startChkDieScreenOut();
    faceByFlags();
    // Hidden and harmless until it comes out.
    clearHitFlags(kHitActive);
}

// With the enemy at x 100, the zones for the player's x are: mode 0, 12..100; mode 1, 100..188;
// mode 2, 172..276; mode 3, -76..28.
bool cEm07::isPlayerInAppearRange(const cEmWork& enemy)
{
    cEmPlayerView::cView player;
    if (!cEmPlayerView::look(player) || !player.active)
    {
        return false;
    }
    const float x = enemy.getLocalMatrix().getTranslation().x;
    const float p = player.bodyCenter.x;
    switch (enemy.getFlags())
    {
        case 0:
            return x - kNearZone <= p && p <= x;
        case 1:
            return x <= p && p <= x + kNearZone;
        case 2:
            return x + kFarZoneFrom <= p && p <= x + kFarZoneTo;
        case 3:
            return x - kFarZoneTo <= p && p <= x - kFarZoneFrom;
        default:
            return true;
    }
}

void cEm07::turnToPlayer()
{
    setDirection(cEmPlayerView::facingFrom(getPos().x));
}

void cEm07::playFormMotion(int32_t thin, int32_t fat)
{
    (void)playMotionIndex(mIsFat != 0 ? fat : thin, true);
}

float cEm07::getChaseTargetY() const
{
    cEmPlayerView::cView player;
    if (!cEmPlayerView::look(player))
    {
        return 0.0f;
    }
    // A body 16 tall, which is below kHomingHeight 22, is homed on at its centre; a taller body is
    // homed on at feet y + 22.
    return player.bodyHeight < kHomingHeight ? player.bodyCenter.y : player.position.y + kHomingHeight;
}

void cEm07::chaseStepX()
{
    cEmPlayerView::cView player;
    // A decision is made only once the timer is spent; between decisions the channel keeps the
    // velocity and acceleration last set.
    if (!cEmPlayerView::look(player) || mChaseX.timer > 0.0f)
    {
        return;
    }
    const int32_t before = mChaseX.direction;
    // Equal x counts as right, since only a strictly greater enemy x picks left.
    mChaseX.direction = getPos().x > player.position.x ? -1 : 1;
    mChaseX.timer = kDecisionX;
    // Axis is reset on each entry to chase, so the first decision of a chase waits 60 frames
    // instead of 30 and marks the axis as started.
    if (mChaseX.count == 0)
    {
        mChaseX.timer = kFirstDecisionX;
        mChaseX.count = 1;
    }
    const float target = static_cast<float>(mChaseX.direction) * channelSpeed(*this, kChaseSpeedX);
    // When the direction is the same as before, the speed is set at once with no acceleration; a
    // start from 0 or a reversal ramps instead.
    if (mChaseX.direction * before > 0)
    {
        setMotionChannel(IceObjMotion::kPosX, target, 0.0f, kEm07Endless);
        return;
    }
    // The animator runs twice a frame while chasing: the ramp reaches the target as the timer runs out.
    const float now = getMotionVelocity(IceObjMotion::kPosX);
    // Example from rest at the first decision: target 1.3, timer 60, acceleration 1.3 / 120,
    // applied 120 times over 60 frames, ending at 1.3.
    setMotionChannel(IceObjMotion::kPosX, now, (target - now) / (2.0f * mChaseX.timer), kEm07Endless);
}

void cEm07::chaseStepY()
{
    if (mChaseY.timer > 0.0f)
    {
        return;
    }
    cEmPlayerView::cView player;
    if (!cEmPlayerView::look(player))
    {
        return;
    }
    const int32_t before = mChaseY.direction;
    const float target = getChaseTargetY();
    const float y = getPos().y;
    float speed = 0.0f;
    if (target > y + kDeadZone)
    {
        mChaseY.direction = 1;
        speed = kRiseSpeed;
    }
    else if (target < y - kDeadZone)
    {
        mChaseY.direction = -1;
        speed = kSinkSpeed;
    }
    else
    {
        // Within kDeadZone of the target either way, the speed is 0, so the flyer holds its
        // height.
        mChaseY.direction = 0;
    }
    mChaseY.timer = kDecisionY;
    // A count of 0 marks the first decision since chase began, which never hovers. Otherwise a
    // start from 0 or a sign flip (direction * before <= 0) waits kHoverY frames at speed 0, while
    // keeping the same direction decides again after kDecisionY.
    if (mChaseY.count != 0 && mChaseY.direction != 0 && mChaseY.direction * before <= 0)
    {
        // It hovers before it starts to move up or down, or turns.
        mChaseY.timer = kHoverY;
        speed = 0.0f;
    }
    ++mChaseY.count;
    // Unlike the x channel, the vertical speed is set directly with no ramp; for example, 30 px/s
    // becomes 0.5 a frame at step 1.
    setMotionChannel(IceObjMotion::kPosY, static_cast<float>(mChaseY.direction) * channelSpeed(*this, speed),
                     0.0f, kEm07Endless);
}

// The range check is polled once a frame, so a flyer whose zone the player never enters stays
// hidden and out of the hit pass.
bool cEm07::app(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Without its sprites it could neither be seen nor hit: it leaves, to be placed again later.
    if (cEmKit::leaveWithoutSprites(*this, getObjSeq().getObjSeq(), "cEm07", getSpriteFile(), "the flyer"))
    {
        ICE_CO_END();
    }
    (void)playMotionIndex(kMotionAppearLoop, true);
    setVisible(false);
    while (!isPlayerInAppearRange(*this))
    {
        ICE_CO_YIELD();
    }
    setVisible(true);
    addHitFlags(kHitActive);
    getMotion().stopMove();
    faceByFlags();
    (void)playMotionIndex(kMotionAppearLoop, true);
    cEmKit::playSound(*this, {kSoundAppear, kSoundFlags});
    // The appear loop is held for kAppearPause frames before the appear motion, and the chase
    // starts only after that motion's sequence ends.
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kAppearPause));
    (void)playMotionIndex(kMotionAppear, true);
    ICE_CO_CALL(&cEmCommonBaseWork::seqEndWait, new IceCoArgs);
    startState(&cEm07::chase);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

// The loop never ends by itself; only a state started from the hit callbacks replaces it.
bool cEm07::chase(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    playFormMotion(kMotionStay0, kMotionStay1);
    // Zeroing the velocity and both Axis records makes the first x decision ramp from rest and
    // lets the first y decision skip the hover.
    setVelocity(IceVector3());
    mChaseX = Axis();
    mChaseY = Axis();
    for (;;)
    {
        chaseStepX();
        chaseStepY();
        // The work's post-process advances the animator again this frame: every acceleration acts twice.
        getMotion().update();
        turnToPlayer();
        mChaseX.timer -= getTimeStep();
        mChaseY.timer -= getTimeStep();
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm07::stay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    getMotion().stopMove();
    playFormMotion(kMotionStay0, kMotionStay1);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kStayFrames));
    startState(&cEm07::chase);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm07::bendBack(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float elapsed = 0.0f;
        float sign = 1.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    clearHitFlags(kHitActive);
    turnToPlayer();
    getMotion().stopMove();
    setVelocity(IceVector3());
    lo->elapsed = 0.0f;
    // sign is 1 when facing direction 0 and -1 otherwise; the push dx points against that facing,
    // away from the player it just turned to.
    lo->sign = getDirection() == 0 ? 1.0f : -1.0f;
    {
        // Decelerating to rest: from 2D / T under −2D / T², D covered in T frames.
        const float dx = -lo->sign * kBendDistanceX;
        const float dy = kBendDistanceY;
        // With D 56 and T 30, the start speed is 2*56/30 ≈ 3.73 and the acceleration is -2*56/900
        // ≈ -0.124, so the x speed reaches 0 after 30 animator steps, having covered 56 pixels.
        setMotionChannel(IceObjMotion::kPosX, 2.0f * dx / kBendFrames,
                         -2.0f * dx / (kBendFrames * kBendFrames), kEm07Endless);
        setMotionChannel(IceObjMotion::kPosY, 2.0f * dy / kBendFrames,
                         -2.0f * dy / (kBendFrames * kBendFrames), kEm07Endless);
    }
    for (;;)
    {
        lo->elapsed += getTimeStep();
        // Hits are accepted again once kBendImmunity frames have passed, even while the push is
        // still moving.
        if (lo->elapsed >= kBendImmunity && (getHitFlags() & kHitActive) == 0)
        {
            addHitFlags(kHitActive);
        }
        // The end comes when the x speed, measured along the push, reaches or passes 0; hits are
        // switched on here as well, in case the push ended before the immunity did.
        if (-lo->sign * getMotionVelocity(IceObjMotion::kPosX) <= 0.0f)
        {
            addHitFlags(kHitActive);
            startState(&cEm07::fat);
            ICE_CO_GUARD();
            ICE_CO_END();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEm07::fat(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    getMotion().stopMove();
    // The stay motion shows for one frame before the swelling motion.
    playFormMotion(kMotionStay0, kMotionStay1);
    ICE_CO_YIELD();
    (void)playMotionIndex(kMotionFat, true);
    cEmKit::playSound(*this, {kSoundFat, kSoundFlags});
    // mIsFat is set as the swelling starts, so a kill during the swelling already dies fat.
    mIsFat = 1;
    ICE_CO_CALL(&cEmCommonBaseWork::seqEndWait, new IceCoArgs);
    // mIsBending stays set until the swelling ends, so touching the player cannot interrupt it
    // with stay.
    mIsBending = 0;
    startState(&cEm07::chase);
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEm07::die(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    playFormMotion(kMotionDead0, kMotionDead1);
    if (mIsFat != 0)
    {
        cEmKit::playSound(*this, {kSoundFatDeath, kSoundFlags});
    }
    // Whole frames, whatever the time step.
    ICE_CO_SLEEP(kDeathFrames - 1);
    explode();
    // Pieces aimed downward are turned up off the floor's normal (reflect).
    (void)cEmKit::spawnDebris({.spriteSet = kSpriteSet,
                               .motions = std::span<const uint32_t>(cEm07Names::kDebris)
                                              .first(static_cast<size_t>(mIsFat != 0 ? kFatPieces : kPieces)),
                               .offsets = kPieceOffsets,
                               .angles = kPieceAngles,
                               .speed = kDebrisSpeed,
                               .spread = kDebrisSpread,
                               .speedVariance = kDebrisSpeedVariance,
                               .gravity = IceVector3(0.0f, kDebrisGravity, 0.0f),
                               .reflect = true},
                              getPos(), 1.0f, getPlacement());
    // The end request and the defeat come after the blast and debris, which are placed from the
    // flyer's position.
    requestEnd();
    stop(0);
    onDefeated(makeRewardBlock());
    ICE_CO_FINISH();
}

void cEm07::explode()
{
    const bool big = mIsFat != 0;
    cEffVfxCmm::Spawn request;
    request.kind = big ? kFatBlastKind : kBlastKind;
    request.owner = getPlacement();
    request.position = getPos();
    request.facing = 1.0f;
    request.drawLayer = kBlastDrawLayer;
    cEffVfxPlayer* handle = cEffVfxCmm::spawn(request);
    // The camera shakes even when no effect could be spawned, since the early return below comes
    // after it.
    shakeCameraVertical(big ? kFatShake : kShake, big ? kFatShakeFrames : kShakeFrames);
    cEffVfxBase* blast = handle != nullptr ? handle->getEffect() : nullptr;
    if (blast == nullptr)
    {
        return;
    }
    // The blast hurts the player as the flyer's body did: its animation's boxes become its hit boxes.
    blast->setParamId(kHitParamId);
    blast->setType(kKindEnemy);
    blast->getHitParams().attackGroup = kEnemySideHitGroup;
    blast->getHitParams().bodyGroup = kEnemySideHitGroup;
    if (IceObjSeq* seq = blast->getSeq())
    {
        blast->bindObjSeqHits(*seq);
    }
    blast->addHitFlags(kHitActive);
}

// A new contact with the player pauses the flyer in stay unless it is dead or knocked back; the
// base class handles the hit either way.
bool cEm07::onAttackHit(const IceHitRecord& record, bool newContact)
{
    if (newContact && mIsDead == 0 && mIsBending == 0)
    {
        startState(&cEm07::stay);
    }
    return cActWork::onAttackHit(record, newContact);
}

bool cEm07::reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result)
{
    // A dying flyer stays in the hit pass; its death is not interrupted.
    if (mIsDead == 0 && result.damage > 0)
    {
        // Freezing hits and hits on the fat form still record their position but do not knock the
        // flyer back; a hit on a thin flyer that is already bending starts bendBack again.
        if (!isFreezingHit(record) && mIsFat == 0)
        {
            mIsBending = 1;
            turnToPlayer();
            clearHitFlags(kHitActive);
            (void)playMotionIndex(kMotionHit, true);
            startState(&cEm07::bendBack);
        }
        // Kept for onKilled, which spawns the hit effect here instead of at the centre.
        mLastHitPos = IceVector3(record.other.centerX, record.other.centerY, 0.0f);
    }
    return cActWork::reactToDamage(record, newContact, result);
}

void cEm07::onKilled(const LastHit& /*lastHit*/)
{
    // It stays in the hit pass while it dies, and a hit at vital 0 is fatal again: only the first counts.
    if (mIsDead != 0)
    {
        return;
    }
    mIsDead = 1;
    // A frozen flyer skips the death state, the blast and the debris, and is defeated at once.
    if (isFrozen())
    {
        stop(0);
        onDefeated(makeRewardBlock());
        return;
    }
    // A recorded position of exactly (0, 0) counts as no hit, and the effect falls back to the
    // centre.
    const bool hitSomewhere = mLastHitPos.x != 0.0f || mLastHitPos.y != 0.0f;
    spawnHitEffect(getHitEffectKind(), hitSomewhere ? mLastHitPos : getCenterPos());
    getMotion().stopMove();
    startState(&cEm07::die);
}

// The fat form uses frozen2/frozen3 and the 32×32 block; the thin form uses frozen0/frozen1 and
// the 16×16 block.
void cEm07::makeFreezeInfo(FreezeParams& record)
{
    const bool big = mIsFat != 0;
    captureFreezeState(record, cEmKit::makeFreezeBlock(
                                   getObjSeq(), cEm07Names::kMotions[big ? kMotionFrozen2 : kMotionFrozen0],
                                   cEm07Names::kMotions[big ? kMotionFrozen3 : kMotionFrozen1],
                                   big ? kFatIceBlock : kIceBlock));
}

namespace
{
constexpr uint32_t kEm07Types[] = {cEm07::kType};
constexpr uint32_t kEm07Sounds[] = {cEm07::kSoundAppear, cEm07::kSoundFat, cEm07::kSoundFatDeath};
constexpr const cUnitSheet* kEm07Uses[] = {&cUnitSheets::kActorBase};
} // namespace

// Registers the unit's single type, the three sounds played here and its dependency on the actor
// base sheet.
const cUnitSheet cUnitSheets::kEm07 = {"enemy 07", kEm07Types, kEm07Sounds, kEm07Uses, {}};
