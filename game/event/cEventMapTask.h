#pragma once

#include "engine/core/IceRes.h"
#include "engine/core/IceShared.h"
#include "engine/world/IceScroll.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

class cEventBase;

/// The base of every map task: the task a stage's factory makes while the camera is in a room of its code.
/// It links the task to the stage event, holds the sprite sets loaded for the room (they go with the task)
/// and offers the coroutines the rooms' scripts call: loading, waits, wipes, scene fades and the trap that
/// holds a boss room's clear while the player dies.
class cEventMapTask : public IceScroll::IceMapTask
{
public:
    /// Arguments of loadOSB: texts each naming one sprite set or several joined by "/".
    struct IceCoArgsloadOSB : IceCoArgs
    {
        explicit IceCoArgsloadOSB(std::vector<std::string> t) : texts(std::move(t)) {}
        std::vector<std::string> texts;
    };

    /// Arguments of waitBossState: the value waited for, and the frames after which a wait still going logs
    /// once, naming `what` (0: never).
    struct IceCoArgswaitBossState : IceCoArgs
    {
        IceCoArgswaitBossState(int32_t v, int32_t frames = 0, const char* text = "")
            : value(v), logAfter(frames), what(text)
        {
        }
        int32_t value;
        int32_t logAfter;
        const char* what;
    };

    /// `scroll` and `event` are borrowed: the scroll map owns the task, and the event outlives the map.
    cEventMapTask(IceScroll* scroll, cEventBase* event, uint8_t code);
    ~cEventMapTask() override;

    /// Loads the sets one after the other and holds them while the task lives; a set that fails is logged
    /// by name and skipped.
    bool loadOSB(IceContext& ctx, IceContext::Stack& st);
    /// Counts the frames down by the scene's time step while they are not negative: N + 1 yields for N.
    bool waitProc(IceContext& ctx, IceContext::Stack& st);
    /// The stage event's wipe (cEventBase::IceCoArgsseqFade), sharing the event's one live mask.
    bool seqFade(IceContext& ctx, IceContext::Stack& st);
    /// The running scene manager's fades (cEventBase::IceCoArgsframes).
    bool fadeIn(IceContext& ctx, IceContext::Stack& st);
    bool fadeOut(IceContext& ctx, IceContext::Stack& st);
    bool fadeInWhite(IceContext& ctx, IceContext::Stack& st);
    bool fadeOutWhite(IceContext& ctx, IceContext::Stack& st);
    /// Yields until the event's bossState is the value; also ends on −1 and without an event, so no road
    /// waits on a stage that has gone.
    bool waitBossState(IceContext& ctx, IceContext::Stack& st);
    /// Yields while the event's player is dying or dead; ends at once without an event or player.
    bool playerDeadTrap(IceContext& ctx, IceContext::Stack& st);

    IceScroll* getScroll() const { return mScroll; }
    cEventBase* getOwnerEvent() const { return mOwnerEvent; }
    const std::list<IceRes::SPtr>& getHeldSpriteSets() const { return mHeldSpriteSets; }
    /// Whether the task has stopped play time or locked input and not given them back yet.
    bool isHoldingPlay() const { return mPaused; }
    bool isHoldingInput() const { return mInputLocked; }

protected:
    /// Play time and input, remembered so that a task cut off gives them back.
    void pausePlay();
    void resumePlay();
    void lockInput();
    void unlockInput();
    /// For the clean-up of a coroutine cut off mid-way: gives back the play time and input the task still
    /// holds, unless the player's death flow holds them now.
    void releaseHolds();
    /// A task cut off (the camera left its rooms) while it holds play time or input ends its coroutines,
    /// whose clean-up gives them back.
    void onDetach() override;

private:
    IceScroll* mScroll;
    cEventBase* mOwnerEvent;
    /// The event as a clean-up sees it: a task cut off while the scene goes may outlive it.
    IceWeakLink<cEventBase> mEventLink;
    bool mPaused = false;
    bool mInputLocked = false;
    std::list<IceRes::SPtr> mHeldSpriteSets;
    std::list<IceRes::SPtr> mHeldExtra;
};
