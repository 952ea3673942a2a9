#pragma once

#include "engine/render/backend/IceGraDevice.h"

#include <cstdint>
#include <memory>

class IceGraDeviceGL;

/// The OpenGL device behind a shutter. Every object, upload and state change reaches the real device, so it
/// holds the same textures, buffers and shaders as a device that draws every frame; clears, draws and
/// presents reach it only while the shutter is open. With the shutter closed a frame is recorded and
/// executed as always but nothing is rasterised, which is where software OpenGL spends its time: a road
/// opens it for the frames it photographs. Every frame redraws its whole picture (the light pass's target
/// included), so an opened frame shows what an always-drawing device would.
class cShutterDevice final : public IceGraDevice
{
public:
    explicit cShutterDevice(std::unique_ptr<IceGraDeviceGL> device);
    ~cShutterDevice() override;

    /// Open: the draws of the frames executed from now on are rasterised and presented.
    void setOpen(bool open) { mOpen = open; }
    bool isOpen() const { return mOpen; }
    IceGraDeviceGL& gl() const { return *mDevice; }

    /// Draws (and clears) that reached the rasteriser, and those held back by the closed shutter.
    uint64_t drawsRasterised() const { return mDrawsRasterised; }
    uint64_t drawsHeldBack() const { return mDrawsHeldBack; }

    /// Back-buffer pixels from the top-left corner, right and bottom excluded.
    struct cArea
    {
        int32_t left = 0;
        int32_t top = 0;
        int32_t right = 0;
        int32_t bottom = 0;
        bool empty() const { return right <= left || bottom <= top; }
    };
    /// The part of the back buffer the draws rasterised since the last forgetDrawnArea could have reached
    /// (each one's scissor rectangle within its viewport): outside it the picture holds at most the
    /// clear colour, never the game's picture. Empty when no draw reached the back buffer.
    const cArea& drawnArea() const { return mDrawn; }
    void forgetDrawnArea() { mDrawn = {}; }

    [[nodiscard]] bool createDevice(PresentParams& params) override;
    std::vector<Mode> adapterModes() override;
    Status present() override;
    Status testCooperativeLevel() override;
    [[nodiscard]] bool reset(PresentParams& params) override;
    IceGraDevObjPtr getBackBuffer() override;
    IceGraDevObjPtr getDepthStencilSurface() override;

    void beginScene() override;
    void endScene() override;
    void setRenderState(RenderState state, uint32_t value) override;
    void setViewport(uint32_t x, uint32_t y, uint32_t width, uint32_t height) override;
    void setScissorRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void clear(uint32_t flags, uint32_t colour, float depth, uint32_t stencil) override;

    IceGraDevObjPtr createIndexBuffer(uint32_t length, bool dynamic, bool is32) override;
    IceGraDevObjPtr createVertexBuffer(uint32_t length, bool dynamic) override;
    IceGraDevObjPtr createVertexDeclaration(const std::vector<VertexElement>& elements) override;
    uint8_t* lock(IceGraDevObj& buffer, uint32_t offset, uint32_t size, bool discard) override;
    void unlock(IceGraDevObj& buffer) override;
    bool setIndices(IceGraDevObj* indexBuffer) override;
    bool setVertexDeclaration(IceGraDevObj* declaration) override;
    bool setStreamSource(uint32_t stream, IceGraDevObj* vertexBuffer, uint32_t offset,
                         uint32_t stride) override;

    IceGraDevObjPtr createVertexShader(const std::string& source, const std::string& profile) override;
    IceGraDevObjPtr createPixelShader(const std::string& source, const std::string& profile) override;
    bool setVertexShader(IceGraDevObj* shader) override;
    bool setPixelShader(IceGraDevObj* shader) override;
    void setVertexShaderConstantF(uint32_t start, const float* values, uint32_t count) override;

    void drawPrimitive(Primitive type, uint32_t startVertex, uint32_t primitiveCount) override;
    void drawIndexedPrimitive(Primitive type, int32_t baseVertex, uint32_t minIndex, uint32_t vertexCount,
                              uint32_t startIndex, uint32_t primitiveCount) override;

    IceGraDevObjPtr createTexture(uint32_t width, uint32_t height, bool dynamic, bool renderTarget) override;
    bool lockRect(IceGraDevObj& texture, int32_t left, int32_t top, int32_t right, int32_t bottom,
                  uint8_t*& bits, uint32_t& pitch) override;
    void unlockRect(IceGraDevObj& texture) override;
    bool setTexture(uint32_t stage, IceGraDevObj* texture) override;
    void setSamplerState(uint32_t sampler, SamplerState state, uint32_t value) override;

    IceGraDevObjPtr getSurfaceLevel(IceGraDevObj& texture) override;
    IceGraDevObjPtr createDepthStencilSurface(uint32_t width, uint32_t height) override;
    bool setRenderTarget(IceGraDevObj* surface) override;
    bool setDepthStencilSurface(IceGraDevObj* surface) override;

private:
    /// Whether a draw (or a clear) goes through; counts it either way, and a draw that goes through on the
    /// back buffer widens the drawn area.
    bool passes(bool draw);

    std::unique_ptr<IceGraDeviceGL> mDevice;
    /// The back buffer's object as last handed out, and whether it is the render target.
    const IceGraDevObj* mBackBuffer = nullptr;
    bool mOnBackBuffer = true;
    bool mScissorOn = false;
    cArea mScissor;
    cArea mViewport{0, 0, INT32_MAX, INT32_MAX};
    cArea mDrawn;
    bool mOpen = false;
    uint64_t mDrawsRasterised = 0;
    uint64_t mDrawsHeldBack = 0;
};
