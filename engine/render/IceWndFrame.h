#pragma once

#include "engine/core/IceVariant.h"
#include "engine/render/IceSFontEng.h"
#include "engine/render/IceTextSprite.h"
#include "engine/render/IceWnd.h"

#include <cstdint>

class IceWndButton;
class IceWndView;

/// A movable, resizable window: title bar, drop shadow, border lines, a close button and a client view that
/// fills the rest. Dragging the title strip moves it; dragging a border band or corner resizes it.
class IceWndFrame : public IceWnd
{
public:
    using SPtr = IceTSharedPointer<IceWndFrame>;

    /// Width of the border bands that resize the frame, pixels.
    static constexpr float kBorderBand = 12.0f;
    /// Neither side of a resized frame gets smaller.
    static constexpr float kMinSize = 100.0f;
    /// Margin of the client view from the frame's edges (the title bar adds to the top one).
    static constexpr float kClientMargin = 13.0f;

    /// A widget under `parent` with the title, its close button "Close" at the upper right and its client
    /// view, resizable and shadowed.
    IceWndFrame(IceWnd* parent, const IceVariant& title);
    ~IceWndFrame() override;

    bool wndMain(IceContext& ctx, IceContext::Stack& st) override;

    const IceVariant& getTitle() const { return mTitle; }
    const IceVariant& getIcon() const { return mIcon; }
    IceSFontEng::IceTextSprite* getTitleText() const { return mTitleText.get(); }
    IceSOSprite* getFrameSprite() const { return mFrameSprite.get(); }
    IceWndView* getClientView() const { return mClientView; }
    IceWndButton* getCloseButton() const { return mCloseButton; }
    bool isResizable() const { return mResizable != 0; }
    void setResizable(bool on) { mResizable = on ? 1 : 0; }
    bool hasShadow() const { return mShadow != 0; }
    void setShadow(bool on) { mShadow = on ? 1 : 0; }

private:
    IceVariant mTitle;
    IceVariant mIcon;
    IceSFontEng::IceTextSprite::SPtr mTitleText;
    IceSOSprite::SPtr mFrameSprite;
    // Children of the frame, which holds them through the widget tree.
    IceWndView* mClientView = nullptr;
    IceWndButton* mCloseButton = nullptr;
    uint8_t mResizable = 1;
    uint8_t mShadow = 1;
};

/// The frame's drawing, and its moving and resizing by the left button.
class IceWndFrameHandler : public IceWnd::IceHandler
{
public:
    /// What a press at a frame-local point grabs.
    enum Zone : int32_t
    {
        kZoneNone = 0,
        kZoneTitle = 1,
        kZoneLowerLeft = 2,
        kZoneLeft = 3,
        kZoneUpperLeft = 4,
        kZoneTop = 5,
        kZoneUpperRight = 6,
        kZoneRight = 7,
        kZoneLowerRight = 8,
        kZoneBottom = 9,
    };

    /// The zone of frame-local point (x, y) in a width × height frame whose title strip is `titleHeight`
    /// high; a frame that is not resizable has only the title zone.
    static int32_t hitZone(float x, float y, float width, float height, float titleHeight, bool resizable);
    /// The frame window's cursor index of a zone; −1 for none.
    static int32_t zoneCursor(int32_t zone);

    void onDraw(IceWnd& widget) override;
    void onDrawPriority(IceWnd& widget) override;
    void onLButtonDown(IceWnd& widget, const IceWnd::IceMouseEvent& event, const IceVector3& local) override;
    void onLButtonUp(IceWnd& widget, const IceWnd::IceMouseEvent& event, const IceVector3& local) override;
    void onMouseMove(IceWnd& widget, const IceWnd::IceMouseEvent& event, const IceVector3& local) override;

private:
    float mPressX = 0.0f;
    float mPressY = 0.0f;
    float mPressWidth = 0.0f;
    float mPressHeight = 0.0f;
    IceVector3 mPressPoint;
    int32_t mZone = kZoneNone;
};

/// On the frame's close button: a push of the button named "Close" asks the frame to close.
class IceWndFrameBtnHandler : public IceWnd::IceHandler
{
public:
    void onButtonPushed(IceWnd& widget, int32_t modifiers) override;
};
