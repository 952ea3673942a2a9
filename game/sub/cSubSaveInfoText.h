#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVariant.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceObjSeq.h"
#include "game/sub/cSubBase.h"

#include <array>
#include <cstdint>

class cHudStgDigit;

/// One labelled value of the save information: a label word, an optional equal sign and the value as a
/// word, a digit string or a clock. Filled once by its owner right after it is made; it reads no save data.
class cSubSaveInfoText : public cSubBase
{
public:
    /// A label word of the graphic texts and its x inside the widget, pixels.
    struct cLabelRow
    {
        const char* motion;
        float x;
    };

    static constexpr const char* kWordSpriteSet = "GraphicText00.osb";
    static constexpr int32_t kLabelMode = 0;
    static constexpr int32_t kLabelStyle = 1;
    static constexpr int32_t kLabelScore = 2;
    static constexpr int32_t kLabelTime = 3;
    static constexpr int32_t kLabelStage = 4;
    static constexpr int32_t kLabelLife = 5;
    static constexpr int32_t kLabelWeapon = 6;
    static constexpr int32_t kLabelSlash = 7;
    /// What kLabelLife reads as in English.
    static constexpr int32_t kLabelLives = 8;
    static constexpr std::array<cLabelRow, 9> kLabels = {{
        {"MODE", 16.0f},
        {"STYLE", 20.0f},
        {"SCORE", 20.0f},
        {"TIME", 16.0f},
        {"STAGE", 20.0f},
        {"LIFE", 16.0f},
        {"WEAPON", 24.0f},
        {"Slash", 4.0f},
        {"LIVES", 16.0f},
    }};
    static constexpr const char* kEqualMotion = "Equal";
    /// Where the pictures stand after the label's width, pixels: the equal sign, a value word, the first
    /// digit cell and the first cell of the clock.
    static constexpr float kEqualGap = 4.0f;
    static constexpr float kWordGap = 16.0f;
    static constexpr float kNumberGap = 4.0f;
    static constexpr float kClockGap = 20.0f;
    /// hh:mm:ss, the colons in cells 2 and 5.
    static constexpr int32_t kClockCells = 8;

    cSubSaveInfoText();
    ~cSubSaveInfoText() override;

    /// Places the widget and shows its label (index 5 reads as "LIVES" when the system data's language is
    /// not Japanese); call first. An index outside the table shows no label.
    void setLabel(float width, int32_t labelIndex, const IceVector3& position, int32_t layer, bool withEqualSign);
    /// Shows the value as motion `motionHash` of `spriteFile`, `offset` pixels into the value's room.
    void setValueWord(float offset, const char* spriteFile, uint32_t motionHash);
    /// Shows `value` (a negative one as 0) in `places` fixed-width digit cells.
    void setNumber(float offset, int32_t value, int32_t places);
    /// Shows a play time counted in frames as hh:mm:ss; 100 hours or more read 99:59:59.
    void setPlayTime(uint32_t frames);
    /// Ends every picture.
    virtual void clear();

    /// Clear busy and end at once: the row appears and vanishes with its screen.
    bool fadeIn(IceContext& ctx, IceContext::Stack& st) override;
    bool fadeOut(IceContext& ctx, IceContext::Stack& st) override;

    IceObjSeq::SPtr label;
    IceObjSeq::SPtr equalSign;
    IceObjSeq::SPtr valueWord;
    IceTSharedPointer<cHudStgDigit> counter;
    int32_t drawLayer = 0;
    IceVariant playerLabel;
    float labelWidth = 0.0f;

private:
    /// A picture of `spriteFile` playing `motionHash` at (x, 0, 0) in the widget's draw layer.
    IceObjSeq* makeWord(const char* spriteFile, uint32_t motionHash, float x);
    /// The value pictures go; the label stays.
    void clearValue();
    /// A new digit row of `cells` cells from x, with `flags`, showing `value`.
    void showDigits(uint32_t flags, int32_t cells, float x, uint32_t value);
};
