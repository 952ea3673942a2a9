#pragma once

// Rooms for a playable character: the player rooms with the character's sprite set, the player shots' and
// the test enemy's loaded, the stage event's own player factory, and helpers to find what the character
// made and what the runner recorded.

#include "engine/world/IceResObjSeq.h"
#include "game/event/cEventBase.h"
#include "game/player/cPshWork.h"
#include "tests/game/player/cPlayerRoomTest.h"
#include "tests/game/support/cTestEnemy.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

class cCharacterRoomTest : public cPlayerRoomTest
{
protected:
    static constexpr float kFloorY = 16.0f;

    /// `spriteSet` (static storage) is the character's sprite set.
    explicit cCharacterRoomTest(const char* spriteSet) : mSpriteSet(spriteSet) {}

    void SetUp() override
    {
        cPlayerRoomTest::SetUp();
        // The stage event's own factory.
        cEventBase::setPlayerFactory(nullptr);
        betweenFrames(
            [&]
            {
                for (const char* name : {mSpriteSet, cPshWork::kSpriteSet, cTestEnemy::kSpriteFile})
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

    /// Live works of type T under scene layer `layer`.
    template <class T> std::vector<T*> live(int32_t layer)
    {
        std::vector<T*> out;
        for (const auto& child : context().getLayer(layer)->getChildren())
        {
            if (auto* w = dynamic_cast<T*>(child.get()); w != nullptr && !w->isEndRequested())
            {
                out.push_back(w);
            }
        }
        return out;
    }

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

private:
    const char* mSpriteSet;
};
