#include "engine/platform/IceSFrameWindow.h"

#include "engine/platform/IceGameHooks.h"
#include "engine/platform/IceProgramMain.h"
#include "engine/platform/IceSInputEng.h"
#include "engine/platform/IceTextConv.h"
#include "engine/platform/host/IceHostMessageBox.h"
#include "engine/platform/host/IceHostSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace
{
using IceMouseEvent = IceSInputEng::IceMouseEvent;
using IceTextEvent = IceSInputEng::IceTextEvent;
using Kind = IceHostWindowEvent::Kind;

IceSFrameWindow::IceDisplay* sDisplay = nullptr;

IceHostRect clientRectOf(const IceHostRect& outer, const IceHostFrameBorders& borders)
{
    return {outer.x + borders.left, outer.y + borders.top, outer.width - borders.left - borders.right,
            outer.height - borders.top - borders.bottom};
}

IceHostRect outerRectOf(const IceHostRect& client, const IceHostFrameBorders& borders)
{
    return {client.x - borders.left, client.y - borders.top, client.width + borders.left + borders.right,
            client.height + borders.top + borders.bottom};
}

int32_t readPlacementValue(const IceHostSettings& settings, const char* name, int32_t fallback)
{
    int32_t value = 0;
    return settings.readInt(name, value) ? value : fallback;
}

/// UTF-16 units of the first `count` code points from `first` on.
int32_t utf16Units(const std::u32string& codePoints, size_t first, size_t count)
{
    int32_t units = 0;
    for (size_t i = first; i < first + count && i < codePoints.size(); ++i)
    {
        units += codePoints[i] > 0xFFFF ? 2 : 1;
    }
    return units;
}
} // namespace

struct IceSFrameWindow::IceImpl
{
    std::unique_ptr<IceHostWindow> host;
    std::string settingsPath;
    bool windowOpen = false;
    int32_t cursorIndex = 0;
    /// Client pixels: the press point while captured, otherwise the last point seen.
    float lastMouseX = 0.0f;
    float lastMouseY = 0.0f;
    uint8_t captured = 0;
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    /// The client area when the window was last neither maximised nor full screen: what the placement keeps.
    IceHostRect restoredRect;
    /// The window's inside, and whether it was maximised, before it went full screen. The inside, not the
    /// frame: a window manager may report the frame late or not at all around a mode switch, and the inside
    /// is what comes back.
    IceHostRect savedClientRect;
    bool savedMaximized = false;
    /// Set once a placement could not be written, so the warning is given once.
    bool placementWarned = false;
    bool composing = false;
    std::vector<std::string> dropFiles;
};

IceSFrameWindow::IceSFrameWindow(std::unique_ptr<IceHostWindow> host, std::string settingsPath)
    : mImpl(std::make_unique<IceImpl>())
{
    mImpl->host = host ? std::move(host) : std::make_unique<IceHostWindowNull>();
    mImpl->settingsPath = std::move(settingsPath);
    s_isWindowed = 1;
    s_wantWindowed = 1;
    s_modeRequest = 0;
    s_sizeRequest = 0;
    s_requestWidth = 0;
    s_requestHeight = 0;
}

IceSFrameWindow::~IceSFrameWindow()
{
    if (mImpl->windowOpen)
    {
        mImpl->host->destroyWindow();
    }
}

bool IceSFrameWindow::createWindow()
{
    if (mImpl->windowOpen)
    {
        return true;
    }
    IceHostRect placement = kDefaultPlacement;
    if (!mImpl->settingsPath.empty())
    {
        IceHostSettings settings(mImpl->settingsPath);
        if (settings.load())
        {
            placement.x = readPlacementValue(settings, kPosXName, placement.x);
            placement.y = readPlacementValue(settings, kPosYName, placement.y);
            placement.width = readPlacementValue(settings, kWidthName, placement.width);
            placement.height = readPlacementValue(settings, kHeightName, placement.height);
        }
    }
    IceHostWindowParams params;
    params.title = kTitle;
    params.rect = clampToDesktop(placement, mImpl->host->usableDesktop());
    params.resizable = iceStartupSettings().storePlatform == 0;
    // The settings' mode from the first picture on: a window that went full screen only once the game had
    // read its settings would show as an empty window first.
    params.fullScreen = !IceGameHooks::get().startsWindowed();

    std::string error;
    const IceHostWindowStatus status = mImpl->host->createWindow(params, error);
    if (status == IceHostWindowStatus::SystemFailed)
    {
        // There is nothing to show a box on.
        std::fprintf(stderr, "%s: %s\n", kNoDisplayMessage, error.c_str());
        return false;
    }
    if (status != IceHostWindowStatus::Ok)
    {
        IceHostShowErrorBox(kWindowErrorCaption, error.c_str());
        return false;
    }
    mImpl->windowOpen = true;
    const IceHostRect rect = mImpl->host->windowRect();
    const IceHostRect client = clientRectOf(rect, mImpl->host->frameBorders());
    // Full screen from the start keeps the placement as the window to come back to, and to save.
    mImpl->savedClientRect = params.fullScreen ? params.rect : client;
    mImpl->restoredRect = mImpl->savedClientRect;
    mImpl->clientWidth = client.width;
    mImpl->clientHeight = client.height;
    s_isWindowed = params.fullScreen ? 0 : 1;
    s_wantWindowed = s_isWindowed;
    return true;
}

