/*
 * Makes a texture resource and records its create and write commands with the running graphics
 * engine. The span overload copies the pixels into a new shared buffer and passes that buffer on
 * to the buffer overload, which does the recording.
 */
#include "engine/world/IceFileTexture.h"

#include "engine/render/IceGraCmd.h"

#include <algorithm>

IceSGraEng::IceResTexture::SPtr IceFileTexture::create(int32_t format, int32_t width, int32_t height,
                                                       std::span<const uint8_t> pixels)
{
    IceSharedBuffer::SPtr copy = new IceSharedBuffer(static_cast<uint32_t>(pixels.size()));
    std::copy(pixels.begin(), pixels.end(), copy->data());
    return create(format, width, height, copy);
}

IceSGraEng::IceResTexture::SPtr IceFileTexture::create(int32_t format, int32_t width, int32_t height,
                                                       const IceSharedBuffer::SPtr& pixels)
{
    IceSGraEng::IceResTexture::SPtr texture = new IceSGraEng::IceResTexture;
    const IceSGraEng::CmdCreateTex createCmd(*texture, 0, format, width, height, 0);
    // With no engine instance, nothing records the texture's creation or its pixels; the caller
    // still gets the resource.
    if (IceSGraEng* eng = IceSGraEng::instance())
    {
        eng->recordCreateTex(createCmd);
        eng->recordWriteTex(IceSGraEng::CmdWriteTex(*texture, pixels.get(), format, 0, 0, width, height));
    }
    return texture;
}
