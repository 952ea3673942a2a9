#pragma once

#include "game/framework/TitleUtil.h"
#include "game/hud/cHudWork.h"

#include <cstdint>

/// The "now loading" or "now saving" caption in the lower right of the start-up and automatic-save scenes;
/// the save form adds a turning icon at the bottom centre.
class cHudWaiting : public cHudWork
{
public:
    static constexpr const char* kCaptionSet = "GraphicText00.osb";
    static constexpr const char* kIconSet = "Parts00.osb";
    static constexpr const char* kIconMotion = "Guide_Scroll_Under";
    /// Captions by mode; mode kModeSavingWithIcon also shows the icon.
    static constexpr const char* kCaptions[] = {"NOW_LOADING", "NOW_SAVING", "NOW_LOADING", "NOW_SAVING"};
    static constexpr int32_t kModeLoading = 0;
    static constexpr int32_t kModeSaving = 1;
    static constexpr int32_t kModeSavingWithIcon = 3;
    /// Positions relative to the widget, pixels.
    static constexpr float kCaptionX = 103.0f;
    static constexpr float kCaptionY = -94.0f;
    static constexpr float kIconY = -88.0f;

    /// Shows nothing until setMode.
    cHudWaiting();
    ~cHudWaiting() override = default;

    /// Replaces the caption by the one of `mode` (0..3; another mode leaves no caption), drawn in
    /// `drawLayer` 0..63. Mode 3 also shows the icon, once: it stays through later modes.
    void setMode(int32_t mode, int32_t drawLayer);

    TitleUtil::cObjSeq& getCaption() { return mCaption; }
    TitleUtil::cObjSeq& getIcon() { return mIcon; }

private:
    TitleUtil::cObjSeq mCaption;
    TitleUtil::cObjSeq mIcon;
};
