// The player's own actions besides the common one: the damage reaction with its invincibility, the death,
// the stage-entry and stage-clear poses, and the charge timer every character's attack dispatch starts from.

#include "game/player/cPlBase.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "game/actor/cEffPlTor.h"
#include "game/framework/cGameData.h"
#include "game/framework/cStageEvent.h"
#include "game/player/cPshWork.h"

#include <algorithm>
#include <array>

namespace
{
/// Invincibility after a damage, seconds, and the damage reaction's length.
constexpr float kDamageInvincibleTime = 1.5f;
// Also loaded into damageTimer and into actionTimer at the start of the reaction; with a step of
// 1/60 s the reaction lasts about 30 frames, and longer in the knock-back case, which also waits
// for landing.
constexpr float kDamageReactionTime = 0.5f;
/// Knock-back: sideways and upward speeds, pixels per second.
constexpr float kKnockbackSpeed = 96.0f;
// Set as velocityY, which is upward since y is up; the sideways speed is applied only while
// airborne.
constexpr float kKnockbackRise = 200.0f;
/// The damage the die action deals itself, more than any vital.
constexpr int32_t kDeathDamage = 9999;
/// Colour components of the damage flashes, stopped at death with the blink.
constexpr std::array<int32_t, 3> kFlashComponents = {4, 5, 6};
/// Frames after the entry voice, and of rest after the stage-clear motion.
constexpr float kEntryVoiceWait = 60.0f;
// Frames the clear pose rests after its motion ends, before the demo input ends.
constexpr float kClearPoseRest = 40.0f;
// Keeps chargeTimer bounded however long the charge is held.
constexpr float kChargeCap = 999.0f;
/// Kinds of damage reaction: knocked back, standing, keeping the jump.
enum class cReaction
{
    kKnockback,
    kStand,
    kKeepJump,
};

// False outside a game, when there is no game data.
bool isCasualMode()
{
    const cGameData* data = cPlBase::currentGameData();
    return data != nullptr && data->getMode() == cGameData::kModeCasual;
}

// Stores the vital into the character's life byte, clamped to 0..255: a vital of -3 stores 0 and
// one of 300 stores 255. Does nothing without game data.
void writeLife(cPlBase& player)
{
    if (cGameData* data = cPlBase::currentGameData())
    {
        data->setMemberLife(player.getCharacter(), static_cast<uint8_t>(std::clamp(player.getVital(), 0, 255)));
    }
}
} // namespace

// ---- Damage ----

void cPlBase::takeDamage(int32_t amount, bool respectInvincibility, uint32_t attackFlags, int32_t value1,
                         int32_t value2, bool force)
{
    // A player whose hits are inactive takes nothing; the death paths clear kHitActive, so later
    // calls stop here.
    if ((getHitFlags() & kHitActive) == 0 || amount < 0)
    {
        return;
    }
    // The character's adjustment comes before the invincibility test, so an amount it lowers to 0
    // skips the test and, without force, starts no reaction.
    amount = adjustDamageTaken(amount, 1);
    int32_t dealt = 0;
    if (amount > 0 || force)
    {
        if (respectInvincibility && invincibleTimer > 0.0f)
        {
            return;
        }
        // The mode-adjusted value lowers the vital; startDamageAction gets both the adjusted
        // amount and this value.
        dealt = adjustDamageByMode(amount);
        (void)damage(dealt, 1);
        // Outside the hit flow nobody else writes the vital back; a change of character would read the old
        // life otherwise.
        writeLife(*this);
    }
    (void)startDamageAction(amount, dealt, attackFlags, value1, value2, force);
    // Set after the reaction is launched; the reaction's knock-back reads it as the sign of the
    // sideways speed: a scale of 0 or less gives 1, so velocityX becomes -96.
    knockbackDir = getMotion().getValue(IceObjMotion::kScaleX) <= 0.0f ? 1 : -1;
}

