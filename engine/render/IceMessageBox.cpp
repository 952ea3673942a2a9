#include "engine/render/IceMessageBox.h"

#include "engine/render/IceSWndEng.h"
#include "engine/render/IceWndButton.h"
#include "engine/render/IceWndFrame.h"
#include "engine/render/IceWndView.h"

#include <algorithm>
#include <iterator>

namespace
{
/// Text size at which the box has scale 1.
constexpr float kScaleTextSize = 24.0f;

// Keys of the box, as window virtual keys.
constexpr int32_t kVkTab = 0x09;
constexpr int32_t kVkEscape = 0x1B;
constexpr int32_t kVkSpace = 0x20;
constexpr int32_t kVkLeft = 0x25;
constexpr int32_t kVkRight = 0x27;

const IceWndTheme& theme()
{
    static const IceWndTheme kDefault;
    const IceSWndEng* eng = IceSWndEng::instance();
    return eng != nullptr ? eng->getTheme() : kDefault;
}
} // namespace

IceMessageBoxViewHandler::IceMessageBoxViewHandler(IceWnd& backdrop, IceWndFrame& frame,
                                                   const IceVariant& message)
    : mIconSprite(new IceSOSprite), mMessageText(new IceSFontEng::IceTextSprite), mMessage(message)
{
    IceWndView* client = frame.getClientView();
    mIconSprite->setParent(client);
    mMessageText->sprite()->setParent(client);

    IceWndButton* no = addButton(frame, backdrop, IceMessageBox::labelNo, "No");
    addButton(frame, backdrop, IceMessageBox::labelYes, "Yes");
    arrange(frame);
    if (IceSWndEng* eng = IceSWndEng::instance())
    {
        // No starts with the focus, so Return answers No.
        eng->focusFirst(no);
    }
}

IceMessageBoxViewHandler::~IceMessageBoxViewHandler() = default;

IceWndButton* IceMessageBoxViewHandler::addButton(IceWndFrame& frame, IceWnd& backdrop,
                                                  const IceVariant& label, const char* name)
{
    auto* button = new IceWndButton(&frame, label);
    button->addHandler(new IceMessageBoxBtnHandler(backdrop, *this));
    button->setName(name);
    mButtons.push_back(button);
    return button;
}

void IceMessageBoxViewHandler::arrange(IceWndFrame& frame)
{
    mArranging = true;
    const IceSWndEng* eng = IceSWndEng::instance();
    mScreenWidth = eng != nullptr ? eng->getScreenWidth() : 0.0f;
    mScreenHeight = eng != nullptr ? eng->getScreenHeight() : 0.0f;

    // The box's own size comes from the text size; every length below is that size's times the fit, so a
    // box shrunk to fit keeps its proportions (the frame's title bar and borders keep theirs).
    const float ownScale = theme().fontSize * frame.getTextScale() / kScaleTextSize;
    const auto layOut = [this](float s)
    {
        mMessageText->setSize(kScaleTextSize * s);
        mMessageText->setMaxWidth(750.0f * s);
        if (IceSFontEng* fonts = IceSFontEng::instance())
        {
            fonts->layoutText(*mMessageText, 1, 1, mMessage.getText(), true, {});
        }
    };
    const auto boxHeight = [this, ownScale](float fit)
    { return std::max(250.0f * ownScale * fit, mMessageText->bounds().height + (150.0f + ownScale) * fit); };

    float fit = 1.0f;
    layOut(ownScale);
    if (mScreenWidth > 0.0f && mScreenHeight > 0.0f)
    {
        const float roomX = mScreenWidth - 2.0f * kScreenMargin;
        const float roomY = mScreenHeight - 2.0f * kScreenMargin;
        // The text does not shrink exactly with its size (glyphs snap to pixels), so the fit is checked again
        // with the text laid out at the shrunk size.
        for (int attempt = 0; attempt < 4; ++attempt)
        {
            const float over = std::max(900.0f * ownScale * fit / roomX, boxHeight(fit) / roomY);
            if (over <= 1.0f || fit <= kMinFit)
            {
                break;
            }
            fit = std::max(kMinFit, fit / over);
            layOut(ownScale * fit);
        }
    }
    const float s = ownScale * fit;
    mScale = s;
    const float height = boxHeight(fit);
    mMessageText->sprite()->getLocalMatrix().setTranslation(
        {40.0f * s, (height - 150.0f * s) / 2.0f + 100.0f * s - height / 2.0f, 0.0f});
    const IceVector3 pos = frame.getLocalMatrix().getTranslation();
    frame.setRect(pos.x, pos.y, 900.0f * s, height);

    const float offsets[] = {-100.0f * s, 100.0f * s};
    for (size_t i = 0; i < mButtons.size() && i < std::size(offsets); ++i)
    {
        IceWndButton* button = mButtons[i];
        // The labels shrink with the box; set before the new size, whose drawing lays them out.
        button->setTextScale(frame.getTextScale() * fit);
        const IceVector3 at = button->getLocalMatrix().getTranslation();
        button->setRect(at.x, at.y, 100.0f * s, 50.0f * s);
        button->setAlignX(IceWnd::kAlignCentre, offsets[i]);
        button->notifyResize();
        button->setAlignY(IceWnd::kAlignNear, 24.0f * s);
        button->notifyResize();
    }
    // The icon follows the scale even when the client view kept its size.
    if (IceWndView* client = frame.getClientView())
    {
        onDraw(*client);
    }
    mArranging = false;
}

