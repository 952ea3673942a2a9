#pragma once

// How to write a coroutine body.
//
//     // In the class (a task class): the body, and its argument block when it takes arguments.
//     class cEm07 : public cEmWork
//     {
//         struct IceCoArgsmoveProc : IceTask::IceCoArgs
//         {
//             int32_t steps = 0;   // argument, read-only for the callee
//             int32_t moved = 0;   // result, read by a launcher that kept the block
//         };
//         bool moveProc(IceTask::IceContext& ctx, IceTask::IceContext::Stack& st);
//     };
//
//     bool cEm07::moveProc(IceTask::IceContext& ctx, IceTask::IceContext::Stack& st)
//     {
//         struct IceCoLocalImpl : IceTask::IceCoLocal   // what survives a yield; declared even when empty
//         {
//             int32_t i = 0;
//             IceTask::IceCoArgs::SPtr turn;
//         };
//         ICE_CO_BEGIN(ctx, st, IceCoArgsmoveProc);
//         for (lo->i = 0; lo->i < args->steps; ++lo->i)
//         {
//             step();
//             ICE_CO_YIELD();                      // resumes here next frame
//         }
//         ICE_CO_SLEEP(30);                        // resumes 31 frames later
//         ICE_CO_CALL(&cEm07::turnProc, new IceCoArgsturnProc(1));   // resumes when turnProc has ended
//         lo->turn = new IceTask::IceCoArgs;
//         launchCoroutine(&cEm07::flashProc, lo->turn, kGroupFlash);  // runs beside this one
//         while (!lo->turn->isEnd)
//         {
//             ICE_CO_YIELD();
//         }
//         args->moved = lo->i;
//         ICE_CO_END();                            // ends; the caller resumes in this frame
//     ICE_CO_CLEANUP();                            // optional: runs when the frame is ended or killed
//         stopSound();
//         ICE_CO_FINISH();
//     }
//
// Rules:
// - `args` is the typed argument block and `lo` the locals block; both are held for the whole entry, so
//   they stay valid even when the frame itself is killed under the body's feet.
// - Nothing in the body's own variables survives a resume point: keep it in IceCoLocalImpl. The compiler
//   refuses a resume point that would jump over an initialised variable of an enclosing block; wrap
//   short-lived variables in braces that close before the next resume point.
// - Resume points may sit inside if, for and while, but not inside a switch of the body's own.
// - Never write the frame's state or the context's wait yourself; every helper that does so first checks
//   that the frame still exists.
// - After anything that may end or kill this very coroutine (killTaskGroup of its own group, a call into
//   code that may do that), write ICE_CO_GUARD(): when the frame is gone it leaves the entry answering
//   false, so the runtime stops this context for the frame and a caller frame left below resumes in the
//   next frame. Only ICE_CO_END answers true on a frame that is already gone (the body was about to end
//   anyway), and then the caller resumes in this frame, as after any end. A yield, sleep or call on a frame
//   that is gone writes nothing and answers false, like the guard.
// - Falling off the end of the body, or a `break` outside any loop, ends the coroutine like ICE_CO_END().
// - The clean-up section runs once, in the entry with state -1, when a started frame is ended or killed (not
//   when it is destroyed with its task); it gives back what the coroutine holds outside its locals.
// - Starting a parallel coroutine is a plain launchCoroutine call; keep its argument block to watch isEnd.

#include "engine/core/IceTask.h"

#include <cstdint>
#include <type_traits>

