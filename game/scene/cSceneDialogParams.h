#pragma once

#include "engine/core/IceVariant.h"
#include "game/framework/cSceneManager.h"

#include <cstdint>

/// The question the dialog (scene 14) asks and where it answers: the opener fills it in, pushes the dialog
/// with it and reads `result` once the dialog has popped.
class cSceneDialogParams : public cSceneParams
{
public:
    /// The window draws one above this priority.
    static constexpr int32_t kDefaultPriority = 31;
    /// The answer of a dialog the player cancelled (or one that could not be shown).
    static constexpr int32_t kResultCancel = -1;

    /// Null texts read as empty.
    cSceneDialogParams(const char* text, const char* button0, const char* button1, const char* guide)
        : message(text), button0Text(button0), button1Text(button1), guideText(guide)
    {
    }
    ~cSceneDialogParams() override = default;

    int32_t priority = kDefaultPriority;
    IceVariant message;
    IceVariant button0Text;
    IceVariant button1Text;
    /// Empty: no guide bar.
    IceVariant guideText;
    /// The button the cursor starts on; on return the chosen button (0 or 1), or kResultCancel.
    int32_t result = 0;
    /// 1: the screen is darkened before the window opens.
    uint8_t dim = 0;
};
