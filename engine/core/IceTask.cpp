#include "engine/core/IceTask.h"

#include <memory>
#include <utility>

namespace
{
constexpr int kContextsPerBlock = 8;
} // namespace

// A free slot holds the free-list link, a used one the context; the two share the slot's storage.
union IceTask::ContextSlot
{
    ContextSlot() : nextFree(nullptr) {}
    ~ContextSlot() {}

    ContextSlot* nextFree;
    IceContext context;
};

struct IceTask::ContextBlock
{
    ContextBlock* prev = nullptr;
    ContextSlot slots[kContextsPerBlock];
};

// ---- frames and contexts

IceTask::IceContext::Stack::~Stack()
{
    // A frame that never ran has nothing to clean up; a task being destroyed has lost its derived parts.
    if (context != nullptr && locals && !context->mTask->mDestroying &&
        (context->mKilled || context->mTask->refCount() > 0))
    {
        state = -1;
        body(*context->mTask, *context, *this);
    }
    args.reset();
    locals.reset();
}

void IceTask::IceContext::callBody(const IceCoBody& body, const IceCoArgs::SPtr& args)
{
    assert(args);
    mStack.emplace_back(this, body, args);
}

void IceTask::IceContext::endCoroutine()
{
    if (mStack.empty())
    {
        return;
    }
    mStack.back().args->isEnd = true;
    // The frame leaves the stack before its clean-up entry runs.
    std::list<Stack> ended;
    ended.splice(ended.end(), mStack, std::prev(mStack.end()));
}

void IceTask::IceContext::linkBefore(IceContextLink& head)
{
    prev = head.prev;
    next = &head;
    head.prev->next = this;
    head.prev = this;
}

void IceTask::IceContext::unlink()
{
    prev->next = next;
    next->prev = prev;
    prev = this;
    next = this;
}

// ---- the task

IceTask::IceTask()
{
    launchCoroutine(&IceTask::main, new IceCoArgs, 0);
}

IceTask::~IceTask()
{
    mDestroying = true;
    for (auto& [id, group] : mGroups)
    {
        while (group.head.next != &group.head)
        {
            IceContext* ctx = IceContext::fromLink(group.head.next);
            // Oldest frame first, as a kill would; no clean-up entry runs and no isEnd is set.
            while (!ctx->mStack.empty())
            {
                ctx->mStack.pop_front();
            }
            freeContext(ctx);
        }
    }
    mGroups.clear();
    freeContextPool();
}

bool IceTask::main(IceContext& ctx, IceContext::Stack&)
{
    ctx.setWait(0);
    return false;
}

IceTask::IceContext* IceTask::allocContext()
{
    ContextSlot* slot = mFreeList;
    if (slot != nullptr)
    {
        mFreeList = slot->nextFree;
    }
    else
    {
        if (mNextSlot == mSlotEnd)
        {
            auto* block = new ContextBlock;
            block->prev = mBlocks;
            mBlocks = block;
            mNextSlot = block->slots;
            mSlotEnd = block->slots + kContextsPerBlock;
        }
        slot = mNextSlot++;
    }
    return std::construct_at(&slot->context, nullptr);
}

void IceTask::freeContext(IceContext* ctx)
{
    ctx->unlink();
    std::destroy_at(ctx);
    // A union and its members share their address, so the context's address is its slot's.
    auto* slot = reinterpret_cast<ContextSlot*>(ctx);
    slot->nextFree = mFreeList;
    mFreeList = slot;
    --mLiveContexts;
}

void IceTask::freeContextPool()
{
    while (mBlocks != nullptr)
    {
        delete std::exchange(mBlocks, mBlocks->prev);
    }
    mFreeList = nullptr;
    mNextSlot = nullptr;
    mSlotEnd = nullptr;
}

void IceTask::launchBody(const IceCoBody& body, const IceCoArgs::SPtr& args, uint32_t group)
{
    IceContext* ctx = allocContext();
    ctx->mTask = this;
    ++mLiveContexts;
    ctx->callBody(body, args);
    ctx->linkBefore(mGroups.try_emplace(group).first->second.head);
}

void IceTask::killTaskGroup(uint32_t group)
{
    IceTaskGroup& g = mGroups.try_emplace(group).first->second;
    for (IceContextLink* link = g.head.next; link != &g.head; link = link->next)
    {
        IceContext* ctx = IceContext::fromLink(link);
        for (IceContext::Stack& frame : ctx->mStack)
        {
            frame.args->isEnd = true;
        }
        ctx->mKilled = true;
        // The stack is empty before the first clean-up entry runs; frames go outermost first.
        std::list<IceContext::Stack> killed;
        killed.splice(killed.end(), ctx->mStack);
        while (!killed.empty())
        {
            killed.pop_front();
        }
    }
}

void IceTask::setTaskGroupPause(uint32_t group, bool paused)
{
    auto it = mGroups.find(group);
    if (it != mGroups.end())
    {
        it->second.paused = paused;
    }
}

void IceTask::runContext(IceContext& ctx)
{
    // A body returning true hands control on at once: to the callee it pushed, to its caller when it ended,
    // or back to itself.
    while (!ctx.mStack.empty())
    {
        IceContext::Stack& top = ctx.mStack.back();
        if (!top.body(*ctx.mTask, ctx, top))
        {
            return;
        }
    }
}

bool IceTask::update()
{
    if (mEndRequested)
    {
        onEnd();
        return true;
    }
    // Successor traversal: a group created during the walk with a greater id is still reached this frame.
    for (auto it = mGroups.begin(); it != mGroups.end(); ++it)
    {
        IceTaskGroup& group = it->second;
        if (group.paused)
        {
            continue;
        }
        // The next link is read only after the current context is handled, so contexts launched into this
        // group meanwhile run in this frame.
        IceContextLink* link = group.head.next;
        while (link != &group.head)
        {
            IceContext* ctx = IceContext::fromLink(link);
            if (ctx->mWait > 0)
            {
                --ctx->mWait;
                link = link->next;
                continue;
            }
            runContext(*ctx);
            link = link->next;
            if (ctx->mStack.empty())
            {
                freeContext(ctx);
            }
        }
    }
    if (mLiveContexts == 0)
    {
        onEnd();
        return true;
    }
    return false;
}
