#pragma once

// The task node that runs coroutines.
//
// A task holds coroutine threads (contexts) in numbered task groups; every update runs the groups in
// ascending id order and, in each group, every context in launch order. A context has a stack of frames;
// a frame is one running coroutine: a member function of the task's class (its body), its argument block,
// its locals block and its resume state. How a body is written is in IceCoroutine.h.

#include "engine/core/IceTaskNode.h"

#include <cassert>
#include <cstdint>
#include <list>
#include <map>
#include <type_traits>

class IceTask : public IceTaskNode
{
    ICE_DECLARE_ITS_TYPE()

    // Links of a context in its group's circular list; a group's head is a bare link.
    struct IceContextLink
    {
        IceContextLink* prev = this;
        IceContextLink* next = this;
    };

public:
    using SPtr = IceTSharedPointer<IceTask>;

    /// Arguments of one coroutine call. A coroutine with arguments declares, nested in its class, a block
    /// class named IceCoArgs followed by the coroutine's name. Whoever keeps a strong pointer to the block
    /// learns through isEnd that the coroutine has finished; results travel back through its fields.
    class IceCoArgs : public IceTSharedInstance<IceCoArgs>
    {
        ICE_DECLARE_ITS_TYPE()

    public:
        using SPtr = IceTSharedPointer<IceCoArgs>;

        /// Set when the frame holding the block ends or is killed; stays set for good.
        bool isEnd = false;
    };

    /// Base of the locals block (IceCoLocalImpl) that each body declares for what survives its yields.
    class IceCoLocal : public IceTSharedInstance<IceCoLocal>
    {
    public:
        using SPtr = IceTSharedPointer<IceCoLocal>;
    };

    /// One coroutine thread of a task.
    class IceContext : private IceContextLink
    {
    public:
        struct Stack;

        /// A stored body: the member function converted to a member of IceTask, and an invoker that converts
        /// it back and calls it on the task seen as the body's own class. The call is thus always made on an
        /// object of the class that declares the member, whichever base the task part of that class is.
        struct IceCoBody
        {
            using Member = bool (IceTask::*)(IceContext&, Stack&);
            using Invoker = bool (*)(IceTask&, Member, IceContext&, Stack&);

            bool operator()(IceTask& task, IceContext& ctx, Stack& st) const
            {
                return invoke(task, member, ctx, st);
            }

            Invoker invoke = nullptr;
            Member member = nullptr;
        };

        explicit IceContext(IceTask* task) : mTask(task) {}
        ~IceContext() = default;
        IceContext(const IceContext&) = delete;
        IceContext& operator=(const IceContext&) = delete;

        /// Pushes a frame for `body` on this context; it runs when the calling body returns true. The body
        /// must be a member of the owning task's class.
        template <class T>
        void callCoroutine(bool (T::*body)(IceContext&, Stack&), const IceCoArgs::SPtr& args)
        {
            assert(isA<T>(mTask));
            callBody(toBody(body), args);
        }
        void callBody(const IceCoBody& body, const IceCoArgs::SPtr& args);

        /// Ends the top frame: sets its isEnd, unlinks it and destroys it, which runs its clean-up entry.
        /// The frame is gone when this returns. Does nothing on an empty stack.
        void endCoroutine();

        IceTask* getTask() const { return mTask; }
        /// Frames to skip before the context runs again (frames, unscaled).
        int32_t getWait() const { return mWait; }
        void setWait(int32_t wait) { mWait = wait; }
        bool isKilled() const { return mKilled; }
        uint32_t getStackCount() const { return static_cast<uint32_t>(mStack.size()); }

    private:
        friend class IceTask;

        static IceContext* fromLink(IceContextLink* link) { return static_cast<IceContext*>(link); }
        void linkBefore(IceContextLink& head);
        void unlink();

        IceTask* mTask;
        std::list<Stack> mStack;
        int32_t mWait = 0;
        bool mKilled = false;
    };

    using IceCoBody = IceContext::IceCoBody;

    /// The stored form of a body of class T. The task that runs it must be a T, which the launch and call
    /// operations check in debug builds.
    template <class T> static IceCoBody toBody(bool (T::*body)(IceContext&, IceContext::Stack&))
    {
        static_assert(std::is_base_of_v<IceTask, T>, "a coroutine body is a member function of a task class");
        return IceCoBody{&invokeAs<T>, static_cast<IceCoBody::Member>(body)};
    }

