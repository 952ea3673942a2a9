/*
 * Drives the base player. The constructor sets the standing body, view box, flip and facing. main
 * then snaps the player to the ground, applies start invincibility, loads life from the game data
 * and launches one coroutine per task group. After that, each frame that is not frozen,
 * updateFrame ticks the invincibility, attack-up and dash timers and spawns dash after-images,
 * while co_plBasePostProc clears that frame's pushes, requests and finished voices. Timers are in
 * seconds, and getTimeStep turns the engine's frame step into seconds through a speed factor
 * cached once per frame counter.
 */
#include "game/player/cPlBase.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceFrameClock.h"
#include "engine/core/IceObjMotion.h"
#include "engine/world/IceResSetData.h"
#include "engine/world/IceSSetEng.h"
#include "game/actor/cEffPlTor.h"
#include "game/framework/cGameData.h"
#include "game/framework/sGameManager.h"
#include "game/player/cPshWork.h"

#include <algorithm>
#include <string>

namespace
{
/// The game's frame rate: player times are seconds, the engine's step counts frames.
constexpr float kFramesPerSecond = 60.0f;

/// The placement data of the running scene; null without one or while it is not loaded.
const IceResSetData* currentSetData()
{
    const IceSSetEng* sets = IceSSetEng::instance();
    const IceSSetEng::SetDataSlot* slot = sets != nullptr ? sets->getSetData() : nullptr;
    // A missing engine, a null slot pointer and an empty slot all give null; the dynamic_cast also
    // gives null when the resource is not set data.
    if (slot == nullptr || !*slot)
    {
        return nullptr;
    }
    return dynamic_cast<const IceResSetData*>((*slot)->resource());
}
} // namespace

cPlBase::cPlBase(uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3) : cPlWork(flags, p1, p2, p3)
{
    selfLink = this;
    setMoveBody(kBodyStanding);
    setViewRect(&kViewStanding);
    getHitParams().attackActive = 1;
    // Zeroes every flag, timer and link and counts the warp markers, so the flags and values set
    // below must come after it or they would be wiped.
    resetState();
    // The body box stands on the feet (the collision point); its middle is the centre hits and aims use.
    setCenterOffset({0.0f, kBodyStanding.height * 0.5f, 0.0f});
    setFlipOnTurn(true);
    // Direction 1 mirrors the sprite with scale x −1 and any other direction draws unmirrored, the
    // same pairing faceInputDirection keeps.
    getMotion().setValue(IceObjMotion::kScaleX, getDirection() == 1 ? -1.0f : 1.0f);
    controlFlags |= kControlSnapGround;
}

cPlBase::~cPlBase()
{
    // Each voice still sounding is stopped before its handle is dropped, so a destroyed player
    // leaves no voice playing through its slots.
    for (IceSSoundEng::IcePlayer::SPtr& voice : voices)
    {
        if (voice && voice->isPlaying())
        {
            voice->stop(0.0f, 0.0f);
        }
        voice.reset();
    }
}

cGameData* cPlBase::currentGameData()
{
    const sGameManager* game = sGameManager::instance();
    return game != nullptr ? game->getGameData() : nullptr;
}

// ---- Frame ----

