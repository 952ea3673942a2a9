#include "engine/platform/host/sdl/IceHostWindowSDL.h"

#include "engine/platform/host/sdl/IceHostKeysSDL.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <array>
#include <deque>
#include <string>

namespace
{
using Kind = IceHostWindowEvent::Kind;

SDL_Window* sWindow = nullptr;
bool sDriverHeld = false;

constexpr SDL_SystemCursor kCursorShapes[] = {
    SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_IBEAM,  SDL_SYSTEM_CURSOR_SIZEWE,
    SDL_SYSTEM_CURSOR_SIZENESW, SDL_SYSTEM_CURSOR_SIZENS, SDL_SYSTEM_CURSOR_SIZENWSE,
    SDL_SYSTEM_CURSOR_HAND,     SDL_SYSTEM_CURSOR_NO,
};
constexpr int32_t kCursorShapeCount = static_cast<int32_t>(std::size(kCursorShapes));

// Left, middle and right, as the window's button numbers 0, 1, 2.
int32_t windowButton(uint8_t sdlButton)
{
    switch (sdlButton)
    {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_MIDDLE:
            return 1;
        case SDL_BUTTON_RIGHT:
            return 2;
        default:
            return -1;
    }
}

int32_t windowEventsFromSDL(const SDL_WindowEvent& window, IceHostWindowEvent& out)
{
    switch (window.event)
    {
        case SDL_WINDOWEVENT_CLOSE:
            out.kind = Kind::Close;
            return 1;
        // Reported for every change of size, whoever made it; the plain resize event only for the player's.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            out.kind = Kind::Resized;
            out.width = window.data1;
            out.height = window.data2;
            return 1;
        case SDL_WINDOWEVENT_MOVED:
            out.kind = Kind::Moved;
            return 1;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            out.kind = Kind::FocusGained;
            return 1;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            out.kind = Kind::FocusLost;
            return 1;
        default:
            return 0;
    }
}

int32_t mouseEventsFromSDL(const SDL_Event& event, uint16_t sdlKeymod, IceHostWindowEvent& out)
{
    out.modifiers = iceKeyModifiersFromSDL(sdlKeymod);
    switch (event.type)
    {
        case SDL_MOUSEMOTION:
            out.kind = Kind::MouseMove;
            out.x = event.motion.x;
            out.y = event.motion.y;
            return 1;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            out.kind = event.type == SDL_MOUSEBUTTONDOWN ? Kind::MouseButtonDown : Kind::MouseButtonUp;
            out.button = windowButton(event.button.button);
            out.x = event.button.x;
            out.y = event.button.y;
            return out.button < 0 ? 0 : 1;
        case SDL_MOUSEWHEEL:
            out.kind = Kind::MouseWheel;
            out.wheel = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.preciseY
                                                                        : event.wheel.preciseY;
            out.x = event.wheel.mouseX;
            out.y = event.wheel.mouseY;
            return out.wheel == 0.0f ? 0 : 1;
        default:
            return 0;
    }
}

void freeEventCopies(SDL_Event& event)
{
    if (event.type == SDL_DROPFILE || event.type == SDL_DROPTEXT)
    {
        SDL_free(event.drop.file);
    }
    else if (event.type == SDL_TEXTEDITING_EXT)
    {
        SDL_free(event.editExt.text);
    }
}

/// Video drivers that show nothing on a screen: taken only when asked for by name (SDL_VIDEODRIVER), as the
/// tests do, never as a fallback for a display that cannot be reached.
bool isHeadlessDriver(const char* name)
{
    return SDL_strcmp(name, "offscreen") == 0 || SDL_strcmp(name, "dummy") == 0 ||
           SDL_strcmp(name, "evdev") == 0;
}

/// Starts SDL's video side on a driver that shows a window. Without a driver named by the user, every
/// driver but the headless ones is tried in SDL's order; the error then holds each one's reason.
bool startVideo(std::string& error)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 || SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr)
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            error = SDL_GetError();
            return false;
        }
        return true;
    }
    error.clear();
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
    {
        const char* name = SDL_GetVideoDriver(i);
        if (name == nullptr || isHeadlessDriver(name))
        {
            continue;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, name);
        const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        if (started)
        {
            return true;
        }
        error += error.empty() ? "" : "; ";
        error += SDL_GetError();
    }
    if (error.empty())
    {
        error = "no video driver that shows a window";
    }
    return false;
}

