// What the waiting caption draws, read back from the OpenGL device: the caption and the save icon land on
// their screen spots in the frame they are shown and are still drawn long after their motions' last keys.

#include "game/hud/cHudWaiting.h"

#include "tests/game/framework/cGameSceneTestFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

namespace
{
constexpr uint32_t kBlackPixel = 0xFF000000u;

std::string hexText(uint32_t c)
{
    std::ostringstream out;
    out << std::hex << "0x" << c;
    return out.str();
}

class cHudWaitingPixelTest : public cGameSceneTest
{
protected:
    cOptions gameOptions() override
    {
        cOptions options;
        options.openGL = true;
        return options;
    }

    void capture()
    {
        captureNextFrame();
        step(1);
        ASSERT_GT(frameWidth(), 0);
    }
};
} // namespace

TEST_F(cHudWaitingPixelTest, TheCaptionAndIconDrawAtTheirSpotsFromTheFirstFrameOn)
{
    cScene* scene = pushScene<cPlainScene>();
    ASSERT_NE(scene, nullptr);
    cHudWaiting* waiting = nullptr;
    duringFrameIn(scene,
                  [&]
                  {
                      waiting = place(new cHudWaiting, 18);
                      waiting->setMode(cHudWaiting::kModeSavingWithIcon, 21);
                  });
    ASSERT_NE(waiting, nullptr);
    for (int32_t frames : {0, 40})
    {
        step(frames);
        capture();
        // The caption is 80 × 8 around (103, −94); the icon is the band the caption stands on, 364 × 22 from
        // a pixel under its place (0, −88).
        // The caption's letters leave gaps between their strokes: one of them is near each probe.
        EXPECT_TRUE(lightNear(103.0f, -94.0f, 2.5f)) << "caption after " << frames;
        EXPECT_TRUE(lightNear(85.0f, -94.0f, 2.5f)) << "caption's left part after " << frames;
        for (const float x : {-170.0f, 0.0f, 170.0f})
        {
            EXPECT_NE(hexText(screenPixel(x, -100.0f)), hexText(kBlackPixel))
                << "icon at " << x << " after " << frames;
        }
        EXPECT_EQ(hexText(screenPixel(0.0f, -87.0f)), hexText(kBlackPixel))
            << "above the icon after " << frames;
        EXPECT_EQ(hexText(screenPixel(103.0f, -84.0f)), hexText(kBlackPixel))
            << "above the caption after " << frames;
        EXPECT_EQ(hexText(screenPixel(0.0f, 0.0f)), hexText(kBlackPixel))
            << "the screen's centre after " << frames;
    }
}
