#pragma once

#include "engine/core/IceObjParams.h"
#include "engine/core/IceRes.h"
#include "engine/core/IceTask.h"
#include "engine/render/IceSOLight.h"
#include "engine/render/IceSOSprite.h"
#include "engine/render/IceSceneGraph.h"
#include "game/framework/cDebugPrint.h"
#include "game/framework/cSceneContext.h"

#include <cstdint>
#include <vector>

class IceWndView;
class cEventBase;
class cSceneManager;
class cTaskCamera;
class cWork;

/// The base of every screen of the game. A scene owns its render passes and scene graphs inside the game
/// view, the 32 task layers under which its objects run, a camera, the per-frame hit preparation and hit
/// pass, and the context it publishes to the engine every frame. A scene made with a parent scene is an
/// overlay: it draws into the parent's render targets without clearing them.
class cScene : public IceTask, public IceObjParams, public cDebugPrint
{
public:
    /// Layers this base fills or keeps running.
    static constexpr int32_t kLayerPreUpdate = 0;
    static constexpr int32_t kLayerCamera = 29;
    static constexpr int32_t kLayerPostUpdate = 31;
    /// Layers below this one freeze during an area change, except those kLayersRunningInAreaChange lists.
    static constexpr int32_t kFrozenLayerEnd = 29;
    static constexpr std::array<int32_t, 3> kLayersRunningInAreaChange = {3, 17, 19};
    /// Sub-state bits. Menu and special-attack modes do not exist in this game.
    static constexpr uint32_t kSubStateMenu = 1;
    static constexpr uint32_t kSubStateAreaChange = 2;
    static constexpr uint32_t kSubStateSpecialAttack = 4;
    /// The logical screen height and the width before the scene's extra width.
    static constexpr int32_t kViewWidth = 400;
    static constexpr float kViewHeight = 240.0f;
    /// Render passes.
    static constexpr int32_t kPassColour = 0;
    static constexpr int32_t kPassNormal = 1;
    static constexpr int32_t kPassLight = 2;
    /// Draw priorities in the view: object passes, light pass, composites last.
    static constexpr int32_t kPriorityObjects = 0;
    static constexpr int32_t kPriorityLights = 1;
    static constexpr int32_t kPriorityComposite = 63;
    /// Light composite blend mode.
    static constexpr int32_t kBlendLight = 3;

    /// `view` must be given; `parent` (may be null) makes the scene an overlay of it.
    cScene(cSceneManager* manager, IceWndView* view, cScene* parent);
    ~cScene() override;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// 400 plus the scene's extra width.
    virtual int32_t getViewWidth() const { return kViewWidth + mExtraViewWidth; }
    /// The player, null outside a stage.
    virtual cWork* getPlayer() const { return nullptr; }
    virtual void emptyHook() {}
    /// Rebuilds the layers: every object of the scene goes, the context is reset (its input lock kept), and
    /// a new camera, pre-update and post-update start.
    virtual void createUpdateTasks();

    /// Runs while the camera catches up an area change: freezes the object layers, keeps the hit groups
    /// empty, and thaws everything when the change has ended.
    bool areaChange(IceContext& ctx, IceContext::Stack& st);
    /// Points the engine at this scene: the scene context with its hit, scroll and set parts, and the
    /// application's current scene.
    void publish();

    bool isSpecialAttack() const { return false; }
    cSceneManager* getOwner() const { return mOwner; }
    IceWndView* getView() const { return mView; }
    IceTask* getRootTask() const { return mRoot.get(); }
    cTaskCamera* getCamera() const { return mCamera; }
    cEventBase* getStageEvent() const { return mStageEvent; }
    void setStageEvent(cEventBase* event) { mStageEvent = event; }
    cSceneContext& getContext() { return mContext; }
    const cSceneContext& getContext() const { return mContext; }
    uint32_t getSubState() const { return mSubState; }
    int32_t getPreviousSceneId() const { return mPreviousSceneId; }
    void setPreviousSceneId(int32_t id) { mPreviousSceneId = id; }
    void setExtraViewWidth(int32_t width) { mExtraViewWidth = width; }
    bool isEndRequest() const { return mEndRequest; }
    void setEndRequest(bool end) { mEndRequest = end; }
    bool isOverlay() const { return !mColourComposite; }

    IceSceneGraph::IceSOPass* getColourPass() const { return mColourPass.get(); }
    IceSceneGraph::IceSOPass* getNormalPass() const { return mNormalPass.get(); }
    IceSceneGraph::IceSOPass* getLightPass() const { return mLightPass.get(); }
    IceSceneGraph* getObjectGraph() const { return mObjectGraph.get(); }
    IceSceneGraph* getLightGraph() const { return mLightGraph.get(); }
    IceSceneGraph::IceSOPassList* getObjectPassList() const { return mObjectPassList.get(); }
    IceSceneGraph::IceSOPassList* getLightPassList() const { return mLightPassList.get(); }
    IceSOSprite* getColourComposite() const { return mColourComposite.get(); }
    IceSOSprite* getLightComposite() const { return mLightComposite.get(); }

    /// Keeps a resource this scene loaded resident until the scene dies.
    void keepResource(IceRes* resource);

private:
    void buildPasses(const cScene* parent);
    void freezeLayers(bool frozen);

    cSceneManager* mOwner;
    IceWndView* mView;
    IceTask::SPtr mRoot;
    cTaskCamera* mCamera = nullptr;
    cEventBase* mStageEvent = nullptr;
    cSceneContext mContext;
    IceSceneGraph::IceSOPass::SPtr mColourPass;
    IceSceneGraph::IceSOPass::SPtr mNormalPass;
    IceSceneGraph::IceSOPassList::SPtr mObjectPassList;
    IceSceneGraph::SPtr mObjectGraph;
    IceSOSprite::SPtr mColourComposite;
    IceSceneGraph::IceSOPass::SPtr mLightPass;
    IceSceneGraph::IceSOPassList::SPtr mLightPassList;
    IceSceneGraph::SPtr mLightGraph;
    IceSOSprite::SPtr mLightComposite;
    IceSODirLight::SPtr mDirLight;
    uint32_t mSubState = 0;
    int32_t mPreviousSceneId = 0;
    std::vector<IceRes::SPtr> mResources;
    int32_t mExtraViewWidth = 0;
    bool mEndRequest = false;
};

/// First task of layer 0: empties the hit groups before any object registers its boxes.
class cScenePreUpdate : public IceTask
{
public:
    explicit cScenePreUpdate(cScene* scene) : mScene(scene) {}
    bool main(IceContext& ctx, IceContext::Stack& st) override;

private:
    cScene* mScene;
};

/// First task of layer 31: the hit pass, after every object, the camera and the scroll map.
class cScenePostUpdate : public IceTask, public cDebugPrint
{
public:
    /// Group pairs tested while input is locked or an area change runs, when hits go on during a pause.
    static constexpr int32_t kRestrictedGroupCount = 2;

    explicit cScenePostUpdate(cScene* scene);
    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// One hit pass over the current hit engine.
    void hitPass() const;

private:
    cScene* mScene;
};
