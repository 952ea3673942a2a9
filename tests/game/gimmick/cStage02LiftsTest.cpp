// The lifts of the second stage's row-3 rooms as its data set places them: Torhaven, steered with the pad's
// buttons only, rides the ride lift across the pit onto the east landing, walks on into the shaft and rides
// the lift there up to the ledge; the two slow shuttles of the next room run in phase.

#include "game/gimmick/cGmk03.h"
#include "game/gimmick/cGmk04.h"

#include "tests/game/gimmick/cStage01Fixture.h"

#include <gtest/gtest.h>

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

    // The next room's slow shuttles, made as he comes near, are at the same offset from home.
    ASSERT_TRUE(walkUntil(kRight, [&] { return standing<cGmk04>().size() >= 2; }, 120));
    step(1);
    cGmk04* west = liftAt(standing<cGmk04>(), 880.0f);
    cGmk04* east = liftAt(standing<cGmk04>(), 976.0f);
    ASSERT_NE(west, nullptr);
    ASSERT_NE(east, nullptr);
    EXPECT_NEAR(west->getPos().x - 880.0f, east->getPos().x - 976.0f, 0.001f);
}
} // namespace
