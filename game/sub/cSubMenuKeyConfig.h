#pragma once

#include "game/sub/cSubMenuOptionMain.h"

/// The option menu of the key pages: a window behind the rows and the left/right cursor closer to the values.
/// It is only ever the base of the scrolling key menu.
class cSubMenuKeyConfig : public cSubMenuOptionMain
{
public:
    static constexpr float kLrCursorHalfX = 34.0f;
    static constexpr float kLrCursorX = 94.0f;

    ~cSubMenuKeyConfig() override;

    /// The option menu's set-up, then the hidden window and the closer left/right cursor.
    void setup(const SetupRecord& record);
    /// Ends the window, then everything of the option menu.
    void clearItems() override;

    IceTSharedPointer<cSubBaseSeq> keyConfigWindow;

protected:
    cSubMenuKeyConfig() = default;
    /// The window is shown and fades with the rows.
    void fadeWindow(bool in) override;
};

/// The key menu that shows eight of its rows at a time, scrolls the list so the selected row stays in view,
/// and shows an arrow above and below while rows are hidden there.
class cSubMenuKeyConfigPc : public cSubMenuKeyConfig
{
public:
    /// A cursor whose two pictures stand above and below its position, the lower one mirrored.
    class cSubScrollArrow : public cSubMenuCursor
    {
    public:
        static constexpr const char* kMotion = "Cursor_UpDown";
        static constexpr const char* kPushMotion = "Cursor_UpDown0_Push";

        cSubScrollArrow(float width, const IceVariant& label, int32_t layer);
        ~cSubScrollArrow() override = default;
    };

    static constexpr float kRowSpacing = 20.0f;
    static constexpr int32_t kVisibleRows = 8;
    static constexpr float kArrowWidth = 162.0f;

    cSubMenuKeyConfigPc();
    ~cSubMenuKeyConfigPc() override;

    /// The key menu's set-up, then the scroll arrows.
    void setup(const SetupRecord& record);
    /// Selects a row and scrolls so it stays within the eight shown rows.
    void selectItem(int32_t index) override;
    /// Applies topRow: the rows move, the window and the arrows stay on the screen.
    void scrollTo();
    void clearItems() override;
    /// Shows or hides the arrows.
    void showScrollArrow(bool visible);

    int32_t topRow = -1;
    IceTSharedPointer<cSubScrollArrow> scrollArrow;
    IceVector3 scrollArrowPosition;

private:
    /// Which arrow pictures show for the current topRow.
    void updateArrows();
};
