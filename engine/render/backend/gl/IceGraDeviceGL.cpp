/*
 * Implements the Direct3D-flavoured IceGraDevice over an OpenGL 3.3 core context that SDL has
 * already made current on the window. Impl holds the device's state: the set of live GLObj
 * wrappers it has handed out, one cached program per pair of shaders, one sampler object per
 * stage, and a shadow of what Direct3D would have bound. Binds mostly record pointers, and
 * prepareDraw turns them into the real vertex layout, program and uniforms just before each draw.
 * Buffer and texture locks hand out a CPU staging copy that unlock uploads, and every program
 * source is wrapped in a prelude and epilogue that map Direct3D's conventions onto OpenGL's. Until
 * createDevice succeeds, most calls return null or false or do nothing.
 */
#include "engine/render/backend/gl/IceGraDeviceGL.h"

#include "engine/platform/host/sdl/IceHostWindowSDL.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <unordered_set>
#include <utility>

namespace
{
using Device = IceGraDevice;
using Impl = IceGraDeviceGL::Impl;

/// Uploads bind their texture on this unit, which no sampler stage uses, so stage bindings stay as set.
constexpr GLuint kScratchUnit = Device::kStages;
constexpr GLuint kAttribSlots = 16;

// Where each vertex usage reaches the programs: the locations the declarations feed and the names the
// programs give them.
struct UsageSlots
{
    // The declaration usage this row serves.
    Device::DeclUsage usage;
    // The macro name the program prelude defines for it, with an index appended when count is
    // above 1.
    const char* name;
    // The first attribute location of the usage; its usage indices take the locations that follow.
    GLuint location;
    // How many usage indices the usage has, each with its own location.
    uint8_t count;
};
// Locations are packed with no gaps: Position 0, BlendWeight 1, BlendIndices 2, Normal 3, Color
// 4..5, TexCoord 6..13. So TEXCOORD3 is location 6 + 3 = 9.
constexpr UsageSlots kUsageSlots[] = {
    {Device::DeclUsage::Position, "POSITION", 0, 1},
    {Device::DeclUsage::BlendWeight, "BLENDWEIGHT", 1, 1},
    {Device::DeclUsage::BlendIndices, "BLENDINDICES", 2, 1},
    {Device::DeclUsage::Normal, "NORMAL", 3, 1},
    {Device::DeclUsage::Color, "COLOR", 4, 2},
    {Device::DeclUsage::TexCoord, "TEXCOORD", 6, 8},
};
// The last location is 6 + 8 − 1 = 13, below the 16 slots prepareDraw clears, so every usage index
// stays inside the cleared range.
static_assert(6 + 8 <= kAttribSlots, "every usage fits the attribute slots");

// The location of an element, or -1 for a usage index no program can name.
int attribLocation(const Device::VertexElement& e)
{
    // Linear scan of six rows; the first row with the element's usage decides.
    for (const UsageSlots& slots : kUsageSlots)
    {
        if (slots.usage == e.usage)
        {
            // An index past the usage's count cannot be named by a program: Color index 1 gives 4
            // + 1 = 5, Color index 2 gives −1 and prepareDraw skips that element.
            return e.usageIndex < slots.count ? static_cast<int>(slots.location + e.usageIndex) : -1;
        }
    }
    // Reached only for a usage with no row in the table.
    return -1;
}

// Builds the text put in front of each vertex program: the constant array, the target uniform,
// helper macros, and one #define per attribute location, so a program can name its inputs by
// semantic, e.g. COLOR1 expands to 5 and POSITION to 0.
std::string vertexPrelude()
{
    // Ties the literal c[10] in the text to kConstantRegisters, so changing one without the other
    // stops the build.
    static_assert(Device::kConstantRegisters == 10, "the prelude declares c[10]");
    // ICE_MAT(r) builds a mat4 from four consecutive registers; GLSL takes each vec4 given to the
    // mat4 constructor as one column.
    std::string text = "#version 330 core\n"
                       "uniform vec4 c[10];\n"
                       "uniform vec4 iceTarget;\n"
                       "#define ICE_MAT(r) mat4(c[r], c[(r) + 1], c[(r) + 2], c[(r) + 3])\n"
                       "#define saturate(x) clamp(x, 0.0, 1.0)\n";
    // Single-index usages get a bare name (POSITION), multi-index ones a numbered name for each
    // index (TEXCOORD0..TEXCOORD7).
    for (const UsageSlots& slots : kUsageSlots)
    {
        for (uint8_t i = 0; i < slots.count; ++i)
        {
            text += "#define " + std::string(slots.name) + (slots.count > 1 ? std::to_string(i) : "") + " " +
                    std::to_string(slots.location + i) + "\n";
        }
    }
    return text + "#define main iceMain\n#line 1\n";
}

// iceTarget holds 1 / width, 1 / height, the y sign (−1 into a render target) and the height.
// Direct3D samples pixel i at screen coordinate i, OpenGL at i + 0.5: the shift of half a pixel right and
// down makes both cover the same pixels. Then y is flipped for render targets, whose row 0 is OpenGL's
// bottom row, and z taken from 0..1 to OpenGL's −1..1.
const char kVertexEpilogue[] = R"(
#undef main
void main()
{
    iceMain();
    gl_Position.xy += vec2(iceTarget.x, -iceTarget.y) * gl_Position.w;
    gl_Position.y *= iceTarget.z;
    gl_Position.z = gl_Position.z * 2.0 - gl_Position.w;
}
)";

// The pixel prelude. oC0 is the colour output the epilogue tests. VPOS rebuilds Direct3D's pixel
// position from gl_FragCoord: the half pixel is taken off, and on the window (iceTarget.z > 0) y
// is counted from the top. For example, on a window 600 high the top row has gl_FragCoord.y =
// 599.5, giving 600 − 599.5 − 0.5 = 0. A render target already holds its top row at OpenGL's row
// 0, so there only the half pixel goes.
const char kPixelPrelude[] = R"(#version 330 core
uniform vec4 iceTarget;
uniform vec4 iceAlphaTest;
out vec4 oC0;
#define VPOS vec2(gl_FragCoord.x - 0.5, iceTarget.z > 0.0 ? iceTarget.w - gl_FragCoord.y - 0.5 : gl_FragCoord.y - 0.5)
#define saturate(x) clamp(x, 0.0, 1.0)
#define main iceMain
#line 1
)";

// iceAlphaTest holds 1 when the test is on and the reference (0..1).
const char kPixelEpilogue[] = R"(
#undef main
void main()
{
    iceMain();
    if (iceAlphaTest.x > 0.0 && !(oC0.a > iceAlphaTest.y))
    {
        discard;
    }
}
)";

// Debug builds print why a program did not build, once for each text, so a broken program shows up
// without flooding the output every time a renderer is made.
void logOnce([[maybe_unused]] const std::string& what, [[maybe_unused]] const std::string& text,
             [[maybe_unused]] const std::string& message)
{
#ifndef NDEBUG
    // Static, so shared by every device in the process; the mutex guards the set when programs are
    // built on more than one thread.
    static std::mutex mutex;
    static std::unordered_set<size_t> logged;
    const std::lock_guard<std::mutex> lock(mutex);
    // Keyed on a hash of the kind of failure and the source text, so a second failure of the same
    // text stays quiet while a different text is reported.
    if (logged.insert(std::hash<std::string>{}(what + text)).second)
    {
        std::fprintf(stderr, "IceGraDeviceGL: %s failed:\n%s\n", what.c_str(), message.c_str());
    }
#endif
}

// Drains OpenGL's error queue, so the glGetError a creation checks afterwards reports only that
// creation's own errors.
void clearErrors()
{
    while (glGetError() != GL_NO_ERROR)
    {
    }
}

// Maps a Device blend value to its OpenGL factor by position: kBlendInvSrcAlpha (5) gives
// GL_ONE_MINUS_SRC_ALPHA. A value outside 0..9 gives GL_ONE.
GLenum blendFactor(uint32_t value)
{
    static constexpr GLenum kFactors[] = {GL_ZERO,      GL_ONE,
                                          GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR,
                                          GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                                          GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
                                          GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR};
    // The table must follow the Device enum's order and length, which this checks at compile time.
    static_assert(Device::kBlendInvDestColor + 1 == std::size(kFactors), "one factor per blend value");
    return value < std::size(kFactors) ? kFactors[value] : GL_ONE;
}

GLenum primitiveMode(Device::Primitive type)
{
    switch (type)
    {
        case Device::Primitive::PointList:
            return GL_POINTS;
        case Device::Primitive::LineList:
            return GL_LINES;
        case Device::Primitive::TriangleList:
            return GL_TRIANGLES;
        case Device::Primitive::TriangleStrip:
            return GL_TRIANGLE_STRIP;
    }
    // Reached only for a value outside the enum.
    return GL_TRIANGLES;
}

