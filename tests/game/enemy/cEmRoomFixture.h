#pragma once

// A flat room for the enemy tests: 40 chips wide and 12 high, the bottom row solid (ground top at y 16) but
// for a pit over columns 30-33, the camera pinned over its middle, the test enemy's rows registered and its
// sprite set loaded, and a player stand-in that the tests move.

#include "engine/world/IceResObjSeq.h"
#include "game/event/cEventBase.h"
#include "tests/game/support/cRoomRunner.h"
#include "tests/game/support/cTestActor.h"
#include "tests/game/support/cTestEnemy.h"

#include <string>
#include <vector>

class cEmRoomTest : public cRoomRunner
{
protected:
    static constexpr float kGroundTop = 16.0f;
    static constexpr float kCameraX = 320.0f;
    static constexpr float kCameraY = 112.0f;
    /// The pit's columns, pixels.
    static constexpr float kPitLeft = 480.0f;
    static constexpr float kPitRight = 544.0f;

    void SetUp() override
    {
        cRoomRunner::SetUp();
        const std::vector<IceSetObjInfo> rows = {cTestEnemy::typeRow(), cTestGenerator::row(), cTestBoss::typeRow()};
        registerTypes(rows);
        lookAt(kCameraX, kCameraY);
        ASSERT_TRUE(buildRoom(makeRoom()));
        betweenFrames([&] { mSprites = new IceResUpdaterLoadOSB(cTestEnemy::kSpriteFile, false); });
        ASSERT_EQ(mSprites->failed(), 0);
        step(1);
    }

    void TearDown() override
    {
        mSprites.reset();
        cRoomRunner::TearDown();
    }

    /// The room the fixture builds; a fixture may change it (its tiles, layers or placements).
    virtual cRoom makeRoom()
    {
        cRoom room;
        room.rows.assign(11, std::string(40, '.'));
        room.rows.push_back(std::string(30, '#') + "...." + std::string(6, '#'));
        return room;
    }

    /// The player stand-in (kind 0, vital 12) standing at (x, y), made on first use.
    cTestActor* player(float x, float y = kGroundTop) { return standInPlayer(x, y); }

    /// The test enemies under the enemy layer.
    std::vector<cTestEnemy*> enemies()
    {
        std::vector<cTestEnemy*> out;
        for (const auto& child : context().getLayer(6)->getChildren())
        {
            if (auto* e = dynamic_cast<cTestEnemy*>(child.get()); e != nullptr && !e->isEndRequested())
            {
                out.push_back(e);
            }
        }
        return out;
    }

    IceResUpdaterLoadOSB::SPtr mSprites;
};
