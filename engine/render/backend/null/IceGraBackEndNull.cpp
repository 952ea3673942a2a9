/*
 * Runs the engine's graphics commands without a device. Each handler is reached through a table
 * that maps command ids to member functions. It counts its command by id and records a TraceEntry
 * with the values it was given, while buffers and textures get real byte storage through
 * IceGraNullObj. Every handler goes through note, which bumps the count and hands back either a
 * new trace entry or a scratch entry when tracing is off. CmdInit must come first, because
 * resetDevice does nothing until mDevice is set. After loseDevice, the next CmdFlip runs the same
 * reset as CmdReset, and the resource pool is told before and after.
 */
#include "engine/render/backend/null/IceGraBackEndNull.h"

#include "engine/core/IceSResPool.h"
#include "engine/render/IceGraCmd.h"
#include "engine/render/IceGraRes.h"

#include <memory>

namespace
{
// What the null device holds for a device object: its bytes for buffers and textures, nothing for the rest.
// The bytes start as zeros from calloc (IceSharedBufferBase), so a large texture of which little is ever
// written, such as the font atlas every game start makes, costs only the pages written.
class IceGraNullObj : public IceGraDevObj
{
public:
    // The size is narrowed to uint32_t; every size canMake lets through is at most kMaxObjectBytes
    // (256 MiB), which fits.
    explicit IceGraNullObj(size_t size) : bytes(static_cast<uint32_t>(size), true) {}
    IceSharedBufferBase bytes;
};

// With no size this makes an object without bytes, used for declarations, shaders and
// render-target surfaces; bytesOf returns an empty span for these.
IceGraDevObjPtr makeObject(size_t size = 0)
{
    return std::make_unique<IceGraNullObj>(size);
}

// This is an unchecked downcast; bytesOf does the checked cast for objects that may come from
// another back end.
std::span<uint8_t> bytesIn(IceGraDevObj& object)
{
    // Every object in a record executed by this back end was made by makeObject.
    IceSharedBufferBase& bytes = static_cast<IceGraNullObj&>(object).bytes;
    return {bytes.data(), bytes.size()};
}

// A null handle gives serial 0, the value TraceEntry uses for no handle.
template <class THandle> int32_t serialOf(const THandle* handle)
{
    return handle != nullptr ? handle->serial() : 0;
}

// A buffer or texture of `size` bytes is made when the size is positive and within the null device's memory.
bool canMake(int64_t size)
{
    // Zero and negative sizes are rejected before the unsigned cast, so a negative count cannot
    // wrap into a huge size. For example, 0 indices or -1 × 4 bytes makes nothing, and 300 MiB
    // fails as too large.
    return size > 0 && static_cast<uint64_t>(size) <= IceGraBackEndNull::kMaxObjectBytes;
}
} // namespace

// The default form uses the shared table from handlerTable(), built on first use.
IceGraBackEndNull::IceGraBackEndNull() : IceGraBackEndNull(handlerTable()) {}

IceGraBackEndNull::IceGraBackEndNull(const HandlerTable& handlers) : IceBackEnd(handlers) {}

IceGraBackEndNull::~IceGraBackEndNull() = default;