// Starts nothing and answers false for a zero or negative amount unless forced; otherwise replaces
// the action, its helpers and the attack group.
bool cPlBase::startDamageAction(int32_t amount, int32_t /*dealt*/, uint32_t /*attackFlags*/, int32_t /*value1*/,
                                int32_t /*value2*/, bool force)
{
    if (amount <= 0 && !force)
    {
        return false;
    }
    stateFlags |= kStateDamageStarted | kStateDamaged;
    // Each group is killed before its launch so it holds only the new coroutine.
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(&cPlBase::co_updateDamageAction, new IceCoArgs, kGroupAction);
    killTaskGroup(kGroupAttack);
    launchCoroutine(&cPlBase::co_attackNone, new IceCoArgs, kGroupAttack);
    if (isCasualMode())
    {
        // The reset at the start of the reaction keeps the speeds: no knock-back in this mode.
        stateFlags |= kStateDamageEnded;
    }
    // Invincibility outlasts the reaction by one second: 1.5 s against 0.5 s.
    invincibleTimer = kDamageInvincibleTime;
    invincibleTimer2 = kDamageInvincibleTime;
    damageTimer = kDamageReactionTime;
    // Blink on the invincibility component with a period of 5 frames; the die action stops it.
    getColorCycle().setPulse(kBlinkComponent, 0.0f, 1.0f, false, kBlinkPeriod, -1.0f);
    stateFlags |= kStateDamageStarted2;
    // A hit drops any charge in progress, so the charge starts again from zero.
    chargeTimer = 0.0f;
    return true;
}

bool cPlBase::co_updateDamageAction(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        bool casual = false;
        bool over = false;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Cleared so the restart of the action keeps neither the jump nor the character change.
    stateFlags &= ~(kStateKeepJump | kStateChanging);
    resetActionState();
    // Stands up from a crouch only when the head has room.
    if (isCrouching() && !isHeadBlocked())
    {
        stateFlags &= ~kStateCrouch;
    }
    stateFlags |= kStateDamaged;
    stopAttack();
    stateFlags &= ~(kStateAttackMotion | kStateAttackHold | kStateGroundHeld | kStateNoJump);
    (void)playVoice(kVoiceDamage);
    actionTimer = kDamageReactionTime;
    lo->casual = isCasualMode();
    {
        // On stairs the player always stands. Casual mode stands on the ground and keeps the jump
        // in the air. Every other case is knocked back.
        cReaction kind = cReaction::kKnockback;
        if ((stateFlags & kStateOnStairs) != 0)
        {
            kind = cReaction::kStand;
        }
        else if (lo->casual)
        {
            kind = isOnGround() ? cReaction::kStand : cReaction::kKeepJump;
        }
        switch (kind)
        {
            case cReaction::kKnockback:
                knockbackSpeed = kKnockbackSpeed;
                velocityY = kKnockbackRise;
                break;
            case cReaction::kStand:
                knockbackSpeed = 0.0f;
                velocityY = 0.0f;
                break;
            case cReaction::kKeepJump:
                // Only a rising player keeps the jumping byte and the low gravity that goes with
                // it.
                if (velocityY > 0.0f)
                {
                    jumping = 1;
                }
                break;
        }
    }
    playMotion(getDamageMotion(), 0, 0.0f, 0);
    lo->over = false;
    for (;;)
    {
        {
            const float dt = getTimeStep();
            if (lo->casual)
            {
                if (!isOnGround())
                {
                    // In casual mode an airborne player keeps the horizontal jump speed instead of
                    // being pushed back.
                    velocityX = jumpSpeedX;
                }
                if (actionTimer >= 0.0f)
                {
                    actionTimer -= dt;
                }
                lo->over = actionTimer <= 0.0f;
            }
            else
            {
                // Knock-back applies only in the air with vertical speed; knockbackDir 1 with 96
                // gives velocityX -96.
                if (!isOnGround() && velocityY != 0.0f)
                {
                    velocityX = -(static_cast<float>(knockbackDir) * knockbackSpeed);
                }
                // The timer stops counting once it passes below zero.
                if (actionTimer >= 0.0f)
                {
                    actionTimer -= dt;
                }
                // Outside casual mode the reaction also waits for landing, so a long fall extends
                // it past 0.5 s.
                lo->over = actionTimer <= 0.0f && isOnGround();
            }
        }
        if (lo->over)
        {
            break;
        }
        // Frozen frames do not count down the reaction.
        do
        {
            ICE_CO_YIELD();
        } while ((controlFlags & kControlFrozen) != 0);
    }
    // One more frame passes before the outcome is chosen.
    ICE_CO_YIELD();
    // A vital of 0 turns the reaction into the death; the common action is not started.
    if (getVital() == 0)
    {
        startDieAction();
        ICE_CO_END();
    }
    stateFlags |= kStateDamageEnded;
    if (lo->casual)
    {
        // Casual mode clears the no-gravity bit on leaving the reaction.
        stateFlags &= ~kStateNoGravity;
    }
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(&cPlBase::co_updateCommonAction, new IceCoArgs, kGroupAction);
    ICE_CO_END();
    ICE_CO_FINISH();
}

