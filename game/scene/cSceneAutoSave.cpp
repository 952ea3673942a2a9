#include "game/scene/cSceneAutoSave.h"

#include "engine/core/IceCoroutine.h"
#include "engine/platform/IceSApplication.h"
#include "game/framework/cSaveFile.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/cTaskBackup.h"
#include "game/hud/cHudWaiting.h"
#include "game/scene/cSceneParams.h"
#include "game/sub/cSubMessage.h"

#include <cstdio>

namespace
{
constexpr IceColor kTransparent = {0.0f, 0.0f, 0.0f, 0.0f};
} // namespace

cSceneAutoSave::cSceneAutoSave(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
    : cSceneMessageBase(manager, view, parent, kLayer, kMessagePriority),
      mParams(dynamic_cast<cSceneAutoSaveParams*>(params)), mSaveResult(cSaveFile::kResultNotRun)
{
    // Drawn over the scene beneath, which shows through around the caption.
    getColourPass()->setClearColor(kTransparent);
    getNormalPass()->setClearColor(kTransparent);
    if (IceSOSprite* composite = getColourComposite())
    {
        composite->setBlendMode(IceSOSprite::kBlendDefault);
    }
    launchCoroutine(&cSceneAutoSave::sceneMain, new IceCoArgs, 0);
}

cSceneAutoSave::~cSceneAutoSave()
{
    mParams.reset();
}

cScene* cSceneAutoSave::make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
{
    return new cSceneAutoSave(manager, view, params, parent);
}

bool cSceneAutoSave::sceneMain(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float timer = 0.0f;
        IceTSharedPointer<cTaskBackupAutoSave> task;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (!mParams || mParams->dim != 0)
    {
        createScreenMask(kMaskPriority, kLayer);
    }
    {
        auto* caption = new cHudWaiting;
        mCaption = caption;
        caption->attachToLayer(kLayer, this, true);
    }
    dimScreen();
    while (isScreenMaskFading())
    {
        ICE_CO_YIELD();
    }
    if (cHudWaiting* caption = mCaption.get())
    {
        caption->setMode(kCaptionMode, kCaptionPriority);
    }
    lo->timer = kMinimumFrames;
    {
        const int32_t what = mParams ? mParams->flags : cSceneAutoSaveParams::kSaveAll;
        lo->task = new cTaskBackupAutoSave((what & cSceneAutoSaveParams::kSaveSystem) != 0,
                                           (what & cSceneAutoSaveParams::kSaveGames) != 0);
    }
    if (IceSApplication* app = IceSApplication::instance())
    {
        // Under the application's own root: the write goes on whatever happens to the scenes.
        app->rootTask()->addChildTask(lo->task.get());
    }
    // The count starts with the first frame the caption was drawn in, so it stays up for all of them.
    ICE_CO_YIELD();
    for (;;)
    {
        lo->timer -= timeStep();
        if (lo->task->isDone() && lo->timer <= 0.0f)
        {
            break;
        }
        ICE_CO_YIELD();
    }
    mSaveResult = lo->task->getResult();
    if (mSaveResult != cSaveFile::kResultOk)
    {
        // The records that were not written stay marked changed, so the next save writes them.
        std::fprintf(stderr, "game: the save failed (code %d); what changed is saved again next time.\n",
                     static_cast<int>(mSaveResult));
    }
    if (cHudWaiting* caption = mCaption.get())
    {
        caption->setVisible(false);
    }
    if (mSaveResult != cSaveFile::kResultOk)
    {
        // Told, never passed over as done: the player closes the notice and play goes on.
        ICE_CO_CALL(&cScene::loadOSBList,
                    new IceCoArgsloadList(kMessageSpriteSets.data(),
                                          static_cast<int32_t>(kMessageSpriteSets.size())));
        ICE_CO_CALL(&cSceneMessageBase::callDialog,
                    new IceCoArgscallDialog(kFailedTextTable, kFailedTextKey, cSubMessage::kKindDecide));
    }
    undimScreen();
    while (isScreenMaskFading())
    {
        ICE_CO_YIELD();
    }
    if (cHudWaiting* caption = mCaption.get())
    {
        caption->requestEnd();
    }
    lo->task->requestEnd();
    lo->task.reset();
    if (cSceneManager* manager = getOwner())
    {
        manager->pop(1);
    }
    ICE_CO_END();
    ICE_CO_CLEANUP();
    if (lo->task)
    {
        lo->task->requestEnd();
        lo->task.reset();
    }
    ICE_CO_FINISH();
}
