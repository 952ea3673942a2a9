#pragma once

// Scene objects, the draw lists that hold them, and the render passes that walk the lists and hand every
// object to the renderer installed for it. Renderers record graphics commands; nothing here touches a device.

#include "engine/core/IceMatrix.h"
#include "engine/core/IceObjParams.h"
#include "engine/core/IceShared.h"
#include "engine/render/IceGraRes.h"
#include "engine/render/IceSGraEng.h"

#include <array>
#include <cstdint>
#include <vector>

/// A draw list of 64 priorities, each a circular list headed by a sentinel object. Priority 0 is drawn
/// first; within a priority, objects are drawn in the order they were last linked.
class IceSceneGraph : public IceTSharedInstance<IceSceneGraph>
{
public:
    using SPtr = IceTSharedPointer<IceSceneGraph>;

    class IceSO;
    class IceSORenderer;
    class IceSOPass;
    class IceSOPassList;
    class IceSORendererPassList;

    static constexpr int32_t kPriorityCount = 64;
    /// Renderer slots of a pass; an object's renderer index selects one.
    static constexpr int32_t kRendererSlotCount = 16;
    /// Renderer indices and pass masks of the object kinds.
    static constexpr int32_t kRendererPassList = 1;
    static constexpr int32_t kRendererSprite = 2;
    static constexpr int32_t kRendererMapChip = 3;
    static constexpr int32_t kRendererPointLight = 4;
    static constexpr int32_t kRendererDirLight = 5;
    static constexpr uint32_t kPassMaskPassList = 1u << 0;
    static constexpr uint32_t kPassMaskColourAndNormal = (1u << 0) | (1u << 1);
    static constexpr uint32_t kPassMaskLight = 1u << 2;

    IceSceneGraph();
    ~IceSceneGraph();
    IceSceneGraph(const IceSceneGraph&) = delete;
    IceSceneGraph& operator=(const IceSceneGraph&) = delete;

    /// Moves `object` to the end of priority `priority` (0..63); relinking the last object of a list
    /// leaves the order unchanged. A priority outside the range is refused and the object stays where it is.
    void addToPass(IceSO* object, int32_t priority);

    /// Walks all 64 priorities for `pass`: every visible object whose renderer slot is filled switches the
    /// pass to that renderer (endPass of the previous one, beginPass of the new one) and is drawn when its
    /// pass mask holds the pass bit. A renderer must not relink the object it is drawing.
    void drawPass(IceSOPass& pass) const;

    /// Records `cmd` into the current command buffer; without a graphics engine there is nothing to record.
    template <class T> static void record(const T& cmd)
    {
        if (IceSGraEng* eng = IceSGraEng::instance())
        {
            eng->record(cmd);
        }
    }

private:
    std::array<IceTSharedPointer<IceSO>, kPriorityCount> mSentinels;
};

/// Base of everything drawn: a transform node that sits in at most one draw list at a time.
class IceSceneGraph::IceSO : public IceTSharedInstance<IceSceneGraph::IceSO>, public IceObjParams
{
public:
    using SPtr = IceTSharedPointer<IceSO>;

    /// Unlinked, pass mask 0, renderer index 0: the sentinel form.
    IceSO() = default;
    /// Leaves its list.
    ~IceSO() override;
    IceSO(const IceSO&) = delete;
    IceSO& operator=(const IceSO&) = delete;

    /// Takes the object out of its list; harmless when it is in none.
    void unlinkFromPass();

    bool isLinked() const { return mNext != this; }
    IceSO* getPrevInPass() const { return mPrev; }
    IceSO* getNextInPass() const { return mNext; }
    /// Bit n set: drawn by passes whose pass bit is bit n.
    uint32_t getPassMask() const { return mPassMask; }
    void setPassMask(uint32_t mask) { mPassMask = mask; }
    /// The renderer slot (0..15) of the passes that draw it.
    int32_t getRendererIndex() const { return mRendererIndex; }
    void setRendererIndex(int32_t index) { mRendererIndex = index; }

protected:
    IceSO(int32_t rendererIndex, uint32_t passMask) : mPassMask(passMask), mRendererIndex(rendererIndex) {}

private:
    friend class IceSceneGraph;

    /// Links this (unlinked) object just before `next`.
    void linkBefore(IceSO& next);

    IceSO* mPrev = this;
    IceSO* mNext = this;
    uint32_t mPassMask = 0;
    int32_t mRendererIndex = 0;
};

/// Draws the objects of one renderer index. beginPass and endPass bracket every run of consecutive visible
/// objects of that index, so a batch kept between them is flushed whenever another renderer intervenes.
class IceSceneGraph::IceSORenderer : public IceTSharedInstance<IceSceneGraph::IceSORenderer>
{
public:
    using SPtr = IceTSharedPointer<IceSORenderer>;

    explicit IceSORenderer(int32_t rendererIndex) : mRendererIndex(rendererIndex) {}
    ~IceSORenderer() override = default;
    IceSORenderer(const IceSORenderer&) = delete;
    IceSORenderer& operator=(const IceSORenderer&) = delete;

    virtual void beginPass(IceSOPass& pass);
    /// `pass` is null only when the frame draws its root object outside any walk.
    virtual void drawObject(IceSOPass* pass, IceSO& object) = 0;
    virtual void endPass(IceSOPass& pass);

