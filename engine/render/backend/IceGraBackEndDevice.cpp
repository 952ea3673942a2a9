/*
 * Runs the engine's recorded graphics commands on an IceGraDevice. A static table binds each
 * command id to a member handler, and the base class's run dispatches each command to its slot.
 * Most handlers do nothing until onInit has created the device and set mHasDevice, which shutdown
 * clears again. Create handlers put device objects on the command's handle records, and bind
 * handlers compare handle serials with a state cache so that repeated binds skip the device call.
 * A reset, requested by onReset or triggered by a lost device at present, drops the surfaces,
 * notifies the resource pool around the device reset and clears the cache. Pure helpers turn
 * engine enums and rectangles into device values.
 */
#include "engine/render/backend/IceGraBackEndDevice.h"

#include "engine/core/IceSResPool.h"
#include "engine/render/IceGraCmd.h"
#include "engine/render/IceGraRes.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace
{
using Device = IceGraDevice;

// Bytes of a device object of `count` items of `itemSize` bytes; 0 when that is no size a device can make.
uint32_t objectLength(int64_t itemSize, int64_t count)
{
    // itemSize is at most four times an int32 and count is an int32, so the 64-bit product cannot
    // overflow. For example, 2-byte indices times 1000 give 2000 bytes.
    const int64_t length = itemSize * count;
    // A zero or negative factor, or a product above 4 GiB, gives 0, and every caller treats 0 as
    // "make nothing". For example, count -1 gives 0.
    return itemSize > 0 && count > 0 && length <= std::numeric_limits<uint32_t>::max()
               ? static_cast<uint32_t>(length)
               : 0;
}

// Float to integer by truncation, kept inside the int32 range so an absurd rectangle cannot overflow.
int32_t truncToInt(float value)
{
    // Negated comparisons also send NaN here, because NaN fails both tests. 2147483648.0f is
    // exactly 2^31, which a float can hold, unlike INT32_MAX.
    if (!(value > -2147483648.0f))
    {
        return std::numeric_limits<int32_t>::min();
    }
    if (!(value < 2147483648.0f))
    {
        return std::numeric_limits<int32_t>::max();
    }
    // Truncates toward zero, so -1.7 gives -1 and 2.9 gives 2.
    return static_cast<int32_t>(value);
}

// Maps engine primitive types 0 to 3 onto the device's primitives. On false, `out` is left
// untouched.
bool primitive(int32_t type, Device::Primitive& out)
{
    static constexpr Device::Primitive kTypes[] = {Device::Primitive::PointList, Device::Primitive::LineList,
                                                   Device::Primitive::TriangleList,
                                                   Device::Primitive::TriangleStrip};
    // The bound comes from the table itself, so adding a primitive to kTypes widens the accepted
    // range.
    if (type < 0 || type >= static_cast<int32_t>(std::size(kTypes)))
    {
        return false;
    }
    out = kTypes[type];
    return true;
}

// The declaration of a vertex layout, elements one after the other in stream 0. False when an element
// has a type or usage outside the tables, which the device could not declare.
bool declaration(const std::vector<IceSGraEng::IceVertexElement>& elements,
                 std::vector<Device::VertexElement>& out)
{
    using E = IceSGraEng::IceVertexElement;
    // The asserts pin the engine enums to table positions, so an element's type and usage can
    // index the tables directly.
    static_assert(E::kFloat1 == 0 && E::kUByte4 == 4 && E::kTypeCount == 5, "types index the table");
    static constexpr Device::DeclType kTypes[] = {Device::DeclType::Float1, Device::DeclType::Float2,
                                                  Device::DeclType::Float3, Device::DeclType::Float4,
                                                  Device::DeclType::UByte4};
    static_assert(E::kPosition == 0 && E::kColor == 5 && E::kUsageCount == 6, "usages index the table");
    static constexpr Device::DeclUsage kUsages[] = {
        Device::DeclUsage::Position, Device::DeclUsage::BlendWeight, Device::DeclUsage::BlendIndices,
        Device::DeclUsage::Normal,   Device::DeclUsage::TexCoord,    Device::DeclUsage::Color};
    // On a false return `out` may hold the elements before the bad one; callers discard it.
    out.clear();
    uint32_t offset = 0;
    for (const E& element : elements)
    {
        if (element.type < 0 || element.type >= E::kTypeCount || element.usage < 0 ||
            element.usage >= E::kUsageCount)
        {
            return false;
        }
        // Every element goes in stream 0. Each one starts where the byteSize of the elements
        // before it ends, so the layout is packed with no padding.
        Device::VertexElement& e = out.emplace_back();
        e.offset = offset;
        e.type = kTypes[element.type];
        e.usage = kUsages[element.usage];
        // Only the low eight bits of the usage index survive; for example, 257 becomes 1.
        e.usageIndex = static_cast<uint8_t>(element.usageIndex & 0xFF);
        offset += static_cast<uint32_t>(element.byteSize());
    }
    return true;
}
} // namespace

