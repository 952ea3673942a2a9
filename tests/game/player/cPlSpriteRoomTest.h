#pragma once

// The fixture of the motion-control and player-base tests: the player rooms with the test character on its
// sprite set (cTestPlayer) as the stage event's player factory, a flat floor and the records of what played.

#include "engine/core/IceNameHash.h"
#include "game/framework/cGameData.h"
#include "game/player/cPlBase.h"
#include "game/event/cEventBase.h"
#include "tests/game/player/cPlayerRoomTest.h"
#include "tests/game/support/cTestPlayer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

class cPlSpriteRoomTest : public cPlayerRoomTest
{
protected:
    void SetUp() override
    {
        cPlayerRoomTest::SetUp();
        cEventBase::setPlayerFactory(&cTestPlayer::create);
    }

    /// Top of the floor: the room's bottom row is solid.
    static constexpr float kFloorY = 16.0f;
    static constexpr float kStartX = 120.0f;

    /// A room of six empty rows over a floor, seen from its middle, with `positions` as named positions.
    void buildFloor(const std::vector<cNamedPosition>& positions = {})
    {
        cRoom room;
        room.rows.assign(6, std::string(25, '.'));
        room.rows.push_back(std::string(25, '#'));
        room.positions = positions;
        lookAt(200.0f, 56.0f);
        ASSERT_TRUE(buildRoom(room));
    }

    /// The test character made by the stage event, on the floor, as cTestPlayer.
    cTestPlayer* place(float x = kStartX, float y = kFloorY, int32_t character = cPlBase::kCharTorhaven)
    {
        auto* player = dynamic_cast<cTestPlayer*>(addPlayer(character, x, y));
        EXPECT_NE(player, nullptr);
        return player;
    }

    /// Keeps the common action's motion choice off the sprite, as an attack does, so the test's own
    /// requests are the only ones.
    static void ownSprite(cPlBase& player) { player.stateFlags |= cPlBase::kStateAttackMotion; }

    /// How many times the sequence of `hash` started, by the runner's records.
    int32_t starts(uint32_t hash) const
    {
        const std::string needle = " seq " + hex(hash) + " started";
        int32_t n = 0;
        for (const std::string& line : records())
        {
            n += line.find(needle) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    /// Whether a sound of `hash` started on `channel`, by the runner's records.
    bool soundStarted(uint32_t channel, uint32_t hash) const
    {
        const std::string needle = " sound " + std::to_string(channel) + " " + hex(hash) + " started";
        for (const std::string& line : records())
        {
            if (line.find(needle) != std::string::npos)
            {
                return true;
            }
        }
        return false;
    }

    static std::string hex(uint32_t value)
    {
        char text[16];
        std::snprintf(text, sizeof text, "0x%08x", value);
        return text;
    }

    static uint32_t motion(int32_t index) { return cTestPlayer::kMotions[static_cast<size_t>(index)]; }
};
