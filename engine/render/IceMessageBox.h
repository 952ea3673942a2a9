#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVariant.h"
#include "engine/render/IceSFontEng.h"
#include "engine/render/IceSOSprite.h"
#include "engine/render/IceTextSprite.h"
#include "engine/render/IceWnd.h"

#include <cstdint>
#include <vector>

class IceWndButton;
class IceWndFrame;

/// Lays out the message box inside its frame's client view: the caution icon, the message, the frame's
/// size and the No and Yes buttons. The box is sized for text of the theme's font size, and shrunk as a
/// whole when that would not fit the screen; it is sized again when the screen's size changes.
class IceMessageBoxViewHandler : public IceWnd::IceHandler
{
public:
    using SPtr = IceTSharedPointer<IceMessageBoxViewHandler>;

    /// Icon kinds: the skin parts of information, caution and error.
    enum Icon : int32_t
    {
        kIconInfo = 0,
        kIconCaution = 1,
        kIconError = 2,
    };

    /// Pixels kept free between the frame and each edge of a screen too small for the box's own size.
    static constexpr float kScreenMargin = 8.0f;
    /// The box never shrinks below this share of its own size, however small the screen.
    static constexpr float kMinFit = 0.05f;

    /// Builds the icon and message, adds the No (focused) and Yes buttons to the frame and sizes it all.
    IceMessageBoxViewHandler(IceWnd& backdrop, IceWndFrame& frame, const IceVariant& message);
    ~IceMessageBoxViewHandler() override;

    /// The icon quad at the left of the client view.
    void onDraw(IceWnd& widget) override;
    /// The icon, then the message, at the end of the client view's draw level.
    void onDrawPriority(IceWnd& widget) override;
    /// A screen of another size than the box was sized for sizes it again.
    void onResize(IceWnd& widget) override;

    /// Moves the focus to the button `step` places after the focused one (before it when negative);
    /// `wrap` goes round from the last to the first. No focused button of this box: nothing.
    void moveFocus(int32_t step, bool wrap);

    /// No first, then Yes.
    const std::vector<IceWndButton*>& getButtons() const { return mButtons; }
    IceSFontEng::IceTextSprite* getMessageText() const { return mMessageText.get(); }
    IceSOSprite* getIconSprite() const { return mIconSprite.get(); }
    /// The box's scale: 1 at a text size of 24, times the shrink that makes it fit the screen.
    float getScale() const { return mScale; }

private:
    IceWndButton* addButton(IceWndFrame& frame, IceWnd& backdrop, const IceVariant& label, const char* name);
    /// Lays the message out and sizes the frame and the buttons for the screen size the widget engine last
    /// saw.
    void arrange(IceWndFrame& frame);

    // The buttons live in the widget tree for as long as the box does.
    std::vector<IceWndButton*> mButtons;
    IceSOSprite::SPtr mIconSprite;
    IceSFontEng::IceTextSprite::SPtr mMessageText;
    IceVariant mMessage;
    int32_t mIcon = kIconCaution;
    float mScale = 1.0f;
    /// The screen size the box was last sized for.
    float mScreenWidth = 0.0f;
    float mScreenHeight = 0.0f;
    bool mArranging = false;
};

/// On each button of a message box: a push removes the whole box from the widget tree. It also gives the
/// box its keys while one of its buttons has the focus: Escape answers No, Left and Right move the focus to
/// the neighbouring button, Tab to the next (Shift+Tab the previous, both going round), and Space pushes the
/// focused button as Return does.
class IceMessageBoxBtnHandler : public IceWnd::IceHandler
{
public:
    IceMessageBoxBtnHandler(IceWnd& backdrop, IceMessageBoxViewHandler& box);

    void onButtonPushed(IceWnd& widget, int32_t modifiers) override;
    void onKeyDown(IceWnd& widget, const IceWnd::IceKeyEvent& event) override;

private:
    // Cleared when the box is gone, so a late second push does nothing.
    IceWeakLink<IceWnd> mBackdrop;
    // Holds the box's button list; the box's handler holds no button handler, so no cycle.
    IceMessageBoxViewHandler::SPtr mBox;
};

/// A Yes/No question in a frame over the darkened screen, in front of everything. The object is only a
/// handle: the box stays on screen when it goes, and removes itself when either button is pushed. The caller
/// hears of the push through the handler it gives setButtonHandler, and tells Yes from No by the pushed
/// button's name, "Yes" or "No".
class IceMessageBox : public IceTSharedInstance<IceMessageBox>
{
public:
    using SPtr = IceTSharedPointer<IceMessageBox>;

    /// Button labels read when a box is built; the game sets the words of its language before each box.
    inline static IceVariant labelYes = "はい";
    inline static IceVariant labelNo = "いいえ";
    inline static IceVariant labelCancel = "キャンセル";
    inline static IceVariant labelOk = "OK";

    /// Darkening of the backdrop over the screen.
    static constexpr IceColor kBackdropColor = {0.0f, 0.0f, 0.0f, 0.6f};
    /// Side of the backdrop, pixels: more than any screen.
    static constexpr float kBackdropSize = 3000.0f;

    /// Builds the box under the root view, No focused.
    IceMessageBox(const IceVariant& title, const IceVariant& message);
    ~IceMessageBox() override;
    IceMessageBox(const IceMessageBox&) = delete;
    IceMessageBox& operator=(const IceMessageBox&) = delete;

    /// Adds `handler` to every button, after the box's own; null does nothing.
    void setButtonHandler(IceWnd::IceHandler* handler);

    /// The darkened full-screen widget that holds the whole box; null once the box is gone.
    IceWnd* getBackdrop() const { return mBackdrop.get(); }
    IceMessageBoxViewHandler* getViewHandler() const { return mViewHandler.get(); }

private:
    IceMessageBoxViewHandler::SPtr mViewHandler;
    IceWeakLink<IceWnd> mBackdrop;
};
