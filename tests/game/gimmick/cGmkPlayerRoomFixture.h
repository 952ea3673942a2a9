#pragma once

// Rooms for the gimmicks that act on the player or on the boss battle: the player tests' rooms with the
// ride's, the mist's and the touch trigger's sprite sets loaded, helpers that place gimmicks as a set layer
// would, and the sound requests and motion plays of a frame-stepped run.

#include "engine/core/IceNameHash.h"
#include "engine/world/IceResObjSeq.h"
#include "game/gimmick/cGmk28.h"
#include "game/gimmick/cGmk38.h"
#include "game/gimmick/cGmk39.h"
#include "tests/game/player/cPlayerRoomTest.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

class cGmkPlayerRoomTest : public cPlayerRoomTest
{
protected:
    void SetUp() override
    {
        cPlayerRoomTest::SetUp();
        betweenFrames(
            [&]
            {
                std::vector<const char*> names = {cGmk28::kSpriteSet, cGmk38::kSpriteSet, cGmk39::kSpriteSet};
                for (const char* name : moreSpriteSets())
                {
                    names.push_back(name);
                }
                for (const char* name : names)
                {
                    mSprites.push_back(new IceResUpdaterLoadOSB(name, false));
                }
            });
        for (const auto& s : mSprites)
        {
            ASSERT_EQ(s->failed(), 0);
        }
    }

    void TearDown() override
    {
        mSprites.clear();
        cPlayerRoomTest::TearDown();
    }

    /// Sprite sets a fixture built on this one loads as well.
    virtual std::vector<const char*> moreSpriteSets() const { return {}; }

    /// The floor's top in the rooms of openRoom.
    static constexpr float kFloorY = 16.0f;

    /// A room 30 chips wide and 14 high over a solid floor, its top row solid over the first `ceiling`
    /// columns only, seen from (240, 112).
    bool openRoom(int32_t ceiling = 0)
    {
        std::vector<std::string> rows(14, std::string(30, '.'));
        rows.front().replace(0, static_cast<size_t>(ceiling), static_cast<size_t>(ceiling), '#');
        rows.back() = std::string(30, '#');
        return room(rows, 240.0f, 112.0f);
    }

    /// A gimmick made through its row's create function and attached under its scene layer.
    template <class T> T* place(const IceVector3& at, uint8_t flags = 0)
    {
        auto* g = static_cast<T*>(T::typeRow().create(at, T::kType, flags, 0, 0, 0, 0));
        g->attachToLayer(T::kLayer, nullptr, true);
        return g;
    }

    /// The frames of the sound requests of `hash`, in order.
    std::vector<int32_t> soundsOf(uint32_t hash) const { return framesOf(" sound ", hash, ""); }
    /// The frames on which a sequence started the motion `hash`.
    std::vector<int32_t> playsOf(uint32_t hash) const { return framesOf(" seq ", hash, " started"); }

    int32_t bossState() const { return stageEvent()->getBossState(); }
    void setBossState(int32_t state) { stageEvent()->setBossState(state); }

    std::vector<IceResUpdaterLoadOSB::SPtr> mSprites;

private:
    std::vector<int32_t> framesOf(const char* kind, uint32_t hash, const char* tail) const
    {
        char text[16];
        std::snprintf(text, sizeof text, "%08x", hash);
        std::vector<int32_t> frames;
        for (const std::string& line : records())
        {
            const size_t at = line.find(kind);
            if (at != std::string::npos && line.find(text, at) != std::string::npos &&
                line.find(tail, at) != std::string::npos)
            {
                frames.push_back(std::stoi(line.substr(0, at)));
            }
        }
        return frames;
    }
};
