/*
 * Runs the trial's thank-you board. The constructor starts sceneMain and an idle postProc
 * coroutine. sceneMain calls load to fetch the board's sprite set and attaches the board only when
 * the set holds data. It then plays the music and fades in, waits for a trial button, plays the
 * decide cue, fades the music and the screen out, ends the board and pops one scene. The
 * destructor also ends a board still attached when the scene goes first.
 */
#include "game/scene/cSceneTrialThank.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "game/event/cEventBase.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/sApplication.h"
#include "game/scene/cSceneTrialTitle.h"

#include <cstdio>

cSceneTrialThank::cSubGdcEnd::cSubGdcEnd()
{
    // The board plays kMotion of kSpriteSet in draw layer kDrawLayer with type index kTypeIndex.
    SetupRecord record;
    record.typeIndex = kTypeIndex;
    record.spriteFile = kSpriteSet;
    record.motion = IceNameHash(kMotion);
    record.layer = kDrawLayer;
    setup(record);
}

cSceneTrialThank::cSceneTrialThank(cSceneManager* manager, IceWndView* view, cSceneParams* params,
                                   cScene* parent)
    : cScene(manager, view, parent), mParams(params)
{
    // Both coroutines start at construction; postProc runs in the table's post-process group.
    launchCoroutine(&cSceneTrialThank::sceneMain, new IceCoArgs, 0);
    launchCoroutine(&cSceneTrialThank::postProc, new IceCoArgs, cWork::kGroupTablePostProc);
}

cSceneTrialThank::~cSceneTrialThank()
{
    if (cSubGdcEnd* board = mBoard.get())
    {
        // The board is still attached if the scene is destroyed before sceneMain ends it.
        board->requestEnd();
    }
    mBoardSet.reset();
}

cScene* cSceneTrialThank::make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
{
    return new cSceneTrialThank(manager, view, params, parent);
}

bool cSceneTrialThank::load(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceResUpdaterLoadOSB::SPtr loader;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    lo->loader = new IceResUpdaterLoadOSB(cSubGdcEnd::kSpriteSet, true);
    // Polls every frame until the loader reports ready; the result is kept whether or not it
    // loaded.
    while (lo->loader->resource()->ready() == 0)
    {
        ICE_CO_YIELD();
    }
    // The scene keeps the handle; sceneMain checks its contents before building the board.
    mBoardSet = lo->loader->resource();
    lo->loader.reset();
    ICE_CO_FINISH();
}

bool cSceneTrialThank::sceneMain(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cSceneTrialThank::load, new IceCoArgs);
    {
        // A resource that is not an object sequence, or that has no data, counts as not loaded.
        const auto* set = dynamic_cast<const IceResObjSeq*>(mBoardSet.get());
        if (set != nullptr && set->data())
        {
            auto* board = new cSubGdcEnd;
            mBoard = board;
            board->attachToLayer(kBoardLayer, this, true);
        }
        else
        {
            // The failure is reported on stderr only, and the rest of the scene runs unchanged.
            std::fprintf(stderr, "game: the thank-you board \"%s\" did not load; a button still closes it.\n",
                         cSubGdcEnd::kSpriteSet);
        }
    }
    if (sApplication* app = sApplication::instance())
    {
        app->playBgm(kBgm);
    }
    if (cSceneManager* manager = getOwner())
    {
        manager->startFadeIn(kFadeFrames);
    }
    // The fade is waited out by a fixed kFadeFrames rather than by asking the manager whether it
    // is still fading.
    ICE_CO_CALL(&cScene::waitProc, new IceCoArgswaitProc(kFadeFrames));
    // Input is read only from here: a press during the fade-in is not seen.
    while (!cSceneTrialTitle::isAnyButtonPressed())
    {
        ICE_CO_YIELD();
    }
    (void)cEventBase::playSe(cSceneTrialTitle::kSeDecide, cSceneTrialTitle::kSeFlags);
    if (sApplication* app = sApplication::instance())
    {
        app->fadeOutBgm(kFadeFrames);
    }
    if (cSceneManager* manager = getOwner())
    {
        manager->startFadeOut(kFadeFrames);
    }
    ICE_CO_CALL(&cScene::waitProc, new IceCoArgswaitProc(kFadeFrames));
    // The board gets its end request before the pop.
    if (cSubGdcEnd* board = mBoard.get())
    {
        board->requestEnd();
    }
    // The link is dropped so the destructor finds no board to end a second time.
    mBoard.unlink();
    if (cSceneManager* manager = getOwner())
    {
        // Returns to the scene below.
        manager->pop(1);
    }
    ICE_CO_FINISH();
}

bool cSceneTrialThank::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Yields every frame; the loop has no exit of its own.
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}
