#pragma once

#include "engine/core/IceObjMotion.h"
#include "engine/core/IceWorkBase.h"
#include "engine/platform/IceSSoundEng.h"
#include "game/framework/cColorCycle.h"
#include "game/framework/cDebugPrint.h"

#include <array>
#include <cstdint>

/// Enters a state from a coroutine of the work: stops the action groups, starts `body` as the new state in
/// the action group and ends the running coroutine (which the stop may already have ended).
#define ICE_ENTER_STATE(body)                                                                                \
    do                                                                                                       \
    {                                                                                                        \
        startState(body);                                                                                    \
        ICE_CO_END();                                                                                        \
    } while (0)

class IceObjSeq;
class cScene;
class cScreenMask;
class cStageEvent;
class cTextSprite;

/// The base of every game object that lives in a scene: actors, HUD widgets, sub-screens. It adds to the
/// engine's work an object-type index, a transform animator and colour pulses, three coroutines every game
/// object runs (post-process, remove request, delayed sound) and the services through which objects reach
/// the running scene: its stage event and boss handshake, its camera, its fades and the input lock.
class cWork : public IceWorkBase, public cDebugPrint
{
public:
    /// Task groups of every work.
    static constexpr uint32_t kGroupRemoveRequest = 32;
    static constexpr uint32_t kGroupScriptedInput = 96;
    static constexpr uint32_t kGroupAction = 128;
    static constexpr uint32_t kGroupTablePostProc = 256;
    static constexpr uint32_t kGroupActionHelpers = 384;
    static constexpr uint32_t kGroupPostProc = 512;
    /// The groups a remove request stops, in order; the post-process is among them.
    static constexpr std::array<uint32_t, 5> kRemoveStopGroups = {
        kGroupScriptedInput, kGroupAction, kGroupTablePostProc, kGroupActionHelpers, kGroupPostProc};
    /// The fall every falling work shares: world units and frames that set its acceleration.
    static constexpr float kFallDistance = -100.0f;
    static constexpr float kFallFrames = 21.0f;
    /// Sound flags: channel in the low byte, priority in the next.
    static constexpr uint32_t kSoundChannelMask = 0xFF;
    static constexpr uint32_t kSoundPriorityShift = 8;

    /// Object kinds (the category word of every work).
    static constexpr uint32_t kKindPlayer = 0;
    static constexpr uint32_t kKindEnemy = 1;
    static constexpr uint32_t kKindBoss = 2;
    static constexpr uint32_t kKindPlayerShot = 3;
    static constexpr uint32_t kKindEnemyShot = 4;
    static constexpr uint32_t kKindEffect = 5;
    static constexpr uint32_t kKindGimmick = 6;
    static constexpr uint32_t kKindItem = 7;
    static constexpr uint32_t kKindHud = 8;
    static constexpr uint32_t kKindSubScreen = 9;
    static constexpr uint32_t kKindGenerator = 10;

    /// Arguments of playSoundProc.
    struct IceCoArgsplaySoundProc : IceCoArgs
    {
        IceCoArgsplaySoundProc(uint32_t h, uint32_t f, float d) : hash(h), flags(f), delay(d) {}
        uint32_t hash;
        uint32_t flags;
        /// Frames of the work's time.
        float delay;
    };

    /// A placed object's flags byte and three parameters go to the engine work; code passes 0.
    cWork(uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3);
    ~cWork() override;

    /// Whether the global remove request reaches this work; families that must survive it answer false.
    virtual bool acceptsRemoveRequest() { return true; }
    /// Stores the object-type index; actor families also load their parameter record here.
    virtual void setTypeIndex(int32_t index) { mTypeIndex = index; }
    /// Plays a sound now (out holds its player, null when it cannot start), or after `delay` frames from a
    /// coroutine in task group `group` (out stays empty); hash and flags both all ones play nothing.
    virtual void playSound(IceSSoundEng::IcePlayer::SPtr& out, uint32_t hash, uint32_t flags, float delay,
                           int32_t group);

    /// The defeated-or-used-up status bit set layers read.
    void setFinished() { setStatus(getStatus() | kStatusFinished); }
    bool isFinished() const { return (getStatus() & kStatusFinished) != 0; }

    int32_t getTypeIndex() const { return mTypeIndex; }
    IceObjMotion& getMotion() { return mMotion; }

