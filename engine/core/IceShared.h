#pragma once

// Intrusively counted objects, their strong pointers and weak links.
//
// A shared object is built with count 0 and is deleted through its virtual destructor inside the release
// that brings the count from 1 to 0. An object whose count never rises above 0 (a member, a static, an
// object only ever held by a raw pointer) is never deleted by the pointer operations.
//
// Two flavours:
//  - IceTSharedInstance<T>: counts change without locking; such objects belong to the main thread.
//  - IceTSharedInstanceAtomic<T>: every count change and every store into a strong pointer that targets the
//    object happens under the one process-wide recursive lock, so worker threads may hold them too.
//    A deleting destructor reached from a locked release runs with the lock held; the lock is recursive, so
//    destructors may release further atomic pointers.
// IceTSharedPointer<T> picks the flavour from T at compile time.
//
// Weak links (IceWeakLink<T>) are main-thread only. Every link to an object reads null from the moment the
// object's destructor runs; unlinking or destroying the link afterwards is harmless.

#include "engine/core/IceITSDeclare.h"

#include <cstdint>
#include <mutex>
#include <type_traits>
#include <utility>

/// The one process-wide recursive lock guarding atomic shared objects. It is built on first use and never
/// destroyed, so static destructors that release shared objects at exit still find it.
std::recursive_mutex& IceSharedLock();

class IceSharedLockGuard
{
public:
    IceSharedLockGuard() : mLock(IceSharedLock()) { mLock.lock(); }
    ~IceSharedLockGuard() { mLock.unlock(); }
    IceSharedLockGuard(const IceSharedLockGuard&) = delete;
    IceSharedLockGuard& operator=(const IceSharedLockGuard&) = delete;

private:
    std::recursive_mutex& mLock;
};

/// A node of a target's circular weak-link list. The list head lives in the target and never has a target;
/// a detached node is linked to itself with a null target.
class IceWeakLinkNode
{
public:
    IceWeakLinkNode() : mNext(this), mPrev(this), mTarget(nullptr) {}
    ~IceWeakLinkNode() { unlink(); }
    IceWeakLinkNode(const IceWeakLinkNode&) = delete;
    IceWeakLinkNode& operator=(const IceWeakLinkNode&) = delete;

    /// Removes the node from its list, links it to itself and clears the target.
    void unlink()
    {
        mPrev->mNext = mNext;
        mNext->mPrev = mPrev;
        mNext = this;
        mPrev = this;
        mTarget = nullptr;
    }

    bool isDetached() const { return mNext == this; }

protected:
    /// Appends this (detached) node at the end of the list whose head is `head`.
    void appendTo(IceWeakLinkNode& head, void* target)
    {
        mTarget = target;
        mPrev = head.mPrev;
        mNext = &head;
        head.mPrev->mNext = this;
        head.mPrev = this;
    }

    /// Clears every link of the list headed here, last first, then resets the head.
    void clearList()
    {
        while (mPrev != this)
        {
            mPrev->unlink();
        }
        mNext = this;
        mPrev = this;
        mTarget = nullptr;
    }

    void* target() const { return mTarget; }

private:
    template <class Root, bool kAtomic> friend class IceTSharedInstanceBase;

    IceWeakLinkNode* mNext;
    IceWeakLinkNode* mPrev;
    void* mTarget;
};

/// The two shared-instance flavours share this body; kAtomic selects locking.
template <class Root, bool kAtomic> class IceTSharedInstanceBase
{
public:
    static constexpr bool kIceSharedAtomic = kAtomic;

    IceTSharedInstanceBase() = default;
    // A copy is a new object: it starts with no holders and no weak links.
    IceTSharedInstanceBase(const IceTSharedInstanceBase&) {}
    IceTSharedInstanceBase& operator=(const IceTSharedInstanceBase&) { return *this; }

    virtual ~IceTSharedInstanceBase() { clearWeakLinks(); }

    void sharedRetain()
    {
        if constexpr (kAtomic)
        {
            IceSharedLockGuard guard;
            ++mRefCount;
        }
        else
        {
            ++mRefCount;
        }
    }

    /// Drops one count; deletes the object when it reaches 0.
    void sharedRelease()
    {
        if constexpr (kAtomic)
        {
            IceSharedLockGuard guard;
            releaseUnlocked();
        }
        else
        {
            releaseUnlocked();
        }
    }

    int32_t refCount() const { return mRefCount; }

    /// Head of the weak links to this object; used by IceWeakLink only.
    IceWeakLinkNode& weakLinkHead() { return mWeakHead; }

protected:
    void clearWeakLinks()
    {
        if constexpr (kAtomic)
        {
            IceSharedLockGuard guard;
            mWeakHead.clearList();
        }
        else
        {
            mWeakHead.clearList();
        }
    }

private:
    void releaseUnlocked()
    {
        if (--mRefCount == 0)
        {
            delete this;
        }
    }

    IceWeakLinkNode mWeakHead;
    int32_t mRefCount = 0;
};

/// Counted without locking; main thread only.
template <class T> class IceTSharedInstance : public IceTSharedInstanceBase<T, false>
{
};

/// Counted under the process-wide lock; may be shared with worker threads.
template <class T> class IceTSharedInstanceAtomic : public IceTSharedInstanceBase<T, true>
{
};

/// The untyped side of every strong pointer, for code that handles pointers of any type.
class IceSharedPointerBase
{
    ICE_DECLARE_ITS_TYPE()

public:
    void* getInstance() const { return mInstance; }

protected:
    void* mInstance = nullptr;
};

