#include "game/hud/cHudWaiting.h"

#include "engine/core/IceNameHash.h"

#include <iterator>

cHudWaiting::cHudWaiting() : cHudWork(0) {}

void cHudWaiting::setMode(int32_t mode, int32_t drawLayer)
{
    mCaption.release();
    // A second icon would sit on the first one: the icon is made once and kept.
    if (mode == kModeSavingWithIcon && mIcon.getObjSeq() == nullptr &&
        showPicture(mIcon, kIconSet, IceNameHash(kIconMotion), drawLayer))
    {
        mIcon.setPos({0.0f, kIconY, 0.0f});
    }
    if (mode < 0 || mode >= static_cast<int32_t>(std::size(kCaptions)))
    {
        return;
    }
    if (showPicture(mCaption, kCaptionSet, IceNameHash(kCaptions[mode]), drawLayer))
    {
        mCaption.setPos({kCaptionX, kCaptionY, 0.0f});
    }
}
