#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVariant.h"
#include "engine/core/IceVector3.h"
#include "game/framework/TitleUtil.h"
#include "game/framework/cTextSprite.h"
#include "game/hud/cHudWork.h"

#include <cstdint>

/// The key-guide bar at the bottom of a screen: a bar picture and one line of text. A line too wide for the
/// bar runs as a ticker: it rests at its start, scrolls left until it has passed the bar, rests, blinks off
/// and starts over. The bar shows what it is given; finding a text for a key is its owner's business.
class cHudGuide : public cHudWork
{
public:
    /// 0 the full text area; 1 a narrow one; 2 text without the bar picture.
    static constexpr int32_t kModeNormal = 0;
    static constexpr int32_t kModeNarrow = 1;
    static constexpr int32_t kModeTextOnly = 2;

    static constexpr const char* kSpriteSet = "GuideScroll00.osb";
    static constexpr const char* kBarMotion = "GuideScroll00";
    /// Text alignments: left, centred on its line.
    static constexpr uint32_t kTextAlignH = 0;
    static constexpr uint32_t kTextAlignV = 1;
    /// The text line stands this far below the bar's origin, pixels.
    static constexpr float kTextDropY = -100.0f;
    /// Half the width of the text area and where a line starts, pixels, for the full and the narrow area.
    static constexpr float kAreaWidth = 800.0f / 3.0f;
    static constexpr float kStartX = -192.0f;
    static constexpr float kNarrowAreaWidth = 200.0f;
    static constexpr float kNarrowStartX = -156.0f;
    /// A line scrolls when it is wider than twice the area width less this margin, pixels.
    static constexpr float kScrollMargin = 48.0f;
    /// The ticker's rests, frames of the bar's time: at the start, at the end, and blinked off.
    static constexpr float kStartRestFrames = 120.0f;
    static constexpr float kEndRestFrames = 60.0f;
    static constexpr float kBlinkFrames = 6.0f;

    /// Phases of the ticker.
    static constexpr int32_t kPhaseScroll = 0;
    static constexpr int32_t kPhaseEndRest = 1;
    static constexpr int32_t kPhaseBlink = 2;
    static constexpr int32_t kPhaseRestart = 3;

    /// `unused` is not read. The bar picture draws in `barLayer`, the text in `textLayer`; the bar starts
    /// with an empty line.
    cHudGuide(int32_t mode, const void* unused, int32_t barLayer, int32_t textLayer);
    ~cHudGuide() override = default;

    /// Shows `text` (null is empty) from the line's start, cutting a running ticker short: the new line
    /// rests before anything moves.
    void startOpen(const char* text);

    /// Keeps the text where the ticker has put it, every frame.
    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// The start rest, then the ticker.
    bool open(IceContext& ctx, IceContext::Stack& st);
    bool wait(IceContext& ctx, IceContext::Stack& st);

    /// Whether a line of that laid-out width scrolls in this bar.
    bool scrolls(float width) const { return width > scrollThreshold(); }
    float scrollThreshold() const { return 2.0f * mAreaWidth - kScrollMargin; }

    int32_t getMode() const { return mMode; }
    const IceVariant& getText() const { return mText; }
    const IceVector3& getTextPosition() const { return mTextPosition; }
    float getTextWidth() const { return mTextWidth; }
    float getTextHeight() const { return mTextHeight; }
    float getAreaWidth() const { return mAreaWidth; }
    float getStartX() const { return mStartX; }
    int32_t getPhase() const { return mPhase; }
    cTextSprite* getTextSprite() const { return mTextSprite.get(); }
    TitleUtil::cObjSeq& getBar() { return mBar; }

private:
    /// Lays the text out again and takes its size.
    void layOut();
    /// Puts the text sprite at the text position, dropped below the bar.
    void placeText();
    void showText(bool visible);

    TitleUtil::cObjSeq mBar;
    int32_t mMode;
    IceVector3 mTextPosition;
    float mTextWidth = 0.0f;
    float mTextHeight = 0.0f;
    int32_t mBarLayer;
    IceVariant mText;
    /// A child task of the bar.
    IceWeakLink<cTextSprite> mTextSprite;
    float mAreaWidth = kAreaWidth;
    float mStartX = kStartX;
    int32_t mPhase = kPhaseScroll;
};
