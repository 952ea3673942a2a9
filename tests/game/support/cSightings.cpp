/*
 * Gives each object a first-seen number, telling reused addresses apart through stored weak links.
 */
#include "tests/game/support/cSightings.h"

uint64_t cSightings::numberOf(IceObject& object)
{
    const auto at = mAt.find(&object);
    if (at != mAt.end() && mSeen[at->second - 1].get() == &object)
    {
        return at->second;
    }
    mSeen.emplace_back(&object);
    mAt[&object] = mSeen.size();
    return mSeen.size();
}