/// Paints the new window black once, so it does not show whatever was under it until the first frame is
/// presented. Goes through SDL's loader so that this layer needs no OpenGL library of its own.
void clearToBlack(SDL_Window* window)
{
    using ClearColorFn = void (*)(float, float, float, float);
    using ClearFn = void (*)(unsigned int);
    constexpr unsigned int kColourBufferBit = 0x4000;
    auto clearColor = reinterpret_cast<ClearColorFn>(SDL_GL_GetProcAddress("glClearColor"));
    auto clear = reinterpret_cast<ClearFn>(SDL_GL_GetProcAddress("glClear"));
    if (clearColor == nullptr || clear == nullptr)
    {
        return;
    }
    clearColor(0.0f, 0.0f, 0.0f, 1.0f);
    clear(kColourBufferBit);
    SDL_GL_SwapWindow(window);
}

class IceHostWindowSDL final : public IceHostWindow
{
public:
    IceHostWindowSDL() = default;

    ~IceHostWindowSDL() override
    {
        for (SDL_Cursor* cursor : mCursors)
        {
            if (cursor != nullptr)
            {
                SDL_FreeCursor(cursor);
            }
        }
        if (mContext != nullptr)
        {
            SDL_GL_MakeCurrent(mWindow, nullptr);
            SDL_GL_DeleteContext(mContext);
        }
        if (mWindow != nullptr)
        {
            SDL_DestroyWindow(mWindow);
        }
        if (sWindow == mWindow)
        {
            sWindow = nullptr;
        }
        // SDL's video side and the OpenGL driver stay for the rest of the process (createWindow).
    }

    IceHostWindowStatus createWindow(const IceHostWindowParams& params, std::string& error) override
    {
        if (mWindow != nullptr)
        {
            error = "The window exists.";
            return IceHostWindowStatus::WindowFailed;
        }
        // The close button only asks the game; SDL must not turn it into a request to quit as well.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        // Compositions longer than an event's fixed text arrive whole instead of cut off.
        SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
        if (!startVideo(error))
        {
            return IceHostWindowStatus::SystemFailed;
        }
        // SDL unloads the OpenGL driver with the last window that used it. Held once more, it stays for the
        // process: a window made again (tests do) does not load it anew, and the driver's lasting allocations
        // stay attributable to it in leak reports instead of to an unloaded module.
        if (!sDriverHeld && SDL_GL_LoadLibrary(nullptr) == 0)
        {
            sDriverHeld = true;
        }

        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        // The frame's size is known only once the window is shown; until then it is taken as none.
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
        if (params.resizable)
        {
            flags |= SDL_WINDOW_RESIZABLE;
        }
        if (params.fullScreen)
        {
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        }
        mWindow = SDL_CreateWindow(params.title.c_str(), params.rect.x, params.rect.y, params.rect.width,
                                   params.rect.height, flags);
        if (mWindow == nullptr)
        {
            error = SDL_GetError();
            return IceHostWindowStatus::WindowFailed;
        }
        mContext = SDL_GL_CreateContext(mWindow);
        if (mContext == nullptr || SDL_GL_MakeCurrent(mWindow, mContext) != 0)
        {
            error = SDL_GetError();
            return IceHostWindowStatus::WindowFailed;
        }
        mWindowId = SDL_GetWindowID(mWindow);
        sWindow = mWindow;
        clearToBlack(mWindow);
        // Made at the client rectangle asked for; the window manager puts its frame around it. Some place the
        // frame, not the client area, at the position asked for while mapping; once shown the frame is known
        // and the client area is put back where it belongs.
        SDL_ShowWindow(mWindow);
        if (!params.fullScreen)
        {
            SDL_SetWindowPosition(mWindow, params.rect.x, params.rect.y);
        }
        return IceHostWindowStatus::Ok;
    }

    void destroyWindow() override
    {
        if (mWindow != nullptr && !mClosed)
        {
            SDL_HideWindow(mWindow);
            SDL_CaptureMouse(SDL_FALSE);
            mClosed = true;
            mPending.clear();
        }
    }

