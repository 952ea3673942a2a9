/*
 * Shows the end screen and waits for decide. load brings in the sprite sets and both text tables.
 * buildObjects builds the wallpaper, banner and help line into mSubScreens and starts the music.
 * move waits for the decide button, plays its cue and sets mDecided. onExit writes
 * kResults[mChoice] into the push record, if there is one, and pops one scene.
 */
#include "game/scene/cSceneCongratulations.h"

#include "engine/core/IceCoroutine.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/sApplication.h"
#include "game/scene/cSceneCongratulationsParams.h"
#include "game/sub/cSubBaseSeq.h"
#include "game/sub/cSubGuide.h"

// mParams is null when the record is missing or is not a cSceneCongratulationsParams, and onExit
// then writes nothing.
cSceneCongratulations::cSceneCongratulations(cSceneManager* manager, IceWndView* view, cSceneParams* params,
                                             cScene* parent)
    : cSceneMenuScreen(manager, view, params, parent),
      mParams(dynamic_cast<cSceneCongratulationsParams*>(params))
{
}

cSceneCongratulations::~cSceneCongratulations()
{
    mBanner.reset();
    mGuide.reset();
    mParams.reset();
}

cScene* cSceneCongratulations::make(cSceneManager* manager, IceWndView* view, cSceneParams* params,
                                    cScene* parent)
{
    return new cSceneCongratulations(manager, view, params, parent);
}

bool cSceneCongratulations::load(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cScene::loadOSBTable,
                new IceCoArgsloadList(kSpriteSets.data(), static_cast<int32_t>(kSpriteSets.size())));
    ICE_CO_CALL(&cScene::loadTTBTable,
                new IceCoArgsloadList(kTextTables.data(), static_cast<int32_t>(kTextTables.size())));
    ICE_CO_FINISH();
}

void cSceneCongratulations::buildObjects()
{
    auto* wallpaper = new cSubBaseSeq;
    wallpaper->setupSeq(cSubBaseSeq::wallpaperRecord(kWallpaperPriority));
    mSubScreens.add(wallpaper, this);

    mBanner = new cSubBaseSeq;
    cSubBaseSeq::SetupRecord banner;
    banner.spriteFile = "GraphicText01.osb";
    banner.stayMotion = "Congratulations";
    // In the boss rush the banner sits at y 0; otherwise it is placed at y 52.
    banner.y = isBossRush() ? 0.0f : kBannerY;
    banner.layer = kBannerPriority;
    banner.hasInOut = true;
    banner.inMotion = "Congratulations_In";
    banner.outMotion = "Congratulations_Out";
    mBanner->setupSeq(banner);
    mSubScreens.add(mBanner.get(), this);

    // The help line with its under-strip.
    mGuide = new cSubGuide(kTextTable, kGuidePriority, true);
    mSubScreens.add(mGuide.get(), this);
    mGuide->setText(kGuideKey);

    if (sApplication* app = sApplication::instance())
    {
        app->playBgm(kBgm);
    }
}

bool cSceneCongratulations::fadeIn(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Pieces fade over kFadeFrames, which is one frame.
    ICE_CO_CALL(&cSceneMenuScreen::fadePiecesIn, new IceCoArgsfadePieces(kFadeFrames));
    ICE_CO_FINISH();
}

bool cSceneCongratulations::fadeOut(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cSceneMenuScreen::fadePiecesOut, new IceCoArgsfadePieces(kFadeFrames));
    ICE_CO_FINISH();
}

bool cSceneCongratulations::move(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Only decide is polled; this loop has no other way out.
    while (!isPressed(kButtonDecide))
    {
        ICE_CO_YIELD();
    }
    (void)playDecideSe();
    mDecided = true;
    ICE_CO_FINISH();
}

void cSceneCongratulations::onExit()
{
    if (mParams)
    {
        // mChoice never changes from kChoiceDone, so this writes kResults[0], which is 0.
        mParams->result = kResults[static_cast<size_t>(mChoice)];
    }
    if (cSceneManager* manager = getOwner())
    {
        // Pops only this screen, leaving the stage it was pushed over.
        manager->pop(1);
    }
}
