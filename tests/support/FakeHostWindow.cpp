/*
 * Fake window whose creations and set rectangles are recorded, and whose events wait in a
 * first-in, first-out queue for pollEvent to drain. Events come from the test through the push
 * helpers and from moveTo whenever the rect changes. `rect` is the outer frame; Resized events
 * carry the client size inside the borders. maximize saves the frame once, and restore leaves
 * minimized first, then maximized.
 */
#include "tests/support/FakeHostWindow.h"

IceHostWindowStatus FakeHostWindow::createWindow(const IceHostWindowParams& params, std::string& error)
{
    // The attempt is recorded even when it is made to fail.
    created.push_back(params);
    if (failWith != IceHostWindowStatus::Ok)
    {
        error = "no display in this test";
        return failWith;
    }
    // Made at the client rectangle asked for, with the frame around it; full screen, over the desktop.
    rect = params.fullScreen ? desktop
                             : IceHostRect{params.rect.x - borders.left, params.rect.y - borders.top,
                                           params.rect.width + borders.left + borders.right,
                                           params.rect.height + borders.top + borders.bottom};
    // With a client rect of (100,100,640,480) and borders of 8, 30, 8 and 8, the frame becomes
    // (92,70,656,518).
    return IceHostWindowStatus::Ok;
}

bool FakeHostWindow::pollEvent(IceHostWindowEvent& out)
{
    if (events.empty())
    {
        // An empty queue leaves `out` untouched.
        return false;
    }
    out = events.front();
    events.pop_front();
    return true;
}

void FakeHostWindow::setWindowRect(const IceHostRect& newRect)
{
    rectsSet.push_back(newRect);
    // Recorded, then applied as a move, so it queues the same events a user's move would.
    moveTo(newRect);
}

void FakeHostWindow::pushKey(int32_t virtualKey, int32_t modifiers)
{
    IceHostWindowEvent event;
    event.kind = IceHostWindowEvent::Kind::KeyDown;
    event.virtualKey = virtualKey;
    event.modifiers = modifiers;
    push(event);
}

void FakeHostWindow::pushText(const std::string& utf8, bool typing)
{
    IceHostWindowEvent event;
    event.kind = IceHostWindowEvent::Kind::TextInput;
    event.text = utf8;
    event.typing = typing;
    push(event);
}

void FakeHostWindow::pushMouse(IceHostWindowEvent::Kind kind, int32_t x, int32_t y, int32_t button,
                               int32_t modifiers)
{
    IceHostWindowEvent event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    event.button = button;
    event.modifiers = modifiers;
    push(event);
}

void FakeHostWindow::pushClose()
{
    IceHostWindowEvent event;
    event.kind = IceHostWindowEvent::Kind::Close;
    push(event);
}

void FakeHostWindow::maximize()
{
    // The frame is saved only on the first maximize, so maximizing twice still restores the
    // earlier frame.
    if (!maximized)
    {
        mBeforeMaximized = rect;
    }
    maximized = true;
    moveTo(desktop);
}

void FakeHostWindow::restore()
{
    ++restoreCalls;
    // A minimized window only loses that flag and stays maximized if it was, so a second restore
    // is needed to leave maximized.
    if (minimized)
    {
        minimized = false;
        return;
    }
    if (maximized)
    {
        restore(mBeforeMaximized);
    }
}

void FakeHostWindow::restore(const IceHostRect& restored)
{
    maximized = false;
    moveTo(restored);
}

void FakeHostWindow::moveTo(const IceHostRect& newRect)
{
    // Compared before `rect` is overwritten; an unchanged rect queues nothing, and a move is
    // queued before a resize.
    const bool resized = newRect.width != rect.width || newRect.height != rect.height;
    const bool moved = newRect.x != rect.x || newRect.y != rect.y;
    rect = newRect;
    IceHostWindowEvent event;
    if (moved)
    {
        event.kind = IceHostWindowEvent::Kind::Moved;
        push(event);
    }
    if (resized)
    {
        event.kind = IceHostWindowEvent::Kind::Resized;
        // The frame of 656x518 from the example above gives a client size of 640x480.
        event.width = rect.width - borders.left - borders.right;
        event.height = rect.height - borders.top - borders.bottom;
        push(event);
    }
}
