#pragma once

#include "engine/render/IceGraRes.h"

#include <cstdint>
#include <span>

/// Texture creation shared by the loaders of files that carry textures: a new texture resource whose create
/// and write commands are recorded into the current command buffer, so the pixels reach the device when the
/// frame's commands run. The pixels are copied; the file's buffer can go at once.
class IceFileTexture
{
public:
    /// Records nothing when no graphics engine runs (tools, fuzzing): the resource is then made all the same.
    static IceSGraEng::IceResTexture::SPtr create(int32_t format, int32_t width, int32_t height,
                                                  std::span<const uint8_t> pixels);
};
