#pragma once

#include "engine/render/IceGraRes.h"

#include <cstdint>
#include <string>
#include <vector>

/// The graphics device as the back end's handlers drive it: the Direct3D 9 operations they need, in that
/// vocabulary (render states, stream sources, constant registers, lock and unlock, surfaces). Objects the
/// device makes are handed out as IceGraDevObjPtr and destroyed by dropping them; a creation that fails
/// returns null. Every call runs on the thread that executes the command stream.
///
/// Conventions every implementation keeps, so a sprite lands on the pixel the engine computes: matrices
/// reach the constant registers transposed (row vectors); render targets and textures have row 0 at the top;
/// clip-space z runs 0..1; pixel centres lie on whole screen coordinates.
class IceGraDevice
{
public:
    struct Mode
    {
        uint32_t width = 0;
        uint32_t height = 0;
    };

    /// What a creation or a reset asks for. A zero size at creation takes the window's drawable size, which
    /// the device writes back.
    struct PresentParams
    {
        uint32_t backBufferWidth = 0;
        uint32_t backBufferHeight = 0;
        bool windowed = true;
    };

    enum class Status
    {
        Ok,
        DeviceLost,
        /// Lost and ready to be reset.
        DeviceNotReset
    };

    enum class RenderState
    {
        ZEnable,
        ScissorTestEnable,
        AlphaTestEnable,
        AlphaFunc,
        AlphaRef,
        AlphaBlendEnable,
        BlendOp,
        SrcBlend,
        DestBlend,
        ZWriteEnable,
        CullMode
    };
    /// Values of RenderState::AlphaFunc.
    enum : uint32_t
    {
        kCmpGreater
    };
    /// Values of RenderState::BlendOp.
    enum : uint32_t
    {
        kBlendOpAdd,
        kBlendOpRevSubtract
    };
    /// Values of RenderState::SrcBlend and DestBlend.
    enum : uint32_t
    {
        kBlendZero,
        kBlendOne,
        kBlendSrcColor,
        kBlendInvSrcColor,
        kBlendSrcAlpha,
        kBlendInvSrcAlpha,
        kBlendDestAlpha,
        kBlendInvDestAlpha,
        kBlendDestColor,
        kBlendInvDestColor
    };
    /// Values of RenderState::CullMode: which winding, as seen on the target, is culled.
    enum : uint32_t
    {
        kCullNone,
        kCullCW,
        kCullCCW
    };

    enum class SamplerState
    {
        MinFilter,
        MagFilter,
        AddressU,
        AddressV
    };
    /// Values of the filter states.
    enum : uint32_t
    {
        kFilterPoint,
        kFilterLinear
    };
    /// Values of the address states.
    enum : uint32_t
    {
        kAddressWrap,
        kAddressClamp
    };

    /// Bits of clear's flags.
    enum : uint32_t
    {
        kClearTarget = 1,
        kClearZBuffer = 2,
        kClearStencil = 4
    };

    enum class Primitive
    {
        PointList,
        LineList,
        TriangleList,
        TriangleStrip
    };

    enum class DeclType
    {
        Float1,
        Float2,
        Float3,
        Float4,
        UByte4
    };
    enum class DeclUsage
    {
        Position,
        BlendWeight,
        BlendIndices,
        Normal,
        TexCoord,
        Color
    };
    /// One element of a vertex declaration; all come from stream 0.
    struct VertexElement
    {
        uint32_t offset = 0;
        DeclType type = DeclType::Float1;
        DeclUsage usage = DeclUsage::Position;
        uint8_t usageIndex = 0;
    };

    /// Number of constant registers c0… the vertex programs see.
    static constexpr uint32_t kConstantRegisters = 10;
    /// Texture and sampler stages.
    static constexpr uint32_t kStages = 16;

    virtual ~IceGraDevice() = default;

    /// Makes the device. Returns false when there is none to be had; nothing else is then called but
    /// createDevice again.
    [[nodiscard]] virtual bool createDevice(PresentParams& params) = 0;
    /// Full-screen modes of the adapter with 32-bit colour, in enumeration order.
    virtual std::vector<Mode> adapterModes() = 0;
    virtual Status present() = 0;
    virtual Status testCooperativeLevel() = 0;
    /// Resets to new present parameters and writes back the back buffer's size that came of it, which is
    /// not always the size asked for: a full screen that no window manager carries out leaves the window,
    /// and so the back buffer, at the size it had. Every object the caller holds stays usable on success.
    [[nodiscard]] virtual bool reset(PresentParams& params) = 0;
    virtual IceGraDevObjPtr getBackBuffer() = 0;
    virtual IceGraDevObjPtr getDepthStencilSurface() = 0;

