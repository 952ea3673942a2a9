#pragma once

// The gimmick tests' flat room (ground top at y 16, camera pinned over x 320) with a play-through under way, a
// test character as the player, and the sprite sets of the doors, candles, posts and their windows loaded.

#include "engine/platform/IceResUpdater.h"
#include "engine/world/IceResObjSeq.h"
#include "game/framework/cGameData.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/player/cPlWork.h"
#include "tests/game/gimmick/cGmkRoomFixture.h"
#include "tests/game/support/cTestCharacter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

class cGmkDoorRoomTest : public cGmkRoomTest
{
protected:
    /// Logical buttons.
    static constexpr int32_t kLeft = 0;
    static constexpr int32_t kRight = 1;
    static constexpr int32_t kUp = 2;
    static constexpr int32_t kJump = 4;
    static constexpr int32_t kDecide = 10;

    void SetUp() override
    {
        cGmkRoomTest::SetUp();
        startNewGame(0, 0);
        // The record in use is the current slot's, as after the save select.
        sDataManager::instance()->getSystemData()->setCurrentSlot(0);
        betweenFrames(
            [&]
            {
                for (const char* name : {"Set01_01.osb", "Set11_01.osb", "Set11_02.osb", "Set12.osb", "Set13.osb",
                                         "Window00.osb", "TutorialText00.osb", "TutorialText00_en.osb",
                                         "Button_00.osb", "Item01.osb", "EffCmm.osb"})
                {
                    if (std::find(mMissing.begin(), mMissing.end(), name) == mMissing.end())
                    {
                        mSets.emplace_back(new IceResUpdaterLoadOSB(name, false));
                    }
                }
            });
        for (const IceResUpdaterLoadOSB::SPtr& set : mSets)
        {
            ASSERT_EQ(set->failed(), 0);
        }
    }

    void TearDown() override
    {
        mSets.clear();
        cGmkRoomTest::TearDown();
    }

    /// The test character of `index` standing at (x, y) after its first frame.
    cTestCharacter* hero(float x, float y = kGroundTop, int32_t index = 0)
    {
        auto* p = dynamic_cast<cTestCharacter*>(addPlayer(index, x, y));
        if (p != nullptr)
        {
            step(1);
        }
        return p;
    }

    /// Jumps `player`, who stands where a prompt shows, and checks that `prompted` answers false on every
    /// frame in the air and true again a frame after landing.
    void expectNoPromptInTheAir(cTestCharacter* player, const std::function<bool()>& prompted)
    {
        ASSERT_TRUE(prompted());
        script(frame() + 1, kJump, cAction::kPress);
        ASSERT_TRUE(stepUntil([&] { return !cPlWork::isOnGround(player->selfLink); }, 10));
        int32_t airborne = 0;
        while (!cPlWork::isOnGround(player->selfLink) && airborne < 120)
        {
            step(1);
            ++airborne;
            if (!cPlWork::isOnGround(player->selfLink))
            {
                EXPECT_FALSE(prompted()) << airborne;
            }
        }
        EXPECT_GT(airborne, 2);
        step(1);
        EXPECT_TRUE(prompted());
    }

    template <class W> W* place(IceWorkBase* work)
    {
        work->attachToLayer(2, nullptr, true);
        return static_cast<W*>(work);
    }

    /// How often sound `hash` was asked for, played or refused.
    int32_t requestsOf(uint32_t hash) const
    {
        char wanted[24];
        std::snprintf(wanted, sizeof wanted, "0x%08x ", hash);
        int32_t n = 0;
        for (const std::string& line : records())
        {
            n += line.find(" sound ") != std::string::npos && line.find(wanted) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    bool layerFrozen(int32_t layer) { return context().getLayer(layer)->isSkip(); }

    /// Sprite sets a test leaves out (set before SetUp runs).
    std::vector<std::string> mMissing;
    std::vector<IceResUpdaterLoadOSB::SPtr> mSets;
};
