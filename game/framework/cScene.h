#pragma once

#include "engine/core/IceObjParams.h"
#include "engine/core/IceRes.h"
#include "engine/core/IceTask.h"
#include "engine/core/IceVector3.h"
#include "engine/render/IceSOLight.h"
#include "engine/render/IceSOSprite.h"
#include "engine/render/IceSceneGraph.h"
#include "game/framework/cDebugPrint.h"
#include "game/framework/cSceneContext.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class IceObjSeq;
class IceWndView;
class cHudGuide;
class cHudScreenMask;
class cHudScreenMask2;
class cSceneManager;
class cStageEvent;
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
    /// A new sync timer stands still while any of these sub-state bits is set (the area change among them).
    static constexpr uint32_t kSyncTimerStopMask = 7;
    /// Where the scene's wipe mask draws and runs; the dimming mask takes the layers its caller gives.
    static constexpr int32_t kMask2Priority = 24;
    static constexpr int32_t kMask2Layer = 19;
    /// The dimming helpers: black at this opacity, over these frames unless given.
    static constexpr float kDimAlpha = 0.75f;
    static constexpr float kDimFrames = 16.0f;
    /// The guide bar runs on this layer and draws its bar and its text in kGuideDrawLayer.
    static constexpr int32_t kGuideLayer = 19;
    static constexpr int32_t kGuideDrawLayer = 1;

    /// A named timer gimmicks keep their cycles in phase with, counted in frames of the scene's time.
    struct cSyncTimer
    {
        float value = 0.0f;
        uint32_t stopMask = kSyncTimerStopMask;
        bool paused = false;
    };

    /// Arguments of waitProc.
    struct IceCoArgswaitProc : IceCoArgs
    {
        explicit IceCoArgswaitProc(float f) : frames(f) {}
        /// Frames of the current scene's time.
        float frames;
    };
    /// Arguments of managerFade.
    struct IceCoArgsmanagerFade : IceCoArgs
    {
        IceCoArgsmanagerFade(float f, bool out) : frames(f), fadeOut(out) {}
        /// Updates the fade takes.
        float frames;
        bool fadeOut;
    };
    /// Arguments of the list loaders: texts each naming one file or several joined by "/".
    struct IceCoArgsloadList : IceCoArgs
    {
        explicit IceCoArgsloadList(std::vector<std::string> t) : texts(std::move(t)) {}
        /// The table form: `count` texts (null entries are skipped).
        IceCoArgsloadList(const char* const* table, int32_t count);
        std::vector<std::string> texts;
    };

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
    cStageEvent* getStageEvent() const { return mStageEvent; }
    void setStageEvent(cStageEvent* event) { mStageEvent = event; }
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

    // The services the scene offers itself, its subclasses and its works.

    /// Whether a box of whole-pixel size about `centre` touches the screen rectangle about the camera.
    bool isInView(const IceVector3& centre, int32_t width, int32_t height) const;
    /// Borders count as on screen.
    bool isPointOnScreen(const IceVector3& point) const;
    /// Whether the box lies wholly on screen, borders included.
    bool isRectInScreen(const IceVector3& centre, int32_t width, int32_t height) const;
    IceVector3 getCameraPos() const;
    /// The frame factor times the scene's time scale.
    float timeStep() const;

    /// Inserts or overwrites the timer: counting from `value`, stop mask 7, not paused.
    void setSyncTimer(uint32_t hash, float value);
    /// Null when there is no timer of that name hash.
    cSyncTimer* findSyncTimer(uint32_t hash);
    const std::map<uint32_t, cSyncTimer>& getSyncTimers() const { return mSyncTimers; }

    /// A new sequence of the sprite set under the scene, drawn in the current context's graphs.
    IceObjSeq* createObjSeq(const char* name);

    /// Counts every timer that is neither paused nor stopped by the sub-state, once a frame.
    bool updateSyncTimer(IceContext& ctx, IceContext::Stack& st);
    /// Waits `frames` of the current scene's time; 0 or less ends at once.
    bool waitProc(IceContext& ctx, IceContext::Stack& st);
    /// Starts the scene manager's fade out (or in) to black and returns once it is over; at once without a
    /// manager.
    bool managerFade(IceContext& ctx, IceContext::Stack& st);
    /// Load the named sprite sets or text tables one after the other and keep them for the scene's life. A
    /// name already in the pool costs no frame; a file that fails ends its wait with its empty resource.
    bool loadOSBList(IceContext& ctx, IceContext::Stack& st);
    bool loadOSBTable(IceContext& ctx, IceContext::Stack& st);
    bool loadTTBList(IceContext& ctx, IceContext::Stack& st);
    bool loadTTBTable(IceContext& ctx, IceContext::Stack& st);

    /// Makes the dimming mask on task layer `layer` drawing at `priority`, unless one is alive.
    void createScreenMask(int32_t priority, int32_t layer);
    /// Makes the wipe mask on layer 19 drawing at 24, unless one is alive.
    void createScreenMask2();
    /// The mask fades; each does nothing without a mask. Frames are of the mask's time.
    void dimScreen();
    void dimScreenOver(float frames);
    void undimScreen();
    void fadeScreenMaskTo(float alpha, float frames);
    void fadeScreenMaskFrom(float alpha, float frames);
    bool isScreenMaskFading() const;
    cHudScreenMask* getScreenMask() const { return mScreenMask.get(); }
    cHudScreenMask2* getScreenMask2() const { return mScreenMask2.get(); }

    /// Makes the guide bar on layer kGuideLayer under the scene's transform, unless one is alive.
    void createGuide();
    /// Shows a line in the guide bar; nothing without one.
    void setGuideText(const char* text);
    /// Shows the text of `key` in the text table of that name hash, or "NotFound[key]" when the table
    /// has no text for it; nothing without a guide bar.
    void setGuideTextByKey(uint32_t tableHash, const char* key);
    cHudGuide* getGuide() const { return mGuide.get(); }

    const std::vector<IceRes::SPtr>& getLoadedSpriteSets() const { return mResources; }
    const std::vector<IceRes::SPtr>& getLoadedTextTables() const { return mLoadedTextTables; }

private:
    /// Arguments of the shared loader body.
    struct IceCoArgsloadNames : IceCoArgs
    {
        IceCoArgsloadNames(const std::vector<std::string>& t, bool tables) : texts(t), textTables(tables) {}
        std::vector<std::string> texts;
        bool textTables;
    };
    bool loadNames(IceContext& ctx, IceContext::Stack& st);

    void buildPasses(const cScene* parent);
    void freezeLayers(bool frozen);

    cSceneManager* mOwner;
    IceWndView* mView;
    IceTask::SPtr mRoot;
    cTaskCamera* mCamera = nullptr;
    cStageEvent* mStageEvent = nullptr;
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
    /// The sprite sets this scene loaded (and other resources it keeps), then its text tables.
    std::vector<IceRes::SPtr> mResources;
    std::vector<IceRes::SPtr> mLoadedTextTables;
    std::map<uint32_t, cSyncTimer> mSyncTimers;
    IceWeakLink<cHudScreenMask> mScreenMask;
    IceWeakLink<cHudScreenMask2> mScreenMask2;
    IceWeakLink<cHudGuide> mGuide;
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
