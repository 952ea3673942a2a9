#pragma once

// Rooms for the rail lifts, the crushing ceiling and the rising tower: the lift rooms with these gimmicks'
// sprite sets loaded as well, and a look at the rail lifts a creator has released.

#include "game/gimmick/cGmk07.h"
#include "game/gimmick/cGmk17.h"
#include "game/gimmick/cGmk34.h"
#include "tests/game/gimmick/cGmkLiftRoomFixture.h"

#include <algorithm>
#include <vector>

class cGmkMoverRoomTest : public cGmkLiftRoomTest
{
protected:
    std::vector<const char*> moreSpriteSets() const override
    {
        std::vector<const char*> sets = cGmkLiftRoomTest::moreSpriteSets();
        sets.insert(sets.end(), {cGmk07::kSpriteSet, cGmk17::kSpriteSet, cGmk34::kSpriteSet});
        return sets;
    }

    /// The works of type T on the gimmick layer that are not on their way out.
    template <class T> std::vector<T*> standing()
    {
        std::vector<T*> out;
        for (const auto& child : context().getLayer(cGmkWork::kLayer)->getChildren())
        {
            if (auto* w = dynamic_cast<T*>(child.get()); w != nullptr && !w->isEndRequested())
            {
                out.push_back(w);
            }
        }
        return out;
    }

    /// The rail lifts `creator` released that are not on their way out, by ascending age.
    static std::vector<cGmk07*> liftsOf(cGmk07Creator& creator)
    {
        std::vector<cGmk07*> out;
        for (const auto& child : creator.getChildren())
        {
            if (auto* lift = dynamic_cast<cGmk07*>(child.get()); lift != nullptr && !lift->isEndRequested())
            {
                out.push_back(lift);
            }
        }
        std::sort(out.begin(), out.end(), [](cGmk07* a, cGmk07* b) { return a->getElapsed() < b->getElapsed(); });
        return out;
    }
};
