#pragma once

// Rooms for Vekkel: the rooms of Torhaven's tests with his sprite set loaded too (the stage event's own
// factory makes him for index 3), and helpers to turn him into a bat and to read his forms.

#include "game/framework/cGameData.h"
#include "game/player/cPlVekkel.h"
#include "engine/world/IceResObjSeq.h"
#include "tests/game/player/cTorhavenRoomTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class cVekkelRoomTest : public cTorhavenRoomTest
{
protected:
    /// Frames a transformation takes, with room to spare.
    static constexpr int32_t kTransformLimit = 60;

    void SetUp() override
    {
        cTorhavenRoomTest::SetUp();
        betweenFrames([&] { mVekkelSprites = new IceResUpdaterLoadOSB(cPlVekkel::kSpriteSet, false); });
        ASSERT_EQ(mVekkelSprites->failed(), 0);
        arm(1);
    }

    void TearDown() override
    {
        mVekkelSprites = nullptr;
        cTorhavenRoomTest::TearDown();
    }

    /// His sub-weapon selected, with `points` weapon points.
    void arm(int32_t points)
    {
        record().setSubWeapon(cPlBase::kCharVekkel, 1);
        record().setWeaponPoints(static_cast<uint8_t>(points));
    }

    /// Vekkel made by the stage event at (x, y), after his first frame.
    cPlVekkel* vekkel(float x = 100.0f, float y = kFloorY)
    {
        auto* player = dynamic_cast<cPlVekkel*>(addPlayer(cPlBase::kCharVekkel, x, y));
        EXPECT_NE(player, nullptr);
        step(1);
        return player;
    }

    /// Vekkel in `rows` seen from (160, 48) at (x, y), two frames after his first.
    cPlVekkel* vekkelIn(const std::vector<std::string>& rows, float x = 100.0f, float y = kFloorY)
    {
        if (!room(rows, 160.0f, 48.0f))
        {
            return nullptr;
        }
        cPlVekkel* player = vekkel(x, y);
        step(2);
        return player;
    }

    static bool transforming(const cPlVekkel& p) { return (p.formFlags & cPlVekkel::kFormTransforming) != 0; }
    static bool attacking(const cPlVekkel& p) { return (p.stateFlags & cPlBase::kStateAttackMotion) != 0; }
    /// Settled in a form: no transformation and no attack running.
    static bool settled(const cPlVekkel& p) { return !transforming(p) && !attacking(p); }

    /// Presses the sub-weapon and runs until the transformation has ended; false when it never started or
    /// did not end within kTransformLimit frames.
    bool transform(cPlVekkel& player)
    {
        press(kSub);
        if (!runUntil([&] { return transforming(player); }, 3))
        {
            return false;
        }
        return runUntil([&] { return settled(player); }, kTransformLimit);
    }

    /// Vekkel as a bat in `rows` with `points` weapon points left after the transformation.
    cPlVekkel* batIn(const std::vector<std::string>& rows, int32_t points, float x = 100.0f, float y = kFloorY)
    {
        cPlVekkel* player = vekkelIn(rows, x, y);
        if (player == nullptr)
        {
            return nullptr;
        }
        arm(points + cPlVekkel::kSubWeaponCost);
        if (!transform(*player) || player->currentForm != cPlBase::kFormBat)
        {
            ADD_FAILURE() << "no bat";
            return nullptr;
        }
        return player;
    }

    static uint32_t motion(int32_t index) { return cPlVekkel::kMotionHashes[static_cast<size_t>(index)]; }

    int32_t starts(int32_t index) const { return count(" seq " + hex(motion(index)) + " started"); }

    IceResUpdaterLoadOSB::SPtr mVekkelSprites;
};
