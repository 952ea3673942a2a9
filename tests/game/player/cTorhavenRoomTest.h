#pragma once

// Rooms for Torhaven, his shots and effects: the player rooms with his sprite set and the shots' loaded, the
// stage event's own player factory (Torhaven for every index), and helpers to find what he made.

#include "engine/core/IceNameHash.h"
#include "engine/world/IceResObjSeq.h"
#include "game/actor/cEffPlTor.h"
#include "game/event/cEventBase.h"
#include "game/framework/cGameData.h"
#include "game/player/cPlTorhaven.h"
#include "game/player/cPshTor.h"
#include "tests/game/player/cPlayerRoomTest.h"
#include "tests/game/support/cTestEnemy.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

class cTorhavenRoomTest : public cPlayerRoomTest
{
protected:
    static constexpr float kFloorY = 16.0f;

    void SetUp() override
    {
        cPlayerRoomTest::SetUp();
        // The stage event's own factory: Torhaven.
        cEventBase::setPlayerFactory(nullptr);
        betweenFrames(
            [&]
            {
                for (const char* name : {cPlTorhaven::kSpriteSet, cPshWork::kSpriteSet, cTestEnemy::kSpriteFile})
                {
                    mSprites.emplace_back(new IceResUpdaterLoadOSB(name, false));
                }
            });
        for (const IceResUpdaterLoadOSB::SPtr& sprites : mSprites)
        {
            ASSERT_EQ(sprites->failed(), 0);
        }
    }

    void TearDown() override
    {
        mSprites.clear();
        cPlayerRoomTest::TearDown();
    }

    /// Torhaven made by the stage event at (x, y), after his first frame.
    cPlTorhaven* torhaven(float x = 100.0f, float y = kFloorY)
    {
        auto* player = dynamic_cast<cPlTorhaven*>(addPlayer(cPlBase::kCharTorhaven, x, y));
        EXPECT_NE(player, nullptr);
        step(1);
        return player;
    }

    /// Torhaven in the flat room seen from (160, 48), two frames after his first.
    cPlTorhaven* torhavenInFlatRoom(float x = 100.0f)
    {
        if (!room(kFlatRoom, 160.0f, 48.0f))
        {
            return nullptr;
        }
        cPlTorhaven* player = torhaven(x);
        step(2);
        return player;
    }

    /// A test enemy standing on the floor at x, after its first frame.
    cTestEnemy* enemyAt(float x)
    {
        cTestEnemy* enemy = nullptr;
        betweenFrames(
            [&]
            {
                enemy = new cTestEnemy({x, kFloorY, 0.0f}, 0, 0, 0, 0, 0);
                enemy->attachToLayer(6, nullptr, true);
            });
        step(1);
        return enemy;
    }

    std::vector<cPshTor*> shots() { return live<cPshTor>(cPshWork::kLayer); }
    std::vector<cEffPlTor*> effects() { return live<cEffPlTor>(cEffWork::kLayer); }
    std::vector<cEffPlTor*> effects(int32_t kind)
    {
        std::vector<cEffPlTor*> out;
        for (cEffPlTor* e : effects())
        {
            if (e->getKind() == kind)
            {
                out.push_back(e);
            }
        }
        return out;
    }

    /// The name hash of Torhaven's motion `index`.
    static uint32_t motion(int32_t index) { return cPlTorhaven::kMotionHashes[static_cast<size_t>(index)]; }

    /// How many lines of the runner's records hold `needle`.
    int32_t count(const std::string& needle) const
    {
        int32_t n = 0;
        for (const std::string& line : records())
        {
            n += line.find(needle) != std::string::npos ? 1 : 0;
        }
        return n;
    }
    /// Sound requests of `hash` (started or refused: the test data set has no such sounds).
    int32_t sounds(uint32_t hash) const { return count(" " + hex(hash) + " "); }

    static std::string hex(uint32_t value)
    {
        char text[16];
        std::snprintf(text, sizeof text, "0x%08x", value);
        return text;
    }

    std::vector<IceResUpdaterLoadOSB::SPtr> mSprites;
};
