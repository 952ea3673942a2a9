#pragma once

#include "engine/platform/IceSFrameWindow.h"

/// Joins the frame window to the graphics engine, which lives in a layer above it: a resize or a mode
/// switch becomes a reset recorded, handed over and executed at once, and event positions follow the back
/// buffer.
class IceWindowDisplayLink final : public IceSFrameWindow::IceDisplay
{
public:
    /// From now on the frame window's resets reach the graphics engine while it exists.
    static void install();

    void resetDevice(int32_t width, int32_t height, uint8_t windowed) override;
    bool backBufferSize(int32_t& width, int32_t& height) const override;
};
