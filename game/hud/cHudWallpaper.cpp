/*
 * Each setter releases the held sequence before showing the new one, because showPicture leaves an
 * old sequence running when the set is missing.
 */
#include "game/hud/cHudWallpaper.h"

#include "engine/core/IceNameHash.h"

cHudWallpaper::cHudWallpaper() : cHudWork(0) {}

bool cHudWallpaper::setWallpaper(const cDesc& desc)
{
    mDesc = desc;
    mSeq.release();
    return showPicture(mSeq, mDesc.osbName.c_str(), mDesc.inMotion, mDesc.drawLayer);
}

cHudWallpaperUnderScreen::cHudWallpaperUnderScreen() : cHudWork(0) {}

bool cHudWallpaperUnderScreen::startIn()
{
    mSeq.release();
    return showPicture(mSeq, kSpriteSet, IceNameHash(kInMotion), kDrawLayer);
}
