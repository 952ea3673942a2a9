// The lifts of the second stage's row-3 rooms as its data set places them, Torhaven steered with the pad's
// buttons only: from the start room he rides the shaft lift up to them; he rides the ride lift across the pit
// onto the east landing, walks on into the shaft and rides the lift there up to the ledge; he crosses the
// shuttle room on its two slow shuttles, which run in phase, and the fast one up to the east landing, and
// drops from there back into the row-1 corridor.

#include "game/gimmick/cGmk03.h"
#include "game/gimmick/cGmk04.h"

#include "tests/game/gimmick/cStage01Fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using cStage02LiftsTest = cStage01TorhavenTest;

/// The landings' top in the pit room, the shaft's floor and its ledge.
constexpr float kLandingY = 784.0f;
constexpr float kShaftFloorY = 752.0f;
constexpr float kLedgeY = 848.0f;
/// The pit lift's home and far end (its centre), the east landing's west edge; the shaft lift's centre and
/// the ledge's west face.
constexpr float kPitLiftX = 128.0f;
constexpr float kEastLandingX = 288.0f;
constexpr float kShaftLiftX = 608.0f;
constexpr float kLedgeX = 624.0f;
/// The whole way from the west landing to the ledge, frames: measured at 516, with a margin.
constexpr int32_t kRideLimit = 540;
/// The start room's floor and the shaft lift in its well.
constexpr float kStartFloorY = 272.0f;
constexpr float kStartLiftX = 48.0f;
/// The shuttle room: the two slow shuttles' homes, the fast one's, the east landing's top and west edge, the
/// drop's west edge.
constexpr float kWestShuttleX = 880.0f;
constexpr float kEastShuttleX = 928.0f;
constexpr float kFastShuttleX = 1024.0f;
constexpr float kHighLandingY = 816.0f;
constexpr float kHighLandingX = 1040.0f;
constexpr float kDropX = 1136.0f;

/// The one lift of type T whose home is at `x`; null without one.
template <class T> T* liftAt(const std::vector<T*>& lifts, float x)
{
    for (T* lift : lifts)
    {
        if (lift->getHome().x == x)
        {
            return lift;
        }
    }
    return nullptr;
}

TEST_F(cStage02LiftsTest, TorhavenRidesThePitLiftAcrossAndTheShaftLiftUpToTheLedge)
{
    ASSERT_NE(enterStage(64.0f, kLandingY, "Patch:map02.stb", "map02.scb"), nullptr);
    const int32_t start = frame();
    ASSERT_TRUE(runUntil([&] { return liftAt(standing<cGmk03>(), kPitLiftX) != nullptr; }, 30));
    cGmk03* pitLift = liftAt(standing<cGmk03>(), kPitLiftX);
    EXPECT_FLOAT_EQ(pitLift->getPos().y, kLandingY);

    // Onto the pit lift's middle: standing there starts it; he rides it to the east landing and walks off.
    ASSERT_TRUE(walkUntil(kRight, [&] { return x() >= kPitLiftX - 8.0f; }, 60));
    ASSERT_TRUE(runUntil([&] { return pitLift->getTripPhase() == cGmk03::kOutward; }, 30));
    ASSERT_TRUE(runUntil([&] { return pitLift->hasArrived(); }, 120));
    EXPECT_FLOAT_EQ(y(), kLandingY) << "carried on its deck";
    EXPECT_GE(x(), kPitLiftX + 128.0f - 32.0f);
    ASSERT_TRUE(walkUntil(kRight, [&] { return x() >= kEastLandingX + 16.0f && mPlayer->isOnGround(); }, 60));
    EXPECT_FLOAT_EQ(y(), kLandingY) << "on the east landing, not in the pit";

    // On into the shaft, onto its lift: it takes him up to the ledge, onto which he walks.
    cGmk03* shaftLift = nullptr;
    ASSERT_TRUE(walkUntil(
        kRight,
        [&]
        {
            shaftLift = liftAt(standing<cGmk03>(), kShaftLiftX);
            return x() >= kShaftLiftX - 12.0f && mPlayer->isOnGround();
        },
        300))
        << x() << ", " << y();
    ASSERT_NE(shaftLift, nullptr);
    EXPECT_FLOAT_EQ(y(), shaftLift->getPos().y) << "on its deck";
    EXPECT_GE(y(), kShaftFloorY);
    ASSERT_TRUE(runUntil([&] { return shaftLift->getTripPhase() == cGmk03::kOutward; }, 30));
    ASSERT_TRUE(runUntil([&] { return shaftLift->hasArrived(); }, 120));
    EXPECT_FLOAT_EQ(shaftLift->getPos().y, kLedgeY);
    EXPECT_FLOAT_EQ(y(), kLedgeY) << "carried up on its deck";
    ASSERT_TRUE(walkUntil(kRight, [&] { return x() >= kLedgeX + 24.0f && mPlayer->isOnGround(); }, 60));
    EXPECT_FLOAT_EQ(y(), kLedgeY) << "on the ledge";
    EXPECT_LE(frame() - start, kRideLimit);

}

