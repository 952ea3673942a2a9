/*
 * Implements a push button and the handler that gives it its behaviour. The button owns a sprite
 * for the face, picture and focus frame, plus a text sprite for the label, and rebuilds both in
 * draw. The handler turns mouse and key events into highlight changes and a push. A push goes out
 * to every handler through notifyButtonPushed. The highlight is the add colour: handlers raise it
 * on events, and wndMain lowers it a little each frame while the button is neither hovered nor
 * pressed.
 */
#include "engine/render/IceWndButton.h"

#include "engine/core/IceCoroutine.h"
#include "engine/render/IceSWndEng.h"

#include <algorithm>
#include <cmath>
#include <vector>

IceWndButton::IceWndButton(IceWnd* parent, const IceVariant& label)
    : IceWnd(parent), mLabel(label), mLabelText(new IceSFontEng::IceTextSprite),
      mButtonSprite(new IceSOSprite)
{
    // Both sprites are parented to the button so they follow its transform; relinkSprites later
    // puts them into the scene graph's pass.
    mLabelText->sprite()->setParent(this);
    mButtonSprite->setParent(this);
    addHandler(new IceWndButtonHandler);
    // Draws at once through every handler attached so far, so the sprites hold quads before the
    // first frame.
    forEachHandler([this](IceHandler& h) { h.onDraw(*this); });
}

IceWndButton::~IceWndButton() = default;

void IceWndButton::setImage(const IceVariant& name)
{
    mPicture = name;
    // A picture set here always fills the whole button; the unstretched branch in draw is only
    // reached while mStretchPicture stays 0.
    mStretchPicture = 1;
    forEachHandler([this](IceHandler& h) { h.onDraw(*this); });
}

void IceWndButton::push(int32_t modifiers)
{
    if (!isEnabled())
    {
        return;
    }
    // Holds a shared reference so the button outlives receivers that take it out of the tree
    // during notifyButtonPushed.
    const IceWnd::SPtr hold(this);
    setHighlight(kHoverLight);
    notifyButtonPushed(modifiers);
}

void IceWndButton::setHighlight(float level)
{
    // Only alpha is kept from the current add colour; red, green and blue all become `level`.
    const IceColor& add = getOwnAddColor();
    setAddColor({level, level, level, add.a});
}

void IceWndButton::draw()
{
    IceSWndEng* eng = IceSWndEng::instance();
    if (eng == nullptr)
    {
        return;
    }
    const IceWndTheme& theme = eng->getTheme();
    const float w = getWidth();
    const float h = getHeight();
    const IceColor& border = theme.colors[IceWndTheme::kColorBorder];
    const IceSWndEng::IceRect* face = eng->findTexture("IceWndPartsFace");
    std::vector<IceSOSprite::IceQuad> quads;
    // Quad positions are centres in button-local space, so the face at (0, 0) with size w by h
    // covers the whole button.
    quads.push_back({face, 0.0f, 0.0f, w, h, theme.colors[IceWndTheme::kColorButtonFace]});
    if (const IceSWndEng::IceRect* picture =
            mPicture.byteLength() != 0 ? eng->findTexture(mPicture) : nullptr)
    {
        if (mStretchPicture != 0)
        {
            quads.push_back({picture, 0.0f, 0.0f, w, h, IceObjParams::kWhite});
        }
        else
        {
            // Unstretched, the picture keeps its texture size less 2 pixels in each axis, centred.
            quads.push_back({picture, 0.0f, 0.0f, static_cast<float>(picture->width()) - 2.0f,
                             static_cast<float>(picture->height()) - 2.0f, IceObjParams::kWhite});
        }
    }
    // The four 1-pixel lines sit on the left, right, bottom and top edges, since the origin is the
    // button's centre.
    if (eng->getFocus() == this)
    {
        quads.push_back({face, 1.0f - w / 2.0f, 0.0f, 1.0f, h, border});
        quads.push_back({face, w / 2.0f, 0.0f, 1.0f, h, border});
        quads.push_back({face, 0.0f, 1.0f - h / 2.0f, w, 1.0f, border});
        quads.push_back({face, 0.0f, h / 2.0f, w, 1.0f, border});
    }
    mButtonSprite->setQuads(quads, eng->getTexture());

    if (IceSFontEng* fonts = IceSFontEng::instance())
    {
        // The label height is the theme font size times the widget's text scale.
        mLabelText->setSize(theme.fontSize * getTextScale());
        fonts->layoutText(*mLabelText, 1, 1, mLabel.getText(), true, {});
    }
}

void IceWndButton::relinkSprites(IceSceneGraph& graph)
{
    graph.addToPass(mButtonSprite.get(), getDrawLevel());
    graph.addToPass(mLabelText->sprite(), getDrawLevel());
}

