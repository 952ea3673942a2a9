#pragma once

// A fixed row of weak links to works of one kind, filled at the first free place: boss 10 keeps its live
// amulets (and the skulls of its last attack) so. A link reads null once its work has ended, which frees
// its place.

#include "engine/core/IceShared.h"

#include <array>
#include <cstddef>

template <class T, size_t N> class cBs10Slots
{
public:
    static constexpr size_t kCount = N;
    /// No free place.
    static constexpr size_t kFull = N;

    /// The first place whose link reads null; kFull when every work is alive.
    size_t firstFree() const
    {
        for (size_t i = 0; i < N; ++i)
        {
            if (mLinks[i].get() == nullptr)
            {
                return i;
            }
        }
        return kFull;
    }
    /// Puts `work` in the first free place and answers the place; kFull, keeping nothing, when there is none
    /// or `work` is null.
    size_t put(T* work)
    {
        const size_t i = firstFree();
        if (i == kFull || work == nullptr)
        {
            return kFull;
        }
        mLinks[i].set(work);
        return i;
    }
    /// The work in place `i`, or null.
    T* at(size_t i) const { return i < N ? mLinks[i].get() : nullptr; }
    /// Calls `f` with every live work, in place order.
    template <class F> void forEach(F&& f) const
    {
        for (const IceWeakLink<T>& link : mLinks)
        {
            if (T* work = link.get())
            {
                f(*work);
            }
        }
    }

private:
    std::array<IceWeakLink<T>, N> mLinks;
};
