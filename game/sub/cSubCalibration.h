#pragma once

#include "engine/core/IceShared.h"
#include "game/sub/cSubBaseSeq.h"

#include <array>
#include <cstdint>

class cTextSprite;

/// The picture of the pad calibration: a game-pad drawing in which the asked button is lit, a caption
/// naming that button and a fixed help line. The scene decides what is asked; this only shows it.
class cSubCalibration : public cSubBase
{
public:
    static constexpr const char* kSpriteSet = "Calibration00.osb";
    static constexpr const char* kTextTable = "Calibration.ttb";
    static constexpr const char* kPlainMotion = "Controller";
    static constexpr const char* kInMotion = "Controller_In";
    static constexpr const char* kOutMotion = "Controller_Out";
    static constexpr const char* kHelpKey = "HELP_CALIBRATION";
    static constexpr int32_t kDrawLayer = 25;
    static inline const IceVector3 kControllerPosition = {-96.0f, 8.0f, 0.0f};
    /// The help line's centre, and the box between the pad drawing and the help strip it is laid out to fit.
    static inline const IceVector3 kHelpPosition = {0.0f, -60.0f, 0.0f};
    static constexpr float kHelpWidth = 380.0f;
    static constexpr float kHelpHeight = 38.0f;
    static inline const IceVector3 kCaptionPosition = {21.0f, 24.0f, 0.0f};

    /// One button the picture can ask for: its motion and the key of its caption (null: none).
    struct cButtonRow
    {
        const char* motion;
        const char* captionKey;
    };
    static constexpr std::array<cButtonRow, 16> kButtons = {{
        {"UP", "BUTTON_UP"},
        {"DOWN", "BUTTON_DOWN"},
        {"LEFT", "BUTTON_LEFT"},
        {"RIGHT", "BUTTON_RIGHT"},
        {"B", "BUTTON_B"},
        {"A", "BUTTON_A"},
        {"Y", "BUTTON_Y"},
        {"X", "BUTTON_X"},
        {"LB", "BUTTON_L1"},
        {"RB", "BUTTON_R1"},
        {"LT", "BUTTON_L2"},
        {"RT", "BUTTON_R2"},
        {kPlainMotion, nullptr},
        {"START", "BUTTON_START"},
        {kPlainMotion, nullptr},
        {kPlainMotion, nullptr},
    }};

    /// The argument is not read.
    explicit cSubCalibration(int32_t unused);
    ~cSubCalibration() override;

    /// Lights button `index` of the table with its caption; any other index shows the plain pad with no
    /// caption.
    void showButton(int32_t index);

    /// Idles.
    bool stay(IceContext& ctx, IceContext::Stack& st) override;
    /// The drawing plays its in or out motion while both texts step through the palette; the fade ends with
    /// the texts' colour, not with the drawing.
    bool fadeIn(IceContext& ctx, IceContext::Stack& st) override;
    bool fadeOut(IceContext& ctx, IceContext::Stack& st) override;

    IceTSharedPointer<cSubBaseSeq> controller;
    IceTSharedPointer<cTextSprite> buttonCaption;
    IceTSharedPointer<cTextSprite> helpText;
    int32_t currentButton = 0;
    int32_t drawLayer = kDrawLayer;

protected:
    /// Both texts' multiplicative colour.
    void applyFadeColour(const IceColor& colour) override;

private:
    cTextSprite* makeText(const IceVector3& position);
    bool runFade(IceContext& ctx, IceContext::Stack& st, bool in);
};
