#pragma once

#include "engine/core/IceColor.h"
#include "game/framework/TitleUtil.h"
#include "game/hud/cHudWork.h"

#include <cstdint>

/// A full-screen colour mask over the black sprite set: its colour and opacity move linearly from one
/// RGBA value to another over a number of frames. Scenes dim and flash through it, bosses fade with it.
class cHudScreenMask : public cHudWork
{
public:
    static constexpr const char* kSpriteSet = "BlackBg00.osb";
    static constexpr const char* kMotion = "BlackBg";

    /// Hidden until a fade starts; `drawLayer` 0..63 is the sprite's draw list.
    explicit cHudScreenMask(int32_t drawLayer);
    ~cHudScreenMask() override = default;

    /// Shows the mask and fades from `start` to `end` over `duration` frames of the work's time; a duration
    /// of (nearly) 0 shows `end` at once without fading.
    void startFade(const IceColor& start, const IceColor& end, float duration);
    /// One step of the running fade.
    void updateFade();
    /// Shows the end colour and stops fading; the mask stays shown.
    void endFade();

    bool main(IceContext& ctx, IceContext::Stack& st) override;

    bool isFading() const { return mFading; }
    const IceColor& getCurrentColor() const { return mCurrent; }
    float getElapsed() const { return mElapsed; }
    TitleUtil::cObjSeq& getSeq() { return mSeq; }

private:
    void applyColor();

    TitleUtil::cObjSeq mSeq;
    bool mFading = false;
    float mElapsed = 0.0f;
    float mDuration = 0.0f;
    IceColor mStart = kOpaqueBlack;
    IceColor mEnd = kOpaqueBlack;
    IceColor mCurrent = kOpaqueBlack;

    static constexpr IceColor kOpaqueBlack = {0.0f, 0.0f, 0.0f, 1.0f};
};
