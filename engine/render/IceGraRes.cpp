#include "engine/render/IceGraRes.h"

#include "engine/render/IceGraCmd.h"
#include "engine/render/backend/IceGraBackEnd.h"

namespace
{
// A dying resource records its delete command; the device object stays valid for every command recorded
// before it. Without an engine there is nothing to release.
template <class TCmd, class THandle> void recordDelete(THandle* handle)
{
    if (IceSGraEng* eng = IceSGraEng::instance())
    {
        eng->record(TCmd(handle));
    }
}

// Device-reset hooks run inside the executor, so they call handlers directly instead of recording.
void runNow(IceGraCmd::Cmd& cmd)
{
    if (IceSGraEng* eng = IceSGraEng::instance())
    {
        eng->backEnd().run(cmd);
    }
}

// Runs `create`, then refills the object from the kept copy its record had before: the create handler
// gives the record a new, empty one. `makeWrite` builds the write command for a byte buffer.
template <class THandle, class TMakeWrite>
void recreate(THandle& handle, IceGraCmd::Cmd& create, TMakeWrite makeWrite)
{
    IceSharedBuffer::SPtr old = handle.keptCopy;
    runNow(create);
    if ((handle.flags & kIceGraKeepCopy) != 0 && old)
    {
        auto write = makeWrite(old.get());
        runNow(write);
    }
}
} // namespace

IceSGraEng::IceResIB::IceResIB() : mHandle(new IceHandleIB(serial())) {}

IceSGraEng::IceResIB::~IceResIB()
{
    recordDelete<CmdDeleteIB>(mHandle.get());
}

void IceSGraEng::IceResIB::onDeviceLost()
{
    if (mHandle->dynamic != 0)
    {
        mHandle->indexBuffer.reset();
    }
}

void IceSGraEng::IceResIB::onDeviceReset()
{
    IceHandleIB& h = *mHandle;
    if (h.dynamic == 0)
    {
        return;
    }
    CmdCreateIB create(*this, h.dynamic, h.is32, h.count, h.flags);
    recreate(h, create, [&h](IceSharedBuffer* bytes) { return CmdWriteIB(&h, bytes); });
}

IceSGraEng::IceResVB::IceResVB() : mHandle(new IceHandleVB(serial())) {}

IceSGraEng::IceResVB::~IceResVB()
{
    recordDelete<CmdDeleteVB>(mHandle.get());
}

void IceSGraEng::IceResVB::onDeviceLost()
{
    // The declaration is not a pool object: it survives.
    if (mHandle->dynamic != 0)
    {
        mHandle->vertexBuffer.reset();
    }
}

void IceSGraEng::IceResVB::onDeviceReset()
{
    IceHandleVB& h = *mHandle;
    if (h.dynamic == 0)
    {
        return;
    }
    CmdCreateVB create(*this, h.dynamic, h.elements, h.count, h.flags);
    recreate(h, create, [&h](IceSharedBuffer* bytes) { return CmdWriteVB(&h, bytes); });
}

IceSGraEng::IceResShader::IceResShader() : mHandle(new IceHandleShader(serial())) {}

IceSGraEng::IceResShader::~IceResShader()
{
    recordDelete<CmdDeleteShader>(mHandle.get());
}

IceSGraEng::IceResTexture::IceResTexture() : mHandle(new IceHandleTexture(serial())) {}

IceSGraEng::IceResTexture::~IceResTexture()
{
    recordDelete<CmdDeleteTex>(mHandle.get());
}

void IceSGraEng::IceResTexture::setSize(int32_t width, int32_t height)
{
    mWidth = width;
    mHeight = height;
}

void IceSGraEng::IceResTexture::onDeviceLost()
{
    if (mHandle->dynamic != 0 || (mHandle->flags & kIceGraRenderTarget) != 0)
    {
        mHandle->texture.reset();
    }
}

void IceSGraEng::IceResTexture::onDeviceReset()
{
    // A render target's colour texture is re-created by its render target, once.
    IceHandleTexture& h = *mHandle;
    if (h.dynamic == 0 || (h.flags & kIceGraRenderTarget) != 0)
    {
        return;
    }
    CmdCreateTex create(*this, h.dynamic, h.format, h.width, h.height, h.flags);
    recreate(h, create,
             [&h](IceSharedBuffer* pixels)
             { return CmdWriteTex(&h, pixels, h.format, 0, 0, h.width, h.height); });
}

IceSGraEng::IceResRTarget::IceResRTarget()
    : mHandle(new IceHandleRTarget(serial())), mColourTexture(new IceResTexture())
{
    mHandle->colourTexture = mColourTexture->handle();
}

IceSGraEng::IceResRTarget::~IceResRTarget()
{
    recordDelete<CmdDeleteRTarget>(mHandle.get());
    // Dropping the colour texture records its own delete.
    mColourTexture.reset();
}

void IceSGraEng::IceResRTarget::setTarget(int32_t format, int32_t width, int32_t height)
{
    mFormat = format;
    mWidth = width;
    mHeight = height;
    mColourTexture->setSize(width, height);
}

void IceSGraEng::IceResRTarget::onDeviceLost()
{
    mHandle->colourSurface.reset();
    mHandle->depthSurface.reset();
}

void IceSGraEng::IceResRTarget::onDeviceReset()
{
    CmdCreateRTarget create(*this, mFormat, mWidth, mHeight);
    runNow(create);
}
