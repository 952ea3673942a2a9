/*
 * Gives the under screen its in-game wallpaper. buildContent first loads the sprite set through
 * loadOsb, then attaches one wallpaper piece under the content layer. startExit starts the
 * wallpaper's out motion and hands its sequence to the base scene, which waits for that motion
 * before fading out.
 */
#include "game/scene/cSceneWallpaper.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/world/IceResObjSeq.h"
#include "game/hud/cHudWallpaper.h"

#include <cstdio>

cSceneWallpaper::cSceneWallpaper(cSceneManager* manager, IceWndView* view, cSceneParams* params,
                                 cScene* parent)
    : cSceneUnderScreen(manager, view, params, parent, kFadeFrames)
{
}

cScene* cSceneWallpaper::make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
{
    return new cSceneWallpaper(manager, view, params, parent);
}

bool cSceneWallpaper::loadOsb(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceResUpdaterLoadOSB::SPtr loader;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The loader is polled once per frame until its resource reports ready.
    lo->loader = new IceResUpdaterLoadOSB(cHudWallpaperUnderScreen::kSpriteSet, true);
    while (lo->loader->resource()->ready() == 0)
    {
        ICE_CO_YIELD();
    }
    // keepResource holds the set after the loader is dropped, so the wallpaper's sprites stay
    // loaded.
    keepResource(lo->loader->resource());
    lo->loader.reset();
    ICE_CO_FINISH();
}

bool cSceneWallpaper::buildContent(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cSceneWallpaper::loadOsb, new IceCoArgs);
    // A wallpaper is built only when the weak link holds none, so the scene never stacks a second
    // one.
    if (mWallpaper.get() == nullptr)
    {
        auto* wallpaper = new cHudWallpaperUnderScreen;
        mWallpaper = wallpaper;
        wallpaper->attachToLayer(kContentLayer, this, true);
        // A failed start is only reported. The scene still fades in and closes normally when
        // asked.
        if (!wallpaper->startIn())
        {
            std::fprintf(stderr, "game: the wallpaper \"%s\" did not load; the under screen stays plain.\n",
                         cHudWallpaperUnderScreen::kSpriteSet);
        }
    }
    ICE_CO_FINISH();
}

TitleUtil::cObjSeq* cSceneWallpaper::startExit()
{
    // The motion name is hashed once, on the first call.
    static const uint32_t outMotion = IceNameHash(kOutMotion);
    cHudWallpaperUnderScreen* wallpaper = mWallpaper.get();
    // With no wallpaper, or a motion that did not start, the base is given null and fades out
    // without waiting.
    if (wallpaper == nullptr || wallpaper->getSeq().play(outMotion, true) == nullptr)
    {
        return nullptr;
    }
    return &wallpaper->getSeq();
}
