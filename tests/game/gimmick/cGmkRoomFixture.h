#pragma once

// The enemy tests' flat room (ground top at y 16, camera over x 320) with the test gimmick's and the
// stationary test enemy's sprite sets loaded as well, and helpers to place both and to read the motions a
// frame-stepped run played.

#include "engine/core/IceNameHash.h"
#include "engine/world/IceResObjSeq.h"
#include "game/enemy/cEm00Test.h"
#include "game/gimmick/cGmkTest.h"
#include "tests/game/enemy/cEmRoomFixture.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

class cGmkRoomTest : public cEmRoomTest
{
protected:
    void SetUp() override
    {
        cEmRoomTest::SetUp();
        betweenFrames(
            [&]
            {
                mGmkSprites = new IceResUpdaterLoadOSB(cGmkTest::kSpriteSet, false);
                mEm00Sprites = new IceResUpdaterLoadOSB(cEm00Test::kSpriteSet, false);
            });
        ASSERT_EQ(mGmkSprites->failed(), 0);
        ASSERT_EQ(mEm00Sprites->failed(), 0);
    }

    void TearDown() override
    {
        mGmkSprites.reset();
        mEm00Sprites.reset();
        cEmRoomTest::TearDown();
    }

    /// A test gimmick of `flags` made through its row's create function and attached as a set layer would.
    cGmkTest* gimmick(const IceVector3& at, uint8_t flags = 0)
    {
        auto* g = static_cast<cGmkTest*>(cGmkTest::create(at, cGmkTest::kType, flags, 0, 0, 0, 0));
        g->attachToLayer(cGmkTest::kLayer, nullptr, true);
        return g;
    }

    cEm00Test* em00(const IceVector3& at)
    {
        auto* e = static_cast<cEm00Test*>(cEm00Test::create(at, cEm00Test::kType, 0, 0, 0, 0, 0));
        e->attachToLayer(cEm00Test::kLayer, nullptr, true);
        return e;
    }

    /// The frames on which a sequence started the motion `name`, from the runner's records.
    std::vector<int32_t> playsOf(const char* name) const
    {
        char wanted[32];
        std::snprintf(wanted, sizeof wanted, " seq 0x%08x started", IceNameHash(name));
        std::vector<int32_t> frames;
        for (const std::string& line : records())
        {
            if (const size_t at = line.find(wanted);
                at != std::string::npos && at + std::strlen(wanted) == line.size())
            {
                frames.push_back(std::stoi(line.substr(0, at)));
            }
        }
        return frames;
    }

    IceResUpdaterLoadOSB::SPtr mGmkSprites;
    IceResUpdaterLoadOSB::SPtr mEm00Sprites;
};
