#pragma once

// What the frame window asks of the operating system: one top-level window with an OpenGL context, its
// placement, the desktop it sits on, and its events in the engine's vocabulary (virtual-key numbers, key
// modifier bits 1 Shift / 2 Ctrl / 4 Alt, client pixels with y downwards). Nothing of the library behind it
// crosses this line.

#include <cstdint>
#include <string>

/// Screen pixels; a window's rectangle includes its frame.
struct IceHostRect
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    bool operator==(const IceHostRect&) const = default;
};

/// Thickness of the window frame on each side (the title bar is part of the top), in pixels.
struct IceHostFrameBorders
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct IceHostWindowEvent
{
    enum class Kind : int32_t
    {
        /// The player asked to close the window (its close button, or the session asking the program to end).
        Close,
        /// The client area's size changed: width, height.
        Resized,
        /// The window moved on the screen.
        Moved,
        FocusGained,
        FocusLost,
        /// A key went down (also when held and repeating): virtualKey, 0 for a key without a number.
        KeyDown,
        /// Typed text (UTF-8), one character or a composition's result.
        TextInput,
        /// The composition (IME) text so far; empty when the composition ended. editStart and editLength
        /// give the selected part in characters (code points), editLength 0 when nothing is selected.
        TextEditing,
        MouseMove,
        /// button: 0 left, 1 middle, 2 right.
        MouseButtonDown,
        MouseButtonUp,
        /// wheel: notches, positive away from the player.
        MouseWheel,
        /// Files (or nothing that is a file) are about to be dropped.
        DropBegin,
        /// One dropped file's path (UTF-8) in text.
        DropFile,
        /// The drop is complete; x, y hold the pointer.
        DropComplete,
    };

    Kind kind = Kind::Close;
    int32_t virtualKey = 0;
    /// Key modifiers held at the event: OR of 1 Shift, 2 Ctrl, 4 Alt.
    int32_t modifiers = 0;
    /// TextInput only: false when the text came from a key chord (Ctrl, or left Alt) rather than typing.
    bool typing = true;
    int32_t button = 0;
    /// Client pixels from the top-left.
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    float wheel = 0.0f;
    std::string text;
    int32_t editStart = 0;
    int32_t editLength = 0;
};

/// How the window is made.
struct IceHostWindowParams
{
    std::string title;
    /// The client area: the frame the window manager adds lies around it.
    IceHostRect rect;
    /// False gives a fixed-size window without a resize frame or minimise and maximise boxes.
    bool resizable = true;
    /// Made covering the desktop as it is (the monitor's mode unchanged), never shown as a window first;
    /// `rect` is then where the window goes when it leaves full screen.
    bool fullScreen = false;
};

/// Why a window could not be made.
enum class IceHostWindowStatus : int32_t
{
    Ok,
    /// The windowing system cannot be reached.
    SystemFailed,
    /// The window or its OpenGL context could not be made.
    WindowFailed,
};

/// The operating-system side of the frame window. Every operation but making the window has a harmless
/// default (no events, a frameless window that stays where it is), so a stand-in writes only what it has.
/// Main thread only.
class IceHostWindow
{
public:
    /// Desktop area of the defaults: a common full-HD screen.
    static constexpr IceHostRect kDefaultDesktop = {0, 0, 1920, 1080};

    virtual ~IceHostWindow() = default;

    /// Makes and shows the window; on failure writes the system's reason to `error`.
    [[nodiscard]] virtual IceHostWindowStatus createWindow(const IceHostWindowParams& params,
                                                           std::string& error) = 0;
    /// Destroys the window; nothing when there is none.
    virtual void destroyWindow() {}

    /// The next event, false when none is pending.
    [[nodiscard]] virtual bool pollEvent(IceHostWindowEvent& out)
    {
        (void)out;
        return false;
    }

    /// The desktop without task bars and panels, of the screen the window is on.
    virtual IceHostRect usableDesktop() const { return kDefaultDesktop; }
    virtual IceHostFrameBorders frameBorders() const { return {}; }
    /// The window's rectangle, frame included.
    virtual IceHostRect windowRect() const = 0;
    /// Moves and sizes the window, frame included, keeping its place among other windows.
    virtual void setWindowRect(const IceHostRect& rect) = 0;
    virtual bool isMaximized() const { return false; }
    virtual bool isMinimized() const { return false; }
    /// Maximises the window.
    virtual void maximize() {}
    /// Brings a minimised or maximised window back to its restored size, shown.
    virtual void restore() {}

    /// Keeps mouse events coming while a button is held, also outside the window.
    virtual void setCapture(bool captured) { (void)captured; }
    /// Shows cursor shape `shape`: 0 arrow, 1 I-beam, 2 size west-east, 3 size north-east/south-west, 4 size
    /// north-south, 5 size north-west/south-east, 6 hand, 7 no-entry.
    virtual void setCursor(int32_t shape) { (void)shape; }
    /// The pointer in client pixels.
    virtual void mousePosition(int32_t& x, int32_t& y) const
    {
        x = 0;
        y = 0;
    }
};

/// A window that exists only as its rectangle, for programs and tests that run without a display: it is
/// always made and never sends an event.
class IceHostWindowNull final : public IceHostWindow
{
public:
    IceHostWindowStatus createWindow(const IceHostWindowParams& params, std::string& error) override
    {
        (void)error;
        // Frameless: the client area is the window.
        mRect = params.rect;
        return IceHostWindowStatus::Ok;
    }
    IceHostRect windowRect() const override { return mRect; }
    void setWindowRect(const IceHostRect& rect) override { mRect = rect; }

private:
    IceHostRect mRect;
};
