// The services every scene offers itself, its subclasses and its works: view tests, the camera position,
// the scene's time step, sync timers, waits, resident resource lists, the guide bar and the screen masks.

#include "game/framework/cScene.h"

#include "engine/core/IceCoroutine.h"
#include "engine/platform/IceResUpdater.h"
#include "engine/platform/IceSApplication.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IceResObjSeq.h"
#include "engine/world/IceSceneContext.h"
#include "engine/world/cResStringTable.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/cTaskCamera.h"
#include "game/framework/sApplication.h"
#include "game/hud/cHudGuide.h"
#include "game/hud/cHudScreenMask.h"
#include "game/hud/cHudScreenMask2.h"

#include <string>
#include <string_view>

namespace
{
// The transparent end of every screen-mask fade: fadeScreenMaskTo starts from it and
// fadeScreenMaskFrom ends on it.
constexpr IceColor kClear = {0.0f, 0.0f, 0.0f, 0.0f};

// Black scaled only in alpha, so a mask fade changes how strongly it darkens and never the hue.
IceColor black(float alpha)
{
    return {0.0f, 0.0f, 0.0f, alpha};
}

// The application's per-frame step, or 1.0 when no application instance exists, so callers still
// advance one unit per call.
float frameFactor()
{
    const IceSApplication* app = IceSApplication::instance();
    return app != nullptr ? app->timeStep() : 1.0f;
}

/// The screen rectangle about the camera and a box about a centre; y up.
struct cBox
{
    float left;
    float right;
    float bottom;
    float top;
};

/// A box of whole-pixel size: each half is the size shifted down by one.
cBox boxAbout(const IceVector3& centre, int32_t width, int32_t height)
{
    // Halving by a shift drops an odd pixel: a width of 5 gives a half of 2, so the box is one
    // pixel narrower than asked, and a size of 0 gives a point.
    const float hw = static_cast<float>(width >> 1);
    const float hh = static_cast<float>(height >> 1);
    return {centre.x - hw, centre.x + hw, centre.y - hh, centre.y + hh};
}

/// The logical screen about the camera.
cBox screenAbout(const IceVector3& camera)
{
    // Uses only the camera's x and y; z plays no part here or in boxAbout.
    return {camera.x - sApplication::kScreenHalfWidth, camera.x + sApplication::kScreenHalfWidth,
            camera.y - sApplication::kScreenHalfHeight, camera.y + sApplication::kScreenHalfHeight};
}

/// The names of one text, split at "/"; empty pieces name nothing.
void splitNames(std::string_view text, std::vector<std::string>& out)
{
    // Walks the text one piece at a time: "a//b/" adds "a" and "b", and the empty pieces from
    // doubled, leading or trailing slashes add nothing.
    while (!text.empty())
    {
        const size_t cut = text.find('/');
        const std::string_view name = text.substr(0, cut);
        if (!name.empty())
        {
            out.emplace_back(name);
        }
        // The last piece has no slash after it, so the loop stops here instead of removing past
        // the end.
        if (cut == std::string_view::npos)
        {
            break;
        }
        text.remove_prefix(cut + 1);
    }
}
} // namespace

// Copies each non-null entry among the first count; a null table or a count of zero or less leaves
// texts empty.
cScene::IceCoArgsloadList::IceCoArgsloadList(const char* const* table, int32_t count)
{
    for (int32_t i = 0; table != nullptr && i < count; ++i)
    {
        if (table[i] != nullptr)
        {
            texts.emplace_back(table[i]);
        }
    }
}

// An overlap test with edges included: with the camera at x 0 and half width W, a box whose right
// edge is exactly -W still counts as in view.
bool cScene::isInView(const IceVector3& centre, int32_t width, int32_t height) const
{
    const cBox screen = screenAbout(getCameraPos());
    const cBox box = boxAbout(centre, width, height);
    return box.left <= screen.right && box.right >= screen.left && box.bottom <= screen.top &&
           box.top >= screen.bottom;
}

// A zero-size box is a point, so this asks whether the point lies on or inside the screen edges.
bool cScene::isPointOnScreen(const IceVector3& point) const
{
    return isRectInScreen(point, 0, 0);
}

// A containment test, stricter than isInView: every edge of the box must lie within the screen,
// edges included.
bool cScene::isRectInScreen(const IceVector3& centre, int32_t width, int32_t height) const
{
    const cBox screen = screenAbout(getCameraPos());
    const cBox box = boxAbout(centre, width, height);
    return box.left >= screen.left && box.right <= screen.right && box.bottom >= screen.bottom &&
           box.top <= screen.top;
}