// Every instance shares the one static table. The device object is only held here; it is not
// created until CmdInit runs.
IceGraBackEndDevice::IceGraBackEndDevice(std::unique_ptr<IceGraDevice> device)
    : IceBackEnd(handlerTable()), mDevice(std::move(device))
{
}

IceGraBackEndDevice::~IceGraBackEndDevice()
{
    // Inside the destructor this call resolves to this class's shutdown, not to a further
    // override.
    shutdown();
}

IceGraBackEndDevice::HandlerTable IceGraBackEndDevice::makeTable()
{
    using B = IceGraBackEndDevice;
    using E = IceSGraEng;
    // Value-initialised, so any slot left unbound stays null and fails isComplete.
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
    // These two commands get onNothing handlers so their slots are filled and the completeness
    // check holds.
    bind<B, E::CmdSetCurrentDisplay, &B::onNothing<E::CmdSetCurrentDisplay>>(t);
    bind<B, E::CmdTransferBuffer, &B::onNothing<E::CmdTransferBuffer>>(t);
    bind<B, E::CmdSetModColor, &B::onSetModColor>(t);
    bind<B, E::CmdSetAddColor, &B::onSetAddColor>(t);
    bind<B, E::CmdSetModelMat, &B::onSetModelMat>(t);
    return t;
}

const IceGraBackEndDevice::HandlerTable& IceGraBackEndDevice::handlerTable()
{
    // Built once, on the first call, as a function-local static. The assert checks that every
    // command id has a handler, and it is compiled out when NDEBUG is defined.
    static const HandlerTable table = makeTable();
    assert(isComplete(table));
    return table;
}

void IceGraBackEndDevice::shutdown()
{
    // Surfaces taken from the device are released before the device itself.
    mBackBuffer.reset();
    mDepthSurface.reset();
    mDevice.reset();
    // With the flag cleared, handlers guarded on mHasDevice return early, and onInit may create a
    // device again only while mDevice is still set.
    mHasDevice = false;
    clearStateCache();
}

void IceGraBackEndDevice::clearStateCache()
{
    // A default cache matches no live serial, so the next bind of each kind reaches the device.
    mCache = StateCache{};
}

// ---- pure helpers ----

IceGraBackEndDevice::ScissorRect IceGraBackEndDevice::scissorRect(uint32_t width, uint32_t height, float x,
                                                                  float y, float w, float h)
{
    // Converts a rectangle whose origin is the target's centre, with y pointing up, into pixel
    // edges measured from the top-left. For an 800×600 target with x -100, y 50, w 200 and h 100,
    // left is 300, top 150, right 500 and bottom 250. An odd width or height adds one pixel to
    // left or bottom.
    const float left = static_cast<float>(width) * 0.5f + x + static_cast<float>(width & 1u);
    const float top = static_cast<float>(height) * 0.5f - y - h;
    const float right = left + w;
    const float bottom = top + h + static_cast<float>(height & 1u);
    ScissorRect r{truncToInt(left), truncToInt(top), truncToInt(right), truncToInt(bottom)};
    // Edges are clamped to the target. An inverted or empty rectangle is passed on as it is.
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    // The comparison is done in 64 bits so that target sizes above INT32_MAX still compare
    // correctly before narrowing back to int32.
    r.right = std::min<int64_t>(r.right, width);
    r.bottom = std::min<int64_t>(r.bottom, height);
    return r;
}

// Picks the largest-area mode no wider than kMaxFullScreenWidth. Because the test is strictly
// greater, the first mode wins a tie.
bool IceGraBackEndDevice::chooseFullScreenMode(const std::vector<IceGraDevice::Mode>& modes,
                                               IceGraDevice::Mode& out)
{
    IceGraDevice::Mode best;
    uint64_t bestArea = 0;
    for (const IceGraDevice::Mode& mode : modes)
    {
        const uint64_t area = uint64_t{mode.width} * mode.height;
        if (mode.width <= kMaxFullScreenWidth && area > bestArea)
        {
            best = mode;
            bestArea = area;
        }
    }
    // With an empty list, or with every mode too wide or of zero area, it returns false and leaves
    // `out` untouched.
    if (bestArea == 0)
    {
        return false;
    }
    out = best;
    return true;
}

