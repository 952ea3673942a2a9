/*
 * Replaces the graphics device with one that draws nothing. Each call is appended to `calls` as
 * text made of its name and arguments, and each object it hands out is an Obj named by its kind
 * and a running number. Creations, locks and binds are looked up in `failing` by the operation's
 * name, the first word of the call text, and return null or false when that name is listed; the
 * call is still recorded first. Buffers and textures own zero-filled bytes that lock and lockRect
 * point into, so a test can read back what was written. Present, cooperative level, modes,
 * drawable size and reset answer from public fields the test sets beforehand.
 */
#pragma once

#include "engine/render/backend/IceGraDevice.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

/// A graphics device that records every call as a line of text ("setStreamSource 0 vb2 0 52"), so tests can
/// check the sequence the handlers drive. Objects are named by kind and number ("tex3"); buffers and
/// textures keep their bytes. Any creation, lock or bind can be made to fail by naming the operation in
/// `failing`, and the adapter's modes, the present status, the reset result and whether a reset's size is
/// granted are the test's to set.
class FakeGraDevice final : public IceGraDevice
{
public:
    // Which fields hold anything depends on the creation: bytes for buffers and textures, width
    // for textures, elements for declarations, source for shaders.
    class Obj : public IceGraDevObj
    {
    public:
        // The bytes start zeroed, as many as the length asked for, and there are none for
        // surfaces, shaders and declarations.
        Obj(std::string name, size_t bytes) : name(std::move(name)), bytes(bytes, 0) {}
        std::string name;
        std::vector<uint8_t> bytes;
        // Texels per row, kept so lockRect can work out the pitch.
        uint32_t width = 0;
        std::vector<VertexElement> elements;
        std::string source;
    };

    // Every recorded call in order; for example, locking all 52 bytes of vb2 with discard reads
    // "lock vb2 0 52 1".
    std::vector<std::string> calls;
    // Operation names such as "lock" or "createTexture"; their calls fail for as long as the name
    // stays in the set.
    std::set<std::string> failing;
    std::vector<Mode> modes;
    // createDevice hands this size back as the back buffer's, and a granted reset replaces it.
    uint32_t drawableWidth = 640;
    uint32_t drawableHeight = 480;
    /// Whether the window takes the size a reset asks for; false leaves it as it is, as a full-screen
    /// request does with no window manager to carry it out.
    bool grantsSize = true;
    Status presentStatus = Status::Ok;
    // Returned by testCooperativeLevel without recording a call.
    Status cooperativeStatus = Status::DeviceNotReset;
    /// Constant registers as loaded.
    float constants[kConstantRegisters][4] = {};

