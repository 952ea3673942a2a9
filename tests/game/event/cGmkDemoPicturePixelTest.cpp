// The ending pictures as the OpenGL device draws them: the picture parked on its first frame at the camera,
// then the text block moving up the screen once the pictures are through and have faded out.

#include "game/event/cGmkDemo01.h"
#include "tests/game/event/cGmkDemoDirector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace
{
class cGmkDemoPicturePixelTest : public cGmkDemoDirector
{
protected:
    cOptions gameOptions() const override
    {
        cOptions options;
        options.openGL = true;
        options.drawOnlyCaptured = true;
        return options;
    }
    void capture()
    {
        captureNextFrame();
        step(1);
        ASSERT_GT(frameWidth(), 0);
    }
    /// The highest row of the logical screen with a light pixel between x −125 and 125; −1000 for none.
    float topOfLight() const
    {
        for (float y = 119.0f; y > -120.0f; y -= 1.0f)
        {
            for (float x = -125.0f; x <= 125.0f; x += 1.0f)
            {
                const uint32_t c = screenPixel(x, y);
                if ((c >> 16 & 0xFF) >= 0xA0 && (c >> 8 & 0xFF) >= 0xA0 && (c & 0xFF) >= 0xA0)
                {
                    return y;
                }
            }
        }
        return -1000.0f;
    }
    static bool near(uint32_t c, uint32_t want)
    {
        for (int32_t shift : {16, 8, 0})
        {
            if (std::abs(static_cast<int32_t>(c >> shift & 0xFF) - static_cast<int32_t>(want >> shift & 0xFF)) > 8)
            {
                return false;
            }
        }
        return true;
    }
};

TEST_F(cGmkDemoPicturePixelTest, ThePictureStandsParkedAtTheCameraThenTheTextMovesUp)
{
    loadSets({"Patch:EndingText00.osb", "Ending00.osb"});
    lookAt(640.0f, 360.0f);
    step(1);
    cGmkDemo01* actor = cGmkDemo01::create(cGmkDemo01::kTypeNormalB);
    ASSERT_NE(actor, nullptr);
    // The first picture, 200 × 90 tinted 0x9FC8F0 around (0, 70), at four fifths of its size on In's first
    // frame, and still so twenty frames on.
    for (int32_t frames : {0, 20})
    {
        step(frames);
        capture();
        EXPECT_TRUE(near(screenPixel(70.0f, 95.0f), 0x9FC8F0u)) << std::hex << screenPixel(70.0f, 95.0f);
        EXPECT_TRUE(near(screenPixel(-70.0f, 45.0f), 0x9FC8F0u)) << std::hex << screenPixel(-70.0f, 45.0f);
        // Beyond its edges the ground shows, as in the screen's corner.
        const uint32_t ground = screenPixel(-190.0f, -110.0f);
        EXPECT_FALSE(near(ground, 0x9FC8F0u)) << std::hex << ground;
        EXPECT_TRUE(near(screenPixel(88.0f, 70.0f), ground)) << std::hex << screenPixel(88.0f, 70.0f);
        EXPECT_TRUE(near(screenPixel(0.0f, 112.0f), ground)) << std::hex << screenPixel(0.0f, 112.0f);
    }
    actor->raiseDemoFlags(cGmkDemo01::kReqStart | cGmkDemo01::kReqSlide | cGmkDemo01::kReqAnime |
                          cGmkDemo01::kReqOut);
    script(frame() + 1, cGmkDemoPicture::kButtonDecide, cAction::kHold);
    ASSERT_TRUE(runUntil([&] { return actor->getTextOffset().y >= 400.0f; }, 600));
    const float firstY = actor->getTextOffset().y;
    capture();
    const float firstTop = topOfLight();
    ASSERT_TRUE(runUntil([&] { return actor->hasDemoFlags(cGmkDemo01::kTextDone); }, 100));
    capture();
    const float lastTop = topOfLight();
    // Out has faded the picture away: its spot shows the ground.
    EXPECT_TRUE(near(screenPixel(40.0f, 95.0f), screenPixel(-190.0f, -110.0f))) << std::hex
                                                                                 << screenPixel(40.0f, 95.0f);
    EXPECT_GT(firstTop, -120.0f);
    // The words moved up as far as the text did.
    EXPECT_NEAR(lastTop - firstTop, 434.0f - firstY - 2.0f, 3.0f);
}
} // namespace