void IceSFrameWindow::savePlacement()
{
    if (!mImpl->windowOpen || mImpl->settingsPath.empty())
    {
        return;
    }
    noteRestoredRect();
    const IceHostRect& rect = mImpl->restoredRect;
    IceHostSettings settings(mImpl->settingsPath);
    // Values of others in the same file are kept; an unreadable file is replaced.
    (void)settings.load();
    (void)settings.writeInt(kPosXName, rect.x);
    (void)settings.writeInt(kPosYName, rect.y);
    (void)settings.writeInt(kWidthName, rect.width);
    (void)settings.writeInt(kHeightName, rect.height);
    std::string error;
    if (!settings.save(&error) && !mImpl->placementWarned)
    {
        mImpl->placementWarned = true;
        std::fprintf(stderr, "the window's placement cannot be kept in %s: %s\n", mImpl->settingsPath.c_str(),
                     error.c_str());
    }
}

void IceSFrameWindow::dispatchEvents()
{
    IceHostWindowEvent event;
    while (mImpl->windowOpen && mImpl->host->pollEvent(event))
    {
        handleEvent(event);
    }
}

void IceSFrameWindow::handleEvent(const IceHostWindowEvent& event)
{
    IceSInputEng* input = IceSInputEng::instance();
    switch (event.kind)
    {
        case Kind::Close:
            onClose();
            break;
        case Kind::Resized:
            onResized(event.width, event.height);
            break;
        case Kind::Moved:
            noteRestoredRect();
            break;
        case Kind::FocusGained:
        case Kind::FocusLost:
            if (input != nullptr)
            {
                input->setActive(event.kind == Kind::FocusGained);
            }
            break;
        case Kind::KeyDown:
            onKeyDown(event);
            break;
        case Kind::TextInput:
            if (input != nullptr && event.typing)
            {
                input->pushTypedText(event.text);
            }
            break;
        case Kind::TextEditing:
            onTextEditing(event);
            break;
        case Kind::MouseMove:
        case Kind::MouseButtonDown:
        case Kind::MouseButtonUp:
        case Kind::MouseWheel:
            onMouse(event);
            break;
        case Kind::DropBegin:
        case Kind::DropFile:
        case Kind::DropComplete:
            onDrop(event);
            break;
    }
}

void IceSFrameWindow::applyWindowMode()
{
    if (s_modeRequest != 0)
    {
        if (s_wantWindowed != s_isWindowed && mImpl->windowOpen)
        {
            switchMode();
        }
        s_modeRequest = 0;
    }
    if (s_sizeRequest != 0)
    {
        if (mImpl->windowOpen)
        {
            mImpl->host->setWindowRect(sizeRequestRect(
                mImpl->host->usableDesktop(), mImpl->host->frameBorders(), s_requestWidth, s_requestHeight));
        }
        s_sizeRequest = 0;
    }
}

void IceSFrameWindow::destroyWindow()
{
    if (!mImpl->windowOpen)
    {
        return;
    }
    mImpl->host->destroyWindow();
    mImpl->windowOpen = false;
    mImpl->captured = 0;
    postQuitMessage(0);
}

void IceSFrameWindow::setCursorIndex(int32_t index)
{
    mImpl->cursorIndex = index;
    if (index >= 0 && index < kCursorCount && mImpl->windowOpen)
    {
        mImpl->host->setCursor(index);
    }
}

bool IceSFrameWindow::hasWindow() const
{
    return mImpl->windowOpen;
}

int32_t IceSFrameWindow::cursorIndex() const
{
    return mImpl->cursorIndex;
}

IceHostWindow& IceSFrameWindow::host() const
{
    return *mImpl->host;
}

void IceSFrameWindow::setDisplay(IceDisplay* display)
{
    sDisplay = display;
}

