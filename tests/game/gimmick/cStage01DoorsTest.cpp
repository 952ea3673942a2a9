// Stage 1's doors, candles and tutorial post as the data set places them along the upper corridor: each
// stands where a player walking from the start meets it, and a candle breaks where it hangs. Torhaven reads
// the post where it stands, is walked through the first doorway, and through the tall door at the boss
// rooms' entrance, which holds him back while a boss fights.

#include "game/gimmick/cGmk01.h"
#include "game/gimmick/cGmk11.h"
#include "game/gimmick/cGmk12.h"
#include "game/gimmick/cGmk13.h"

#include "game/event/cEventBase.h"
#include "game/framework/cTaskCamera.h"
#include "game/hud/cHudDemoWindowCtrl.h"

#include "tests/game/gimmick/cGmkBreakFixture.h"
#include "tests/game/gimmick/cStage01Fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using cStage01DoorsTest = cStage01RoomTest;

TEST_F(cStage01DoorsTest, ThePostTheCandlesAndTheDoorwaysStandAlongTheUpperCorridor)
{
    registerTypes({});
    lookAt(700.0f, 1800.0f);
    ASSERT_TRUE(loadRoom("Patch:map01.stb", "map01.scb"));
    ASSERT_TRUE(runUntil([&] { return standing<cGmk13>().size() == 1 && !standing<cGmk12>().empty(); }, 60));
    step(2);
    EXPECT_FLOAT_EQ(standing<cGmk13>()[0]->getPos().x, 640.0f) << "the post in the first room";
    EXPECT_FLOAT_EQ(standing<cGmk13>()[0]->getPos().y, 1712.0f) << "on the floor";
    ASSERT_EQ(standing<cGmk12>().size(), 1u);
    cGmk12* candle = standing<cGmk12>()[0];
    EXPECT_FLOAT_EQ(candle->getPos().x, 760.0f);

    // The candle breaks where it hangs when struck.
    auto* a = new cScriptedAttacker(6);
    a->attachToLayer(kPlayerLayer, nullptr, true);
    step(1);
    cScriptedAttacker::deliver(*candle, *a, true);
    step(1);
    EXPECT_TRUE(candle->isFinished());

    // Each doorway is two doors on one spot, one for each way through.
    for (const float x : {1200.0f, 3400.0f})
    {
        const auto here = [&]
        {
            std::vector<cGmk01*> out;
            for (cGmk01* door : standing<cGmk01>())
            {
                if (door->getPos().x == x)
                {
                    out.push_back(door);
                }
            }
            return out;
        };
        lookAt(x, 1800.0f);
        ASSERT_TRUE(runUntil([&] { return here().size() == 2; }, 60)) << x;
        step(2);
        EXPECT_EQ(here().size(), 2u) << x;
        for (cGmk01* door : here())
        {
            EXPECT_FLOAT_EQ(door->getPos().y, 1712.0f);
        }
    }
}

using cStage01DoorWalkTest = cStage01TorhavenTest;

/// The post, the first doorway and the tall door.
constexpr float kDoorsPostX = 640.0f;
constexpr float kDoorwayX = 1200.0f;
constexpr float kTallDoorX = 3184.0f;
/// Logical buttons of the window.
constexpr int32_t kDecide = 10;

/// Where a door's walk leaves a player of Torhaven's width: past the door by half of (his width + 80) + 1.
float pastTheDoor(float doorX)
{
    return doorX + (12.0f + cGmkDoor::kWalkClearance) * 0.5f + 1.0f;
}

TEST_F(cStage01DoorWalkTest, TorhavenReadsThePostAndIsWalkedThroughTheFirstDoorway)
{
    ASSERT_NE(enterStage(kStartX, kUpperFloorY), nullptr);
    ASSERT_TRUE(walkUntil(
        kRight, [&] { return x() >= kDoorsPostX - 16.0f; }, 240));
    step(10);
    ASSERT_EQ(standing<cGmk13>().size(), 1u);
    cGmk13* post = standing<cGmk13>()[0];
    EXPECT_NE(post->getPrompt(), nullptr) << "the prompt over the post";

    // Up opens the window on the first tutorial's pages; the pad is his again once it is read.
    press(kUp);
    ASSERT_TRUE(runUntil([&] { return post->getWindow() != nullptr; }, 10));
    EXPECT_EQ(post->getWindow()->getFirstPage(), cGmk13::pageRanges()[0].first);
    EXPECT_NE(mPlayer->controlFlags & cPlBase::kControlNoPad, 0u);
    ASSERT_TRUE(runUntil(
        [&]
        {
            if ((frame() & 7) == 0)
            {
                press(kDecide);
            }
            return post->getWindow() == nullptr;
        },
        1200));
    EXPECT_EQ(mPlayer->controlFlags & cPlBase::kControlNoPad, 0u);

    // East to the first doorway: the door entered from the west takes him over and walks him through.
    hold(kRight);
    cGmk01* door = nullptr;
    ASSERT_TRUE(runUntil(
        [&]
        {
            for (cGmk01* d : standing<cGmk01>())
            {
                door = d->isBusy() ? d : door;
            }
            return door != nullptr;
        },
        900));
    release(kRight);
    EXPECT_FLOAT_EQ(door->getPos().x, kDoorwayX);
    ASSERT_TRUE(runUntil([&] { return !door->isBusy(); }, 600));
    EXPECT_NEAR(x(), pastTheDoor(kDoorwayX), 1.0f) << "set down past the doorway";
    EXPECT_FLOAT_EQ(y(), kUpperFloorY);
    EXPECT_EQ(mPlayer->controlFlags & cPlBase::kControlNoPad, 0u);
}

TEST_F(cStage01DoorWalkTest, TheTallDoorAtTheBossRoomsLetsHimInUnlessABossFights)
{
    struct cCase
    {
        int32_t bossState;
        bool passes;
    };
    for (const cCase c : {cCase{cEventBase::kBossFight, false}, cCase{cEventBase::kBossIdle, true}})
    {
        SCOPED_TRACE(c.bossState);
        if (mPlayer == nullptr)
        {
            ASSERT_NE(enterStage(kTallDoorX - 120.0f, kLowerFloorY), nullptr);
        }
        stageEvent()->setBossState(c.bossState);
        ASSERT_TRUE(runUntil([&] { return standing<cGmk11>().size() == 1; }, 60));
        cGmk11* door = standing<cGmk11>()[0];
        EXPECT_FLOAT_EQ(door->getPos().x, kTallDoorX);
        EXPECT_FLOAT_EQ(door->getPos().y, kLowerFloorY);
        if (!c.passes)
        {
            ASSERT_TRUE(walkUntilStopped(kRight));
            EXPECT_LT(x(), kTallDoorX - 16.0f) << "held at its west face";
            EXPECT_FALSE(door->isBusy());
            continue;
        }
        // Walked through, he goes on east into the boss's rooms, the camera with him.
        ASSERT_TRUE(walkUntil(kRight, [&] { return door->isBusy(); }, 240));
        ASSERT_TRUE(runUntil([&] { return !door->isBusy(); }, 600));
        EXPECT_NEAR(x(), pastTheDoor(kTallDoorX), 1.0f);
        EXPECT_FLOAT_EQ(y(), kLowerFloorY);
        ASSERT_TRUE(walkUntil(kRight, [&] { return x() >= 3300.0f; }, 240));
        ASSERT_TRUE(runUntil([&] { return scene()->getCamera()->getLastAreaCode() == 4; }, 240));
    }
}
} // namespace
