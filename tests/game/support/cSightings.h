#pragma once

#include "engine/core/IceObject.h"
#include "engine/core/IceShared.h"

#include <cstdint>
#include <deque>
#include <unordered_map>

/// Numbers objects by when they were first seen, from 1, for the works that carry no creation serial (HUD and
/// sub-screen works; hit works have getCreationSerial). An object freed and another made at its address get
/// different numbers: the first one's weak link reads null once it is freed.
class cSightings
{
public:
    /// The number of `object`, a new one at its first sighting.
    uint64_t numberOf(IceObject& object);

private:
    /// Every object seen, in order; a deque, as a weak link stays where it was made.
    std::deque<IceWeakLink<IceObject>> mSeen;
    /// The last number given at each address.
    std::unordered_map<const IceObject*, uint64_t> mAt;
};
