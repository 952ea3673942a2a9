#include "game/framework/gameMain.h"

#include "game/event/cEvent05.h"
#include "game/framework/IceSAchievement.h"
#include "game/framework/cAppCloseConfirm.h"
#include "game/framework/cGameData.h"
#include "game/framework/cMissingData.h"
#include "game/framework/cSystemData.h"
#include "game/framework/cTaskBackup.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/framework/sParamInfo.h"
#include "game/gimmick/cGmk26.h"

#include "engine/platform/IceGameHooks.h"
#include "engine/platform/IceSApplication.h"

#include <cstdint>
#include <iterator>

namespace
{
cGameSingletonObserver sObserver = nullptr;

void tell(const char* name, bool created)
{
    if (sObserver != nullptr)
    {
        sObserver(name, created);
    }
}

/// One game singleton: whether it exists, how it is made (construction and whatever must follow it once),
/// what runs on every gameInitialize (null: nothing), and how it goes.
struct cSingletonRow
{
    const char* name;
    bool (*exists)();
    void (*create)();
    void (*init)();
    void (*destroy)();
};

void createDataManager()
{
    sDataManager* data = sDataManager::create();
    // Once more now that the application exists: the defaults are pushed into its button rows, language and
    // tags.
    data->getSystemData()->setDefaults();
    for (int32_t slot = 0; slot < sDataManager::kSlotCount; ++slot)
    {
        data->getGameData(slot)->reset();
    }
}

// Creation order. The parameter tables follow the game manager as their row joins.
constexpr cSingletonRow kSingletons[] = {
    {"IceSAchievement", [] { return IceSAchievement::instance() != nullptr; },
     [] { IceSAchievement::create(); }, nullptr, [] { IceSAchievement::destroy(); }},
    {"sApplication", [] { return sApplication::instance() != nullptr; }, [] { sApplication::create(); },
     [] { sApplication::instance()->init(); }, [] { sApplication::destroy(); }},
    {"sDataManager", [] { return sDataManager::instance() != nullptr; }, &createDataManager, nullptr,
     [] { sDataManager::destroy(); }},
    {"sGameManager", [] { return sGameManager::instance() != nullptr; },
     [] { sGameManager::create()->init(); }, nullptr, [] { sGameManager::destroy(); }},
    {"sParamInfo", [] { return sParamInfo::instance() != nullptr; }, [] { sParamInfo::create()->load(); },
     nullptr, [] { sParamInfo::destroy(); }},
};

int32_t bgmIndex()
{
    const sApplication* app = sApplication::instance();
    return app != nullptr ? app->getBgmNumber() : sApplication::kNoBgm;
}

void setBgmIndex(int32_t index)
{
    if (sApplication* app = sApplication::instance())
    {
        app->setBgmNumber(index);
    }
}

bool isBgmPlaying()
{
    const sApplication* app = sApplication::instance();
    return app != nullptr && app->isBgmPlaying();
}
} // namespace

void gameInitialize()
{
    for (const cSingletonRow& row : kSingletons)
    {
        if (!row.exists())
        {
            row.create();
            tell(row.name, true);
        }
        if (row.init != nullptr)
        {
            row.init();
        }
    }
}

void gameFinalize()
{
    // The managers go in their creation order; the achievements, made first, go last.
    for (size_t i = 1; i <= std::size(kSingletons); ++i)
    {
        const cSingletonRow& row = kSingletons[i % std::size(kSingletons)];
        if (row.exists())
        {
            row.destroy();
            tell(row.name, false);
        }
    }
    // What the game keeps for the whole run outside its singletons goes too, so a later start in the same
    // process begins as the first: the stage-5 ambient, the quake gimmick's shared timer and spawner, the
    // lines already logged once, the close box.
    cEvent05::resetAmbient();
    cGmk26::resetShared();
    cMissingData::forget();
    cAppCloseConfirm::forget();
}

bool requestAppClose()
{
    return cAppCloseConfirm::request();
}

void windowModeChanged(bool windowed)
{
    sDataManager* data = sDataManager::instance();
    cSystemData* system = data != nullptr ? data->getSystemData() : nullptr;
    if (system == nullptr || system->isWindowed() == windowed)
    {
        return;
    }
    system->setWindowed(windowed);
    // Written at once while the settings file is the game's to write (read well or made by the start-up);
    // before that, or over a file the game must not touch, the start-up's own writes take the mode along.
    IceSApplication* app = IceSApplication::instance();
    if (app != nullptr && data->isBootLoadDone() && data->getBootLoadState() == sDataManager::kBootLoaded)
    {
        app->rootTask()->addChildTask(new cTaskBackupAutoSave(true, false));
    }
}

void gameInstallHooks()
{
    IceGameHooks hooks;
    hooks.initialize = &gameInitialize;
    hooks.finalize = &gameFinalize;
    hooks.requestAppClose = &requestAppClose;
    hooks.isBgmPlaying = &isBgmPlaying;
    hooks.bgmIndex = &bgmIndex;
    hooks.setBgmIndex = &setBgmIndex;
    hooks.windowModeChanged = &windowModeChanged;
    hooks.startsWindowed = &cTaskBackupSystemLoad::startsWindowed;
    IceGameHooks::set(hooks);
}

void gameSetSingletonObserver(cGameSingletonObserver observer)
{
    sObserver = observer;
}
