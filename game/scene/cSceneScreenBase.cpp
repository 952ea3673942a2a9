/*
 * Runs the shared life of a menu screen as one coroutine. The constructor launches sceneMain,
 * which awaits load, calls buildObjects, then awaits fadeIn, move and fadeOut in turn and finally
 * calls onExit. Each step is virtual, so a derived screen replaces only the steps it needs. The
 * screen also keeps a shared record of its last autosave request and at most one side-panel frame,
 * which the destructor detaches and ends. The cursor helpers read repeating buttons through the
 * application singleton and wrap the index within the given count.
 */
#include "game/scene/cSceneScreenBase.h"

#include "engine/core/IceCoroutine.h"
#include "game/event/cEventBase.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/sApplication.h"
#include "game/hud/cHudGameBg.h"
#include "game/scene/cSceneAutoSave.h"
#include "game/scene/cSceneParams.h"

#include <iterator>

namespace
{
bool isRepeat(int32_t button)
{
    // With no application instance every button reads as not repeating, so the cursor helpers
    // leave the index alone.
    const sApplication* app = sApplication::instance();
    return app != nullptr && app->isButtonRepeat(button);
}

/// The step of the first repeating button of the pair (back wins), wrapped into 0..count − 1.
bool moveCursor(int32_t& index, int32_t count, int32_t back, int32_t forward)
{
    // A count of zero or less would make the modulo below divide by zero, so the index is returned
    // untouched with false.
    if (count < 1)
    {
        return false;
    }
    const int32_t before = index;
    if (isRepeat(back))
    {
        // Adding count − 1 instead of subtracting 1 keeps the sum non-negative for an index
        // already in range: index 0 with count 5 gives (0 + 4) % 5 = 4.
        index = (index + count - 1) % count;
    }
    else if (isRepeat(forward))
    {
        index = (index + 1) % count;
    }
    else
    {
        return false;
    }
    // With count 1 both steps land where they started ((0 + 0) % 1 = 0), so a press reports no
    // change.
    return index != before;
}
} // namespace

cSceneScreenBase::cSceneScreenBase(cSceneManager* manager, IceWndView* view, cSceneParams* params,
                                   cScene* parent)
    : cScene(manager, view, parent), mParams(params)
{
    // The body is looked up when it runs, so a screen's own sceneMain runs though launched from here.
    launchCoroutine(&cSceneScreenBase::sceneMain, new IceCoArgs, 0);
}

cSceneScreenBase::~cSceneScreenBase()
{
    if (mGameBgNX)
    {
        // The frame's transform parent is cleared before it is asked to end, and then this
        // screen's reference is dropped.
        mGameBgNX->setTransformParent(nullptr);
        mGameBgNX->requestEnd();
        mGameBgNX = nullptr;
    }
}

void cSceneScreenBase::pushAutoSave()
{
    pushAutoSave(cSceneAutoSaveParams::kSaveAll);
}

void cSceneScreenBase::pushAutoSave(int32_t what)
{
    // The reset comes before the manager check, so a failed push leaves getAutoSaveParams
    // returning null rather than an older save's record.
    mAutoSaveParams.reset();
    cSceneManager* manager = getOwner();
    if (manager == nullptr)
    {
        return;
    }
    // This screen's shared pointer owns the record; push receives only the raw pointer.
    mAutoSaveParams = new cSceneAutoSaveParams(what, 0);
    (void)manager->push(cSceneAutoSave::kSceneId, mAutoSaveParams.get(), false, true);
}

void cSceneScreenBase::createGameBgNX(IceObjParams* parent)
{
    if (mGameBgNX)
    {
        // A second call keeps the existing frame and ignores its `parent` argument.
        return;
    }
    mGameBgNX = new cHudGameBgNX;
    (void)mGameBgNX->attachToLayer(kGameBgLayer, parent, true);
}

bool cSceneScreenBase::sceneMain(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cSceneScreenBase::load, new IceCoArgs);
    // buildObjects runs as a plain call right after load finishes and before the fade in starts.
    buildObjects();
    ICE_CO_GUARD();
    ICE_CO_CALL(&cSceneScreenBase::fadeIn, new IceCoArgs);
    ICE_CO_CALL(&cSceneScreenBase::move, new IceCoArgs);
    ICE_CO_CALL(&cSceneScreenBase::fadeOut, new IceCoArgs);
    onExit();
    ICE_CO_FINISH();
}

bool cSceneScreenBase::load(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_FINISH();
}

bool cSceneScreenBase::move(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // The default never leaves this loop, so fadeOut and onExit are reached only when a
        // derived move returns.
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cSceneScreenBase::fadeIn(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The second argument is false for the fade in and true for the fade out below; both use the
    // same frame count.
    ICE_CO_CALL(&cScene::managerFade, new IceCoArgsmanagerFade(kFadeFrames, false));
    ICE_CO_FINISH();
}

bool cSceneScreenBase::fadeOut(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cScene::managerFade, new IceCoArgsmanagerFade(kFadeFrames, true));
    ICE_CO_FINISH();
}

bool cSceneScreenBase::loadSideBgData(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // std::size derives the count from the array, which here holds two entries.
    ICE_CO_CALL(&cScene::loadOSBTable,
                new IceCoArgsloadList(kSideBgSets, static_cast<int32_t>(std::size(kSideBgSets))));
    ICE_CO_FINISH();
}

bool cSceneScreenBase::moveCursorUpDown(int32_t& index, int32_t count)
{
    return moveCursor(index, count, kButtonUp, kButtonDown);
}

bool cSceneScreenBase::moveCursorLeftRight(int32_t& index, int32_t count)
{
    return moveCursor(index, count, kButtonLeft, kButtonRight);
}

IceSSoundEng::IcePlayer::SPtr cSceneScreenBase::playCursorSe()
{
    return cEventBase::playSe(kSeCursor, kSeFlags);
}

IceSSoundEng::IcePlayer::SPtr cSceneScreenBase::playDecideSe()
{
    return cEventBase::playSe(kSeDecide, kSeFlags);
}

IceSSoundEng::IcePlayer::SPtr cSceneScreenBase::playCancelSe()
{
    return cEventBase::playSe(kSeCancel, kSeFlags);
}

IceSSoundEng::IcePlayer::SPtr cSceneScreenBase::playBuzzerSe()
{
    return cEventBase::playSe(kSeBuzzer, kSeFlags);
}
