/*
 * Keeps the scene stack of one view, with each entry holding an id, a weak link to its scene and a
 * reference to its params. Push, pop and replace add scenes as child tasks or end them. A scene
 * ended by a push is rebuilt from its entry when pop uncovers it, and the static observer hears
 * the new top id after each change. Scenes come from a static factory table indexed by id; an
 * empty slot yields a placeholder. Two full-screen sprite objects sit over the scenes: the fade
 * object, which fade drives, and the brightness overlay, which main updates each frame.
 */
#include "game/framework/cSceneManager.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/platform/IceResUpdater.h"
#include "engine/render/IceWndView.h"
#include "game/framework/sApplication.h"

#include <cstdio>

// Sized so the index equals the id; slot 0 stays null because registerScene refuses it.
std::array<cSceneManager::cSceneFactory, cSceneManager::kLastSceneId + 1> cSceneManager::sFactories = {};

bool cSceneManager::registerScene(int32_t id, cSceneFactory factory)
{
    if (!isSceneId(id))
    {
        return false;
    }
    sFactories[static_cast<size_t>(id)] = factory;
    return true;
}

cSceneManager::cSceneFactory cSceneManager::findFactory(int32_t id)
{
    return isSceneId(id) ? sFactories[static_cast<size_t>(id)] : nullptr;
}

cSceneManager::cSceneManager(IceWndView* view, IceObjParams* transformParent)
    : mView(view), mTransformParent(transformParent)
{
    mFadeObject = makeFadeObject();
    mBrightnessOverlay = makeFadeObject();
}

cSceneManager::~cSceneManager()
{
    // Each object is asked to remove itself before its reference is dropped. Clearing the stack
    // then releases every entry's params.
    for (IceObjSeq::SPtr* object : {&mBrightnessOverlay, &mFadeObject})
    {
        if (*object)
        {
            (*object)->requestRemove();
            object->reset();
        }
    }
    mStack.clear();
}

IceObjSeq::SPtr cSceneManager::makeFadeObject()
{
    IceObjSeq::SPtr object(new IceObjSeq);
    object->IceObjParams::setParent(mTransformParent);
    // Without a view the object gets no sprite graph.
    object->setSpriteGraph(mView != nullptr ? mView->getSceneGraph() : nullptr);
    (void)object->getSetup()->attachResource(*object, IceResUpdater::poolKey(kFadeSpriteSet));
    object->setMagFilter(0);
    object->setMinFilter(0);
    // Priority 63, the last draw priority in the view, so it covers the scenes.
    object->setLayer(kFadePriority);
    (void)object->play(IceNameHash(kFadeMotion), IceObjSeq::defaultLabel(), 0.0f);
    addChildTask(object.get());
    return object;
}

cScene* cSceneManager::createScene(int32_t id, cSceneParams* params, cScene* parent)
{
    if (!isSceneId(id))
    {
        return nullptr;
    }
    // A null factory, or one that returns null, falls through to the placeholder. For example, id
    // 5 with no registered factory gets a cScenePlaceholder, which pops itself in its first frame.
    if (cSceneFactory factory = sFactories[static_cast<size_t>(id)])
    {
        if (cScene* scene = factory(this, mView, params, parent))
        {
            return scene;
        }
    }
    return new cScenePlaceholder(this, mView, params, parent);
}

cScene* cSceneManager::getTopScene() const
{
    return mStack.empty() ? nullptr : mStack.back().scene.get();
}

void cSceneManager::appendScene(int32_t id, cScene* scene, cSceneParams* params, int32_t previousId)
{
    scene->setPreviousSceneId(previousId);
    cSceneStackEntry& entry = mStack.emplace_back();
    entry.id = id;
    entry.scene = scene;
    entry.params = params;
    addChildTask(scene);
}

bool cSceneManager::push(int32_t id, cSceneParams* params, bool endCurrent, bool keepDrawing)
{
    if (!isSceneId(id))
    {
        std::fprintf(stderr, "game: scene %d does not exist; the push is refused.\n", static_cast<int>(id));
        return false;
    }
    // Holds the params from here until the entry's own reference takes over.
    const cSceneParams::SPtr hold(params);
    int32_t previousId = 0;
    cScene* parent = nullptr;
    if (!mStack.empty())
    {
        cSceneStackEntry& top = mStack.back();
        previousId = top.id;
        if (cScene* scene = top.scene.get())
        {
            // Ending clears the entry's scene but keeps its id and params, so a later pop can
            // rebuild it.
            if (endCurrent)
            {
                scene->requestEnd();
                top.scene = nullptr;
            }
            else
            {
                scene->setVisible(keepDrawing);
                scene->setSkip(true);
                // The suspended scene becomes the parent, so the new scene is built as an overlay
                // of it.
                parent = scene;
            }
        }
    }
    // previousId stays 0 when the stack was empty.
    appendScene(id, createScene(id, params, parent), params, previousId);
    tellTop();
    return true;
}