const IceGraBackEndDevice::BlendRow* IceGraBackEndDevice::blendMode(int32_t mode)
{
    using D = IceGraDevice;
    // Each row is {blending on, blend op, source factor, dest factor, depth writes}, indexed by
    // the engine's blend mode. Row 0 switches blending off.
    static constexpr BlendRow kRows[kBlendModeCount] = {
        {false, D::kBlendOpAdd, D::kBlendOne, D::kBlendZero, true},
        {true, D::kBlendOpAdd, D::kBlendSrcAlpha, D::kBlendInvSrcAlpha, true},
        {true, D::kBlendOpAdd, D::kBlendSrcAlpha, D::kBlendInvSrcAlpha, false},
        {true, D::kBlendOpAdd, D::kBlendSrcAlpha, D::kBlendOne, false},
        {true, D::kBlendOpRevSubtract, D::kBlendSrcAlpha, D::kBlendOne, false},
        {true, D::kBlendOpAdd, D::kBlendZero, D::kBlendSrcColor, true},
        {true, D::kBlendOpAdd, D::kBlendDestColor, D::kBlendInvSrcAlpha, true},
        {true, D::kBlendOpAdd, D::kBlendInvDestColor, D::kBlendOne, true},
        {true, D::kBlendOpAdd, D::kBlendInvDestColor, D::kBlendInvSrcColor, true},
        {true, D::kBlendOpAdd, D::kBlendInvDestColor, D::kBlendZero, true},
    };
    // An out-of-range mode gives null, and onSetBlendMode then ignores the command.
    return mode >= 0 && mode < kBlendModeCount ? &kRows[mode] : nullptr;
}

uint32_t IceGraBackEndDevice::packClearColour(float red, float green, float blue, float alpha)
{
    // Each channel is scaled to 0 to 255 by truncation and masked to one byte, so 0.5 becomes 127.
    const auto channel = [](float value)
    { return static_cast<uint32_t>(truncToInt(value * 255.0f)) & 0xFFu; };
    // Packed as ARGB with alpha in the top byte; opaque red (1, 0, 0, 1) gives 0xFFFF0000.
    return channel(alpha) << 24 | channel(red) << 16 | channel(green) << 8 | channel(blue);
}

bool IceGraBackEndDevice::samplerState(int32_t state, int32_t value, IceGraDevice::SamplerState& outState,
                                       uint32_t& outValue)
{
    using D = IceGraDevice;
    // States 0 to 3 are the min filter, mag filter, U addressing and V addressing. Value 0 or 1
    // then selects point or linear filtering, or wrap or clamp addressing.
    static constexpr D::SamplerState kStates[] = {D::SamplerState::MinFilter, D::SamplerState::MagFilter,
                                                  D::SamplerState::AddressU, D::SamplerState::AddressV};
    static constexpr uint32_t kValues[][2] = {{D::kFilterPoint, D::kFilterLinear},
                                              {D::kFilterPoint, D::kFilterLinear},
                                              {D::kAddressWrap, D::kAddressClamp},
                                              {D::kAddressWrap, D::kAddressClamp}};
    // For example, state 2 with value 1 gives AddressU set to clamp; state 4 or value 2 returns
    // false.
    if (state < 0 || state >= static_cast<int32_t>(std::size(kStates)) || value < 0 || value > 1)
    {
        return false;
    }
    outState = kStates[state];
    outValue = kValues[state][value];
    return true;
}

uint32_t IceGraBackEndDevice::indexedPrimitiveCount(int32_t type, int32_t indexCount)
{
    // Signed arithmetic: a strip of fewer than two indices makes nothing rather than billions of triangles.
    int64_t count = 0;
    // Converts an index count into a primitive count. Nine indices in a triangle list make 3
    // triangles, seven make 2 (the leftover index is dropped), and five in a strip make 3.
    switch (type)
    {
        case kIceGraPointList:
            count = indexCount;
            break;
        case kIceGraLineList:
            count = indexCount / 2;
            break;
        case kIceGraTriangleList:
            count = indexCount / 3;
            break;
        case kIceGraTriangleStrip:
            count = int64_t{indexCount} - 2;
            break;
        // An unknown type gives 0, so the indexed draw is skipped.
        default:
            break;
    }
    return count > 0 ? static_cast<uint32_t>(count) : 0;
}

// ---- device, frame and reset ----

void IceGraBackEndDevice::setViewportToTarget(uint32_t width, uint32_t height)
{
    // The target size recorded here is what onSetCissorRect measures its rectangles against.
    mDevice->setViewport(0, 0, width, height);
    mTargetWidth = width;
    mTargetHeight = height;
}

void IceGraBackEndDevice::onInit(IceSGraEng::CmdInit&)
{
    // Creation happens once: a repeated Init, or a back end built without a device object, does
    // nothing.
    if (mHasDevice || !mDevice)
    {
        return;
    }
    IceGraDevice::PresentParams params;
    if (!mDevice->createDevice(params))
    {
        return;
    }
    mHasDevice = true;
    // The back-buffer size is read from params after createDevice has run.
    mBackBufferWidth = params.backBufferWidth;
    mBackBufferHeight = params.backBufferHeight;
    mWindowed = 1;
    mBackBuffer = mDevice->getBackBuffer();
    mDepthSurface = mDevice->getDepthStencilSurface();
    setViewportToTarget(mBackBufferWidth, mBackBufferHeight);
}

