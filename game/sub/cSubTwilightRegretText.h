#pragma once

#include "engine/core/IceColor.h"
#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "game/sub/cSubBase.h"

#include <cstdint>

class cTextSprite;

/// One text line of the stage-select map (the stage's number caption or its name), in the map's gold, set
/// by key from the pause menu's text table.
class cSubTwilightRegretText : public cSubBase
{
public:
    static constexpr const char* kTextTable = "PauseMenu.ttb";
    static constexpr int32_t kDrawLayer = 25;
    static constexpr IceColor kColor = {140.0f / 255.0f, 113.0f / 255.0f, 0.0f, 1.0f};

    /// A shown line at `position` with an empty text; the first and last arguments are not read.
    cSubTwilightRegretText(int32_t unused0, const IceVector3& position, int32_t unused1);
    /// Cuts the text sprite loose and asks it to remove itself.
    ~cSubTwilightRegretText() override;

    /// Shows or hides the line at once.
    bool fadeIn(IceContext& ctx, IceContext::Stack& st) override;
    bool fadeOut(IceContext& ctx, IceContext::Stack& st) override;

    IceTSharedPointer<cTextSprite> text;

private:
    bool showLine(IceContext& ctx, IceContext::Stack& st, bool visible);
};
