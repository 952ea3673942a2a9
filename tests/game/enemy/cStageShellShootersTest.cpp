// The shell sentries and the stationary shooters where the data set places them: on stage 3's row 11 the
// shooter on its step (a platform, shut for a player facing it, open for one who turns his back) and the biter
// at the corridor's end; on stage 4's row 7 the shooter over the way firing down, the guarding one on its
// ledge, the turning one on its pillar and the long-window one at the corridor's end.

#include "game/enemy/cEm13.h"
#include "game/enemy/cEm15.h"

#include "tests/game/gimmick/cStage01Fixture.h"
#include "tests/game/support/cTestActor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class cStageShellShootersTest : public cStage01RoomTest
{
protected:
    template <class T> T* placed(float x)
    {
        for (const auto& child : context().getLayer(6)->getChildren())
        {
            if (auto* e = dynamic_cast<T*>(child.get());
                e != nullptr && !e->isEndRequested() && std::fabs(e->getPos().x - x) < 1.0f)
            {
                return e;
            }
        }
        return nullptr;
    }
};

TEST_F(cStageShellShootersTest, StageThreesSentriesStandOnTheirStepAndAtTheCorridorsEnd)
{
    constexpr float kShooterX = 2264.0f;
    constexpr float kStepTopY = 2688.0f;
    constexpr float kFloorY = 2672.0f;
    constexpr float kBiterX = 4350.0f;
    registerTypes({});
    // The player comes from the west, facing the shooter, 100 in front of it.
    cTestActor* player = standInPlayer(kShooterX - 100.0f, kFloorY);
    player->setDirection(0);
    lookAt(kShooterX, kFloorY + 80.0f);
    ASSERT_TRUE(loadRoom("Patch:map03.stb", "map03.scb"));
    cEm13b* shooter = nullptr;
    ASSERT_TRUE(runUntil([&] { return (shooter = placed<cEm13b>(kShooterX)) != nullptr; }, 30));
    step(30);
    EXPECT_FLOAT_EQ(shooter->getPos().y, kStepTopY);
    EXPECT_EQ(shooter->getDirection(), 1);
    ASSERT_NE(shooter->getObjAdjust(), nullptr) << "its shut shell is a platform";
    EXPECT_TRUE(shooter->isShellClosed()) << "a player facing it is not seen";
    // He turns his back on it: it opens.
    player->setDirection(1);
    ASSERT_TRUE(runUntil([&] { return !shooter->isShellClosed(); }, 5));

    // The biter waits at the corridor's east end, facing the way in.
    lookAt(kBiterX - 100.0f, kFloorY + 80.0f);
    cEm13a* biter = nullptr;
    ASSERT_TRUE(runUntil([&] { return (biter = placed<cEm13a>(kBiterX)) != nullptr; }, 30));
    step(2);
    EXPECT_FLOAT_EQ(biter->getPos().y, kFloorY);
    EXPECT_EQ(biter->getDirection(), 1);
}

TEST_F(cStageShellShootersTest, StageFoursShootersFireDownOnThePlayerBelowAndWatchTheCorridor)
{
    constexpr float kFloorY = 1712.0f;
    constexpr float kDropX = 2696.0f;
    constexpr float kGuardX = 2768.0f;
    constexpr float kPillarX = 3064.0f;
    constexpr float kLongX = 3180.0f;
    registerTypes({});
    // The player passes under the shooter over the way.
    (void)standInPlayer(kDropX, kFloorY);
    lookAt(kDropX, kFloorY + 80.0f);
    ASSERT_TRUE(loadRoom("Patch:map04.stb", "map04.scb"));
    cEm15c* drop = nullptr;
    ASSERT_TRUE(runUntil([&] { return (drop = placed<cEm15c>(kDropX)) != nullptr; }, 30));
    EXPECT_EQ(drop->getDirection(), 0);
    ASSERT_TRUE(runUntil([&] { return drop->getCurrentAction() == cEm15::kActionDownShot; }, 30));
    EXPECT_FLOAT_EQ(drop->getPos().y, kFloorY + 64.0f) << "on its floating ledge";
    cEm15b* guard = placed<cEm15b>(kGuardX);
    ASSERT_NE(guard, nullptr);
    EXPECT_FLOAT_EQ(guard->getPos().y, kFloorY + 16.0f) << "on its ledge";
    EXPECT_EQ(guard->getDirection(), 0);

    // Further east, the turning one on its pillar and the long-window one at the end.
    (void)standInPlayer(kPillarX + 60.0f, kFloorY);
    lookAt(kPillarX + 40.0f, kFloorY + 80.0f);
    cEm15a* pillar = nullptr;
    cEm15a* longWindow = nullptr;
    ASSERT_TRUE(runUntil(
        [&]
        {
            pillar = placed<cEm15a>(kPillarX);
            longWindow = placed<cEm15a>(kLongX);
            return pillar != nullptr && longWindow != nullptr;
        },
        30));
    step(2);
    EXPECT_FLOAT_EQ(pillar->getPos().y, kFloorY + 16.0f) << "on its pillar";
    EXPECT_EQ(pillar->getDirection(), 0) << "turned to the player past it";
    EXPECT_EQ(longWindow->getRangeMode(), 1);
    EXPECT_EQ(longWindow->getDirection(), 1);
}
} // namespace
