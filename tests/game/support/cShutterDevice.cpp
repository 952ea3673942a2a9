/*
 * Wraps an OpenGL device and forwards every call to it, with three exceptions. Clears and draws go
 * through passes, which lets them reach the device only while the shutter is open and counts them
 * either way. present is skipped while the shutter is closed. To bound what the open frames drew,
 * the wrapper tracks the viewport, the scissor rectangle and its enable, and whether the render
 * target is the back buffer, all from the calls that pass through it. getBackBuffer must have been
 * called before setRenderTarget can recognise the back buffer.
 */
#include "tests/game/support/cShutterDevice.h"

#include "engine/render/backend/gl/IceGraDeviceGL.h"

#include <algorithm>

// Takes ownership of the GL device, which gl() exposes by reference.
cShutterDevice::cShutterDevice(std::unique_ptr<IceGraDeviceGL> device) : mDevice(std::move(device)) {}

cShutterDevice::~cShutterDevice() = default;

bool cShutterDevice::passes(bool draw)
{
    // Chooses the counter by whether the shutter is open, so each clear or draw lands in exactly
    // one of the two.
    ++(mOpen ? mDrawsRasterised : mDrawsHeldBack);
    // Clears pass false, so they are counted but never widen the drawn area; only draws made while
    // open and on the back buffer do.
    if (draw && mOpen && mOnBackBuffer)
    {
        // The reach starts as the viewport, which stays unbounded after a render-target change
        // until setViewport is called.
        cArea reach = mViewport;
        if (mScissorOn)
        {
            // Intersects viewport and scissor; e.g. viewport 0,0,400,240 with scissor
            // 100,50,500,100 gives 100,50,400,100.
            reach = {std::max(reach.left, mScissor.left), std::max(reach.top, mScissor.top),
                     std::min(reach.right, mScissor.right), std::min(reach.bottom, mScissor.bottom)};
        }
        // A scissor lying outside the viewport leaves an empty reach, which adds nothing.
        if (!reach.empty())
        {
            // The drawn area is the bounding box of all reaches so far, which can cover more than
            // their exact union.
            mDrawn = mDrawn.empty()
                         ? reach
                         : cArea{std::min(mDrawn.left, reach.left), std::min(mDrawn.top, reach.top),
                                 std::max(mDrawn.right, reach.right), std::max(mDrawn.bottom, reach.bottom)};
        }
    }
    return mOpen;
}

bool cShutterDevice::createDevice(PresentParams& params)
{
    // Object, resource and state calls like this one are never filtered, so the device builds
    // every texture, buffer and shader whether the shutter is open or closed.
    return mDevice->createDevice(params);
}

std::vector<IceGraDevice::Mode> cShutterDevice::adapterModes()
{
    return mDevice->adapterModes();
}

IceGraDevice::Status cShutterDevice::present()
{
    // A closed frame was never drawn: showing it would show the last opened frame again.
    return mOpen ? mDevice->present() : Status::Ok;
}

IceGraDevice::Status cShutterDevice::testCooperativeLevel()
{
    return mDevice->testCooperativeLevel();
}

bool cShutterDevice::reset(PresentParams& params)
{
    return mDevice->reset(params);
}

IceGraDevObjPtr cShutterDevice::getBackBuffer()
{
    IceGraDevObjPtr backBuffer = mDevice->getBackBuffer();
    // The raw pointer is kept only to compare by identity against later render targets.
    mBackBuffer = backBuffer.get();
    return backBuffer;
}

IceGraDevObjPtr cShutterDevice::getDepthStencilSurface()
{
    return mDevice->getDepthStencilSurface();
}

void cShutterDevice::beginScene()
{
    mDevice->beginScene();
}

void cShutterDevice::endScene()
{
    mDevice->endScene();
}

void cShutterDevice::setRenderState(RenderState state, uint32_t value)
{
    // Only the scissor enable is tracked; every state, this one included, still reaches the
    // device.
    if (state == RenderState::ScissorTestEnable)
    {
        mScissorOn = value != 0;
    }
    mDevice->setRenderState(state, value);
}

void cShutterDevice::setViewport(uint32_t x, uint32_t y, uint32_t width, uint32_t height)
{
    // Stored as edges, so x 10 with width 100 gives left 10 and right 110.
    mViewport = {static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(x + width),
                 static_cast<int32_t>(y + height)};
    mDevice->setViewport(x, y, width, height);
}

void cShutterDevice::setScissorRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    mScissor = {left, top, right, bottom};
    mDevice->setScissorRect(left, top, right, bottom);
}

void cShutterDevice::clear(uint32_t flags, uint32_t colour, float depth, uint32_t stencil)
{
    // A clear passes only while the shutter is open, so closed frames never touch the real target.
    if (passes(false))
    {
        mDevice->clear(flags, colour, depth, stencil);
    }
}

