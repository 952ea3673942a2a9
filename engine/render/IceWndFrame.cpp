/*
 * Implements a movable, resizable frame window with a title bar, a border, an optional shadow and
 * icon, a close button and a client view. The constructor builds the close button and the client
 * view as children. IceWndFrameHandler draws the frame, hit-tests the pointer into border, corner
 * and title zones, and on a left press stores the zone plus the frame's position, size and press
 * point. Later moves apply the offset from that press point to those stored values, and a release
 * clears the zone. IceWndFrameBtnHandler closes the parent frame when a child named "Close" is
 * pushed.
 */
#include "engine/render/IceWndFrame.h"

#include "engine/core/IceCoroutine.h"
#include "engine/platform/IceSFrameWindow.h"
#include "engine/render/IceSWndEng.h"
#include "engine/render/IceWndButton.h"
#include "engine/render/IceWndView.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
float partsSize()
{
    const IceSWndEng* eng = IceSWndEng::instance();
    // Without an engine, the parts size of a default-constructed theme is used.
    return eng != nullptr ? eng->getTheme().partsSize : IceWndTheme().partsSize;
}

/// A dimension dragged to `size`: even, and never below the minimum.
float evenSize(float size)
{
    // Rounds toward zero to an even number: 101 gives trunc(50.5) = 50, so 100, then at least
    // kMinSize. Keeping sizes even keeps half-sizes whole when the frame is centred on its
    // position.
    return std::max(IceWndFrame::kMinSize, 2.0f * std::trunc(size / 2.0f));
}
} // namespace

IceWndFrame::IceWndFrame(IceWnd* parent, const IceVariant& title)
    : IceWnd(parent), mTitle(title), mTitleText(new IceSFontEng::IceTextSprite), mFrameSprite(new IceSOSprite)
{
    mTitleText->sprite()->setParent(this);
    mFrameSprite->setParent(this);
    addHandler(new IceWndFrameHandler);
    forEachHandler([this](IceHandler& h) { h.onDraw(*this); });

    const float parts = partsSize();
    auto* close = new IceWndButton(this, IceVariant());
    // The close button carries both its own IceWndButtonHandler and this one, so a push also
    // reaches IceWndFrameBtnHandler::onButtonPushed.
    close->addHandler(new IceWndFrameBtnHandler);
    close->setRect(0.0f, 0.0f, parts - 2.0f, parts - 2.0f);
    close->setImage("IceWndPartsClose");
    close->setAlignX(kAlignFar, parts / 2.0f);
    close->notifyResize();
    close->setAlignY(kAlignFar, parts / 2.0f);
    close->notifyResize();
    // This name must match the string that IceWndFrameBtnHandler::onButtonPushed compares against,
    // or the button no longer closes the frame.
    close->setName("Close");
    mCloseButton = close;

    auto* client = new IceWndView(this);
    client->setStretch(true, false);
    client->setMargins(kClientMargin, kClientMargin, 0.0f, 0.0f);
    client->notifyResize();
    client->setStretch(true, true);
    // The fourth margin adds partsSize on top of kClientMargin.
    client->setMargins(kClientMargin, kClientMargin, kClientMargin, parts + kClientMargin);
    client->notifyResize();
    mClientView = client;

    notifyResize();
}

IceWndFrame::~IceWndFrame() = default;

bool IceWndFrame::wndMain(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceTask::IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceTask::IceCoArgs);
    // The frame itself does no per-frame work; the loop only keeps the coroutine alive.
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

int32_t IceWndFrameHandler::hitZone(float x, float y, float width, float height, float titleHeight,
                                    bool resizable)
{
    const float band = IceWndFrame::kBorderBand;
    // Coordinates are relative to the frame's centre with y growing upward, so `top` means within
    // one band of the upper edge.
    const bool top = y > height / 2.0f - band;
    const bool bottom = y < band - height / 2.0f;
    int32_t zone = kZoneNone;
    if (x > width / 2.0f - band)
    {
        // The right side is tested before the left. When the frame is so short that both top and
        // bottom hold, the right side picks upper-right but the left side picks lower-left.
        zone = top ? kZoneUpperRight : bottom ? kZoneLowerRight : kZoneRight;
    }
    else if (x < band - width / 2.0f)
    {
        zone = bottom ? kZoneLowerLeft : top ? kZoneUpperLeft : kZoneLeft;
    }
    else if (top)
    {
        zone = kZoneTop;
    }
    else if (bottom)
    {
        zone = kZoneBottom;
    }
    else if (y > height / 2.0f - band - titleHeight)
    {
        zone = kZoneTitle;
    }
    // A non-resizable frame keeps only the title zone, so it can still be dragged but not resized.
    return resizable || zone == kZoneTitle ? zone : kZoneNone;
}

