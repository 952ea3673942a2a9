// The rising tower: its body placed from the player at the frame it is made (also without one), the climbing
// tower carrying the player 3 px a frame from the ground or from mid-jump, and the quake's tower standing and
// rumbling before it climbs ever faster.

#include "game/framework/cTaskCamera.h"
#include "tests/game/gimmick/cGmkMoverRoomFixture.h"
#include "tests/game/support/cTestSeams.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
class cGmk34Test : public cGmkMoverRoomTest
{
protected:
    /// The camera of openRoom stands at (240, 112): the tower comes up at (240, -8).
    static constexpr float kTowerX = 240.0f;
    static constexpr float kTowerY = 112.0f - 120.0f;

    cGmk34* tower(uint8_t mode)
    {
        cGmk34* t = cGmk34::create(mode, 0);
        t->attachToLayer(cGmkWork::kLayer, nullptr, true);
        return t;
    }

    /// The player's height after every frame from now on.
    std::shared_ptr<std::vector<float>> trackFeet()
    {
        auto out = std::make_shared<std::vector<float>>();
        afterEachFrame([out] { out->push_back(playerFeet().y); });
        return out;
    }

    /// Makes the climbing tower under the player, standing or `jumping`, and checks that once on it he rises
    /// exactly 3 px a frame.
    void climb(bool jumping)
    {
        ASSERT_TRUE(openRoom());
        putPlayer(100.0f, kFloorY);
        step(3);
        ASSERT_TRUE(playerOnGround());
        if (jumping)
        {
            press(kJump);
            ASSERT_TRUE(runUntil([&] { return playerFeet().y > kFloorY + 8.0f; }, 30));
        }
        const float made = playerFeet().y;
        cGmk34* t = tower(1);
        // Its top lies at his feet, wherever they are.
        EXPECT_FLOAT_EQ(t->getPos().y + t->getBodyShape().offsetY + 24.0f, made);
        // A jumper goes on up and comes down onto it; then both climb together, whole pixels.
        ASSERT_TRUE(runUntil([&] { return playerOnGround(); }, 60));
        step(1);
        const auto feet = trackFeet();
        step(40);
        ASSERT_EQ(feet->size(), 40u);
        for (size_t i = 1; i < feet->size(); ++i)
        {
            // Whole pixels: 3 up to the rounding of a mid-air height.
            EXPECT_NEAR((*feet)[i] - (*feet)[i - 1], 3.0f, 1e-4f) << "frame " << i;
        }
        EXPECT_TRUE(playerOnGround());
        EXPECT_FLOAT_EQ(playerFeet().y, t->getPos().y + t->getBodyShape().offsetY + 24.0f) << "on its top";
    }
};

TEST_F(cGmk34Test, TheBodyIsPlacedFromThePlayerAtTheFrameTheTowerIsMade)
{
    ASSERT_TRUE(openRoom());
    // Without a player the body is centred as for a player standing at the tower.
    cGmk34* alone = tower(0);
    EXPECT_FLOAT_EQ(alone->getPos().x, kTowerX);
    EXPECT_FLOAT_EQ(alone->getPos().y, kTowerY);
    EXPECT_FLOAT_EQ(alone->getBodyShape().offsetX, 0.0f);
    EXPECT_FLOAT_EQ(alone->getBodyShape().offsetY, cGmk34::kNearBodyY);
    EXPECT_FLOAT_EQ(tower(1)->getBodyShape().offsetY, -24.0f);

    // The quake's tower: its top 32 over the screen's lower edge for a player 72 or more off its x, 64 nearer.
    const std::pair<float, float> cases[] = {{72.0f, 8.0f},   {71.9f, 40.0f}, {-72.0f, 8.0f},
                                             {-71.9f, 40.0f}, {0.0f, 40.0f},  {200.0f, 8.0f}};
    for (const auto& [dx, y] : cases)
    {
        EXPECT_FLOAT_EQ(cGmk34::quakeBodyY(dx), y) << dx;
    }
    putPlayer(kTowerX + 72.0f, kFloorY);
    step(3);
    cGmk34* far = tower(0);
    EXPECT_FLOAT_EQ(far->getBodyShape().offsetY, 8.0f);
    EXPECT_FLOAT_EQ(far->getBodyShape().offsetX, playerFeet().x - kTowerX);
    EXPECT_FLOAT_EQ(far->getBodyShape().width, 128.0f);
    EXPECT_FLOAT_EQ(far->getBodyShape().height, 48.0f);
    putPlayer(kTowerX + 71.9f, kFloorY);
    step(3);
    EXPECT_FLOAT_EQ(tower(0)->getBodyShape().offsetY, 40.0f);
}

TEST_F(cGmk34Test, TheClimbingTowerCarriesAStandingPlayerExactlyThreePixelsAFrame)
{
    climb(false);
}

TEST_F(cGmk34Test, TheClimbingTowerMadeUnderAJumperCatchesHimAndCarriesHimThreePixelsAFrame)
{
    climb(true);
}

TEST_F(cGmk34Test, TheQuakesTowerStandsAndRumblesForTwoSecondsThenClimbsEverFaster)
{
    ASSERT_TRUE(openRoom());
    static std::vector<std::pair<int32_t, float>>* sShakes = nullptr;
    std::vector<std::pair<int32_t, float>> shakes;
    sShakes = &shakes;
    cTestSeams::setShakeObserver([](int32_t axis, float amplitude, float duration)
                                  { sShakes->push_back({axis, amplitude * 1000.0f + duration}); });
    const int32_t made = frame();
    cGmk34* t = tower(0);
    std::vector<float> heights;
    afterEachFrame([&] { heights.push_back(t->getPos().y); });
    step(120 + 180 + 60);
    cTestSeams::setShakeObserver(nullptr);

    // Standing while the ground quakes: 120 frames with the quake's rumble, then the climb's.
    for (size_t i = 0; i < 120; ++i)
    {
        EXPECT_FLOAT_EQ(heights[i], kTowerY) << i;
    }
    ASSERT_FALSE(shakes.empty());
    for (const auto& [axis, value] : shakes)
    {
        EXPECT_FLOAT_EQ(value, 4120.0f) << "4 px for 120 frames, axis " << axis;
    }
    const std::vector<int32_t> quake = soundsOf(cGmk34::kQuakeSound);
    const std::vector<int32_t> rumble = soundsOf(cGmk34::kRumbleSound);
    ASSERT_GE(quake.size(), 3u);
    // The frame sound plays once its timer has passed the interval of 28.
    for (size_t i = 1; i < quake.size(); ++i)
    {
        EXPECT_EQ(quake[i] - quake[i - 1], 29);
    }
    EXPECT_LE(quake.back() - made, 121) << "the quake's rumble ends with the quake";
    ASSERT_GE(rumble.size(), 2u);
    EXPECT_GT(rumble.front() - made, 120);
    EXPECT_EQ(rumble[1] - rumble[0], quake[1] - quake[0]);

    // Then 240 up in 180 frames from rest, and faster still after.
    size_t start = 0;
    while (start < heights.size() && heights[start] == kTowerY)
    {
        ++start;
    }
    ASSERT_LT(start + 180, heights.size());
    EXPECT_NEAR(heights[start - 1 + 180] - kTowerY, 240.0f, 3.0f);
    float last = 0.0f;
    for (size_t i = start; i < heights.size(); ++i)
    {
        const float speed = heights[i] - heights[i - 1];
        EXPECT_GT(speed, last) << i;
        last = speed;
    }
}
} // namespace
