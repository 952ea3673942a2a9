/*
 * Runs the start-up sequence in a coroutine that the constructor starts. sceneMain clears the save
 * data in memory and calls bootLoad, then waits for it to finish. It then ends the under scene and
 * replaces this scene with scene kNextSceneId. bootLoad hands a system-load task to the
 * application's root task and polls it each frame. Afterwards it either keeps what was read, or
 * restores the defaults and records the reason through bootStateOfResult. Language and display
 * mode come from the settings record either way, and the data manager is told that the boot load
 * is done.
 */
#include "game/scene/cSceneBoot.h"

#include "engine/core/IceCoroutine.h"
#include "engine/platform/IceSApplication.h"
#include "game/framework/cSaveFile.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/cSystemData.h"
#include "game/framework/cTaskBackup.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"

cSceneBoot::cSceneBoot(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
    : cScene(manager, view, parent), mParams(params)
{
    launchCoroutine(&cSceneBoot::sceneMain, new IceCoArgs, 0);
}

cScene* cSceneBoot::make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
{
    return new cSceneBoot(manager, view, params, parent);
}

int32_t cSceneBoot::bootStateOfResult(int32_t result)
{
    // Any code other than the three listed counts as damaged; for example, kResultVersion gives
    // kBootUnsupportedVersion.
    switch (result)
    {
        case cSaveFile::kResultOk:
            return sDataManager::kBootLoaded;
        case cSaveFile::kResultMissing:
            return sDataManager::kBootNoFile;
        case cSaveFile::kResultVersion:
            return sDataManager::kBootUnsupportedVersion;
        default:
            return sDataManager::kBootDamaged;
    }
}

bool cSceneBoot::sceneMain(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (sDataManager* data = sDataManager::instance())
    {
        data->resetAll();
    }
    // bootLoad must return before the under scene ends and the logo replaces this scene, so the
    // settings are applied before the next scene starts.
    ICE_CO_CALL(&cSceneBoot::bootLoad, new IceCoArgs);
    if (sApplication* app = sApplication::instance())
    {
        app->endUnderScene();
    }
    if (cSceneManager* manager = getOwner())
    {
        (void)manager->replace(kNextSceneId, nullptr, 1);
    }
    ICE_CO_FINISH();
}

bool cSceneBoot::bootLoad(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float timer = 0.0f;
        IceTSharedPointer<cTaskBackupSystemLoad> task;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    lo->task = new cTaskBackupSystemLoad;
    if (IceSApplication* app = IceSApplication::instance())
    {
        // Under the application's own root, so the load goes on whatever scene is on top.
        app->rootTask()->addChildTask(lo->task.get());
    }
    for (;;)
    {
        lo->timer -= timeStep();
        // The timer starts at zero and only goes down, so it is already at or below zero; the
        // task's done flag decides the frame on which the loop ends.
        if (lo->task->isDone() && lo->timer <= 0.0f)
        {
            break;
        }
        ICE_CO_YIELD();
    }
    {
        sDataManager* data = sDataManager::instance();
        cSystemData* system = data != nullptr ? data->getSystemData() : nullptr;
        const int32_t result = lo->task->getResult();
        // Without either record, nothing is applied and the boot load is never marked done.
        if (system != nullptr && data != nullptr)
        {
            if (result != cSaveFile::kResultOk)
            {
                // The file is not taken: the defaults stand, and the start-up scene says why.
                system->setDefaults();
                system->setDirty(true);
                data->setBootLoadState(bootStateOfResult(result));
            }
            else if (lo->task->getFileVersion() == 0)
            {
                // The older format loads, and the next automatic save writes it in the current one.
                system->setDirty(true);
            }
            if (sApplication* app = sApplication::instance())
            {
                app->setLanguage(system->getLanguage());
            }
            system->requestDisplayMode();
            data->setBootLoadDone();
        }
    }
    // Ending the task and dropping the reference here leaves the pointer empty, so the cleanup
    // below finds nothing to end a second time.
    lo->task->requestEnd();
    lo->task.reset();
    ICE_CO_END();
    ICE_CO_CLEANUP();
    if (lo->task)
    {
        lo->task->requestEnd();
        lo->task.reset();
    }
    ICE_CO_FINISH();
}
