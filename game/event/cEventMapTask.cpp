/*
 * Gives room scripts coroutines to load sprite sets, wait frames, run wipes and scene fades, wait
 * on the event's boss state and hold while the player is down. It also keeps the books on the
 * holds a task takes. pausePlay and lockInput, with their partners, set mPaused and mInputLocked
 * next to the game manager's pause and the event's input lock. onDetach reads these flags to end
 * the task's coroutines while a hold is outstanding, and releaseHolds gives the holds back from a
 * coroutine's clean-up. Sets loaded by loadOSB stay in mHeldSpriteSets as long as the task lives.
 */
#include "game/event/cEventMapTask.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceVariant.h"
#include "engine/world/IceResObjSeq.h"
#include "game/event/cEventBase.h"
#include "game/framework/sGameManager.h"
#include "game/player/cPlBase.h"

#include <cstdio>

// mOwnerEvent is the raw pointer the coroutines use. mEventLink is a weak link to the same event,
// read only by releaseHolds.
cEventMapTask::cEventMapTask(IceScroll* scroll, cEventBase* event, uint8_t code)
    : IceScroll::IceMapTask(code), mScroll(scroll), mOwnerEvent(event), mEventLink(event)
{
}

void cEventMapTask::pausePlay()
{
    if (sGameManager* game = sGameManager::instance())
    {
        game->pause();
    }
    // The flag is set whether or not a game manager exists, so it records the request rather than
    // its effect.
    mPaused = true;
}

void cEventMapTask::resumePlay()
{
    if (sGameManager* game = sGameManager::instance())
    {
        game->resume();
    }
    mPaused = false;
}

void cEventMapTask::lockInput()
{
    if (cEventBase* event = getOwnerEvent())
    {
        event->setInputLock(true);
    }
    mInputLocked = true;
}

void cEventMapTask::unlockInput()
{
    if (cEventBase* event = getOwnerEvent())
    {
        event->setInputLock(false);
    }
    mInputLocked = false;
}

// Reads the event through the weak link, so a task that outlives its event returns at once. While
// the death flow runs nothing is released. Input is unlocked on that event directly rather than
// through unlockInput, which would go through the raw mOwnerEvent.
void cEventMapTask::releaseHolds()
{
    cEventBase* event = mEventLink.get();
    if (event == nullptr || event->isDeathFlowRunning())
    {
        return;
    }
    if (mPaused)
    {
        resumePlay();
    }
    if (mInputLocked)
    {
        event->setInputLock(false);
        mInputLocked = false;
    }
}

void cEventMapTask::onDetach()
{
    // The task goes with the room code under the camera; it must not take the play time and the input with
    // it. (Attaching detaches first, without a parent: nothing goes then.)
    if (hasParent() && (mPaused || mInputLocked))
    {
        killTaskGroup(0);
    }
    IceScroll::IceMapTask::onDetach();
}

cEventMapTask::~cEventMapTask()
{
    // The room's sprite sets go first, then whatever else the room held.
    mHeldSpriteSets.clear();
    mHeldExtra.clear();
}

// First flattens every text into names by splitting on "/", so {"a/b", "c"} gives a, b, c. It then
// loads the names one at a time, yielding until each is ready or has failed. Loaded sets are
// appended to mHeldSpriteSets in order.
bool cEventMapTask::loadOSB(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        std::vector<IceVariant> names;
        // The index lives in the locals because the loop resumes after each yield.
        size_t next = 0;
        IceResUpdaterLoadOSB::SPtr loader;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsloadOSB);
    for (const std::string& text : args->texts)
    {
        std::vector<IceVariant> pieces;
        IceVariant(text.c_str()).split(pieces, "/");
        lo->names.insert(lo->names.end(), pieces.begin(), pieces.end());
    }
    for (lo->next = 0; lo->next < lo->names.size(); ++lo->next)
    {
        // Assigning a new loader drops the one before it; a loaded set stays alive through
        // mHeldSpriteSets.
        lo->loader = new IceResUpdaterLoadOSB(lo->names[lo->next].getText(), true);
        while (lo->loader->resource()->ready() == 0 && lo->loader->failed() == 0)
        {
            ICE_CO_YIELD();
        }
        if (lo->loader->failed() != 0)
        {
            std::fprintf(stderr, "game: sprite set \"%s\" of a map task did not load; going on without it.\n",
                         lo->names[lo->next].getText());
            continue;
        }
        mHeldSpriteSets.emplace_back(lo->loader->resource());
    }
    // Drops the last loader while the loaded sets stay held.
    lo->loader.reset();
    ICE_CO_FINISH();
}

// The count is kept in args and changed in place. With a time step of 0.5, frames 1 goes 1, 0.5,
// 0, -0.5, which is three yields.
bool cEventMapTask::waitProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, cEventBase::IceCoArgsframes);
    while (args->frames >= 0.0f)
    {

        args->frames -= cEventBase::getTimeStep();
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEventMapTask::seqFade(IceContext& ctx, IceContext::Stack& st)
{
    return cEventBase::runWipe(ctx, st, mOwnerEvent);
}

// The four fades differ only in the two flags passed to runSceneFade: the first is true for
// fadeOut and fadeOutWhite, the second for fadeInWhite and fadeOutWhite.
bool cEventMapTask::fadeIn(IceContext& ctx, IceContext::Stack& st)
{
    return cEventBase::runSceneFade(ctx, st, false, false);
}

bool cEventMapTask::fadeOut(IceContext& ctx, IceContext::Stack& st)
{
    return cEventBase::runSceneFade(ctx, st, true, false);
}

bool cEventMapTask::fadeInWhite(IceContext& ctx, IceContext::Stack& st)
{
    return cEventBase::runSceneFade(ctx, st, false, true);
}

bool cEventMapTask::fadeOutWhite(IceContext& ctx, IceContext::Stack& st)
{
    return cEventBase::runSceneFade(ctx, st, true, true);
}

// Each pass ends the wait if there is no event, the state matches, or the state is kBossNone.
// Otherwise it counts the frame and logs on exactly the logAfter-th frame. The counter is raised
// before the compare and starts at 1, so logAfter 0 never logs.
bool cEventMapTask::waitBossState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t frames = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgswaitBossState);
    for (;;)
    {
        if (mOwnerEvent == nullptr || mOwnerEvent->getBossState() == args->value ||
            mOwnerEvent->getBossState() == cEventBase::kBossNone)
        {
            ICE_CO_END();
        }
        if (++lo->frames == args->logAfter)
        {
            // Nothing in the stage writes the value: the work that should is not placed, or not made.
            std::fprintf(
                stderr,
                "game: %s has not come after %d frames (boss state %d, waiting for %d); still waiting.\n",
                args->what, args->logAfter, mOwnerEvent->getBossState(), args->value);
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// Ends as soon as the player is active or missing. The lookup is redone inside its own block on
// every pass rather than kept across the yield.
bool cEventMapTask::playerDeadTrap(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            auto* player =
                mOwnerEvent != nullptr ? dynamic_cast<cPlBase*>(mOwnerEvent->getPlayer()) : nullptr;
            if (player == nullptr || player->isActive())
            {
                ICE_CO_END();
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}
