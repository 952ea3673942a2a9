// The player's input: the pad read into an input record once a frame, the demo input that replaces it in
// cut-scenes, and the character change that replaces the player by another party member.

#include "game/player/cPlBase.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/core/IceObjMotion.h"
#include "engine/render/IceSceneTaskRoot.h"
#include "engine/world/IceObjSeq.h"
#include "game/framework/TitleUtil.h"
#include "game/framework/cGameData.h"
#include "game/framework/cScene.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/cSystemData.h"
#include "game/framework/cTaskCamera.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"

#include <algorithm>
#include <array>

namespace
{
/// Logical buttons.
constexpr int32_t kButtonLeft = 0;
constexpr int32_t kButtonRight = 1;
constexpr int32_t kButtonUp = 2;
constexpr int32_t kButtonDown = 3;
constexpr int32_t kButtonJump = 4;
constexpr int32_t kButtonSub = 6;
constexpr int32_t kButtonPause = 8;
constexpr int32_t kButtonChangeBack = 12;
constexpr int32_t kButtonChangeNext = 13;

/// A second tap within this many frames of the first is a double tap.
constexpr float kDashTapWindow = 13.0f;
// Scales the time step so the tap timer counts in frames at 60 per second.
constexpr float kPlBaseInputFramesPerSecond = 60.0f;

/// The change animation: its length in frames, the sprite set and motion of its effect and its sounds.
constexpr float kChangeFrames = 20.0f;
constexpr const char* kChangeEffectFile = "EffCmm.osb";
constexpr const char* kChangeEffectMotion = "changeeff";
constexpr int32_t kChangeEffectPriority = 19;
constexpr uint32_t kSoundChange1 = 0x0DF0EB6Bu;
constexpr uint32_t kSoundChange1Flags = 0x8001u;
constexpr uint32_t kSoundChange2 = 0x0DF17490u;
constexpr uint32_t kSoundChange2Flags = 0x8003u;

/// The layers the world stands still on while a character change runs: scroll map, gimmicks, player
/// shots, enemies and bosses, enemy shots, effects, items and generators.
constexpr std::array<int32_t, 7> kPausedLayers = {30, 2, 5, 6, 7, 8, 10};

/// The player's own scene layer.
constexpr int32_t kPlayerLayer = 4;

// With no data manager or system data, every option counts as off.
bool isSystemFlag(int32_t bit)
{
    const sDataManager* data = sDataManager::instance();
    const cSystemData* system = data != nullptr ? data->getSystemData() : nullptr;
    return system != nullptr && system->isFlagBit(bit);
}
} // namespace

// Every field but last is cleared each frame, because readInput and the demo input only ever set
// fields to 1 and never reset them.
void cPlBase::latchInput()
{
    inputPrevious = inputCurrent;
    const uint8_t last = inputCurrent.last;
    inputCurrent = cInputState{};
    inputCurrent.last = last;
}