    bool pollEvent(IceHostWindowEvent& out) override
    {
        if (mWindow == nullptr || mClosed)
        {
            return false;
        }
        SDL_Event event;
        while (mPending.empty() && SDL_PollEvent(&event) != 0)
        {
            std::array<IceHostWindowEvent, kMaxEventsFromSDL> translated;
            const bool forThisWindow = isForThisWindow(event);
            const int32_t count =
                forThisWindow ? iceHostWindowEventsFromSDL(event, static_cast<uint16_t>(SDL_GetModState()),
                                                           translated.data())
                              : 0;
            freeEventCopies(event);
            for (int32_t i = 0; i < count; ++i)
            {
                if (translated[i].kind == Kind::DropComplete)
                {
                    mousePosition(translated[i].x, translated[i].y);
                }
                mPending.push_back(std::move(translated[i]));
            }
        }
        if (mPending.empty())
        {
            return false;
        }
        out = std::move(mPending.front());
        mPending.pop_front();
        return true;
    }

    IceHostRect usableDesktop() const override
    {
        const int display = mWindow != nullptr ? SDL_GetWindowDisplayIndex(mWindow) : 0;
        SDL_Rect bounds;
        if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &bounds) != 0)
        {
            return kDefaultDesktop;
        }
        return {bounds.x, bounds.y, bounds.w, bounds.h};
    }

    IceHostFrameBorders frameBorders() const override
    {
        IceHostFrameBorders borders;
        if (mWindow == nullptr || SDL_GetWindowBordersSize(mWindow, &borders.top, &borders.left,
                                                           &borders.bottom, &borders.right) != 0)
        {
            return {};
        }
        return borders;
    }

    // SDL places and sizes the client area; the frame lies around it.
    IceHostRect windowRect() const override
    {
        if (mWindow == nullptr)
        {
            return {};
        }
        IceHostRect rect;
        SDL_GetWindowPosition(mWindow, &rect.x, &rect.y);
        SDL_GetWindowSize(mWindow, &rect.width, &rect.height);
        const IceHostFrameBorders borders = frameBorders();
        return {rect.x - borders.left, rect.y - borders.top, rect.width + borders.left + borders.right,
                rect.height + borders.top + borders.bottom};
    }

    void setWindowRect(const IceHostRect& rect) override
    {
        if (mWindow == nullptr)
        {
            return;
        }
        const IceHostFrameBorders borders = frameBorders();
        const int width = rect.width - borders.left - borders.right;
        const int height = rect.height - borders.top - borders.bottom;
        SDL_SetWindowPosition(mWindow, rect.x + borders.left, rect.y + borders.top);
        SDL_SetWindowSize(mWindow, width > 1 ? width : 1, height > 1 ? height : 1);
    }

    bool isMaximized() const override
    {
        return mWindow != nullptr && (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_MAXIMIZED) != 0;
    }

    bool isMinimized() const override
    {
        return mWindow != nullptr && (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_MINIMIZED) != 0;
    }

    void maximize() override
    {
        if (mWindow != nullptr)
        {
            SDL_MaximizeWindow(mWindow);
        }
    }

    void restore() override
    {
        if (mWindow != nullptr)
        {
            SDL_RestoreWindow(mWindow);
            SDL_RaiseWindow(mWindow);
        }
    }

    void setCapture(bool captured) override { SDL_CaptureMouse(captured ? SDL_TRUE : SDL_FALSE); }

    void setCursor(int32_t shape) override
    {
        if (shape < 0 || shape >= kCursorShapeCount)
        {
            return;
        }
        if (mCursors[shape] == nullptr)
        {
            mCursors[shape] = SDL_CreateSystemCursor(kCursorShapes[shape]);
        }
        if (mCursors[shape] != nullptr)
        {
            SDL_SetCursor(mCursors[shape]);
        }
    }

    // The global position: during a drag from another program SDL's own tracking may not have followed.
    void mousePosition(int32_t& x, int32_t& y) const override
    {
        x = 0;
        y = 0;
        if (mWindow == nullptr)
        {
            return;
        }
        int globalX = 0;
        int globalY = 0;
        int windowX = 0;
        int windowY = 0;
        SDL_GetGlobalMouseState(&globalX, &globalY);
        SDL_GetWindowPosition(mWindow, &windowX, &windowY);
        x = globalX - windowX;
        y = globalY - windowY;
    }

