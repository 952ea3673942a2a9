#pragma once

// The graphics commands: one record class per command id. A record copies its values (matrices, colours,
// rectangles) and takes strong references to what it carries (handles, byte buffers), so the recorder may
// change or drop its own copies right after recording. Fields are public: they are a wire format read by the
// back end's handlers.

#include "engine/core/IceMatrix.h"
#include "engine/core/IceShared.h"
#include "engine/core/IceSharedBuffer.h"
#include "engine/render/IceCmdBuffer.h"
#include "engine/render/IceGraRes.h"
#include "engine/render/IceSGraEng.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace IceGraCmd
{
/// A command whose one field is a handle: the deletes and most binds.
template <class H> class IceTCmdHandle : public Cmd
{
public:
    H* handle() const { return mHandle.get(); }

protected:
    IceTCmdHandle(int32_t id, int32_t size, H* handle) : Cmd(id, size), mHandle(handle) {}

private:
    IceTSharedPointer<H> mHandle;
};

/// A command that writes a byte buffer at the start of a device buffer; bytes beyond its end are not written.
template <class H> class IceTCmdBytes : public IceTCmdHandle<H>
{
public:
    IceSharedBuffer::SPtr bytes;

protected:
    IceTCmdBytes(int32_t id, int32_t size, H* handle, IceSharedBuffer* bytes)
        : IceTCmdHandle<H>(id, size, handle), bytes(bytes)
    {
    }
};

/// A command that carries one colour.
class CmdColor : public Cmd
{
public:
    float red, green, blue, alpha;

protected:
    CmdColor(int32_t id, int32_t size, float r, float g, float b, float a)
        : Cmd(id, size), red(r), green(g), blue(b), alpha(a)
    {
    }
};
} // namespace IceGraCmd

/// Primitive types of the draw commands.
enum : int32_t
{
    kIceGraPointList,
    kIceGraLineList,
    kIceGraTriangleList,
    kIceGraTriangleStrip
};

/// Bits of CmdClear's flags.
constexpr uint32_t kIceGraClearColour = 1u << 0;
constexpr uint32_t kIceGraClearDepth = 1u << 1;
constexpr uint32_t kIceGraClearStencil = 1u << 2;

class IceSGraEng::CmdInit : public IceGraCmd::Cmd
{
public:
    static constexpr int32_t kId = 0;
    /// Carried for the record's sake; nothing reads it.
    explicit CmdInit(uint32_t word = 0x20000000u) : Cmd(kId, sizeof(CmdInit)), word(word) {}
    uint32_t word;
};

class IceSGraEng::CmdBeginScene : public IceGraCmd::Cmd
{
public:
    static constexpr int32_t kId = 1;
    CmdBeginScene() : Cmd(kId, sizeof(CmdBeginScene)) {}
};

class IceSGraEng::CmdEndScene : public IceGraCmd::Cmd
{
public:
    static constexpr int32_t kId = 2;
    CmdEndScene() : Cmd(kId, sizeof(CmdEndScene)) {}
};

class IceSGraEng::CmdClear : public IceGraCmd::Cmd
{
public:
    static constexpr int32_t kId = 3;
    /// Colour channels 0..1; `flags` of kIceGraClear….
    CmdClear(float red, float green, float blue, float alpha, float depth, uint32_t stencil, uint32_t flags)
        : Cmd(kId, sizeof(CmdClear)), red(red), green(green), blue(blue), alpha(alpha), depth(depth),
          stencil(stencil), flags(flags)
    {
    }
    float red, green, blue, alpha;
    float depth;
    uint32_t stencil;
    uint32_t flags;
};

class IceSGraEng::CmdFlip : public IceGraCmd::Cmd
{
public:
    static constexpr int32_t kId = 4;
    CmdFlip() : Cmd(kId, sizeof(CmdFlip)) {}
};

class IceSGraEng::CmdReset : public IceGraCmd::Cmd
{
public:
    static constexpr int32_t kId = 5;
    /// `windowed` is the window's current state: 1 windowed, 0 full screen.
    CmdReset(int32_t width, int32_t height, uint8_t windowed)
        : Cmd(kId, sizeof(CmdReset)), width(width), height(height), windowed(windowed)
    {
    }
    int32_t width;
    int32_t height;
    uint8_t windowed;
};

class IceSGraEng::CmdCreateIB : public IceGraCmd::IceTCmdHandle<IceSGraEng::IceHandleIB>
{
public:
    static constexpr int32_t kId = 6;
    /// `flags` bit 0 keeps a copy of the contents for a device reset.
    CmdCreateIB(const IceResIB& res, int32_t dynamic, int32_t is32, int32_t count, uint32_t flags)
        : IceTCmdHandle(kId, sizeof(CmdCreateIB), res.handle()), dynamic(dynamic), is32(is32), count(count),
          flags(flags)
    {
    }
    int32_t dynamic;
    int32_t is32;
    int32_t count;
    uint32_t flags;
};

