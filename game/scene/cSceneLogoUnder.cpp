/*
 * Builds and dismisses the logo on the under screen. buildContent creates a wallpaper from the
 * same language-based logo set the logo scene uses, with the Under_In and Under_Out motions,
 * attached under this scene. startExit plays the Out motion and hands its sequence back so the
 * base class can wait on it before its fade. The wallpaper is held through a weak link, so both
 * steps check that it still exists.
 */
#include "game/scene/cSceneLogoUnder.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "game/framework/sApplication.h"
#include "game/hud/cHudWallpaper.h"
#include "game/scene/cSceneLogo.h"

#include <cstdio>

cSceneLogoUnder::cSceneLogoUnder(cSceneManager* manager, IceWndView* view, cSceneParams* params,
                                 cScene* parent)
    : cSceneUnderScreen(manager, view, params, parent, kFadeFrames)
{
}

cScene* cSceneLogoUnder::make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
{
    return new cSceneLogoUnder(manager, view, params, parent);
}

bool cSceneLogoUnder::buildContent(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Builds only once. A rerun while the wallpaper still exists keeps it.
    if (mLogo.get() == nullptr)
    {
        const sApplication* app = sApplication::instance();
        cHudWallpaper::cDesc desc;
        desc.osbName =
            cSceneLogo::logoSetOf(app != nullptr ? app->getLanguage() : sApplication::kLanguageJapanese);
        desc.inMotion = IceNameHash(kInMotion);
        desc.outMotion = IceNameHash(kOutMotion);
        desc.drawLayer = kDrawLayer;
        auto* logo = new cHudWallpaper;
        mLogo = logo;
        logo->attachToLayer(kContentLayer, this, true);
        // A failed load leaves the wallpaper attached but empty, and only a message is logged.
        if (!logo->setWallpaper(desc))
        {
            std::fprintf(stderr, "game: the logo \"%s\" is not loaded; the under screen stays plain.\n",
                         desc.osbName.c_str());
        }
    }
    ICE_CO_FINISH();
}

TitleUtil::cObjSeq* cSceneLogoUnder::startExit()
{
    cHudWallpaper* logo = mLogo.get();
    // Null tells the caller there is nothing to wait for: either there is no wallpaper or the Out
    // motion did not start.
    if (logo == nullptr || logo->getSeq().play(logo->getDesc().outMotion, true) == nullptr)
    {
        return nullptr;
    }
    return &logo->getSeq();
}