/// The per-entry view of a frame that the ICE_CO_ macros work through. It holds its own strong references to
/// the argument and locals blocks for the whole entry.
template <class ArgsT, class LocalT> class IceCoFrame
{
    static_assert(std::is_base_of_v<IceTask::IceCoArgs, ArgsT>,
                  "argument blocks derive from IceTask::IceCoArgs");
    static_assert(std::is_base_of_v<IceTask::IceCoLocal, LocalT>,
                  "the locals block IceCoLocalImpl derives from IceTask::IceCoLocal");

public:
    /// Any state that is neither a resume point nor one of the two entries below: the body does nothing.
    static constexpr int32_t kNoState = INT32_MIN;

    IceCoFrame(IceTask::IceContext& ctx, IceTask::IceContext::Stack& st)
        : mContext(ctx), mStack(st), mArgs(static_cast<ArgsT*>(st.args.get())), mState(st.state)
    {
        if (mState == 0)
        {
            st.locals = new LocalT;
        }
        else if (!st.locals)
        {
            mState = kNoState;
        }
        mLocals = static_cast<LocalT*>(st.locals.get());
    }
    IceCoFrame(const IceCoFrame&) = delete;
    IceCoFrame& operator=(const IceCoFrame&) = delete;

    int32_t state() const { return mState; }
    const IceTSharedPointer<ArgsT>& args() const { return mArgs; }
    LocalT* locals() const { return mLocals.get(); }

    /// True once the frame has been ended or killed: it may no longer exist.
    bool isEnded() const { return mArgs->isEnd; }

    /// Stores the resume point and the frames to skip, unless the frame is gone.
    void suspend(int32_t point, int32_t wait)
    {
        if (!isEnded())
        {
            mStack.state = point;
            mContext.setWait(wait);
        }
    }

    /// Stores the resume point and pushes the callee, unless the frame is gone. The entry's result: true
    /// runs the callee at once; false when the frame is gone, as ICE_CO_GUARD answers.
    template <class T>
    bool call(int32_t point, bool (T::*body)(IceTask::IceContext&, IceTask::IceContext::Stack&),
              const IceTask::IceCoArgs::SPtr& callee)
    {
        if (isEnded())
        {
            return false;
        }
        mStack.state = point;
        mContext.callCoroutine(body, callee);
        return true;
    }

    /// Ends the frame unless it is gone already or this is its clean-up entry. Always true: the runtime goes
    /// on with the caller frame at once.
    bool end()
    {
        if (mState != -1 && !isEnded())
        {
            mContext.endCoroutine();
        }
        return true;
    }

    bool isCleanup() const { return mState == -1; }

private:
    IceTask::IceContext& mContext;
    IceTask::IceContext::Stack& mStack;
    const IceTSharedPointer<ArgsT> mArgs;
    IceTSharedPointer<LocalT> mLocals;
    int32_t mState;
};

/// Opens a body: takes the entry's references, builds the locals on the first entry and jumps to the
/// stored resume point. Needs the local class IceCoLocalImpl declared before it.
#define ICE_CO_BEGIN(ctx, st, ArgsT)                                                                         \
    IceCoFrame<ArgsT, IceCoLocalImpl> iceCo((ctx), (st));                                                    \
    [[maybe_unused]] const IceTSharedPointer<ArgsT>& args = iceCo.args();                                    \
    [[maybe_unused]] IceCoLocalImpl* const lo = iceCo.locals();                                              \
    switch (iceCo.state())                                                                                   \
    {                                                                                                        \
        default:                                                                                             \
            return false;                                                                                    \
        case -1:                                                                                             \
            break;                                                                                           \
        case 0:

/// Sleeps `frames` frames: the body resumes here frames + 1 frames later.
#define ICE_CO_SLEEP(frames)                                                                                 \
    do                                                                                                       \
    {                                                                                                        \
        iceCo.suspend(__LINE__, (frames));                                                                   \
        return false;                                                                                        \
        case __LINE__:;                                                                                      \
    } while (0)

/// Yields: the body resumes here next frame.
#define ICE_CO_YIELD() ICE_CO_SLEEP(0)

/// Calls a coroutine of this task and resumes here, in the same frame, when it has ended. The callee runs
/// at once. `calleeArgs` is a strong pointer or a new block; keep it in the locals to read its results.
#define ICE_CO_CALL(body, calleeArgs)                                                                        \
    do                                                                                                       \
    {                                                                                                        \
        return iceCo.call(__LINE__, (body), (calleeArgs));                                                   \
        case __LINE__:;                                                                                      \
    } while (0)

/// Ends the coroutine; its clean-up section runs inside, and the caller (if any) resumes in this frame.
#define ICE_CO_END() return iceCo.end()

/// Leaves the entry when this frame has been ended or killed by what the body just did. It answers false:
/// a caller frame that the end uncovered resumes in the next frame, not in this one.
#define ICE_CO_GUARD()                                                                                       \
    do                                                                                                       \
    {                                                                                                        \
        if (iceCo.isEnded())                                                                                 \
        {                                                                                                    \
            return false;                                                                                    \
        }                                                                                                    \
    } while (0)

/// Starts the optional clean-up section, which runs only in the clean-up entry.
#define ICE_CO_CLEANUP()                                                                                     \
    return iceCo.end();                                                                                      \
    }                                                                                                        \
    if (iceCo.isCleanup())                                                                                   \
    {

/// Closes a body.
#define ICE_CO_FINISH()                                                                                      \
    return iceCo.end();                                                                                      \
    }                                                                                                        \
    return iceCo.end()