IceGraBackEndNull::HandlerTable IceGraBackEndNull::makeTable()
{
    using B = IceGraBackEndNull;
    using E = IceSGraEng;
    // The table is value-initialized, so a command with no bind below keeps an empty slot, which
    // the assertion in handlerTable catches in debug builds.
    HandlerTable t{};
    bind<B, E::CmdInit, &B::onInit>(t);
    bind<B, E::CmdBeginScene, &B::onBeginScene>(t);
    bind<B, E::CmdEndScene, &B::onEndScene>(t);
    bind<B, E::CmdClear, &B::onClear>(t);
    bind<B, E::CmdFlip, &B::onFlip>(t);
    bind<B, E::CmdReset, &B::onReset>(t);
    bind<B, E::CmdCreateIB, &B::onCreateIB>(t);
    bind<B, E::CmdWriteIB, &B::onWriteIB>(t);
    bind<B, E::CmdDeleteIB, &B::onDeleteIB>(t);
    bind<B, E::CmdSetCurrentIB, &B::onSetCurrentIB>(t);
    bind<B, E::CmdCreateVB, &B::onCreateVB>(t);
    bind<B, E::CmdWriteVB, &B::onWriteVB>(t);
    bind<B, E::CmdDeleteVB, &B::onDeleteVB>(t);
    bind<B, E::CmdSetCurrentVB, &B::onSetCurrentVB>(t);
    bind<B, E::CmdCreateShader, &B::onCreateShader>(t);
    bind<B, E::CmdDeleteShader, &B::onDeleteShader>(t);
    bind<B, E::CmdSetCurrentShader, &B::onSetCurrentShader>(t);
    bind<B, E::CmdDraw, &B::onDraw>(t);
    bind<B, E::CmdDrawIndexed, &B::onDrawIndexed>(t);
    bind<B, E::CmdCreateTex, &B::onCreateTex>(t);
    bind<B, E::CmdWriteTex, &B::onWriteTex>(t);
    bind<B, E::CmdDeleteTex, &B::onDeleteTex>(t);
    bind<B, E::CmdSetCurrentTex, &B::onSetCurrentTex>(t);
    bind<B, E::CmdSetViewProjMat, &B::onSetViewProjMat>(t);
    bind<B, E::CmdSetCissorRect, &B::onSetCissorRect>(t);
    bind<B, E::CmdSetBlendMode, &B::onSetBlendMode>(t);
    bind<B, E::CmdSetSamplerState, &B::onSetSamplerState>(t);
    bind<B, E::CmdCreateRTarget, &B::onCreateRTarget>(t);
    bind<B, E::CmdSetCurrentRTarget, &B::onSetCurrentRTarget>(t);
    bind<B, E::CmdDeleteRTarget, &B::onDeleteRTarget>(t);
    bind<B, E::CmdSetFaceCullingMode, &B::onSetFaceCullingMode>(t);
    bind<B, E::CmdSetCurrentDisplay, &B::onSetCurrentDisplay>(t);
    bind<B, E::CmdTransferBuffer, &B::onTransferBuffer>(t);
    bind<B, E::CmdSetModColor, &B::onSetModColor>(t);
    bind<B, E::CmdSetAddColor, &B::onSetAddColor>(t);
    bind<B, E::CmdSetModelMat, &B::onSetModelMat>(t);
    return t;
}

const IceGraBackEndNull::HandlerTable& IceGraBackEndNull::handlerTable()
{
    // This is a function-local static, so the table is built once, on the first call, and C++
    // makes that construction thread-safe; every back end made with the default constructor shares
    // it.
    static const HandlerTable table = makeTable();
    // Two commands sharing an id would leave another slot empty.
    assert(isComplete(table));
    return table;
}

void IceGraBackEndNull::setBackBufferSize(uint32_t width, uint32_t height)
{
    // The size is only stored; it takes effect at the next CmdInit, so calling this after init
    // changes nothing until another init.
    mInitWidth = width;
    mInitHeight = height;
}

uint32_t IceGraBackEndNull::count(int32_t id) const
{
    // Ids outside 0 to kCmdCount - 1 read as 0 rather than indexing past mCounts.
    return id >= 0 && id < IceGraCmd::kCmdCount ? mCounts[id] : 0;
}

std::span<const uint8_t> IceGraBackEndNull::bytesOf(const IceGraDevObj* object)
{
    // dynamic_cast is used so that an object made by another back end, or none, yields an empty
    // span instead of a wrong read.
    const auto* null = dynamic_cast<const IceGraNullObj*>(object);
    if (null == nullptr)
    {
        return {};
    }
    return {null->bytes.data(), null->bytes.size()};
}

IceGraBackEndNull::TraceEntry& IceGraBackEndNull::note(const IceGraCmd::Cmd& cmd, int32_t serial)
{
    // This is unchecked: cmd.id() must lie below kCmdCount for the array.
    ++mCounts[cmd.id()];
    // With tracing off the handler still gets a writable entry, the reused mScratch, so handlers
    // fill fields the same way either way. A reference into mTrace stays valid only until the next
    // note, since emplace_back can move the vector's entries.
    TraceEntry& entry = mTracing ? mTrace.emplace_back() : (mScratch = TraceEntry{});
    entry.id = cmd.id();
    entry.serial = serial;
    return entry;
}

