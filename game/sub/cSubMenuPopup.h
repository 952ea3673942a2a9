#pragma once

#include "engine/core/IceShared.h"
#include "game/sub/cSubBaseSeq.h"
#include "game/sub/cSubMenuBase.h"

#include <cstdint>

/// A small choice menu in a window over a screen: a window frame with an in and an out motion, a title word
/// above the entries, and the entries and cursor of a list menu. The owner moves the selection and runs the
/// decide blink as for any menu; the pop-up adds its opening, with its cue, and its closing.
class cSubMenuPopup : public cSubMenuBase
{
public:
    static constexpr const char* kWindowSpriteSet = "Window00.osb";
    static constexpr const char* kWindowMotion = "Window_Select";
    static constexpr const char* kWindowInMotion = "Window_Select_In";
    static constexpr const char* kWindowOutMotion = "Window_Select_Out";
    static constexpr float kTitleY = 60.0f;

    cSubMenuPopup() = default;
    ~cSubMenuPopup() override;

    /// Builds the window (a draw layer under the record's) and the title from the record's title fields,
    /// then the cursor, which hides the pop-up; selects `current`. The owner adds the entries.
    void setup(const SetupRecord& record);
    /// Plays the open cue and runs the open as the new action; `animating` until the parts show.
    void startOpen();
    /// Runs the close as the new action, cutting an open short; `animating` until the window is gone.
    void startClose();
    /// The base's clearing, then ends the window and the title.
    void clearItems() override;

    bool open(IceContext& ctx, IceContext::Stack& st);
    bool close(IceContext& ctx, IceContext::Stack& st);

    IceTSharedPointer<cSubBaseSeq> window;
    IceTSharedPointer<cSubBaseSeq> title;

protected:
    cSubBaseSeq* framedWindow() const override { return window.get(); }
    /// Shows or hides the cursor, the title and every entry.
    void showParts(bool visible) override;
    /// The selection is applied again as the parts appear.
    void onPartsShown() override { selectItem(current); }
};
