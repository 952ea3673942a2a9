#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "game/sub/cSubBaseSeq.h"
#include "game/sub/cSubMenuBase.h"

#include <array>
#include <cstdint>
#include <vector>

class cTextSprite;

/// The menu of the option screen: a column of rows, each a label word with a value display at its right and a
/// frame that lights up while the row is selected, plus a left/right cursor that stands beside the selected
/// row's value. The menu only shows: the option screen reads the buttons, changes the settings and writes the
/// new value into a row.
class cSubMenuOptionMain : public cSubMenuBase
{
public:
    /// The value display of one row: a text of the option texts, a word of the graphic texts and the row frame.
    class cSubOptionButton : public cSubBase
    {
    public:
        /// Contents bits of the constructor's flags.
        static constexpr uint32_t kShowsText = 0x1;
        static constexpr uint32_t kShowsWord = 0x2;
        /// The frame style before a frame is made.
        static constexpr int32_t kNoFrame = 4;

        /// The pieces stand at `position` in the menu's space, drawn in `drawLayer` (the frame one below).
        cSubOptionButton(uint32_t flags, const IceVector3& position, int32_t drawLayer);
        ~cSubOptionButton() override;

        /// The row frame of style 0-2 at `position`; another style makes none.
        void createFrame(int32_t style, const IceVector3& position);
        /// Shows value index `valueIndex` (0..51) as a text, a word or nothing; outside the table, nothing.
        void setValue(int32_t valueIndex);
        /// Shows a free text (null is empty) in place of the value word.
        void setText(const char* text);
        /// Selected: white and the frame's selected motion; else grey and the normal motion.
        void setSelected(bool selected);
        /// The colour of the text and the value word.
        void setColor(const IceColor& colour);

        /// Without a frame the fade ends at once; else the frame's own fade, waited for.
        bool fadeIn(IceContext& ctx, IceContext::Stack& st) override;
        bool fadeOut(IceContext& ctx, IceContext::Stack& st) override;

        IceTSharedPointer<cTextSprite> text;
        IceTSharedPointer<cSubBaseSeq> valueWord;
        IceTSharedPointer<cSubBaseSeq> frame;
        int32_t drawLayer = 0;
        int32_t frameStyle = kNoFrame;
    };

    static constexpr const char* kTextTable = "Option.ttb";
    static constexpr const char* kWordSpriteSet = "GraphicText00.osb";
    static constexpr const char* kFrameSpriteSet = "Window00.osb";
    static constexpr const char* kLrCursorMotion = "Cursor_LR";
    static constexpr const char* kLrCursorPushMotion = "Cursor_LR_Push";
    static constexpr float kLrCursorWidth = 88.0f;
    static constexpr float kLrCursorX = 84.0f;
    static constexpr size_t kReservedButtons = 16;

    /// One frame style: normal, in, out and selected motion; null where the style has none.
    struct FrameStyle
    {
        const char* normal;
        const char* in;
        const char* out;
        const char* selected;
    };
    static constexpr std::array<FrameStyle, 3> kFrameStyles = {{
        {"Base_Option_a_Off", "Base_Option_a_In", "Base_Option_a_Out", "Base_Option_a_On"},
        {"Base_Option_b_Off", "Base_Option_b_In", "Base_Option_b_Out", "Base_Option_b_On"},
        {nullptr, nullptr, nullptr, "Base_KeyConfig_On"},
    }};

    /// What a value index shows: a key of the option texts or a word of the graphic texts (one of them).
    struct Value
    {
        const char* textKey;
        const char* word;
    };
    static constexpr int32_t kValueCount = 52;
    static const std::array<Value, kValueCount> kValues;
    /// Value indices of the on/off display.
    static constexpr int32_t kValueOn = 14;
    static constexpr int32_t kValueOff = 15;

    /// The contents bits and the frame style of a row type.
    static uint32_t contentsOfType(int32_t type);
    static int32_t frameStyleOfType(int32_t type);

    cSubMenuOptionMain();
    ~cSubMenuOptionMain() override;

    /// The menu cursor from the record, the left/right cursor and the hidden base window.
    void setup(const SetupRecord& record);
    /// Adds a row: its label word at `position`, its button at `position` + `buttonOffset`.
    void addOptionItem(int32_t type, uint32_t labelHash, const IceVector3& position, const IceVector3& buttonOffset);
    /// Shows a value on a row's button; a row without one is ignored.
    void setRowValue(size_t row, int32_t valueIndex);
    /// "OFF" when `off`, else "ON".
    void setRowOnOff(size_t row, bool off);
    /// The left/right cursor's push animation.
    void playCursorPush();
    /// Shows or hides the left/right cursor.
    void showLrCursor(bool visible);

    void selectItem(int32_t index) override;
    void clearItems() override;
    bool fadeIn(IceContext& ctx, IceContext::Stack& st) override;
    bool fadeOut(IceContext& ctx, IceContext::Stack& st) override;
    /// The rows' stepped colour fades with the buttons' own fades, 24 frames (sub-coroutines of the fades).
    bool fadeInMenu(IceContext& ctx, IceContext::Stack& st);
    bool fadeOutMenu(IceContext& ctx, IceContext::Stack& st);

    std::vector<IceTSharedPointer<cSubOptionButton>> buttons;
    IceTSharedPointer<cSubMenuCursor> lrCursor;
    IceTSharedPointer<cSubBaseSeq> baseWindow;
    IceVector3 lrCursorPosition;

protected:
    /// At the start of the menu's fades: the key pages fade their window here; nothing by default.
    virtual void fadeWindow(bool in) { (void)in; }
    /// The window behind the rows, hidden, one draw layer below the menu.
    IceTSharedPointer<cSubBaseSeq> makeBaseWindow();
    /// Hands lrCursorPosition to the left/right cursor.
    void pushLrCursorPosition();
    /// Writes the palette step's colour (or grey past step 2 for other rows) into every row.
    void colourRowsForStep(int32_t step);
    /// The fade's end: clears the rows and ends the menu when asked, else makes `stay` the action again.
    void finishFade();
    /// Ends a piece and drops the link.
    template <class T> static void endPiece(IceTSharedPointer<T>& piece)
    {
        if (piece)
        {
            removePiece(piece.get(), piece.get());
            piece.reset();
        }
    }

private:
    bool runMenuFade(IceContext& ctx, IceContext::Stack& st, bool in);
    bool runFade(IceContext& ctx, IceContext::Stack& st, bool in);
};
