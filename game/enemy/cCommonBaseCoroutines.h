#pragma once

// The coroutine bodies the table-driven enemy and boss bases share, written once over the base class `W`
// (cEmCommonBaseWork or cBsCommonBaseWork), which answers the fourteen getters and declares the coroutines
// init, app and postProc. Each base's coroutine forwards to these.

#include "engine/core/IceCoroutine.h"
#include "game/framework/cWork.h"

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
} // namespace cCommonBaseCoroutines