class IceSGraEng::CmdWriteIB : public IceGraCmd::IceTCmdBytes<IceSGraEng::IceHandleIB>
{
public:
    static constexpr int32_t kId = 7;
    CmdWriteIB(const IceResIB& res, IceSharedBuffer* bytes) : CmdWriteIB(res.handle(), bytes) {}
    CmdWriteIB(IceHandleIB* handle, IceSharedBuffer* bytes)
        : IceTCmdBytes(kId, sizeof(CmdWriteIB), handle, bytes)
    {
    }
};

class IceSGraEng::CmdDeleteIB : public IceGraCmd::IceTCmdHandle<IceSGraEng::IceHandleIB>
{
public:
    static constexpr int32_t kId = 8;
    explicit CmdDeleteIB(IceHandleIB* handle) : IceTCmdHandle(kId, sizeof(CmdDeleteIB), handle) {}
};

class IceSGraEng::CmdSetCurrentIB : public IceGraCmd::IceTCmdHandle<IceSGraEng::IceHandleIB>
{
public:
    static constexpr int32_t kId = 9;
    explicit CmdSetCurrentIB(const IceResIB& res) : IceTCmdHandle(kId, sizeof(CmdSetCurrentIB), res.handle())
    {
    }
};

class IceSGraEng::CmdCreateVB : public IceGraCmd::IceTCmdHandle<IceSGraEng::IceHandleVB>
{
public:
    static constexpr int32_t kId = 10;
    /// `flags` bit 0 keeps a copy of the contents for a device reset.
    CmdCreateVB(const IceResVB& res, int32_t dynamic, std::vector<IceVertexElement> elements, int32_t count,
                uint32_t flags)
        : IceTCmdHandle(kId, sizeof(CmdCreateVB), res.handle()), dynamic(dynamic),
          elements(std::move(elements)), count(count), flags(flags)
    {
    }
    int32_t dynamic;
    std::vector<IceVertexElement> elements;
    int32_t count;
    uint32_t flags;
};

class IceSGraEng::CmdWriteVB : public IceGraCmd::IceTCmdBytes<IceSGraEng::IceHandleVB>
{
public:
    static constexpr int32_t kId = 11;
    CmdWriteVB(const IceResVB& res, IceSharedBuffer* bytes) : CmdWriteVB(res.handle(), bytes) {}
    CmdWriteVB(IceHandleVB* handle, IceSharedBuffer* bytes)
        : IceTCmdBytes(kId, sizeof(CmdWriteVB), handle, bytes)
    {
    }
};

class IceSGraEng::CmdDeleteVB : public IceGraCmd::IceTCmdHandle<IceSGraEng::IceHandleVB>
{
public:
    static constexpr int32_t kId = 12;
    explicit CmdDeleteVB(IceHandleVB* handle) : IceTCmdHandle(kId, sizeof(CmdDeleteVB), handle) {}
};

class IceSGraEng::CmdSetCurrentVB : public IceGraCmd::IceTCmdHandle<IceSGraEng::IceHandleVB>
{
public:
    static constexpr int32_t kId = 13;
    explicit CmdSetCurrentVB(const IceResVB& res) : IceTCmdHandle(kId, sizeof(CmdSetCurrentVB), res.handle())
    {
    }
};

class IceSGraEng::CmdCreateShader : public IceGraCmd::IceTCmdHandle<IceSGraEng::IceHandleShader>
{
public:
    static constexpr int32_t kId = 14;
    CmdCreateShader(const IceResShader& res, std::string vertexSource, std::string vertexProfile,
                    std::string pixelSource, std::string pixelProfile, std::vector<IceVertexElement> elements)
        : IceTCmdHandle(kId, sizeof(CmdCreateShader), res.handle()), vertexSource(std::move(vertexSource)),
          vertexProfile(std::move(vertexProfile)), pixelSource(std::move(pixelSource)),
          pixelProfile(std::move(pixelProfile)), elements(std::move(elements))
    {
    }
    std::string vertexSource;
    std::string vertexProfile;
    std::string pixelSource;
    std::string pixelProfile;
    /// Carried with the shader; no back end reads it.
    std::vector<IceVertexElement> elements;
};

class IceSGraEng::CmdDeleteShader : public IceGraCmd::IceTCmdHandle<IceSGraEng::IceHandleShader>
{
public:
    static constexpr int32_t kId = 15;
    explicit CmdDeleteShader(IceHandleShader* handle) : IceTCmdHandle(kId, sizeof(CmdDeleteShader), handle) {}
};

