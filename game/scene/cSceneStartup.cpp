/*
 * Runs the boot screen. It loads its sprite sets and text table, puts up a waiting caption and
 * fades in. It then reads the data manager's boot-load state and picks a path. With no file,
 * button calibration runs and then initialization. An unsupported version shows a message.
 * Otherwise the play-through files load. Each path is a state coroutine in kGroupState, and
 * startState kills the running state before launching the next, so one state body runs at a time.
 * States share the caption, the calibration arrays, mCreateResult and the flags mDone and
 * mReturnInstead. sceneMain waits on mDone, fades out, ends the caption, and then either pops
 * itself or pushes the title scene.
 */
#include "game/scene/cSceneStartup.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/platform/IceSApplication.h"
#include "engine/world/cResStringTable.h"
#include "game/framework/cGameData.h"
#include "game/framework/cSaveFile.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/cSystemData.h"
#include "game/framework/cTaskBackup.h"
#include "game/framework/sDataManager.h"
#include "game/hud/cHudWaiting.h"
#include "game/sub/cSubMessage.h"

#include <iterator>

namespace
{
/// Under the application's own root: the task goes on whatever scene is on top.
void attachToApplication(IceTask* task)
{
    if (IceSApplication* app = IceSApplication::instance())
    {
        // The task hangs under the application's root instead of this scene; with no application
        // instance it is left unattached.
        app->rootTask()->addChildTask(task);
    }
}

void setCaption(cHudWaiting* caption, int32_t mode)
{
    if (caption != nullptr)
    {
        caption->setVisible(true);
        // The caption always draws at this scene's own draw priority.
        caption->setMode(mode, cSceneStartup::kDrawPriority);
    }
}

void closeCaption(cHudWaiting* caption)
{
    if (caption != nullptr)
    {
        caption->setVisible(false);
    }
}
} // namespace

cSceneStartup::cSceneStartup(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
    : cSceneMessageBase(manager, view, parent, kLayer, kDrawPriority), mParams(params),
      mCreateResult(cSaveFile::kResultNotRun)
{
    // kNoSlot marks entries calibration never filled; applyCalibration skips those, so an
    // uncalibrated boot writes no pad calibration.
    mCalibrationSlots.fill(cSceneCalibrationParams::kNoSlot);
    mCalibrationButtons.fill(0);
    launchCoroutine(&cSceneStartup::sceneMain, new IceCoArgs, 0);
}

cScene* cSceneStartup::make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
{
    return new cSceneStartup(manager, view, params, parent);
}

void cSceneStartup::startState(const IceCoBody& body, const IceCoArgs::SPtr& args)
{
    // The killed group may hold the state that is calling startState, so a state handing over to
    // its successor ends itself here.
    killTaskGroup(kGroupState);
    launchBody(body, args, kGroupState);
}

void cSceneStartup::applyCalibration() const
{
    sDataManager* data = sDataManager::instance();
    cSystemData* system = data != nullptr ? data->getSystemData() : nullptr;
    if (system == nullptr)
    {
        return;
    }
    for (size_t i = 0; i < mCalibrationSlots.size(); ++i)
    {
        // mCalibrationSlots and mCalibrationButtons are parallel arrays read at the same index.
        if (mCalibrationSlots[i] != cSceneCalibrationParams::kNoSlot)
        {
            system->setPadCalibration(mCalibrationSlots[i], mCalibrationButtons[i]);
        }
    }
    // The settings are applied once, after every filled slot has been set.
    system->apply();
}

bool cSceneStartup::sceneMain(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        // The default means that with no data manager the scene takes the normal load path.
        int32_t bootState = sDataManager::kBootLoaded;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cScene::loadOSBList,
                new IceCoArgsloadList(kSpriteSets.data(), static_cast<int32_t>(kSpriteSets.size())));
    ICE_CO_CALL(&cScene::loadTTBList, new IceCoArgsloadList({kTextTable}));
    {
        cHudWaiting* caption = new cHudWaiting;
        caption->attachToLayer(kLayer, this, true);
        mCaption = caption;
    }
    // The fade is started and then polled each frame until the manager reports it finished.
    getOwner()->startFadeIn(kFadeFrames);
    while (getOwner()->isFading())
    {
        ICE_CO_YIELD();
    }
    if (const sDataManager* data = sDataManager::instance())
    {
        lo->bootState = data->getBootLoadState();
    }
    if (lo->bootState == sDataManager::kBootNoFile)
    {
        // Calibration is awaited inline; initialization is launched as a state only after it
        // returns.
        ICE_CO_CALL(&cSceneStartup::stateButtonCalibration, new IceCoArgs);
        startState(toBody(&cSceneStartup::stateInitialize), new IceCoArgs);
    }
    else if (lo->bootState == sDataManager::kBootUnsupportedVersion)
    {
        startState(toBody(&cSceneStartup::stateUnsupportData), new IceCoArgs);
    }
    else
    {
        // A damaged settings file still lets the play-through files load: only what is damaged starts anew.
        startState(toBody(&cSceneStartup::stateLoadGameData),
                   new IceCoArgsstateLoadGameData(lo->bootState == sDataManager::kBootDamaged));
    }
    // The last state sets mDone: stateCreate, stateUnsupportData, or stateLoadGameData when
    // everything loaded.
    while (!mDone)
    {
        ICE_CO_YIELD();
    }
    getOwner()->startFadeOut(kFadeFrames);
    while (getOwner()->isFading())
    {
        ICE_CO_YIELD();
    }
    if (cHudWaiting* caption = mCaption.get())
    {
        caption->requestEnd();
    }
    if (mReturnInstead)
    {
        // An unsupported version pops this scene; every other path pushes the title.
        getOwner()->pop(1);
    }
    else
    {
        (void)getOwner()->push(kTitleSceneId, nullptr, true, false);
    }
    ICE_CO_FINISH();
}

