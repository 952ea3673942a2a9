#pragma once

#include "engine/core/IceShared.h"
#include "engine/platform/host/IceHostWindow.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// The program's one top-level window. It is made at the placement kept in the per-user settings, writes the
/// placement back whenever the player asks to close it, and turns the window's events into the input
/// engine's key, text and mouse events. Resizes and the windowed/full-screen switch reach the graphics side
/// as device resets; closing only asks the game, and destroying the window ends the main loop. Main thread
/// only.
class IceSFrameWindow : public IceTSingleton<IceSFrameWindow>
{
public:
    /// What the window asks of the graphics side, which lives in a layer above this one and installs itself
    /// at start-up (setDisplay). Without it resets go nowhere and positions are taken from the client size.
    class IceDisplay
    {
    public:
        virtual ~IceDisplay() = default;

        /// A new empty recording buffer holding only a reset to `width` × `height` (`windowed` 1 windowed, 0
        /// full screen), handed over and executed at once, between frames.
        virtual void resetDevice(int32_t width, int32_t height, uint8_t windowed) = 0;
        /// The back buffer's current size; false when there is no device yet.
        [[nodiscard]] virtual bool backBufferSize(int32_t& width, int32_t& height) const = 0;
    };

    /// Caption of the window.
    static constexpr const char* kTitle = "Varnholt";
    /// Names and defaults of the placement values in the settings store: the client area's position and
    /// size, so that a window manager's frame, whatever its size, is never taken into the next start's
    /// window.
    static constexpr const char* kPosXName = "WinPosX";
    static constexpr const char* kPosYName = "WinPosY";
    static constexpr const char* kWidthName = "WinWidth";
    static constexpr const char* kHeightName = "WinHeight";
    static constexpr IceHostRect kDefaultPlacement = {0, 0, 1024, 700};
    /// The smallest stored client size a window is made with, unless the desktop is smaller: the logical
    /// screen, 400 × 240 pixels, at scale 1.
    static constexpr int32_t kMinClientWidth = 400;
    static constexpr int32_t kMinClientHeight = 240;
    /// The largest client side made when the desktop's size is unknown, in pixels.
    static constexpr int32_t kMaxClientSide = 16384;
    /// Caption of the box shown when the window cannot be made, whose text is the system's reason.
    static constexpr const char* kWindowErrorCaption = "Create window error";
    /// Start of the line written when there is no display to put a window on; the system's reason follows.
    static constexpr const char* kNoDisplayMessage = "cannot open a display";
    /// Wheel amount of one notch, as the key-and-mouse messages this engine grew up with report it.
    static constexpr int32_t kWheelDelta = 120;
    /// Cursor indices 0..7 pick a shape (IceHostWindow::setCursor); larger ones set nothing.
    static constexpr int32_t kCursorCount = 8;
    static constexpr int32_t kVkF11 = 122;

    /// Window mode, process-wide: the game writes the requests, the main loop applies them once a turn.
    /// 1 windowed, 0 full screen.
    inline static uint8_t s_isWindowed = 1;
    inline static uint8_t s_wantWindowed = 1;
    /// Set to ask for s_wantWindowed.
    inline static uint8_t s_modeRequest = 0;
    /// Set to ask for a client size of s_requestWidth × s_requestHeight.
    inline static uint8_t s_sizeRequest = 0;
    inline static uint16_t s_requestWidth = 0;
    inline static uint16_t s_requestHeight = 0;

    /// Takes the host that makes the real window, and the settings file the placement lives in (empty: none,
    /// the defaults are used and nothing is written). The window-mode values start over.
    IceSFrameWindow(std::unique_ptr<IceHostWindow> host, std::string settingsPath);
    ~IceSFrameWindow() override;
    IceSFrameWindow(const IceSFrameWindow&) = delete;
    IceSFrameWindow& operator=(const IceSFrameWindow&) = delete;

    /// Reads the placement and makes and shows the window: fixed-size while the store platform is present,
    /// resizable otherwise. Returns false when it cannot: without a display to put it on, one line on the
    /// standard error stream says so with the system's reason; otherwise the error box shows the reason.
    /// Once only.
    [[nodiscard]] bool createWindow();
    /// Writes the restored placement (also while maximised or full screen) to the settings. A file that
    /// cannot be written is said once, on the standard error stream, and otherwise ignored.
    void savePlacement();
    /// Handles every pending window event.
    void dispatchEvents();
    /// Handles one window event, as the window's own message handling does.
    void handleEvent(const IceHostWindowEvent& event);
    /// Applies a pending mode request and a pending size request, and clears both.
    void applyWindowMode();
    /// Destroys the window, which posts the quit that ends the main loop. Nothing when there is none.
    void destroyWindow();
    /// Sets the cursor shape (kCursorCount); the widget engine calls it.
    void setCursorIndex(int32_t index);

    bool hasWindow() const;
    int32_t cursorIndex() const;
    IceHostWindow& host() const;

    /// Borrowed and process-wide; null for none. Set by the graphics side's start-up.
    static void setDisplay(IceDisplay* display);
    static IceDisplay* display();

    /// A stored client rectangle made usable: its size at least kMinClientWidth × kMinClientHeight (or the
    /// desktop, when that is smaller), then moved and shrunk as little as needed to lie inside `desktop`. An
    /// empty desktop only keeps the size between the minimum and kMaxClientSide.
    static IceHostRect clampToDesktop(IceHostRect rect, const IceHostRect& desktop);
    /// Where a size request puts the window: its client area of `width` × `height` centred on the work
    /// area's size (not its origin), in 16-bit arithmetic, with the frame around it and the frame's top-left
    /// kept on the screen.
    static IceHostRect sizeRequestRect(const IceHostRect& workArea, const IceHostFrameBorders& borders,
                                       int32_t width, int32_t height);
    /// A composition's selection, from characters to UTF-16 units: the range when it is not empty,
    /// otherwise a caret after the whole text.
    static void compositionSelection(const std::string& utf8, int32_t start, int32_t length,
                                     int32_t& selectionStart, int32_t& selectionLength);
    /// A client point as an event position: from the back buffer's centre, y upwards.
    void eventPosition(int32_t x, int32_t y, float& outX, float& outY) const;

private:
    struct IceImpl;

    void resetDevice(int32_t width, int32_t height);
    void onClose();
    void onResized(int32_t width, int32_t height);
    void noteRestoredRect();
    void onKeyDown(const IceHostWindowEvent& event);
    void onTextEditing(const IceHostWindowEvent& event);
    void onMouse(const IceHostWindowEvent& event);
    void onDrop(const IceHostWindowEvent& event);
    void switchMode();
    void pushMouse(int32_t kind, const IceHostWindowEvent& event, float dx, float dy,
                   std::vector<std::string> files = {});

    std::unique_ptr<IceImpl> mImpl;
};