// Vertices (or indices) a draw of `primitives` primitives reads. A list of 4 triangles reads 12, a
// strip of 4 triangles reads 4 + 2 = 6. The 64-bit result keeps the multiplication from wrapping
// for large counts.
uint64_t vertexCountOf(Device::Primitive type, uint32_t primitives)
{
    switch (type)
    {
        case Device::Primitive::PointList:
            return primitives;
        case Device::Primitive::LineList:
            return uint64_t{primitives} * 2;
        case Device::Primitive::TriangleList:
            return uint64_t{primitives} * 3;
        case Device::Primitive::TriangleStrip:
            return uint64_t{primitives} + 2;
    }
    // Reached only for a value outside the enum; a count of 0 makes both draw calls return without
    // drawing.
    return 0;
}

// ---- device objects ----

class GLObj : public IceGraDevObj
{
public:
    // The tag `as` and setRenderTarget check before downcasting. BackBuffer and AutoDepth mark the
    // window's own surfaces, which own no OpenGL names.
    enum class Kind
    {
        Buffer,
        Declaration,
        Shader,
        Texture,
        Surface,
        DepthSurface,
        BackBuffer,
        AutoDepth
    };

    // Registers the object in its owner's set, so the owner's destructor can orphan whatever is
    // still alive.
    GLObj(Impl* owner, Kind kind);
    /// The device is going first: its GL names go now, and the object is left an empty shell to drop.
    void orphan()
    {
        // Impl's destructor calls this while the context still exists; it does not call forget, so
        // the set being iterated is left unchanged.
        deleteNames();
        // With no owner, the later release from the destructor does nothing, and `as` no longer
        // accepts the object.
        mOwner = nullptr;
    }
    // The kind fixed at construction; `as` compares it before downcasting.
    Kind kind() const { return mKind; }
    // Null once the object has been orphaned or released.
    Impl* owner() const { return mOwner; }

protected:
    /// Every derived destructor calls this first, while its names still exist.
    void release();
    // Empty for the objects that own no OpenGL name: declarations and window surfaces.
    virtual void deleteNames() {}

private:
    // Null after orphan or release, which makes release a no-op from then on.
    Impl* mOwner;
    // Set at construction and never changed.
    Kind mKind;
};

class BufferObj : public GLObj
{
public:
    // One class serves both index and vertex buffers: they share the Buffer kind, so any buffer
    // can be bound as either.
    BufferObj(Impl* owner, GLuint name, uint32_t length, bool dynamic, bool is32)
        : GLObj(owner, Kind::Buffer), name(name), length(length), dynamic(dynamic), is32(is32)
    {
    }
    // Runs release while the buffer's name still exists.
    ~BufferObj() override { release(); }
    // Frees the buffer's OpenGL name.
    void deleteNames() override { glDeleteBuffers(1, &name); }

    // The OpenGL buffer name, created by createIndexBuffer.
    GLuint name;
    // Size in bytes; lock checks ranges against it, and the draws check their vertex and index
    // counts against it.
    uint32_t length;
    // Chooses whether a discarding lock replaces the whole storage at unlock.
    bool dynamic;
    // Index size: 4 bytes when set, 2 otherwise.
    bool is32;
    // The memory a lock hands out; its size depends on the kind of lock, and it is freed after a
    // non-discarding unlock.
    std::vector<uint8_t> staging;
    // The byte range and mode of the current lock, kept for unlock to upload.
    uint32_t lockOffset = 0;
    // Bytes the current lock covers, counted from lockOffset.
    uint32_t lockSize = 0;
    // Set when the current lock gave up the whole buffer, so unlock allocates fresh storage before
    // copying.
    bool lockDiscard = false;
    // A second lock while this is set returns null.
    bool locked = false;
};

// Holds only the element list; there is no OpenGL object behind it, and prepareDraw turns the list
// into attribute pointers.
class DeclObj : public GLObj
{
public:
    // Takes its own copy of the elements, so the caller's vector need not outlive the declaration.
    DeclObj(Impl* owner, std::vector<Device::VertexElement> elements)
        : GLObj(owner, Kind::Declaration), elements(std::move(elements))
    {
    }
    // Runs release so a bound declaration is forgotten before the object goes.
    ~DeclObj() override { release(); }

    // The vertex elements, each read from stream 0 at its byte offset within a vertex.
    std::vector<Device::VertexElement> elements;
};

// Wraps a compiled vertex or fragment shader; programs are linked per pair later, in
// Impl::program.
class ShaderObj : public GLObj
{
public:
    // `vertex` lets setVertexShader and setPixelShader refuse a shader of the wrong stage.
    ShaderObj(Impl* owner, GLuint name, bool vertex) : GLObj(owner, Kind::Shader), name(name), vertex(vertex)
    {
    }
    // Runs release, which also drops the programs linked from this shader.
    ~ShaderObj() override { release(); }
    // Frees the shader's OpenGL name.
    void deleteNames() override { glDeleteShader(name); }

    // The compiled OpenGL shader name.
    GLuint name;
    // True for a vertex shader, false for a pixel shader.
    bool vertex;
};

// One level of BGRA pixels; width and height bound lockRect and size the render-target surfaces
// made from it.
class TextureObj : public GLObj
{
public:
    // Width and height are taken from createTexture and copied into any surface made from the
    // texture.
    TextureObj(Impl* owner, GLuint name, uint32_t width, uint32_t height)
        : GLObj(owner, Kind::Texture), name(name), width(width), height(height)
    {
    }
    // Runs release so every stage holding the texture is cleared.
    ~TextureObj() override { release(); }
    // Frees the texture's OpenGL name.
    void deleteNames() override { glDeleteTextures(1, &name); }

    // The OpenGL texture name.
    GLuint name;
    // Width in pixels; lockRect keeps rectangles within it.
    uint32_t width;
    // Height in pixels; lockRect keeps rectangles within it.
    uint32_t height;
    // Holds only the locked rectangle, tightly packed, 4 bytes per pixel.
    std::vector<uint8_t> staging;
    // The locked rectangle as origin and size, kept for unlockRect's upload.
    int32_t lockLeft = 0, lockTop = 0, lockWidth = 0, lockHeight = 0;
    // A second lockRect while this is set returns false.
    bool locked = false;
};

// A render target's colour surface: a framebuffer drawing into its texture.
class SurfaceObj : public GLObj
{
public:
    // Width and height come from the texture, so targetSize, the viewport and the scissor use the
    // texture's size while this surface is the target.
    SurfaceObj(Impl* owner, GLuint framebuffer, uint32_t width, uint32_t height)
        : GLObj(owner, Kind::Surface), framebuffer(framebuffer), width(width), height(height)
    {
    }
    // Runs release, which rebinds the window's framebuffer if this surface was the target.
    ~SurfaceObj() override { release(); }
    // Frees the framebuffer; the texture it draws into is left alone.
    void deleteNames() override { glDeleteFramebuffers(1, &framebuffer); }

    // The framebuffer with the texture as its colour attachment.
    GLuint framebuffer;
    // The texture's width, used while this surface is the target.
    uint32_t width;
    // The texture's height, used while this surface is the target.
    uint32_t height;
};

class DepthObj : public GLObj
{
public:
    // A depth-stencil renderbuffer, attached to a render target's framebuffer by
    // setDepthStencilSurface.
    DepthObj(Impl* owner, GLuint renderbuffer) : GLObj(owner, Kind::DepthSurface), renderbuffer(renderbuffer)
    {
    }
    // Runs release so a bound depth surface is forgotten.
    ~DepthObj() override { release(); }
    // Frees the renderbuffer.
    void deleteNames() override { glDeleteRenderbuffers(1, &renderbuffer); }

    // The renderbuffer's OpenGL name.
    GLuint renderbuffer;
};

// The window's own surfaces: the default framebuffer and its depth buffer, which have no names to delete.
class WindowSurfaceObj : public GLObj
{
public:
    // `kind` is BackBuffer or AutoDepth. Each getBackBuffer or getDepthStencilSurface call makes a
    // fresh wrapper; all of them stand for the default framebuffer.
    WindowSurfaceObj(Impl* owner, Kind kind) : GLObj(owner, kind) {}
    // Runs release; the deleteNames it reaches is the empty base version, so no OpenGL name is
    // freed.
    ~WindowSurfaceObj() override { release(); }
};

