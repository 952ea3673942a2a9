/*
 * Runs the shared life of an under-screen scene as one coroutine. It builds the content, fades the
 * manager in and waits for the end request. Then it lets the content play its exit, fades out and
 * pops itself. Subclasses change only buildContent and startExit.
 */
#include "game/scene/cSceneUnderScreen.h"

#include "engine/core/IceCoroutine.h"
#include "game/framework/TitleUtil.h"
#include "game/framework/cSceneManager.h"

cSceneUnderScreen::cSceneUnderScreen(cSceneManager* manager, IceWndView* view, cSceneParams* params,
                                     cScene* parent, float fadeFrames)
    : cScene(manager, view, parent), mParams(params), mFadeFrames(fadeFrames)
{
    // sceneMain runs as the scene's coroutine. buildContent is called through a pointer to a
    // virtual member, so a subclass's override is the one that runs.
    launchCoroutine(&cSceneUnderScreen::sceneMain, new IceCoArgs, 0);
}

bool cSceneUnderScreen::buildContent(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_FINISH();
}

bool cSceneUnderScreen::sceneMain(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        TitleUtil::cObjSeq* exit = nullptr;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cSceneUnderScreen::buildContent, new IceCoArgs);
    ICE_CO_CALL(&cScene::managerFade, new IceCoArgsmanagerFade(mFadeFrames, false));
    // A request that came during the fade-in is seen here, as soon as the fade has ended.
    while (!isEndRequest())
    {
        ICE_CO_YIELD();
    }
    lo->exit = startExit();
    // A null holder from startExit skips this wait and goes straight to the fade-out.
    while (lo->exit != nullptr && lo->exit->isPlaying())
    {
        ICE_CO_YIELD();
    }
    ICE_CO_CALL(&cScene::managerFade, new IceCoArgsmanagerFade(mFadeFrames, true));
    // Pops just this one scene. With no owner, the coroutine simply finishes without popping.
    if (cSceneManager* manager = getOwner())
    {
        manager->pop(1);
    }
    ICE_CO_FINISH();
}