void cSceneManager::tellTop() const
{
    if (sTopObserver != nullptr)
    {
        sTopObserver(*this, getTopId());
    }
}

// Stops early once the stack is empty. An entry whose scene has already ended is simply dropped.
void cSceneManager::removeEntries(int32_t count)
{
    for (int32_t i = 0; i < count && !mStack.empty(); ++i)
    {
        if (cScene* scene = mStack.back().scene.get())
        {
            scene->requestEnd();
            scene->setSkip(false);
        }
        mStack.pop_back();
    }
}

// A count of 0 or less changes nothing and does not notify the observer.
void cSceneManager::pop(int32_t count)
{
    if (count <= 0)
    {
        return;
    }
    // Becomes the previous id only of a rebuilt scene; a resumed scene keeps the previous id it
    // already had.
    const int32_t previousId = getTopId();
    removeEntries(count);
    if (mStack.empty())
    {
        tellTop();
        return;
    }
    cSceneStackEntry& top = mStack.back();
    if (cScene* scene = top.scene.get())
    {
        scene->setVisible(true);
        scene->setSkip(false);
        tellTop();
        return;
    }
    // Ended by a push: it starts again from its beginning with the params it was first pushed with.
    cScene* scene = createScene(top.id, top.params.get(), nullptr);
    scene->setPreviousSceneId(previousId);
    top.scene = scene;
    addChildTask(scene);
    tellTop();
}

// A count of 0 ends nothing and simply stacks the new scene. The uncovered scene is not resumed,
// and the new one gets no parent.
bool cSceneManager::replace(int32_t id, cSceneParams* params, int32_t count)
{
    if (!isSceneId(id))
    {
        std::fprintf(stderr, "game: scene %d does not exist; the replace is refused.\n",
                     static_cast<int>(id));
        return false;
    }
    const cSceneParams::SPtr hold(params);
    const int32_t previousId = getTopId();
    removeEntries(count);
    appendScene(id, createScene(id, params, nullptr), params, previousId);
    tellTop();
    return true;
}

void cSceneManager::startFade(float frames, bool fadeOut, bool toWhite)
{
    // Set before the coroutine's first step, so isFading is true immediately.
    mFading = true;
    launchCoroutine(&cSceneManager::fade, new IceCoArgsfade(frames, fadeOut, toWhite), 0);
}

void cSceneManager::startFadeOut(float frames)
{
    startFade(frames, true, false);
}

void cSceneManager::startFadeIn(float frames)
{
    startFade(frames, false, false);
}

void cSceneManager::startFadeOutWhite(float frames)
{
    startFade(frames, true, true);
}

void cSceneManager::startFadeInWhite(float frames)
{
    startFade(frames, false, true);
}

// Black uses add colour 0 and white uses 1; alpha then moves by 1/frames each update. For example,
// a fade-out over 4 frames gives 0.25, 0.5, 0.75, 1. With frames at 0 or less the loop never runs.
// A fade-out then leaves the object visible with its alpha unchanged, and a fade-in hides it at
// once.
bool cSceneManager::fade(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float counter = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsfade);
    if (args->fadeOut)
    {
        mFadeObject->setVisible(true);
    }
    {
        const float tone = args->toWhite ? 1.0f : 0.0f;
        mFadeObject->setAddColor({tone, tone, tone, 0.0f});
    }
    while (lo->counter < args->frames)
    {
        lo->counter += 1.0f;
        {
            IceColor colour = mFadeObject->getOwnModColor();
            const float progress = lo->counter / args->frames;
            colour.a = args->fadeOut ? progress : 1.0f - progress;
            mFadeObject->setModColor(colour);
        }
        ICE_CO_YIELD();
    }
    // A fade-in ends hidden; a fade-out leaves the object covering the screen.
    if (!args->fadeOut)
    {
        mFadeObject->setVisible(false);
    }
    mFading = false;
    ICE_CO_FINISH();
}

bool cSceneManager::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // Without an application instance the overlay keeps its last alpha. Brightness 0.8 gives
        // alpha 0.2.
        if (const sApplication* app = sApplication::instance())
        {
            IceColor colour = mBrightnessOverlay->getOwnModColor();
            colour.a = 1.0f - app->getBrightness();
            mBrightnessOverlay->setModColor(colour);
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

cScenePlaceholder::cScenePlaceholder(cSceneManager* manager, IceWndView* view, cSceneParams* params,
                                     cScene* parent)
    : cScene(manager, view, parent), mParams(params)
{
    // Launched at construction, so the pop happens in the placeholder's first frame.
    launchCoroutine(&cScenePlaceholder::popSelf, new IceCoArgs, 0);
}

bool cScenePlaceholder::popSelf(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Pops only while the placeholder is still on top, so a scene pushed over it in the meantime
    // is not removed.
    if (cSceneManager* manager = getOwner(); manager != nullptr && manager->getTopScene() == this)
    {
        manager->pop(1);
    }
    ICE_CO_FINISH();
}
