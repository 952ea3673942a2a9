/*
 * Sets up a scene's drawing and per-frame update. Each scene has colour, normal and light passes,
 * with their own renderers and targets or drawing into the parent scene's, fed from an object
 * graph and a light graph through pass lists; a root scene also puts composite sprites of its
 * colour and light targets on the view. The scene's coroutine publishes its context every frame
 * and freezes most update layers while the camera changes area. The post-update task runs the hit
 * tests and shows the light composite only while some scene on the same target has a light.
 */
#include "game/framework/cScene.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceMatrix.h"
#include "engine/render/IceDrawCuts.h"
#include "engine/render/IceGraRes.h"
#include "engine/render/IceLightRenderer.h"
#include "engine/render/IceSOMapChip.h"
#include "engine/render/IceSpriteRenderer.h"
#include "engine/render/IceWndView.h"
#include "engine/world/IceSHitEng.h"
#include "game/framework/cSceneManager.h"
#include "game/framework/cTaskCamera.h"
#include "game/framework/sApplication.h"
#include "game/hud/cHudScreenMask.h"
#include "game/hud/cHudScreenMask2.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace
{
using G = IceSceneGraph;

// The shared view-projection: at distance 700 the perspective shows 512 × 512, the render targets' size;
// the last shift moves texel centres onto pixel centres.
constexpr float kFovTangent = 0.36571428f;
constexpr float kNearPlane = 100.0f;
constexpr float kFarPlane = 1900.0f;
constexpr float kViewDistance = 700.0f;
constexpr float kTexelShift = 1.0f / 1024.0f;
// About the view centre: a little wider than the logical screen, as tall.
constexpr float kScissorX = -266.5f;
constexpr float kScissorY = -120.0f;
constexpr float kScissorWidth = 533.0f;
constexpr float kScissorHeight = 240.0f;

IceMatrix sceneProjection()
{
    // Composed in this order: move the scene 700 units forward, apply the perspective with a field
    // of view of 2·atan(kFovTangent) and aspect 1, then offset by the texel shift.
    IceMatrix m = IceMatrix::translation({0.0f, 0.0f, kViewDistance});
    m.multiplyBy(IceMatrix::perspectiveFovLH(2.0f * std::atan(kFovTangent), 1.0f, kNearPlane, kFarPlane));
    m.multiplyBy(IceMatrix::translation({-kTexelShift, kTexelShift, 0.0f}));
    return m;
}

void finishPass(G::IceSOPass& pass)
{
    // Every pass, its own or shared with a parent, gets the same scissor and projection, and the
    // view-projection is marked stale so the new projection is taken up.
    pass.setScissorRect(kScissorX, kScissorY, kScissorWidth, kScissorHeight);
    pass.setProjection(sceneProjection());
    pass.setViewProjDirty();
}

/// Shares the parent pass's renderers and target and draws over its image without clearing.
void shareParentPass(G::IceSOPass& pass, const G::IceSOPass& parent)
{
    // All renderer slots are copied, so a child scene draws with exactly the parent's renderers.
    for (int32_t slot = 0; slot < G::kRendererSlotCount; ++slot)
    {
        pass.setRenderer(parent.getRenderer(slot));
    }
    pass.setTarget(parent.getTarget());
    pass.setClearEnabled(false);
}

/// Counts the objects a light pass would draw of a graph: the same walk, with renderers that record nothing.
class cLightCounter : public G::IceSORenderer
{
public:
    cLightCounter(int32_t slot, int32_t& count) : G::IceSORenderer(slot), mCount(count) {}
    // Each object handed to a light slot bumps the shared count; nothing is drawn.
    void drawObject(G::IceSOPass* /*pass*/, G::IceSO& /*object*/) override { ++mCount; }

private:
    int32_t& mCount;
};

bool drawsLight(const G* graph)
{
    if (graph == nullptr)
    {
        return false;
    }
    // The counting pass is built once and reused; the count it writes to lives across calls, so it
    // is zeroed before each walk.
    static int32_t count = 0;
    static const G::IceSOPass::SPtr counting = []
    {
        G::IceSOPass::SPtr pass(new G::IceSOPass(cScene::kPassLight));
        // Only the point-light and directional-light slots get a counter, so objects meant for
        // other renderers are not counted.
        pass->setRenderer(new cLightCounter(G::kRendererPointLight, count));
        pass->setRenderer(new cLightCounter(G::kRendererDirLight, count));
        return pass;
    }();
    count = 0;
    graph->drawPass(*counting);
    return count > 0;
}

/// The light composite adds the light target over the picture, and the light pass clears that target to
/// nothing before the lights go in: while no scene drawing into the target (its owner and the overlays
/// sharing it) has a light, the target stays empty and both are left out.
void gateLights(const cScene& scene)
{
    const G::IceSOPass* pass = scene.getLightPass();
    const IceSGraEng::IceResRTarget* target = pass != nullptr ? pass->getTarget() : nullptr;
    const cScene* owner = scene.isOverlay() ? nullptr : &scene;
    // With draw cuts turned off, lit starts true; otherwise only a non-overlay scene's own graph
    // counts here, and an overlay's graph is counted only if it is met in the stack below.
    bool lit = !IceDrawCuts::enabled() || (owner != nullptr && drawsLight(owner->getLightGraph()));
    if (const cSceneManager* manager = scene.getOwner())
    {
        // Every stack entry whose light pass draws into the same target joins in; the last
        // non-overlay one met becomes the owner whose composite is switched.
        for (const cSceneStackEntry& entry : manager->getStack())
        {
            const cScene* other = entry.scene.get();
            if (other == nullptr || other->getLightPass() == nullptr || other->getLightPass()->getTarget() != target)
            {
                continue;
            }
            if (!other->isOverlay())
            {
                owner = other;
            }
            // The OR short-circuits, so once one graph has a light the remaining graphs are not
            // walked.
            lit = lit || drawsLight(other->getLightGraph());
        }
    }
    // A child scene sharing its parent's target has no composite of its own, so nothing is
    // switched when the owner found has none.
    if (owner != nullptr && owner->getLightComposite() != nullptr)
    {
        owner->getLightComposite()->setVisible(lit);
        owner->getLightPassList()->setVisible(lit);
    }
}

IceSOSprite::SPtr makeComposite(G::IceSOPass& pass, IceObjParams* parent, int32_t blend)
{
    IceSOSprite::SPtr sprite(new IceSOSprite);
    // The white tint leaves the target's colours as they are; point filtering copies texels
    // without blending neighbours.
    sprite->setTextureQuad({1.0f, 1.0f, 1.0f, 1.0f}, pass.getTarget()->colourTexture());
    sprite->setParent(parent);
    sprite->setBlendMode(blend);
    sprite->setMinFilter(IceSOSprite::kFilterPoint);
    sprite->setMagFilter(IceSOSprite::kFilterPoint);
    return sprite;
}
} // namespace