// The reset sequence of a device without full-screen modes: every reset is windowed at the requested size.
void IceGraBackEndNull::resetDevice(int32_t width, int32_t height)
{
    // Before CmdInit there is no device: nothing is reset, resetCount stays, and a pending loss
    // stays set.
    if (!mDevice)
    {
        return;
    }
    ++mResetCount;
    mLost = false;
    // The pool is told of the loss before the back buffer takes its new size and of the reset
    // after; both calls are skipped when no pool instance exists.
    IceSResPool* pool = IceSResPool::instance();
    if (pool != nullptr)
    {
        pool->onDeviceLost();
    }
    // Negative sizes clamp to 0: a reset to (-1, 600) gives a 0 × 600 back buffer.
    mBackBufferWidth = static_cast<uint32_t>(width < 0 ? 0 : width);
    mBackBufferHeight = static_cast<uint32_t>(height < 0 ? 0 : height);
    mWindowed = 1;
    if (pool != nullptr)
    {
        pool->onDeviceReset();
    }
    // Any render target selected before is dropped: the current target size becomes the back
    // buffer's, as onSetCurrentRTarget does for none.
    mTargetWidth = mBackBufferWidth;
    mTargetHeight = mBackBufferHeight;
}

// i: back-buffer width, height.
void IceGraBackEndNull::onInit(IceSGraEng::CmdInit& cmd)
{
    mDevice = true;
    // Takes the size given to setBackBufferSize, 640 × 480 by default, for both the back buffer
    // and the current target.
    mBackBufferWidth = mTargetWidth = mInitWidth;
    mBackBufferHeight = mTargetHeight = mInitHeight;
    mWindowed = 1;
    TraceEntry& e = note(cmd);
    e.i[0] = static_cast<int32_t>(mBackBufferWidth);
    e.i[1] = static_cast<int32_t>(mBackBufferHeight);
}

void IceGraBackEndNull::onBeginScene(IceSGraEng::CmdBeginScene& cmd)
{
    note(cmd);
}

void IceGraBackEndNull::onEndScene(IceSGraEng::CmdEndScene& cmd)
{
    note(cmd);
}

// f: red, green, blue, alpha; i: flags, stencil.
void IceGraBackEndNull::onClear(IceSGraEng::CmdClear& cmd)
{
    TraceEntry& e = note(cmd);
    e.f[0] = cmd.red;
    e.f[1] = cmd.green;
    e.f[2] = cmd.blue;
    e.f[3] = cmd.alpha;
    e.i[0] = static_cast<int32_t>(cmd.flags);
    e.i[1] = static_cast<int32_t>(cmd.stencil);
}

// i: 1 when the flip found the device lost and reset it.
void IceGraBackEndNull::onFlip(IceSGraEng::CmdFlip& cmd)
{
    TraceEntry& e = note(cmd);
    // The entry is marked even with no device yet; resetDevice then returns early and the loss
    // stays pending for a later flip.
    if (mLost)
    {
        e.i[0] = 1;
        resetDevice(static_cast<int32_t>(mBackBufferWidth), static_cast<int32_t>(mBackBufferHeight));
    }
}

// i: width, height, windowed as requested.
void IceGraBackEndNull::onReset(IceSGraEng::CmdReset& cmd)
{
    // The entry records the request as given, including windowed, which resetDevice ignores;
    // negative sizes are clamped only for the device.
    TraceEntry& e = note(cmd);
    e.i[0] = cmd.width;
    e.i[1] = cmd.height;
    e.i[2] = cmd.windowed;
    resetDevice(cmd.width, cmd.height);
}

