#pragma once

// A test task that calls one coroutine of its base on request and counts the updates the call took.

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceTask.h"

#include <cstdint>
#include <utility>

/// A task of `Base` that calls one of its coroutines on request, in a group of its own, and records how many
/// updates the call took: counted by a ticker that runs first in every update.
template <class Base> class cCallRecorder : public Base
{
public:
    using Body = bool (Base::*)(IceTask::IceContext&, IceTask::IceContext::Stack&);
    /// Where the calls run: killing it ends them and nothing else.
    static constexpr uint32_t kCallGroup = 64;

    template <class... A> explicit cCallRecorder(A&&... a) : Base(std::forward<A>(a)...)
    {
        this->launchCoroutine(&cCallRecorder::tick, new IceTask::IceCoArgs, 0);
    }

    /// Calls `body` with `args`; `took` reads −1 until it has returned.
    void call(Body body, IceTask::IceCoArgs* args)
    {
        took = -1;
        this->launchCoroutine(&cCallRecorder::caller, new IceCoArgscaller(body, args), kCallGroup);
    }

    struct IceCoArgscaller : IceTask::IceCoArgs
    {
        IceCoArgscaller(Body b, IceTask::IceCoArgs* a) : body(b), callee(a) {}
        Body body;
        IceTask::IceCoArgs::SPtr callee;
    };
    bool caller(IceTask::IceContext& ctx, IceTask::IceContext::Stack& st)
    {
        struct IceCoLocalImpl : IceTask::IceCoLocal
        {
            int32_t start = 0;
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgscaller);
        lo->start = ticks;
        ICE_CO_CALL(args->body, args->callee);
        took = ticks - lo->start;
        ICE_CO_FINISH();
    }
    bool tick(IceTask::IceContext& ctx, IceTask::IceContext::Stack& st)
    {
        struct IceCoLocalImpl : IceTask::IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceTask::IceCoArgs);
        for (;;)
        {
            ++ticks;
            ICE_CO_YIELD();
        }
        ICE_CO_FINISH();
    }

    int32_t ticks = 0;
    int32_t took = -1;
};
