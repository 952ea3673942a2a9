// The soul core's burst read back from the OpenGL device: on layer 24 it covers the room's floor and the air
// above it at the bottom of the view.

#include "tests/game/event/cGmkDemo02RoomFixture.h"

#include <gtest/gtest.h>

namespace
{
class cGmkDemo02PixelTest : public cGmkDemo02Room
{
protected:
    cOptions options() const override
    {
        cOptions o;
        o.openGL = true;
        o.drawOnlyCaptured = true;
        return o;
    }

    /// The sprite set's colour, 0xF0C860.
    static bool isBurst(uint32_t argb)
    {
        const uint32_t r = argb >> 16 & 0xFF;
        const uint32_t g = argb >> 8 & 0xFF;
        const uint32_t b = argb & 0xFF;
        return r >= 0xD8 && g >= 0xB0 && g <= 0xE0 && b <= 0x80;
    }
};

TEST_F(cGmkDemo02PixelTest, TheCoreBurstDrawsOverTheRoomAtTheBottomOfTheView)
{
    // Points of the logical screen (origin at its centre): in the floor, and in the air just above it.
    constexpr float kFloorPointY = -110.0f;
    constexpr float kAirPointY = -70.0f;
    cGmkDemo02* f = cGmkDemo02::create({kCameraX, kCameraY, 0.0f});
    ASSERT_NE(f, nullptr);
    step(2);
    captureNextFrame();
    step(1);
    const uint32_t floor = screenPixel(0.0f, kFloorPointY);
    EXPECT_FALSE(isBurst(floor)) << std::hex << floor;
    EXPECT_FALSE(isBurst(screenPixel(0.0f, kAirPointY)));

    f->requestActions(cGmkDemo02::kRequestBurstIn);
    step(2);
    ASSERT_EQ(f->getAction(), 8);
    captureNextFrame();
    step(1);
    EXPECT_TRUE(isBurst(screenPixel(0.0f, kFloorPointY))) << std::hex << screenPixel(0.0f, kFloorPointY);
    EXPECT_TRUE(isBurst(screenPixel(0.0f, kAirPointY))) << std::hex << screenPixel(0.0f, kAirPointY);
    // 64 either side of the core: the room beside the burst is left as it was.
    EXPECT_EQ(screenPixel(-100.0f, kFloorPointY), floor);
}
} // namespace
