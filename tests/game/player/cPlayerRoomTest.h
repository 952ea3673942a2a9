#pragma once

// The fixture the player's tests share: the room runner with a flat floor, a new game in a record and the
// test character standing on the floor.

#include "engine/core/IceNameHash.h"
#include "game/framework/cGameData.h"
#include "game/player/cPlBase.h"
#include "tests/game/support/cRoomRunner.h"
#include "tests/game/support/cTestPlayer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

class cPlayerRoomTest : public cRoomRunner
{
protected:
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
    cTestPlayer* spawn(float x = kStartX, float y = kFloorY, int32_t character = cPlBase::kCharTorhaven)
    {
        auto* player = dynamic_cast<cTestPlayer*>(spawnPlayer(x, y, character));
        EXPECT_NE(player, nullptr);
        return player;
    }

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
