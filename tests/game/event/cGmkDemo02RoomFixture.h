#pragma once

// The room of the stage-8 ending figures' tests: a floor in the lower half of the view with a pit in it and
// a ledge in the upper half, seen from a pinned camera, the figures' sprite sets and the eighth stage's
// sound group loaded; helpers that read the run's records and list the quake's stones.

#include "engine/core/IceNameHash.h"
#include "engine/platform/IceResUpdaterLoadSound.h"
#include "engine/world/IceResObjSeq.h"
#include "game/event/cGmkDemo02.h"
#include "game/event/cGmkDemo02Boss10.h"
#include "game/event/cGmkDemo03.h"
#include "game/event/cGmkDemo03Rubble.h"
#include "tests/game/support/cRoomRunner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

class cGmkDemo02Room : public cRoomRunner
{
public:
    /// The camera's centre: the view spans x 120 to 520 and y −8 to 232.
    static constexpr float kCameraX = 320.0f;
    static constexpr float kCameraY = 112.0f;
    static constexpr float kViewLeft = kCameraX - 200.0f;
    static constexpr float kViewBottom = kCameraY - 120.0f;
    static constexpr float kViewTop = kCameraY + 120.0f;
    /// The floor's top, and the pit through it (no ground down to the map's bottom).
    static constexpr float kFloorTop = 16.0f;
    static constexpr float kPitLeft = 384.0f;
    static constexpr float kPitRight = 448.0f;
    /// A solid ledge in the upper half of the view, x 160 to 240, y 176 to 192.
    static constexpr float kLedgeLeft = 160.0f;
    static constexpr float kLedgeRight = 240.0f;
    static constexpr float kLedgeTop = 192.0f;

    /// 40 chips wide, 15 high: the bottom row solid but for the pit's four columns, and the ledge.
    static cRoom makeRoom()
    {
        cRoom room;
        room.rows.assign(15, std::string(40, '.'));
        room.rows[3].replace(10, 5, 5, '#');
        room.rows.back() = std::string(24, '#') + "...." + std::string(12, '#');
        return room;
    }

protected:
    /// How the game is started; a pixel test draws on OpenGL.
    virtual cOptions options() const { return {}; }
    /// The sprite sets loaded for the test.
    virtual std::vector<const char*> spriteSets() const
    {
        return {cGmkDemo02::kSpriteSet, cGmkDemo02Boss10::kSpriteSet};
    }

    void SetUp() override
    {
        startGame(options());
        registerTypes({});
        lookAt(kCameraX, kCameraY);
        ASSERT_TRUE(buildRoom(makeRoom()));
        betweenFrames(
            [&]
            {
                for (const char* name : spriteSets())
                {
                    mSprites.push_back(new IceResUpdaterLoadOSB(name, false));
                }
                mSounds = new IceResUpdaterLoadSound("GROUP_ST_08", false);
            });
        for (const auto& set : mSprites)
        {
            ASSERT_EQ(set->failed(), 0);
        }
        ASSERT_EQ(mSounds->failed(), 0);
        step(1);
    }

    void TearDown() override
    {
        mSprites.clear();
        mSounds.reset();
        stopGame();
    }

    /// The frames of the sound requests of `hash` on `channel`, in order.
    std::vector<int32_t> soundFrames(uint32_t hash, int32_t channel) const
    {
        char text[40];
        std::snprintf(text, sizeof text, " sound %d 0x%08x ", channel, hash);
        return framesWith(text);
    }
    /// The frames on which a sequence started the motion `name`.
    std::vector<int32_t> motionFrames(const char* name) const
    {
        char text[40];
        std::snprintf(text, sizeof text, " seq 0x%08x started", IceNameHash(name));
        return framesWith(text);
    }

    /// The quake's stones on the gimmick layer that are not on their way out.
    std::vector<cGmkDemo03Rubble*> stones()
    {
        std::vector<cGmkDemo03Rubble*> out;
        for (const auto& child : context().getLayer(cGmkWork::kLayer)->getChildren())
        {
            if (auto* s = dynamic_cast<cGmkDemo03Rubble*>(child.get()); s != nullptr && !s->isEndRequested())
            {
                out.push_back(s);
            }
        }
        return out;
    }

    std::vector<IceResUpdaterLoadOSB::SPtr> mSprites;
    IceTSharedPointer<IceResUpdaterLoadSound> mSounds;

private:
    std::vector<int32_t> framesWith(const char* text) const
    {
        std::vector<int32_t> frames;
        for (const std::string& line : records())
        {
            if (line.find(text) != std::string::npos)
            {
                frames.push_back(std::stoi(line));
            }
        }
        return frames;
    }
};