// i: dynamic, 32-bit, count, flags.
void IceGraBackEndNull::onCreateIB(IceSGraEng::CmdCreateIB& cmd)
{
    IceSGraEng::IceHandleIB* h = cmd.handle();
    TraceEntry& e = note(cmd, serialOf(h));
    e.i[0] = cmd.dynamic;
    e.i[1] = cmd.is32;
    e.i[2] = cmd.count;
    e.i[3] = static_cast<int32_t>(cmd.flags);
    // This is checked after note, so a command without a handle is still counted and traced.
    if (h == nullptr)
    {
        return;
    }
    // The old buffer is dropped first, so when the new size is refused the handle holds no index
    // buffer, and its count, flags and other fields keep their earlier values.
    h->indexBuffer.reset();
    // Each index takes 4 bytes when 32-bit, else 2: 1000 32-bit indices give 4000 bytes, 1000
    // 16-bit ones give 2000. The product is taken in 64 bits so a large count cannot overflow
    // before canMake checks it.
    const int64_t length = static_cast<int64_t>(cmd.count) * (cmd.is32 != 0 ? 4 : 2);
    if (!canMake(length))
    {
        return;
    }
    h->indexBuffer = makeObject(static_cast<size_t>(length));
    h->dynamic = cmd.dynamic;
    h->is32 = cmd.is32;
    h->count = cmd.count;
    h->flags = cmd.flags;
    // A kept copy is made only when kIceGraKeepCopy is set; otherwise any earlier copy is dropped.
    h->keptCopy = (cmd.flags & kIceGraKeepCopy) != 0 ? newKeptCopy(static_cast<uint32_t>(length)) : nullptr;
}

// i: bytes given, bytes written.
void IceGraBackEndNull::noteBufferWrite(const IceGraCmd::Cmd& cmd, const IceSharedBuffer* bytes,
                                        int32_t serial, IceGraDevObj* object, IceSharedBuffer* keptCopy)
{
    TraceEntry& e = note(cmd, serial);
    // i[0] is the size the command offers, or 0 when it carries no bytes. i[1] stays 0 when the
    // handle has no object; otherwise it is what writeBufferBytes reports for a write bounded by
    // the object's size.
    e.i[0] = bytes != nullptr ? static_cast<int32_t>(bytes->size()) : 0;
    if (object == nullptr)
    {
        return;
    }
    // The object came from makeObject in a create handler, which bytesIn's cast relies on.
    const std::span<uint8_t> dest = bytesIn(*object);
    e.i[1] = static_cast<int32_t>(
        writeBufferBytes(bytes, dest.data(), static_cast<uint32_t>(dest.size()), keptCopy));
}

void IceGraBackEndNull::onWriteIB(IceSGraEng::CmdWriteIB& cmd)
{
    IceSGraEng::IceHandleIB* h = cmd.handle();
    // A handle whose buffer was refused or deleted passes no object, so the write is traced but
    // copies nothing.
    noteBufferWrite(cmd, cmd.bytes.get(), serialOf(h), h != nullptr ? h->indexBuffer.get() : nullptr,
                    h != nullptr ? h->keptCopy.get() : nullptr);
}

void IceGraBackEndNull::onDeleteIB(IceSGraEng::CmdDeleteIB& cmd)
{
    note(cmd, serialOf(cmd.handle()));
    if (cmd.handle() != nullptr)
    {
        // Only the device object goes; the handle's description and kept copy stay.
        cmd.handle()->indexBuffer.reset();
    }
}

// i: 1 when the handle has an index buffer.
void IceGraBackEndNull::onSetCurrentIB(IceSGraEng::CmdSetCurrentIB& cmd)
{
    TraceEntry& e = note(cmd, serialOf(cmd.handle()));
    e.i[0] = cmd.handle() != nullptr && cmd.handle()->indexBuffer ? 1 : 0;
}

// i: dynamic, element count, vertex count, flags, stride.
void IceGraBackEndNull::onCreateVB(IceSGraEng::CmdCreateVB& cmd)
{
    IceSGraEng::IceHandleVB* h = cmd.handle();
    // The stride comes from the element list and is traced even when the buffer is refused.
    const int32_t stride = IceSGraEng::IceVertexElement::stride(cmd.elements);
    TraceEntry& e = note(cmd, serialOf(h));
    e.i[0] = cmd.dynamic;
    e.i[1] = static_cast<int32_t>(cmd.elements.size());
    e.i[2] = cmd.count;
    e.i[3] = static_cast<int32_t>(cmd.flags);
    e.i[4] = stride;
    if (h == nullptr)
    {
        return;
    }
    h->vertexBuffer.reset();
    // The declaration is made before the size check, so a refused buffer still leaves the handle
    // with a declaration.
    h->declaration = makeObject();
    // For example, stride 24 and 100 vertices give 2400 bytes; a zero stride or count makes no
    // buffer.
    const int64_t length = static_cast<int64_t>(stride) * cmd.count;
    if (!canMake(length))
    {
        return;
    }
    h->vertexBuffer = makeObject(static_cast<size_t>(length));
    h->dynamic = cmd.dynamic;
    h->elements = cmd.elements;
    h->count = cmd.count;
    h->stride = stride;
    h->flags = cmd.flags;
    h->keptCopy = (cmd.flags & kIceGraKeepCopy) != 0 ? newKeptCopy(static_cast<uint32_t>(length)) : nullptr;
}

