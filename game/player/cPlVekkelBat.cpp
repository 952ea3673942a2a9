// Vekkel's bat form: the steering, the weapon-point drain and the forced way back, the dash and the rise,
// the points won back by dash hits, the bat's damage reaction and the dash's after-images. Speeds are pixels
// per second and y grows upwards; frame timers lose the work's frame step.

#include "game/player/cPlVekkel.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/core/IceObjMotion.h"
#include "engine/world/IceObjSeq.h"
#include "game/framework/cGameData.h"

#include <algorithm>
#include <cmath>

namespace
{
// Sound group for both dash sounds: the action task group's value as an int.
constexpr int32_t kPlVekkelBatSoundGroup = static_cast<int32_t>(cWork::kGroupAction);
/// The frame step the dash's timer assumes when the player's own step is 0 (held in place).
constexpr float kNominalStep = 1.0f / 60.0f;
/// Game-data mode whose damage reaction keeps the jump instead of knocking back.
constexpr int32_t kModeNoKnockback = cGameData::kModeCasual;
} // namespace

// ---- Steering ----

void cPlVekkel::approachSpeed(float& speed, float input, float maximum, float acceleration, float deceleration,
                              float rest)
{
    // Moves `speed` toward a goal by at most rate × step and never past it. Input counts
    // ("driven") when it is nonzero and the speed is within `maximum`, or when it opposes the
    // current speed. Otherwise the speed eases to `rest` at `deceleration`. For example, speed 150
    // with input 1 and maximum 100 is not driven, so it decelerates toward rest until it is back
    // within 100, and then it is driven toward 100 again.
    const float dt = cPlBase::getTimeStep();
    const float target = input * maximum;
    const bool driven = (input != 0.0f && std::fabs(speed) <= maximum) || (speed > 0.0f && input < 0.0f) ||
                        (speed < 0.0f && input > 0.0f);
    const float goal = driven ? target : rest;
    const float rate = driven ? acceleration : deceleration;
    // With acceleration 600, step 1/60 and goal 100, speed 0 becomes 10; the max/min clamp keeps
    // it from overshooting the goal.
    if (speed > goal)
    {
        speed = std::max(speed - dt * rate, goal);
    }
    else if (speed < goal)
    {
        speed = std::min(speed + dt * rate, goal);
    }
}

// Per-frame steering of the bat. Damage turns it back into a human, and crouching stops it
// sideways. Flying and attack motions leave the speeds to their coroutines. Otherwise both axes
// follow the pad.
void cPlVekkel::updateBatControl()
{
    if ((stateFlags & kStateDamaged) != 0)
    {
        applyForm(kFormHuman);
        return;
    }
    if ((stateFlags & kStateCrouch) != 0)
    {
        velocityX = 0.0f;
        return;
    }
    if (isFlying() || (stateFlags & kStateAttackMotion) != 0)
    {
        if ((formFlags & kFormBatAttack) != 0 && velocityX != 0.0f)
        {
            const IceVector3 p = getPos();
            const float half = getBodyBox().width * 0.5f;
            // The probe sits one frame's move ahead at the leading side of the body box, at foot
            // height. At x 100, speed 300, step 1/60 and width 16, it lands at 100 + 5 + 8 = 113.
            correctDashCorner(
                {p.x + cPlBase::getTimeStep() * velocityX + (velocityX > 0.0f ? half : -half), p.y, p.z});
        }
        return;
    }
    if (hasHorizontalInput() && !isFacingLocked())
    {
        faceInputDirection();
    }
    approachSpeed(velocityX, inputCurrent.x, kBatSpeedX, kBatAcceleration, kBatDeceleration, 0.0f);
    // With no vertical input, the bat drifts toward kBatSinkSpeed instead of hovering at 0.
    approachSpeed(velocityY, inputCurrent.y, kBatSpeedY, kBatAcceleration, kBatDeceleration, kBatSinkSpeed);
}

// ---- The drain and the way back ----

