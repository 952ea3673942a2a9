#include "game/scene/cSceneStage.h"

#include "engine/core/IceCoroutine.h"
#include "game/event/cEventBase.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/sGameManager.h"
#include "game/scene/cSceneParams.h"

#include <cstdio>

cSceneStage::cSceneStage(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
    : cScene(manager, view, parent), mParams(dynamic_cast<cSceneStageParams*>(params))
{
    launchCoroutine(&cSceneStage::sceneMain, new IceCoArgs, 0);
}

cSceneStage::~cSceneStage()
{
    // The event is a child task and goes with the scene; the record belongs to the stack entry.
    setStageEvent(nullptr);
}

cScene* cSceneStage::make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
{
    return new cSceneStage(manager, view, params, parent);
}

cWork* cSceneStage::getPlayer() const
{
    const cStageEvent* event = getStageEvent();
    return event != nullptr ? event->getPlayer() : nullptr;
}

void cSceneStage::leaveForTitle(cSceneManager* manager)
{
    if (manager != nullptr)
    {
        (void)manager->replace(kTitleSceneId, nullptr, static_cast<int32_t>(manager->getStack().size()));
    }
}

bool cSceneStage::sceneMain(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (sGameManager* game = sGameManager::instance())
    {
        // A fresh scene is a fresh start: the event tells a restart by the entered word.
        game->setPlayTime(0);
        game->setStageEntered(0);
    }
    if (mParams != nullptr)
    {
        if (cEventBase* event = cEventBase::createStageEvent(*mParams))
        {
            setStageEvent(event);
            addChildTask(event);
        }
    }
    if (getStageEvent() == nullptr)
    {
        // Without an event nothing would ever end the stage: the screen would stay black. Going back to the
        // stage map would start the same stage again, so every scene makes way for the title.
        std::fprintf(stderr, "game: the stage scene has no stage event; going back to the title.\n");
        leaveForTitle(getOwner());
        ICE_CO_GUARD();
    }
    for (;;)
    {
        if (sGameManager* game = sGameManager::instance())
        {
            game->updatePlayTime();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}
