#pragma once

#include <cstdint>
#include <vector>

class IceGraDeviceGL;

/// Reads the whole frame the device is presenting (call it from the device's present hook) as rows of blue,
/// green, red, alpha bytes, top row first, with its size. False, with `pixels` empty and the sizes 0, when
/// there is no graphics engine or the frame cannot be read.
bool readPresentedFrame(IceGraDeviceGL& device, std::vector<uint8_t>& pixels, int32_t& width, int32_t& height);
