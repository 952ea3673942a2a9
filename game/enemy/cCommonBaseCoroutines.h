#pragma once

// The coroutine bodies the table-driven enemy and boss bases share, written once over the base class `W`
// (cEmCommonBaseWork or cBsCommonBaseWork), which answers the fourteen getters and declares the coroutines
// init, app and postProc. Each base's coroutine forwards to these. dieWhenKilled serves any work class.

#include "engine/core/IceCoroutine.h"
#include "game/framework/cWork.h"

#include <utility>

namespace cCommonBaseCoroutines
{
/// main: init as a nested call, then the behaviour in the action group and the movement in the table
/// post-process group, then idle for the life of the work.
template <class W> bool main(W& self, IceTask::IceContext& ctx, IceTask::IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceTask::IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceTask::IceCoArgs);
    ICE_CO_CALL(&W::init, new IceTask::IceCoArgs);
    self.killTaskGroup(cWork::kGroupAction);
    self.killTaskGroup(cWork::kGroupActionHelpers);
    self.launchCoroutine(&W::app, new IceTask::IceCoArgs, cWork::kGroupAction);
    self.launchCoroutine(&W::postProc, new IceTask::IceCoArgs, cWork::kGroupTablePostProc);
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

/// init: the set-up from the getters, within one frame.
template <class W> bool init(W& self, IceTask::IceContext& ctx, IceTask::IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceTask::IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceTask::IceCoArgs);
    self.applyCommonSetup(self);
    ICE_CO_FINISH();
}

/// postProc: every frame, the move the animator handed out, against the map and the bodies.
template <class W> bool postProc(W& self, IceTask::IceContext& ctx, IceTask::IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceTask::IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceTask::IceCoArgs);
    for (;;)
    {
        self.moveByAnimator(self);
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

/// seqEndWait: until the sequence has no player or its motion has ended.
template <class W> bool seqEndWait(W& self, IceTask::IceContext& ctx, IceTask::IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceTask::IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceTask::IceCoArgs);
    while (!self.isMotionDone())
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

/// dieWhenKilled: a watch beside the behaviour (in a group the state change leaves alone) that yields until
/// `killed(self)` answers true, then enters `death` as the new state and ends. The death thus starts in the
/// frame the kill is seen, whatever state the work was in.
template <class W, class Killed, class D>
bool dieWhenKilled(W& self, IceTask::IceContext& ctx, IceTask::IceContext::Stack& st, Killed killed,
                   bool (D::*death)(IceTask::IceContext&, IceTask::IceContext::Stack&))
{
    struct IceCoLocalImpl : IceTask::IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceTask::IceCoArgs);
    while (!killed(std::as_const(self)))
    {
        ICE_CO_YIELD();
    }
    self.startState(death);
    ICE_CO_FINISH();
}
} // namespace cCommonBaseCoroutines