cScene::cScene(cSceneManager* manager, IceWndView* view, cScene* parent)
    : cDebugPrint(view != nullptr                       ? view
                  : sApplication::instance() != nullptr ? sApplication::instance()->getMainView()
                                                        : nullptr),
      mOwner(manager), mView(view)
{
    assert(view != nullptr);
    // The light and the passes are made before the update tasks, because createUpdateTasks hands
    // the object and light graphs to the layer tasks.
    mDirLight = new IceSODirLight;
    buildPasses(parent);
    createUpdateTasks();
}

void cScene::buildPasses(const cScene* parent)
{
    mColourPass = new G::IceSOPass(kPassColour);
    mNormalPass = new G::IceSOPass(kPassNormal);
    mLightPass = new G::IceSOPass(kPassLight);
    if (parent == nullptr)
    {
        mColourPass->setRenderer(new G::IceSORendererPassList);
        mColourPass->setRenderer(new IceSOSprite::IceSORendererSprite);
        mColourPass->setRenderer(new IceSOMapChip::IceSORendererMapChip);
        mColourPass->createTarget();
        mColourPass->setClearColor({0.0f, 0.0f, 0.0f, 1.0f});

        mNormalPass->setRenderer(new G::IceSORendererPassList);
        mNormalPass->setRenderer(new IceSOSprite::IceSORendererSpriteNormal);
        mNormalPass->setRenderer(new IceSOMapChip::IceSORendererMapChipNormal);
        mNormalPass->createTarget();
        mNormalPass->setClearColor({0.0f, 0.0f, 0.0f, 0.0f});

        mLightPass->setRenderer(new G::IceSORendererPassList);
        IceSOPointLight::IceSORendererPointLight* points = new IceSOPointLight::IceSORendererPointLight;
        IceSODirLight::IceSORendererDirLight* directional = new IceSODirLight::IceSORendererDirLight;
        // Both light renderers sample the normal pass's target, so the normal target must exist
        // before this point.
        points->setTexture(mNormalPass->getTarget()->colourTexture());
        directional->setTexture(mNormalPass->getTarget()->colourTexture());
        mLightPass->setRenderer(points);
        mLightPass->setRenderer(directional);
        mLightPass->createTarget();
        mLightPass->setClearColor({0.0f, 0.0f, 0.0f, 0.0f});
    }
    else
    {
        // A child scene keeps no targets of its own and draws into the parent's three targets.
        shareParentPass(*mColourPass, *parent->mColourPass);
        shareParentPass(*mNormalPass, *parent->mNormalPass);
        shareParentPass(*mLightPass, *parent->mLightPass);
    }
    finishPass(*mColourPass);
    finishPass(*mNormalPass);
    finishPass(*mLightPass);

    mObjectGraph = new G;
    mObjectPassList = new G::IceSOPassList;
    mObjectPassList->setParent(this);
    mObjectPassList->setSceneGraph(mObjectGraph.get());
    // Objects are drawn by both the colour and the normal pass from one graph; lights have their
    // own graph and pass list.
    mObjectPassList->add(mColourPass.get());
    mObjectPassList->add(mNormalPass.get());

    mLightGraph = new G;
    mLightPassList = new G::IceSOPassList;
    mLightPassList->setParent(this);
    mLightPassList->setSceneGraph(mLightGraph.get());
    mLightPassList->add(mLightPass.get());

    if (parent == nullptr)
    {
        // The composites hang from the manager's transform parent, or from none when there is no
        // manager.
        IceObjParams* screen = mOwner != nullptr ? mOwner->getTransformParent() : nullptr;
        mColourComposite = makeComposite(*mColourPass, screen, IceSOSprite::kBlendOpaque);
        mLightComposite = makeComposite(*mLightPass, screen, kBlendLight);
    }

    if (G* viewGraph = mView != nullptr ? mView->getSceneGraph() : nullptr)
    {
        viewGraph->addToPass(mObjectPassList.get(), kPriorityObjects);
        viewGraph->addToPass(mLightPassList.get(), kPriorityLights);
        // Only a root scene has composites to add; a child's drawing reaches the screen through
        // its parent's.
        if (mColourComposite)
        {
            viewGraph->addToPass(mColourComposite.get(), kPriorityComposite);
            viewGraph->addToPass(mLightComposite.get(), kPriorityComposite);
        }
    }
}