// ---- Death ----

namespace
{
/// The part of a death both ways share: the player is marked dead and defeated once, and the stage
/// event hears of it once.
bool markDead(cPlBase& player)
{
    // A second call, by either way of death, returns false and does nothing more.
    if ((player.stateFlags & cPlBase::kStateDead) != 0)
    {
        return false;
    }
    player.setFinished();
    player.stateFlags |= cPlBase::kStateDead;
    if (cStageEvent* event = cWork::getStageEvent())
    {
        event->launchPlayerDead();
    }
    return true;
}
} // namespace

// The quick death: no death motion, voice or die coroutine; the groups are stopped and the vital
// is set to 0 directly.
void cPlBase::kill()
{
    if (!markDead(*this))
    {
        return;
    }
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupAttack);
    killTaskGroup(kGroupAdjust);
    killTaskGroup(kGroupActionHelpers);
    setVital(0);
    writeLife(*this);
}

void cPlBase::startDieAction()
{
    if (!markDead(*this))
    {
        return;
    }
    // Damage flashes and the invincibility blink are stopped, so the dead sprite does not keep
    // flashing.
    for (const int32_t component : kFlashComponents)
    {
        getColorCycle().stopChannel(component);
    }
    getColorCycle().stopChannel(kBlinkComponent);
    invincibleTimer = 0.0f;
    invincibleTimer2 = 0.0f;
    (void)damage(kDeathDamage, 1);
    writeLife(*this);
    // With hits inactive, later takeDamage calls return at once.
    clearHitFlags(kHitActive);
    playMotion(getDeadMotion(), 0, 0.0f, 0);
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(&cPlBase::co_updateDieAction, new IceCoArgs, kGroupAction);
    killTaskGroup(kGroupAttack);
    launchCoroutine(&cPlBase::co_attackNone, new IceCoArgs, kGroupAttack);
    // The attack input group gets no new coroutine, so charging and the attack dispatch stop; the
    // post-attack group gets the idle marker.
    killTaskGroup(kGroupAttackInput);
    killTaskGroup(kGroupAttackPost);
    launchCoroutine(&cPlBase::co_postAttackNone, new IceCoArgs, kGroupAttackPost);
    // Marks the player as off the ground and, when a rider link exists, unhooks the player from
    // it.
    setOnGroundFlag(0);
    if (cObjAdjustWork* link = getRiderLink())
    {
        link->ridden = nullptr;
    }
}

