#pragma once

// How the shots and effects of a boss reach the boss that made them (their owner): each boss answers an
// interface of its own (its status words and the operations its works call), derived from iBsWorkOwner; its
// works hold it through cBsOwnerLink, which reads null for good once the boss's work has asked to go or is
// gone (a work that asked to go leaves the tree at its next update, and is freed after that).

#include "engine/core/IceShared.h"
#include "game/framework/cWork.h"

#include <cstdint>

class iBsWorkOwner
{
public:
    virtual ~iBsWorkOwner() = default;
    /// The owner as a work: what its works link to and take the spawn parameter of.
    virtual cWork* getOwnerWork() = 0;
    /// The sprite set its shots and effects play.
    virtual const char* getShotSpriteFile() = 0;
};

/// A work's link to its owner. `Owner` derives from iBsWorkOwner.
template <class Owner> class cBsOwnerLink
{
public:
    cBsOwnerLink() = default;
    explicit cBsOwnerLink(Owner* owner) { set(owner); }
    cBsOwnerLink(const cBsOwnerLink&) = delete;
    cBsOwnerLink& operator=(const cBsOwnerLink&) = delete;

    void set(Owner* owner)
    {
        mOwner = owner;
        mWork.set(owner != nullptr ? owner->getOwnerWork() : nullptr);
        if (mWork.get() == nullptr)
        {
            mOwner = nullptr;
        }
    }
    /// The owner for this frame: null once its work has asked to go or has gone, and from then on.
    Owner* lock()
    {
        const cWork* work = mWork.get();
        if (work == nullptr || work->isEndRequested())
        {
            mOwner = nullptr;
        }
        return mOwner;
    }
    /// The owner as the last lock left it, while its work lives; null otherwise.
    Owner* get() const { return mWork.get() != nullptr ? mOwner : nullptr; }
    /// The owner's work, or null.
    cWork* getWork() const { return mWork.get(); }

private:
    IceWeakLink<cWork> mWork;
    Owner* mOwner = nullptr;
};