class IceSGraEng::CmdSetCurrentShader : public IceGraCmd::IceTCmdHandle<IceSGraEng::IceHandleShader>
{
public:
    static constexpr int32_t kId = 16;
    explicit CmdSetCurrentShader(const IceResShader& res)
        : IceTCmdHandle(kId, sizeof(CmdSetCurrentShader), res.handle())
    {
    }
};

class IceSGraEng::CmdDraw : public IceGraCmd::Cmd
{
public:
    static constexpr int32_t kId = 17;
    /// Draws `count` primitives of `type` (kIceGra…List/Strip) from the current vertex buffer.
    CmdDraw(int32_t type, int32_t first, int32_t count)
        : Cmd(kId, sizeof(CmdDraw)), type(type), first(first), count(count)
    {
    }
    int32_t type;
    int32_t first;
    int32_t count;
};

class IceSGraEng::CmdDrawIndexed : public IceGraCmd::Cmd
{
public:
    static constexpr int32_t kId = 18;
    /// Draws from `first` index on, `count` indices (not primitives).
    CmdDrawIndexed(int32_t type, int32_t first, int32_t count)
        : Cmd(kId, sizeof(CmdDrawIndexed)), type(type), first(first), count(count)
    {
    }
    int32_t type;
    int32_t first;
    int32_t count;
};

class IceSGraEng::CmdCreateTex : public IceGraCmd::IceTCmdHandle<IceSGraEng::IceHandleTexture>
{
public:
    static constexpr int32_t kId = 19;
    /// Format 0 (32-bit ARGB) is the only one. `flags`: kIceGraKeepCopy, kIceGraRenderTarget. Stores the
    /// size in the resource. The new texture (and its kept copy) is transparent black all over.
    CmdCreateTex(IceResTexture& res, int32_t dynamic, int32_t format, int32_t width, int32_t height,
                 uint32_t flags);
    int32_t dynamic;
    int32_t format;
    int32_t width;
    int32_t height;
    uint32_t flags;
};