    /// The pass slot the renderer is installed in.
    int32_t getRendererIndex() const { return mRendererIndex; }

private:
    int32_t mRendererIndex;
};

/// One render pass: its renderers, camera, scissor rectangle, clear values and target.
class IceSceneGraph::IceSOPass : public IceTSharedInstance<IceSceneGraph::IceSOPass>
{
public:
    using SPtr = IceTSharedPointer<IceSOPass>;

    /// Side of the square target made by createTarget, pixels.
    static constexpr int32_t kTargetSize = 512;
    static constexpr uint32_t kDefaultClearFlags = 3;

    /// The pass bit is 1 << (passIndex & 31).
    explicit IceSOPass(int32_t passIndex);
    ~IceSOPass() override = default;
    IceSOPass(const IceSOPass&) = delete;
    IceSOPass& operator=(const IceSOPass&) = delete;

    /// Installs `renderer` in the slot of its index, releasing what was there; an index of 16 or more
    /// installs nothing.
    void setRenderer(IceSORenderer* renderer);
    /// The renderer in `slot`, or null for an empty slot or one outside 0..15.
    IceSORenderer* getRenderer(int32_t slot) const;

    /// Makes `target` the pass's target; null draws to the back buffer.
    void setTarget(IceSGraEng::IceResRTarget* target) { mTarget = target; }
    /// Makes a new 512 × 512 target the pass's and records its creation.
    void createTarget();
    /// Records the display, the target and the scissor rectangle, in that order.
    void bind() const;

    /// Brings the view-projection product up to date and records it for `shader`'s vertex constants. Every
    /// renderer's beginPass calls it.
    void recordViewProj(const IceSGraEng::IceResShader& shader);

    /// Both setters mark the view-projection product for recomputation.
    void setProjection(const IceMatrix& projection);
    void setView(const IceMatrix& view);
    void setViewProjDirty() { mViewProjDirty = 1; }
    const IceMatrix& getProjection() const { return mProjection; }
    const IceMatrix& getView() const { return mView; }
    const IceMatrix& getViewProj() const { return mViewProj; }
    bool isViewProjDirty() const { return mViewProjDirty != 0; }

    /// Pixels from the target's centre, y up; (x, y) is the lower-left corner.
    void setScissorRect(float x, float y, float width, float height) { mScissor = {x, y, width, height}; }
    /// Colour channels 0..1.
    void setClearColor(const IceColor& colour) { mClearColor = colour; }
    void setClearDepth(float depth) { mClearDepth = depth; }
    void setClearStencil(uint32_t stencil) { mClearStencil = stencil; }
    /// kIceGraClear… bits.
    void setClearFlags(uint32_t flags) { mClearFlags = flags; }
    void setClearEnabled(bool enabled) { mClearEnabled = enabled; }
    void setDisplay(uint32_t display) { mDisplay = display; }

    uint32_t getPassBit() const { return mPassBit; }
    IceSGraEng::IceResRTarget* getTarget() const { return mTarget.get(); }
    bool isClearEnabled() const { return mClearEnabled; }
    /// Records the clear command with the pass's clear values.
    void recordClear() const;

private:
    struct Rect
    {
        float x, y, width, height;
    };

    uint32_t mPassBit;
    std::array<IceTSharedPointer<IceSORenderer>, kRendererSlotCount> mRenderers;
    IceMatrix mProjection;
    IceMatrix mView;
    IceMatrix mViewProj;
    int32_t mViewProjDirty = 0;
    Rect mScissor = {0.0f, 0.0f, 256.0f, 256.0f};
    IceColor mClearColor = {0.0f, 0.0f, 0.0f, 0.0f};
    float mClearDepth = 1.0f;
    uint32_t mClearStencil = 0;
    /// Colour and depth (kIceGraClearColour | kIceGraClearDepth, checked where the commands are seen).
    uint32_t mClearFlags = kDefaultClearFlags;
    bool mClearEnabled = true;
    IceSGraEng::IceResRTarget::SPtr mTarget;
    uint32_t mDisplay = 0;
};

/// A scene object that draws another scene graph through its own passes, each into its own target: how a
/// scene is rendered off screen and how a view shows a scene.
class IceSceneGraph::IceSOPassList : public IceSceneGraph::IceSO
{
public:
    using SPtr = IceTSharedPointer<IceSOPassList>;

    IceSOPassList() : IceSO(kRendererPassList, kPassMaskPassList) {}

    /// Appends `pass`; passes run in the order they were added. Null is refused.
    void add(IceSOPass* pass)
    {
        if (pass != nullptr)
        {
            mPasses.emplace_back(pass);
        }
    }
    void setSceneGraph(IceSceneGraph* graph) { mGraph = graph; }

    IceSceneGraph* getSceneGraph() const { return mGraph.get(); }
    const std::vector<IceSOPass::SPtr>& getPasses() const { return mPasses; }

private:
    IceSceneGraph::SPtr mGraph;
    std::vector<IceSOPass::SPtr> mPasses;
};

/// Draws pass-list objects: every pass of the list over the list's graph, then binds the outer pass again
/// so the enclosing walk continues on its own target.
class IceSceneGraph::IceSORendererPassList : public IceSceneGraph::IceSORenderer
{
public:
    IceSORendererPassList() : IceSORenderer(kRendererPassList) {}

    void drawObject(IceSOPass* pass, IceSO& object) override;
};
