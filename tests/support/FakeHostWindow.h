#pragma once

#include "engine/platform/host/IceHostWindow.h"

#include <deque>
#include <string>
#include <vector>

/// A window host driven by the test: events are queued by hand, the desktop and the frame are what the test
/// sets, and every call that changes the window is noted. Like a real window manager it reports a resize
/// when a new rectangle changes the client size.
class FakeHostWindow final : public IceHostWindow
{
public:
    IceHostWindowStatus createWindow(const IceHostWindowParams& params, std::string& error) override;
    void destroyWindow() override { ++destroyCalls; }
    bool pollEvent(IceHostWindowEvent& out) override;
    IceHostRect usableDesktop() const override { return desktop; }
    IceHostFrameBorders frameBorders() const override { return borders; }
    IceHostRect windowRect() const override { return rect; }
    void setWindowRect(const IceHostRect& newRect) override;
    bool isMaximized() const override { return maximized; }
    bool isMinimized() const override { return minimized; }
    void setCapture(bool captured) override { captureCalls.push_back(captured); }
    void setCursor(int32_t shape) override { cursorShapes.push_back(shape); }
    void mousePosition(int32_t& x, int32_t& y) const override
    {
        x = mouseX;
        y = mouseY;
    }

    /// Queues an event for the window's next dispatch.
    void push(const IceHostWindowEvent& event) { events.push_back(event); }
    void pushKey(int32_t virtualKey, int32_t modifiers = 0);
    void pushText(const std::string& utf8, bool typing = true);
    void pushMouse(IceHostWindowEvent::Kind kind, int32_t x, int32_t y, int32_t button = 0,
                   int32_t modifiers = 0);
    void pushClose();

    /// The window is maximised to the desktop.
    void maximize() override;
    /// A minimised window comes back as it was; a maximised one goes back to its rectangle before.
    void restore() override;
    /// The player restores the window to `restored`.
    void restore(const IceHostRect& restored);
    void minimize() { minimized = true; }

    // What a test sets.
    IceHostRect desktop = kDefaultDesktop;
    IceHostFrameBorders borders = {4, 24, 4, 4};
    IceHostWindowStatus failWith = IceHostWindowStatus::Ok;
    int32_t mouseX = 0;
    int32_t mouseY = 0;

    // What the window did.
    std::vector<IceHostWindowParams> created;
    IceHostRect rect;
    bool maximized = false;
    bool minimized = false;
    int32_t restoreCalls = 0;
    int32_t destroyCalls = 0;
    std::vector<IceHostRect> rectsSet;
    std::vector<bool> captureCalls;
    std::vector<int32_t> cursorShapes;
    std::deque<IceHostWindowEvent> events;

private:
    void moveTo(const IceHostRect& newRect);

    IceHostRect mBeforeMaximized;
};