private:
    bool isForThisWindow(const SDL_Event& event) const
    {
        switch (event.type)
        {
            case SDL_WINDOWEVENT:
                return event.window.windowID == mWindowId;
            case SDL_KEYDOWN:
                return event.key.windowID == 0 || event.key.windowID == mWindowId;
            default:
                return true;
        }
    }

    SDL_Window* mWindow = nullptr;
    SDL_GLContext mContext = nullptr;
    Uint32 mWindowId = 0;
    bool mClosed = false;
    std::array<SDL_Cursor*, kCursorShapeCount> mCursors = {};
    std::deque<IceHostWindowEvent> mPending;
};
} // namespace

std::unique_ptr<IceHostWindow> iceCreateHostWindowSDL()
{
    return std::make_unique<IceHostWindowSDL>();
}

SDL_Window* iceHostSDLWindow()
{
    return sWindow;
}

void iceHostSDLDrawableSize(SDL_Window* window, int& width, int& height)
{
    width = 0;
    height = 0;
    if (window == nullptr)
    {
        return;
    }
    SDL_GL_GetDrawableSize(window, &width, &height);
#if defined(SDL_VIDEO_DRIVER_X11)
    const char* driver = SDL_GetCurrentVideoDriver();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (driver == nullptr || SDL_strcmp(driver, "x11") != 0 || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_X11)
    {
        return;
    }
    // Taken from the library SDL's own X11 driver has loaded, so the program links nothing more for it.
    using GetGeometry = decltype(&XGetGeometry);
    static const auto getGeometry = []
    {
        void* library = SDL_LoadObject("libX11.so.6");
        return library != nullptr ? reinterpret_cast<GetGeometry>(SDL_LoadFunction(library, "XGetGeometry"))
                                  : nullptr;
    }();
    ::Window root = 0;
    int x = 0;
    int y = 0;
    unsigned int w = 0;
    unsigned int h = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    if (getGeometry != nullptr &&
        getGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &w, &h, &border, &depth) != 0)
    {
        width = static_cast<int>(w);
        height = static_cast<int>(h);
    }
#endif
}

int32_t iceHostWindowEventsFromSDL(const SDL_Event& event, uint16_t sdlKeymod, IceHostWindowEvent* out)
{
    out[0] = IceHostWindowEvent{};
    switch (event.type)
    {
        // Also what the session sends when it wants the program to end: the game is asked like for the
        // button.
        case SDL_QUIT:
            out[0].kind = Kind::Close;
            return 1;
        case SDL_WINDOWEVENT:
            return windowEventsFromSDL(event.window, out[0]);
        case SDL_KEYDOWN:
            out[0].kind = Kind::KeyDown;
            out[0].virtualKey = iceVirtualKeyFromSDLKey(event.key.keysym.sym);
            out[0].modifiers = iceKeyModifiersFromSDL(event.key.keysym.mod);
            // SDL types no character for Tab, which the engine's text fields take as one.
            if (event.key.keysym.sym == SDLK_TAB)
            {
                out[1] = IceHostWindowEvent{};
                out[1].kind = Kind::TextInput;
                out[1].text.assign(1, '\t');
                out[1].typing = iceSDLTextIsTyping(event.key.keysym.mod);
                return 2;
            }
            return 1;
        case SDL_TEXTINPUT:
            out[0].kind = Kind::TextInput;
            out[0].text = event.text.text;
            out[0].typing = iceSDLTextIsTyping(sdlKeymod);
            return 1;
        case SDL_TEXTEDITING:
            out[0].kind = Kind::TextEditing;
            out[0].text = event.edit.text;
            out[0].editStart = event.edit.start;
            out[0].editLength = event.edit.length;
            return 1;
        case SDL_TEXTEDITING_EXT:
            out[0].kind = Kind::TextEditing;
            out[0].text = event.editExt.text != nullptr ? event.editExt.text : "";
            out[0].editStart = event.editExt.start;
            out[0].editLength = event.editExt.length;
            return 1;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
            return mouseEventsFromSDL(event, sdlKeymod, out[0]);
        case SDL_DROPBEGIN:
            out[0].kind = Kind::DropBegin;
            return 1;
        case SDL_DROPFILE:
            out[0].kind = Kind::DropFile;
            out[0].text = event.drop.file != nullptr ? event.drop.file : "";
            return 1;
        case SDL_DROPCOMPLETE:
            out[0].kind = Kind::DropComplete;
            return 1;
        default:
            return 0;
    }
}
