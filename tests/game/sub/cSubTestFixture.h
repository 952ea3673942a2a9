#pragma once

// A plain scene on the game running on the test data set, with the message window's sprite set loaded, in
// which sub-screen pieces are built and attached under the menu layer between frames.

#include "engine/core/IceNameHash.h"
#include "engine/world/IceResObjSeq.h"
#include "game/framework/cScene.h"
#include "tests/game/framework/cGameSceneTestFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

class cSubTest : public cGameSceneTest
{
protected:
    /// Scene layer of the front-end menus and windows.
    static constexpr int32_t kMenuLayer = 17;

    void SetUp() override
    {
        cGameSceneTest::SetUp();
        mScene = pushScene<cPlainScene>();
        ASSERT_NE(mScene, nullptr);
        betweenFrames([&] { mWindowSet = new IceResUpdaterLoadOSB("Patch:Window00.osb", false); });
        ASSERT_EQ(mWindowSet->failed(), 0);
    }
    void TearDown() override
    {
        mWindowSet.reset();
        cGameSceneTest::TearDown();
    }

    /// Makes a piece with `make` inside the scene between frames and attaches it under the menu layer.
    template <class W> IceTSharedPointer<W> build(const std::function<W*()>& make)
    {
        IceTSharedPointer<W> work;
        betweenFrames(
            [&]
            {
                mScene->publish();
                work = make();
                work->attachToLayer(kMenuLayer, nullptr, true);
            });
        return work;
    }

    /// Runs `call` between frames with the scene current.
    void now(const std::function<void()>& call)
    {
        betweenFrames(
            [&]
            {
                mScene->publish();
                call();
            });
    }

    /// Frames in which a record "<kind> … 0x<hash> started" was made ("seq" or "sound"), in order.
    std::vector<int32_t> framesOf(const char* kind, uint32_t hash) const
    {
        char want[32];
        std::snprintf(want, sizeof want, "0x%08x started", hash);
        std::vector<int32_t> frames;
        for (const std::string& line : records())
        {
            const size_t space = line.find(' ');
            if (line.compare(space + 1, std::string(kind).size(), kind) == 0 &&
                line.find(want) != std::string::npos)
            {
                frames.push_back(std::stoi(line.substr(0, space)));
            }
        }
        return frames;
    }

    cScene* mScene = nullptr;
    IceResUpdaterLoadOSB::SPtr mWindowSet;
};
