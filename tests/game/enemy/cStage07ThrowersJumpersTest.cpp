// The hip-drop jumpers and the shell throwers where the data set places them in stage 7: in room (4, 2) the
// 27a that walks at once, the 27c and 27b that wait; on row 14's corridor the 31a and 31b, which throw; and
// in room (2, 2) the hovering shell-thrower, seen over the library's map when it wakes and strikes.

#include "game/enemy/cEm27.h"
#include "game/enemy/cEm30.h"
#include "game/enemy/cEm31.h"

#include "engine/core/IceNameHash.h"
#include "game/enemy/shot/cEshEm31.h"
#include "tests/game/gimmick/cStage01Fixture.h"
#include "tests/game/support/cTestActor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class cStage07ThrowersJumpersTest : public cStage01RoomTest
{
protected:
    template <class T> T* placed(float x)
    {
        for (const auto& child : context().getLayer(6)->getChildren())
        {
            if (auto* e = dynamic_cast<T*>(child.get());
                e != nullptr && !e->isEndRequested() && std::fabs(e->getPos().x - x) < 4.0f)
            {
                return e;
            }
        }
        return nullptr;
    }
};

TEST_F(cStage07ThrowersJumpersTest, RowTwosJumpersStandInRoomFourAndRowFourteensThrowersThrow)
{
    constexpr float kRowTwoFloorY = 528.0f;
    constexpr float kRowFourteenFloorY = 3456.0f;
    registerTypes({});
    // West of the jumpers: 27a (flags 1) comes at once, 27c and 27b do not see him yet.
    (void)standInPlayer(1500.0f, kRowTwoFloorY);
    lookAt(1750.0f, kRowTwoFloorY + 80.0f);
    ASSERT_TRUE(loadRoom("Patch:map07.stb", "map07.scb"));
    cEm27a* a = nullptr;
    cEm27a* c = nullptr;
    cEm27b* b = nullptr;
    ASSERT_TRUE(runUntil(
        [&]
        {
            a = placed<cEm27a>(1650.0f);
            c = placed<cEm27a>(1800.0f);
            b = placed<cEm27b>(1950.0f);
            return a != nullptr && c != nullptr && b != nullptr;
        },
        30));
    EXPECT_TRUE(a->isSpriteA());
    EXPECT_FALSE(c->isSpriteA());
    step(10);
    for (cEm27* e : {static_cast<cEm27*>(a), static_cast<cEm27*>(c), static_cast<cEm27*>(b)})
    {
        EXPECT_FLOAT_EQ(e->getPos().y, kRowTwoFloorY);
        EXPECT_EQ(e->getDirection(), 1) << "turned to the player";
    }
    EXPECT_LT(a->getPos().x, 1650.0f) << "27a walks at once";
    EXPECT_EQ(motionOf(c), IceNameHash("stay"));
    EXPECT_EQ(motionOf(b), IceNameHash("stay"));

    // The throwers, one room apart: first 31a, then 31b, each with the player 200 px east of it.
    (void)standInPlayer(6280.0f, kRowFourteenFloorY);
    lookAt(6180.0f, kRowFourteenFloorY + 80.0f);
    cEm31a* straight = nullptr;
    ASSERT_TRUE(runUntil([&] { return (straight = placed<cEm31a>(6080.0f)) != nullptr; }, 30));
    EXPECT_FLOAT_EQ(straight->getPos().y, kRowFourteenFloorY);
    bool straightShell = false;
    ASSERT_TRUE(runUntil(
        [&]
        {
            for (const auto& child : context().getLayer(cEshWork::kLayer)->getChildren())
            {
                straightShell = straightShell || dynamic_cast<cEshEm31a*>(child.get()) != nullptr;
            }
            return straightShell;
        },
        140));

    (void)standInPlayer(6760.0f, kRowFourteenFloorY);
    lookAt(6600.0f, kRowFourteenFloorY + 80.0f);
    cEm31b* returning = nullptr;
    ASSERT_TRUE(runUntil([&] { return (returning = placed<cEm31b>(6560.0f)) != nullptr; }, 30));
    EXPECT_FLOAT_EQ(returning->getPos().y, kRowFourteenFloorY);
    ASSERT_TRUE(runUntil([&] { return !returning->isHolding(); }, 140)) << "31b threw its shell";
}

/// The same stage drawn on OpenGL, a frame kept when asked for.
class cStage07SeenTest : public cStage07ThrowersJumpersTest
{
protected:
    void SetUp() override
    {
        cOptions options;
        options.openGL = true;
        options.drawOnlyCaptured = true;
        startGame(options);
    }
};

TEST_F(cStage07SeenTest, TheHoveringShellThrowerShowsOverTheLibraryWhereItWakesOverThePlayer)
{
    // Drawn under the map's opaque chips it struck unseen: a walking player lost his lives to it.
    constexpr float kRowTwoFloorY = 528.0f;
    constexpr float kThrowerX = 1000.0f;
    constexpr float kCameraY = kRowTwoFloorY + 80.0f;
    /// Its board's colour (Em_30_a's texture), the floor's rock and its board's middle over its feet.
    constexpr uint32_t kBoard = 0x8060A0;
    constexpr uint32_t kRock = 0x4A3A2A;
    constexpr float kBoardMiddle = 16.0f;
    registerTypes({});
    (void)standInPlayer(kThrowerX, kRowTwoFloorY);
    lookAt(kThrowerX, kCameraY);
    ASSERT_TRUE(loadRoom("Patch:map07.stb", "map07.scb"));
    cEm30a* thrower = nullptr;
    ASSERT_TRUE(runUntil(
        [&]
        {
            thrower = placed<cEm30a>(kThrowerX);
            const IceObjSeq* seq = thrower != nullptr ? thrower->getObjSeq().getObjSeq() : nullptr;
            return seq != nullptr && seq->isVisible();
        },
        60))
        << "it wakes over the player";
    step(10);
    captureNextFrame();
    step(1);
    const IceVector3 at = thrower->getPos();
    const uint32_t seen = screenPixel(at.x - kThrowerX, at.y + kBoardMiddle - kCameraY) & 0xFFFFFF;
    EXPECT_EQ(seen, kBoard) << std::hex << "at " << at.x << ", " << at.y << " the picture shows 0x" << seen;
    // The map itself is still drawn, behind it: the floor under the player.
    EXPECT_EQ(screenPixel(48.0f, kRowTwoFloorY - 8.0f - kCameraY) & 0xFFFFFF, kRock);
}
} // namespace
