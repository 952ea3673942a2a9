#pragma once

// Rooms for the enemy tests. cEmFamilyRoom: a room runner with an enemy family's rows registered and its
// sprite sets loaded, the kit's logged keys forgotten, and the application's draws predictable, with a
// stand-in player of a 16 × 32 body (bodyPlayer); the runner gives the enemy maker (makeEnemy).
// cEmRoomTest: a flat room 40 chips wide and 12 high, the bottom row solid (ground top at y 16) but for a
// pit over columns 30-33, the camera pinned over its middle, the test enemy's rows registered and its
// sprite set loaded, and a player stand-in that the tests move.

#include "engine/core/IceRand.h"
#include "engine/world/IceResObjSeq.h"
#include "game/enemy/cEmKit.h"
#include "game/enemy/cEmWork.h"
#include "game/event/cEventBase.h"
#include "game/framework/cMissingData.h"
#include "game/framework/sApplication.h"
#include "tests/game/support/cRoomRunner.h"
#include "tests/game/support/cTestActor.h"
#include "tests/game/support/cTestEnemy.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <span>
#include <string>
#include <vector>

class cEmFamilyRoom : public cRoomRunner
{
protected:
    void SetUp() override
    {
        cMissingData::forget();
        cRoomRunner::SetUp();
    }

    void TearDown() override
    {
        mSprites.clear();
        cRoomRunner::TearDown();
        cMissingData::forget();
    }

    /// Registers the family's rows, looks at (x, y), builds `room` and loads `sets`; then one frame. Fails the
    /// test when the room cannot be built or a set does not load.
    void setUpFamily(std::span<const IceSetObjInfo> rows, const std::vector<const char*>& sets, const cRoom& room,
                     float x, float y)
    {
        registerTypes(rows);
        lookAt(x, y);
        ASSERT_TRUE(buildRoom(room));
        betweenFrames(
            [&]
            {
                for (const char* name : sets)
                {
                    mSprites.push_back(new IceResUpdaterLoadOSB(name, false));
                }
            });
        for (const auto& set : mSprites)
        {
            ASSERT_EQ(set->failed(), 0);
        }
        step(1);
    }

    /// How many sound requests of `hash` the run has recorded so far.
    int32_t soundRequests(uint32_t hash) const
    {
        char text[16];
        std::snprintf(text, sizeof text, "%08x", hash);
        int32_t n = 0;
        for (const std::string& r : records())
        {
            n += r.find(" sound ") != std::string::npos && r.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    /// `said` (captured standard error) holds `line` exactly once.
    static void expectOneLine(const std::string& said, const std::string& line)
    {
        const size_t first = said.find(line);
        ASSERT_NE(first, std::string::npos) << said;
        EXPECT_EQ(said.find(line, first + 1), std::string::npos) << said;
    }

    /// A copy of the application's generator as it stands: taken before a frame, it draws what the frame's
    /// works will draw.
    static IceRand predictDraws() { return sApplication::instance()->getRand(); }

    /// The stand-in player (runner's standInPlayer) with a body 16 wide and `height` high over its feet at
    /// (x, y), its centre half that up; its vital set to `vital` unless that is negative (the runner makes it
    /// with 12).
    cTestActor* bodyPlayer(float x, float y, int32_t vital = -1, float height = 32.0f)
    {
        cTestActor* p = standInPlayer(x, y);
        cHitWork::MoveBody body;
        body.width = 16.0f;
        body.height = height;
        p->setMoveBody(body);
        p->setCenterOffset(IceVector3(0.0f, height * 0.5f, 0.0f));
        if (vital >= 0)
        {
            p->setVital(vital);
        }
        return p;
    }

    /// Attaches each of `bare` (enemies whose sprite sets the data lack) under scene layer `layer` and steps
    /// two frames: each has left undefeated, and for each set of `sets` the kit has said once that it is not
    /// loaded.
    void expectLeaveWithoutSprites(int32_t layer, const std::vector<IceTSharedPointer<cEmWork>>& bare,
                                   const std::vector<const char*>& sets)
    {
        testing::internal::CaptureStderr();
        for (const auto& e : bare)
        {
            e->attachToLayer(layer, nullptr, true);
        }
        step(2);
        const std::string said = testing::internal::GetCapturedStderr();
        for (const auto& e : bare)
        {
            EXPECT_TRUE(e->isEndRequested());
            EXPECT_FALSE(e->isFinished());
        }
        for (const char* set : sets)
        {
            const std::string line = std::string("sprite set ") + set + " is not loaded";
            size_t lines = 0;
            for (size_t at = said.find(line); at != std::string::npos; at = said.find(line, at + 1))
            {
                ++lines;
            }
            EXPECT_EQ(lines, 1u) << said;
        }
    }

    std::vector<IceResUpdaterLoadOSB::SPtr> mSprites;
};

class cEmRoomTest : public cEmFamilyRoom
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
        cEmFamilyRoom::SetUp();
        const std::vector<IceSetObjInfo> rows = {cTestEnemy::typeRow(), cTestGenerator::row(), cTestBoss::typeRow()};
        setUpFamily(rows, {cTestEnemy::kSpriteFile}, makeRoom(), kCameraX, kCameraY);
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
        return live<cTestEnemy>(6);
    }
};
