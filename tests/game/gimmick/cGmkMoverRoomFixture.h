#pragma once

// Rooms for the rail lifts, the crushing ceiling and the rising tower: the lift rooms with these gimmicks'
// sprite sets loaded as well, and a look at what the gimmick layer holds.

#include "game/gimmick/cGmk07.h"
#include "game/gimmick/cGmk17.h"
#include "game/gimmick/cGmk34.h"
#include "tests/game/gimmick/cGmkLiftRoomFixture.h"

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
};
