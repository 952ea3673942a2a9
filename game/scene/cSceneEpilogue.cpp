/*
 * Plays the nightmare epilogue as one scripted coroutine. load brings in the sprite and text
 * tables. move then creates the ending actor and its captions, alternates fixed waits with waits
 * on the actor's finished bit, and records its progress in mStep. The actor and caption are held
 * through weak links, so each use copes with them having gone.
 */
#include "game/scene/cSceneEpilogue.h"

#include "engine/core/IceCoroutine.h"
#include "game/event/cGmkDemo09.h"
#include "game/event/cGmkDemo09CharText.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/sApplication.h"

#include <cstdio>

cSceneEpilogue::cSceneEpilogue(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
    : cSceneScreenBase(manager, view, params, parent)
{
}

cSceneEpilogue::~cSceneEpilogue() = default;

cScene* cSceneEpilogue::make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
{
    return new cSceneEpilogue(manager, view, params, parent);
}

bool cSceneEpilogue::load(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Loads the sprite sets first, then the single text table; each call finishes before the next
    // one starts.
    ICE_CO_CALL(&cScene::loadOSBTable,
                new IceCoArgsloadList(kSpriteSets.data(), static_cast<int32_t>(kSpriteSets.size())));
    ICE_CO_CALL(&cScene::loadTTBTable, new IceCoArgsloadList(std::vector<std::string>{kTextTable}));
    ICE_CO_FINISH();
}

void cSceneEpilogue::showCaption(int32_t record)
{
    cGmkDemo09CharText* caption = cGmkDemo09CharText::create(record);
    // If create returns null, the weak link stays empty and no requests are raised.
    mCaption = caption;
    if (caption != nullptr)
    {
        caption->raiseDemoFlags(kCaptionRequests);
    }
}

bool cSceneEpilogue::move(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mActor = cGmkDemo09::create(kActorMode);
    showCaption(0);
    // mStep is set before each wait, so a watcher sees the stage being waited on. The fixed waits
    // add 240 + 120 + 60 + 120 = 540 frames on top of the fade-in and the actor's script.
    mStep = cStep::kFirstCaption;
    ICE_CO_CALL(&cScene::waitProc, new IceCoArgswaitProc(kFirstCaptionFrames));
    mStep = cStep::kFadingIn;
    ICE_CO_CALL(&cSceneScreenBase::fadeIn, new IceCoArgs);
    mStep = cStep::kBeforeScript;
    ICE_CO_CALL(&cScene::waitProc, new IceCoArgswaitProc(kBeforeScriptFrames));
    // The music starts only after the fade-in and the 120-frame pause, together with the actor's
    // start request.
    if (sApplication* app = sApplication::instance())
    {
        app->playBgm(kBgm);
    }
    if (cGmkDemo09* actor = mActor.get())
    {
        actor->raiseDemoFlags(kActorStart);
    }
    mStep = cStep::kScript;
    ICE_CO_CALL(&cSceneEpilogue::waitActor, new IceCoArgs);
    mStep = cStep::kAfterScript;
    ICE_CO_CALL(&cScene::waitProc, new IceCoArgswaitProc(kAfterScriptFrames));
    if (cGmkDemo09* actor = mActor.get())
    {
        actor->raiseDemoFlags(kActorCue);
    }
    showCaption(1);
    mStep = cStep::kSecondCaption;
    ICE_CO_CALL(&cScene::waitProc, new IceCoArgswaitProc(kSecondCaptionFrames));
    mStep = cStep::kLastWait;
    ICE_CO_CALL(&cSceneEpilogue::waitActor, new IceCoArgs);
    mStep = cStep::kDone;
    ICE_CO_FINISH();
}

bool cSceneEpilogue::isActorFinished()
{
    const cGmkDemo09* actor = mActor.get();
    // An end request counts the same as a missing actor. mActorLost limits the message to one
    // print across both waits.
    if (actor == nullptr || actor->isEndRequested())
    {
        if (!mActorLost)
        {
            std::fprintf(stderr,
                         "game: cSceneEpilogue: the ending actor is gone; its script counts as finished.\n");
            mActorLost = true;
        }
        return true;
    }
    return actor->hasDemoFlags(kActorFinished);
}

bool cSceneEpilogue::waitActor(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    while (!isActorFinished())
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void cSceneEpilogue::onExit()
{
    if (cSceneManager* manager = getOwner())
    {
        manager->pop(1);
    }
}