cScene::~cScene()
{
    for (IceTask* mask :
         {static_cast<IceTask*>(mScreenMask.get()), static_cast<IceTask*>(mScreenMask2.get())})
    {
        if (mask != nullptr)
        {
            mask->requestEnd();
        }
    }
    mScreenMask = nullptr;
    mScreenMask2 = nullptr;
    // The objects go first, while the scene they may still ask about is whole.
    if (mRoot)
    {
        mRoot->detach();
        mRoot.reset();
    }
    mCamera = nullptr;
    mResources.clear();
    mLoadedTextTables.clear();
    mSyncTimers.clear();
    mDirLight.reset();
    // Last, the composites and pass lists are taken off the view's passes, so the view no longer
    // draws this scene.
    for (G::IceSO* object :
         {static_cast<G::IceSO*>(mLightComposite.get()), static_cast<G::IceSO*>(mLightPassList.get()),
          static_cast<G::IceSO*>(mColourComposite.get()), static_cast<G::IceSO*>(mObjectPassList.get())})
    {
        if (object != nullptr)
        {
            object->unlinkFromPass();
        }
    }
}

void cScene::keepResource(IceRes* resource)
{
    if (resource != nullptr)
    {
        mResources.emplace_back(resource);
    }
}

void cScene::createUpdateTasks()
{
    // This can run again: the context is reset and an earlier root task is detached before a new
    // one replaces it.
    mContext.reset();
    if (mRoot)
    {
        mRoot->detach();
    }
    mRoot = new IceTask;
    addChildTask(mRoot.get());
    cTaskCamera* camera = new cTaskCamera;
    mCamera = camera;
    // The layer tasks are built first, so the pre-update, post-update and camera tasks can be put
    // into their layers.
    mContext.createLayerTasks(*mRoot, mObjectGraph.get(), mLightGraph.get(), camera,
                              static_cast<float>(getViewWidth()), kViewHeight);
    mContext.getLayer(kLayerPreUpdate)->addChildTask(new cScenePreUpdate(this));
    mContext.getLayer(kLayerPostUpdate)->addChildTask(new cScenePostUpdate(this));
    camera->setParent(this);
    mContext.getLayer(kLayerCamera)->addChildTask(camera);
}

void cScene::publish()
{
    // Called every frame and again around area changes, so the scene context service and the
    // application point at this scene while it runs.
    if (IceSSceneContext* service = IceSSceneContext::instance())
    {
        service->setCurrent(&mContext);
    }
    if (sApplication* app = sApplication::instance())
    {
        app->setCurrentScene(this);
    }
}

void cScene::freezeLayers(bool frozen)
{
    // Every layer below kFrozenLayerEnd is skipped or resumed, except those listed in
    // kLayersRunningInAreaChange, which keep running through the change.
    for (int32_t layer = 0; layer < kFrozenLayerEnd; ++layer)
    {
        if (std::find(kLayersRunningInAreaChange.begin(), kLayersRunningInAreaChange.end(), layer) ==
            kLayersRunningInAreaChange.end())
        {
            mContext.getLayer(layer)->setSkip(frozen);
        }
    }
}