// A linked pair of shaders. A name of 0 marks a pair that failed to link, kept so it is not linked
// again.
struct Program
{
    // The linked program's name, or 0.
    GLuint name = 0;
    // Locations of c, iceTarget and iceAlphaTest; −1 when the program does not use one, and OpenGL
    // ignores uniform calls at location −1.
    GLint constants = -1;
    // Location of iceTarget, or −1.
    GLint target = -1;
    // Location of iceAlphaTest, or −1.
    GLint alphaTest = -1;
};

// The checked downcast every call uses on the objects handed to it. A null object, a foreign type,
// an object of another device or an orphan (owner null), or a different kind all give null.
template <class T> T* as(IceGraDevObj* object, Impl* owner, GLObj::Kind kind)
{
    // dynamic_cast gives null when the object is not a GLObj at all.
    auto* gl = dynamic_cast<GLObj*>(object);
    // The owner check also turns away orphans, whose owner is null.
    return gl != nullptr && gl->owner() == owner && gl->kind() == kind ? static_cast<T*>(gl) : nullptr;
}
} // namespace

// All the device's state, behind the pointer in IceGraDeviceGL.
struct IceGraDeviceGL::Impl
{
    // Either the window is known at construction, or windowSource supplies it at the first
    // createDevice that finds no window.
    explicit Impl(SDL_Window* window) : window(window) {}
    // Starts with no window; createDevice asks windowSource for one.
    explicit Impl(std::function<SDL_Window*()> source) : window(nullptr), windowSource(std::move(source)) {}
    // Deletes the device's OpenGL names, if it was ever created.
    ~Impl();

    void forget(GLObj& object);
    void setDefaults();
    void measureDrawable();
    void targetSize(uint32_t& width, uint32_t& height) const;
    // True only while drawing into a render-target texture: OpenGL keeps the texture's row 0, the
    // picture's top, at its bottom, so y is flipped there and not on the window.
    bool flipped() const { return target != nullptr; }
    void bindTarget();
    void applyViewport();
    void applyScissor();
    void applyCull();
    GLuint glY(int32_t top, int32_t height) const;
    Program* program(ShaderObj& vs, ShaderObj& ps);
    bool prepareDraw();
    GLuint compile(bool vertex, const std::string& source);

    // The window whose drawable is the back buffer and whose context must be current.
    SDL_Window* window;
    // Asked for the window at createDevice when none was given.
    std::function<SDL_Window*()> windowSource;
    // Set by setPresentHook and run by present just before the swap.
    PresentHook presentHook;
    // Set by the first successful createDevice and never cleared; most calls do nothing until
    // then.
    bool created = false;
    /// The window's drawable as the windowing system has it, measured at creation and at every reset: the
    /// back buffer's size.
    uint32_t drawableWidth = 0;
    // Height of the drawable, measured together with drawableWidth.
    uint32_t drawableHeight = 0;
    // Every live wrapper, so the destructor can orphan the survivors.
    std::unordered_set<GLObj*> objects;
    // The single vertex array, bound once in setDefaults; the element-buffer binding and all
    // attribute pointers live in it.
    GLuint vao = 0;
    // One sampler object per stage, bound to the stage's unit; sampler states go to these, so
    // textures keep no filtering or addressing of their own.
    std::array<GLuint, kStages> samplers = {};
    // Keyed by the (vertex shader, pixel shader) wrappers' addresses; forget deletes every entry
    // of a shader that goes, so a later object at the same address cannot find a stale program.
    std::map<std::pair<const GLObj*, const GLObj*>, Program> programs;

    // What is bound, as Direct3D would hold it.
    BufferObj* indexBuffer = nullptr;
    // The buffer draws read vertices from; prepareDraw points the attributes into it.
    BufferObj* vertexBuffer = nullptr;
    // The declaration prepareDraw turns into attribute pointers.
    DeclObj* declaration = nullptr;
    // Bytes per vertex from setStreamSource; 0 makes prepareDraw refuse to draw.
    uint32_t stride = 0;
    // Set whenever the buffer, declaration or stride changes, so prepareDraw re-points the
    // attributes only then.
    bool layoutDirty = true;
    // The bound vertex shader; prepareDraw links it with pixelShader.
    ShaderObj* vertexShader = nullptr;
    // The bound pixel shader; prepareDraw links it with vertexShader.
    ShaderObj* pixelShader = nullptr;
    // The texture bound at each stage, or null.
    std::array<TextureObj*, kStages> textures = {};
    // The render-target surface being drawn into, or null for the window.
    SurfaceObj* target = nullptr;
    // The depth surface set for render targets, or null for the window's own depth buffer.
    DepthObj* depth = nullptr;
    // Shadow of c0..c9, written by setVertexShaderConstantF and uploaded on every draw.
    float constants[kConstantRegisters][4] = {};

    // Render states that depend on the target or reach the programs.
    bool alphaTest = false;
    // The alpha reference, 0..255, passed to the programs as a fraction of 255.
    uint32_t alphaRef = 0;
    // Kept so the winding can be worked out again whenever the target's flip changes.
    uint32_t cullMode = kCullCCW;
    // Left, top, right, bottom in Direct3D's top-left pixels; applyScissor converts to OpenGL's
    // rows.
    int32_t scissor[4] = {};
    // X, y, width, height from the top-left corner; applyViewport converts to OpenGL's rows.
    uint32_t viewport[4] = {};
    // The blend op, kept with the source and destination factors.
    uint32_t blendOp = kBlendOpAdd;
    // Both factors are kept because glBlendFunc takes the pair, so changing one must resend the
    // other.
    uint32_t srcBlend = kBlendOne;
    // Destination factor; resent with srcBlend whenever either changes.
    uint32_t destBlend = kBlendZero;
};

namespace
{
GLObj::GLObj(Impl* owner, Kind kind) : mOwner(owner), mKind(kind)
{
    // The owner's set is what its destructor walks to orphan survivors.
    mOwner->objects.insert(this);
}

void GLObj::release()
{
    // Only an object that still has an owner is forgotten and has its names deleted, so a second
    // call or a call after orphan does nothing.
    if (mOwner != nullptr)
    {
        mOwner->forget(*this);
        deleteNames();
        mOwner = nullptr;
    }
}
} // namespace

// A device that was never created made no OpenGL names, and may have no context to delete them
// with.
IceGraDeviceGL::Impl::~Impl()
{
    if (!created)
    {
        return;
    }
    // Surviving wrappers lose their names now, while the context is current; when their holders
    // later drop them, release finds no owner and does nothing.
    for (GLObj* object : objects)
    {
        object->orphan();
    }
    for (auto& entry : programs)
    {
        glDeleteProgram(entry.second.name);
    }
    // Deleted after the programs and wrappers; no object refers to these afterwards.
    glDeleteSamplers(static_cast<GLsizei>(samplers.size()), samplers.data());
    glDeleteVertexArrays(1, &vao);
}

// An object going away is no longer bound: Direct3D would keep it alive while bound, here the bind ends.
void IceGraDeviceGL::Impl::forget(GLObj& object)
{
    // Unregisters the object first so the owner's destructor will not orphan it later.
    objects.erase(&object);
    switch (object.kind())
    {
        case GLObj::Kind::Buffer:
            if (indexBuffer == &object)
            {
                indexBuffer = nullptr;
            }
            if (vertexBuffer == &object)
            {
                vertexBuffer = nullptr;
                // Losing the vertex buffer leaves the attribute pointers aimed at a deleted name,
                // so the layout must be rebuilt.
                layoutDirty = true;
            }
            break;
        case GLObj::Kind::Declaration:
            if (declaration == &object)
            {
                declaration = nullptr;
                layoutDirty = true;
            }
            break;
        case GLObj::Kind::Shader:
            vertexShader = vertexShader == &object ? nullptr : vertexShader;
            pixelShader = pixelShader == &object ? nullptr : pixelShader;
            // Every program built from the shader goes with it; the loop erases by iterator so it
            // can keep going after each removal.
            for (auto it = programs.begin(); it != programs.end();)
            {
                if (it->first.first == &object || it->first.second == &object)
                {
                    glDeleteProgram(it->second.name);
                    it = programs.erase(it);
                }
                else
                {
                    ++it;
                }
            }
            break;
        case GLObj::Kind::Texture:
            // Nulls every stage holding the texture; the OpenGL binding ends when deleteNames
            // deletes the name.
            std::replace(textures.begin(), textures.end(), static_cast<TextureObj*>(&object),
                         static_cast<TextureObj*>(nullptr));
            break;
        case GLObj::Kind::Surface:
            if (target == &object)
            {
                target = nullptr;
                // Drawing falls back to the window's framebuffer once the target goes.
                bindTarget();
            }
            break;
        case GLObj::Kind::DepthSurface:
            // A depth surface that goes stops being the one set for render targets.
            depth = depth == &object ? nullptr : depth;
            break;
        case GLObj::Kind::BackBuffer:
        case GLObj::Kind::AutoDepth:
            // Window surfaces hold no binding here, so nothing else is cleared.
            break;
    }
}