void IceMessageBoxViewHandler::onResize(IceWnd& widget)
{
    const IceSWndEng* eng = IceSWndEng::instance();
    if (mArranging || eng == nullptr ||
        (eng->getScreenWidth() == mScreenWidth && eng->getScreenHeight() == mScreenHeight))
    {
        return;
    }
    if (auto* frame = dynamic_cast<IceWndFrame*>(widget.getParentWnd()))
    {
        arrange(*frame);
    }
}

void IceMessageBoxViewHandler::moveFocus(int32_t step, bool wrap)
{
    IceSWndEng* eng = IceSWndEng::instance();
    if (eng == nullptr || mButtons.empty())
    {
        return;
    }
    const auto focused = std::find(mButtons.begin(), mButtons.end(), eng->getFocus());
    if (focused == mButtons.end())
    {
        return;
    }
    const auto count = static_cast<int32_t>(mButtons.size());
    int32_t next = static_cast<int32_t>(focused - mButtons.begin()) + step;
    next = wrap ? ((next % count) + count) % count : std::clamp(next, 0, count - 1);
    eng->setFocus(mButtons[static_cast<size_t>(next)]);
}

void IceMessageBoxViewHandler::onDraw(IceWnd& widget)
{
    static constexpr const char* kIconParts[] = {"IceWndPartsInfo", "IceWndPartsCaution", "IceWndPartsError"};
    const IceSWndEng* eng = IceSWndEng::instance();
    if (eng == nullptr || mIcon < 0 || mIcon > kIconError)
    {
        return;
    }
    const float s = mScale;
    const IceSOSprite::IceQuad quad = {eng->findTexture(kIconParts[mIcon]),
                                       -widget.getWidth() / 2.0f + 48.0f * s,
                                       0.0f,
                                       64.0f * s,
                                       64.0f * s,
                                       IceObjParams::kWhite};
    mIconSprite->setQuads({&quad, 1}, eng->getTexture());
}

void IceMessageBoxViewHandler::onDrawPriority(IceWnd& widget)
{
    if (IceSceneGraph* graph = widget.getSceneGraph())
    {
        graph->addToPass(mIconSprite.get(), widget.getDrawLevel());
        graph->addToPass(mMessageText->sprite(), widget.getDrawLevel());
    }
}

IceMessageBoxBtnHandler::IceMessageBoxBtnHandler(IceWnd& backdrop, IceMessageBoxViewHandler& box)
    : mBackdrop(&backdrop), mBox(&box)
{
}

void IceMessageBoxBtnHandler::onButtonPushed(IceWnd& /*widget*/, int32_t /*modifiers*/)
{
    if (IceWnd* backdrop = mBackdrop.get())
    {
        backdrop->detach();
    }
}

void IceMessageBoxBtnHandler::onKeyDown(IceWnd& widget, const IceWnd::IceKeyEvent& event)
{
    // Return is the button's own key (IceWndButtonHandler); these are the box's.
    const auto is = [&event](int32_t virtualKey)
    { return event.key == IceSInputEng::keyIndexFromVirtualKey(virtualKey); };
    if (mBackdrop.get() == nullptr)
    {
        return;
    }
    if (is(kVkEscape))
    {
        // The first button is No.
        if (!mBox->getButtons().empty())
        {
            mBox->getButtons().front()->push(event.modifiers);
        }
    }
    else if (is(kVkSpace))
    {
        if (auto* button = dynamic_cast<IceWndButton*>(&widget))
        {
            button->push(event.modifiers);
        }
    }
    else if (is(kVkLeft) || is(kVkRight))
    {
        mBox->moveFocus(is(kVkLeft) ? -1 : 1, false);
    }
    else if (is(kVkTab))
    {
        mBox->moveFocus((event.modifiers & IceSInputEng::kModShift) != 0 ? -1 : 1, true);
    }
}

IceMessageBox::IceMessageBox(const IceVariant& title, const IceVariant& message)
{
    IceWnd::SPtr backdrop(new IceWnd(nullptr));
    backdrop->setTopmost(true);
    backdrop->setImage("IceWndPartsFace", kBackdropColor);
    const IceVector3 pos = backdrop->getLocalMatrix().getTranslation();
    backdrop->setRect(pos.x, pos.y, kBackdropSize, kBackdropSize);
    mBackdrop = backdrop.get();

    auto* frame = new IceWndFrame(backdrop.get(), title);
    mViewHandler = new IceMessageBoxViewHandler(*backdrop, *frame, message);
    IceWndView* client = frame->getClientView();
    client->addHandler(mViewHandler.get());
    client->forEachHandler([client](IceWnd::IceHandler& h) { h.onDraw(*client); });

    // Only Yes and No end the box.
    frame->setResizable(false);
    frame->getCloseButton()->setVisible(false);
}

IceMessageBox::~IceMessageBox() = default;

void IceMessageBox::setButtonHandler(IceWnd::IceHandler* handler)
{
    // Held here, so a handler no button takes is released.
    const IceWnd::IceHandler::SPtr hold(handler);
    // The box's handle may outlive its buttons: a box already pushed has none left to tell.
    if (handler == nullptr || mBackdrop.get() == nullptr)
    {
        return;
    }
    for (IceWndButton* button : mViewHandler->getButtons())
    {
        button->addHandler(handler);
    }
}