IceVector3 cScene::getCameraPos() const
{
    // With no camera task the origin is used, so the view tests measure against a screen centred
    // at zero.
    return mCamera != nullptr ? mCamera->getPosition() : IceVector3();
}

float cScene::timeStep() const
{
    // The application's frame factor scaled by this scene's time scale; the sync timers advance by
    // it.
    return frameFactor() * getTimeScale();
}

void cScene::setSyncTimer(uint32_t hash, float value)
{
    // Replaces any timer with the same hash, restarting it at value, unpaused, with
    // kSyncTimerStopMask as the sub-state bits that stop it.
    mSyncTimers[hash] = cSyncTimer{value, kSyncTimerStopMask, false};
}

cScene::cSyncTimer* cScene::findSyncTimer(uint32_t hash)
{
    const auto found = mSyncTimers.find(hash);
    // Null when no timer was set for the hash; the pointer lets callers read or pause the timer in
    // place.
    return found != mSyncTimers.end() ? &found->second : nullptr;
}

// Makes a sprite sequence as a child task of this scene. It is bound to the current scene
// context's graphs and root transform when a context exists, given the named resource when a name
// is passed, and set to point filtering both ways.
IceObjSeq* cScene::createObjSeq(const char* name)
{
    IceObjSeq::SPtr seq(new IceObjSeq);
    seq->IceObjParams::setParent(this);
    if (IceSceneContext* context = IceSSceneContext::current())
    {
        seq->setSpriteGraph(context->getSceneGraphA());
        seq->setLightGraph(context->getSceneGraphB());
        seq->setRootTransform(context->getRootTransform());
    }
    if (name != nullptr)
    {
        (void)seq->getSetup()->attachResource(*seq, IceResUpdater::poolKey(name));
    }
    seq->setMinFilter(IceObjSeq::kFilterPoint);
    seq->setMagFilter(IceObjSeq::kFilterPoint);
    // Running as a child task is what keeps the sequence updating under this scene.
    addChildTask(seq.get());
    return seq.get();
}

// Runs every frame with no end. Each timer that is not paused, and whose stop mask shares no bit
// with mSubState, grows by the time step; at a time scale of 0.5 and a factor of 1 each running
// timer gains 0.5 per frame.
bool cScene::updateSyncTimer(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            const float step = timeStep();
            for (auto& [hash, timer] : mSyncTimers)
            {
                if (!timer.paused && (timer.stopMask & mSubState) == 0)
                {
                    timer.value += step;
                }
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cScene::waitProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float elapsed = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgswaitProc);
    // With frames 3 and a step of 1, elapsed goes 1, 2, 3 with a yield after each, then the loop
    // ends; frames of zero or less finish without yielding.
    while (args->frames > lo->elapsed)
    {
        {
            // The running scene's time, which need not be this scene's.
            const sApplication* app = sApplication::instance();
            const cScene* current = app != nullptr ? app->getCurrentScene() : nullptr;
            // With no running scene the bare application factor is used.
            lo->elapsed += current != nullptr ? current->timeStep() : frameFactor();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cScene::managerFade(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsmanagerFade);
    // Starts the owner's fade once, then yields each frame until the fade ends; with no owner it
    // finishes at once.
    if (cSceneManager* manager = getOwner())
    {
        if (args->fadeOut)
        {
            manager->startFadeOut(args->frames);
        }
        else
        {
            manager->startFadeIn(args->frames);
        }
    }
    // The owner is read again each frame, since the scene may lose it while waiting.
    while (getOwner() != nullptr && getOwner()->isFading())
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cScene::loadOSBList(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsloadList);
    // Passes the texts to loadNames as sprite-set files and resumes only once every name has
    // loaded.
    ICE_CO_CALL(&cScene::loadNames, new IceCoArgsloadNames(args->texts, false));
    ICE_CO_FINISH();
}

bool cScene::loadOSBTable(IceContext& ctx, IceContext::Stack& st)
{
    // Shares loadOSBList's body, so it expects the same IceCoArgsloadList arguments.
    return loadOSBList(ctx, st);
}

bool cScene::loadTTBList(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsloadList);
    // As loadOSBList, but the names load as text tables into mLoadedTextTables.
    ICE_CO_CALL(&cScene::loadNames, new IceCoArgsloadNames(args->texts, true));
    ICE_CO_FINISH();
}

bool cScene::loadTTBTable(IceContext& ctx, IceContext::Stack& st)
{
    return loadTTBList(ctx, st);
}

bool cScene::loadNames(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        std::vector<std::string> names;
        size_t next = 0;
        IceResUpdaterLoad::SPtr loader;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsloadNames);
    for (const std::string& text : args->texts)
    {
        // All the names are gathered before any load starts; texts "a/b" and "c" give a, b, c in
        // that order.
        splitNames(text, lo->names);
    }
    // One loader at a time: the next file is asked for only once the last one is ready.
    for (lo->next = 0; lo->next < lo->names.size(); ++lo->next)
    {
        {
            const std::string& name = lo->names[lo->next];
            if (args->textTables)
            {
                // The loader is kept in the coroutine's locals so it survives the yields below.
                lo->loader = new cResUpdaterLoadTTB(name);
            }
            else
            {
                lo->loader = new IceResUpdaterLoadOSB(name, true);
            }
        }
        // A ready() of 0 means the read is not finished, so the coroutine yields and checks again
        // next frame.
        while (lo->loader->resource()->ready() == 0)
        {
            ICE_CO_YIELD();
        }
        // A failed read leaves the resource empty and ready; it is kept all the same.
        (args->textTables ? mLoadedTextTables : mResources).emplace_back(lo->loader->resource());
    }
    // Drops the last loader once every resource has been kept in its list.
    lo->loader.reset();
    ICE_CO_FINISH();
}