// The size of what draws land on: the render target's texture, or the measured window drawable.
void IceGraDeviceGL::Impl::targetSize(uint32_t& width, uint32_t& height) const
{
    if (target != nullptr)
    {
        width = target->width;
        height = target->height;
        return;
    }
    width = drawableWidth;
    height = drawableHeight;
}

// Measured once per creation or reset rather than on every use: asking the windowing system costs a round
// trip to it, and the size only changes with a resize, which always brings a reset.
void IceGraDeviceGL::Impl::measureDrawable()
{
    // iceHostSDLDrawableSize fills w and h; they start at 0 for a call that leaves them unset.
    int w = 0;
    int h = 0;
    iceHostSDLDrawableSize(window, w, h);
    drawableWidth = static_cast<uint32_t>(std::max(w, 0));
    // Negative sizes become 0.
    drawableHeight = static_cast<uint32_t>(std::max(h, 0));
}

void IceGraDeviceGL::Impl::bindTarget()
{
    // Name 0 is the window's default framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, target != nullptr ? target->framebuffer : 0);
}

// The OpenGL row of the lowest row of a band `height` rows high whose top row is `top`, from the top.
GLuint IceGraDeviceGL::Impl::glY(int32_t top, int32_t height) const
{
    // A render target holds row 0 at OpenGL's row 0, so no conversion is needed.
    if (flipped())
    {
        return static_cast<GLuint>(top);
    }
    uint32_t w = 0;
    uint32_t h = 0;
    targetSize(w, h);
    // On the window rows are counted from the bottom: height 600, top 10 and a band 100 high give
    // 600 − 10 − 100 = 490, the OpenGL row of the band's lowest row.
    return static_cast<GLuint>(static_cast<int64_t>(h) - top - height);
}

// The stored top-left viewport is converted on every call, so it can be applied again when the
// target or its size changes.
void IceGraDeviceGL::Impl::applyViewport()
{
    glViewport(static_cast<GLint>(viewport[0]),
               static_cast<GLint>(glY(static_cast<int32_t>(viewport[1]), static_cast<int32_t>(viewport[3]))),
               static_cast<GLsizei>(viewport[2]), static_cast<GLsizei>(viewport[3]));
}

void IceGraDeviceGL::Impl::applyScissor()
{
    // An inverted rectangle (right < left or bottom < top) becomes empty rather than negative.
    const int32_t width = std::max(scissor[2] - scissor[0], 0);
    const int32_t height = std::max(scissor[3] - scissor[1], 0);
    // A scissor of 10, 20, 110, 70 on a window 600 high becomes x 10, width 100, height 50 and y
    // 600 − 20 − 50 = 530.
    glScissor(scissor[0], static_cast<GLint>(glY(scissor[1], height)), width, height);
}

// Direct3D names the culled winding as seen on the target; the flip into a render target mirrors it.
void IceGraDeviceGL::Impl::applyCull()
{
    // kCullNone disables culling; any other value culls.
    if (cullMode == kCullNone)
    {
        glDisable(GL_CULL_FACE);
        return;
    }
    glEnable(GL_CULL_FACE);
    // OpenGL culls back faces, so the mode is expressed by choosing which winding counts as front.
    glCullFace(GL_BACK);
    // On the window, kCullCW makes CCW the front, so CW triangles are culled; in a render target
    // the flip mirrors every winding, and the choice is swapped.
    const bool frontIsCCW = (cullMode == kCullCW) != flipped();
    glFrontFace(frontIsCCW ? GL_CCW : GL_CW);
}

