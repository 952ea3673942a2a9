/*
 * Runs the map demo scene as a coroutine. sceneMain loads the sprite sets. When asked, it first
 * sets the current slot's stage, pushes an auto save and sleeps until this scene is on top again.
 * Then it builds three pieces, fades them in, plays music while the map appears, fades them out
 * and replaces itself with the stage scene. The pieces are owned by shared pointers in
 * mSubScreens. mMap points into that list, and its busy and appearing flags pace each wait. The
 * stage number and game type are copied from the params at construction and default to 1 and 0.
 */
#include "game/scene/cSceneMapDemo.h"

#include "engine/core/IceCoroutine.h"
#include "game/framework/cGameData.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/framework/sGameManager.h"
#include "game/scene/cSceneParams.h"
#include "game/sub/cSubMapDemo.h"

#include <iterator>

cSceneMapDemo::cSceneMapDemo(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
    : cSceneScreenBase(manager, view, params, parent), mParams(dynamic_cast<cSceneMapDemoParams*>(params))
{
    // buildObjects adds three pieces, so the reserved room keeps the vector from regrowing while
    // they are added.
    mSubScreens.reserve(kSubScreenRoom);
    if (mParams != nullptr)
    {
        mStageNo = mParams->stageNo;
        mGameType = mParams->gameType;
    }
}

cSceneMapDemo::~cSceneMapDemo()
{
    // Each piece loses this scene as its transform parent before it is asked to end, so none is
    // left pointing at the scene being destroyed.
    for (const IceTSharedPointer<cSubBase>& piece : mSubScreens)
    {
        piece->setTransformParent(nullptr);
        piece->requestEnd();
    }
    mSubScreens.clear();
}

cScene* cSceneMapDemo::make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
{
    return new cSceneMapDemo(manager, view, params, parent);
}

bool cSceneMapDemo::sceneMain(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cSceneScreenBase::load, new IceCoArgs);
    if (mParams != nullptr && mParams->saveFirst != 0)
    {
        // The next stage is saved before the demo: quitting during it continues there.
        if (getOwner() != nullptr)
        {
            // The manager fades in around the save screen and fades out again before the demo's
            // own fade-in.
            getOwner()->startFadeIn(kManagerFadeFrames);
        }
        if (const sDataManager* data = sDataManager::instance())
        {
            if (cGameData* record = data->getGameData(sDataManager::kCurrentSlot))
            {
                // The stage is written into the current slot's record before the save is pushed,
                // so the save stores it.
                record->setStage(mStageNo);
            }
        }
        pushAutoSave();
        // This scene stands still under the save and goes on once the save has popped itself.
        ICE_CO_YIELD();
        // The first yield lets the pushed save become the top scene. The loop then waits until it
        // pops and this scene is on top again. A lost owner ends the wait.
        while (getOwner() != nullptr && getOwner()->getTopScene() != this)
        {
            ICE_CO_YIELD();
        }
        if (getOwner() != nullptr)
        {
            getOwner()->startFadeOut(kManagerFadeFrames);
        }
    }
    buildObjects();
    ICE_CO_GUARD();
    ICE_CO_CALL(&cSceneScreenBase::fadeIn, new IceCoArgs);
    ICE_CO_CALL(&cSceneScreenBase::move, new IceCoArgs);
    ICE_CO_CALL(&cSceneScreenBase::fadeOut, new IceCoArgs);
    onExit();
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cSceneMapDemo::load(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cScene::loadOSBTable,
                new IceCoArgsloadList(kSpriteSets, static_cast<int32_t>(std::size(kSpriteSets))));
    ICE_CO_FINISH();
}

template <class T> T* cSceneMapDemo::addSubScreen(T* piece)
{
    (void)piece->attachToLayer(kLayer, this, true);
    mSubScreens.emplace_back(piece);
    return piece;
}

void cSceneMapDemo::buildObjects()
{
    cSubMapDemo* map = new cSubMapDemo;
    map->createMapParts(mStageNo, mGameType, 0);
    // The map is added first and remembered, because its flags time fadeIn, move and fadeOut.
    mMap = addSubScreen(map);
    cSubMapDemo* strip = new cSubMapDemo;
    strip->createBossIcons(mStageNo, 0, 0);
    (void)addSubScreen(strip);
    cSubMapDemo::cSubMapDemoBar* bar = new cSubMapDemo::cSubMapDemoBar;
    bar->createFrameParts(mStageNo, mGameType, 0);
    (void)addSubScreen(bar);
}

bool cSceneMapDemo::fadeIn(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (getOwner() != nullptr)
    {
        getOwner()->startFadeIn(kManagerFadeFrames);
    }
    // Every piece starts fading, but only the map's busy flag is waited on.
    for (const IceTSharedPointer<cSubBase>& piece : mSubScreens)
    {
        piece->startFadeIn();
    }
    while (mMap != nullptr && mMap->busy)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cSceneMapDemo::move(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (sApplication* app = sApplication::instance())
    {
        // The demo's music starts as the map's appearance plays, and the step ends when the map
        // stops appearing.
        app->playBgm(kMusic);
    }
    while (mMap != nullptr && mMap->appearing)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cSceneMapDemo::fadeOut(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (const IceTSharedPointer<cSubBase>& piece : mSubScreens)
    {
        piece->startFadeOut();
    }
    // The pieces' fade-out finishes before the manager's fade-out starts. The manager's fade is
    // not waited on here.
    while (mMap != nullptr && mMap->busy)
    {
        ICE_CO_YIELD();
    }
    if (getOwner() != nullptr)
    {
        getOwner()->startFadeOut(kManagerFadeFrames);
    }
    ICE_CO_FINISH();
}

void cSceneMapDemo::onExit()
{
    // The stage params use the params' stageNo when there are params, or else mStageNo. The
    // constructor copied one from the other, so both give the same stage.
    const cSceneParams::SPtr params(cSceneStageParams::forStory(mParams != nullptr ? mParams->stageNo : mStageNo));
    if (sGameManager* game = sGameManager::instance())
    {
        // The game's run is reset for the stage before the replace, so the stage scene starts from
        // the reset state.
        game->resetRunForStage();
    }
    if (cSceneManager* manager = getOwner())
    {
        (void)manager->replace(kStageSceneId, params.get(), 1);
    }
}
