#pragma once

#include "engine/core/IceSharedBuffer.h"
#include "engine/render/IceGraRes.h"

#include <cstdint>
#include <span>

/// Texture creation shared by the loaders of files that carry textures: a new texture resource whose create
/// and write commands are recorded into the current command buffer, so the pixels reach the device when the
/// frame's commands run.
class IceFileTexture
{
public:
    /// Copies the pixels, so the file's buffer can go at once. Records nothing when no graphics engine runs
    /// (tools, fuzzing): the resource is then made all the same.
    static IceSGraEng::IceResTexture::SPtr create(int32_t format, int32_t width, int32_t height,
                                                  std::span<const uint8_t> pixels);
    /// The same with pixels already in a buffer of their own, which the write command then holds: for a
    /// loader that expands the pixels straight into it.
    static IceSGraEng::IceResTexture::SPtr create(int32_t format, int32_t width, int32_t height,
                                                  const IceSharedBuffer::SPtr& pixels);
};
