/*
 * Runs the title screen. A loader coroutine fetches the title's sound group, sprite sets and text
 * table, while sceneMain waits on mLoaded. Each round then builds the title piece and the table
 * that maps cursor positions to menu actions, plays the music, fades in, waits for the piece to
 * report a decision and fades out. Options and calibration push their scene over the title and
 * loop to build it again. Any other entry leaves the loop for onExit, which pushes save select or
 * the boss-rush hub stage, or destroys the window.
 */
#include "game/scene/cSceneTitle.h"

#include "engine/core/IceCoroutine.h"
#include "engine/platform/IceResUpdaterLoadSound.h"
#include "engine/platform/IceSFrameWindow.h"
#include "game/framework/cGameData.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/scene/cSceneParams.h"
#include "game/scene/cSceneStage.h"
#include "game/sub/cSubTitle.h"

#include <algorithm>

namespace
{
/// The game type the first hidden option gives the boss-rush record: ultimate instead of normal.
constexpr int32_t kBossRushOptionType = 2;
// The game type used when the first hidden option is off.
constexpr int32_t kBossRushNormalType = 0;

// The boss rush is offered only when the settings record has the unlock-all flag; with no data
// manager it stays hidden.
bool isBossRushOpen()
{
    const sDataManager* data = sDataManager::instance();
    return data != nullptr && data->getSystemData()->isFlagBit(cSystemData::kFlagUnlockAll);
}
} // namespace