bool cSceneStartup::stateButtonCalibration(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceTSharedPointer<cSceneCalibrationParams> params;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The shared pointer keeps the record alive while the calibration scene, given only the raw
    // pointer, writes into it.
    lo->params = new cSceneCalibrationParams;
    getOwner()->startFadeOut(kFadeFrames);
    while (getOwner()->isFading())
    {
        ICE_CO_YIELD();
    }
    (void)getOwner()->push(kCalibrationSceneId, lo->params.get(), false, false);
    // This scene sleeps under the calibration scene; the next run comes once that has popped itself.
    ICE_CO_YIELD();
    // This runs after the scene resumes, so it reads the slots and buttons the calibration scene
    // stored in the record.
    mCalibrationSlots = lo->params->slots;
    mCalibrationButtons = lo->params->buttons;
    getOwner()->startFadeIn(kFadeFrames);
    while (getOwner()->isFading())
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cSceneStartup::stateInitialize(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceTSharedPointer<IceCoArgsloadGameFiles> load;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (sDataManager* data = sDataManager::instance())
    {
        // The settings and every slot's record are set to defaults and marked dirty before the
        // existing files are read.
        data->getSystemData()->setDefaults();
        data->getSystemData()->setDirty(true);
        for (int32_t slot = 0; slot < sDataManager::kSlotCount; ++slot)
        {
            data->getGameData(slot)->reset();
            data->getGameData(slot)->setDirty(true);
        }
    }
    // Play-through files without their settings file are still the player's: those that load are kept.
    lo->load = new IceCoArgsloadGameFiles;
    ICE_CO_CALL(&cSceneStartup::loadGameFiles, lo->load);
    // On an unsupported file the work is handed to stateUnsupportData, and this body stops before
    // calibration is applied or anything is written.
    if (lo->load->unsupported)
    {
        startState(toBody(&cSceneStartup::stateUnsupportData), new IceCoArgs);
        ICE_CO_GUARD();
        ICE_CO_END();
    }
    applyCalibration();
    ICE_CO_CALL(&cSceneMessageBase::callDialog, new IceCoArgscallDialog(kTextTable, kKeyCreate, cSubMessage::kKindDecide));
    // The rewrite mask from the load limits the create step to the slots that did not load.
    startState(toBody(&cSceneStartup::stateCreate), new IceCoArgsslots(lo->load->rewrite));
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cSceneStartup::stateCorrupt(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsslots);
    // The damaged-data message is awaited, and then calibration runs again before the create step.
    ICE_CO_CALL(&cSceneMessageBase::callDialog,
                new IceCoArgscallDialog(kTextTable, kKeyCorrupt, cSubMessage::kKindDecide));
    ICE_CO_CALL(&cSceneStartup::stateButtonCalibration, new IceCoArgs);
    // The damaged records were reset by the loads that found them; what loaded stays as it is.
    applyCalibration();
    startState(toBody(&cSceneStartup::stateCreate), new IceCoArgsslots(args->slots));
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cSceneStartup::stateCreate(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceTSharedPointer<IceCoArgsrunTask> run;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsslots);
    openMessage(kTextTable, kKeyPreparing, cSubMessage::kKindPlain);
    // The task waits until the message has finished animating open before the caption and task
    // start.
    while (getMessage() != nullptr && getMessage()->animating)
    {
        ICE_CO_YIELD();
    }
    setCaption(mCaption.get(), cHudWaiting::kModeSaving);
    lo->run = new IceCoArgsrunTask(new cTaskBackupCreate(args->slots), kSavingFrames);
    ICE_CO_CALL(&cSceneStartup::runTask, lo->run);
    // The result is read before the task is ended and the args dropped, since lo->run holds the
    // only reference here.
    mCreateResult = lo->run->task->getResult();
    lo->run->task->requestEnd();
    lo->run.reset();
    if (cSubMessage* message = getMessage())
    {
        message->startClose();
    }
    while (getMessage() != nullptr && getMessage()->animating)
    {
        ICE_CO_YIELD();
    }
    releaseMessage();
    closeCaption(mCaption.get());
    // Failure shows a dialog instead of marking the boot as loaded.
    if (mCreateResult != cSaveFile::kResultOk)
    {
        // Not told as done: the boot-load state stays, and the next start finds the unfinished set (its
        // settings file is the unfinished-set mark, or missing) and writes again.
        ICE_CO_CALL(&cSceneMessageBase::callDialog,
                    new IceCoArgscallDialog(kFailedTextTable, kFailedTextKey, cSubMessage::kKindDecide));
    }
    else if (sDataManager* data = sDataManager::instance())
    {
        data->setBootLoadState(sDataManager::kBootLoaded);
    }
    // mDone is set on both outcomes, so the scene goes on to the title even after a failed write.
    mDone = true;
    ICE_CO_FINISH();
}

bool cSceneStartup::stateUnsupportData(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cSceneMessageBase::callDialog,
                new IceCoArgscallDialog(kTextTable, kKeyUnsupported, cSubMessage::kKindDecide));
    // mReturnInstead is set before mDone so sceneMain, once it sees mDone, also sees the return
    // request.
    mReturnInstead = true;
    mDone = true;
    ICE_CO_FINISH();
}

