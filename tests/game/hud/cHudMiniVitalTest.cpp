/*
 * Tests cHudMiniVital's conversion of a vital into gauge units, and how setVital clamps the value,
 * sets the target level and restarts the idle count. gaugeFor sets maximum and the matching scale,
 * kFullLength / maximum, by hand. The scene test does the same, pairing 8 with 64, for a full
 * gauge of 512 units.
 */
#include "game/hud/cHudMiniVital.h"

#include "tests/game/framework/cSceneTestFixture.h"

#include <gtest/gtest.h>

namespace
{
IceTSharedPointer<cHudMiniVital> gaugeFor(int32_t maximum)
{
    IceTSharedPointer<cHudMiniVital> gauge(new cHudMiniVital);
    gauge->maximum = maximum;
    gauge->scale = static_cast<float>(cHudMiniVital::kFullLength) / static_cast<float>(maximum);
    return gauge;
}
} // namespace

TEST(cHudMiniVital, VitalInGaugeUnits)
{
    struct Case
    {
        int32_t maximum;
        int32_t vital;
        int32_t units;
    };
    // A vital above the maximum gives the full 512 units, and zero or less gives 0. 1 of 10
    // truncates 51.2 to 51, and 1 of 1024 (0.5 units) still shows 1.
    const Case cases[] = {
        {10, 10, 512}, {10, 12, 512}, {10, 0, 0},           {10, -3, 0},    {10, 5, 256},  {10, 1, 51},
        {512, 1, 1},   {1024, 1, 1},  {1024, 200, 100 - 1}, {512, 100, 99}, {512, 99, 99}, {512, 511, 511},
        {1, 1, 512},   {1, 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(gaugeFor(c.maximum)->toGaugeUnits(c.vital), c.units) << c.vital << " of " << c.maximum;
    }
}

// A fresh gauge is a HUD work with no owner, fullLength at kFullLength and hitMark 0.
TEST(cHudMiniVital, StartsEmptyAsAHudWork)
{
    IceTSharedPointer<cHudMiniVital> gauge(new cHudMiniVital);
    EXPECT_EQ(gauge->getType(), cWork::kKindHud);
    EXPECT_EQ(gauge->getOwner(), nullptr);
    EXPECT_EQ(gauge->fullLength, cHudMiniVital::kFullLength);
    EXPECT_EQ(gauge->hitMark, 0);
}

using cHudMiniVitalSceneTest = cSceneTest;

TEST_F(cHudMiniVitalSceneTest, AChangeOfTheVitalIsClampedStoredAndRestartsTheIdleCount)
{
    (void)startScene();
    cHudMiniVital* gauge = place(new cHudMiniVital, 19);
    gauge->maximum = 8;
    gauge->scale = 64.0f;
    gauge->value = 8;
    runFrames(5);
    const float idle = gauge->getIdleFrames();
    EXPECT_GE(idle, 4.0f);
    // Setting the same value leaves the idle count running, so it grows by exactly one frame.
    gauge->setVital(8);
    runFrames(1);
    EXPECT_EQ(gauge->getIdleFrames(), idle + 1.0f);

    gauge->setVital(3);
    EXPECT_EQ(gauge->value, 3);
    // 3 × 64 = 192 units.
    EXPECT_EQ(gauge->targetLevel, 192);
    runFrames(1);
    EXPECT_LT(gauge->getIdleFrames(), 2.0f);

    // 20 clamps to the maximum 8, giving 512 units; -4 clamps to 0, giving 0 units.
    gauge->setVital(20);
    EXPECT_EQ(gauge->value, 8);
    EXPECT_EQ(gauge->targetLevel, 512);
    gauge->setVital(-4);
    EXPECT_EQ(gauge->value, 0);
    EXPECT_EQ(gauge->targetLevel, 0);
}
