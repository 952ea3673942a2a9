/*
 * Default per-widget behaviour. onLayout takes a widget's clip from its parent, or from a
 * screen-sized box centred on the origin, and cuts the widget's rectangle to that clip to get its
 * bounds; hitTest then checks those bounds in screen coordinates. onResize works out size and
 * centre again from stretch, margins and alignment, measured from the parent's centre. onDraw
 * builds at most one image quad, and onDrawPriority queues the sprite at its draw level. The root
 * handler only accepts focus.
 */
#include "engine/render/IceWndHandler.h"

#include "engine/platform/IceSFrameWindow.h"
#include "engine/render/IceSWndEng.h"

#include <algorithm>
#include <vector>

void IceWndHandler::onLayout(IceWnd& widget)
{
    // With neither a parent nor an engine, the clip stays default-constructed.
    IceWnd::IceBox clip;
    if (const IceWnd* parent = widget.getParentWnd())
    {
        clip = parent->getClip();
    }
    else if (const IceSWndEng* eng = IceSWndEng::instance())
    {
        const float halfW = eng->getScreenWidth() / 2.0f;
        const float halfH = eng->getScreenHeight() / 2.0f;
        // The screen box is centred on the origin: an 800 × 600 screen gives {-400, -300, 400,
        // 300}.
        clip = {-halfW, -halfH, halfW, halfH};
    }
    widget.setClip(clip);
    const IceVector3 centre = widget.getWorldMatrix().getTranslation();
    const float halfW = widget.getWidth() / 2.0f;
    const float halfH = widget.getHeight() / 2.0f;
    // Bounds are centred on the widget's world position and intersected with the clip. On that
    // screen, a 200-wide widget centred at x = 350 spans 250..450 and is cut to 250..400. A widget
    // wholly outside the clip gets x0 > x1 or y0 > y1, so hitTest never matches it.
    widget.setBounds({std::max(clip.x0, centre.x - halfW), std::max(clip.y0, centre.y - halfH),
                      std::min(clip.x1, centre.x + halfW), std::min(clip.y1, centre.y + halfH)});
}

namespace
{
/// One axis of anchoring: the new size and centre of a widget of `size` at `pos` in a parent of `parentSize`.
struct Axis
{
    float size;
    float pos;
};

Axis anchor(bool stretch, float nearMargin, float farMargin, int32_t align, float offset, float size,
            float pos, float parentSize)
{
    // Positions are centres measured from the parent's centre. Stretching fills the parent minus
    // both margins: parent 400, near 10 and far 30 give size 360 at centre -10, so the edges fall
    // at -190 and 170.
    if (stretch)
    {
        return {std::max(0.0f, parentSize - nearMargin - farMargin), (nearMargin - farMargin) / 2.0f};
    }
    switch (align)
    {
        // Near puts the near edge `offset` in from the parent's near edge, and far puts the far
        // edge `offset` in from the parent's far edge. Any other value keeps the size and the
        // current position.
        case IceWnd::kAlignNear:
            return {size, size / 2.0f - parentSize / 2.0f + offset};
        case IceWnd::kAlignCentre:
            return {size, offset};
        case IceWnd::kAlignFar:
            return {size, parentSize / 2.0f - size / 2.0f - offset};
        default:
            return {size, pos};
    }
}
} // namespace

void IceWndHandler::onResize(IceWnd& widget)
{
    const IceWnd* parent = widget.getParentWnd();
    if (parent == nullptr)
    {
        return;
    }
    const IceVector3 pos = widget.getLocalMatrix().getTranslation();
    const Axis x =
        anchor(widget.getStretchX(), widget.getMarginLeft(), widget.getMarginRight(), widget.getAlignX(),
               widget.getOffsetX(), widget.getWidth(), pos.x, parent->getWidth());
    const Axis y =
        anchor(widget.getStretchY(), widget.getMarginBottom(), widget.getMarginTop(), widget.getAlignY(),
               widget.getOffsetY(), widget.getHeight(), pos.y, parent->getHeight());
    widget.setRect(x.pos, y.pos, x.size, y.size);
}

void IceWndHandler::hitTest(IceWnd& widget, const IceVector3& screen, const IceVector3& /*local*/,
                            IceWnd*& hit)
{
    const IceWnd::IceBox& b = widget.getBounds();
    // `hit` is only ever set, never cleared, so a miss leaves any earlier hit in place.
    if (widget.isVisible() && screen.x >= b.x0 && screen.x <= b.x1 && screen.y >= b.y0 && screen.y <= b.y1)
    {
        hit = &widget;
    }
}

void IceWndHandler::onMouseLeave(IceWnd& /*widget*/, const IceWnd::IceMouseEvent& /*event*/,
                                 const IceVector3& /*local*/)
{
    // A frame edge sets a sizing cursor while the pointer is over it; whatever the pointer enters next starts
    // from the arrow again.
    if (IceSFrameWindow* window = IceSFrameWindow::instance())
    {
        window->setCursorIndex(kCursorArrow);
    }
}

void IceWndHandler::onDraw(IceWnd& widget)
{
    const IceSWndEng* eng = IceSWndEng::instance();
    if (eng == nullptr)
    {
        return;
    }
    // An empty list is still handed to the sprite, so a widget whose image is cleared or not found
    // loses its old quad.
    std::vector<IceSOSprite::IceQuad> quads;
    if (const IceSWndEng::IceRect* rect =
            widget.getImage().byteLength() != 0 ? eng->findTexture(widget.getImage()) : nullptr)
    {
        quads.push_back({rect, 0.0f, 0.0f, widget.getWidth(), widget.getHeight(), widget.getImageColor()});
    }
    widget.getSprite()->setQuads(quads, eng->getTexture());
}

void IceWndHandler::onDrawPriority(IceWnd& widget)
{
    // Without a scene graph, the sprite is not queued.
    if (IceSceneGraph* graph = widget.getSceneGraph())
    {
        graph->addToPass(widget.getSprite(), widget.getDrawLevel());
    }
}

void IceWndRootHandler::acceptsFocus(IceWnd& /*widget*/, bool& accepts)
{
    accepts = true;
}