void IceGraBackEndDevice::onBeginScene(IceSGraEng::CmdBeginScene&)
{
    if (!mHasDevice)
    {
        return;
    }
    using RS = IceGraDevice::RenderState;
    // Depth testing is switched off at the start of every scene. Depth writes are left to the
    // blend mode.
    mDevice->beginScene();
    // Every pixel with alpha 0 is dropped, and every draw is clipped by its pass's scissor rectangle.
    mDevice->setRenderState(RS::ZEnable, 0);
    mDevice->setRenderState(RS::ScissorTestEnable, 1);
    mDevice->setRenderState(RS::AlphaTestEnable, 1);
    mDevice->setRenderState(RS::AlphaFunc, IceGraDevice::kCmpGreater);
    // With the compare set to greater and a reference of 0, only pixels with alpha 0 fail the
    // test.
    mDevice->setRenderState(RS::AlphaRef, 0);
}

void IceGraBackEndDevice::onEndScene(IceSGraEng::CmdEndScene&)
{
    if (mHasDevice)
    {
        mDevice->endScene();
    }
}

void IceGraBackEndDevice::onClear(IceSGraEng::CmdClear& cmd)
{
    if (!mHasDevice)
    {
        return;
    }
    static constexpr uint32_t kFlags[][2] = {{kIceGraClearColour, IceGraDevice::kClearTarget},
                                             {kIceGraClearDepth, IceGraDevice::kClearZBuffer},
                                             {kIceGraClearStencil, IceGraDevice::kClearStencil}};
    uint32_t flags = 0;
    // Maps the engine's clear bits to device flags; colour plus depth gives kClearTarget |
    // kClearZBuffer. With no bit set, clear is still called, with flags 0.
    for (const auto& bit : kFlags)
    {
        flags |= (cmd.flags & bit[0]) != 0 ? bit[1] : 0u;
    }
    mDevice->clear(flags, packClearColour(cmd.red, cmd.green, cmd.blue, cmd.alpha), cmd.depth, cmd.stencil);
}

void IceGraBackEndDevice::onFlip(IceSGraEng::CmdFlip&)
{
    if (!mHasDevice)
    {
        return;
    }
    // A device that is lost but not yet resettable is left alone; the next present checks again.
    if (mDevice->present() == IceGraDevice::Status::DeviceLost &&
        mDevice->testCooperativeLevel() == IceGraDevice::Status::DeviceNotReset)
    {
        // The device is reset at its current size and windowed flag.
        resetDevice(static_cast<int32_t>(mBackBufferWidth), static_cast<int32_t>(mBackBufferHeight),
                    mWindowed);
        // The cache is cleared because binds cached before the reset must reach the device again
        // rather than be skipped.
        clearStateCache();
    }
}

void IceGraBackEndDevice::onReset(IceSGraEng::CmdReset& cmd)
{
    // The requested size and mode are passed as they are; resetDevice clamps negative sizes to 0.
    resetDevice(cmd.width, cmd.height, cmd.windowed);
    clearStateCache();
}

void IceGraBackEndDevice::resetDevice(int32_t width, int32_t height, uint8_t windowed)
{
    if (!mHasDevice)
    {
        return;
    }
    // Surfaces from the old device are dropped, and the pool is told of the loss, before the
    // device is reset.
    mBackBuffer.reset();
    mDepthSurface.reset();
    IceSResPool* pool = IceSResPool::instance();
    if (pool != nullptr)
    {
        pool->onDeviceLost();
    }
    // A negative size becomes 0.
    const uint32_t w = static_cast<uint32_t>(std::max(width, 0));
    const uint32_t h = static_cast<uint32_t>(std::max(height, 0));
    // The default is windowed at the requested size.
    IceGraDevice::PresentParams params{w, h, true};
    IceGraDevice::Mode mode;
    // With no mode to choose, a full-screen request is granted windowed at the requested size.
    if (windowed == 0 && chooseFullScreenMode(mDevice->adapterModes(), mode))
    {
        params = {mode.width, mode.height, false};
    }
    // The parameters are kept even when the reset fails: the next present retries with them.
    mWindowed = params.windowed ? 1 : 0;
    mBackBufferWidth = params.backBufferWidth;
    mBackBufferHeight = params.backBufferHeight;
    // If the reset fails, the back-buffer and depth surfaces stay empty and the pool never hears
    // onDeviceReset.
    if (!mDevice->reset(params))
    {
        return;
    }
    // What the window really has: a full-screen request no window manager carries out keeps its size.
    mBackBufferWidth = params.backBufferWidth;
    mBackBufferHeight = params.backBufferHeight;
    // The pool's reset notice comes only after a successful device reset, so pooled resources are
    // re-created against the working device.
    if (pool != nullptr)
    {
        pool->onDeviceReset();
    }
    mBackBuffer = mDevice->getBackBuffer();
    mDepthSurface = mDevice->getDepthStencilSurface();
    // The requested size, also in full screen: the next render-target bind sets the target's own.
    setViewportToTarget(w, h);
}

// ---- buffers ----

