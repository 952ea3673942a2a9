#pragma once

// Stage 1's own map and placements in the room runner, with a look at what its gimmick layer holds.

#include "game/gimmick/cGmkWork.h"
#include "tests/game/support/cRoomRunner.h"

#include <vector>

class cStage01RoomTest : public cRoomRunner
{
protected:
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