    virtual void beginScene() {}
    virtual void endScene() {}
    virtual void setRenderState(RenderState state, uint32_t value) = 0;
    /// Target pixels from the top-left corner. No draw tests depth, so the viewport carries no depth range.
    virtual void setViewport(uint32_t x, uint32_t y, uint32_t width, uint32_t height) = 0;
    /// Target pixels from the top-left corner; right and bottom exclusive.
    virtual void setScissorRect(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
    /// `colour` is 0xAARRGGBB; `flags` of kClear….
    virtual void clear(uint32_t flags, uint32_t colour, float depth, uint32_t stencil) = 0;

    virtual IceGraDevObjPtr createIndexBuffer(uint32_t length, bool dynamic, bool is32) = 0;
    virtual IceGraDevObjPtr createVertexBuffer(uint32_t length, bool dynamic) = 0;
    virtual IceGraDevObjPtr createVertexDeclaration(const std::vector<VertexElement>& elements) = 0;
    /// Memory for bytes offset..offset + size of an index or vertex buffer, or null on failure; `discard`
    /// gives up the old contents. Unlock publishes what was written.
    virtual uint8_t* lock(IceGraDevObj& buffer, uint32_t offset, uint32_t size, bool discard) = 0;
    virtual void unlock(IceGraDevObj& buffer) = 0;
    /// The binds return false when the device refused; null unbinds.
    virtual bool setIndices(IceGraDevObj* indexBuffer) = 0;
    virtual bool setVertexDeclaration(IceGraDevObj* declaration) = 0;
    virtual bool setStreamSource(uint32_t stream, IceGraDevObj* vertexBuffer, uint32_t offset,
                                 uint32_t stride) = 0;

    /// Compiles the whole source for `profile` and makes the shader; null when either step fails.
    virtual IceGraDevObjPtr createVertexShader(const std::string& source, const std::string& profile) = 0;
    virtual IceGraDevObjPtr createPixelShader(const std::string& source, const std::string& profile) = 0;
    virtual bool setVertexShader(IceGraDevObj* shader) = 0;
    virtual bool setPixelShader(IceGraDevObj* shader) = 0;
    /// Loads `count` registers of four floats from c`start` on; registers past kConstantRegisters are
    /// dropped.
    virtual void setVertexShaderConstantF(uint32_t start, const float* values, uint32_t count) = 0;

    virtual void drawPrimitive(Primitive type, uint32_t startVertex, uint32_t primitiveCount) = 0;
    virtual void drawIndexedPrimitive(Primitive type, int32_t baseVertex, uint32_t minIndex,
                                      uint32_t vertexCount, uint32_t startIndex, uint32_t primitiveCount) = 0;

    /// One level of 32-bit pixels, bytes blue, green, red, alpha, all 0 to begin with.
    virtual IceGraDevObjPtr createTexture(uint32_t width, uint32_t height, bool dynamic,
                                          bool renderTarget) = 0;
    /// Memory for a rectangle of the texture (right and bottom exclusive), rows `pitch` bytes apart; false
    /// on failure. Unlock publishes it.
    virtual bool lockRect(IceGraDevObj& texture, int32_t left, int32_t top, int32_t right, int32_t bottom,
                          uint8_t*& bits, uint32_t& pitch) = 0;
    virtual void unlockRect(IceGraDevObj& texture) = 0;
    virtual bool setTexture(uint32_t stage, IceGraDevObj* texture) = 0;
    virtual void setSamplerState(uint32_t sampler, SamplerState state, uint32_t value) = 0;

    /// The surface of a render-target texture that draws can go to.
    virtual IceGraDevObjPtr getSurfaceLevel(IceGraDevObj& texture) = 0;
    virtual IceGraDevObjPtr createDepthStencilSurface(uint32_t width, uint32_t height) = 0;
    virtual bool setRenderTarget(IceGraDevObj* surface) = 0;
    virtual bool setDepthStencilSurface(IceGraDevObj* surface) = 0;
};