void cScene::createGuide()
{
    // The guide bar is made once, and later calls keep the first one.
    if (mGuide.get() != nullptr)
    {
        return;
    }
    cHudGuide* guide = new cHudGuide(cHudGuide::kModeNormal, nullptr, kGuideDrawLayer, kGuideDrawLayer);
    mGuide = guide;
    guide->attachToLayer(kGuideLayer, this, true);
}

void cScene::setGuideText(const char* text)
{
    // Does nothing until createGuide has run.
    if (cHudGuide* guide = mGuide.get())
    {
        guide->startOpen(text);
    }
}

void cScene::setGuideTextByKey(uint32_t tableHash, const char* key)
{
    if (mGuide.get() == nullptr)
    {
        return;
    }
    IceVariant text;
    // A null key or a missing entry shows "NotFound[key]" in the bar instead: key "Start" gives
    // "NotFound[Start]", and a null key gives "NotFound[]".
    if (key == nullptr || !cResStringTable::findText(text, tableHash, key))
    {
        // The key in the bar tells the writer of the texts what is missing.
        const std::string missing = std::string("NotFound[") + (key != nullptr ? key : "") + "]";
        setGuideText(missing.c_str());
        return;
    }
    setGuideText(text.getText());
}

void cScene::createScreenMask(int32_t priority, int32_t layer)
{
    // One mask per scene: the first call's priority and layer stay, and unlike the guide it is
    // attached with no parent.
    if (mScreenMask.get() != nullptr)
    {
        return;
    }
    cHudScreenMask* mask = new cHudScreenMask(priority);
    mScreenMask = mask;
    mask->attachToLayer(layer, nullptr, true);
}

void cScene::createScreenMask2()
{
    // The same once-only rule, with a fixed priority and layer.
    if (mScreenMask2.get() != nullptr)
    {
        return;
    }
    cHudScreenMask2* mask = new cHudScreenMask2(kMask2Priority);
    mScreenMask2 = mask;
    mask->attachToLayer(kMask2Layer, nullptr, true);
}

void cScene::dimScreen()
{
    dimScreenOver(kDimFrames);
}

void cScene::dimScreenOver(float frames)
{
    // Fades the mask from clear to black at kDimAlpha.
    fadeScreenMaskTo(kDimAlpha, frames);
}

void cScene::undimScreen()
{
    // Reverses dimScreen over the same kDimFrames.
    fadeScreenMaskFrom(kDimAlpha, kDimFrames);
}

void cScene::fadeScreenMaskTo(float alpha, float frames)
{
    // Without a mask, both fade calls do nothing.
    if (cHudScreenMask* mask = mScreenMask.get())
    {
        mask->startFade(kClear, black(alpha), frames);
    }
}

void cScene::fadeScreenMaskFrom(float alpha, float frames)
{
    if (cHudScreenMask* mask = mScreenMask.get())
    {
        mask->startFade(black(alpha), kClear, frames);
    }
}

bool cScene::isScreenMaskFading() const
{
    const cHudScreenMask* mask = mScreenMask.get();
    // Also false when no mask exists.
    return mask != nullptr && mask->isFading();
}