bool cPlVekkel::co_updateFormBat(IceContext& ctx, IceContext::Stack& st)
{
    // Lives as long as the bat form. `drain` counts frames until the next weapon point is taken.
    struct IceCoLocalImpl : IceCoLocal
    {
        /// Frames.
        float drain = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    lo->drain = kDrainFrames;
    for (;;)
    {
        // While frozen nothing counts, so neither the drain nor the cooldown advances.
        if ((controlFlags & kControlFrozen) == 0)
        {
            if (currentForm != kFormBat)
            {
                ICE_CO_END();
            }
            // Draining waits while the bat is dead, transforming, dashing, rising or in an attack
            // motion.
            if (getVital() > 0 && (formFlags & (kFormTransforming | kFormBatAttack)) == 0 &&
                (stateFlags & kStateAttackMotion) == 0)
            {
                bool back = false;
                // Scripted or form-held bats never pay; they turn back as soon as there is room.
                if ((controlFlags & (kControlDemo | kControlFormHeld)) != 0)
                {
                    back = canLeaveBatForm();
                }
                else
                {
                    // Each time the count reaches 0, one point is taken and the count restarts.
                    // The bat therefore pays one point per kDrainFrames frames.
                    lo->drain -= IceWorkBase::getTimeStep();
                    if (lo->drain <= 0.0f)
                    {
                        if (getWeaponPoints() > 0)
                        {
                            consumeWeaponPoints(1);
                            lo->drain = kDrainFrames;
                        }
                        else if (canLeaveBatForm())
                        {
                            // Out of points and with room to stand: the forced return.
                            back = true;
                        }
                        else
                        {
                            // No room: tried again next frame.
                            lo->drain = 0.0f;
                        }
                    }
                    // The attack cooldown only runs down on frames that do not end the form.
                    if (!back)
                    {
                        countDownCooldown();
                    }
                }
                if (back)
                {
                    // The return plays out as the sub-attack coroutine, and this coroutine stops
                    // here.
                    startAttack(&cPlVekkel::co_postSubAttack);
                    ICE_CO_END();
                }
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// ---- Dash and rise ----

void cPlVekkel::beginBatAttack(int32_t paramId, bool hits)
{
    // Shared start of the dash and the rise. kFormBatAttack pauses the drain, lets dash hits give
    // points back and keeps the after-images growing. Each start costs kBatAttackCost points.
    formFlags |= kFormBatAttack;
    stateFlags |= kAttackStateStart;
    setParamId(paramId);
    // Only the dash carries an active hit.
    getHitParams().attackActive = hits ? 1 : 0;
    playMotion(kBat2, 0, 0.0f, 0);
    faceInputDirection();
    stateFlags |= kStateAttackHold;
    consumeWeaponPoints(kBatAttackCost);
}

bool cPlVekkel::co_postFormBatMainAttack(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        /// Frames.
        float t = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    beginBatAttack(kParamDash, true);
    startBatAfterImage(getDrawLayer());
    {
        // Both sounds go through one handle that is dropped at the end of the block.
        IceSSoundEng::IcePlayer::SPtr released;
        playSound(released, kSoundDash, 0x8003, 0.0f, kPlVekkelBatSoundGroup);
        playSound(released, kSoundDash2, 0x8001, 0.0f, kPlVekkelBatSoundGroup);
    }
    attackCooldown = kDashCooldown;
    {
        // The dash covers kDashDistance whatever the speed; a step of 0 counts as a normal frame.
        const float dt = cPlBase::getTimeStep();
        // The dash's length in frames is distance ÷ (speed × step). With a distance of 96, a speed
        // of 480 and a step of 1/60, that is 96 ÷ 8 = 12 frames. After that, `t` loses the work's
        // frame step on each pass.
        lo->t = kDashDistance / (kDashSpeed * (dt > 0.0f ? dt : kNominalStep));
    }
    for (;;)
    {
        // Each frame re-asserts no vertical speed, invincibility and full speed along the facing
        // direction (0 is right).
        velocityY = 0.0f;
        invincibleTimer = kDashInvincibleTime;
        velocityX = getDirection() == 0 ? kDashSpeed : -kDashSpeed;
        lo->t -= IceWorkBase::getTimeStep();
        if (lo->t <= 0.0f)
        {
            break;
        }
        ICE_CO_YIELD();
    }
    // One more frame runs at dash speed before the attack ends.
    ICE_CO_YIELD();
    endAttack(kAttackStateEnd);
    ICE_CO_END();
    ICE_CO_FINISH();
}

bool cPlVekkel::co_postFormBatRising(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        // Pixels climbed so far.
        float distance = 0.0f;
        // 0 while climbing, 1 once kRiseHeight is reached and the rise is braking.
        uint8_t braking = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The rise does not hit.
    beginBatAttack(0, false);
    lo->distance = 0.0f;
    for (;;)
    {
        // Input 0 is never driven, so sideways speed eases to 0 at the bat's deceleration.
        approachSpeed(velocityX, 0.0f, kBatSpeedX, kBatAcceleration, kBatDeceleration, 0.0f);
        if (lo->braking == 0)
        {
            // Accelerates upward toward kRiseSpeed.
            approachSpeed(velocityY, 1.0f, kRiseSpeed, kRiseAcceleration, kBatDeceleration, 0.0f);
            lo->distance += cPlBase::getTimeStep() * velocityY;
            if (lo->distance >= kRiseHeight)
            {
                lo->braking = 1;
            }
        }
        else
        {
            // Input 0 is undriven, so the climb brakes toward 0 at kRiseAcceleration.
            approachSpeed(velocityY, 0.0f, kRiseSpeed, kRiseAcceleration, kRiseAcceleration, 0.0f);
            // The rise ends once the upward speed has fallen to kRiseEndSpeed.
            if (velocityY <= kRiseEndSpeed)
            {
                break;
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_YIELD();
    endAttack(kAttackStateEnd);
    ICE_CO_END();
    ICE_CO_FINISH();
}

bool cPlVekkel::onAttackHit(const IceHitRecord& record, bool newContact)
{
    // Only the first frame of a contact during a bat attack counts.
    if (!newContact || (formFlags & kFormBatAttack) == 0)
    {
        return false;
    }
    const auto* params = static_cast<const cHitParams*>(record.own.params);
    const cHitWork* victim = params != nullptr ? params->getWork() : nullptr;
    // Points come back only for hitting an enemy or boss that is still alive.
    if (victim == nullptr || (victim->getType() != kKindEnemy && victim->getType() != kKindBoss) ||
        victim->getVital() <= 0)
    {
        return false;
    }
    if (cGameData* data = currentGameData())
    {
        // One point per hit, capped at the game data's maximum. Nine of ten becomes ten, and ten
        // of ten stays ten.
        const int32_t points = std::min(getWeaponPoints() + 1, static_cast<int32_t>(data->getMaxWeaponPoints()));
        data->setWeaponPoints(static_cast<uint8_t>(std::max(points, 0)));
    }
    // The hit is never consumed here.
    return false;
}

// ---- Damage in bat form ----

bool cPlVekkel::startDamageAction(int32_t amount, int32_t dealt, uint32_t attackFlags, int32_t value1,
                                  int32_t value2, bool force)
{
    // A bat that has room to turn back takes the normal reaction.
    if (currentForm != kFormBat || canLeaveBatForm())
    {
        // The reaction's first reset turns a bat back into a human at once.
        return cPlMotionBase::startDamageAction(amount, dealt, attackFlags, value1, value2, force);
    }
    // Zero damage is refused unless forced.
    if (amount <= 0 && !force)
    {
        return false;
    }
    // Whatever action ran is dropped so the bat's own reaction replaces it.
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(&cPlVekkel::co_updateFormBatDamageAction, new IceCoArgs, kGroupAction);
    // Both invincibility timers start at the same length.
    invincibleTimer2 = kBatDamageInvincibleTime;
    invincibleTimer = kBatDamageInvincibleTime;
    startBlink(-1.0f);
    stateFlags |= kStateDamageStarted2;
    return true;
}

bool cPlVekkel::co_updateFormBatDamageAction(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Clears the change and attack state, and keeps the jump so the bat stays airborne.
    stateFlags &= ~kStateChanging;
    stateFlags |= kStateKeepJump;
    resetActionState();
    stopAttack();
    stateFlags &= ~kAttackStateEnd;
    (void)playVoice(kVoiceDamage);
    damageTimer = kBatDamageTime;
    actionTimer = kBatDamageTime;
    {
        const cGameData* data = currentGameData();
        // Normal modes off stairs knock the bat away from the hit. On stairs or ground, or in the
        // no-knockback mode, the bat stops or keeps rising.
        const bool noKnockback = data != nullptr && data->getMode() == kModeNoKnockback;
        const bool onStairs = (stateFlags & kStateOnStairs) != 0;
        if (!noKnockback && !onStairs)
        {
            knockbackSpeed = kBatKnockbackSpeed;
            // Knockback direction 1 gives speed −kBatKnockbackSpeed, and −1 gives
            // +kBatKnockbackSpeed.
            velocityX = static_cast<float>(knockbackDir) * -kBatKnockbackSpeed;
        }
        else if (onStairs || isOnGround())
        {
            knockbackSpeed = 0.0f;
            velocityY = 0.0f;
        }
        else if (velocityY > 0.0f)
        {
            jumping = 1;
        }
    }
    for (;;)
    {
        if ((controlFlags & kControlFrozen) == 0)
        {
            // The timer only runs while not frozen. The reaction lasts until it reaches 0.
            if (actionTimer >= 0.0f)
            {
                actionTimer -= cPlBase::getTimeStep();
            }
            if (actionTimer <= 0.0f)
            {
                break;
            }
        }
        ICE_CO_YIELD();
    }
    // A reaction that emptied the vital ends in death instead of flight.
    if (getVital() == 0)
    {
        startDieAction();
        ICE_CO_END();
    }
    // The bat flies on.
    stateFlags |= kStateDamageEnded | kStateKeepJump;
    // Control goes back to the common action coroutine in the action group.
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(&cPlBase::co_updateCommonAction, new IceCoArgs, kGroupAction);
    ICE_CO_END();
    ICE_CO_FINISH();
}

// ---- After-images ----

const cEffVfxBase::Kind cPlVekkel::cBatAfterImageEffect::kKindLead = {1, IceNameHash("bat_mirage1"), 0, {}};
// Lead and tail use the same kind record apart from their name hash.
const cEffVfxBase::Kind cPlVekkel::cBatAfterImageEffect::kKindTail = {1, IceNameHash("bat_mirage2"), 0, {}};

// Builds a two-link chain (lead ahead, tail behind), drawn one layer under the player.
void cPlVekkel::startBatAfterImage(int32_t drawLayer)
{
    auto* tail = new cBatAfterImageEffect(cBatAfterImageEffect::kKindTail, drawLayer - 1, this);
    auto* lead = new cBatAfterImageEffect(cBatAfterImageEffect::kKindLead, drawLayer - 1, this);
    lead->next = tail;
    tail->previous = lead;
    (void)tail->attachToEffectLayer();
    (void)lead->attachToEffectLayer();
}

// Starts at the player's position with the player's horizontal scale, so it faces the same way.
// Its trail logic runs as a post-process.
cPlVekkel::cBatAfterImageEffect::cBatAfterImageEffect(const Kind& kind, int32_t drawLayer, cPlVekkel* owner)
    : cEffVfxBase(kSpriteSet, kind, drawLayer, 1), player(owner)
{
    const IceVector3 p = owner->getPos();
    setPos(p);
    getMotion().setValue(IceObjMotion::kScaleX, owner->getMotion().getValue(IceObjMotion::kScaleX));
    if (IceObjSeq* seq = getSeq())
    {
        seq->getLocalMatrix().setTranslation({0.0f, kBatSpriteOffsetY, 0.0f});
    }
    launchCoroutine(&cBatAfterImageEffect::postProc, new IceCoArgs, kGroupAdjust);
}

// Ends the effect when its player is gone or ending, or when endTrail has marked the chain.
bool cPlVekkel::cBatAfterImageEffect::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            const cPlVekkel* owner = player.get();
            if (owner == nullptr || owner->isEndRequested() || mEndFlag != 0)
            {
                mEndFlag = 1;
                requestEnd();
                ICE_CO_END();
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// The lead follows the player, while the tail takes the lead's position. During the dash, the
// trail grows by the distance the player moved. Once the dash ends, the trail shrinks at
// kCloseRate per step until it is used up.
bool cPlVekkel::cBatAfterImageEffect::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    while (mEndFlag == 0)
    {
        {
            cPlVekkel* owner = player.get();
            if (owner == nullptr)
            {
                ICE_CO_END();
            }
            // Fading is latched: it is never cleared once set.
            if ((owner->formFlags & kFormBatAttack) == 0)
            {
                mFading = true;
            }
            if (cBatAfterImageEffect* ahead = previous.get())
            {
                setPosition(ahead->getPos());
            }
            else
            {
                const IceVector3 at = owner->getPos();
                float shortfall = 0.0f;
                if (!mFading)
                {
                    (void)advanceTrail((at - getPrevPos()).length());
                }
                else
                {
                    // A positive shortfall means both links were already empty, so the whole chain
                    // ends.
                    shortfall = consumeTrail(kCloseRate * IceWorkBase::getTimeStep());
                }
                if (shortfall > 0.0f)
                {
                    endTrail();
                    ICE_CO_END();
                }
                setPrevPos(at);
                setPosition(at);
            }
            const IceVector3 p = getPos();
            // Each link sits trailLength behind along the facing. With scale 1 and a length of 20,
            // it sits 20 pixels to the left.
            setPosition({p.x - getMotion().getValue(IceObjMotion::kScaleX) * trailLength, p.y, p.z});
            if (mFading && trailLength <= 0.0f)
            {
                setVisible(false);
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// Fills the tail first and passes its overflow to the lead. With kMaxTrail 32, a tail at 30, a
// lead at 0 and a distance of 10, the tail clamps at 32 and the lead gets 8.
float cPlVekkel::cBatAfterImageEffect::advanceTrail(float distance)
{
    cBatAfterImageEffect* behind = next.get();
    const float fed = behind != nullptr ? behind->advanceTrail(distance) : distance;
    trailLength += fed;
    if (trailLength > kMaxTrail)
    {
        const float overflow = trailLength - kMaxTrail;
        trailLength = kMaxTrail;
        return overflow;
    }
    return 0.0f;
}

// Shrinks the lead first and passes the rest to the tail. A lead at 5 and a tail at 32 with an
// amount of 8 leave 0 and 29, and the call returns 0.
float cPlVekkel::cBatAfterImageEffect::consumeTrail(float amount)
{
    trailLength -= amount;
    if (trailLength > 0.0f)
    {
        return 0.0f;
    }
    const float rest = -trailLength;
    trailLength = 0.0f;
    cBatAfterImageEffect* behind = next.get();
    return behind != nullptr ? behind->consumeTrail(rest) : rest;
}

// Walks to the front of the chain and marks every link, so each one's main ends it.
void cPlVekkel::cBatAfterImageEffect::endTrail()
{
    cBatAfterImageEffect* first = this;
    while (cBatAfterImageEffect* ahead = first->previous.get())
    {
        first = ahead;
    }
    for (cBatAfterImageEffect* e = first; e != nullptr; e = e->next.get())
    {
        e->mEndFlag = 1;
    }
}