TEST_F(cStage02LiftsTest, FromTheStartTorhavenRidesTheShaftLiftUpToTheLiftRooms)
{
    ASSERT_NE(enterStage(100.0f, kStartFloorY, "Patch:map02.stb", "map02.scb"), nullptr);
    cGmk03* lift = nullptr;
    ASSERT_TRUE(runUntil([&] { return (lift = liftAt(standing<cGmk03>(), kStartLiftX)) != nullptr; }, 30));
    EXPECT_FLOAT_EQ(lift->getPos().y, kStartFloorY) << "its deck level with the floor";

    ASSERT_TRUE(walkUntil(kLeft, [&] { return x() <= kStartLiftX + 4.0f && mPlayer->isOnGround(); }, 120));
    ASSERT_TRUE(runUntil([&] { return lift->getTripPhase() == cGmk03::kOutward; }, 30));
    ASSERT_TRUE(runUntil([&] { return lift->hasArrived(); }, 480));
    EXPECT_FLOAT_EQ(lift->getPos().y, kLandingY);
    EXPECT_FLOAT_EQ(y(), kLandingY) << "carried up the shaft on its deck";
    ASSERT_TRUE(walkUntil(kRight, [&] { return x() >= 72.0f && mPlayer->isOnGround(); }, 60));
    EXPECT_FLOAT_EQ(y(), kLandingY) << "on the west landing";
}

TEST_F(cStage02LiftsTest, TorhavenCrossesTheShuttleRoomAndDropsBackIntoTheCorridor)
{
    ASSERT_NE(enterStage(720.0f, kLedgeY, "Patch:map02.stb", "map02.scb"), nullptr);
    // Off the ledge onto the shuttle room's west landing.
    ASSERT_TRUE(walkUntil(kRight, [&] { return x() >= 836.0f && y() == kLandingY && mPlayer->isOnGround(); }, 120))
        << x() << ", " << y();
    cGmk04* west = liftAt(standing<cGmk04>(), kWestShuttleX);
    cGmk04* east = liftAt(standing<cGmk04>(), kEastShuttleX);
    cGmk04* fast = liftAt(standing<cGmk04>(), kFastShuttleX);
    ASSERT_NE(west, nullptr);
    ASSERT_NE(east, nullptr);
    ASSERT_NE(fast, nullptr);
    const auto on = [&](cGmk04* lift)
    { return mPlayer->isOnGround() && std::fabs(x() - lift->getPos().x) <= 16.0f && y() == lift->getPos().y; };

    // The slow shuttles keep the same offset from home every frame.
    for (int32_t i = 0; i < 30; ++i)
    {
        step(1);
        ASSERT_NEAR(west->getPos().x - kWestShuttleX, east->getPos().x - kEastShuttleX, 0.001f);
    }

    // Onto the west shuttle while it rests at home, on over the 16-px gap to the east one as it goes out.
    ASSERT_TRUE(runUntil([&] { return west->getOffset() == 0.0f; }, 300));
    ASSERT_TRUE(walkUntil(kRight, [&] { return on(west) && x() >= kWestShuttleX; }, 60)) << x() << ", " << y();
    ASSERT_TRUE(walkUntil(kRight, [&] { return x() >= west->getPos().x + 8.0f; }, 60));
    hold(kRight);
    press(kJump);
    const bool onEast = runUntil([&] { return on(east) && x() >= east->getPos().x; }, 120);
    release(kRight);
    ASSERT_TRUE(onEast) << x() << ", " << y();
    // At the far end, a jump onto the fast one as it comes down from the top, and up with it to the east
    // landing.
    ASSERT_TRUE(runUntil([&] { return east->getOffset() == 64.0f && fast->getOffset() == 32.0f; }, 600));
    hold(kRight);
    press(kJump);
    const bool onFast = runUntil([&] { return on(fast) && x() >= kFastShuttleX - 8.0f; }, 60);
    release(kRight);
    ASSERT_TRUE(onFast) << x() << ", " << y();
    ASSERT_TRUE(runUntil([&] { return fast->getOffset() == 32.0f; }, 120));
    EXPECT_FLOAT_EQ(y(), kHighLandingY) << "carried up on its deck";
    ASSERT_TRUE(walkUntil(kRight, [&] { return x() >= kHighLandingX + 16.0f && mPlayer->isOnGround(); }, 60));
    EXPECT_FLOAT_EQ(y(), kHighLandingY) << "on the east landing";

    // Into the drop at its east end and down to the row-1 corridor's floor.
    ASSERT_TRUE(walkUntil(kRight, [&] { return x() >= kDropX && y() < kHighLandingY - 32.0f; }, 120)) << x() << ", " << y();
    ASSERT_TRUE(runUntil([&] { return mPlayer->isOnGround(); }, 240)) << x() << ", " << y();
    EXPECT_FLOAT_EQ(y(), kStartFloorY) << "on the corridor's floor";
}
} // namespace