bool cSceneStartup::runTask(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float timer = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsrunTask);
    attachToApplication(args->task.get());
    // The loop ends only when the task is done and the timer has run out. A task that finishes
    // early still waits out the minimum, and a spent timer still waits on the task.
    lo->timer = args->minimumFrames;
    // The count starts in the frame after the caller's caption first showed, so it stays the whole minimum.
    for (;;)
    {
        ICE_CO_YIELD();
        lo->timer -= timeStep();
        if (args->task->isDone() && lo->timer <= 0.0f)
        {
            break;
        }
    }
    ICE_CO_END();
    ICE_CO_CLEANUP();
    // Cut short (the scene ended): the task must not idle on under the application.
    args->task->requestEnd();
    ICE_CO_FINISH();
}

bool cSceneStartup::loadGameFiles(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceTSharedPointer<IceCoArgsrunTask> run;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsloadGameFiles);
    setCaption(mCaption.get(), cHudWaiting::kModeLoading);
    lo->run = new IceCoArgsrunTask(new cTaskBackupGameLoad, kLoadingFrames);
    ICE_CO_CALL(&cSceneStartup::runTask, lo->run);
    {
        // The cast relies on run->task being the cTaskBackupGameLoad made just above.
        const cTaskBackupGameLoad& task = static_cast<const cTaskBackupGameLoad&>(*lo->run->task);
        // A slot that did not load gets a fresh file if a set is written; a slot that loaded is never written
        // here.
        for (int32_t slot = 0; slot < cTaskBackup::kSlotCount; ++slot)
        {
            const int32_t result = task.getSlotResult(slot);
            // The flag only ever turns on, so one slot of an unsupported version marks the whole
            // load.
            args->unsupported = args->unsupported || result == cSaveFile::kResultVersion;
            if (result != cSaveFile::kResultOk)
            {
                // Each failed slot sets its own bit: if slots 0 and 2 fail, rewrite becomes 0b101
                // = 5.
                args->rewrite = static_cast<uint8_t>(args->rewrite | 1u << slot);
            }
        }
        // The overall result is kept apart from the per-slot results; stateLoadGameData checks it.
        args->result = task.getResult();
    }
    lo->run->task->requestEnd();
    lo->run.reset();
    closeCaption(mCaption.get());
    ICE_CO_FINISH();
}

bool cSceneStartup::stateLoadGameData(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceTSharedPointer<IceCoArgsloadGameFiles> load;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsstateLoadGameData);
    lo->load = new IceCoArgsloadGameFiles;
    ICE_CO_CALL(&cSceneStartup::loadGameFiles, lo->load);
    // A file of an unsupported version anywhere stops the road before anything is written.
    if (lo->load->unsupported)
    {
        startState(toBody(&cSceneStartup::stateUnsupportData), new IceCoArgs);
    }
    else if (lo->load->result != cSaveFile::kResultOk || args->systemDamaged)
    {
        // A damaged settings file takes this path even when every slot loaded.
        startState(toBody(&cSceneStartup::stateCorrupt), new IceCoArgsslots(lo->load->rewrite));
    }
    else
    {
        // When everything loaded and the settings are intact, nothing is written and the scene
        // goes on to the title.
        mDone = true;
    }
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}
