#pragma once

// A plain scene on the game running on the test data set, with the message window's sprite set loaded, in
// which sub-screen pieces are built and attached under the menu layer between frames.

#include "engine/core/IceNameHash.h"
#include "engine/world/IceResObjSeq.h"
#include "game/framework/cScene.h"
#include "tests/game/framework/cGameSceneTestFixture.h"

#include <gtest/gtest.h>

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

    cScene* mScene = nullptr;
    IceResUpdaterLoadOSB::SPtr mWindowSet;
};