cSceneTitle::cSceneTitle(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
    : cSceneScreenBase(manager, view, params, parent)
{
    // Every position starts as quit, so a cursor read before buildObjects maps to quitting.
    mMenuIds.fill(kActionQuit);
}

cSceneTitle::~cSceneTitle()
{
    if (sApplication* app = sApplication::instance())
    {
        // Fades the title music out with a length of zero frames as the scene goes.
        app->fadeOutBgm(0.0f);
    }
    // Releases the sound groups that load kept.
    mSoundGroups.clear();
}

cScene* cSceneTitle::make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
{
    return new cSceneTitle(manager, view, params, parent);
}

int32_t cSceneTitle::getMenuId(int32_t position) const
{
    // Positions outside 0 to kMenuSize-1 map to quit: getMenuId(7) and getMenuId(-1) both give
    // kActionQuit.
    return position >= 0 && position < kMenuSize ? mMenuIds[static_cast<size_t>(position)] : kActionQuit;
}

bool cSceneTitle::sceneMain(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t action = kActionQuit;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    sApplication::instance()->endUnderScene();
    // The loader runs in its own group beside this coroutine; mLoaded is its only signal back.
    launchCoroutine(&cSceneTitle::load, new IceCoArgs, kGroupLoad);
    while (!mLoaded)
    {
        ICE_CO_YIELD();
    }
    for (;;)
    {
        buildObjects();
        sApplication::instance()->playBgm(kMusic);
        sApplication::instance()->setBgmVolume(kMusicVolume);
        getOwner()->startFadeIn(kFadeInFrames);
        while (getOwner()->isFading())
        {
            ICE_CO_YIELD();
        }
        // A title piece that is gone also ends this wait; mChosen and mOptions then keep their
        // earlier values.
        while (mTitle.get() != nullptr && !mTitle->decided)
        {
            ICE_CO_YIELD();
        }
        if (cSubTitle* title = mTitle.get())
        {
            mChosen = title->getCursor();
            mOptions = title->bossRushOption;
        }
        getOwner()->startFadeOut(kFadeOutFrames);
        while (getOwner()->isFading())
        {
            ICE_CO_YIELD();
        }
        if (cSubTitle* title = mTitle.get())
        {
            title->proceed = true;
        }
        lo->action = getMenuId(mChosen);
        // Only options and calibration come back to the title; start, boss rush and quit leave the
        // loop for onExit.
        if (lo->action != kActionOptions && lo->action != kActionCalibration)
        {
            break;
        }
        // The music plays at half volume while the pushed scene runs over the title.
        sApplication::instance()->setBgmVolume(kMusicVolumeUnder);
        (void)getOwner()->push(lo->action == kActionOptions ? kOptionSceneId : kCalibrationSceneId, nullptr, false,
                               false);
        // The title sleeps under the other scene and goes on here once it is on top again.
        ICE_CO_YIELD();
    }
    // onExit reads the action again from mChosen, so mChosen must still hold the decided position
    // here.
    onExit();
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cSceneTitle::load(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceResUpdaterLoadSound::SPtr sound;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    lo->sound = new IceResUpdaterLoadSound(kSoundGroup);
    // Polls every frame until the sound resource reports ready.
    while (lo->sound->resource()->ready() == 0)
    {
        ICE_CO_YIELD();
    }
    // A group that failed to load is kept all the same: the title runs silent.
    mSoundGroups.emplace_back(lo->sound->resource());
    // The updater is dropped once its resource is kept in mSoundGroups.
    lo->sound.reset();
    ICE_CO_CALL(&cScene::loadOSBTable, new IceCoArgsloadList(kSpriteSets.data(), static_cast<int32_t>(kSpriteSets.size())));
    ICE_CO_CALL(&cScene::loadTTBTable, new IceCoArgsloadList(std::vector<std::string>{kTextTable}));
    // Set only after all three loads have finished, which releases sceneMain.
    mLoaded = true;
    ICE_CO_FINISH();
}

void cSceneTitle::buildObjects()
{
    // The piece from an earlier round (after options or calibration) is removed before the new one
    // is attached.
    if (cSubTitle* old = mTitle.get())
    {
        cSubWork::removePiece(old, old);
    }
    const bool bossRush = isBossRushOpen();
    cSubTitle* title = new cSubTitle(bossRush);
    title->attachToLayer(cSubTitle::kSceneLayer, this, true);
    mTitle = title;

    // With the boss rush open the table is start, boss rush, options, calibration and quit at 0 to
    // 4. Without it, start, options, calibration and quit sit at 0 to 3, and position 4 stays quit
    // from the fill.
    mMenuIds.fill(kActionQuit);
    size_t n = 0;
    mMenuIds[n++] = kActionStart;
    if (bossRush)
    {
        mMenuIds[n++] = kActionBossRush;
    }
    mMenuIds[n++] = kActionOptions;
    mMenuIds[n++] = kActionCalibration;
    mMenuIds[n] = kActionQuit;
}

void cSceneTitle::onExit()
{
    if (sGameManager* game = sGameManager::instance())
    {
        // Boss-rush state in the game manager is cleared before the action is chosen;
        // setupBossRush sets it again only for the boss rush.
        game->clearBossRush();
    }
    const int32_t action = getMenuId(mChosen);
    if (action == kActionStart)
    {
        sApplication::instance()->fadeOutBgm(0.0f);
        (void)getOwner()->push(kSaveSelectSceneId, nullptr, true, false);
    }
    else if (action == kActionBossRush)
    {
        // The hub stage is pushed even when setupBossRush returned early for lack of a manager.
        setupBossRush();
        (void)getOwner()->push(cSceneStage::kSceneId,
                               new cSceneStageParams(cSceneStageParams::kBossRushHubStage,
                                                     cSceneStageParams::kBossRushHubIndex),
                               true, false);
    }
    else if (action == kActionQuit)
    {
        if (IceSFrameWindow* window = IceSFrameWindow::instance())
        {
            window->destroyWindow();
        }
    }
    if (action != kActionOptions)
    {
        // The under screen switches to the wallpaper scene.
        sApplication::instance()->changeUnderScene(kWallpaperSceneId);
    }
}

void cSceneTitle::setupBossRush()
{
    sDataManager* data = sDataManager::instance();
    sGameManager* game = sGameManager::instance();
    // Without both managers nothing is set up.
    if (data == nullptr || game == nullptr)
    {
        return;
    }
    // The run's record is the ninth one no save file holds: the slots and the current slot stay as they are.
    cGameData& record = data->bossRushRecord();
    // Option 0 picks kBossRushOptionType (2) instead of 0, and option 1 goes to the record as it
    // stands; options 2 and 3 go to setBossRush below.
    record.startBossRush(mOptions[0] ? kBossRushOptionType : kBossRushNormalType, mOptions[1]);
    // The game manager now plays the data manager's boss-rush record rather than a slot's record.
    game->setGameData(&record);
    game->resetRunForStage();
    game->setBossRush(true, mOptions[2], mOptions[3]);
}
