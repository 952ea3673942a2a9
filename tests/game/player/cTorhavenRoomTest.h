#pragma once

// Rooms for Torhaven, his shots and effects: the character rooms with his sprite set, and helpers to make
// him and find what he made.

#include "engine/core/IceNameHash.h"
#include "game/actor/cEffPlTor.h"
#include "game/framework/cGameData.h"
#include "game/player/cPlTorhaven.h"
#include "game/player/cPshTor.h"
#include "tests/game/player/cCharacterRoomTest.h"
#include "tests/game/support/cTestEnemy.h"

#include <gtest/gtest.h>

#include <vector>

class cTorhavenRoomTest : public cCharacterRoomTest
{
protected:
    cTorhavenRoomTest() : cCharacterRoomTest(cPlTorhaven::kSpriteSet) {}

    /// Torhaven made by the stage event at (x, y), after his first frame.
    cPlTorhaven* torhaven(float x = 100.0f, float y = kFloorY)
    {
        auto* player = dynamic_cast<cPlTorhaven*>(addPlayer(cPlBase::kCharTorhaven, x, y));
        EXPECT_NE(player, nullptr);
        step(1);
        return player;
    }

    /// Torhaven in the flat room seen from (160, 48), two frames after his first.
    cPlTorhaven* torhavenInFlatRoom(float x = 100.0f)
    {
        if (!room(kFlatRoom, 160.0f, 48.0f))
        {
            return nullptr;
        }
        cPlTorhaven* player = torhaven(x);
        step(2);
        return player;
    }

    std::vector<cPshTor*> shots() { return live<cPshTor>(cPshWork::kLayer); }
    std::vector<cEffPlTor*> effects() { return live<cEffPlTor>(cEffWork::kLayer); }
    std::vector<cEffPlTor*> effects(int32_t kind)
    {
        std::vector<cEffPlTor*> out;
        for (cEffPlTor* e : effects())
        {
            if (e->getKind() == kind)
            {
                out.push_back(e);
            }
        }
        return out;
    }

    /// The name hash of Torhaven's motion `index`.
    static uint32_t motion(int32_t index) { return cPlTorhaven::kMotionHashes[static_cast<size_t>(index)]; }
};
