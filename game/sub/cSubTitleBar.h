#pragma once

#include "engine/core/IceColor.h"
#include "engine/core/IceShared.h"
#include "game/sub/cSubBaseSeq.h"

#include <array>
#include <cstdint>

/// The caption bar at the top of every front-end screen: a strip with a caption word on it. Its fades play
/// the strip's in or out motion and step the word's colour through the palette; they end with the word's.
class cSubTitleBar : public cSubBase
{
public:
    static constexpr const char* kStripSpriteSet = "Parts00.osb";
    static constexpr const char* kStripMotion = "SubTitle_BG";
    static constexpr const char* kStripInMotion = "SubTitle_BG_In";
    static constexpr const char* kStripOutMotion = "SubTitle_BG_Out";
    static constexpr const char* kCaptionSpriteSet = "GraphicText00.osb";
    /// The captions by index, motions of the caption sprite set.
    static constexpr std::array<const char*, 16> kCaptions = {
        "OPTIONS",         "KEY_CONFIG",         "VIBRATION",  "LANGUAGE",
        "COSTUME_CHANGE",  "FILE_SELECT",        "NAME_ENTRY", "PAUSE",
        "TWILIGHT_REGRET", "GAME_OVER",          "COPY",       "DELETE",
        "BUTTON_CONFIG",   "KEYBOARD_AND_MOUSE", "CONTROLLER", "CONTROL_SETTINGS",
    };
    /// The caption's colours by index: plain and dimmed.
    static constexpr std::array<IceColor, 2> kCaptionColors = {kSelectedColor, kUnselectedColor};
    static constexpr float kStripY = 104.0f;
    static constexpr float kCaptionY = 96.0f;

    /// A caption index outside the table leaves the word empty.
    cSubTitleBar(int32_t captionIndex, int32_t layer);
    /// Asks both parts to end.
    ~cSubTitleBar() override;

    /// Shows caption `index` at once, with no in motion; an index outside the table changes nothing.
    void setCaption(int32_t index);
    /// Gives the word colour `index` of the colour table; an index outside it changes nothing. A running or
    /// later colour fade writes over it.
    void setCaptionColor(int32_t index);

    bool fadeIn(IceContext& ctx, IceContext::Stack& st) override;
    bool fadeOut(IceContext& ctx, IceContext::Stack& st) override;

    IceTSharedPointer<cSubBaseSeq> caption;
    IceTSharedPointer<cSubBaseSeq> background;
    int32_t drawLayer = 0;

private:
    static const char* captionMotion(int32_t index);
    bool runFade(IceContext& ctx, IceContext::Stack& st, bool in);
};
