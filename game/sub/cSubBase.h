#pragma once

#include "engine/core/IceColor.h"
#include "engine/core/IceShared.h"
#include "game/sub/cSubWork.h"

#include <array>
#include <cstdint>

/// A sub-screen piece that runs one action at a time in task group kGroupAction: `stay` after construction,
/// a fade after startFadeIn or startFadeOut, or whatever a derived piece starts. Starting an action stops
/// the action groups first, so a new action cuts the running one short. The owner learns that a fade has
/// ended when `busy` reads false again.
class cSubBase : public cSubWork
{
public:
    /// The stepped fade of the front end: black, three steps, white.
    static constexpr int32_t kPaletteSteps = 5;
    static constexpr std::array<IceColor, kPaletteSteps> kFadePalette = {{
        {0.0f, 0.0f, 0.0f, 1.0f},
        {24.0f / 255.0f, 60.0f / 255.0f, 90.0f / 255.0f, 1.0f},
        {115.0f / 255.0f, 117.0f / 255.0f, 115.0f / 255.0f, 1.0f},
        {189.0f / 255.0f, 190.0f / 255.0f, 189.0f / 255.0f, 1.0f},
        {1.0f, 1.0f, 1.0f, 1.0f},
    }};
    /// Frames each palette step is shown.
    static constexpr float kPaletteStepFrames = 6.0f;
    /// Selection colours of menu entries, message choices and save-slot rows (multiplicative).
    static constexpr IceColor kSelectedColor = {1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr IceColor kUnselectedColor = {0.45f, 0.46f, 0.45f, 1.0f};
    /// The label every piece plays its motions with.
    static constexpr const char* kPlayerLabel = "main";

    /// The shared block of a colour stepper: the stepper writes the colour and raises `done`; the launcher
    /// keeps its own reference and reads both. Being counted, the block outlives whichever side ends first.
    struct IceCoArgsfadeColor : IceCoArgs
    {
        explicit IceCoArgsfadeColor(const IceColor& start) : colour(start) {}
        IceColor colour;
        bool done = false;
    };

    explicit cSubBase(uint32_t value);
    ~cSubBase() override = default;

    /// Set busy and run the virtual fadeIn / fadeOut as the new action.
    void startFadeIn();
    void startFadeOut();

    /// The resting action: yields for ever.
    virtual bool stay(IceContext& ctx, IceContext::Stack& st);
    /// Yield one frame, then clear busy: a piece without an animation of its own ends its fade one frame
    /// after it started. Neither restarts `stay`.
    virtual bool fadeIn(IceContext& ctx, IceContext::Stack& st);
    virtual bool fadeOut(IceContext& ctx, IceContext::Stack& st);

    /// Colour steppers launched beside a fade (a second context of kGroupAction) on an IceCoArgsfadeColor:
    /// palette steps 1-4 (fadeInColor) or 3-0 (fadeOutColor), each held kPaletteStepFrames, then done.
    bool fadeInColor(IceContext& ctx, IceContext::Stack& st);
    bool fadeOutColor(IceContext& ctx, IceContext::Stack& st);

    /// A colour fade of the piece's own, called from a fade action: the palette steps to white (from black)
    /// or to black (from white) beside it, every colour going to applyFadeColour in the frame it is reached,
    /// until the steps are done or `until` is no longer busy. Then busy clears and, when asked, the resting
    /// action runs again (restartAfterFade), which ends the calling action too.
    bool runColourFade(IceContext& ctx, IceContext::Stack& st);

    bool busy = false;

protected:
    /// Arguments of runColourFade.
    struct IceCoArgsrunColourFade : IceCoArgs
    {
        IceCoArgsrunColourFade(bool white, cSubBase* piece, bool restart)
            : toWhite(white), until(piece), restartAfter(restart)
        {
        }
        bool toWhite;
        /// A piece whose own fade ending (busy clearing) ends this one too; null for none.
        IceTSharedPointer<cSubBase> until;
        /// Whether the resting action runs again at the end.
        bool restartAfter;
    };
    /// Where a colour fade's colours go; nowhere by default.
    virtual void applyFadeColour(const IceColor& /*colour*/) {}
    /// The resting action after a colour fade: `stay`.
    virtual void restartAfterFade() { restartStay(); }
    /// Makes `stay` the action again.
    void restartStay();

private:
    bool stepPalette(IceContext& ctx, IceContext::Stack& st, bool toWhite);
};
