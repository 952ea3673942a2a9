#pragma once

#include "engine/core/IceVariant.h"
#include "engine/core/IceVector3.h"
#include "game/sub/cSubBase.h"
#include "game/sub/cSubMenuCursor.h"

#include <cstdint>

/// What the menus and the message window share: a selection that a cursor follows and the cursor's decide
/// blink, which runs beside `stay` and reports its end through `animating`.
class cSubSelectBase : public cSubBase
{
public:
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
};