void IceGraBackEndDevice::writeBuffer(IceGraDevObj* buffer, uint32_t length, bool dynamic,
                                      const IceSharedBuffer* bytes, IceSharedBuffer* keptCopy)
{
    if (!mHasDevice || buffer == nullptr || bytes == nullptr)
    {
        return;
    }
    // The write is capped at the smaller of the data and the object: 100 bytes into a 64-byte
    // buffer write 64. With nothing to write, nothing is locked.
    const uint32_t size = std::min(bytes->size(), length);
    if (size == 0)
    {
        return;
    }
    // Only the bytes about to be written are locked, always from offset 0.
    uint8_t* locked = mDevice->lock(*buffer, 0, size, dynamic);
    if (locked == nullptr)
    {
        return;
    }
    // The kept copy is filled from the same bytes while the buffer is locked, then the buffer is
    // unlocked.
    writeBufferBytes(bytes, locked, size, keptCopy);
    mDevice->unlock(*buffer);
}

void IceGraBackEndDevice::onCreateIB(IceSGraEng::CmdCreateIB& cmd)
{
    IceSGraEng::IceHandleIB* h = cmd.handle();
    if (!mHasDevice || h == nullptr)
    {
        return;
    }
    // The old buffer is dropped first, so a create that fails leaves the handle with no buffer.
    h->indexBuffer.reset();
    // Indices are 4 bytes when is32 is set and 2 otherwise.
    const uint32_t length = objectLength(cmd.is32 != 0 ? 4 : 2, cmd.count);
    if (length == 0)
    {
        return;
    }
    h->indexBuffer = mDevice->createIndexBuffer(length, cmd.dynamic != 0, cmd.is32 != 0);
    if (!h->indexBuffer)
    {
        return;
    }
    // The description is recorded only after the device buffer exists. Later writes size their
    // copies from it.
    h->dynamic = cmd.dynamic;
    h->is32 = cmd.is32;
    h->count = cmd.count;
    h->flags = cmd.flags;
    if ((cmd.flags & kIceGraKeepCopy) != 0)
    {
        h->keptCopy = newKeptCopy(length);
    }
}

void IceGraBackEndDevice::onWriteIB(IceSGraEng::CmdWriteIB& cmd)
{
    IceSGraEng::IceHandleIB* h = cmd.handle();
    if (h != nullptr)
    {
        // The length is recomputed from the description recorded at creation, not taken from the
        // write.
        writeBuffer(h->indexBuffer.get(), objectLength(h->is32 != 0 ? 4 : 2, h->count), h->dynamic != 0,
                    cmd.bytes.get(), h->keptCopy.get());
    }
}

void IceGraBackEndDevice::onDeleteIB(IceSGraEng::CmdDeleteIB& cmd)
{
    if (cmd.handle() != nullptr)
    {
        // Only the device object is released; the description and the kept copy stay on the
        // handle.
        cmd.handle()->indexBuffer.reset();
    }
}

void IceGraBackEndDevice::onSetCurrentIB(IceSGraEng::CmdSetCurrentIB& cmd)
{
    IceSGraEng::IceHandleIB* h = cmd.handle();
    // A handle whose serial is already bound is skipped.
    if (!mHasDevice || h == nullptr || !h->indexBuffer || h->serial() == mCache.indexBuffer)
    {
        return;
    }
    // The cache is updated only when setIndices succeeds, so a failed bind is tried again next
    // time.
    if (mDevice->setIndices(h->indexBuffer.get()))
    {
        mCache.indexBuffer = h->serial();
    }
}

void IceGraBackEndDevice::onCreateVB(IceSGraEng::CmdCreateVB& cmd)
{
    IceSGraEng::IceHandleVB* h = cmd.handle();
    if (!mHasDevice || h == nullptr)
    {
        return;
    }
    // Both objects are dropped first, so any failure below leaves the handle without a buffer.
    h->vertexBuffer.reset();
    h->declaration.reset();
    std::vector<IceGraDevice::VertexElement> elements;
    if (!declaration(cmd.elements, elements))
    {
        return;
    }
    h->declaration = mDevice->createVertexDeclaration(elements);
    if (!h->declaration)
    {
        return;
    }
    // The stride is the sum of the element sizes. A stride or count of zero or less gives length
    // 0, and then no buffer is made.
    const int32_t stride = IceSGraEng::IceVertexElement::stride(cmd.elements);
    const uint32_t length = objectLength(stride, cmd.count);
    if (length == 0)
    {
        return;
    }
    h->vertexBuffer = mDevice->createVertexBuffer(length, cmd.dynamic != 0);
    if (!h->vertexBuffer)
    {
        return;
    }
    // As with index buffers, the description is recorded only once the device buffer exists.
    h->dynamic = cmd.dynamic;
    h->elements = cmd.elements;
    h->count = cmd.count;
    h->stride = stride;
    h->flags = cmd.flags;
    if ((cmd.flags & kIceGraKeepCopy) != 0)
    {
        h->keptCopy = newKeptCopy(length);
    }
}