bool cPlBase::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // This first snap passes onlyUp, so it only lifts a player placed below the ground; it is
    // skipped during a character change.
    if ((controlFlags & kControlSnapGround) != 0 && (stateFlags & kStateChanging) == 0)
    {
        snapToGround(true);
    }
    // The request flag is cleared after use, so start invincibility and its blink are applied once
    // per start.
    if ((controlFlags & kControlStartInvincible) != 0)
    {
        invincibleTimer = kStartInvincibleTime;
        getColorCycle().setPulse(kBlinkComponent, 0.0f, 1.0f, false, kBlinkPeriod, -1.0f);
        controlFlags &= ~kControlStartInvincible;
    }
    stateFlags &= ~kStateNotStarted;
    // Life belongs to each character in the game data; without a record the player keeps its own.
    if (const cGameData* data = currentGameData())
    {
        setMaxVital(data->getMember(getCharacter()).maxLife);
        setVital(data->getMember(getCharacter()).life);
    }
    // Runs a second, two-way snap that also marks the player grounded before any action coroutine
    // reads the ground state.
    startCoroutines();
    ICE_CO_GUARD();
    for (;;)
    {
        // While frozen, updateFrame is skipped but the coroutine still yields each frame; a false
        // result from updateFrame ends main.
        if ((controlFlags & kControlFrozen) == 0)
        {
            if (!updateFrame())
            {
                ICE_CO_END();
            }
            ICE_CO_GUARD();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void cPlBase::snapToGround(bool onlyUp)
{
    bool found = false;
    const IceVector3 p = getPos();
    const float ground = findGroundUnderBox(p, kBodyStanding, found);
    // With onlyUp the player moves only when the found ground y exceeds the feet y: ground 100
    // with feet 96 moves it to 100, feet 104 stay put. Without onlyUp any found ground is taken.
    if (found && (!onlyUp || ground > p.y))
    {
        setPos({p.x, ground, p.z});
    }
}

void cPlBase::startCoroutines()
{
    // In demo mode the input group is neither killed nor relaunched, so whatever drives the demo
    // input keeps running.
    if ((controlFlags & kControlDemo) == 0)
    {
        killTaskGroup(kGroupInput);
        launchCoroutine(&cPlBase::co_updateDefaultInput, new IceCoArgs, kGroupInput);
    }
    // Unlike the snap in main, this one may move down as well, then marks the player on the ground
    // for the first frame.
    if ((controlFlags & kControlSnapGround) != 0 && (stateFlags & kStateChanging) == 0)
    {
        snapToGround(false);
        wasOnGround = 1;
        setOnGroundFlag(1);
    }
    // Each group is killed before its coroutine is launched, so a restart leaves one task per
    // group. The action group gets the entry, the character change or the common action, in that
    // priority.
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    if ((controlFlags & kControlEntry) != 0)
    {
        launchCoroutine(&cPlBase::co_updateEntry, new IceCoArgs, kGroupAction);
    }
    else if ((stateFlags & kStateChanging) != 0)
    {
        launchCoroutine(&cPlBase::co_updateChangeAction, new IceCoArgs, kGroupAction);
    }
    else
    {
        launchCoroutine(&cPlBase::co_updateCommonAction, new IceCoArgs, kGroupAction);
    }
    killTaskGroup(kGroupAttackInput);
    launchCoroutine(&cPlBase::co_updateAttackInput, new IceCoArgs, kGroupAttackInput);
    killTaskGroup(kGroupAttack);
    launchCoroutine(&cPlBase::co_attackNone, new IceCoArgs, kGroupAttack);
    killTaskGroup(kGroupAdjust);
    launchCoroutine(&cPlBase::co_adjustNormal, new IceCoArgs, kGroupAdjust);
    killTaskGroup(kGroupAttackPost);
    launchCoroutine(&cPlBase::co_postAttackNone, new IceCoArgs, kGroupAttackPost);
    killTaskGroup(kGroupSeq);
    launchCoroutine(&cPlBase::co_updateSeq, new IceCoArgs, kGroupSeq);
    killTaskGroup(kGroupPlPostProc);
    launchCoroutine(&cPlBase::co_plBasePostProc, new IceCoArgs, kGroupPlPostProc);
}

// Kills the input, attack-input, post-attack, sequence and post-process groups; the action, attack
// and adjust groups keep running.
void cPlBase::stopCoroutines()
{
    killTaskGroup(kGroupInput);
    killTaskGroup(kGroupAttackInput);
    killTaskGroup(kGroupAttackPost);
    killTaskGroup(kGroupSeq);
    killTaskGroup(kGroupPlPostProc);
}

bool cPlBase::updateFrame()
{
    // The position at the start of the frame, kept before anything moves the player this frame.
    framePos = getPos();
    if ((stateFlags & kStateOnStairs) == 0)
    {
        findStairsUp();
        findStairsDown();
    }
    const sGameManager* game = sGameManager::instance();
    // In boss rush with refill on, weapon points are topped up by the maximum every frame.
    if (game != nullptr && game->isBossRush() && game->isBossRushRefillWeapon())
    {
        if (const cGameData* data = currentGameData())
        {
            addWeaponPoints(data->getMaxWeaponPoints());
        }
    }
    stateFlags &= ~kStateFrameEvents;
    const float dt = getTimeStep();
    extraStepX = 0.0f;

    const float invincibleBefore = invincibleTimer;
    invincibleTimer = std::max(invincibleTimer - dt, 0.0f);
    // Only the frame where the timer crosses from positive to zero stops the blink and raises
    // kStateInvincibleEnded: with 0.01 s left and dt 1/60 s it reaches 0 and fires once.
    if (invincibleBefore > 0.0f && invincibleTimer == 0.0f)
    {
        getColorCycle().stopChannel(kBlinkComponent);
        stateFlags |= kStateInvincibleEnded;
    }
    if (attackUpTimer != 0.0f)
    {
        attackUpTimer = std::max(attackUpTimer - dt, 0.0f);
    }
    if (dashTimer != 0.0f)
    {
        dashTimer = std::max(dashTimer - dt, 0.0f);
        const float scaleX = getMotion().getValue(IceObjMotion::kScaleX);
        // The dash holds while the horizontal input equals the facing scale or dash is held.
        // Facing right with scale 1, input 1 keeps it; input 0 with dash released ends it.
        if (!(inputCurrent.x == scaleX || inputCurrent.dashHeld != 0))
        {
            dashTimer = 0.0f;
        }
        // A dash never runs out in the air.
        if (!isOnGround() && dashTimer == 0.0f)
        {
            dashTimer = dt;
        }
    }
    // A new pair is made whenever either link is empty, and both links are overwritten with the
    // new images.
    if (dashTimer > 0.0f &&
        (dashEffect.get() == nullptr || (dashEffect.get() != nullptr && dashEffect2.get() == nullptr)))
    {
        // Two after-images stand where the dash passed; new ones follow once they are gone.
        cEffPlTor::cCreate image;
        image.owner = cPshWork::kPlayerOwner;
        image.position = getPos();
        image.kind = cEffPlTor::kKindAfterImage;
        dashEffect = cEffPlTor::create(image);
        image.kind = cEffPlTor::kKindAfterImage2;
        dashEffect2 = cEffPlTor::create(image);
    }
    return true;
}

bool cPlBase::co_plBasePostProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // Releasing finished voices frees their slots, so playVoice starts on an empty channel.
        for (IceSSoundEng::IcePlayer::SPtr& voice : voices)
        {
            if (voice && !voice->isPlaying())
            {
                voice.reset();
            }
        }
        pushX = 0.0f;
        pushY = 0.0f;
        pushWord = 0;
        // Drops the per-frame script bits and sets the latched bit exactly when the signal bit was
        // set this frame, so the next frame can see the previous frame's signal.
        scriptButtons = (scriptButtons & ~kScriptFrameMask & ~kScriptSignalLatched) |
                        ((scriptButtons & kScriptSignal) != 0 ? kScriptSignalLatched : 0u);
        controlFlags &= ~kControlFrameRequests;
        // Charge time is only kept across frames where charging stays allowed; any frame without
        // it restarts the charge from zero.
        if (!canCharge())
        {
            chargeTimer = 0.0f;
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void cPlBase::resetState()
{
    motionLabel = IceVariant("main");
    inputCurrent = cInputState{};
    inputPrevious = inputCurrent;
    stateFlags = 0;
    moveFlags = 0;
    controlFlags = 0;
    scriptButtons = 0;
    graceTimer = 0.0f;
    dyingPhase = 0;
    motionClass = 0;
    wasOnGround = 0;
    jumping = 0;
    velocityX = 0.0f;
    velocityY = 0.0f;
    extraStepX = 0.0f;
    jumpSpeedX = 0.0f;
    attackUpTimer = 0.0f;
    sinking = 0;
    dashTimer = 0.0f;
    reserved0 = 0;
    reserved1 = 0;
    actionTimer = 0.0f;
    damageTimer = 0.0f;
    knockbackSpeed = 0.0f;
    invincibleTimer = 0.0f;
    knockbackDir = 0;
    invincibleTimer2 = 0.0f;
    demoTargetX = 0.0f;
    demoWalkMode = 0;
    chargeEffect = nullptr;
    dashEffect = nullptr;
    dashEffect2 = nullptr;
    for (IceSSoundEng::IcePlayer::SPtr& voice : voices)
    {
        voice.reset();
    }
    chargeTimer = 0.0f;
    dashTapTimer = 0.0f;
    dashTapDir = 0.0f;
    dashRequested = 0;
    pushX = 0.0f;
    pushY = 0.0f;
    stairsAutoDirY = 0;
    stairsAutoTimer = 0.0f;
    stairsUpX = 0.0f;
    stairsDownX = 0.0f;
    stairsFlags = 0;
    lastStairsAttr = 0;
    stairsLeaveFlag = 0;
    stairsStartX = 0.0f;
    stairsStartY = 0.0f;
    framePos = getPos();
    warpIndex = kNoWarp;
    warpCount = 0;
    if (const IceResSetData* data = currentSetData())
    {
        // Counts each name Warp0 up to kWarpMarkerCount−1 that the set data holds; gaps are
        // allowed, so Warp0 and Warp2 give a count of 2.
        for (int32_t i = 0; i < kWarpMarkerCount; ++i)
        {
            if (data->findNamedEntry("Warp" + std::to_string(i)))
            {
                ++warpCount;
            }
        }
    }
}

// ---- Voices ----

bool cPlBase::playVoice(int32_t n)
{
    if (n < 0 || n >= kVoiceCount)
    {
        return false;
    }
    IceSSoundEng::IcePlayer::SPtr& channel = voices[static_cast<size_t>(n)];
    // A slot holds one sound, so a new voice on the same index cuts the old one off.
    if (channel && channel->isPlaying())
    {
        channel->stop(0.0f, 0.0f);
    }
    channel.reset();
    const cVoice voice = getVoice(n);
    // A voice whose hash and flags are both zero is silent, and the call then answers false.
    if (voice.hash != 0 || voice.flags != 0)
    {
        playSound(channel, voice.hash, voice.flags, 0.0f, static_cast<int32_t>(kGroupAction));
    }
    return static_cast<bool>(channel);
}

void cPlBase::playLandingVoice(bool quiet)
{
    // No landing voice when quiet is asked for or while kStateWalkedOff is set.
    if (!quiet && (stateFlags & kStateWalkedOff) == 0)
    {
        (void)playVoice(kVoiceLanding);
    }
}

// ---- Charge ----

bool cPlBase::canCharge()
{
    // Only kCharTorhaven charges. Game type 2 outside boss rush needs no kFlagCharge; every other
    // case needs the flag. Then charging must not be blocked and attack must be held.
    if (getCharacter() != kCharTorhaven)
    {
        return false;
    }
    const cGameData* data = currentGameData();
    if (data == nullptr)
    {
        return false;
    }
    const sGameManager* game = sGameManager::instance();
    const bool flagNeeded = data->getGameType() != 2 || (game != nullptr && game->isBossRush());
    if (flagNeeded && !data->isFlag(kFlagCharge))
    {
        return false;
    }
    return (controlFlags & kControlNoCharge) == 0 && inputCurrent.attackHeld != 0;
}

// ---- Time ----

float cPlBase::speedFactor()
{
    const uint32_t frame = IceFrameClock::get().getFrameCounter();
    // Computed once per frame counter, so a time-scale change made during a frame shows from the
    // next frame. Own scale 0.5 under a parent at 2 with inheritance gives 1.0.
    if (!mSpeedFactorValid || mSpeedFactorFrame != frame)
    {
        float factor = getOwnTimeScale();
        const IceObjParams* parent = getTransformParent();
        if (parent != nullptr && (getInheritMask() & kInheritTimeScale) != 0)
        {
            factor *= parent->getTimeScale();
        }
        mSpeedFactor = factor;
        mSpeedFactorFrame = frame;
        mSpeedFactorValid = true;
    }
    return mSpeedFactor;
}

float cPlBase::getTimeStep()
{
    // Converts the engine's frame step to seconds: factor 1 and a step of 1 give 1/60 s.
    return speedFactor() * IceFrameClock::get().getTimeStep() / kFramesPerSecond;
}

float cPlBase::getHalfStepSquared()
{
    // Squares the scaled step and halves it over the frame rate: factor 1 and step 2 give 0.5 × 4
    // / 60 = 1/30.
    const float step = speedFactor() * IceFrameClock::get().getTimeStep();
    return 0.5f * step * step / kFramesPerSecond;
}

// ---- Simple queries and hooks ----

void cPlBase::setVisible(bool visible)
{
    IceObjParams::setVisible(visible);
}

bool cPlBase::isVisible()
{
    // Answers true whatever setVisible or kControlHidden did.
    return true;
}

int32_t cPlBase::getDrawLayer()
{
    return kDrawLayer;
}

bool cPlBase::hasHorizontalInput()
{
    return inputCurrent.x != 0.0f;
}

IceVector3 cPlBase::getMidPoint()
{
    const IceVector3 p = getPos();
    return {p.x, p.y + 14.0f, p.z};
}

bool cPlBase::isActive()
{
    return (stateFlags & (kStateDying | kStateDead)) == 0;
}

bool cPlBase::isMoving()
{
    return velocityX != 0.0f || velocityY != 0.0f;
}

bool cPlBase::isOnGround()
{
    return isOnGroundFlag() != 0;
}

bool cPlBase::canAttack()
{
    if ((stateFlags & (kStateDamaged | kStateChanging)) != 0)
    {
        return false;
    }
    return (moveFlags & kMoveSliding) == 0;
}

bool cPlBase::isAttackPressed()
{
    return inputCurrent.attackPressed != 0;
}

bool cPlBase::canUseSubWeapon()
{
    return inputCurrent.subPressed != 0 && (controlFlags & kControlNoSubWeapon) == 0;
}

const cHitWork::MoveBody& cPlBase::getBodyBox()
{
    return (stateFlags & kStateCrouch) != 0 ? kBodyCrouching : kBodyStanding;
}

const cActWork::ViewRect& cPlBase::getViewRect()
{
    return (stateFlags & kStateCrouch) != 0 ? kViewCrouching : kViewStanding;
}

IceVector3 cPlBase::getBodyCenter()
{
    const IceVector3 p = getPos();
    return {p.x, p.y + getBodyBox().height * 0.5f, p.z};
}

int32_t cPlBase::adjustDamageTaken(int32_t amount, int32_t /*flag*/)
{
    return amount;
}

bool cPlBase::isFacingLocked()
{
    return (stateFlags & kStateFacingLocked) != 0;
}

bool cPlBase::isLowGravity()
{
    return jumping != 0;
}

bool cPlBase::canStartAirAction()
{
    // Needs jump pressed while airborne with the vertical input above −0.5.
    return inputCurrent.jumpPressed != 0 && !isOnGround() && inputCurrent.y > -0.5f;
}

bool cPlBase::startAirAction()
{
    // The air action replaces the whole action group, helpers included; co_updateAirAction here
    // finishes at once and leaves the group empty.
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(&cPlBase::co_updateAirAction, new IceCoArgs, kGroupAction);
    return true;
}

int32_t cPlBase::isCrouching()
{
    return (stateFlags & kStateCrouch) != 0 ? 1 : 0;
}

bool cPlBase::canMove()
{
    return (stateFlags & kStateChanging) == 0 && (controlFlags & kControlNoMove) == 0;
}

void cPlBase::updateMovement()
{
    if (canMove())
    {
        integrateVelocity();
        moveBody();
        resolveContacts();
    }
}

void cPlBase::updateMotion()
{
    // Hides the sprite while kControlHidden is set; nothing here shows it again when the flag
    // clears.
    if ((controlFlags & kControlHidden) != 0 && getOwnVisible())
    {
        setVisible(false);
    }
}

// ---- Weapon points and facing ----

void cPlBase::consumeWeaponPoints(int32_t n)
{
    cGameData* data = currentGameData();
    if (data == nullptr)
    {
        return;
    }
    // The remainder is clamped at zero before storing: 3 points minus 5 stores 0.
    const int32_t left = getWeaponPoints() - n;
    data->setWeaponPoints(static_cast<uint8_t>(std::max(left, 0)));
}

void cPlBase::faceInputDirection()
{
    // Inputs between −0.5 and 0.5 keep the current facing.
    if (inputCurrent.x > 0.5f)
    {
        setDirection(0);
        getMotion().setValue(IceObjMotion::kScaleX, 1.0f);
    }
    else if (inputCurrent.x < -0.5f)
    {
        setDirection(1);
        getMotion().setValue(IceObjMotion::kScaleX, -1.0f);
    }
}

// ---- Coroutines ----

bool cPlBase::everyFrame(IceContext& ctx, IceContext::Stack& st, void (cPlBase::*frameStep)())
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // A null step makes the coroutine a placeholder that only yields, keeping its group
        // occupied.
        if (frameStep != nullptr)
        {
            (this->*frameStep)();
            ICE_CO_GUARD();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cPlBase::endAtOnce(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    // Finishes on its first run, so a group given this coroutine ends after one step.
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_FINISH();
}

bool cPlBase::co_updateAirAction(IceContext& ctx, IceContext::Stack& st)
{
    return endAtOnce(ctx, st);
}

bool cPlBase::co_updateAttackInput(IceContext& ctx, IceContext::Stack& st)
{
    return everyFrame(ctx, st, &cPlBase::updateAttackInput);
}

bool cPlBase::co_attackNone(IceContext& ctx, IceContext::Stack& st)
{
    // The attack group idles with nothing to do until another attack coroutine replaces this one.
    return everyFrame(ctx, st, nullptr);
}

bool cPlBase::co_postAttackNone(IceContext& ctx, IceContext::Stack& st)
{
    return endAtOnce(ctx, st);
}

bool cPlBase::co_updateSeq(IceContext& ctx, IceContext::Stack& st)
{
    return everyFrame(ctx, st, &cPlBase::updateMotion);
}
