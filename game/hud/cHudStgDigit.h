#pragma once

#include "engine/core/IceColor.h"
#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "game/hud/cHudStgParts.h"

#include <cstdint>
#include <vector>

class IceObjSeq;

/// A play time split for display.
struct cPlayTime
{
    uint32_t hours = 0;
    uint32_t minutes = 0;
    uint32_t seconds = 0;
    uint32_t hundredths = 0;
};

/// Splits a play time counted in frames (60 a second); 100 hours or more read 99:59:59.99.
cPlayTime splitPlayTime(uint32_t frames);

/// A row of digit pictures from the graphic texts, with any number of label pictures beside them. The
/// digits show a number right-aligned in fixed-width cells, optionally without the leading zeros, as a
/// clock (every third cell a colon) or as the infinite sign; the whole row fades through five colour steps.
class cHudStgDigit : public cHudStgParts
{
public:
    static constexpr const char* kSpriteSet = "GraphicText00.osb";
    /// Flags: right-aligned, every cell filled.
    static constexpr uint32_t kFlagFixedWidth = 0x1;
    /// The fixed-width form hides its leading zeros.
    static constexpr uint32_t kFlagHideZeros = 0x2;
    /// Cells 2, 5, 8 … are colons.
    static constexpr uint32_t kFlagClock = 0x10000;
    /// The first cell shows the infinite sign, the others nothing, whatever the value.
    static constexpr uint32_t kFlagInfinite = 0x40000;
    /// Pixels from one cell's centre to the next.
    static constexpr float kCellWidth = 8.0f;
    /// Where the clock layout puts its colons: every kClockGroup-th cell, starting at cell kClockGroup − 1.
    static constexpr int32_t kClockGroup = 3;
    /// The five steps of a colour fade, black to white.
    static constexpr int32_t kFadeSteps = 5;
    static constexpr IceColor kFadeColors[kFadeSteps] = {
        {0.0f, 0.0f, 0.0f, 1.0f},
        {24.0f / 255.0f, 60.0f / 255.0f, 90.0f / 255.0f, 1.0f},
        {115.0f / 255.0f, 117.0f / 255.0f, 115.0f / 255.0f, 1.0f},
        {189.0f / 255.0f, 190.0f / 255.0f, 189.0f / 255.0f, 1.0f},
        {1.0f, 1.0f, 1.0f, 1.0f},
    };

    /// Arguments of the colour walks: the colour and the done flag are theirs to write, their launcher's
    /// to read.
    struct IceCoArgsfadeColor : IceCoArgs
    {
        explicit IceCoArgsfadeColor(float d) : duration(d) {}
        /// Frames of the widget's time.
        float duration;
        IceColor color = kFadeColors[0];
        bool done = false;
    };
    /// Arguments of the fades that drive the colour walks.
    struct IceCoArgsfadeModColor : IceCoArgs
    {
        explicit IceCoArgsfadeModColor(float d) : duration(d) {}
        float duration;
    };

    /// `digits` cells (at least 1) of "0", the first centred at `start`, the next kCellWidth further right
    /// each; shows 0.
    cHudStgDigit(uint32_t flags, int32_t digits, const IceVector3& start);
    ~cHudStgDigit() override = default;

    void setDrawLayer(int32_t layer) override;
    /// Shows `value`, at most the maximum. Without `forced` a value equal to the one shown changes nothing.
    virtual void setValue(uint32_t value, bool forced);

    /// A label picture playing `motionHash` at `position`, in the widget's draw layer.
    IceObjSeq* addLabel(uint32_t motionHash, const IceVector3& position);
    /// Writes `color` into the multiplicative colour of every digit and label.
    void setColor(const IceColor& color);
    /// Fades the row in from black or out to black over `duration` frames in five steps, in place of a fade
    /// already running.
    void startFadeInModColor(float duration);
    void startFadeOutModColor(float duration);

    bool fadeInModColor(IceContext& ctx, IceContext::Stack& st);
    bool fadeOutModColor(IceContext& ctx, IceContext::Stack& st);
    bool fadeInColor(IceContext& ctx, IceContext::Stack& st);
    bool fadeOutColor(IceContext& ctx, IceContext::Stack& st);

    uint32_t getFlags() const { return mFlags; }
    int32_t getDigitCount() const { return static_cast<int32_t>(mDigits.size()); }
    /// 10^digits − 1, held at the largest value when that does not fit.
    uint32_t getMaximum() const { return mMaximum; }
    uint32_t getValue() const { return mValue; }
    int32_t getDrawLayer() const { return mDrawLayer; }
    IceObjSeq* getDigit(int32_t i) const;
    IceObjSeq* getLabelPart(int32_t i) const;
    int32_t getLabelCount() const { return static_cast<int32_t>(mLabels.size()); }

private:
    void startFade(float duration, bool out);
    bool modColorFade(IceContext& ctx, IceContext::Stack& st, bool out);
    bool colorFade(IceContext& ctx, IceContext::Stack& st, bool out);
    /// Plays `motionHash` on cell `i` from its start and shows or hides it.
    void showCell(int32_t i, uint32_t motionHash, bool visible);
    bool isColonCell(int32_t i) const;

    uint32_t mFlags;
    int32_t mDrawLayer = 0;
    std::vector<IceWeakLink<IceObjSeq>> mDigits;
    uint32_t mValue = 0;
    uint32_t mMaximum = 0;
    std::vector<IceWeakLink<IceObjSeq>> mLabels;
};