    /// Motion channels on the work's animator, run by the post-process: velocity per unit step, acceleration
    /// per unit step squared, duration in unit steps. Writing a channel replaces the component's channel and
    /// counts its time from 0 again.
    void setMotionChannel(int32_t component, float velocity, float acceleration, float duration)
    {
        mMotion.setChannel(component, velocity, acceleration, duration);
    }
    void setMotionChannelEntry(int32_t component, float velocity, float duration)
    {
        mMotion.setChannel(component, velocity, 0.0f, duration);
    }
    bool hasMotionChannel(int32_t component) const { return mMotion.isMoving(component); }
    /// The component's current velocity, 0 without a channel.
    float getMotionVelocity(int32_t component) const { return mMotion.getVelocity(component); }
    /// A fall from rest on y that never ends, accelerating as a fall that covers kFallDistance in
    /// kFallFrames.
    void startFallMotion()
    {
        mMotion.startMove(IceObjMotion::kPosY, IceObjMotion::kMoveAccelerate + IceObjMotion::kMoveEndless,
                          kFallDistance, kFallFrames);
    }
    cColorCycle& getColorCycle() { return mColorCycle; }

    /// Whether the sprite set or text table of that name (its base name) is in the resource pool.
    static bool isResourceLoaded(const char* name);
    /// Attaches `work` under scene layer `layer` of the current scene, following that layer's transform.
    /// Without a current scene nothing would ever run or free the work: it is freed and the answer is false.
    static bool attachToLayerOrFree(cWork* work, int32_t layer);
    /// A new sprite sequence on this work's layer and transform, drawn in the current scene's graphs, bound
    /// to the sprite set of that base name (none for null), point filtered, attached as a child task.
    IceObjSeq* createObjSeq(const char* name);
    /// A new text sprite on this work's layer and transform, bound to the text table of that name (none when
    /// it is not loaded or null), attached as a child task.
    cTextSprite* createTextSprite(const char* textTableName);
    /// A new veil playing the black sprite set on this work's layer and transform, attached as a child task;
    /// hidden until it fades out.
    cScreenMask* createScreenMask();

    /// The running scene's sync timers; false and 0 without a scene or such a timer.
    static bool hasSyncTimer(uint32_t hash);
    static float getSyncTimer(uint32_t hash);
    /// Whether the running scene's dimming mask is fading; false without one.
    static bool isSceneMaskFading();
    /// Makes the running scene's guide bar visible; nothing without a scene or a bar.
    static void showSceneGuide();

    /// The running scene's stage event; null without a scene or event.
    static cStageEvent* getStageEvent();
    /// `event` (the running scene's stage event by default) as the stage event class E, by a checked cast:
    /// null without an event and for another stage's.
    template <class E> static E* castTo(cStageEvent* event = getStageEvent())
    {
        return dynamic_cast<E*>(event);
    }
    /// The engine's cast by class record stays in reach beside it.
    using IceObject::castTo;
    /// The boss handshake on the stage event; each does nothing without one.
    static void setBossState2();
    static void setBossState3();
    static void setBossStateAppear();
    static void setBossStateDying();
    static void setBossStateDefeated();
    static void setBossState9();
    /// The boss-battle state, −1 without an event.
    static int32_t getBossState();
    static bool isBossStateNot(int32_t state);

    /// Shakes the running scene's camera on one axis; duration in frames.
    static void shakeCameraHorizontal(float amplitude, float duration);
    static void shakeCameraVertical(float amplitude, float duration);
    /// Fades the running scene's view to black over `frames`.
    static void fadeOutScene(float frames);
    /// Logical buttons; false while the running scene's input lock is set.
    static bool isButtonHeld(int32_t n);
    static bool isButtonPressed(int32_t n);

    /// The state switch of bosses and enemies: stops the action groups and starts `body` in the action group.
    /// A body that calls this on itself must not touch its frame afterwards (ICE_CO_GUARD, or
    /// ICE_ENTER_STATE, which also ends it).
    template <class T> void startState(bool (T::*body)(IceContext&, IceContext::Stack&))
    {
        startAction(toBody(body));
    }

    bool postProc(IceContext& ctx, IceContext::Stack& st);
    bool reqRemove(IceContext& ctx, IceContext::Stack& st);
    bool playSoundProc(IceContext& ctx, IceContext::Stack& st);

protected:
    /// Stops the action groups (kGroupAction and kGroupActionHelpers) and launches `body` as the new action
    /// in kGroupAction. A body that calls this on itself must not touch its frame afterwards (ICE_CO_GUARD).
    void startAction(const IceCoBody& body);

private:
    /// Layer, transform, the current scene's graphs, the sprite set and point filtering of a new sequence.
    void setUpObjSeq(IceObjSeq& seq, const char* name);

    int32_t mTypeIndex = 0;
    IceObjMotion mMotion;
    cColorCycle mColorCycle;
};