bool cScene::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    launchCoroutine(&cScene::updateSyncTimer, new IceCoArgs, 0);
    for (;;)
    {
        publish();
        // A camera transition starting on any frame switches to areaChange until it ends, with the
        // sub-state marking it meanwhile.
        if (mCamera != nullptr && mCamera->isInTransition())
        {
            mSubState = kSubStateAreaChange;
            ICE_CO_CALL(&cScene::areaChange, new IceCoArgs);
            mSubState = 0;
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cScene::areaChange(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    freezeLayers(true);
    // While the camera moves, the frozen layers stay skipped and the hit groups are emptied each
    // frame.
    while (mCamera != nullptr && mCamera->isInTransition())
    {
        publish();
        if (IceSHitEng* hits = IceSHitEng::instance())
        {
            hits->clearAllGroups();
        }
        ICE_CO_YIELD();
    }
    // After the transition the layers resume, immediate run is turned off and the scene is
    // published again before control goes back to main.
    freezeLayers(false);
    mContext.setImmediateRun(false);
    publish();
    ICE_CO_FINISH();
}

bool cScenePreUpdate::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // Empties every hit group each frame from the pre-update layer, the counterpart of the
        // post-update hit pass.
        if (IceSHitEng* hits = IceSHitEng::instance())
        {
            hits->clearAllGroups();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

cScenePostUpdate::cScenePostUpdate(cScene* scene)
    : cDebugPrint(sApplication::instance() != nullptr ? sApplication::instance()->getMainView() : nullptr),
      mScene(scene)
{
}

bool cScenePostUpdate::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        hitPass();
        gateLights(*mScene);
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void cScenePostUpdate::hitPass() const
{
    IceSHitEng* hits = IceSHitEng::instance();
    if (hits == nullptr || hits->getTables() == nullptr)
    {
        return;
    }
    const cSceneContext& context = mScene->getContext();
    const cTaskCamera* camera = mScene->getCamera();
    // During an input lock or a camera transition, hits run only when the context allows hits
    // during pause, and then only for the restricted groups: group 0 against 1 and 1 against 0.
    if (context.isInputLock() || (camera != nullptr && camera->isInTransition()))
    {
        if (!context.isHitsDuringPause())
        {
            return;
        }
        for (int32_t group = 0; group < kRestrictedGroupCount; ++group)
        {
            hits->clearGroupContacts(group);
        }
        hits->testGroupPair(0, 1);
        hits->testGroupPair(1, 0);
        for (int32_t group = 0; group < kRestrictedGroupCount; ++group)
        {
            hits->dispatchGroupHits(group);
        }
        return;
    }
    // On normal frames every pass group is cleared, every pair in kGroupPairs is tested, and only
    // then are hits dispatched, so contacts are gathered for all pairs before any is handed out.
    for (int32_t group = 0; group < IceSHitEng::kPassGroupCount; ++group)
    {
        hits->clearGroupContacts(group);
    }
    for (const IceSHitEng::GroupPair& pair : IceSHitEng::kGroupPairs)
    {
        hits->testGroupPair(pair.attacker, pair.defender);
    }
    for (int32_t group = 0; group < IceSHitEng::kPassGroupCount; ++group)
    {
        hits->dispatchGroupHits(group);
    }
}

// The application's scene link and camera accessors live beside the scene they read.

void sApplication::setCurrentScene(cScene* scene)
{
    mCurrentScene = scene;
}

bool sApplication::findCameraPos(IceVector3& out) const
{
    // False when no scene is current or the current scene has no camera.
    const cScene* scene = getCurrentScene();
    if (scene == nullptr || scene->getCamera() == nullptr)
    {
        return false;
    }
    out = scene->getCamera()->getPosition();
    return true;
}

IceVector3 sApplication::getCameraPos() const
{
    IceVector3 at;
    (void)findCameraPos(at);
    return at;
}

float sApplication::getScreenMinX() const
{
    IceVector3 at;
    // The screen edges are the camera position plus or minus half the screen size: with the camera
    // at x = 500 the left edge is 500 - kScreenHalfWidth, and every edge reads 0 when there is no
    // camera.
    return findCameraPos(at) ? at.x - kScreenHalfWidth : 0.0f;
}

float sApplication::getScreenMaxX() const
{
    IceVector3 at;
    return findCameraPos(at) ? at.x + kScreenHalfWidth : 0.0f;
}

float sApplication::getScreenMinY() const
{
    IceVector3 at;
    return findCameraPos(at) ? at.y - kScreenHalfHeight : 0.0f;
}

float sApplication::getScreenMaxY() const
{
    IceVector3 at;
    return findCameraPos(at) ? at.y + kScreenHalfHeight : 0.0f;
}