void cPlBase::readInput(bool read)
{
    const bool active = isActive();
    // When reading is off, the input stays as latchInput cleared it.
    if (!read)
    {
        return;
    }
    cInputState& in = inputCurrent;
    // Pause opens only for an active player and only when pausing is not blocked by the control
    // flags.
    if ((controlFlags & kControlNoPause) == 0 && active && isButtonPressed(kButtonPause))
    {
        if (cStageEvent* event = getStageEvent())
        {
            event->startGamePause();
        }
    }
    // Right wins when both directions are held.
    if (isButtonHeld(kButtonRight))
    {
        in.x = 1.0f;
    }
    else if (isButtonHeld(kButtonLeft))
    {
        in.x = -1.0f;
    }

    if (isSystemFlag(cSystemData::kFlagDoubleTapDash))
    {
        // A dash request lasts a single frame.
        dashRequested = 0;
        // The window is judged on the direction before this frame's count, so a second tap on the frame
        // the window closes still counts.
        const float last = dashTapDir;
        // The window runs only while a first tap waits; on reaching 13 frames the pending tap is
        // dropped.
        if (last != 0.0f)
        {
            dashTapTimer += getTimeStep() * kPlBaseInputFramesPerSecond;
            if (dashTapTimer >= kDashTapWindow)
            {
                dashTapTimer = 0.0f;
                dashTapDir = 0.0f;
            }
        }
        // First press stores the held direction; a press in the same direction within the window
        // requests a dash; a press in the other direction restarts the window with that direction.
        // Right, left, right gives no dash.
        if (isButtonPressed(kButtonRight) || isButtonPressed(kButtonLeft))
        {
            if (last == 0.0f)
            {
                dashTapDir = in.x;
            }
            else if (last == in.x)
            {
                dashRequested = 1;
            }
            else
            {
                dashTapDir = in.x;
                dashTapTimer = 0.0f;
            }
        }
    }

    // Up wins over down, and a press of up likewise hides a press of down.
    if (isButtonHeld(kButtonUp))
    {
        in.y = 1.0f;
    }
    else if (isButtonHeld(kButtonDown))
    {
        in.y = -1.0f;
    }
    if (isButtonPressed(kButtonUp))
    {
        in.upPressed = 1;
    }
    else if (isButtonPressed(kButtonDown))
    {
        in.downPressed = 1;
    }
    // Only raises a field; clearing is left to latchInput.
    const auto set = [](uint8_t& field, bool on)
    {
        if (on)
        {
            field = 1;
        }
    };
    set(in.jumpPressed, isButtonPressed(kButtonJump));
    set(in.jumpHeld, isButtonHeld(kButtonJump));
    set(in.attackPressed, isButtonPressed(kButtonAttack));
    set(in.attackHeld, isButtonHeld(kButtonAttack));
    set(in.subPressed, isButtonPressed(kButtonSub));
    set(in.subHeld, isButtonHeld(kButtonSub));
    // With the option on, attack while up is held also counts as a sub-weapon press.
    if (isSystemFlag(cSystemData::kFlagUpAttackSubWeapon) && isButtonPressed(kButtonAttack) && in.y > 0.0f)
    {
        in.subPressed = 1;
    }
    set(in.dashPressed, isButtonPressed(kButtonDash));
    set(in.dashHeld, isButtonHeld(kButtonDash));
    set(in.changeBackPressed, isButtonPressed(kButtonChangeBack));
    set(in.changeNextPressed, isButtonPressed(kButtonChangeNext));
}

