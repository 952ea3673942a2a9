#pragma once

// The base of the rooms that try a boss's shots and effects without the boss: the room's boss is a stand-in
// (a cTestShotOwner implementing the boss's owner interface) that owns what the test makes as the boss would.

#include "tests/game/support/cBossRoom.h"

#include <gtest/gtest.h>

template <class StandIn> class cBsShotRoomTest : public cBossRoom
{
protected:
    void SetUp() override
    {
        cBossRoom::SetUp();
        // The boss sets itself up on its first update, after the spawn frame.
        step(2);
        ASSERT_NE(boss(), nullptr);
    }

    StandIn* boss() { return findBoss<StandIn>(); }
};