IceGraDevObjPtr cShutterDevice::createIndexBuffer(uint32_t length, bool dynamic, bool is32)
{
    return mDevice->createIndexBuffer(length, dynamic, is32);
}

IceGraDevObjPtr cShutterDevice::createVertexBuffer(uint32_t length, bool dynamic)
{
    return mDevice->createVertexBuffer(length, dynamic);
}

IceGraDevObjPtr cShutterDevice::createVertexDeclaration(const std::vector<VertexElement>& elements)
{
    return mDevice->createVertexDeclaration(elements);
}

uint8_t* cShutterDevice::lock(IceGraDevObj& buffer, uint32_t offset, uint32_t size, bool discard)
{
    return mDevice->lock(buffer, offset, size, discard);
}

void cShutterDevice::unlock(IceGraDevObj& buffer)
{
    mDevice->unlock(buffer);
}

bool cShutterDevice::setIndices(IceGraDevObj* indexBuffer)
{
    return mDevice->setIndices(indexBuffer);
}

bool cShutterDevice::setVertexDeclaration(IceGraDevObj* declaration)
{
    return mDevice->setVertexDeclaration(declaration);
}

bool cShutterDevice::setStreamSource(uint32_t stream, IceGraDevObj* vertexBuffer, uint32_t offset, uint32_t stride)
{
    return mDevice->setStreamSource(stream, vertexBuffer, offset, stride);
}

IceGraDevObjPtr cShutterDevice::createVertexShader(const std::string& source, const std::string& profile)
{
    return mDevice->createVertexShader(source, profile);
}

IceGraDevObjPtr cShutterDevice::createPixelShader(const std::string& source, const std::string& profile)
{
    return mDevice->createPixelShader(source, profile);
}

bool cShutterDevice::setVertexShader(IceGraDevObj* shader)
{
    return mDevice->setVertexShader(shader);
}

bool cShutterDevice::setPixelShader(IceGraDevObj* shader)
{
    return mDevice->setPixelShader(shader);
}

void cShutterDevice::setVertexShaderConstantF(uint32_t start, const float* values, uint32_t count)
{
    mDevice->setVertexShaderConstantF(start, values, count);
}

void cShutterDevice::drawPrimitive(Primitive type, uint32_t startVertex, uint32_t primitiveCount)
{
    if (passes(true))
    {
        mDevice->drawPrimitive(type, startVertex, primitiveCount);
    }
}

void cShutterDevice::drawIndexedPrimitive(Primitive type, int32_t baseVertex, uint32_t minIndex,
                                          uint32_t vertexCount, uint32_t startIndex, uint32_t primitiveCount)
{
    if (passes(true))
    {
        mDevice->drawIndexedPrimitive(type, baseVertex, minIndex, vertexCount, startIndex, primitiveCount);
    }
}

IceGraDevObjPtr cShutterDevice::createTexture(uint32_t width, uint32_t height, bool dynamic, bool renderTarget)
{
    return mDevice->createTexture(width, height, dynamic, renderTarget);
}

bool cShutterDevice::lockRect(IceGraDevObj& texture, int32_t left, int32_t top, int32_t right, int32_t bottom,
                              uint8_t*& bits, uint32_t& pitch)
{
    return mDevice->lockRect(texture, left, top, right, bottom, bits, pitch);
}

void cShutterDevice::unlockRect(IceGraDevObj& texture)
{
    mDevice->unlockRect(texture);
}

bool cShutterDevice::setTexture(uint32_t stage, IceGraDevObj* texture)
{
    return mDevice->setTexture(stage, texture);
}

void cShutterDevice::setSamplerState(uint32_t sampler, SamplerState state, uint32_t value)
{
    mDevice->setSamplerState(sampler, state, value);
}

IceGraDevObjPtr cShutterDevice::getSurfaceLevel(IceGraDevObj& texture)
{
    return mDevice->getSurfaceLevel(texture);
}

IceGraDevObjPtr cShutterDevice::createDepthStencilSurface(uint32_t width, uint32_t height)
{
    return mDevice->createDepthStencilSurface(width, height);
}

bool cShutterDevice::setRenderTarget(IceGraDevObj* surface)
{
    // The tracked target changes only when the device accepts the new one, so a failed switch
    // leaves the tracking as it was.
    const bool set = mDevice->setRenderTarget(surface);
    if (set)
    {
        // A new target's viewport is the whole target until it is set.
        mOnBackBuffer = surface == mBackBuffer;
        mViewport = {0, 0, INT32_MAX, INT32_MAX};
    }
    return set;
}

bool cShutterDevice::setDepthStencilSurface(IceGraDevObj* surface)
{
    return mDevice->setDepthStencilSurface(surface);
}
