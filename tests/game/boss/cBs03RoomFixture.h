#pragma once

// Boss 3's room (a cBossRoom): 60 chips wide and 12 high, the floor's top at y 16, the camera pinned at
// (480, 112), boss 3 placed left of the camera (its intro brings it under the camera), its sprite sets and
// stage 3's sounds loaded, the responder event and the journal running, and a player stand-in on the floor
// right of the camera, out of the hands' reach. The room names stage 3's background animations.

#include "game/actor/cEffBrokenPiece.h"
#include "game/boss/boss03/cBs03.h"
#include "game/boss/boss03/cBs03BodyManager.h"
#include "game/boss/boss03/cEffBs03AppCoin.h"
#include "tests/game/support/cBossRoom.h"
#include "tests/game/support/cBossTestKit.h"
#include "tests/game/support/cTestActor.h"

#include <iterator>
#include <string>
#include <vector>

class cBs03RoomTest : public cBossRoom
{
protected:
    static constexpr float kFloorTop = 16.0f;
    static constexpr float kCameraX = 480.0f;
    static constexpr float kCameraY = 112.0f;
    static constexpr float kPlaceX = 320.0f;
    static constexpr float kPlayerX = kCameraX + 176.0f;

    cBossSetup bossRoom() override
    {
        cBossSetup setup;
        setup.row = cBs03::typeRow();
        setup.placeX = kPlaceX;
        setup.cameraX = kCameraX;
        setup.cameraY = kCameraY;
        setup.soundGroup = "GROUP_ST_03";
        setup.playerX = kPlayerX;
        setup.motionNames.assign(std::begin(cBs03Names::kPartMotionNames),
                                 std::end(cBs03Names::kPartMotionNames));
        setup.motionNames.insert(setup.motionNames.end(), std::begin(cBs03Names::kHeadMotionNames),
                                 std::end(cBs03Names::kHeadMotionNames));
        // The room's background animations, as stage 3's boss room names them.
        for (const char* name : {"Boss25", "Boss50", "Boss75", "Boss100", "Clear", "Boss_Reset"})
        {
            setup.layout.sequences.push_back({name, '.', {{'.', 4}}});
        }
        return setup;
    }

    void afterJournal() override { mJournal.setDescribe(&describe); }

    /// The stand-in stands on the floor: the intro waits for a player on the ground.
    void SetUp() override
    {
        cBossRoom::SetUp();
        if (mPlayer != nullptr)
        {
            mPlayer->setOnGroundFlag(1);
        }
    }

    static std::string describe(IceTask& task)
    {
        if (dynamic_cast<cBs03*>(&task) != nullptr)
        {
            return "boss";
        }
        if (dynamic_cast<cBs03BodyManager*>(&task) != nullptr)
        {
            return "parts";
        }
        if (dynamic_cast<cEffBs03AppCoin*>(&task) != nullptr)
        {
            return "coins";
        }
        if (dynamic_cast<cEffBrokenPiece*>(&task) != nullptr)
        {
            return "debris";
        }
        return {};
    }

    cBs03* boss() { return findBoss<cBs03>(); }
    cBs03BodyManager* parts() { return boss() != nullptr ? boss()->getBodyManager() : nullptr; }
    IceObjSeq* partSeq(int32_t key)
    {
        const cBs03BodyManager::Part* part = boss() != nullptr ? boss()->findPart(key) : nullptr;
        return part != nullptr ? part->seq.get() : nullptr;
    }
    /// Frames of entries of `kind` and `text` in the journal; the first, or −1.
    int32_t first(const std::string& kind, const std::string& text) const
    {
        const std::vector<int32_t> frames = mJournal.frames(kind, text);
        return frames.empty() ? -1 : frames.front();
    }
};

/// The room with the intro held back: the boss waits, head hidden, its parts built.
class cBs03HeldRoomTest : public cBs03RoomTest
{
protected:
    void beforeRoom() override { cBossResponder::current()->introAllowed = false; }
    void SetUp() override
    {
        cBs03RoomTest::SetUp();
        step(3);
        ASSERT_NE(boss(), nullptr);
    }
};