void IceGraBackEndDevice::onWriteVB(IceSGraEng::CmdWriteVB& cmd)
{
    IceSGraEng::IceHandleVB* h = cmd.handle();
    if (h != nullptr)
    {
        // The length comes from the recorded stride and count.
        writeBuffer(h->vertexBuffer.get(), objectLength(h->stride, h->count), h->dynamic != 0,
                    cmd.bytes.get(), h->keptCopy.get());
    }
}

void IceGraBackEndDevice::onDeleteVB(IceSGraEng::CmdDeleteVB& cmd)
{
    if (cmd.handle() != nullptr)
    {
        cmd.handle()->vertexBuffer.reset();
        cmd.handle()->declaration.reset();
    }
}

void IceGraBackEndDevice::onSetCurrentVB(IceSGraEng::CmdSetCurrentVB& cmd)
{
    IceSGraEng::IceHandleVB* h = cmd.handle();
    if (!mHasDevice || h == nullptr)
    {
        return;
    }
    // The declaration and the stream are cached separately but keyed on the same handle serial.
    // Their results are not checked, so the cache is updated unconditionally.
    if (h->serial() != mCache.declaration)
    {
        mDevice->setVertexDeclaration(h->declaration.get());
        mCache.declaration = h->serial();
    }
    if (h->serial() != mCache.vertexBuffer)
    {
        mDevice->setStreamSource(0, h->vertexBuffer.get(), 0, static_cast<uint32_t>(h->stride));
        // Indexed draws use this count as their vertex range; a negative count becomes 0.
        mVertexCount = static_cast<uint32_t>(std::max(h->count, 0));
        mCache.vertexBuffer = h->serial();
    }
}

// ---- shaders and constants ----

void IceGraBackEndDevice::onCreateShader(IceSGraEng::CmdCreateShader& cmd)
{
    IceSGraEng::IceHandleShader* h = cmd.handle();
    if (!mHasDevice || h == nullptr)
    {
        return;
    }
    // A pair whose pixel half fails is not kept half made.
    h->vertexShader = mDevice->createVertexShader(cmd.vertexSource, cmd.vertexProfile);
    // A vertex shader that fails returns before any pixel shader is made.
    if (!h->vertexShader)
    {
        return;
    }
    h->pixelShader = mDevice->createPixelShader(cmd.pixelSource, cmd.pixelProfile);
    if (!h->pixelShader)
    {
        h->vertexShader.reset();
    }
}

void IceGraBackEndDevice::onDeleteShader(IceSGraEng::CmdDeleteShader& cmd)
{
    if (cmd.handle() != nullptr)
    {
        cmd.handle()->vertexShader.reset();
        cmd.handle()->pixelShader.reset();
    }
}

void IceGraBackEndDevice::onSetCurrentShader(IceSGraEng::CmdSetCurrentShader& cmd)
{
    IceSGraEng::IceHandleShader* h = cmd.handle();
    if (!mHasDevice || h == nullptr)
    {
        return;
    }
    // Each stage is cached on its own and updated only when the device accepts the shader.
    if (h->serial() != mCache.vertexShader && mDevice->setVertexShader(h->vertexShader.get()))
    {
        mCache.vertexShader = h->serial();
    }
    if (h->serial() != mCache.pixelShader && mDevice->setPixelShader(h->pixelShader.get()))
    {
        mCache.pixelShader = h->serial();
    }
}

void IceGraBackEndDevice::setVertexConstants(uint32_t start, const IceMatrix& matrix)
{
    // The programs take row vectors times a matrix as four dot products with its columns, so the columns
    // go in the registers.
    mDevice->setVertexShaderConstantF(start, matrix.transposed().elements(), 4);
}

void IceGraBackEndDevice::onSetViewProjMat(IceSGraEng::CmdSetViewProjMat& cmd)
{
    if (mHasDevice)
    {
        setVertexConstants(0, cmd.viewProj);
        setVertexConstants(4, cmd.view);
    }
}

void IceGraBackEndDevice::onSetModelMat(IceSGraEng::CmdSetModelMat& cmd)
{
    if (mHasDevice)
    {
        setVertexConstants(4, cmd.model);
    }
}

void IceGraBackEndDevice::setColourConstant(uint32_t reg, const IceGraCmd::CmdColor& cmd)
{
    if (mHasDevice)
    {
        // One float4 register holds RGBA; registers 8 and 9 follow the matrix registers 0 to 7.
        const float colour[4] = {cmd.red, cmd.green, cmd.blue, cmd.alpha};
        mDevice->setVertexShaderConstantF(reg, colour, 1);
    }
}

void IceGraBackEndDevice::onSetModColor(IceSGraEng::CmdSetModColor& cmd)
{
    setColourConstant(8, cmd);
}

void IceGraBackEndDevice::onSetAddColor(IceSGraEng::CmdSetAddColor& cmd)
{
    setColourConstant(9, cmd);
}

// ---- draws ----