    // The cast gives null for a null pointer and for objects this device did not make.
    static const Obj* obj(const IceGraDevObj* object) { return dynamic_cast<const Obj*>(object); }
    static std::string nameOf(const IceGraDevObj* object)
    {
        const Obj* o = obj(object);
        // A null bind is therefore recorded as, for example, "setTexture 0 null".
        return o != nullptr ? o->name : "null";
    }
    /// The calls whose text starts with `prefix`.
    std::vector<std::string> callsStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& call : calls)
        {
            // A match only at position 0 makes this a prefix test, and the calls keep their order.
            if (call.rfind(prefix, 0) == 0)
            {
                found.push_back(call);
            }
        }
        return found;
    }

    bool createDevice(PresentParams& params) override
    {
        note("createDevice");
        if (fails("createDevice"))
        {
            return false;
        }
        // The size asked for is overwritten, so the back buffer is always the drawable size.
        params.backBufferWidth = drawableWidth;
        params.backBufferHeight = drawableHeight;
        return true;
    }
    std::vector<Mode> adapterModes() override { return modes; }
    Status present() override
    {
        note("present");
        return presentStatus;
    }
    Status testCooperativeLevel() override { return cooperativeStatus; }
    bool reset(PresentParams& params) override
    {
        note("reset " + std::to_string(params.backBufferWidth) + " " +
             std::to_string(params.backBufferHeight) + (params.windowed ? " windowed" : " fullscreen"));
        if (fails("reset"))
        {
            return false;
        }
        // With drawable 640x480 and a request for 1280x720, a granted reset makes both 1280x720,
        // while an ungranted one hands 640x480 back in params.
        if (grantsSize)
        {
            drawableWidth = params.backBufferWidth;
            drawableHeight = params.backBufferHeight;
        }
        params.backBufferWidth = drawableWidth;
        params.backBufferHeight = drawableHeight;
        return true;
    }
    // Each call makes a fresh object with the next number, not one shared back buffer.
    IceGraDevObjPtr getBackBuffer() override { return make("getBackBuffer", "backbuffer", 0); }
    IceGraDevObjPtr getDepthStencilSurface() override
    {
        return make("getDepthStencilSurface", "autodepth", 0);
    }

    void beginScene() override { note("beginScene"); }
    void endScene() override { note("endScene"); }
    void setRenderState(RenderState state, uint32_t value) override
    {
        // The name is looked up by the enumerator's value, so this order has to follow
        // RenderState's.
        static const char* const kNames[] = {"ZEnable",   "ScissorTestEnable", "AlphaTestEnable", "AlphaFunc",
                                             "AlphaRef",  "AlphaBlendEnable",  "BlendOp",         "SrcBlend",
                                             "DestBlend", "ZWriteEnable",      "CullMode"};
        note(std::string("setRenderState ") + kNames[static_cast<int>(state)] + " " + std::to_string(value));
    }
    void setViewport(uint32_t x, uint32_t y, uint32_t width, uint32_t height) override
    {
        note("setViewport " + list({x, y, width, height}));
    }
    void setScissorRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override
    {
        note("setScissorRect " + list({left, top, right, bottom}));
    }
    void clear(uint32_t flags, uint32_t colour, float, uint32_t stencil) override
    {
        char text[64];
        // Depth is not recorded; flags 3, colour 0xFF000000 and stencil 0 give "clear 3 FF000000
        // 0".
        std::snprintf(text, sizeof(text), "clear %u %08X %u", flags, colour, stencil);
        note(text);
    }

    IceGraDevObjPtr createIndexBuffer(uint32_t length, bool dynamic, bool is32) override
    {
        return make("createIndexBuffer " + list({length, dynamic, is32}), "ib", length);
    }
    IceGraDevObjPtr createVertexBuffer(uint32_t length, bool dynamic) override
    {
        return make("createVertexBuffer " + list({length, dynamic}), "vb", length);
    }
    IceGraDevObjPtr createVertexDeclaration(const std::vector<VertexElement>& elements) override
    {
        IceGraDevObjPtr made = make("createVertexDeclaration " + std::to_string(elements.size()), "decl", 0);
        if (made)
        {
            // The elements are copied only when creation succeeded, so a test can check the layout
            // that was asked for.
            static_cast<Obj&>(*made).elements = elements;
        }
        return made;
    }
    uint8_t* lock(IceGraDevObj& buffer, uint32_t offset, uint32_t size, bool discard) override
    {
        note("lock " + nameOf(&buffer) + " " + list({offset, size, discard}));
        // The object is assumed to be one made by this device.
        Obj& o = static_cast<Obj&>(buffer);
        // The sum is taken in 64 bits so a huge offset cannot wrap; for a 52-byte buffer, offset
        // 40 with size 12 succeeds and size 13 gives null.
        return fails("lock") || uint64_t{offset} + size > o.bytes.size() ? nullptr : o.bytes.data() + offset;
    }
    void unlock(IceGraDevObj& buffer) override { note("unlock " + nameOf(&buffer)); }
    bool setIndices(IceGraDevObj* indexBuffer) override
    {
        return bindCall("setIndices " + nameOf(indexBuffer));
    }
    bool setVertexDeclaration(IceGraDevObj* declaration) override
    {
        return bindCall("setVertexDeclaration " + nameOf(declaration));
    }
    bool setStreamSource(uint32_t stream, IceGraDevObj* vertexBuffer, uint32_t offset,
                         uint32_t stride) override
    {
        return bindCall("setStreamSource " + std::to_string(stream) + " " + nameOf(vertexBuffer) + " " +
                        list({offset, stride}));
    }

    IceGraDevObjPtr createVertexShader(const std::string& source, const std::string& profile) override
    {
        return makeShader("createVertexShader", "vs", source, profile);
    }
    IceGraDevObjPtr createPixelShader(const std::string& source, const std::string& profile) override
    {
        return makeShader("createPixelShader", "ps", source, profile);
    }
    bool setVertexShader(IceGraDevObj* shader) override
    {
        return bindCall("setVertexShader " + nameOf(shader));
    }
    bool setPixelShader(IceGraDevObj* shader) override
    {
        return bindCall("setPixelShader " + nameOf(shader));
    }
    void setVertexShaderConstantF(uint32_t start, const float* values, uint32_t count) override
    {
        note("setVertexShaderConstantF " + list({start, count}));
        // Four floats per register, stopping at kConstantRegisters; start 4 with count 2 fills
        // registers 4 and 5 from values[0..7].
        for (uint32_t i = 0; i < count && start + i < kConstantRegisters; ++i)
        {
            std::memcpy(constants[start + i], values + 4 * i, sizeof(constants[0]));
        }
    }

    void drawPrimitive(Primitive type, uint32_t startVertex, uint32_t primitiveCount) override
    {
        note("drawPrimitive " + list({static_cast<uint32_t>(type), startVertex, primitiveCount}));
    }
    void drawIndexedPrimitive(Primitive type, int32_t baseVertex, uint32_t minIndex, uint32_t vertexCount,
                              uint32_t startIndex, uint32_t primitiveCount) override
    {
        // The enumerator is cast to int64_t because a scoped enum does not convert in the list on
        // its own.
        note("drawIndexedPrimitive " + list({static_cast<int64_t>(type), baseVertex, minIndex, vertexCount,
                                             startIndex, primitiveCount}));
    }

    IceGraDevObjPtr createTexture(uint32_t width, uint32_t height, bool dynamic, bool renderTarget) override
    {
        IceGraDevObjPtr made = make("createTexture " + list({width, height, dynamic, renderTarget}), "tex",
                                    size_t{width} * height * 4);
        if (made)
        {
            static_cast<Obj&>(*made).width = width;
        }
        return made;
    }
    bool lockRect(IceGraDevObj& texture, int32_t left, int32_t top, int32_t right, int32_t bottom,
                  uint8_t*& bits, uint32_t& pitch) override
    {
        note("lockRect " + nameOf(&texture) + " " + list({left, top, right, bottom}));
        Obj& o = static_cast<Obj&>(texture);
        if (fails("lockRect"))
        {
            return false;
        }
        pitch = o.width * 4;
        // Pitch is width*4, so texture width 256 with left 8 and top 2 points 2*1024+8*4 = 2080
        // bytes in; right and bottom are only recorded.
        bits = o.bytes.data() + static_cast<size_t>(top) * pitch + static_cast<size_t>(left) * 4;
        return true;
    }
    void unlockRect(IceGraDevObj& texture) override { note("unlockRect " + nameOf(&texture)); }
    bool setTexture(uint32_t stage, IceGraDevObj* texture) override
    {
        return bindCall("setTexture " + std::to_string(stage) + " " + nameOf(texture));
    }
    void setSamplerState(uint32_t sampler, SamplerState state, uint32_t value) override
    {
        note("setSamplerState " + list({sampler, static_cast<uint32_t>(state), value}));
    }

    IceGraDevObjPtr getSurfaceLevel(IceGraDevObj& texture) override
    {
        // A new, empty object that shares nothing with the texture's bytes.
        return make("getSurfaceLevel " + nameOf(&texture), "surf", 0);
    }
    IceGraDevObjPtr createDepthStencilSurface(uint32_t width, uint32_t height) override
    {
        return make("createDepthStencilSurface " + list({width, height}), "depth", 0);
    }
    bool setRenderTarget(IceGraDevObj* surface) override
    {
        return bindCall("setRenderTarget " + nameOf(surface));
    }
    bool setDepthStencilSurface(IceGraDevObj* surface) override
    {
        return bindCall("setDepthStencilSurface " + nameOf(surface));
    }