// Never ends: after the phases reach 3 it keeps yielding.
bool cPlBase::co_updateDieAction(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    resetActionState();
    stateFlags |= kStateDying | kStateNoGravity;
    stopAttack();
    clearHitFlags(kHitActive);
    killTaskGroup(kGroupAdjust);
    chargeTimer = 0.0f;
    if (cObjAdjustWork* link = getRiderLink())
    {
        link->ridden = nullptr;
    }
    actionTimer = 0.0f;
    (void)playVoice(kVoiceDeath);
    for (;;)
    {
        // Phases can advance more than one step in one pass: with actionTimer at 0, the pass in
        // which the motion ends reaches phase 3.
        if (dyingPhase == 0)
        {
            dyingPhase = 1;
        }
        if (dyingPhase == 1 && isMotionEnded())
        {
            dyingPhase = 2;
        }
        if (dyingPhase == 2 && actionTimer <= 0.0f)
        {
            dyingPhase = 3;
        }
        actionTimer -= getTimeStep();
        do
        {
            ICE_CO_YIELD();
        } while ((controlFlags & kControlFrozen) != 0);
    }
    ICE_CO_FINISH();
}

// ---- Entry and clear poses ----

bool cPlBase::co_updateEntry(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    resetActionState();
    setSpriteVisible(false);
    clearHitFlags(kHitActive);
    setSpriteVisible(true);
    addHitFlags(kHitActive);
    playMotion(getEntryMotion(), 0, 0.0f, 1);
    // The motion holds its first frame and nothing moves until the stage event asks for the replay.
    setTimeScale(0.0f);
    // First waits for the scene fade, then for the stage event's replay request.
    while (isSceneMaskFading())
    {
        ICE_CO_YIELD();
    }
    while ((controlFlags & kControlEntryReplay) == 0)
    {
        ICE_CO_YIELD();
    }
    playMotion(getEntryMotion(), 0, 0.0f, 0);
    setTimeScale(1.0f);
    // Waits getEntryWait frames before the entry voice, then 60 frames more.
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(static_cast<float>(getEntryWait())));
    (void)playVoice(kVoiceEntry);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kEntryVoiceWait));
    for (;;)
    {
        {
            const cStageEvent* event = getStageEvent();
            // Without a stage event the wait ends at once.
            if (event == nullptr || event->getStageState() != cStageEvent::kStageStarting)
            {
                break;
            }
        }
        ICE_CO_YIELD();
    }
    // Entry is over; the common action takes over the action group.
    controlFlags &= ~kControlEntry;
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(&cPlBase::co_updateCommonAction, new IceCoArgs, kGroupAction);
    ICE_CO_END();
    ICE_CO_FINISH();
}

void cPlBase::startClearPose()
{
    (void)startDemoInput(false);
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(&cPlBase::co_clearPose, new IceCoArgs, kGroupAction);
}

bool cPlBase::co_clearPose(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Set here and waited on below.
    controlFlags |= kControlClearPose;
    playMotion(getClearMotion(), 0, 0.0f, 0);
    // The voice starts getClearPoseWait frames into the motion.
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(static_cast<float>(getClearPoseWait())));
    (void)playVoice(kVoiceClearPose);
    while (!isMotionEnded())
    {
        ICE_CO_YIELD();
    }
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kClearPoseRest));
    endDemoInput();
    // Holds the pose until kControlClearPose is cleared from outside.
    while ((controlFlags & kControlClearPose) != 0)
    {
        ICE_CO_YIELD();
    }
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(&cPlBase::co_updateCommonAction, new IceCoArgs, kGroupAction);
    ICE_CO_END();
    ICE_CO_FINISH();
}

// ---- Charge ----

void cPlBase::updateAttackInput()
{
    // Read before the charge test, so the speed factor is still computed on frames without a
    // charge.
    const float dt = getTimeStep();
    if (!canCharge())
    {
        return;
    }
    // With a step of 1/60 s the timer reaches 0.5 after 30 frames, which starts the aura.
    chargeTimer = std::min(chargeTimer + dt, kChargeCap);
    // The aura is created only in the window [start, full), 0.5 to 1.5 s by default, and only when
    // none is live. One that ends inside the window is created again.
    if (chargeTimer >= getChargeStartTime() && getFullChargeTime() > chargeTimer && chargeEffect.get() == nullptr)
    {
        cEffPlTor::cCreate aura;
        aura.owner = cPshWork::kPlayerOwner;
        aura.position = getPos();
        aura.kind = cEffPlTor::kKindCharge;
        chargeEffect = cEffPlTor::create(aura);
    }
}