void IceGraBackEndDevice::onDraw(IceSGraEng::CmdDraw& cmd)
{
    IceGraDevice::Primitive type;
    // An unknown type, a negative first vertex or a count that is not positive drops the draw.
    if (!mHasDevice || !primitive(cmd.type, type) || cmd.first < 0 || cmd.count <= 0)
    {
        return;
    }
    mDevice->drawPrimitive(type, static_cast<uint32_t>(cmd.first), static_cast<uint32_t>(cmd.count));
}

void IceGraBackEndDevice::onDrawIndexed(IceSGraEng::CmdDrawIndexed& cmd)
{
    IceGraDevice::Primitive type;
    // The index count is converted to primitives first; for example, 9 triangle-list indices give
    // 3.
    const uint32_t count = indexedPrimitiveCount(cmd.type, cmd.count);
    if (!mHasDevice || !primitive(cmd.type, type) || cmd.first < 0 || count == 0)
    {
        return;
    }
    // The vertex range is 0 to the count of the last vertex buffer bound through onSetCurrentVB.
    mDevice->drawIndexedPrimitive(type, 0, 0, mVertexCount, static_cast<uint32_t>(cmd.first), count);
}

// ---- textures and render targets ----

void IceGraBackEndDevice::onCreateTex(IceSGraEng::CmdCreateTex& cmd)
{
    IceSGraEng::IceHandleTexture* h = cmd.handle();
    // Format 0 (32-bit ARGB) is the only one there is.
    if (!mHasDevice || h == nullptr || cmd.format != 0)
    {
        return;
    }
    // Row bytes are computed in 64 bits, so a huge width cannot overflow. For example, 256×128
    // gives 131072 bytes; a zero or negative side gives 0, and no texture is made.
    const uint32_t length = objectLength(int64_t{cmd.width} * 4, cmd.height);
    h->texture = length != 0 ? mDevice->createTexture(static_cast<uint32_t>(cmd.width),
                                                      static_cast<uint32_t>(cmd.height), cmd.dynamic != 0,
                                                      (cmd.flags & kIceGraRenderTarget) != 0)
                             : nullptr;
    // The record takes the description even when the device refused the texture, so a reset can retry.
    h->width = cmd.width;
    h->height = cmd.height;
    h->format = cmd.format;
    h->dynamic = cmd.dynamic;
    h->flags = cmd.flags;
    // A kept copy is made only when the flag is set and the texture exists; otherwise any earlier
    // copy is dropped.
    h->keptCopy = (cmd.flags & kIceGraKeepCopy) != 0 && h->texture ? newKeptCopy(length) : nullptr;
}

void IceGraBackEndDevice::onWriteTex(IceSGraEng::CmdWriteTex& cmd)
{
    IceSGraEng::IceHandleTexture* h = cmd.handle();
    TexWrite write;
    // clipTexWrite rejects a write in another format, an empty block, a block wholly outside the
    // texture and a short pixel buffer.
    if (!mHasDevice || h == nullptr || !h->texture ||
        !clipTexWrite(cmd, h->width, h->height, h->format, write))
    {
        return;
    }
    uint8_t* bits = nullptr;
    uint32_t pitch = 0;
    // A texture that cannot be locked takes nothing, and neither does its kept copy.
    if (!mDevice->lockRect(*h->texture, write.left, write.top, write.right, write.bottom, bits, pitch))
    {
        return;
    }
    // Rows go to the locked texture first and then to the kept copy, before the unlock.
    copyTexRows(write, bits, pitch);
    keepTexRows(write, *h);
    mDevice->unlockRect(*h->texture);
}

void IceGraBackEndDevice::onDeleteTex(IceSGraEng::CmdDeleteTex& cmd)
{
    if (cmd.handle() != nullptr)
    {
        cmd.handle()->texture.reset();
    }
}

void IceGraBackEndDevice::onSetCurrentTex(IceSGraEng::CmdSetCurrentTex& cmd)
{
    IceSGraEng::IceHandleTexture* h = cmd.handle();
    // A stage outside the device's stage count is ignored.
    if (!mHasDevice || cmd.stage < 0 || cmd.stage >= static_cast<int32_t>(IceGraDevice::kStages))
    {
        return;
    }
    // A null handle is cached as serial 0 and unbinds the stage.
    const int32_t serial = h != nullptr ? h->serial() : 0;
    if (mCache.textures[cmd.stage] == serial)
    {
        return;
    }
    mDevice->setTexture(static_cast<uint32_t>(cmd.stage), h != nullptr ? h->texture.get() : nullptr);
    mCache.textures[cmd.stage] = serial;
}