IceSFrameWindow::IceDisplay* IceSFrameWindow::display()
{
    return sDisplay;
}

IceHostRect IceSFrameWindow::clampToDesktop(IceHostRect rect, const IceHostRect& desktop)
{
    if (desktop.width <= 0 || desktop.height <= 0)
    {
        rect.width = std::clamp(rect.width, kMinClientWidth, kMaxClientSide);
        rect.height = std::clamp(rect.height, kMinClientHeight, kMaxClientSide);
        return rect;
    }
    rect.width = std::clamp(rect.width, std::min(kMinClientWidth, desktop.width), desktop.width);
    rect.height = std::clamp(rect.height, std::min(kMinClientHeight, desktop.height), desktop.height);
    rect.x = std::clamp(rect.x, desktop.x, desktop.x + desktop.width - rect.width);
    rect.y = std::clamp(rect.y, desktop.y, desktop.y + desktop.height - rect.height);
    return rect;
}

IceHostRect IceSFrameWindow::sizeRequestRect(const IceHostRect& workArea, const IceHostFrameBorders& borders,
                                             int32_t width, int32_t height)
{
    // The centring is done on 16-bit values, so sizes beyond them wrap as they always have.
    const auto centre = [](int32_t area, int32_t size)
    { return static_cast<int16_t>(static_cast<int16_t>(area >> 1) - static_cast<int16_t>(size >> 1)); };
    const int16_t x = centre(workArea.width, width);
    const int16_t y = centre(workArea.height, height);
    return {std::max(0, x - borders.left), std::max(0, y - borders.top), width + borders.left + borders.right,
            height + borders.top + borders.bottom};
}

void IceSFrameWindow::compositionSelection(const std::string& utf8, int32_t start, int32_t length,
                                           int32_t& selectionStart, int32_t& selectionLength)
{
    std::u32string codePoints(IceTextConv::utf8ToUtf32(utf8, {}) / sizeof(char32_t), U'\0');
    IceTextConv::utf8ToUtf32(utf8, codePoints);
    codePoints.pop_back();
    if (length <= 0 || start < 0)
    {
        selectionStart = utf16Units(codePoints, 0, codePoints.size());
        selectionLength = 0;
        return;
    }
    selectionStart = utf16Units(codePoints, 0, static_cast<size_t>(start));
    selectionLength = utf16Units(codePoints, static_cast<size_t>(start), static_cast<size_t>(length));
}

void IceSFrameWindow::eventPosition(int32_t x, int32_t y, float& outX, float& outY) const
{
    int32_t width = mImpl->clientWidth;
    int32_t height = mImpl->clientHeight;
    if (sDisplay != nullptr)
    {
        int32_t backWidth = 0;
        int32_t backHeight = 0;
        if (sDisplay->backBufferSize(backWidth, backHeight))
        {
            width = backWidth;
            height = backHeight;
        }
    }
    outX = static_cast<float>(x - width / 2);
    outY = static_cast<float>((height - height / 2) - y);
}

void IceSFrameWindow::resetDevice(int32_t width, int32_t height)
{
    if (sDisplay != nullptr)
    {
        sDisplay->resetDevice(width, height, s_isWindowed);
    }
}

void IceSFrameWindow::onClose()
{
    // The game answers with a question the player must see.
    if (mImpl->windowOpen && mImpl->host->isMinimized())
    {
        mImpl->host->restore();
    }
    savePlacement();
    // The game normally asks the player first and destroys the window itself once they agree.
    if (IceGameHooks::get().requestAppClose())
    {
        destroyWindow();
    }
}

void IceSFrameWindow::onResized(int32_t width, int32_t height)
{
    mImpl->clientWidth = width;
    mImpl->clientHeight = height;
    noteRestoredRect();
    resetDevice(width, height);
}

void IceSFrameWindow::noteRestoredRect()
{
    if (mImpl->windowOpen && s_isWindowed != 0 && !mImpl->host->isMaximized() && !mImpl->host->isMinimized())
    {
        mImpl->restoredRect = clientRectOf(mImpl->host->windowRect(), mImpl->host->frameBorders());
    }
}

void IceSFrameWindow::onKeyDown(const IceHostWindowEvent& event)
{
    if (IceSInputEng* input = IceSInputEng::instance())
    {
        input->pushKeyDown(event.virtualKey, event.modifiers);
    }
    if (event.virtualKey == kVkF11)
    {
        switchMode();
        s_modeRequest = 0;
        // The player's choice is a setting: the game keeps it as the options keep theirs.
        IceGameHooks::get().windowModeChanged(s_isWindowed != 0);
    }
}

