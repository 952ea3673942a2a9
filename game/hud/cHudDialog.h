#pragma once

#include "engine/core/IceVariant.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceObjSeq.h"
#include "game/hud/cHudWork.h"

#include <array>
#include <cstdint>

class cHudGuide;
class cScreenMask;
class cTextSprite;

/// The modal dialog window: a frame of "CommonWindow00.osb" in one of five styles, a message, no, one or two
/// buttons with their texts and a highlight on the selected one, optionally a veil that darkens what lies
/// behind and a guide bar with the keys' help line. While open it reads decide, cancel and left/right
/// itself; its owner starts the opening, waits for the answer flags, starts the hiding and reads the result.
class cHudDialog : public cHudWork
{
public:
    /// How the owner describes the dialog.
    struct SetupRecord
    {
        /// 0-4, or kStyleByLines.
        int32_t style = 0;
        /// 0 no button, 1 one in the middle, 2 one on the left, 3 one on the right, 4 two.
        int32_t type = 0;
        /// Draw layer of every part, 0..63.
        int32_t layer = 0;
        /// Cancel is not taken and the help line reads "HELP_DECIDE".
        bool decideOnly = false;
        bool noGuide = false;
        bool withMask = false;
    };

    static constexpr int32_t kTypeIndex = 7;
    /// The style chosen by the message's line count, and the five styles there are.
    static constexpr int32_t kStyleByLines = 6;
    static constexpr int32_t kStyleCount = 5;
    static constexpr int32_t kTypeNone = 0;
    static constexpr int32_t kTypeTwo = 4;
    static constexpr const char* kSpriteSet = "CommonWindow00.osb";
    /// The parts' motions by part index: the styles' in motions (0-4), their out motions (5-9), the button
    /// rows (10-13), the cursor's loop and decide (14, 15) and the highlight (16).
    static constexpr std::array<const char*, 17> kPartMotions = {
        "Window02_In",  "Window01_In",      "Window00_In",      "WarningWin_In00", "WarningWin_In01", "Window02_Out",
        "Window01_Out", "Window00_Out",     "WarningWin_Out00", "WarningWin_Out01", "OneBtn00",        "OneBtn01",
        "OneBtn02",     "TwoBtn00",         "Cursor_Loop00",    "Cursor_Ok00",      "Select00"};
    static constexpr int32_t kPartOutOffset = 5;
    static constexpr int32_t kPartButtonRowBase = 9;
    static constexpr int32_t kPartCursorLoop = 14;
    static constexpr int32_t kPartCursorOk = 15;
    static constexpr int32_t kPartHighlight = 16;
    /// Where the message stands by style, and how much lower without buttons; the window stands this much
    /// higher with buttons.
    static constexpr std::array<float, kStyleCount> kMessageY = {42.0f, 58.0f, 90.0f, 90.0f, 72.0f};
    static constexpr float kMessageX = -120.0f;
    static constexpr float kNoButtonDrop = 32.0f;
    static constexpr float kWindowRaise = 32.0f;
    /// The buttons, relative to the window.
    static constexpr float kButtonY = -100.0f;
    static constexpr float kButtonSideX = 78.0f;
    /// The help lines in "CommonText.ttb".
    static constexpr const char* kHelpTable = "CommonText.ttb";
    static constexpr const char* kHelpDecide = "HELP_DECIDE";
    static constexpr const char* kHelpDecideCancel = "HELP_DECIDE_CANCEL";
    /// The veil's darkening and clearing, frames.
    static constexpr float kMaskOpenFrames = 3.0f;
    static constexpr float kMaskHideFrames = 11.0f;
    /// Logical buttons and the cues (channel 3, priority 0x80).
    static constexpr int32_t kButtonLeft = 0;
    static constexpr int32_t kButtonRight = 1;
    static constexpr int32_t kButtonDecide = 10;
    static constexpr int32_t kButtonCancel = 11;
    static constexpr uint32_t kSeDecide = 0xEF22C3A2u;
    static constexpr uint32_t kSeCancel = 0x41D0AFD8u;
    static constexpr uint32_t kSeCursor = 0xD7FBC398u;
    static constexpr uint32_t kSeFlags = 0x8003;

    /// Builds the parts hidden and runs the hide, which on a dialog never shown only sets `hidden`.
    explicit cHudDialog(const SetupRecord& record);
    ~cHudDialog() override = default;

    /// Stores the message and lays it out again.
    void setMessage(const char* text);
    /// Stores the text of button 0 or 1 and lays both labels out again; any other slot does nothing.
    void setButtonText(int32_t n, const char* text);
    /// Clears every flag and opens the window with button `cursor` selected (0 or 1 with two buttons, else
    /// 0).
    void startOpen(int32_t cursor);
    /// Clears `hidden` and hides the window.
    void startHide();

    /// The style a message of that many line feeds opens with: 0 up to two lines, 1 up to four, 2 beyond.
    static int32_t styleForLines(const char* text);

    /// Opens from the button startOpen chose.
    bool actionOpen(IceContext& ctx, IceContext::Stack& st);
    bool actionHide(IceContext& ctx, IceContext::Stack& st);
    /// Keeps the answered dialog on screen until startHide.
    bool actionPause(IceContext& ctx, IceContext::Stack& st);
    /// Yields every frame in group 256.
    bool postProc(IceContext& ctx, IceContext::Stack& st);

    int32_t style;
    int32_t type;
    int32_t layer;
    bool decideOnly;
    IceVariant playerLabel;
    IceObjSeq* window = nullptr;
    IceObjSeq* buttonRow = nullptr;
    IceObjSeq* cursorPart = nullptr;
    IceObjSeq* cursorLoop = nullptr;
    bool shown = false;
    bool hidden = false;
    bool answered = false;
    bool decided = false;
    bool cancelled = false;
    int32_t result = 0;
    int32_t windowStyle = 0;
    IceVariant message;
    std::array<IceVariant, 2> buttonTexts;
    cTextSprite* messageText = nullptr;
    std::array<cTextSprite*, 2> buttonLabels = {};
    cScreenMask* mask = nullptr;
    cHudGuide* guide = nullptr;
    IceVariant helpText;

private:
    /// The button the next opening starts on.
    int32_t mStartButton = 0;

    /// A sequence of the dialog's set on its layer playing part `index` at `position`.
    IceObjSeq* createPart(int32_t index, const IceVector3& position);
    /// Plays part `index` on `part`; null without the part or the motion.
    IceObjSeq::IcePlayer* playPart(IceObjSeq* part, int32_t index);
    void placeMessage();
    /// Moves the highlight to button `index` and colours the labels; true when there are two buttons.
    bool setCursorIndex(int32_t index);
    void layOutTexts();
    void showButtons(bool shown);
    static void setTextColour(cTextSprite* text, float value);
    /// The position of button 0 of this dialog's type.
    IceVector3 firstButtonPosition() const;
};