/// Strong pointer. Assignment counts the new target before releasing the old one, so assigning the held
/// object to itself is safe. For atomic targets each operation runs inside one hold of the shared lock.
template <class T> class IceTSharedPointer : public IceSharedPointerBase
{
    // Defined only for the pointer types scripts see.
    ICE_DECLARE_ITS_TYPE()

public:
    IceTSharedPointer() = default;
    IceTSharedPointer(T* p) { assign(p); }
    IceTSharedPointer(const IceTSharedPointer& other) { copyFrom(other); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    IceTSharedPointer(const IceTSharedPointer<U>& other)
    {
        if constexpr (isAtomic())
        {
            IceSharedLockGuard guard;
            assign(other.get());
        }
        else
        {
            assign(other.get());
        }
    }
    IceTSharedPointer(IceTSharedPointer&& other) noexcept
    {
        if constexpr (isAtomic())
        {
            IceSharedLockGuard guard;
            mInstance = std::exchange(other.mInstance, nullptr);
        }
        else
        {
            mInstance = std::exchange(other.mInstance, nullptr);
        }
    }
    ~IceTSharedPointer() { reset(); }

    IceTSharedPointer& operator=(T* p)
    {
        assign(p);
        return *this;
    }
    IceTSharedPointer& operator=(const IceTSharedPointer& other)
    {
        if (this != &other)
        {
            copyFrom(other);
        }
        return *this;
    }
    IceTSharedPointer& operator=(IceTSharedPointer&& other) noexcept
    {
        if (this != &other)
        {
            if constexpr (isAtomic())
            {
                IceSharedLockGuard guard;
                T* old = get();
                mInstance = std::exchange(other.mInstance, nullptr);
                release(old);
            }
            else
            {
                T* old = get();
                mInstance = std::exchange(other.mInstance, nullptr);
                release(old);
            }
        }
        return *this;
    }

    /// Stores null, then releases the previous target.
    void reset()
    {
        if constexpr (isAtomic())
        {
            IceSharedLockGuard guard;
            T* old = get();
            mInstance = nullptr;
            release(old);
        }
        else
        {
            T* old = get();
            mInstance = nullptr;
            release(old);
        }
    }

    T* get() const { return static_cast<T*>(mInstance); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return mInstance != nullptr; }

    friend bool operator==(const IceTSharedPointer& a, const IceTSharedPointer& b) { return a.get() == b.get(); }
    friend bool operator==(const IceTSharedPointer& a, const T* b) { return a.get() == b; }

private:
    static constexpr bool isAtomic() { return T::kIceSharedAtomic; }

    static void release(T* p)
    {
        if (p != nullptr)
        {
            p->sharedRelease();
        }
    }

    void assign(T* p)
    {
        if constexpr (isAtomic())
        {
            IceSharedLockGuard guard;
            assignUnlocked(p);
        }
        else
        {
            assignUnlocked(p);
        }
    }

    void assignUnlocked(T* p)
    {
        if (p != nullptr)
        {
            p->sharedRetain();
        }
        T* old = get();
        mInstance = static_cast<void*>(p);
        release(old);
    }

    void copyFrom(const IceTSharedPointer& other)
    {
        // The source is read under the same hold as the store, so a worker thread cannot swap it between.
        if constexpr (isAtomic())
        {
            IceSharedLockGuard guard;
            assignUnlocked(other.get());
        }
        else
        {
            assignUnlocked(other.get());
        }
    }
};

/// A weak reference to a shared object of type T (or derived from it); main thread only.
template <class T> class IceWeakLink : private IceWeakLinkNode
{
public:
    IceWeakLink() = default;
    IceWeakLink(T* target) { attach(target); }
    IceWeakLink(const IceWeakLink& other) : IceWeakLinkNode() { attach(other.get()); }
    IceWeakLink& operator=(const IceWeakLink& other)
    {
        assign(other);
        return *this;
    }
    IceWeakLink& operator=(T* target)
    {
        set(target);
        return *this;
    }

    /// Leaves the current target (if any) and follows `target` (null allowed).
    void set(T* target)
    {
        IceWeakLinkNode::unlink();
        attach(target);
    }
    void assign(const IceWeakLink& other)
    {
        if (this != &other)
        {
            set(other.get());
        }
    }
    using IceWeakLinkNode::unlink;

    /// The target, or null when unset or dead.
    T* get() const { return static_cast<T*>(target()); }

    /// A strong pointer to the target (counted), or null.
    IceTSharedPointer<T> lock() const { return IceTSharedPointer<T>(get()); }
    IceTSharedPointer<T>& lock(IceTSharedPointer<T>& out) const
    {
        out = get();
        return out;
    }

    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    void attach(T* target)
    {
        if (target != nullptr)
        {
            appendTo(target->weakLinkHead(), static_cast<void*>(target));
        }
    }
};

/// Base of every engine and game service. Each service has one instance pointer: start-up creates the
/// instance when the pointer is null, shutdown deletes it and clears the pointer.
template <class T> class IceTSingleton
{
public:
    virtual ~IceTSingleton() = default;

    static T* instance() { return sInstance; }

    /// Creates the instance unless it exists; returns it.
    template <class... Args> static T* create(Args&&... args)
    {
        if (sInstance == nullptr)
        {
            sInstance = new T(std::forward<Args>(args)...);
        }
        return sInstance;
    }

    /// Deletes the instance if it exists, then clears the pointer (the destructor may still reach its
    /// own service through it); safe to call twice.
    static void destroy()
    {
        delete sInstance;
        sInstance = nullptr;
    }

protected:
    IceTSingleton() = default;

private:
    inline static T* sInstance = nullptr;
};