    IceTask();
    ~IceTask() override;

    /// Starts `body` on this task as a new context at the end of group `group` (created when absent). The
    /// body first runs when this task's update reaches the context: in this frame when the launch happens
    /// during this task's update into the running group or a greater one, else in the next update.
    template <class T>
    void launchCoroutine(bool (T::*body)(IceContext&, IceContext::Stack&), const IceCoArgs::SPtr& args,
                         uint32_t group)
    {
        assert(isA<T>(this));
        launchBody(toBody(body), args, group);
    }
    void launchBody(const IceCoBody& body, const IceCoArgs::SPtr& args, uint32_t group);

    /// Ends every coroutine of the group: all argument blocks read isEnd, then each context's frames are
    /// destroyed outermost first, each started one with its clean-up entry. The contexts stay in the group
    /// and are freed when the update reaches them. Creates the group, empty, when absent. A body that kills
    /// its own group must not touch its frame or context afterwards.
    void killTaskGroup(uint32_t group);

    /// Pauses or resumes an existing group; a paused group is passed over by update, waits included.
    /// Does nothing when the group does not exist.
    void setTaskGroupPause(uint32_t group, bool paused);

    /// The next update runs no coroutine, calls onEnd and reports the task finished.
    void requestEnd() { mEndRequested = true; }
    bool isEndRequested() const { return mEndRequested; }

    /// Contexts allocated and not yet freed.
    int32_t getLiveContextCount() const { return mLiveContexts; }

    /// One frame of the task; true when it is finished (end requested, or no context left).
    bool update() override;

    /// Called when the task finishes.
    virtual void onEnd() {}

    /// The main coroutine, launched in group 0 by the constructor and always reached through the virtual
    /// table, so a derived class's override is the one that runs. The default yields forever.
    virtual bool main(IceContext& ctx, IceContext::Stack& st);

private:
    // Contexts of a group in launch order; groups stay in the map, maybe empty, until the task goes.
    struct IceTaskGroup
    {
        IceTaskGroup() = default;
        IceTaskGroup(const IceTaskGroup&) = delete;
        IceTaskGroup& operator=(const IceTaskGroup&) = delete;

        IceContextLink head;
        bool paused = false;
    };
    struct ContextBlock;
    union ContextSlot;

    template <class T>
    static bool invokeAs(IceTask& task, IceCoBody::Member member, IceContext& ctx, IceContext::Stack& st)
    {
        using Own = bool (T::*)(IceContext&, IceContext::Stack&);
        return (static_cast<T&>(task).*static_cast<Own>(member))(ctx, st);
    }

    template <class T> static bool isA(IceTask* task)
    {
        if constexpr (std::is_same_v<T, IceTask>)
        {
            return true;
        }
        else
        {
            return dynamic_cast<T*>(task) != nullptr;
        }
    }

    IceContext* allocContext();
    void freeContext(IceContext* ctx);
    void freeContextPool();
    void runContext(IceContext& ctx);

    // Context pool: 8-slot blocks, freed slots reused last in first out.
    ContextBlock* mBlocks = nullptr;
    ContextSlot* mFreeList = nullptr;
    ContextSlot* mNextSlot = nullptr;
    ContextSlot* mSlotEnd = nullptr;

    std::map<uint32_t, IceTaskGroup> mGroups;
    int32_t mLiveContexts = 0;
    bool mEndRequested = false;
    // Set while the task is being destroyed: its derived parts are gone, so no body may run.
    bool mDestroying = false;
};

/// One coroutine frame. Bodies read it only through the protocol helpers of IceCoroutine.h.
struct IceTask::IceContext::Stack
{
    Stack(IceContext* owner, const IceCoBody& coBody, const IceCoArgs::SPtr& coArgs)
        : context(owner), body(coBody), args(coArgs)
    {
    }
    /// Runs the clean-up entry (state -1) when the body has started and the task is not being destroyed,
    /// then releases the argument block, then the locals block.
    ~Stack();
    Stack(const Stack&) = delete;
    Stack& operator=(const Stack&) = delete;

    IceContext* context;
    IceCoBody body;
    /// Null until the body first runs; the runtime treats a frame without locals as never started.
    IceCoLocal::SPtr locals;
    /// Never null.
    IceCoArgs::SPtr args;
    /// 0 first entry, a positive resume point, -1 clean-up entry.
    int32_t state = 0;
};