void IceGraBackEndNull::onWriteVB(IceSGraEng::CmdWriteVB& cmd)
{
    IceSGraEng::IceHandleVB* h = cmd.handle();
    noteBufferWrite(cmd, cmd.bytes.get(), serialOf(h), h != nullptr ? h->vertexBuffer.get() : nullptr,
                    h != nullptr ? h->keptCopy.get() : nullptr);
}

void IceGraBackEndNull::onDeleteVB(IceSGraEng::CmdDeleteVB& cmd)
{
    note(cmd, serialOf(cmd.handle()));
    if (cmd.handle() != nullptr)
    {
        cmd.handle()->vertexBuffer.reset();
        // The declaration goes with the buffer, undoing both objects onCreateVB makes.
        cmd.handle()->declaration.reset();
    }
}

// i: 1 when the handle has a vertex buffer, its vertex count.
void IceGraBackEndNull::onSetCurrentVB(IceSGraEng::CmdSetCurrentVB& cmd)
{
    TraceEntry& e = note(cmd, serialOf(cmd.handle()));
    if (cmd.handle() != nullptr && cmd.handle()->vertexBuffer)
    {
        e.i[0] = 1;
        // i[1] is the count stored at creation; it stays 0, like i[0], when there is no buffer.
        e.i[1] = cmd.handle()->count;
    }
}

// The null device compiles nothing: both shaders always exist.
void IceGraBackEndNull::onCreateShader(IceSGraEng::CmdCreateShader& cmd)
{
    note(cmd, serialOf(cmd.handle()));
    if (cmd.handle() != nullptr)
    {
        // Shader objects have no bytes; a later create replaces both.
        cmd.handle()->vertexShader = makeObject();
        cmd.handle()->pixelShader = makeObject();
    }
}

void IceGraBackEndNull::onDeleteShader(IceSGraEng::CmdDeleteShader& cmd)
{
    note(cmd, serialOf(cmd.handle()));
    if (cmd.handle() != nullptr)
    {
        cmd.handle()->vertexShader.reset();
        cmd.handle()->pixelShader.reset();
    }
}

void IceGraBackEndNull::onSetCurrentShader(IceSGraEng::CmdSetCurrentShader& cmd)
{
    note(cmd, serialOf(cmd.handle()));
}

// i: primitive type, first vertex, primitive count.
void IceGraBackEndNull::onDraw(IceSGraEng::CmdDraw& cmd)
{
    TraceEntry& e = note(cmd);
    e.i[0] = cmd.type;
    e.i[1] = cmd.first;
    e.i[2] = cmd.count;
}

// i: primitive type, first index, index count.
void IceGraBackEndNull::onDrawIndexed(IceSGraEng::CmdDrawIndexed& cmd)
{
    TraceEntry& e = note(cmd);
    e.i[0] = cmd.type;
    e.i[1] = cmd.first;
    e.i[2] = cmd.count;
}

// i: dynamic, format, width, height, flags.
void IceGraBackEndNull::onCreateTex(IceSGraEng::CmdCreateTex& cmd)
{
    IceSGraEng::IceHandleTexture* h = cmd.handle();
    TraceEntry& e = note(cmd, serialOf(h));
    e.i[0] = cmd.dynamic;
    e.i[1] = cmd.format;
    e.i[2] = cmd.width;
    e.i[3] = cmd.height;
    e.i[4] = static_cast<int32_t>(cmd.flags);
    // Format 0 (32-bit ARGB) is the only one the device makes.
    if (h == nullptr || cmd.format != 0)
    {
        // A missing handle or a nonzero format returns before the handle is touched, so any
        // texture and description it held stay.
        return;
    }
    // A non-positive side gives length 0, which canMake refuses. Otherwise it is 4 bytes a pixel
    // in 64 bits: 256 × 128 gives 131072 bytes, while 65536 × 65536 gives 2^34 bytes, above
    // kMaxObjectBytes.
    const int64_t length = cmd.width > 0 && cmd.height > 0 ? int64_t{cmd.width} * cmd.height * 4 : 0;
    h->texture = canMake(length) ? makeObject(static_cast<size_t>(length)) : nullptr;
    // The record takes the description even when the device refused the texture.
    h->width = cmd.width;
    h->height = cmd.height;
    h->format = cmd.format;
    h->dynamic = cmd.dynamic;
    h->flags = cmd.flags;
    // A kept copy is made only for a texture actually made; canMake is tested again because the
    // description above was stored either way.
    h->keptCopy = (cmd.flags & kIceGraKeepCopy) != 0 && canMake(length)
                      ? newKeptCopy(static_cast<uint32_t>(length))
                      : nullptr;
}