private:
    void note(const std::string& call) { calls.push_back(call); }
    bool fails(const std::string& operation) const { return failing.count(operation) != 0; }
    static std::string list(std::initializer_list<int64_t> values)
    {
        std::string text;
        for (int64_t v : values)
        {
            // Booleans print as 0 and 1, so list({640, 480, true, false}) is "640 480 1 0".
            text += (text.empty() ? "" : " ") + std::to_string(v);
        }
        return text;
    }
    // The operation's name is the call's first word.
    IceGraDevObjPtr make(const std::string& call, const std::string& kind, size_t bytes)
    {
        note(call);
        // The call is recorded before the check, so failed attempts still show in `calls`.
        if (fails(call.substr(0, call.find(' '))))
        {
            return nullptr;
        }
        // The counter is shared by all kinds and advances only on success; after a failed
        // createTexture, a first vertex buffer is "vb1".
        return std::make_unique<Obj>(kind + std::to_string(++mMade), bytes);
    }
    IceGraDevObjPtr makeShader(const std::string& operation, const std::string& kind,
                               const std::string& source, const std::string& profile)
    {
        // The profile follows the operation name, so `failing` matches the operation alone.
        IceGraDevObjPtr made = make(operation + " " + profile, kind, 0);
        if (made)
        {
            static_cast<Obj&>(*made).source = source;
        }
        return made;
    }
    bool bindCall(const std::string& call)
    {
        note(call);
        return !fails(call.substr(0, call.find(' ')));
    }

    // Numbers handed out so far across all kinds.
    int mMade = 0;
};