int32_t IceWndFrameHandler::zoneCursor(int32_t zone)
{
    // Arrow; north-east/south-west; west/east; north-west/south-east; north/south.
    static constexpr int32_t kCursors[] = {-1, 0, 3, 2, 5, 4, 3, 2, 5, 4};
    // -1 means the cursor is left unchanged; onMouseMove only sets the cursor for non-negative
    // indexes.
    return zone >= 0 && zone < 10 ? kCursors[zone] : -1;
}

void IceWndFrameHandler::onDraw(IceWnd& widget)
{
    auto* frame = dynamic_cast<IceWndFrame*>(&widget);
    IceSWndEng* eng = IceSWndEng::instance();
    if (frame == nullptr || eng == nullptr)
    {
        return;
    }
    const IceWndTheme& theme = eng->getTheme();
    if (IceWndView* client = frame->getClientView())
    {
        client->getPass()->setClearColor(theme.colors[IceWndTheme::kColorViewClear]);
    }
    const float W = frame->getWidth();
    const float H = frame->getHeight();
    // L, R, T and B are the left, right, top and bottom border lines, inset about 12 pixels from
    // the half-extents. For W = 300, L is -137 and R is 138.
    const float L = 13.0f - W / 2.0f;
    const float R = W / 2.0f - 12.0f;
    const float T = H / 2.0f - 12.0f;
    const float B = 13.0f - H / 2.0f;
    std::vector<IceSOSprite::IceQuad> quads;
    auto add = [&](const char* part, float x, float y, float w, float h, const IceColor& colour) {
        quads.push_back({eng->findTexture(part), x, y, w, h, colour});
    };
    if (frame->hasShadow())
    {
        const IceColor black = {0.0f, 0.0f, 0.0f, 1.0f};
        add("IceWndPartsShadowLT", L - 5.0f, T + 5.0f, 40.0f, 40.0f, black);
        add("IceWndPartsShadowT", -22.0f, T + 5.0f, W - 100.0f, 40.0f, black);
        add("IceWndPartsShadowRT", R + 20.0f, T + 5.0f, 160.0f, 40.0f, black);
        add("IceWndPartsShadowR", R + 20.0f, 23.0f, 160.0f, H - 100.0f, black);
        add("IceWndPartsShadowRB", R + 20.0f, B - 20.0f, 160.0f, 160.0f, black);
        add("IceWndPartsShadowB", -22.0f, B - 20.0f, W - 100.0f, 160.0f, black);
        add("IceWndPartsShadowLB", L - 5.0f, B - 20.0f, 40.0f, 160.0f, black);
        add("IceWndPartsShadowL", L - 5.0f, 23.0f, 40.0f, H - 100.0f, black);
    }
    // The title bar is 32 high and centred 16 below T, so it spans from T down to T - 32.
    add("IceWndPartsFace", 0.0f, T - 16.0f, W - 24.0f, 32.0f, theme.colors[IceWndTheme::kColorTitleBar]);
    const IceColor& border = theme.colors[IceWndTheme::kColorBorder];
    add("IceWndPartsFace", L, 0.0f, 1.0f, H - 24.0f, border);
    add("IceWndPartsFace", R, 0.0f, 1.0f, H - 24.0f, border);
    add("IceWndPartsFace", 0.0f, B, W - 24.0f, 1.0f, border);
    add("IceWndPartsFace", 0.0f, T, W - 24.0f, 1.0f, border);
    if (const IceSWndEng::IceRect* icon =
            frame->getIcon().byteLength() != 0 ? eng->findTexture(frame->getIcon()) : nullptr)
    {
        quads.push_back({icon, L + 15.0f, T - 16.0f, 22.0f, 22.0f, IceObjParams::kWhite});
    }
    frame->getFrameSprite()->setQuads(quads, eng->getTexture());

    IceSFontEng::IceTextSprite& title = *frame->getTitleText();
    title.setSize(theme.partsSize / 2.0f);
    title.setMaxWidth(W - 54.0f);
    title.setMaxHeight(theme.partsSize);
    if (IceSFontEng* fonts = IceSFontEng::instance())
    {
        fonts->layoutText(title, 0, 0, frame->getTitle().getText(), true, {});
    }
    // The title is placed relative to the top-left border corner, to the right of where the icon
    // goes.
    title.sprite()->getLocalMatrix().setTranslation({L + 30.0f, T - 7.5f, 0.0f});
}

void IceWndFrameHandler::onDrawPriority(IceWnd& widget)
{
    auto* frame = dynamic_cast<IceWndFrame*>(&widget);
    IceSceneGraph* graph = widget.getSceneGraph();
    if (frame != nullptr && graph != nullptr)
    {
        graph->addToPass(frame->getFrameSprite(), widget.getDrawLevel());
        graph->addToPass(frame->getTitleText()->sprite(), widget.getDrawLevel());
    }
}