// i: format, x, y, width, height of the block, rows written.
void IceGraBackEndNull::onWriteTex(IceSGraEng::CmdWriteTex& cmd)
{
    IceSGraEng::IceHandleTexture* h = cmd.handle();
    TraceEntry& e = note(cmd, serialOf(h));
    e.i[0] = cmd.format;
    e.i[1] = cmd.x;
    e.i[2] = cmd.y;
    e.i[3] = cmd.width;
    e.i[4] = cmd.height;
    TexWrite write;
    // Nothing is written when the texture was refused or clipTexWrite leaves nothing to write;
    // i[5] then stays 0.
    if (h == nullptr || !h->texture || !clipTexWrite(cmd, h->width, h->height, h->format, write))
    {
        return;
    }
    // Rows lie width × 4 bytes apart because only format 0 textures get bytes. Width 256 gives a
    // 1024-byte pitch, and a block clipped to top 2, left 3 starts 2 × 1024 + 3 × 4 = 2060 bytes
    // in.
    const size_t pitch = static_cast<size_t>(h->width) * 4u;
    const std::span<uint8_t> pixels = bytesIn(*h->texture);
    copyTexRows(write,
                pixels.data() + static_cast<size_t>(write.top) * pitch + static_cast<size_t>(write.left) * 4u,
                static_cast<uint32_t>(pitch));
    // keepTexRows gets the same clipped block as the device copy.
    keepTexRows(write, *h);
    e.i[5] = write.bottom - write.top;
}

void IceGraBackEndNull::onDeleteTex(IceSGraEng::CmdDeleteTex& cmd)
{
    note(cmd, serialOf(cmd.handle()));
    if (cmd.handle() != nullptr)
    {
        // Only the texture object goes; width, height and format stay in the handle.
        cmd.handle()->texture.reset();
    }
}

// i: stage, 1 when the handle has a texture.
void IceGraBackEndNull::onSetCurrentTex(IceSGraEng::CmdSetCurrentTex& cmd)
{
    TraceEntry& e = note(cmd, serialOf(cmd.handle()));
    e.i[0] = cmd.stage;
    e.i[1] = cmd.handle() != nullptr && cmd.handle()->texture ? 1 : 0;
}

void IceGraBackEndNull::onSetViewProjMat(IceSGraEng::CmdSetViewProjMat& cmd)
{
    note(cmd, serialOf(cmd.handle()));
}

// f: x, y, width, height; i: current target width, height.
void IceGraBackEndNull::onSetCissorRect(IceSGraEng::CmdSetCissorRect& cmd)
{
    TraceEntry& e = note(cmd);
    e.f[0] = cmd.x;
    e.f[1] = cmd.y;
    e.f[2] = cmd.width;
    e.f[3] = cmd.height;
    // The scissor is traced with the size of the target current at that moment, as set by
    // CmdSetCurrentRTarget or a reset.
    e.i[0] = static_cast<int32_t>(mTargetWidth);
    e.i[1] = static_cast<int32_t>(mTargetHeight);
}

// i: mode.
void IceGraBackEndNull::onSetBlendMode(IceSGraEng::CmdSetBlendMode& cmd)
{
    note(cmd).i[0] = cmd.mode;
}

// i: sampler, state, value.
void IceGraBackEndNull::onSetSamplerState(IceSGraEng::CmdSetSamplerState& cmd)
{
    TraceEntry& e = note(cmd);
    e.i[0] = cmd.sampler;
    e.i[1] = cmd.state;
    e.i[2] = cmd.value;
}

