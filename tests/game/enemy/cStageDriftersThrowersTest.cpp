// The drifters and the hovering shell-thrower where the data set places them: over stage 6's corridor in
// rooms (12, 11)-(14, 11) a 25a that comes out within 160 px, one within 400 px and a 25b; over the floor of
// stage 7's room (2, 2) a 30a that wakes within 128 px.

#include "game/enemy/cEm25.h"
#include "game/enemy/cEm30.h"

#include "tests/game/gimmick/cStage01Fixture.h"
#include "tests/game/support/cTestActor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class cStageDriftersThrowersTest : public cStage01RoomTest
{
protected:
    template <class T> T* placedAt(float x)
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
    static bool cameOut(cEm25Base* e) { return e->IceObjParams::isVisible(); }
};

TEST_F(cStageDriftersThrowersTest, StageSixsDriftersComeOutAsThePlayerWalksWest)
{
    constexpr float kFloorY = 2688.0f;
    constexpr float kNearX = 5800.0f;
    constexpr float kFarX = 5400.0f;
    constexpr float kSmallX = 5000.0f;
    registerTypes({});
    // 300 px east of the near one: neither is out yet.
    cTestActor* player = standInPlayer(kNearX + 300.0f, kFloorY);
    lookAt((kNearX + kFarX) * 0.5f, kFloorY + 80.0f);
    ASSERT_TRUE(loadRoom("Patch:map06.stb", "map06.scb"));
    cEm25a* near = nullptr;
    cEm25a* far = nullptr;
    ASSERT_TRUE(runUntil(
        [&]
        {
            near = placedAt<cEm25a>(kNearX);
            far = placedAt<cEm25a>(kFarX);
            return near != nullptr && far != nullptr;
        },
        30));
    EXPECT_EQ(near->getFlags(), 0u);
    EXPECT_EQ(far->getFlags(), 1u);
    step(2);
    EXPECT_FALSE(cameOut(near));
    EXPECT_FALSE(cameOut(far));
    // Within 400 px of the far one but 170 from the near one, then within 160 of the near one.
    player->setPos(IceVector3(kNearX - 170.0f, kFloorY, 0.0f));
    ASSERT_TRUE(runUntil([&] { return cameOut(far); }, 3));
    EXPECT_FALSE(cameOut(near));
    player->setPos(IceVector3(kNearX + 150.0f, kFloorY, 0.0f));
    ASSERT_TRUE(runUntil([&] { return cameOut(near) && near->isMoving(); }, 40));

    // The small one waits further west.
    player->setPos(IceVector3(kSmallX + 100.0f, kFloorY, 0.0f));
    lookAt(kSmallX, kFloorY + 80.0f);
    cEm25b* small = nullptr;
    ASSERT_TRUE(runUntil([&] { return (small = placedAt<cEm25b>(kSmallX)) != nullptr; }, 30));
    ASSERT_TRUE(runUntil([&] { return small->isMoving(); }, 40));
}

TEST_F(cStageDriftersThrowersTest, StageSevensShellThrowerWakesOverTheFloorOfRoomTwoTwo)
{
    constexpr float kFloorY = 528.0f;
    constexpr float kThrowerX = 1000.0f;
    registerTypes({});
    cTestActor* player = standInPlayer(kThrowerX - 200.0f, kFloorY);
    lookAt(kThrowerX, kFloorY + 96.0f);
    ASSERT_TRUE(loadRoom("Patch:map07.stb", "map07.scb"));
    cEm30a* thrower = nullptr;
    ASSERT_TRUE(runUntil([&] { return (thrower = placedAt<cEm30a>(kThrowerX)) != nullptr; }, 30));
    step(3);
    EXPECT_EQ(thrower->getHitFlags() & cHitWork::kHitActive, 0u) << "hidden while he is 200 px away";
    player->setPos(IceVector3(kThrowerX - 120.0f, kFloorY, 0.0f));
    ASSERT_TRUE(runUntil([&] { return (thrower->getHitFlags() & cHitWork::kHitActive) != 0; }, 3));
    EXPECT_FLOAT_EQ(thrower->getPos().y, 640.0f);
    ASSERT_TRUE(runUntil([&] { return thrower->currentMotion() == cEm30Names::kMotions[cEm30a::kMotionStay]; }, 40));
}
} // namespace
