/*
 * Maps picture indices to motion names of the button sprite set and shows the chosen one at a
 * position; the picture index is kept as the work's flags.
 */
#include "game/hud/cHudButton.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"

const std::array<const char*, cHudButton::kPictureCount>& cHudButton::pictureNames()
{
    static const std::array<const char*, kPictureCount> names = {"Left", "Right", "Up", "Down", "A",  "B",    "X",
                                                                  "Y",    "L",     "R",  "ZL",   "ZR", "Start"};
    return names;
}

int32_t cHudButton::pictureOfPadButton(int32_t padButton)
{
    // For example, pad button 3 gives picture 7 ("Y"). Button −1 or 8 gives picture 12 ("Start").
    return padButton >= 0 && padButton < kPadPictureCount ? kFirstPadPicture + padButton : kPictureStart;
}

cHudButton::cHudButton(int32_t picture, const IceVector3& position, int32_t drawLayer)
    : cHudSeqWork(static_cast<uint32_t>(picture))
{
    getLocalMatrix().setTranslation(position);
    // An out-of-range picture skips showMotion, leaving only the translation set.
    if (picture >= 0 && picture < kPictureCount)
    {
        (void)showMotion(kSpriteSet, IceNameHash(pictureNames()[static_cast<size_t>(picture)]), drawLayer);
    }
}

bool cHudButton::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The button has nothing to do each frame; it only yields.
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}
