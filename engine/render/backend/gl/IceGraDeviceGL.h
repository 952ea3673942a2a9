#pragma once

#include "engine/render/backend/IceGraDevice.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

/// The graphics device on OpenGL 3.3 core, reproducing Direct3D 9's conventions: render targets and
/// textures with row 0 at the top (drawing into a render target flips y, and the cull winding with it),
/// pixel centres on whole screen coordinates, clip-space z 0..1, scissor rectangles from the top-left.
/// Resets re-apply the device's default states as a Direct3D reset does. Buffers and textures written
/// through lock are uploaded at unlock; a dynamic buffer locked with discard gets new storage, and only the
/// bytes locked are uploaded.
///
/// Programs are GLSL 3.30 text without a #version line; the device puts its own lines around them:
/// - vertex programs see `uniform vec4 c[10]` (constant registers c0…c9), `ICE_MAT(r)` (the matrix in
///   registers r…r+3, for `rowVector * ICE_MAT(r)`), `saturate(x)`, and the input locations `POSITION`,
///   `BLENDWEIGHT`, `BLENDINDICES`, `NORMAL`, `COLOR0`, `COLOR1`, `TEXCOORD0`…`TEXCOORD7` for
///   `layout(location = …) in`. They write gl_Position as Direct3D would; the device adjusts it after.
/// - pixel programs write `oC0`, may read `VPOS` (the pixel's position from the target's top-left, whole
///   numbers at pixel centres) and name their samplers `s0`…`s15` (stage n). The device's alpha test
///   discards what they write unless its alpha is above the reference.
class IceGraDeviceGL : public IceGraDevice
{
public:
    /// `window` has an OpenGL 3.3 core context current on this thread, which stays current while the
    /// device lives; the device uses both and destroys neither. Null makes a device that cannot be created.
    explicit IceGraDeviceGL(SDL_Window* window);
    /// The window is asked for when the device is created (the first frame's init), so the graphics engine
    /// can be made at start-up before the frame window exists.
    explicit IceGraDeviceGL(std::function<SDL_Window*()> windowSource);
    ~IceGraDeviceGL() override;

    [[nodiscard]] bool createDevice(PresentParams& params) override;
    std::vector<Mode> adapterModes() override;
    Status present() override;
    Status testCooperativeLevel() override;
    [[nodiscard]] bool reset(PresentParams& params) override;
    IceGraDevObjPtr getBackBuffer() override;
    IceGraDevObjPtr getDepthStencilSurface() override;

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

    /// Profiles "vs_…" make vertex programs and "ps_…" pixel programs; any other, or the wrong kind, fails.
    /// Compiler messages are dropped; debug builds print each failing program's once.
    IceGraDevObjPtr createVertexShader(const std::string& source, const std::string& profile) override;
    IceGraDevObjPtr createPixelShader(const std::string& source, const std::string& profile) override;
    bool setVertexShader(IceGraDevObj* shader) override;
    bool setPixelShader(IceGraDevObj* shader) override;
    void setVertexShaderConstantF(uint32_t start, const float* values, uint32_t count) override;

    /// Draws reaching past the current buffers, or without both shaders, draw nothing.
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

    /// Links the program a draw with these two shaders uses (once; later calls find it). False when they
    /// do not link, or are not a vertex and a pixel shader of this device.
    [[nodiscard]] bool linkProgram(IceGraDevObj& vertexShader, IceGraDevObj& pixelShader);
    /// Reads a rectangle of the current target, from its top-left corner, as rows of blue, green, red,
    /// alpha bytes, top row first. False without a device or for a rectangle outside the target.
    [[nodiscard]] bool readPixels(int32_t x, int32_t y, int32_t width, int32_t height,
                                  std::vector<uint8_t>& out);

    /// Called by present with the finished frame, just before it is shown: the back buffer's content is
    /// undefined after the swap, so this is the one moment the frame can be read. The back buffer is the
    /// current target during the call (readPixels reads the frame); the target in use before is restored
    /// after it. Tests capture frames with it; null removes it.
    using PresentHook = std::function<void(IceGraDeviceGL& device)>;
    void setPresentHook(PresentHook hook);

    /// The device's state and objects; defined beside the GL calls.
    struct Impl;

private:
    std::unique_ptr<Impl> mImpl;
};
