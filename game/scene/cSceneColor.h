#pragma once

#include "engine/core/IceColor.h"
#include "game/scene/cSceneUnderScreen.h"

#include <cstdint>

/// A plain colour over the whole under screen (scene 20), the colour of its cSceneColorParams record; it
/// fades in and out over 16 frames and has no exit of its own.
class cSceneColor : public cSceneUnderScreen
{
public:
    static constexpr int32_t kSceneId = 20;
    static constexpr float kFadeFrames = 16.0f;
    /// Shown without a colour record.
    static constexpr IceColor kDefaultColour = {0.0f, 0.0f, 0.0f, 1.0f};

    /// Without a cSceneColorParams record (none, or one of another kind) the screen is opaque black.
    cSceneColor(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);
    ~cSceneColor() override = default;
    static cScene* make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent);

    const IceColor& getColour() const { return mColour; }

private:
    IceColor mColour;
};