// serial: the render target's; i: format, width, height.
void IceGraBackEndNull::onCreateRTarget(IceSGraEng::CmdCreateRTarget& cmd)
{
    IceSGraEng::IceResRTarget* target = cmd.target.get();
    TraceEntry& e = note(cmd, target != nullptr ? target->serial() : 0);
    e.i[0] = cmd.format;
    e.i[1] = cmd.width;
    e.i[2] = cmd.height;
    if (target == nullptr)
    {
        return;
    }
    // The colour texture is made by the texture handler, through the table like any command.
    IceSGraEng::CmdCreateTex createColour(*target->colourTexture(), 0, cmd.format, cmd.width, cmd.height,
                                          kIceGraRenderTarget);
    // run sends the command through the handler table, so onCreateTex counts and traces it as its
    // own entry after this one. Its note can move this entry within mTrace, which is why e is
    // filled beforehand and not used after.
    run(createColour);
    IceSGraEng::IceHandleRTarget* h = target->handle();
    // The colour texture takes the target's format, so a nonzero format gets nothing from the
    // texture handler. A colour surface exists only when the texture's handle holds a texture
    // after the run; a depth surface needs only both sides positive, even when the texture was
    // refused as too large.
    h->colourSurface = target->colourTexture()->handle()->texture ? makeObject() : nullptr;
    h->depthSurface = cmd.width > 0 && cmd.height > 0 ? makeObject() : nullptr;
}

// i: the target's width and height (the back buffer's for none).
void IceGraBackEndNull::onSetCurrentRTarget(IceSGraEng::CmdSetCurrentRTarget& cmd)
{
    IceSGraEng::IceHandleRTarget* h = cmd.handle();
    TraceEntry& e = note(cmd, serialOf(h));
    if (h != nullptr && h->colourTexture)
    {
        // A target with a colour texture sets the size to that texture's width and height; none,
        // or a target without one, falls back to the back buffer.
        mTargetWidth = static_cast<uint32_t>(h->colourTexture->width);
        mTargetHeight = static_cast<uint32_t>(h->colourTexture->height);
    }
    else
    {
        mTargetWidth = mBackBufferWidth;
        mTargetHeight = mBackBufferHeight;
    }
    e.i[0] = static_cast<int32_t>(mTargetWidth);
    e.i[1] = static_cast<int32_t>(mTargetHeight);
}

void IceGraBackEndNull::onDeleteRTarget(IceSGraEng::CmdDeleteRTarget& cmd)
{
    note(cmd, serialOf(cmd.handle()));
    if (cmd.handle() != nullptr)
    {
        // Both surfaces go; the colour texture is not touched here.
        cmd.handle()->colourSurface.reset();
        cmd.handle()->depthSurface.reset();
    }
}

// i: mode.
void IceGraBackEndNull::onSetFaceCullingMode(IceSGraEng::CmdSetFaceCullingMode& cmd)
{
    note(cmd).i[0] = cmd.mode;
}

// i: display number.
void IceGraBackEndNull::onSetCurrentDisplay(IceSGraEng::CmdSetCurrentDisplay& cmd)
{
    note(cmd).i[0] = static_cast<int32_t>(cmd.display);
}

void IceGraBackEndNull::onTransferBuffer(IceSGraEng::CmdTransferBuffer& cmd)
{
    note(cmd);
}

// f: red, green, blue, alpha.
void IceGraBackEndNull::noteColour(const IceGraCmd::CmdColor& cmd)
{
    // Shared by the mod and add colour handlers, whose entries differ only in id.
    TraceEntry& e = note(cmd);
    e.f[0] = cmd.red;
    e.f[1] = cmd.green;
    e.f[2] = cmd.blue;
    e.f[3] = cmd.alpha;
}

void IceGraBackEndNull::onSetModColor(IceSGraEng::CmdSetModColor& cmd)
{
    noteColour(cmd);
}

void IceGraBackEndNull::onSetAddColor(IceSGraEng::CmdSetAddColor& cmd)
{
    noteColour(cmd);
}

void IceGraBackEndNull::onSetModelMat(IceSGraEng::CmdSetModelMat& cmd)
{
    note(cmd, serialOf(cmd.handle()));
}
