/*
 * Runs the modal question as two coroutines started from the constructor. sceneMain loads the
 * sprite sets, may dim the screen and show a guide bar, then opens a cHudDialog and follows it
 * through opening, answering and hiding. It then writes the answer into the shared params record
 * and pops the scene. postProc only keeps group kGroupTablePostProc busy. mWindow is a weak link,
 * so every wait also ends if the window object goes away, and that reads as a cancel.
 */
#include "game/scene/cSceneDialog.h"

#include "engine/core/IceCoroutine.h"
#include "game/framework/cSceneManager.h"
#include "game/hud/cHudDialog.h"

#include <cstdio>

namespace
{
constexpr IceColor kDialogTransparent = {0.0f, 0.0f, 0.0f, 0.0f};
} // namespace

cSceneDialog::cSceneDialog(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
    : cScene(manager, view, parent), mParams(dynamic_cast<cSceneDialogParams*>(params))
{
    // Drawn over the scene beneath, which shows through around the window.
    getColourPass()->setClearColor(kDialogTransparent);
    getNormalPass()->setClearColor(kDialogTransparent);
    if (IceSOSprite* composite = getColourComposite())
    {
        composite->setBlendMode(IceSOSprite::kBlendDefault);
    }
    // A null params and one whose dynamic_cast failed both end here, but only the second is
    // reported. Either way a fresh record with the built-in error question and an empty guide
    // takes its place, so sceneMain never sees a null mParams.
    if (!mParams)
    {
        if (params != nullptr)
        {
            std::fprintf(stderr, "game: the dialog was given a record of another kind; it asks its error question.\n");
        }
        mParams = new cSceneDialogParams(kErrorMessage, kErrorYes, kErrorNo, "");
    }
    // The main flow runs in group 0 and the idle postProc in the post-process group.
    launchCoroutine(&cSceneDialog::sceneMain, new IceCoArgs, 0);
    launchCoroutine(&cSceneDialog::postProc, new IceCoArgs, cWork::kGroupTablePostProc);
}

cSceneDialog::~cSceneDialog()
{
    mLoaders.clear();
    mParams.reset();
}

cScene* cSceneDialog::make(cSceneManager* manager, IceWndView* view, cSceneParams* params, cScene* parent)
{
    return new cSceneDialog(manager, view, params, parent);
}

bool cSceneDialog::load(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (const char* name : kSpriteSets)
    {
        mLoaders.emplace_back(new IceResUpdaterLoadOSB(name, true));
    }
    // Polls once per frame and rescans every loader each time. An empty loader list would count as
    // done at once.
    for (;;)
    {
        {
            bool done = true;
            for (const IceResUpdaterLoadOSB::SPtr& loader : mLoaders)
            {
                done = done && loader->resource()->ready() != 0;
            }
            if (done)
            {
                break;
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cSceneDialog::isWindowSetLoaded() const
{
    // The first loader is cHudDialog::kSpriteSet because kSpriteSets lists it first. With no
    // loaders, or a set holding no data, this is false.
    const IceResObjSeq* set = mLoaders.empty() ? nullptr : mLoaders.front()->resObjSeq();
    return set != nullptr && set->data();
}

bool cSceneDialog::sceneMain(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cSceneDialog::load, new IceCoArgs);
    if (mParams->dim != 0)
    {
        createScreenMask(kMaskPriority, kMaskLayer);
        dimScreenOver(0.0f);
        while (isScreenMaskFading())
        {
            ICE_CO_YIELD();
        }
    }
    if (const char* guide = mParams->guideText.getText(); guide != nullptr && guide[0] != '\0')
    {
        createGuide();
        setGuideText(guide);
    }
    if (!isWindowSetLoaded())
    {
        // No window would ever open to answer: the question counts as cancelled.
        std::fprintf(stderr, "game: the dialog's window set \"%s\" did not load; the question is cancelled.\n",
                     cHudDialog::kSpriteSet);
        mParams->result = cSceneDialogParams::kResultCancel;
    }
    else
    {
        {
            cHudDialog::SetupRecord record;
            record.style = kWindowStyle;
            record.type = kWindowType;
            // One above the record's priority, e.g. 32 with the default 31.
            record.layer = mParams->priority + 1;
            record.decideOnly = false;
            record.noGuide = true;
            record.withMask = false;
            auto* window = new cHudDialog(record);
            mWindow = window;
            window->attachToLayer(kWindowLayer, this, true);
            window->setMessage(mParams->message.getText());
            window->setButtonText(0, mParams->button0Text.getText());
            window->setButtonText(1, mParams->button1Text.getText());
            // The record's result doubles as the starting cursor: button 0 unless the opener set
            // it.
            window->startOpen(mParams->result);
        }
        // Each wait checks the weak link first. If the window is destroyed, all three loops fall
        // through to the result step.
        while (mWindow.get() != nullptr && !mWindow.get()->shown)
        {
            ICE_CO_YIELD();
        }
        while (mWindow.get() != nullptr && !mWindow.get()->decided && !mWindow.get()->cancelled)
        {
            ICE_CO_YIELD();
        }
        if (cHudDialog* window = mWindow.get())
        {
            window->startHide();
        }
        while (mWindow.get() != nullptr && !mWindow.get()->hidden)
        {
            ICE_CO_YIELD();
        }
        {
            const cHudDialog* window = mWindow.get();
            // A cancel or a vanished window gives kResultCancel (-1); otherwise the result is the
            // window's chosen button.
            mParams->result = window == nullptr || window->cancelled ? cSceneDialogParams::kResultCancel
                                                                       : window->result;
        }
    }
    if (cSceneManager* manager = getOwner())
    {
        // Pops only this scene, after which the opener reads result.
        manager->pop(1);
    }
    ICE_CO_FINISH();
}

bool cSceneDialog::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}