// Direct3D's state after creation and after every reset.
void IceGraDeviceGL::Impl::setDefaults()
{
    // The target is cleared first, so targetSize below gives the window's size for the viewport
    // and scissor.
    target = nullptr;
    depth = nullptr;
    bindTarget();
    indexBuffer = nullptr;
    vertexBuffer = nullptr;
    declaration = nullptr;
    stride = 0;
    layoutDirty = true;
    // The element-array binding belongs to the bound vertex array, so that array is bound before
    // the index buffer is cleared.
    glBindVertexArray(vao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    vertexShader = nullptr;
    pixelShader = nullptr;
    glUseProgram(0);
    // The shadow is zeroed; the programs receive it at the next draw.
    std::memset(constants, 0, sizeof(constants));
    for (GLuint stage = 0; stage < kStages; ++stage)
    {
        textures[stage] = nullptr;
        glActiveTexture(GL_TEXTURE0 + stage);
        glBindTexture(GL_TEXTURE_2D, 0);
        // Each stage's unit gets its own sampler, reset to point filtering and wrap addressing.
        glBindSampler(stage, samplers[stage]);
        glSamplerParameteri(samplers[stage], GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glSamplerParameteri(samplers[stage], GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glSamplerParameteri(samplers[stage], GL_TEXTURE_WRAP_S, GL_REPEAT);
        glSamplerParameteri(samplers[stage], GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    // Depth testing stays off from the start: no target here is ever cleared for it before a frame
    // begins, and every frame turns it off anyway.
    glDisable(GL_DEPTH_TEST);
    // The comparison depth tests use when ZEnable turns them on.
    glDepthFunc(GL_LEQUAL);
    // Depth writes enabled, the state ZWriteEnable can change.
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    blendOp = kBlendOpAdd;
    srcBlend = kBlendOne;
    destBlend = kBlendZero;
    glBlendEquation(GL_FUNC_ADD);
    // Source one, destination zero: with blending enabled, the source replaces what is there.
    glBlendFunc(GL_ONE, GL_ZERO);
    alphaTest = false;
    alphaRef = 0;
    cullMode = kCullCCW;
    // Reapplied from cullMode, since the winding also depends on the target.
    applyCull();
    uint32_t w = 0;
    uint32_t h = 0;
    targetSize(w, h);
    viewport[0] = viewport[1] = 0;
    viewport[2] = w;
    viewport[3] = h;
    // Viewport and scissor cover the whole window.
    applyViewport();
    scissor[0] = scissor[1] = 0;
    scissor[2] = static_cast<int32_t>(w);
    scissor[3] = static_cast<int32_t>(h);
    applyScissor();
}

// Compiles one stage with its prelude and epilogue; returns the shader name, or 0 after logging
// the compiler's message once per source text.
GLuint IceGraDeviceGL::Impl::compile(bool vertex, const std::string& source)
{
    const std::string text = vertex ? vertexPrelude() + source + kVertexEpilogue
                                    : std::string(kPixelPrelude) + source + kPixelEpilogue;
    // A failed glCreateShader returns 0, which is returned as the failure.
    const GLuint shader = glCreateShader(vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    if (shader == 0)
    {
        return 0;
    }
    const char* chars = text.c_str();
    glShaderSource(shader, 1, &chars, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE)
    {
        // The log is cut at 2048 bytes; glGetShaderInfoLog leaves it terminated.
        char message[2048] = {};
        glGetShaderInfoLog(shader, sizeof(message), nullptr, message);
        // The message is keyed on the program's own source, without the prelude and epilogue.
        logOnce(vertex ? "vertex program" : "pixel program", source, message);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// One program per pair of shaders, linked on first use. A pair that does not link is remembered as such.
Program* IceGraDeviceGL::Impl::program(ShaderObj& vs, ShaderObj& ps)
{
    // Keyed on the two wrappers' addresses, matching the programs map.
    const auto key = std::make_pair<const GLObj*, const GLObj*>(&vs, &ps);
    auto found = programs.find(key);
    if (found != programs.end())
    {
        // A pair that failed before is not linked again.
        return found->second.name != 0 ? &found->second : nullptr;
    }
    // The entry is made before linking so a failure stays recorded with name 0.
    Program& p = programs[key];
    GLuint name = glCreateProgram();
    glAttachShader(name, vs.name);
    glAttachShader(name, ps.name);
    glLinkProgram(name);
    // Detached once linked: the program keeps its code, and deleting either shader later frees it
    // at once.
    glDetachShader(name, vs.name);
    glDetachShader(name, ps.name);
    GLint ok = GL_FALSE;
    glGetProgramiv(name, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE)
    {
        char message[2048] = {};
        glGetProgramInfoLog(name, sizeof(message), nullptr, message);
        // Logged under the two shader names, so each failing pair is reported once.
        logOnce("program link", std::to_string(vs.name) + "/" + std::to_string(ps.name), message);
        glDeleteProgram(name);
        return nullptr;
    }
    p.name = name;
    p.constants = glGetUniformLocation(name, "c");
    p.target = glGetUniformLocation(name, "iceTarget");
    p.alphaTest = glGetUniformLocation(name, "iceAlphaTest");
    // glUniform1i sets uniforms of the program in use, so the new program is made current before
    // its sampler uniforms are set.
    glUseProgram(name);
    for (GLuint stage = 0; stage < kStages; ++stage)
    {
        // Appended, not `"s" + std::to_string(stage)`: g++ 12 warns falsely (-Wrestrict) on that at -O2.
        const std::string samplerName = std::string(1, 's').append(std::to_string(stage));
        const GLint sampler = glGetUniformLocation(name, samplerName.c_str());
        if (sampler >= 0)
        {
            // Sampler uniform sN reads unit N, the unit where setTexture binds stage N.
            glUniform1i(sampler, static_cast<GLint>(stage));
        }
    }
    return &p;
}

// Turns the shadow bindings into OpenGL state for a draw; returns false, and the draw is skipped,
// when a shader, the declaration, the vertex buffer or the stride is missing, or the pair does not
// link.
bool IceGraDeviceGL::Impl::prepareDraw()
{
    if (vertexShader == nullptr || pixelShader == nullptr || declaration == nullptr ||
        vertexBuffer == nullptr || stride == 0)
    {
        return false;
    }
    Program* p = program(*vertexShader, *pixelShader);
    if (p == nullptr)
    {
        return false;
    }
    if (layoutDirty)
    {
        // glVertexAttribPointer captures the buffer bound to GL_ARRAY_BUFFER, so the vertex buffer
        // is bound first.
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer->name);
        for (GLuint slot = 0; slot < kAttribSlots; ++slot)
        {
            // All 16 slots are disabled so no location from the previous declaration stays
            // enabled.
            glDisableVertexAttribArray(slot);
        }
        for (const Device::VertexElement& e : declaration->elements)
        {
            const int location = attribLocation(e);
            if (location < 0)
            {
                continue;
            }
            const bool bytes = e.type == Device::DeclType::UByte4;
            // Float1..Float4 are 0..3 in the enum, giving 1..4 components; UByte4 gives four
            // unsigned bytes the program sees as 0..255, since they are not normalized.
            const GLint components = bytes ? 4 : static_cast<GLint>(e.type) + 1;
            glEnableVertexAttribArray(static_cast<GLuint>(location));
            glVertexAttribPointer(static_cast<GLuint>(location), components,
                                  bytes ? GL_UNSIGNED_BYTE : GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                                  reinterpret_cast<const void*>(static_cast<uintptr_t>(e.offset)));
        }
        // The layout is now current and is kept until a binding changes it.
        layoutDirty = false;
    }
    glUseProgram(p->name);
    // All ten registers are sent on every draw, because constants may have changed since the last
    // draw and a program may be shared by several draws.
    glUniform4fv(p->constants, kConstantRegisters, &constants[0][0]);
    uint32_t w = 0;
    uint32_t h = 0;
    targetSize(w, h);
    // An 800×600 window gives (1/800, 1/600, 1, 600); a 256×256 render target gives (1/256, 1/256,
    // −1, 256). In clip space a pixel is 2/800 wide, so 1/800 is the half-pixel shift the epilogue
    // applies.
    glUniform4f(p->target, w > 0 ? 1.0f / static_cast<float>(w) : 0.0f,
                h > 0 ? 1.0f / static_cast<float>(h) : 0.0f, flipped() ? -1.0f : 1.0f, static_cast<float>(h));
    // A reference of 128 reaches the programs as 128/255 ≈ 0.502.
    glUniform4f(p->alphaTest, alphaTest ? 1.0f : 0.0f, static_cast<float>(alphaRef) / 255.0f, 0.0f, 0.0f);
    return true;
}

// ---- the device ----

IceGraDeviceGL::IceGraDeviceGL(SDL_Window* window) : mImpl(std::make_unique<Impl>(window)) {}

IceGraDeviceGL::IceGraDeviceGL(std::function<SDL_Window*()> windowSource)
    : mImpl(std::make_unique<Impl>(std::move(windowSource)))
{
}

// Defaulted here, where Impl is a complete type.
IceGraDeviceGL::~IceGraDeviceGL() = default;

// The first successful call creates the OpenGL objects; later calls only report. The sizes asked
// for are not used: the drawable's size and whether the window is full screen are written back.
bool IceGraDeviceGL::createDevice(PresentParams& params)
{
    Impl& d = *mImpl;
    if (!d.created)
    {
        if (d.window == nullptr && d.windowSource)
        {
            // Asked only while there is still no window, so a failed creation asks again next
            // time.
            d.window = d.windowSource();
        }
        // Needs a current context on this very window and desktop OpenGL of at least 3.3, which
        // epoxy reports as 33. On failure nothing is created and created stays false.
        if (d.window == nullptr || SDL_GL_GetCurrentContext() == nullptr ||
            SDL_GL_GetCurrentWindow() != d.window || !epoxy_is_desktop_gl() || epoxy_gl_version() < 33)
        {
            return false;
        }
        glGenVertexArrays(1, &d.vao);
        glGenSamplers(static_cast<GLsizei>(d.samplers.size()), d.samplers.data());
        // Presentation never waits for the retrace; the main loop sets the frame rate.
        SDL_GL_SetSwapInterval(0);
        // Set before setDefaults, which goes on to use the device's state.
        d.created = true;
        d.measureDrawable();
        d.setDefaults();
    }
    uint32_t w = 0;
    uint32_t h = 0;
    // After creation the target is the window, so this is the drawable's size.
    d.targetSize(w, h);
    params.backBufferWidth = w;
    params.backBufferHeight = h;
    // Windowed unless SDL reports the window full screen.
    params.windowed = (SDL_GetWindowFlags(d.window) & SDL_WINDOW_FULLSCREEN) == 0;
    return true;
}

// Full screen covers the desktop as it is, never changing the monitor's mode: the desktop's own mode is the
// only one offered.
std::vector<IceGraDevice::Mode> IceGraDeviceGL::adapterModes()
{
    // Holds at most one mode, and is empty when there is no window or SDL cannot report the
    // desktop mode.
    std::vector<Mode> modes;
    const int display = mImpl->window != nullptr ? SDL_GetWindowDisplayIndex(mImpl->window) : -1;
    SDL_DisplayMode mode;
    if (display >= 0 && SDL_GetDesktopDisplayMode(display, &mode) == 0 && mode.w > 0 && mode.h > 0)
    {
        modes.push_back({static_cast<uint32_t>(mode.w), static_cast<uint32_t>(mode.h)});
    }
    return modes;
}

// An OpenGL context is never lost.
IceGraDevice::Status IceGraDeviceGL::present()
{
    // Always Ok, whether or not the device exists.
    Impl& d = *mImpl;
    if (!d.created)
    {
        return Status::Ok;
    }
    if (d.presentHook)
    {
        // The hook draws onto the window's framebuffer; the render-target binding is restored
        // after it.
        SurfaceObj* const target = d.target;
        d.target = nullptr;
        d.bindTarget();
        d.presentHook(*this);
        d.target = target;
        d.bindTarget();
    }
    // Swaps the window's buffers, showing the frame.
    SDL_GL_SwapWindow(d.window);
    return Status::Ok;
}

void IceGraDeviceGL::setPresentHook(PresentHook hook)
{
    // Run by each later present while the device exists.
    mImpl->presentHook = std::move(hook);
}

// Ok always: there is never a lost device to wait for.
IceGraDevice::Status IceGraDeviceGL::testCooperativeLevel()
{
    return Status::Ok;
}

// The default framebuffer follows the window, so a windowed reset only leaves full screen; the window's
// owner sizes the window. The back buffer is then whatever the window has become, whatever was asked for:
// without a window manager a full-screen request changes nothing on the screen, although SDL takes the
// window for the desktop's size.
bool IceGraDeviceGL::reset(PresentParams& params)
{
    // Only the full-screen state is changed, through SDL; the requested width and height are not
    // used.
    Impl& d = *mImpl;
    if (!d.created)
    {
        return false;
    }
    const bool fullScreen = (SDL_GetWindowFlags(d.window) & SDL_WINDOW_FULLSCREEN) != 0;
    if (params.windowed)
    {
        // Leaving full screen is needed only when the window is full screen now.
        if (fullScreen && SDL_SetWindowFullscreen(d.window, 0) != 0)
        {
            return false;
        }
    }
    else if (!fullScreen && SDL_SetWindowFullscreen(d.window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    {
        return false;
    }
    d.measureDrawable();
    // As after a Direct3D reset, every binding and render state returns to its default; the
    // device's objects keep their contents.
    d.setDefaults();
    params.backBufferWidth = d.drawableWidth;
    // Reports the size actually measured, which may not be the size asked for.
    params.backBufferHeight = d.drawableHeight;
    return true;
}

IceGraDevObjPtr IceGraDeviceGL::getBackBuffer()
{
    // Each call makes a new wrapper for the default framebuffer; dropping one deletes nothing.
    return mImpl->created ? std::make_unique<WindowSurfaceObj>(mImpl.get(), GLObj::Kind::BackBuffer)
                          : nullptr;
}

IceGraDevObjPtr IceGraDeviceGL::getDepthStencilSurface()
{
    // The window's own depth buffer; setDepthStencilSurface treats it as no attached surface.
    return mImpl->created ? std::make_unique<WindowSurfaceObj>(mImpl.get(), GLObj::Kind::AutoDepth) : nullptr;
}

void IceGraDeviceGL::setRenderState(RenderState state, uint32_t value)
{
    Impl& d = *mImpl;
    if (!d.created)
    {
        return;
    }
    // Any non-zero value enables the capability, zero disables it.
    const auto enable = [value](GLenum cap) { value != 0 ? glEnable(cap) : glDisable(cap); };
    switch (state)
    {
        case RenderState::ZEnable:
            enable(GL_DEPTH_TEST);
            break;
        case RenderState::ScissorTestEnable:
            enable(GL_SCISSOR_TEST);
            break;
        case RenderState::AlphaTestEnable:
            // Held for the programs' epilogue; it reaches them as a uniform at the next draw.
            d.alphaTest = value != 0;
            break;
        case RenderState::AlphaFunc:
            // Greater is the only comparison the programs' test makes.
            break;
        case RenderState::AlphaRef:
            // Values above 255 are taken as 255.
            d.alphaRef = std::min<uint32_t>(value, 255);
            break;
        case RenderState::AlphaBlendEnable:
            enable(GL_BLEND);
            break;
        case RenderState::BlendOp:
            d.blendOp = value;
            // Any op other than reverse subtract blends by adding.
            glBlendEquation(value == kBlendOpRevSubtract ? GL_FUNC_REVERSE_SUBTRACT : GL_FUNC_ADD);
            break;
        case RenderState::SrcBlend:
            d.srcBlend = value;
            // The destination factor is resent unchanged with the new source factor.
            glBlendFunc(blendFactor(d.srcBlend), blendFactor(d.destBlend));
            break;
        case RenderState::DestBlend:
            d.destBlend = value;
            // The source factor is resent unchanged with the new destination factor.
            glBlendFunc(blendFactor(d.srcBlend), blendFactor(d.destBlend));
            break;
        case RenderState::ZWriteEnable:
            // Read back and restored around every clear.
            glDepthMask(value != 0 ? GL_TRUE : GL_FALSE);
            break;
        case RenderState::CullMode:
            d.cullMode = value;
            // Applied at once, given whether the current target is flipped.
            d.applyCull();
            break;
    }
}

// Stored in top-left form and converted at once; setRenderTarget and setDefaults overwrite it.
void IceGraDeviceGL::setViewport(uint32_t x, uint32_t y, uint32_t width, uint32_t height)
{
    Impl& d = *mImpl;
    if (d.created)
    {
        d.viewport[0] = x;
        d.viewport[1] = y;
        d.viewport[2] = width;
        d.viewport[3] = height;
        d.applyViewport();
    }
}

// Right and bottom are exclusive; stored and converted at once, and replaced with the full target
// by setRenderTarget.
void IceGraDeviceGL::setScissorRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    Impl& d = *mImpl;
    if (d.created)
    {
        d.scissor[0] = left;
        d.scissor[1] = top;
        d.scissor[2] = right;
        d.scissor[3] = bottom;
        d.applyScissor();
    }
}

// Clears the parts of the current target named by `flags`; with no flags the mask is 0 and glClear
// changes nothing.
void IceGraDeviceGL::clear(uint32_t flags, uint32_t colour, float depth, uint32_t stencil)
{
    if (!mImpl->created)
    {
        return;
    }
    GLbitfield mask = 0;
    if ((flags & kClearTarget) != 0)
    {
        // Each channel is its 8 bits over 255: 0xFF336699 gives red 0x33 = 0.2, green 0x66 = 0.4,
        // blue 0x99 = 0.6, alpha 1.
        const auto channel = [colour](int shift)
        { return static_cast<float>((colour >> shift) & 0xFFu) / 255.0f; };
        glClearColor(channel(16), channel(8), channel(0), channel(24));
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if ((flags & kClearZBuffer) != 0)
    {
        glClearDepth(depth);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if ((flags & kClearStencil) != 0)
    {
        // Only the low 8 bits of the stencil value are used.
        glClearStencil(static_cast<GLint>(stencil & 0xFFu));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    // A clear fills depth whatever the depth-write state; OpenGL would honour the mask.
    GLboolean depthWrites = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    glDepthMask(GL_TRUE);
    glClear(mask);
    glDepthMask(depthWrites);
}

// Creates storage of `length` bytes with undefined contents; a length of 0, or an OpenGL error
// such as running out of memory, gives null.
IceGraDevObjPtr IceGraDeviceGL::createIndexBuffer(uint32_t length, bool dynamic, bool is32)
{
    if (!mImpl->created || length == 0)
    {
        return nullptr;
    }
    clearErrors();
    GLuint name = 0;
    glGenBuffers(1, &name);
    // Made on the copy target so the vertex array's index binding is left alone.
    glBindBuffer(GL_COPY_WRITE_BUFFER, name);
    // The usage hint follows `dynamic`; it does not limit how the buffer may be written.
    glBufferData(GL_COPY_WRITE_BUFFER, length, nullptr, dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    if (glGetError() != GL_NO_ERROR)
    {
        glDeleteBuffers(1, &name);
        return nullptr;
    }
    // The buffer is left bound to GL_COPY_WRITE_BUFFER, which nothing here draws from.
    return std::make_unique<BufferObj>(mImpl.get(), name, length, dynamic, is32);
}

IceGraDevObjPtr IceGraDeviceGL::createVertexBuffer(uint32_t length, bool dynamic)
{
    // The same object as an index buffer with 16-bit indices; the Buffer kind lets it be bound
    // either way.
    return createIndexBuffer(length, dynamic, false);
}

IceGraDevObjPtr IceGraDeviceGL::createVertexDeclaration(const std::vector<VertexElement>& elements)
{
    if (!mImpl->created)
    {
        return nullptr;
    }
    return std::make_unique<DeclObj>(mImpl.get(), elements);
}

uint8_t* IceGraDeviceGL::lock(IceGraDevObj& buffer, uint32_t offset, uint32_t size, bool discard)
{
    auto* b = as<BufferObj>(&buffer, mImpl.get(), GLObj::Kind::Buffer);
    // Refused when already locked, empty, or out of range; the 64-bit sum keeps offset + size from
    // wrapping past 32 bits.
    if (b == nullptr || b->locked || size == 0 || uint64_t{offset} + size > b->length)
    {
        return nullptr;
    }
    // A dynamic buffer given up whole gets new storage at unlock, which takes only the bytes written.
    const bool whole = discard && b->dynamic;
    // A length of 1000 locked at 200 for 100 bytes with discard on a dynamic buffer stages all
    // 1000 bytes and returns data + 200; any other lock stages 100 bytes and returns their start.
    b->staging.resize(whole ? b->length : size);
    b->lockOffset = offset;
    b->lockSize = size;
    b->lockDiscard = whole;
    b->locked = true;
    return b->staging.data() + (whole ? offset : 0);
}

// Uploads the locked range and ends the lock; a buffer that is not locked is left alone.
void IceGraDeviceGL::unlock(IceGraDevObj& buffer)
{
    auto* b = as<BufferObj>(&buffer, mImpl.get(), GLObj::Kind::Buffer);
    if (b == nullptr || !b->locked)
    {
        return;
    }
    b->locked = false;
    glBindBuffer(GL_COPY_WRITE_BUFFER, b->name);
    if (b->lockDiscard)
    {
        // The old contents were given up: the rest of the buffer need not be copied again.
        glBufferData(GL_COPY_WRITE_BUFFER, b->length, nullptr, GL_DYNAMIC_DRAW);
        // Only the locked range is copied; the staging copy is kept for the next discarding lock.
        glBufferSubData(GL_COPY_WRITE_BUFFER, b->lockOffset, b->lockSize, b->staging.data() + b->lockOffset);
        return;
    }
    glBufferSubData(GL_COPY_WRITE_BUFFER, b->lockOffset, b->lockSize, b->staging.data());
    // A static buffer is rarely written again: keep no copy of it.
    std::vector<uint8_t>().swap(b->staging);
}

// Binds the index buffer into the vertex array; null unbinds it, and an object of another kind or
// another device is refused.
bool IceGraDeviceGL::setIndices(IceGraDevObj* indexBuffer)
{
    Impl& d = *mImpl;
    auto* b = as<BufferObj>(indexBuffer, &d, GLObj::Kind::Buffer);
    if (!d.created || (indexBuffer != nullptr && b == nullptr))
    {
        return false;
    }
    d.indexBuffer = b;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b != nullptr ? b->name : 0);
    return true;
}

bool IceGraDeviceGL::setVertexDeclaration(IceGraDevObj* declaration)
{
    Impl& d = *mImpl;
    auto* decl = as<DeclObj>(declaration, &d, GLObj::Kind::Declaration);
    if (!d.created || (declaration != nullptr && decl == nullptr))
    {
        return false;
    }
    d.declaration = decl;
    // The declaration is applied by the next draw's prepareDraw.
    d.layoutDirty = true;
    return true;
}

bool IceGraDeviceGL::setStreamSource(uint32_t stream, IceGraDevObj* vertexBuffer, uint32_t offset,
                                     uint32_t stride)
{
    Impl& d = *mImpl;
    auto* b = as<BufferObj>(vertexBuffer, &d, GLObj::Kind::Buffer);
    // One stream from its start is all the handlers use.
    if (!d.created || stream != 0 || offset != 0 || (vertexBuffer != nullptr && b == nullptr))
    {
        return false;
    }
    d.vertexBuffer = b;
    // A stride of 0 is accepted here, but prepareDraw will not draw with it.
    d.stride = stride;
    d.layoutDirty = true;
    return true;
}

// Only the "vs_" prefix of the profile is checked; the source is compiled as GLSL 3.30 with the
// vertex prelude and epilogue.
IceGraDevObjPtr IceGraDeviceGL::createVertexShader(const std::string& source, const std::string& profile)
{
    // rfind from position 0 matches only at the start, making it a prefix test.
    if (!mImpl->created || profile.rfind("vs_", 0) != 0)
    {
        return nullptr;
    }
    const GLuint name = mImpl->compile(true, source);
    return name != 0 ? std::make_unique<ShaderObj>(mImpl.get(), name, true) : nullptr;
}

// Only the "ps_" prefix of the profile is checked; the source is compiled as GLSL with the pixel
// prelude and epilogue.
IceGraDevObjPtr IceGraDeviceGL::createPixelShader(const std::string& source, const std::string& profile)
{
    if (!mImpl->created || profile.rfind("ps_", 0) != 0)
    {
        return nullptr;
    }
    const GLuint name = mImpl->compile(false, source);
    return name != 0 ? std::make_unique<ShaderObj>(mImpl.get(), name, false) : nullptr;
}

bool IceGraDeviceGL::setVertexShader(IceGraDevObj* shader)
{
    Impl& d = *mImpl;
    auto* s = as<ShaderObj>(shader, &d, GLObj::Kind::Shader);
    // A null shader unbinds; a pixel shader or a foreign object is refused.
    if (!d.created || (shader != nullptr && (s == nullptr || !s->vertex)))
    {
        return false;
    }
    d.vertexShader = s;
    return true;
}

bool IceGraDeviceGL::setPixelShader(IceGraDevObj* shader)
{
    Impl& d = *mImpl;
    auto* s = as<ShaderObj>(shader, &d, GLObj::Kind::Shader);
    // A null shader unbinds; a vertex shader or a foreign object is refused.
    if (!d.created || (shader != nullptr && (s == nullptr || s->vertex)))
    {
        return false;
    }
    d.pixelShader = s;
    return true;
}

// Writes only the shadow copy, which reaches the programs at the next draw. Start 8 with count 4
// copies registers 8 and 9 and drops the other two.
void IceGraDeviceGL::setVertexShaderConstantF(uint32_t start, const float* values, uint32_t count)
{
    Impl& d = *mImpl;
    for (uint32_t i = 0; i < count && start + i < kConstantRegisters; ++i)
    {
        std::memcpy(d.constants[start + i], values + i * 4, sizeof(d.constants[0]));
    }
}

// Draws from the bound vertex buffer after prepareDraw; a draw that fails setup or reads past the
// buffer is skipped without notice.
void IceGraDeviceGL::drawPrimitive(Primitive type, uint32_t startVertex, uint32_t primitiveCount)
{
    Impl& d = *mImpl;
    if (!d.created || !d.prepareDraw())
    {
        return;
    }
    const uint64_t count = vertexCountOf(type, primitiveCount);
    // A buffer of 960 bytes with stride 24 holds 40 vertices: 13 triangles (39 vertices) from
    // vertex 1 fit, but from vertex 2 they need 42 and are refused.
    if (count == 0 || startVertex + count > d.vertexBuffer->length / d.stride)
    {
        return;
    }
    glDrawArrays(primitiveMode(type), static_cast<GLint>(startVertex), static_cast<GLsizei>(count));
}

// minIndex and vertexCount are not used: only the index range is checked, not which vertices the
// indices reach.
void IceGraDeviceGL::drawIndexedPrimitive(Primitive type, int32_t baseVertex, uint32_t /*minIndex*/,
                                          uint32_t /*vertexCount*/, uint32_t startIndex,
                                          uint32_t primitiveCount)
{
    Impl& d = *mImpl;
    if (!d.created || d.indexBuffer == nullptr || !d.prepareDraw())
    {
        return;
    }
    const uint32_t indexSize = d.indexBuffer->is32 ? 4 : 2;
    const uint64_t count = vertexCountOf(type, primitiveCount);
    // Refused when the indices needed run past the buffer; the check is done in 64 bits.
    if (count == 0 || startIndex + count > d.indexBuffer->length / indexSize)
    {
        return;
    }
    // The offset is in bytes: 16-bit indices from index 6 start at byte 12. baseVertex is added to
    // every index read.
    glDrawElementsBaseVertex(primitiveMode(type), static_cast<GLsizei>(count),
                             indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(static_cast<uintptr_t>(startIndex) * indexSize),
                             baseVertex);
}

// `dynamic` and `renderTarget` are not used: any texture may be locked or given a surface. Zero
// sizes and sizes over the OpenGL maximum give null.
IceGraDevObjPtr IceGraDeviceGL::createTexture(uint32_t width, uint32_t height, bool /*dynamic*/,
                                              bool /*renderTarget*/)
{
    if (!mImpl->created || width == 0 || height == 0)
    {
        return nullptr;
    }
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (width > static_cast<uint32_t>(maxSize) || height > static_cast<uint32_t>(maxSize))
    {
        return nullptr;
    }
    clearErrors();
    GLuint name = 0;
    glGenTextures(1, &name);
    glActiveTexture(GL_TEXTURE0 + kScratchUnit);
    glBindTexture(GL_TEXTURE_2D, name);
    // A single level, so the texture is complete whatever filter a sampler sets.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // A texture starts transparent. The zeros come from calloc, whose large blocks are fresh pages nobody
    // writes; without data GL would leave the contents undefined.
    const std::unique_ptr<void, decltype(&std::free)> zeros(std::calloc(size_t{width} * height, 4),
                                                            &std::free);
    if (!zeros)
    {
        glDeleteTextures(1, &name);
        return nullptr;
    }
    // Tightly packed rows; 4-byte pixels mean alignment 4 never adds padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Rows go up in the order they come, so row 0 of the texture is the top row of the picture.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
                 GL_BGRA, GL_UNSIGNED_BYTE, zeros.get());
    if (glGetError() != GL_NO_ERROR)
    {
        glDeleteTextures(1, &name);
        return nullptr;
    }
    return std::make_unique<TextureObj>(mImpl.get(), name, width, height);
}

// Accepts only a non-empty rectangle inside the texture. Left 10 and right 42 give width 32 and a
// pitch of 32 × 4 = 128 bytes.
bool IceGraDeviceGL::lockRect(IceGraDevObj& texture, int32_t left, int32_t top, int32_t right, int32_t bottom,
                              uint8_t*& bits, uint32_t& pitch)
{
    auto* t = as<TextureObj>(&texture, mImpl.get(), GLObj::Kind::Texture);
    if (t == nullptr || t->locked || left < 0 || top < 0 || right <= left || bottom <= top ||
        static_cast<uint32_t>(right) > t->width || static_cast<uint32_t>(bottom) > t->height)
    {
        return false;
    }
    t->lockLeft = left;
    t->lockTop = top;
    t->lockWidth = right - left;
    t->lockHeight = bottom - top;
    // The staging copy starts with undefined contents; the whole rectangle is uploaded at unlock.
    t->staging.resize(static_cast<size_t>(t->lockWidth) * static_cast<size_t>(t->lockHeight) * 4u);
    t->locked = true;
    bits = t->staging.data();
    pitch = static_cast<uint32_t>(t->lockWidth) * 4u;
    return true;
}

// Uploads the locked rectangle and frees its staging memory.
void IceGraDeviceGL::unlockRect(IceGraDevObj& texture)
{
    auto* t = as<TextureObj>(&texture, mImpl.get(), GLObj::Kind::Texture);
    if (t == nullptr || !t->locked)
    {
        return;
    }
    t->locked = false;
    glActiveTexture(GL_TEXTURE0 + kScratchUnit);
    glBindTexture(GL_TEXTURE_2D, t->name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Row lockTop of the staging copy lands on texture row lockTop, so uploads keep row 0 at the
    // top.
    glTexSubImage2D(GL_TEXTURE_2D, 0, t->lockLeft, t->lockTop, t->lockWidth, t->lockHeight, GL_BGRA,
                    GL_UNSIGNED_BYTE, t->staging.data());
    std::vector<uint8_t>().swap(t->staging);
}

// Binds on the stage's own unit, whose sampler object stays bound; null unbinds the stage.
bool IceGraDeviceGL::setTexture(uint32_t stage, IceGraDevObj* texture)
{
    Impl& d = *mImpl;
    auto* t = as<TextureObj>(texture, &d, GLObj::Kind::Texture);
    if (!d.created || stage >= kStages || (texture != nullptr && t == nullptr))
    {
        return false;
    }
    d.textures[stage] = t;
    glActiveTexture(GL_TEXTURE0 + stage);
    glBindTexture(GL_TEXTURE_2D, t != nullptr ? t->name : 0);
    return true;
}

// Both interpretations of `value` are worked out, and the state picks one: kFilterLinear gives
// linear filtering, anything else nearest; kAddressClamp gives clamp to edge, anything else
// repeat.
void IceGraDeviceGL::setSamplerState(uint32_t sampler, SamplerState state, uint32_t value)
{
    Impl& d = *mImpl;
    if (!d.created || sampler >= kStages)
    {
        return;
    }
    const GLint filter = value == kFilterLinear ? GL_LINEAR : GL_NEAREST;
    const GLint address = value == kAddressClamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    switch (state)
    {
        case SamplerState::MinFilter:
            glSamplerParameteri(d.samplers[sampler], GL_TEXTURE_MIN_FILTER, filter);
            break;
        case SamplerState::MagFilter:
            glSamplerParameteri(d.samplers[sampler], GL_TEXTURE_MAG_FILTER, filter);
            break;
        case SamplerState::AddressU:
            glSamplerParameteri(d.samplers[sampler], GL_TEXTURE_WRAP_S, address);
            break;
        case SamplerState::AddressV:
            glSamplerParameteri(d.samplers[sampler], GL_TEXTURE_WRAP_T, address);
            break;
    }
}

// Makes a new framebuffer drawing into the texture's single level; an incomplete framebuffer gives
// null.
IceGraDevObjPtr IceGraDeviceGL::getSurfaceLevel(IceGraDevObj& texture)
{
    Impl& d = *mImpl;
    auto* t = as<TextureObj>(&texture, &d, GLObj::Kind::Texture);
    if (!d.created || t == nullptr)
    {
        return nullptr;
    }
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->name, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Restores the binding of the current target, which making the framebuffer had replaced.
    d.bindTarget();
    if (!complete)
    {
        glDeleteFramebuffers(1, &framebuffer);
        return nullptr;
    }
    return std::make_unique<SurfaceObj>(&d, framebuffer, t->width, t->height);
}

// A 24-bit depth, 8-bit stencil renderbuffer; zero sizes and sizes over the OpenGL maximum give
// null.
IceGraDevObjPtr IceGraDeviceGL::createDepthStencilSurface(uint32_t width, uint32_t height)
{
    if (!mImpl->created || width == 0 || height == 0)
    {
        return nullptr;
    }
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (width > static_cast<uint32_t>(maxSize) || height > static_cast<uint32_t>(maxSize))
    {
        return nullptr;
    }
    clearErrors();
    GLuint renderbuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(width),
                          static_cast<GLsizei>(height));
    if (glGetError() != GL_NO_ERROR)
    {
        glDeleteRenderbuffers(1, &renderbuffer);
        return nullptr;
    }
    return std::make_unique<DepthObj>(mImpl.get(), renderbuffer);
}

// As in Direct3D, a new target brings a viewport and a scissor rectangle over all of it.
bool IceGraDeviceGL::setRenderTarget(IceGraDevObj* surface)
{
    Impl& d = *mImpl;
    auto* gl = dynamic_cast<GLObj*>(surface);
    // Only a render-target surface or a back-buffer wrapper of this device is accepted; null is
    // refused.
    if (!d.created || gl == nullptr || gl->owner() != &d ||
        (gl->kind() != GLObj::Kind::Surface && gl->kind() != GLObj::Kind::BackBuffer))
    {
        return false;
    }
    d.target = gl->kind() == GLObj::Kind::Surface ? static_cast<SurfaceObj*>(gl) : nullptr;
    d.bindTarget();
    uint32_t w = 0;
    uint32_t h = 0;
    d.targetSize(w, h);
    d.viewport[0] = d.viewport[1] = 0;
    d.viewport[2] = w;
    d.viewport[3] = h;
    d.applyViewport();
    d.scissor[0] = d.scissor[1] = 0;
    d.scissor[2] = static_cast<int32_t>(w);
    d.scissor[3] = static_cast<int32_t>(h);
    d.applyScissor();
    // The cull winding is applied again because the flip may have changed with the target.
    d.applyCull();
    return true;
}

bool IceGraDeviceGL::setDepthStencilSurface(IceGraDevObj* surface)
{
    Impl& d = *mImpl;
    auto* gl = dynamic_cast<GLObj*>(surface);
    // Null is accepted and means the window's own depth buffer.
    if (!d.created || (gl != nullptr && gl->owner() != &d))
    {
        return false;
    }
    if (gl != nullptr && gl->kind() != GLObj::Kind::DepthSurface && gl->kind() != GLObj::Kind::AutoDepth)
    {
        return false;
    }
    // An AutoDepth wrapper is treated like null.
    d.depth = gl != nullptr && gl->kind() == GLObj::Kind::DepthSurface ? static_cast<DepthObj*>(gl) : nullptr;
    // The window's framebuffer has its own depth buffer; a render target takes the one given.
    if (d.target != nullptr)
    {
        // Attaches to the currently bound framebuffer, the target's; 0 detaches.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  d.depth != nullptr ? d.depth->renderbuffer : 0);
    }
    return true;
}

// Links the pair ahead of drawing and reports whether it links; the outcome is cached like a
// draw's.
bool IceGraDeviceGL::linkProgram(IceGraDevObj& vertexShader, IceGraDevObj& pixelShader)
{
    Impl& d = *mImpl;
    auto* vs = as<ShaderObj>(&vertexShader, &d, GLObj::Kind::Shader);
    auto* ps = as<ShaderObj>(&pixelShader, &d, GLObj::Kind::Shader);
    return d.created && vs != nullptr && ps != nullptr && vs->vertex && !ps->vertex &&
           d.program(*vs, *ps) != nullptr;
}

// Reads a rectangle of the current target, given from the top-left, into `out` as BGRA rows, top
// row first and tightly packed. A rectangle outside the target gives false.
bool IceGraDeviceGL::readPixels(int32_t x, int32_t y, int32_t width, int32_t height,
                                std::vector<uint8_t>& out)
{
    Impl& d = *mImpl;
    uint32_t w = 0;
    uint32_t h = 0;
    if (!d.created)
    {
        return false;
    }
    d.targetSize(w, h);
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || int64_t{x} + width > w || int64_t{y} + height > h)
    {
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(width) * 4u;
    out.resize(rowBytes * static_cast<size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    // glY converts the top-left rectangle into OpenGL's rows.
    glReadPixels(x, static_cast<GLint>(d.glY(y, height)), width, height, GL_BGRA, GL_UNSIGNED_BYTE,
                 out.data());
    // OpenGL hands rows up from its bottom row, which is the top row only in a render target.
    if (!d.flipped())
    {
        // The rows are reversed in place: with 5 rows, 0 swaps with 4 and 1 with 3, and row 2
        // stays.
        for (int32_t row = 0; row < height / 2; ++row)
        {
            std::swap_ranges(out.begin() + static_cast<ptrdiff_t>(row * rowBytes),
                             out.begin() + static_cast<ptrdiff_t>((row + 1) * rowBytes),
                             out.begin() + static_cast<ptrdiff_t>((height - 1 - row) * rowBytes));
        }
    }
    return true;
}