bool IceWndButton::wndMain(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceTask::IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceTask::IceCoArgs);
    for (;;)
    {
        // The fade runs only when idle: from kHoverLight 0.2 at 0.02 per frame it takes 10 frames
        // to reach 0, and from kPressedLight 20 frames; max keeps it from going negative.
        if (mHovered == 0 && mPressed == 0)
        {
            const IceColor& add = getOwnAddColor();
            setAddColor({std::max(0.0f, add.r - kFadeStep), std::max(0.0f, add.g - kFadeStep),
                         std::max(0.0f, add.b - kFadeStep), add.a});
        }
        if (mEnabled != 0)
        {
            setModColor(IceObjParams::kWhite);
        }
        else
        {
            // A disabled button is dimmed and its highlight cleared again every frame, which
            // overrides any highlight set by events.
            setModColor(kDisabledModColor);
            setHighlight(0.0f);
        }
        // Each pass of the loop is one frame; the coroutine resumes here on the next one.
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool IceWndButtonHandler::trackPress(IceWndButton& button, const IceVector3& local)
{
    // `local` is measured from the button's centre. For a width of 100, reachX is 50 + 16 = 66, so
    // a release at x = -60 still counts as over the button.
    const float reachX = button.getWidth() / 2.0f + IceWndButton::kPushDistance;
    const float reachY = button.getHeight() / 2.0f + IceWndButton::kPushDistance;
    if (button.isEnabled() && std::fabs(local.x) <= reachX && std::fabs(local.y) <= reachY)
    {
        button.setHighlight(IceWndButton::kPressedLight);
        return true;
    }
    button.setHighlight(0.0f);
    return false;
}

namespace
{
// Every operation of the handler is meaningless on another kind of widget; those are left alone.
IceWndButton* asButton(IceWnd& widget)
{
    return dynamic_cast<IceWndButton*>(&widget);
}
} // namespace

void IceWndButtonHandler::onDraw(IceWnd& widget)
{
    if (IceWndButton* button = asButton(widget))
    {
        button->draw();
    }
}

void IceWndButtonHandler::onDrawPriority(IceWnd& widget)
{
    IceWndButton* button = asButton(widget);
    if (button != nullptr && widget.getSceneGraph() != nullptr)
    {
        button->relinkSprites(*widget.getSceneGraph());
    }
}

void IceWndButtonHandler::onLButtonDown(IceWnd& widget, const IceWnd::IceMouseEvent& /*event*/,
                                        const IceVector3& /*local*/)
{
    if (IceWndButton* button = asButton(widget))
    {
        // The pressed state is recorded even when disabled; trackPress still refuses the push on
        // release.
        button->setPressed(true);
        if (button->isEnabled())
        {
            button->setHighlight(IceWndButton::kPressedLight);
        }
    }
}

void IceWndButtonHandler::onLButtonUp(IceWnd& widget, const IceWnd::IceMouseEvent& event,
                                      const IceVector3& local)
{
    IceWndButton* button = asButton(widget);
    // A release only counts if the press started on this button.
    if (button == nullptr || !button->isPressed())
    {
        return;
    }
    button->setPressed(false);
    if (trackPress(*button, local))
    {
        button->setHighlight(IceWndButton::kHoverLight);
        // The pushed button may leave the tree in a receiver; it stays alive for the rest of the call.
        const IceWnd::SPtr hold(button);
        button->notifyButtonPushed(event.modifier);
    }
    else
    {
        button->setHighlight(0.0f);
    }
}

void IceWndButtonHandler::onMouseMove(IceWnd& widget, const IceWnd::IceMouseEvent& /*event*/,
                                      const IceVector3& local)
{
    IceWndButton* button = asButton(widget);
    if (button != nullptr && button->isPressed())
    {
        // While the button is held, the highlight follows whether the pointer is still within push
        // reach.
        trackPress(*button, local);
    }
}

void IceWndButtonHandler::onMouseEnter(IceWnd& widget, const IceWnd::IceMouseEvent& /*event*/,
                                       const IceVector3& /*local*/)
{
    if (IceWndButton* button = asButton(widget))
    {
        button->setHovered(true);
        button->setHighlight(IceWndButton::kHoverLight);
    }
}

void IceWndButtonHandler::onMouseLeave(IceWnd& widget, const IceWnd::IceMouseEvent& /*event*/,
                                       const IceVector3& /*local*/)
{
    if (IceWndButton* button = asButton(widget))
    {
        button->setHovered(false);
    }
}

void IceWndButtonHandler::acceptsFocus(IceWnd& /*widget*/, bool& accepts)
{
    accepts = true;
}

void IceWndButtonHandler::onSetFocus(IceWnd& widget)
{
    // Redraws so the focus frame appears, since draw adds the edge lines only while the engine's
    // focus is this widget.
    widget.forEachHandler([&widget](IceWnd::IceHandler& h) { h.onDraw(widget); });
}

void IceWndButtonHandler::onKillFocus(IceWnd& widget)
{
    // Redraws so the focus frame is removed.
    widget.forEachHandler([&widget](IceWnd::IceHandler& h) { h.onDraw(widget); });
}

void IceWndButtonHandler::onKeyDown(IceWnd& widget, const IceWnd::IceKeyEvent& event)
{
    IceWndButton* button = asButton(widget);
    if (button != nullptr && event.key == IceWndButton::kKeyReturn)
    {
        button->push(event.modifiers);
    }
}
