// What the waiting caption draws, read back from the OpenGL device: the caption and the save icon land on
// their screen spots in the frame they are shown and are still drawn long after their motions' last keys.

#include "game/hud/cHudWaiting.h"

#include "engine/render/IceWndView.h"
#include "tests/game/framework/cGameSceneTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

namespace
{
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;

std::string hex(uint32_t c)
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

    /// The kept picture's pixel under a point of the logical 400 × 240 screen, origin at its centre, y up.
    uint32_t at(float x, float y)
    {
        const IceWndView* view = sApplication::instance()->getMainView();
        const IceVector3 centre = view->getWorldMatrix().getTranslation();
        const float scale = std::min(view->getWidth() / sApplication::kScreenWidth,
                                     view->getHeight() / sApplication::kScaleHeight);
        const float px = static_cast<float>(frameWidth()) / 2.0f + centre.x + scale * x;
        const float py = static_cast<float>(frameHeight()) / 2.0f - centre.y - scale * y;
        return pixel(static_cast<int32_t>(std::floor(px)), static_cast<int32_t>(std::floor(py)));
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
        // The caption is 80 × 8 around (103, −94); the icon 12 × 12 around (0, −88).
        EXPECT_EQ(hex(at(103.0f, -94.0f)), hex(kWhite)) << "caption after " << frames;
        EXPECT_EQ(hex(at(70.0f, -92.0f)), hex(kWhite)) << "caption's left part after " << frames;
        EXPECT_EQ(hex(at(0.0f, -88.0f)), hex(kWhite)) << "icon after " << frames;
        EXPECT_EQ(hex(at(103.0f, -84.0f)), hex(kBlack)) << "above the caption after " << frames;
        EXPECT_EQ(hex(at(0.0f, 0.0f)), hex(kBlack)) << "the screen's centre after " << frames;
    }
}
