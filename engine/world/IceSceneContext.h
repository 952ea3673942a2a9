#pragma once

// The scene context: everything the world engine needs to know about one scene — its layer tasks, camera
// and visible size, hit tables, scroll slot with the ring of solid bodies, placement loader and named set
// layers. The scene context service points at the context of the scene that runs now, and making a context
// current points the hit, scroll and set engines (and the works' layer host) at its parts.

#include "engine/core/IceJSONValue.h"
#include "engine/core/IceShared.h"
#include "engine/core/IceWorkBase.h"
#include "engine/render/IceSceneTaskRoot.h"
#include "engine/world/IceSHitEng.h"
#include "engine/world/IceSScrollEng.h"
#include "engine/world/IceSSetEng.h"

#include <array>
#include <cstdint>
#include <map>
#include <string_view>

class IceObjParams;
class IceSceneGraph;
class IceVector3;

/// One scene's world state. The game derives its own context from it and embeds it in the scene; it lives
/// as long as the scene. The scene graphs and the root transform belong to the scene and are borrowed.
class IceSceneContext : public IceWorkBase::IceLayerHost, public IceWorkBase::IceSolidBodies
{
public:
    static constexpr int32_t kLayerCount = IceSceneTaskRoot::kLayerCount;
    /// The layer task the stage's scroll map hangs under.
    static constexpr int32_t kScrollLayer = 30;
    /// The layer task the set layers hang under: last, so they run after every object layer.
    static constexpr int32_t kSetLayer = 31;
    static_assert(kSetLayer == kLayerCount - 1, "set layers must run after every object layer");
    static constexpr int32_t kValueTreeCount = 2;

    /// Set layers by the name hash of their names; each is an IceSetLayer task.
    using SetLayers = std::map<uint32_t, IceTask::SPtr>;

    /// Empty hit tables with both masks at IceSHitEng::kDefaultMask, a scroll slot with its ring head, no
    /// placement loader, no layer tasks and two empty value trees.
    IceSceneContext();
    /// If this context is current anywhere (the scene context service, an engine, the works' layer host),
    /// that pointer is cleared first; then the value trees, set layers, layer tasks, placement loader,
    /// scroll slot and hit groups are released in that order.
    ~IceSceneContext() override;
    IceSceneContext(const IceSceneContext&) = delete;
    IceSceneContext& operator=(const IceSceneContext&) = delete;

    /// Called once by the scene's set-up: stores the graphs, the root transform (also the hit root) and the
    /// visible size in world units, then builds the 32 layer tasks under `parent`, each with `root` as its
    /// transform parent.
    void createLayerTasks(IceTask& parent, IceSceneGraph* graphA, IceSceneGraph* graphB, IceObjParams* root,
                          float width, float height);

    /// The layer task 0 to kLayerCount - 1; null before createLayerTasks or for an index out of range.
    IceTaskNode* getLayerTask(int32_t layer) override;
    IceObjParams* getLayerParams(int32_t layer) override;
    IceSceneTaskRoot* getLayer(int32_t layer) const;
    /// Asks this scene's ring of solid bodies.
    uint32_t getAdjustAttrAt(const void* ownerKey, const IceVector3& point) const override;
    bool hasLayerTasks() const { return mLayers[0] != nullptr; }

    IceSHitEng::IceHitTables& getHitTables() { return mHitTables; }
    IceSScrollEng::IceScrollSlot& getScrollSlot() { return mScroll; }
    IceSSetEng::SetDataSlot& getSetData() { return mSetData; }
    SetLayers& getSetLayers() { return mSetLayers; }

    /// While set, a set layer runs each object it spawns once in the frame of the spawn; the game sets it
    /// around camera jumps.
    bool isImmediateRun() const { return mImmediateRun; }
    void setImmediateRun(bool immediate) { mImmediateRun = immediate; }

    IceSceneGraph* getSceneGraphA() const { return mGraphA; }
    IceSceneGraph* getSceneGraphB() const { return mGraphB; }
    /// The camera's transform: world coordinates times its local matrix are relative to the screen centre.
    IceObjParams* getRootTransform() const { return mRoot; }
    float getVisibleWidth() const { return mVisibleWidth; }
    float getVisibleHeight() const { return mVisibleHeight; }
    /// Index 0 or 1; trees the game keeps with the scene.
    IceJSONValue* getValueTree(int32_t index) const { return mValueTrees[index].get(); }

private:
    // Declared in the reverse of the order in which a dying context releases them.
    IceSHitEng::IceHitTables mHitTables;
    IceSScrollEng::IceScrollSlot mScroll;
    IceSSetEng::SetDataSlot mSetData;
    bool mImmediateRun = false;
    IceSceneGraph* mGraphA = nullptr;
    IceSceneGraph* mGraphB = nullptr;
    IceObjParams* mRoot = nullptr;
    float mVisibleWidth = 0.0f;
    float mVisibleHeight = 0.0f;
    IceSceneTaskRoot::Layers mLayers;
    SetLayers mSetLayers;
    std::array<IceJSONValue::SPtr, kValueTreeCount> mValueTrees;
};

/// Points at the scene context of the scene that runs now. Every operation works on the current context
/// and has a harmless result when none is current.
class IceSSceneContext : public IceTSingleton<IceSSceneContext>
{
public:
    IceSSceneContext() = default;
    /// Stops publishing the current context's layers to works.
    ~IceSSceneContext() override;

    /// The current context, or null when there is none or no service.
    static IceSceneContext* current();

    /// Makes `context` (null: none) current and points the hit, scroll and set engines at its hit tables,
    /// scroll slot and set data, the works' solid-body queries at its ring, and the works' layer host at its
    /// layers once they exist.
    void setCurrent(IceSceneContext* context);
    IceSceneContext* getCurrent() const { return mCurrent; }

    /// The transform of the current scene's layer task; null when no context is current.
    IceObjParams* getLayerParams(int32_t layer) const;

    /// How far the world point lies outside the visible rectangle, along the axis where it lies farther
    /// out; 0 on or inside the border and when no context is current.
    float distanceOutsideScreen(const IceVector3& point) const;

    /// Enters a set layer made for the current scene under `nameHash`, releasing (not detaching) any layer
    /// entered under it before, and attaches it under the set-layer task. Returns the layer, or null when no
    /// context is current.
    IceTask* enterSetLayer(uint32_t nameHash, IceTask* layer);
    /// Makes the set layer `name` from the current scene's placement data with the scene's visible size and
    /// camera, enters it under the name's hash (releasing, not detaching, a layer entered under it before)
    /// and attaches it under the set-layer task. Null when no context is current, no placement file is
    /// loaded or no layer of the file bears the name.
    IceTask* createSetLayer(std::string_view name, float spawnMargin, float despawnMargin);
    /// Detaches the set layer of that name from the task tree and forgets it; nothing for an unknown name.
    void removeSetLayer(std::string_view name);
    /// The set layer named "Layer2", or null.
    IceTask* getSetLayer2() const;

private:
    friend class IceSceneContext;

    /// Clears every engine pointer that still points into `context`.
    static void forget(IceSceneContext& context);

    IceSceneContext* mCurrent = nullptr;
};
