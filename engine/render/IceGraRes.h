#pragma once

#include "engine/core/IceRes.h"
#include "engine/core/IceShared.h"
#include "engine/core/IceSharedBuffer.h"
#include "engine/render/IceSGraEng.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// An object a back end made on the device: a buffer, texture, surface, shader or declaration. A handle's
/// device record owns its objects; releasing one is destroying it. An object still held when its handle
/// dies (its delete command was dropped, or never executed before shutdown) is destroyed with the handle.
class IceGraDevObj
{
public:
    virtual ~IceGraDevObj() = default;
};
using IceGraDevObjPtr = std::unique_ptr<IceGraDevObj>;

/// What commands carry in place of a resource: it outlives the resource until the last command holding it
/// has been executed. Its fields are the device record, filled by the back end when it executes commands.
/// Counted under the process-wide lock because the command buffer shares it.
class IceGraHandle : public IceTSharedInstanceAtomic<IceGraHandle>
{
public:
    /// `serial` is the owning resource's; the back end's state cache compares it.
    explicit IceGraHandle(int32_t serial) : mSerial(serial) {}
    IceGraHandle(const IceGraHandle&) = delete;
    IceGraHandle& operator=(const IceGraHandle&) = delete;

    int32_t serial() const { return mSerial; }

private:
    int32_t mSerial;
};

/// One element of a vertex layout. Elements lie in the vertex in list order without gaps.
class IceSGraEng::IceVertexElement
{
public:
    /// Element types: 0..3 one to four f32, 4 four unsigned bytes.
    enum : int32_t
    {
        kFloat1,
        kFloat2,
        kFloat3,
        kFloat4,
        kUByte4,
        kTypeCount
    };
    /// Usages: 0 position, 1 blend weight, 2 blend indices, 3 normal, 4 texture coordinate, 5 colour.
    enum : int32_t
    {
        kPosition,
        kBlendWeight,
        kBlendIndices,
        kNormal,
        kTexCoord,
        kColor,
        kUsageCount
    };

    /// Bytes the element takes in a vertex; 0 for a type outside the table.
    int32_t byteSize() const;
    /// The vertex stride of a layout: the sum of its elements' sizes.
    static int32_t stride(const std::vector<IceVertexElement>& elements);

    int32_t type = kFloat1;
    int32_t usage = kPosition;
    /// Only the low byte is used.
    int32_t usageIndex = 0;
    /// For people reading a layout; no back end reads it.
    std::string name;
};

/// Flag bits of buffer and texture device records.
constexpr uint32_t kIceGraKeepCopy = 1u << 0;
constexpr uint32_t kIceGraRenderTarget = 1u << 1;

class IceSGraEng::IceHandleIB : public IceGraHandle
{
public:
    using SPtr = IceTSharedPointer<IceHandleIB>;
    using IceGraHandle::IceGraHandle;

    IceGraDevObjPtr indexBuffer;
    int32_t dynamic = 0;
    int32_t is32 = 0;
    int32_t count = 0;
    uint32_t flags = 0;
    IceSharedBuffer::SPtr keptCopy;
};

class IceSGraEng::IceHandleVB : public IceGraHandle
{
public:
    using SPtr = IceTSharedPointer<IceHandleVB>;
    using IceGraHandle::IceGraHandle;

    IceGraDevObjPtr vertexBuffer;
    IceGraDevObjPtr declaration;
    int32_t dynamic = 0;
    std::vector<IceVertexElement> elements;
    int32_t count = 0;
    int32_t stride = 0;
    uint32_t flags = 0;
    IceSharedBuffer::SPtr keptCopy;
};

class IceSGraEng::IceHandleShader : public IceGraHandle
{
public:
    using SPtr = IceTSharedPointer<IceHandleShader>;
    using IceGraHandle::IceGraHandle;

    IceGraDevObjPtr vertexShader;
    IceGraDevObjPtr pixelShader;
};

class IceSGraEng::IceHandleTexture : public IceGraHandle
{
public:
    using SPtr = IceTSharedPointer<IceHandleTexture>;
    using IceGraHandle::IceGraHandle;

    IceGraDevObjPtr texture;
    int32_t width = 0;
    int32_t height = 0;
    int32_t format = 0;
    int32_t dynamic = 0;
    uint32_t flags = 0;
    IceSharedBuffer::SPtr keptCopy;
};

class IceSGraEng::IceHandleRTarget : public IceGraHandle
{
public:
    using SPtr = IceTSharedPointer<IceHandleRTarget>;
    using IceGraHandle::IceGraHandle;

    IceGraDevObjPtr colourSurface;
    IceGraDevObjPtr depthSurface;
    /// The colour texture's handle, so a bind finds the texture size after its resource is gone.
    IceTSharedPointer<IceHandleTexture> colourTexture;
};

/// Resources: what recording code creates, shares and drops. Each registers unnamed in the pool, owns its
/// handle, records nothing when made (the creator records the create command) and records its delete
/// command when it dies.
class IceSGraEng::IceResIB : public IceRes
{
public:
    using SPtr = IceTSharedPointer<IceResIB>;
    IceResIB();
    ~IceResIB() override;
    void onDeviceLost() override;
    void onDeviceReset() override;

    IceHandleIB* handle() const { return mHandle.get(); }

private:
    IceTSharedPointer<IceHandleIB> mHandle;
};

class IceSGraEng::IceResVB : public IceRes
{
public:
    using SPtr = IceTSharedPointer<IceResVB>;
    IceResVB();
    ~IceResVB() override;
    void onDeviceLost() override;
    void onDeviceReset() override;

    IceHandleVB* handle() const { return mHandle.get(); }

private:
    IceTSharedPointer<IceHandleVB> mHandle;
};

/// Shaders live in the managed pool and survive a reset: the base hooks serve.
class IceSGraEng::IceResShader : public IceRes
{
public:
    using SPtr = IceTSharedPointer<IceResShader>;
    IceResShader();
    ~IceResShader() override;

    IceHandleShader* handle() const { return mHandle.get(); }

private:
    IceTSharedPointer<IceHandleShader> mHandle;
};

class IceSGraEng::IceResTexture : public IceRes
{
public:
    using SPtr = IceTSharedPointer<IceResTexture>;
    IceResTexture();
    ~IceResTexture() override;
    void onDeviceLost() override;
    void onDeviceReset() override;

    IceHandleTexture* handle() const { return mHandle.get(); }
    /// Pixels; written when the create command is built, 0 before.
    int32_t width() const { return mWidth; }
    int32_t height() const { return mHeight; }
    void setSize(int32_t width, int32_t height);

private:
    IceTSharedPointer<IceHandleTexture> mHandle;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
};

class IceSGraEng::IceResRTarget : public IceRes
{
public:
    using SPtr = IceTSharedPointer<IceResRTarget>;
    /// Also creates the colour texture resource, whose handle the render-target handle keeps.
    IceResRTarget();
    ~IceResRTarget() override;
    void onDeviceLost() override;
    void onDeviceReset() override;

    IceHandleRTarget* handle() const { return mHandle.get(); }
    IceResTexture* colourTexture() const { return mColourTexture.get(); }
    int32_t width() const { return mWidth; }
    int32_t height() const { return mHeight; }
    int32_t format() const { return mFormat; }
    /// Written when the create command is built; the colour texture takes the size too.
    void setTarget(int32_t format, int32_t width, int32_t height);

private:
    IceTSharedPointer<IceHandleRTarget> mHandle;
    IceTSharedPointer<IceResTexture> mColourTexture;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mFormat = 0;
};