void IceSFrameWindow::onTextEditing(const IceHostWindowEvent& event)
{
    IceSInputEng* input = IceSInputEng::instance();
    if (input == nullptr)
    {
        return;
    }
    if (event.text.empty())
    {
        // Hosts also report an empty composition when there was none; only a running one ends.
        if (mImpl->composing)
        {
            mImpl->composing = false;
            input->pushTextEvent({IceTextEvent::kCompositionEnd, {}, 0, 0});
        }
        return;
    }
    mImpl->composing = true;
    IceTextEvent text{IceTextEvent::kCompositionUpdate, event.text, 0, 0};
    compositionSelection(event.text, event.editStart, event.editLength, text.selectionStart,
                         text.selectionLength);
    input->pushTextEvent(text);
}

void IceSFrameWindow::onMouse(const IceHostWindowEvent& event)
{
    const float x = static_cast<float>(event.x);
    const float y = static_cast<float>(event.y);
    switch (event.kind)
    {
        case Kind::MouseButtonDown:
            pushMouse(IceMouseEvent::kLeftDown + 2 * event.button, event, 0.0f, 0.0f);
            mImpl->host->setCapture(true);
            mImpl->lastMouseX = x;
            mImpl->lastMouseY = y;
            mImpl->captured = 1;
            return;
        case Kind::MouseWheel:
            pushMouse(IceMouseEvent::kWheel, event, 0.0f, std::round(event.wheel * kWheelDelta));
            return;
        default:
            break;
    }
    // While captured the last point stays at the press, so a drag reports its offset from there.
    pushMouse(event.kind == Kind::MouseMove ? IceMouseEvent::kMove
                                            : IceMouseEvent::kLeftUp + 2 * event.button,
              event, x - mImpl->lastMouseX, -(y - mImpl->lastMouseY));
    if (mImpl->captured == 0)
    {
        mImpl->lastMouseX = x;
        mImpl->lastMouseY = y;
    }
    if (event.kind == Kind::MouseButtonUp)
    {
        mImpl->captured = 0;
        mImpl->host->setCapture(false);
    }
}

void IceSFrameWindow::onDrop(const IceHostWindowEvent& event)
{
    switch (event.kind)
    {
        case Kind::DropBegin:
            mImpl->dropFiles.clear();
            break;
        case Kind::DropFile:
            mImpl->dropFiles.push_back(event.text);
            break;
        default:
        {
            // The drag is only seen once it is dropped, so its entry and its drop are told at the same point.
            std::vector<std::string> files = std::move(mImpl->dropFiles);
            mImpl->dropFiles.clear();
            pushMouse(IceMouseEvent::kDragEnter, event, 0.0f, 0.0f, files);
            pushMouse(IceMouseEvent::kDrop, event, 0.0f, 0.0f, std::move(files));
            break;
        }
    }
}

void IceSFrameWindow::switchMode()
{
    s_isWindowed = s_isWindowed != 0 ? 0 : 1;
    if (s_isWindowed == 0)
    {
        mImpl->savedMaximized = mImpl->host->isMaximized();
        const IceHostRect client = clientRectOf(mImpl->host->windowRect(), mImpl->host->frameBorders());
        mImpl->savedClientRect = client;
        resetDevice(client.width, client.height);
        return;
    }
    // Leaving full screen is the device's part, so the reset is sent here rather than left to a resize
    // that may never come when the size stays the same. The window is put back only once it is a window
    // again: a full-screen window takes no rectangle on some systems. A window that was maximised is
    // maximised again, over the restored rectangle the system kept under it.
    const IceHostRect client = mImpl->savedClientRect;
    mImpl->clientWidth = client.width;
    mImpl->clientHeight = client.height;
    resetDevice(client.width, client.height);
    if (mImpl->savedMaximized)
    {
        mImpl->host->maximize();
    }
    else
    {
        mImpl->host->setWindowRect(outerRectOf(client, mImpl->host->frameBorders()));
    }
}

void IceSFrameWindow::pushMouse(int32_t kind, const IceHostWindowEvent& event, float dx, float dy,
                                std::vector<std::string> files)
{
    IceSInputEng* input = IceSInputEng::instance();
    if (input == nullptr)
    {
        return;
    }
    IceMouseEvent mouse;
    mouse.kind = kind;
    eventPosition(event.x, event.y, mouse.x, mouse.y);
    mouse.dx = dx;
    mouse.dy = dy;
    mouse.modifier = IceSInputEng::mouseModifier(event.modifiers);
    mouse.files = std::move(files);
    input->pushMouseEvent(mouse);
}
