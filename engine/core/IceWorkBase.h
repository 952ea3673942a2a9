#pragma once

// The base of every object that lives in a scene and moves on screen: a task (through the task-script
// base) and a transform node at once. Works are attached under a scene layer or a parent work, tell their
// observers when they leave the tree, and measure their waits and speeds in their own time step.

#include "engine/core/IceObjParams.h"
#include "engine/core/IceResTaskScript.h"

#include <cstdint>
#include <list>

class IceVector3;
class IceWorkGroup;

class IceWorkBase : public IceResTaskScript::IceTaskScript, public IceObjParams
{
    ICE_DECLARE_ITS_TYPE()

public:
    using SPtr = IceTSharedPointer<IceWorkBase>;

    /// Scene layers are numbered 0 to kLayerCount - 1.
    static constexpr int32_t kLayerCount = 32;
    /// Status bit set by game code when the object is defeated or used up for good; set layers read it.
    static constexpr uint32_t kStatusFinished = 0x01;

    /// An observer of one or more works. Held by the works it observes.
    class IceHandler : public IceTSharedInstance<IceHandler>
    {
    public:
        using SPtr = IceTSharedPointer<IceHandler>;

        /// A set layer is about to end the work.
        virtual void onRemoveRequest(IceWorkBase* /*work*/) {}
        /// The work is leaving its parent; it is still alive and still linked.
        virtual void onWorkRemoved(IceWorkBase* /*work*/) {}
    };

    /// The scene layers a work can be attached under. The scene context implements it and makes itself the
    /// current host while its scene runs; until a scene exists there is no host and works attach nowhere.
    class IceLayerHost
    {
    public:
        virtual ~IceLayerHost() = default;
        /// The root task of layer 0 to kLayerCount - 1; never null.
        virtual IceTaskNode* getLayerTask(int32_t layer) = 0;
        /// The transform of that root task.
        virtual IceObjParams* getLayerParams(int32_t layer) = 0;
    };

    /// The solid bodies of the running scene, which live in the world engine above this layer. The scene
    /// context implements it and makes itself the current one while its scene is current; without it no
    /// point lies in a body.
    class IceSolidBodies
    {
    public:
        virtual ~IceSolidBodies() = default;
        /// The attribute word of the first body in ring order that contains `point` (its left and bottom
        /// edges inside, its right and top edges outside), passing over the bodies of `ownerKey`; 0 when
        /// none.
        virtual uint32_t getAdjustAttrAt(const void* ownerKey, const IceVector3& point) const = 0;
    };

    /// Arguments of waitProc.
    struct IceCoArgswaitProc : IceCoArgs
    {
        IceCoArgswaitProc() = default;
        explicit IceCoArgswaitProc(float frames) : duration(frames) {}
        /// Frames at time scale 1.
        float duration = 0.0f;
    };

    IceWorkBase() : IceWorkBase(0, 0, 0, 0) {}
    /// A placed object gets its placement entry's flags byte and three parameters; code passes 0.
    IceWorkBase(uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3);
    ~IceWorkBase() override;
    IceWorkBase(const IceWorkBase&) = delete;
    /// Copies the task and script parts, the transform, the creation values, status, layer and, unless it is
    /// the same work, the handler list (the handlers are then shared).
    IceWorkBase& operator=(const IceWorkBase& other);

    /// Answers IceWorkBase's type information for the task part and the transform part alike; no derived
    /// work overrides it.
    IceITSTypeInfo* getTypeInfo() const override;

    /// The scene context (or a test) publishes its layers here; null when no scene runs.
    static void setLayerHost(IceLayerHost* host) { sLayerHost = host; }
    static IceLayerHost* getLayerHost() { return sLayerHost; }

    /// The scene context publishes its solid bodies here; null when no scene is current.
    static void setSolidBodies(const IceSolidBodies* bodies) { sSolidBodies = bodies; }
    static const IceSolidBodies* getSolidBodies() { return sSolidBodies; }

    /// Stores the layer and, when a layer host is current, attaches the work under that layer's root: after
    /// the layer's objects in walk order when `append` is set, before them when clear. The transform parent
    /// becomes `params`, else the layer root's transform (null without a host). Returns the transform parent.
    IceObjParams* attachToLayer(int32_t layer, IceObjParams* params, bool append);

    /// Attaches `child` below this work with this work's placement value and layer; its transform parent
    /// becomes `params`, else this work's transform.
    void addChildWork(IceWorkBase* child, IceObjParams* params);

    /// Appends an observer; it stays until the work is destroyed.
    void addHandler(IceHandler* handler);

    /// Tells every handler, in order, that the work leaves its parent; nothing when it has no parent.
    void onDetach() override;

    /// Asked by a set layer before it ends a work that has left its keep window.
    virtual bool isRemovable() { return true; }

    /// The attribute word of the first solid body of the current scene that contains `point`, passing over
    /// this work's own bodies (those whose owner key is the work, as an IceWorkBase pointer); 0 when there
    /// is none or no scene is current.
    uint32_t getAdjustAttrAt(const IceVector3& point) const;

    /// This frame's step: the application's time step × the effective time scale.
    float getTimeStep() const;
    /// Clamps `value` into ±limit × getTimeStep().
    void clampByTimeStep(float& value, float limit) const;

    /// Waits IceCoArgswaitProc::duration frames of this work's time: each frame adds the frame's step, and
    /// the caller resumes, in the same frame, once the sum has reached the duration. Called as a
    /// sub-coroutine. A step of 0 waits until the step becomes positive.
    bool waitProc(IceContext& ctx, IceContext::Stack& st);

    // The tree parent; the transform parent is getTransformParent.
    using IceTNode<IceTaskNode>::getParent;
    IceObjParams* getTransformParent() const { return IceObjParams::getParent(); }
    void setTransformParent(IceObjParams* params) { IceObjParams::setParent(params); }

    uint32_t getFlags() const { return mFlags; }
    uint32_t getP1() const { return mP1; }
    uint32_t getP2() const { return mP2; }
    uint32_t getP3() const { return mP3; }
    uint32_t getStatus() const { return mStatus; }
    void setStatus(uint32_t status) { mStatus = status; }
    int32_t getLayer() const { return mLayer; }
    const std::list<IceHandler::SPtr>& getHandlers() const { return mHandlers; }

private:
    static inline IceLayerHost* sLayerHost = nullptr;
    static inline const IceSolidBodies* sSolidBodies = nullptr;

    uint32_t mFlags;
    uint32_t mP1;
    uint32_t mP2;
    uint32_t mP3;
    uint32_t mStatus = 0;
    int32_t mLayer = 0;
    std::list<IceHandler::SPtr> mHandlers;
};

/// A set of live works, held by raw pointer. A work leaves every group it is in the first time it leaves
/// a parent, and when it is destroyed.
class IceWorkGroup
{
    class IceWorkGroupHandler;

public:
    struct Entry
    {
        IceWorkBase* work;
        IceWorkGroupHandler* handler;
    };
    using EntryList = std::list<Entry>;

    IceWorkGroup() = default;
    /// Cuts the handlers still registered on member works loose, so they never reach the freed group.
    ~IceWorkGroup();
    IceWorkGroup(const IceWorkGroup&) = delete;
    IceWorkGroup& operator=(const IceWorkGroup&) = delete;

    /// Appends the work and registers an observer on it that takes it out again.
    void add(IceWorkBase* work);

    uint32_t getCount() const { return static_cast<uint32_t>(mEntries.size()); }
    /// Members in order of addition.
    const EntryList& getEntries() const { return mEntries; }

private:
    EntryList mEntries;
};
