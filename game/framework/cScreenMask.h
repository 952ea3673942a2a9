#pragma once

#include "engine/core/IceTask.h"
#include "engine/world/IceObjSeq.h"

/// A dark veil a work owns for itself: one hidden full-screen sprite that fades out to black at 0.75 and
/// back in. Works make it with cWork::createScreenMask, which binds and plays the black sprite set.
class cScreenMask : public IceTask
{
public:
    /// The veil's opacity once faded out.
    static constexpr float kAlpha = 0.75f;
    /// What cWork::createScreenMask binds and plays.
    static constexpr const char* kSpriteSet = "BlackBg00.osb";
    static constexpr const char* kMotion = "BlackBg";

    /// Arguments of fadeOut and fadeIn.
    struct IceCoArgsfade : IceCoArgs
    {
        IceCoArgsfade(float a, float f) : alpha(a), frames(f) {}
        float alpha;
        /// Frames of the application's frame factor; the scene's time scale does not reach the veil.
        float frames;
    };

    cScreenMask();
    ~cScreenMask() override = default;

    /// Shows the veil and darkens it to 0.75 over `frames`.
    void startFadeOut(float frames);
    /// Lightens the veil to 0 over `frames` and hides it.
    void startFadeIn(float frames);

    bool fadeOut(IceContext& ctx, IceContext::Stack& st);
    bool fadeIn(IceContext& ctx, IceContext::Stack& st);

    IceObjSeq* getSeq() const { return mSeq.get(); }
    /// Set from a fade's start until that fade ends.
    bool isBusy() const { return mBusy; }

private:
    void setAlpha(float alpha);

    IceObjSeq::SPtr mSeq;
    bool mBusy = false;
};