void IceGraBackEndDevice::onCreateRTarget(IceSGraEng::CmdCreateRTarget& cmd)
{
    IceSGraEng::IceResRTarget* target = cmd.target.get();
    if (!mHasDevice || target == nullptr)
    {
        return;
    }
    // The colour texture is made by the texture handler, through the table like any command.
    IceSGraEng::CmdCreateTex createColour(*target->colourTexture(), 0, cmd.format, cmd.width, cmd.height,
                                          kIceGraRenderTarget);
    // run dispatches through the table to onCreateTex, which fills the colour texture's handle
    // before the next lines read it. A nonzero format leaves that handle without a texture.
    run(createColour);
    IceSGraEng::IceHandleRTarget* h = target->handle();
    IceGraDevObj* colour = target->colourTexture()->handle()->texture.get();
    // The colour surface is level 0 of the colour texture, and null when that texture was not
    // made.
    h->colourSurface = colour != nullptr ? mDevice->getSurfaceLevel(*colour) : nullptr;
    // The depth surface matches the target's size and is skipped for a zero or negative size.
    h->depthSurface = cmd.width > 0 && cmd.height > 0
                          ? mDevice->createDepthStencilSurface(static_cast<uint32_t>(cmd.width),
                                                               static_cast<uint32_t>(cmd.height))
                          : nullptr;
}

void IceGraBackEndDevice::onSetCurrentRTarget(IceSGraEng::CmdSetCurrentRTarget& cmd)
{
    if (!mHasDevice)
    {
        return;
    }
    IceSGraEng::IceHandleRTarget* h = cmd.handle();
    // A null handle selects the back buffer, at the back-buffer size.
    uint32_t width = mBackBufferWidth;
    uint32_t height = mBackBufferHeight;
    if (h != nullptr)
    {
        mDevice->setRenderTarget(h->colourSurface.get());
        mDevice->setDepthStencilSurface(h->depthSurface.get());
        if (h->colourTexture)
        {
            // The viewport takes the colour texture's recorded size, clamped at 0. The handle's
            // colourTexture is read here, while onCreateRTarget went through
            // target->colourTexture().
            width = static_cast<uint32_t>(std::max(h->colourTexture->width, 0));
            height = static_cast<uint32_t>(std::max(h->colourTexture->height, 0));
        }
    }
    else
    {
        mDevice->setRenderTarget(mBackBuffer.get());
        mDevice->setDepthStencilSurface(mDepthSurface.get());
    }
    // From here on, scissor rectangles are computed against this target's size.
    setViewportToTarget(width, height);
}

void IceGraBackEndDevice::onDeleteRTarget(IceSGraEng::CmdDeleteRTarget& cmd)
{
    if (cmd.handle() != nullptr)
    {
        cmd.handle()->colourSurface.reset();
        cmd.handle()->depthSurface.reset();
    }
}

// ---- render states ----

void IceGraBackEndDevice::onSetCissorRect(IceSGraEng::CmdSetCissorRect& cmd)
{
    if (!mHasDevice)
    {
        return;
    }
    // The rectangle is measured against the target bound last, through setViewportToTarget.
    const ScissorRect r = scissorRect(mTargetWidth, mTargetHeight, cmd.x, cmd.y, cmd.width, cmd.height);
    mDevice->setScissorRect(r.left, r.top, r.right, r.bottom);
}

void IceGraBackEndDevice::onSetBlendMode(IceSGraEng::CmdSetBlendMode& cmd)
{
    const BlendRow* row = blendMode(cmd.mode);
    if (!mHasDevice || row == nullptr)
    {
        return;
    }
    using RS = IceGraDevice::RenderState;
    // The blend op and factors are sent only when blending is on; depth writes are set for every
    // row.
    mDevice->setRenderState(RS::AlphaBlendEnable, row->blend ? 1 : 0);
    if (row->blend)
    {
        mDevice->setRenderState(RS::BlendOp, row->op);
        mDevice->setRenderState(RS::SrcBlend, row->source);
        mDevice->setRenderState(RS::DestBlend, row->dest);
    }
    mDevice->setRenderState(RS::ZWriteEnable, row->depthWrites ? 1 : 0);
}

void IceGraBackEndDevice::onSetSamplerState(IceSGraEng::CmdSetSamplerState& cmd)
{
    IceGraDevice::SamplerState state;
    uint32_t value = 0;
    // The sampler index is range-checked first, then samplerState maps the state and value.
    if (!mHasDevice || cmd.sampler < 0 || cmd.sampler >= static_cast<int32_t>(IceGraDevice::kStages) ||
        !samplerState(cmd.state, cmd.value, state, value))
    {
        return;
    }
    mDevice->setSamplerState(static_cast<uint32_t>(cmd.sampler), state, value);
}

void IceGraBackEndDevice::onSetFaceCullingMode(IceSGraEng::CmdSetFaceCullingMode& cmd)
{
    // Mode 0 is no culling, 1 culls clockwise and 2 culls counter-clockwise; any other mode is
    // ignored.
    static constexpr uint32_t kModes[] = {IceGraDevice::kCullNone, IceGraDevice::kCullCW,
                                          IceGraDevice::kCullCCW};
    if (mHasDevice && cmd.mode >= 0 && cmd.mode < static_cast<int32_t>(std::size(kModes)))
    {
        mDevice->setRenderState(IceGraDevice::RenderState::CullMode, kModes[cmd.mode]);
    }
}