void IceWndFrameHandler::onLButtonDown(IceWnd& widget, const IceWnd::IceMouseEvent& event,
                                       const IceVector3& local)
{
    const auto* frame = dynamic_cast<IceWndFrame*>(&widget);
    if (frame == nullptr)
    {
        return;
    }
    mZone =
        hitZone(local.x, local.y, widget.getWidth(), widget.getHeight(), partsSize(), frame->isResizable());
    // The press stores position, size and pointer, and moves are computed from these stored values
    // rather than step by step, so rounding in evenSize does not build up.
    const IceVector3 pos = widget.getLocalMatrix().getTranslation();
    mPressX = pos.x;
    mPressY = pos.y;
    mPressWidth = widget.getWidth();
    mPressHeight = widget.getHeight();
    mPressPoint = {event.x, event.y, event.z};
}

void IceWndFrameHandler::onLButtonUp(IceWnd& /*widget*/, const IceWnd::IceMouseEvent& /*event*/,
                                     const IceVector3& /*local*/)
{
    mZone = kZoneNone;
}

void IceWndFrameHandler::onMouseMove(IceWnd& widget, const IceWnd::IceMouseEvent& event,
                                     const IceVector3& /*local*/)
{
    const auto* frame = dynamic_cast<IceWndFrame*>(&widget);
    const IceSWndEng* eng = IceSWndEng::instance();
    if (frame == nullptr || eng == nullptr)
    {
        return;
    }
    const float halfW = eng->getScreenWidth() / 2.0f;
    const float halfH = eng->getScreenHeight() / 2.0f;
    // The pointer is clamped to the screen, whose origin is its centre, so a drag off-screen stops
    // at the edge.
    const float px = std::clamp(event.x, -halfW, halfW);
    const float py = std::clamp(event.y, -halfH, halfH);
    // With no drag under way, a move only updates the cursor shape for the zone under the pointer.
    if (mZone == kZoneNone)
    {
        const IceVector3 local = widget.toLocal({px, py, 0.0f});
        const int32_t cursor = zoneCursor(hitZone(local.x, local.y, widget.getWidth(), widget.getHeight(),
                                                  partsSize(), frame->isResizable()));
        IceSFrameWindow* window = IceSFrameWindow::instance();
        if (cursor >= 0 && window != nullptr)
        {
            window->setCursorIndex(cursor);
        }
        return;
    }
    const float dx = px - mPressPoint.x;
    const float dy = py - mPressPoint.y;
    if (mZone == kZoneTitle)
    {
        // Dragging by the title keeps the frame's top edge, y + height/2, from going above the top
        // of the screen.
        const float y = std::min(mPressY + dy, halfH - widget.getHeight() / 2.0f);
        widget.setRect(mPressX + dx, y, widget.getWidth(), widget.getHeight());
        return;
    }
    float x = mPressX;
    float y = mPressY;
    float width = mPressWidth;
    float height = mPressHeight;
    const bool left = mZone == kZoneLowerLeft || mZone == kZoneLeft || mZone == kZoneUpperLeft;
    const bool right = mZone == kZoneUpperRight || mZone == kZoneRight || mZone == kZoneLowerRight;
    const bool top = mZone == kZoneUpperLeft || mZone == kZoneTop || mZone == kZoneUpperRight;
    const bool bottom = mZone == kZoneLowerLeft || mZone == kZoneBottom || mZone == kZoneLowerRight;
    if (right)
    {
        // Only the dragged edge moves. For a press width of 200 and dx = 31, width becomes
        // evenSize(231) = 230 and the centre shifts right by 15, so the left edge stays where it
        // was.
        width = evenSize(dx + mPressWidth);
        x = mPressX + (width - mPressWidth) / 2.0f;
    }
    else if (left)
    {
        width = evenSize(mPressWidth - dx);
        // Dragging left subtracts dx, so moving the pointer left (negative dx) widens the frame,
        // and the centre shifts left by half the growth.
        x = mPressX - (width - mPressWidth) / 2.0f;
    }
    if (top)
    {
        height = evenSize(dy + mPressHeight);
        y = mPressY + (height - mPressHeight) / 2.0f;
    }
    else if (bottom)
    {
        height = evenSize(mPressHeight - dy);
        y = mPressY - (height - mPressHeight) / 2.0f;
    }
    widget.setRect(x, y, width, height);
}

void IceWndFrameBtnHandler::onButtonPushed(IceWnd& widget, int32_t /*modifiers*/)
{
    // The pushed widget is told apart by its name; its parent is the frame it was created under.
    const char* name = widget.getName().getText();
    IceWnd* frame = widget.getParentWnd();
    if (frame != nullptr && name != nullptr && std::strcmp(name, "Close") == 0)
    {
        frame->requestClose();
    }
}
