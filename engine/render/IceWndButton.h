#pragma once

#include "engine/core/IceVariant.h"
#include "engine/render/IceSFontEng.h"
#include "engine/render/IceTextSprite.h"
#include "engine/render/IceWnd.h"

#include <cstdint>

/// A push button with a centred label and an optional picture. It reports a push to every one of its
/// handlers through onButtonPushed, so the receiver tells buttons apart by their names. Its highlight is the
/// transform's add colour: strong while pressed over it, weak while hovered or just pushed, fading out.
class IceWndButton : public IceWnd
{
public:
    using SPtr = IceTSharedPointer<IceWndButton>;

    /// Highlight levels of the add colour, and how much it fades per frame.
    static constexpr float kPressedLight = 0.4f;
    static constexpr float kHoverLight = 0.2f;
    static constexpr float kFadeStep = 0.02f;
    /// A release this many pixels outside the button still pushes it.
    static constexpr float kPushDistance = 16.0f;
    /// Engine key index of Return: pushes the focused button.
    static constexpr int32_t kKeyReturn = 27;
    static constexpr IceColor kDisabledModColor = {0.6f, 0.6f, 0.6f, 1.0f};

    /// A widget under `parent` with the label, its text and the button sprite, and an IceWndButtonHandler;
    /// drawn at once.
    IceWndButton(IceWnd* parent, const IceVariant& label);
    ~IceWndButton() override;

    /// The registered picture drawn over the face, stretched to fill the button.
    void setImage(const IceVariant& name);

    /// Face, picture, focus frame and label.
    virtual void draw();
    /// Links the button sprite, then the label's, at the end of the button's draw level.
    virtual void relinkSprites(IceSceneGraph& graph);

    /// Every frame: fades the highlight while neither hovered nor pressed, and applies the enabled state.
    bool wndMain(IceContext& ctx, IceContext::Stack& st) override;

    /// A push from the keyboard: when enabled, the hover highlight, then every handler hears onButtonPushed
    /// with `modifiers`. The button is held during the calls, which may take it out of the tree.
    void push(int32_t modifiers);

    /// Add colour of the highlight: red, green and blue to `level`, alpha untouched.
    void setHighlight(float level);

    const IceVariant& getLabel() const { return mLabel; }
    IceSFontEng::IceTextSprite* getLabelText() const { return mLabelText.get(); }
    IceSOSprite* getButtonSprite() const { return mButtonSprite.get(); }
    bool isHovered() const { return mHovered != 0; }
    void setHovered(bool on) { mHovered = on ? 1 : 0; }
    bool isPressed() const { return mPressed != 0; }
    void setPressed(bool on) { mPressed = on ? 1 : 0; }
    bool isEnabled() const { return mEnabled != 0; }

private:
    IceVariant mLabel;
    IceSFontEng::IceTextSprite::SPtr mLabelText;
    IceSOSprite::SPtr mButtonSprite;
    IceVariant mPicture;
    uint8_t mHovered = 0;
    uint8_t mPressed = 0;
    uint8_t mEnabled = 1;
    uint8_t mStretchPicture = 0;
};

/// The button's behaviour: drawing, highlight, and the push on a left release near it or on Return.
class IceWndButtonHandler : public IceWnd::IceHandler
{
public:
    /// While enabled and `local` lies within the button grown by kPushDistance on every side: the pressed
    /// highlight and true; otherwise no highlight and false.
    static bool trackPress(IceWndButton& button, const IceVector3& local);

    void onDraw(IceWnd& widget) override;
    void onDrawPriority(IceWnd& widget) override;
    void onLButtonDown(IceWnd& widget, const IceWnd::IceMouseEvent& event, const IceVector3& local) override;
    void onLButtonUp(IceWnd& widget, const IceWnd::IceMouseEvent& event, const IceVector3& local) override;
    void onMouseMove(IceWnd& widget, const IceWnd::IceMouseEvent& event, const IceVector3& local) override;
    void onMouseEnter(IceWnd& widget, const IceWnd::IceMouseEvent& event, const IceVector3& local) override;
    void onMouseLeave(IceWnd& widget, const IceWnd::IceMouseEvent& event, const IceVector3& local) override;
    void acceptsFocus(IceWnd& widget, bool& accepts) override;
    void onSetFocus(IceWnd& widget) override;
    void onKillFocus(IceWnd& widget) override;
    void onKeyDown(IceWnd& widget, const IceWnd::IceKeyEvent& event) override;
};