bool cPlBase::co_updateDefaultInput(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // While frozen, nothing is latched or read and the grace timer stops, so the last input
        // stays as it was.
        if ((controlFlags & kControlFrozen) == 0)
        {
            latchInput();
            // Input is read only when neither demo nor no-pad control is set; otherwise the
            // cleared record stands.
            readInput((controlFlags & (kControlDemo | kControlNoPad)) == 0);
            // The grace timer falls by the time step each frame and stops at 0.
            graceTimer = std::max(graceTimer - getTimeStep(), 0.0f);
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cPlBase::co_updateDemoInput(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        if ((controlFlags & kControlFrozen) == 0)
        {
            latchInput();
            const float x = getPos().x;
            // The player walks toward demoTargetX at full stick until its x equals the target
            // exactly.
            if ((controlFlags & kControlDemo) != 0 && x != demoTargetX)
            {
                inputCurrent.x = demoTargetX > x ? 1.0f : -1.0f;
                stateFlags |= kStateDemoWalk;
            }
            // Script buttons give only presses, never holds.
            if ((scriptButtons & kScriptJump) != 0)
            {
                inputCurrent.jumpPressed = 1;
            }
            if ((scriptButtons & kScriptAttack) != 0)
            {
                inputCurrent.attackPressed = 1;
            }
            graceTimer = std::max(graceTimer - getTimeStep(), 0.0f);
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cPlBase::startDemoInput(bool flag)
{
    // Starting again while the demo runs keeps the running demo coroutine and reports success.
    if ((controlFlags & kControlDemo) != 0)
    {
        return true;
    }
    if (!isActive())
    {
        return false;
    }
    // The input coroutine group is replaced, so pad reading stops until endDemoInput.
    controlFlags |= kControlDemo | (flag ? kControlDemoFlag : 0u);
    killTaskGroup(kGroupInput);
    launchCoroutine(&cPlBase::co_updateDemoInput, new IceCoArgs, kGroupInput);
    // The target starts at the current x, so no walking happens until it is set.
    demoTargetX = getPos().x;
    velocityX = 0.0f;
    // Active hits are cleared for the demo, and endDemoInput adds them back.
    clearHitFlags(kHitActive);
    return true;
}

void cPlBase::endDemoInput()
{
    if ((controlFlags & kControlDemo) == 0)
    {
        return;
    }
    controlFlags &= ~(kControlDemo | kControlDemoFlag);
    killTaskGroup(kGroupInput);
    launchCoroutine(&cPlBase::co_updateDefaultInput, new IceCoArgs, kGroupInput);
    addHitFlags(kHitActive);
}

bool cPlBase::canChangeCharacter()
{
    // A forced change skips every check below.
    if ((controlFlags & kControlForcedChange) != 0)
    {
        return true;
    }
    if ((stateFlags & (kStateAttackMotion | kStateDamaged)) != 0 || (moveFlags & kMoveSliding) != 0 ||
        (controlFlags & (kControlNoChange | kControlSnapGround)) != 0)
    {
        return false;
    }
    const cGameData* data = currentGameData();
    // A change also needs at least one of the three member flags in the game data.
    return data != nullptr && (data->isFlag(cGameData::kFlagFirstMember) ||
                               data->isFlag(cGameData::kFlagFirstMember + 1) ||
                               data->isFlag(cGameData::kFlagFirstMember + 2));
}

bool cPlBase::changeCharacter()
{
    if (!canChangeCharacter())
    {
        return false;
    }
    cGameData* data = currentGameData();
    const bool forced = (controlFlags & kControlForcedChange) != 0;
    int32_t target = 0;
    if (forced)
    {
        // The target comes from outside: anything but a party index is refused, as it would index the
        // party and be written into the record.
        target = forcedCharacter;
        if (target < 0 || target >= cGameData::kMemberCount)
        {
            return false;
        }
    }
    else
    {
        if ((stateFlags & kStateStairsAuto) != 0 || data == nullptr)
        {
            return false;
        }
        int32_t step = 0;
        if (inputCurrent.changeNextPressed != 0)
        {
            step = 1;
        }
        else if (inputCurrent.changeBackPressed != 0)
        {
            // Stepping by kMemberCount - 1 moves back one place modulo the party size: with four
            // members, back from 0 tries 3, 2, 1.
            step = cGameData::kMemberCount - 1;
        }
        else
        {
            return false;
        }
        const int32_t current = getCharacter();
        const auto available = [&](int32_t i)
        { return i != current && data->getMember(i).life > 0 && data->isMemberAvailable(i); };
        target = -1;
        // Each index is visited once, starting one step away; the current member comes last and is
        // excluded by the check.
        for (int32_t i = (current + step) % cGameData::kMemberCount, n = 0; n < cGameData::kMemberCount;
             i = (i + step) % cGameData::kMemberCount, ++n)
        {
            if (available(i))
            {
                target = i;
                break;
            }
        }
        if (target < 0)
        {
            return false;
        }
    }

    cStageEvent* event = getStageEvent();
    // The new player must be a cPlBase; up to here nothing has changed, so a failure leaves this
    // player as it was.
    cPlBase* next = event != nullptr ? dynamic_cast<cPlBase*>(event->createPlayer(target, false)) : nullptr;
    if (next == nullptr)
    {
        return false;
    }
    next->setPos(getPos());
    next->attachToLayer(kPlayerLayer, nullptr, true);
    if (!forced)
    {
        // Set before the state flags are copied, so the next player inherits the changing state; a
        // forced change does not set it.
        stateFlags |= kStateChanging;
    }
    event->setPlayer(next);
    const sApplication* app = sApplication::instance();
    cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr;
    if (scene != nullptr && scene->getCamera() != nullptr)
    {
        scene->getCamera()->setFollowed(next);
    }
    if ((stateFlags & kStateOnStairs) != 0 || jumping != 0)
    {
        // On stairs or mid-jump, the keep-jump flag is added before the copy so the next player
        // keeps the jump.
        stateFlags |= kStateKeepJump;
    }
    if (next->getDirection() != getDirection())
    {
        next->setDirection(getDirection());
        // Direction 0 gives x scale 1; otherwise the scale is -1.
        next->getMotion().setValue(IceObjMotion::kScaleX, getDirection() == 0 ? 1.0f : -1.0f);
    }

    next->inputCurrent = inputCurrent;
    next->inputPrevious = inputPrevious;
    next->stateFlags = stateFlags;
    next->moveFlags = moveFlags;
    next->motionClass = motionClass;
    next->jumping = jumping;
    next->jumpSpeedX = jumpSpeedX;
    next->velocityX = velocityX;
    next->velocityY = velocityY;
    next->attackUpTimer = attackUpTimer;
    next->stairsUpX = stairsUpX;
    next->stairsDownX = stairsDownX;
    next->stairsFlags = stairsFlags;
    next->lastStairsAttr = lastStairsAttr;
    next->stairsLeaveFlag = stairsLeaveFlag;
    next->stairsStartX = stairsStartX;
    next->stairsStartY = stairsStartY;
    next->setOnGroundFlag(isOnGroundFlag());
    next->setDrawLayer(getDrawLayer());
    if ((controlFlags & kControlScreenClamp) != 0)
    {
        next->controlFlags |= kControlScreenClamp;
    }
    // The next player keeps the rest of the invincibility, so a change does not reset it.
    next->invincibleTimer = invincibleTimer;

    if (data != nullptr)
    {
        // The party record takes the new member and is marked changed.
        data->setCurrentMember(target);
        data->setDirty(true);
    }
    requestEnd();
    return true;
}

bool cPlBase::co_updateChangeAction(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float timer = 0.0f;
        TitleUtil::cObjSeq effect;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // While the change runs, the player cannot be hit, the default input coroutine skips its frame
    // and the world stands still.
    clearHitFlags(kHitCanBeHit);
    controlFlags |= kControlFrozen;
    setWorldPaused(true);
    playMotion(getChangeMotion(), 0, 0.0f, 0);
    if (lo->effect.set(kChangeEffectFile, this, kChangeEffectPriority))
    {
        (void)lo->effect.play(IceNameHash(kChangeEffectMotion), true);
    }
    {
        IceSSoundEng::IcePlayer::SPtr ignored;
        playSound(ignored, kSoundChange1, kSoundChange1Flags, 0.0f, static_cast<int32_t>(kGroupAction));
        playSound(ignored, kSoundChange2, kSoundChange2Flags, 0.0f, static_cast<int32_t>(kGroupAction));
    }
    lo->timer = kChangeFrames;
    while (lo->timer > 0.0f)
    {
        // Frozen, the input is not latched: only this frame's change presses count, or the press that
        // brought this character would chain the change on by itself.
        inputCurrent.changeBackPressed = 0;
        inputCurrent.changeNextPressed = 0;
        // Input is read here directly, since the frozen default coroutine does not read it.
        readInput(true);
        // A further change press during the animation passes straight on to the next member.
        if (changeCharacter())
        {
            // The next character takes over at once; this one leaves the tree at the end of the frame.
            ICE_CO_END();
        }
        // The loop runs until the timer, which starts at kChangeFrames, falls to zero.
        lo->timer -= IceWorkBase::getTimeStep();
        ICE_CO_YIELD();
    }
    if (invincibleTimer > 0.0f)
    {
        // The blink is set again if the invincibility outlasted the change.
        getColorCycle().setPulse(kBlinkComponent, 0.0f, 1.0f, false, kBlinkPeriod, -1.0f);
    }
    // The world, input and hits are restored, and the changing state is cleared.
    setWorldPaused(false);
    controlFlags &= ~kControlFrozen;
    addHitFlags(kHitCanBeHit);
    stateFlags &= ~kStateChanging;
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    // The action group is restarted on the common action coroutine.
    launchCoroutine(&cPlBase::co_updateCommonAction, new IceCoArgs, kGroupAction);
    ICE_CO_END();
    ICE_CO_CLEANUP();
    lo->effect.release();
    ICE_CO_FINISH();
}

// Pausing both halts the manager and skips the listed scene layers.
void cPlBase::setWorldPaused(bool on)
{
    if (sGameManager* game = sGameManager::instance())
    {
        if (on)
        {
            game->pause();
        }
        else
        {
            game->resume();
        }
    }
    const sApplication* app = sApplication::instance();
    cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr;
    if (scene == nullptr)
    {
        return;
    }
    // The player's own layer 4 is not in the list, so the player keeps running while the rest is
    // paused.
    for (const int32_t layer : kPausedLayers)
    {
        if (IceSceneTaskRoot* root = scene->getContext().getLayer(layer))
        {
            root->setSkip(on);
        }
    }
}
