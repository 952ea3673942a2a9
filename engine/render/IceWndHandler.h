#pragma once

#include "engine/render/IceWnd.h"

/// The handler every widget carries first: clipping and bounds, anchoring in the parent, the hit test, the
/// widget's own picture and its place in the draw order.
class IceWndHandler : public IceWnd::IceHandler
{
public:
    /// The frame window's cursor index of the arrow.
    static constexpr int32_t kCursorArrow = 0;

    /// Clip := the parent's clip (the screen for a widget without parent); bounds := the widget's
    /// rectangle cut to the clip.
    void onLayout(IceWnd& widget) override;
    /// Stretch or alignment in the parent's size, then setRect; nothing without a parent.
    void onResize(IceWnd& widget) override;
    /// A visible widget is hit inside its bounds, edges included.
    void hitTest(IceWnd& widget, const IceVector3& screen, const IceVector3& local, IceWnd*& hit) override;
    /// The window's cursor goes back to the arrow.
    void onMouseLeave(IceWnd& widget, const IceWnd::IceMouseEvent& event, const IceVector3& local) override;
    /// One quad of the widget's image over the whole widget, or none.
    void onDraw(IceWnd& widget) override;
    /// The widget's sprite goes to the end of its draw level.
    void onDrawPriority(IceWnd& widget) override;
};

/// Handler of the root view: it takes the focus, so clicks on the bare screen move it there.
class IceWndRootHandler : public IceWnd::IceHandler
{
public:
    void acceptsFocus(IceWnd& widget, bool& accepts) override;
};
