#pragma once

#include "engine/core/IceVariant.h"
#include "engine/core/IceVector3.h"
#include "game/sub/cSubBase.h"
#include "game/sub/cSubMenuCursor.h"

#include <cstdint>

class cSubBaseSeq;

/// What the menus and the message window share: a selection that a cursor follows and the cursor's decide
/// blink, which runs beside `stay` and reports its end through `animating`.
class cSubSelectBase : public cSubBase
{
public:
    /// The window-open cue: channel 2, priority 0x80.
    static constexpr uint32_t kSeOpen = 0xA7AB2EF2u;
    static constexpr uint32_t kSeOpenFlags = 0x8002;
    /// The blink: phases of kPaletteStepFrames, the cursor shown in the first and every other one.
    static constexpr int32_t kBlinkPhases = 6;

    explicit cSubSelectBase(uint32_t value);
    ~cSubSelectBase() override = default;

    /// Runs the cursor's decide blink beside `stay`; `animating` until it ends. Without a cursor only clears
    /// `animating`.
    virtual void beginPlayAnimDecide();
    bool playAnimDecide(IceContext& ctx, IceContext::Stack& st);

    IceVector3 cursorTarget;
    IceVariant playerLabel;
    int32_t current = 0;
    bool animating = false;

protected:
    /// The cursor the selection moves, null when there is none.
    virtual cSubMenuCursor* selectionCursor() const = 0;
    /// Puts the cursor on its push motion as the blink starts.
    virtual void startPushMotion() = 0;
    /// Whether the blink ends by making `stay` the action again.
    virtual bool restartsStayAfterBlink() const { return false; }
    /// `current` takes `index`; the cursor follows `cursorTarget`.
    void setCurrent(int32_t index);

    /// The framed window that an open or a close plays; null when there is none.
    virtual cSubBaseSeq* framedWindow() const { return nullptr; }
    /// Shows or hides every part but the window.
    virtual void showParts(bool /*visible*/) {}
    /// Runs as the parts show at the end of an open.
    virtual void onPartsShown() {}
    /// Sets `animating`, plays the window-open cue and runs the open as the new action.
    void startOpenAction(const IceCoBody& open);
    /// Sets `animating` and runs the close as the new action, cutting an open short.
    void startCloseAction(const IceCoBody& close);
    /// An open or a close: the parts hide, the window plays its in or out motion and it is waited for; then
    /// the parts show (open) or the window hides (close), `animating` clears and `stay` is the action again.
    bool runWindow(IceContext& ctx, IceContext::Stack& st, bool opening);
};