class IceSGraEng::CmdWriteTex : public IceGraCmd::IceTCmdHandle<IceSGraEng::IceHandleTexture>
{
public:
    static constexpr int32_t kId = 20;
    /// A block of `width` × `height` pixels (bytes blue, green, red, alpha; top row first) placed with its
    /// top-left pixel at (x, y). The part outside the texture is not written; a block whose pixel buffer is
    /// shorter than width × height × 4 bytes writes nothing.
    CmdWriteTex(const IceResTexture& res, IceSharedBuffer* pixels, int32_t format, int32_t x, int32_t y,
                int32_t width, int32_t height)
        : CmdWriteTex(res.handle(), pixels, format, x, y, width, height)
    {
    }
    CmdWriteTex(IceHandleTexture* handle, IceSharedBuffer* pixels, int32_t format, int32_t x, int32_t y,
                int32_t width, int32_t height)
        : IceTCmdHandle(kId, sizeof(CmdWriteTex), handle), pixels(pixels), format(format), x(x), y(y),
          width(width), height(height)
    {
    }
    IceSharedBuffer::SPtr pixels;
    int32_t format;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

class IceSGraEng::CmdDeleteTex : public IceGraCmd::IceTCmdHandle<IceSGraEng::IceHandleTexture>
{
public:
    static constexpr int32_t kId = 21;
    explicit CmdDeleteTex(IceHandleTexture* handle) : IceTCmdHandle(kId, sizeof(CmdDeleteTex), handle) {}
};

class IceSGraEng::CmdSetCurrentTex : public IceGraCmd::IceTCmdHandle<IceSGraEng::IceHandleTexture>
{
public:
    static constexpr int32_t kId = 22;
    /// Always binds to stage 0.
    explicit CmdSetCurrentTex(const IceResTexture& res)
        : IceTCmdHandle(kId, sizeof(CmdSetCurrentTex), res.handle()), stage(0)
    {
    }
    int32_t stage;
};

class IceSGraEng::CmdSetViewProjMat : public IceGraCmd::IceTCmdHandle<IceSGraEng::IceHandleShader>
{
public:
    static constexpr int32_t kId = 23;
    /// The shader is held, not read: the matrices go to the vertex constants of whatever shader is current.
    /// The whole matrices are copied; back ends read only their elements.
    CmdSetViewProjMat(const IceResShader& res, const IceMatrix& view, const IceMatrix& viewProj)
        : IceTCmdHandle(kId, sizeof(CmdSetViewProjMat), res.handle()), view(view), viewProj(viewProj)
    {
    }
    IceMatrix view;
    IceMatrix viewProj;
};

class IceSGraEng::CmdSetCissorRect : public IceGraCmd::Cmd
{
public:
    static constexpr int32_t kId = 24;
    /// Pixels from the centre of the target, y up; (x, y) is the lower-left corner.
    CmdSetCissorRect(float x, float y, float width, float height)
        : Cmd(kId, sizeof(CmdSetCissorRect)), x(x), y(y), width(width), height(height)
    {
    }
    float x, y, width, height;
};

class IceSGraEng::CmdSetBlendMode : public IceGraCmd::Cmd
{
public:
    static constexpr int32_t kId = 25;
    /// Modes 0..9; others change nothing.
    explicit CmdSetBlendMode(int32_t mode) : Cmd(kId, sizeof(CmdSetBlendMode)), mode(mode) {}
    int32_t mode;
};

class IceSGraEng::CmdSetSamplerState : public IceGraCmd::Cmd
{
public:
    static constexpr int32_t kId = 26;
    /// `state`: 0 minification, 1 magnification filter (value 0 point, 1 linear), 2 and 3 address mode u
    /// and v (value 0 wrap, 1 clamp).
    CmdSetSamplerState(int32_t sampler, int32_t state, int32_t value)
        : Cmd(kId, sizeof(CmdSetSamplerState)), sampler(sampler), state(state), value(value)
    {
    }
    int32_t sampler;
    int32_t state;
    int32_t value;
};

class IceSGraEng::CmdCreateRTarget : public IceGraCmd::Cmd
{
public:
    static constexpr int32_t kId = 27;
    /// Holds the resource itself, whose colour texture the handler creates. Stores format and size in the
    /// resource and the size in its colour texture.
    CmdCreateRTarget(IceResRTarget& res, int32_t format, int32_t width, int32_t height);
    IceTSharedPointer<IceResRTarget> target;
    int32_t format;
    int32_t width;
    int32_t height;
};

class IceSGraEng::CmdSetCurrentRTarget : public IceGraCmd::IceTCmdHandle<IceSGraEng::IceHandleRTarget>
{
public:
    static constexpr int32_t kId = 28;
    /// Null binds the back buffer.
    explicit CmdSetCurrentRTarget(const IceResRTarget* res)
        : IceTCmdHandle(kId, sizeof(CmdSetCurrentRTarget), res != nullptr ? res->handle() : nullptr)
    {
    }
};

class IceSGraEng::CmdDeleteRTarget : public IceGraCmd::IceTCmdHandle<IceSGraEng::IceHandleRTarget>
{
public:
    static constexpr int32_t kId = 29;
    explicit CmdDeleteRTarget(IceHandleRTarget* handle) : IceTCmdHandle(kId, sizeof(CmdDeleteRTarget), handle)
    {
    }
};

class IceSGraEng::CmdSetFaceCullingMode : public IceGraCmd::Cmd
{
public:
    static constexpr int32_t kId = 30;
    /// 0 none, 1 clockwise, 2 counter-clockwise.
    explicit CmdSetFaceCullingMode(int32_t mode) : Cmd(kId, sizeof(CmdSetFaceCullingMode)), mode(mode) {}
    int32_t mode;
};

class IceSGraEng::CmdSetCurrentDisplay : public IceGraCmd::Cmd
{
public:
    static constexpr int32_t kId = 31;
    explicit CmdSetCurrentDisplay(uint32_t display) : Cmd(kId, sizeof(CmdSetCurrentDisplay)), display(display)
    {
    }
    uint32_t display;
};

class IceSGraEng::CmdTransferBuffer : public IceGraCmd::Cmd
{
public:
    static constexpr int32_t kId = 32;
    CmdTransferBuffer() : Cmd(kId, sizeof(CmdTransferBuffer)) {}
};

class IceSGraEng::CmdSetModColor : public IceGraCmd::CmdColor
{
public:
    static constexpr int32_t kId = 33;
    CmdSetModColor(float red, float green, float blue, float alpha)
        : CmdColor(kId, sizeof(CmdSetModColor), red, green, blue, alpha)
    {
    }
};

class IceSGraEng::CmdSetAddColor : public IceGraCmd::CmdColor
{
public:
    static constexpr int32_t kId = 34;
    CmdSetAddColor(float red, float green, float blue, float alpha)
        : CmdColor(kId, sizeof(CmdSetAddColor), red, green, blue, alpha)
    {
    }
};

class IceSGraEng::CmdSetModelMat : public IceGraCmd::IceTCmdHandle<IceSGraEng::IceHandleShader>
{
public:
    static constexpr int32_t kId = 35;
    /// The shader is held, not read.
    CmdSetModelMat(const IceResShader& res, const IceMatrix& model)
        : IceTCmdHandle(kId, sizeof(CmdSetModelMat), res.handle()), model(model)
    {
    }
    IceMatrix model;
};

static_assert(IceSGraEng::CmdSetModelMat::kId == IceGraCmd::kCmdCount - 1, "the last id closes the table");
