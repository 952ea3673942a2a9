#include "engine/render/IceMessageBox.h"

#include "engine/render/IceSWndEng.h"
#include "engine/render/IceWndButton.h"
#include "engine/render/IceWndFrame.h"
#include "engine/render/IceWndView.h"

#include <algorithm>

namespace
{
/// Text size at which the box has scale 1.
constexpr float kScaleTextSize = 24.0f;

const IceWndTheme& theme()
{
    static const IceWndTheme kDefault;
    const IceSWndEng* eng = IceSWndEng::instance();
    return eng != nullptr ? eng->getTheme() : kDefault;
}
} // namespace

IceMessageBoxViewHandler::IceMessageBoxViewHandler(IceWnd& backdrop, IceWndFrame& frame,
                                                   const IceVariant& message)
    : mIconSprite(new IceSOSprite), mMessageText(new IceSFontEng::IceTextSprite)
{
    const float textSize = theme().fontSize * frame.getTextScale();
    const float s = textSize / kScaleTextSize;
    mScale = s;
    IceWndView* client = frame.getClientView();
    mIconSprite->setParent(client);
    mMessageText->sprite()->setParent(client);
    mMessageText->setSize(textSize);
    mMessageText->setMaxWidth(750.0f * s);
    if (IceSFontEng* fonts = IceSFontEng::instance())
    {
        fonts->layoutText(*mMessageText, 1, 1, message.getText(), true, {});
    }

    const float boxHeight = std::max(250.0f * s, mMessageText->bounds().height + 150.0f + s);
    mMessageText->sprite()->getLocalMatrix().setTranslation(
        {40.0f * s, (boxHeight - 150.0f * s) / 2.0f + 100.0f * s - boxHeight / 2.0f, 0.0f});
    const IceVector3 pos = frame.getLocalMatrix().getTranslation();
    frame.setRect(pos.x, pos.y, 900.0f * s, boxHeight);

    IceWndButton* no = addButton(frame, backdrop, IceMessageBox::labelNo, "No", -100.0f * s);
    if (IceSWndEng* eng = IceSWndEng::instance())
    {
        // No starts with the focus, so Return answers No.
        eng->focusFirst(no);
    }
    addButton(frame, backdrop, IceMessageBox::labelYes, "Yes", 100.0f * s);
}

IceMessageBoxViewHandler::~IceMessageBoxViewHandler() = default;

IceWndButton* IceMessageBoxViewHandler::addButton(IceWndFrame& frame, IceWnd& backdrop,
                                                  const IceVariant& label, const char* name, float offsetX)
{
    const float s = mScale;
    auto* button = new IceWndButton(&frame, label);
    button->addHandler(new IceMessageBoxBtnHandler(backdrop));
    button->setRect(0.0f, 0.0f, 100.0f * s, 50.0f * s);
    button->setAlignX(IceWnd::kAlignCentre, offsetX);
    button->notifyResize();
    button->setAlignY(IceWnd::kAlignNear, 24.0f * s);
    button->notifyResize();
    button->setName(name);
    mButtons.push_back(button);
    return button;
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

void IceMessageBoxBtnHandler::onButtonPushed(IceWnd& /*widget*/, int32_t /*modifiers*/)
{
    if (IceWnd* backdrop = mBackdrop.get())
    {
        backdrop->detach();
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
