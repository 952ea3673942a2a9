/*
 * Sizes the read from the graphics engine's back buffer and reads the whole frame from the device;
 * when either step fails, the pixels are left empty and both sizes are 0.
 */
#include "tests/game/support/cFrameReadBack.h"

#include "engine/render/IceSGraEng.h"
#include "engine/render/backend/IceGraBackEndDevice.h"
#include "engine/render/backend/gl/IceGraDeviceGL.h"

bool readPresentedFrame(IceGraDeviceGL& device, std::vector<uint8_t>& pixels, int32_t& width, int32_t& height)
{
    IceSGraEng* graphics = IceSGraEng::instance();
    width = graphics != nullptr ? static_cast<int32_t>(graphics->backEnd().backBufferWidth()) : 0;
    height = graphics != nullptr ? static_cast<int32_t>(graphics->backEnd().backBufferHeight()) : 0;
    // A missing engine gives sizes of 0 and fails here together with a failed read.
    if (width <= 0 || height <= 0 || !device.readPixels(0, 0, width, height, pixels))
    {
        pixels.clear();
        width = height = 0;
        return false;
    }
    return true;
}
