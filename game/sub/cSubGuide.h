#pragma once

#include "engine/core/IceShared.h"
#include "game/sub/cSubBaseSeq.h"

#include <cstdint>

class cTextSprite;

/// The one-line help at the bottom of the front-end screens: a strip, optionally an under-strip, and a text
/// from a text table, laid out to fit the strip (shrunk when it is longer). A text still wider than the
/// strip rests, scrolls to the left until its end has passed the strip's right edge, rests again and starts
/// over; one that fits stands still. Every change of text restarts that cycle, and so does the end of every
/// fade.
class cSubGuide : public cSubBase
{
public:
    static constexpr const char* kSpriteSet = "Parts00.osb";
    static constexpr const char* kStripMotion = "Guide_Scroll";
    static constexpr const char* kStripInMotion = "Guide_Scroll_In";
    static constexpr const char* kStripOutMotion = "Guide_Scroll_Out";
    static constexpr const char* kUnderMotion = "Guide_Scroll_Under";
    static constexpr float kStripY = -87.0f;
    static constexpr float kTextY = -92.0f;
    /// The text's x at rest: the strip's left edge.
    static constexpr float kRestX = -160.0f;
    /// Texts wider than the strip scroll, pixels.
    static constexpr float kScrollWidth = 340.0f;
    /// The strip's height: the box a text is laid out to fit is the strip.
    static constexpr float kStripHeight = 16.0f;
    /// The width a text is laid out to fit: from the rest x to as far in from the strip's right frame as the
    /// rest x is from its left one, so that no line ends against the frame.
    static constexpr float kFitWidth = 320.0f;
    /// A pass ends once the text's end is left of this x (kRestX + kScrollWidth).
    static constexpr float kPassEndX = 180.0f;
    /// Pixels per frame at the normal time step.
    static constexpr float kScrollSpeed = 0.5f;
    /// Frames the text rests before and after a pass.
    static constexpr float kRestBeforeFrames = 60.0f;
    static constexpr float kRestAfterFrames = 30.0f;

    /// A help line showing no text yet, reading `textTable` (a loaded table); its text and under-strip draw
    /// in `layer`, the strip one above.
    cSubGuide(const char* textTable, int32_t layer, bool withUnder);
    ~cSubGuide() override;

    /// Shows the text of `key`, or nothing for null, and restarts the scroll cycle from the rest position.
    void setText(const char* key);
    /// Fade the text alone (the strip stays), 24 frames; busy until done.
    void startFadeInText();
    void startFadeOutText();

    /// The scroller.
    bool stay(IceContext& ctx, IceContext::Stack& st) override;
    /// Strip and text together; whichever of the strip's motion and the text's colour ends first ends the
    /// fade, the text keeping the colour it reached.
    bool fadeIn(IceContext& ctx, IceContext::Stack& st) override;
    bool fadeOut(IceContext& ctx, IceContext::Stack& st) override;
    /// Every frame puts the text at scrollX.
    bool postProc(IceContext& ctx, IceContext::Stack& st);
    bool fadeInText(IceContext& ctx, IceContext::Stack& st);
    bool fadeOutText(IceContext& ctx, IceContext::Stack& st);

    IceTSharedPointer<cSubBaseSeq> window;
    IceTSharedPointer<cSubBaseSeq> under;
    IceTSharedPointer<cTextSprite> textSprite;
    float scrollX = kRestX;
    float textWidth = 0.0f;
    int32_t layer = 0;

protected:
    /// The text's multiplicative colour.
    void applyFadeColour(const IceColor& colour) override;
    void restartAfterFade() override { restartScroller(); }

private:
    /// Makes the scroller the action again, with the text's position updater beside it.
    void restartScroller();
    IceTSharedPointer<cSubBaseSeq> makeStrip(const char* motion, bool inOut, int32_t drawLayer);
    /// The fade of strip and text (withStrip) or of the text alone.
    bool runFade(IceContext& ctx, IceContext::Stack& st, bool in, bool withStrip);
};
