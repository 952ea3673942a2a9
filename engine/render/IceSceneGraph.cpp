/*
 * Keeps the draw list as 64 intrusive circular rings, each headed by a sentinel object made with
 * the graph. addToPass relinks an object into the ring of its priority, and drawPass walks the
 * rings in priority order, calling beginPass and endPass only where the renderer index changes. A
 * pass holds its renderers in 16 slots and records its binding, clear and camera commands through
 * the static record helper. The pass-list renderer nests whole walks inside one object: each inner
 * pass is bound, optionally cleared, drawn and transferred, then the outer pass is bound again.
 */
#include "engine/render/IceSceneGraph.h"

#include "engine/render/IceGraCmd.h"

#include <cassert>

// kDefaultClearFlags is written as the literal 3, so this ties it to the two flag bits it must
// equal.
static_assert(IceSceneGraph::IceSOPass::kDefaultClearFlags == (kIceGraClearColour | kIceGraClearDepth),
              "a new pass clears colour and depth");

namespace
{
// The walk's "no renderer yet": one past the last slot.
constexpr int32_t kNoRenderer = IceSceneGraph::kRendererSlotCount;
} // namespace

IceSceneGraph::IceSceneGraph()
{
    for (IceTSharedPointer<IceSO>& sentinel : mSentinels)
    {
        // A fresh IceSO points to itself, so every ring starts empty.
        sentinel = new IceSO();
    }
}

// Each sentinel unlinks itself as it dies; objects still in its ring stay linked to one another and leave
// that ring when they are relinked, unlinked or destroyed.
IceSceneGraph::~IceSceneGraph() = default;

void IceSceneGraph::addToPass(IceSO* object, int32_t priority)
{
    assert(object != nullptr && priority >= 0 && priority < kPriorityCount);
    // Repeats the assert's check so builds without asserts still refuse bad input.
    if (object == nullptr || priority < 0 || priority >= kPriorityCount)
    {
        return;
    }
    // linkBefore expects an unlinked object; unlinking first also means relinking the ring's last
    // object puts it straight back before the sentinel.
    object->unlinkFromPass();
    object->linkBefore(*mSentinels[static_cast<size_t>(priority)]);
}

void IceSceneGraph::drawPass(IceSOPass& pass) const
{
    int32_t current = kNoRenderer;
    for (const IceTSharedPointer<IceSO>& sentinel : mSentinels)
    {
        // The walk ends on returning to the sentinel, which is never drawn.
        for (IceSO* object = sentinel->mNext; object != sentinel.get(); object = object->mNext)
        {
            const int32_t index = object->mRendererIndex;
            IceSORenderer* renderer = pass.getRenderer(index);
            // Skipped objects leave current unchanged, so a run of one renderer continues across
            // them as one batch.
            if (renderer == nullptr || !object->isVisible())
            {
                continue;
            }
            if (index != current)
            {
                if (IceSORenderer* previous = pass.getRenderer(current))
                {
                    previous->endPass(pass);
                }
                renderer->beginPass(pass);
                current = index;
            }
            // An object outside this pass's mask still switches the renderer; for example, a light
            // with mask 4 in a pass with bit 1 ends the sprite run without being drawn.
            if ((object->mPassMask & pass.getPassBit()) != 0)
            {
                renderer->drawObject(&pass, *object);
            }
        }
    }
    // When nothing was drawn, current is still kNoRenderer and no endPass runs.
    if (IceSORenderer* last = pass.getRenderer(current))
    {
        last->endPass(pass);
    }
}

IceSceneGraph::IceSO::~IceSO()
{
    unlinkFromPass();
}

void IceSceneGraph::IceSO::unlinkFromPass()
{
    mPrev->mNext = mNext;
    mNext->mPrev = mPrev;
    // Pointing to itself again makes a second unlink a no-op.
    mPrev = this;
    mNext = this;
}

void IceSceneGraph::IceSO::linkBefore(IceSO& next)
{
    // next.mPrev is read before it is overwritten below.
    mPrev = next.mPrev;
    mNext = &next;
    next.mPrev->mNext = this;
    next.mPrev = this;
}

void IceSceneGraph::IceSORenderer::beginPass(IceSOPass& /*pass*/) {}

void IceSceneGraph::IceSORenderer::endPass(IceSOPass& /*pass*/) {}

IceSceneGraph::IceSOPass::IceSOPass(int32_t passIndex)
    : mPassBit(1u << (static_cast<uint32_t>(passIndex) & 31u))
{
}

void IceSceneGraph::IceSOPass::setRenderer(IceSORenderer* renderer)
{
    if (renderer == nullptr)
    {
        return;
    }
    const int32_t index = renderer->getRendererIndex();
    if (index >= 0 && index < kRendererSlotCount)
    {
        mRenderers[static_cast<size_t>(index)] = renderer;
    }
}

IceSceneGraph::IceSORenderer* IceSceneGraph::IceSOPass::getRenderer(int32_t slot) const
{
    return slot >= 0 && slot < kRendererSlotCount ? mRenderers[static_cast<size_t>(slot)].get() : nullptr;
}

void IceSceneGraph::IceSOPass::createTarget()
{
    mTarget = new IceSGraEng::IceResRTarget();
    // The command stores the size in the resource, so it is built even when nothing records it.
    const IceSGraEng::CmdCreateRTarget create(*mTarget, 0, kTargetSize, kTargetSize);
    record(create);
}

void IceSceneGraph::IceSOPass::bind() const
{
    record(IceSGraEng::CmdSetCurrentDisplay(mDisplay));
    record(IceSGraEng::CmdSetCurrentRTarget(mTarget.get()));
    record(IceSGraEng::CmdSetCissorRect(mScissor.x, mScissor.y, mScissor.width, mScissor.height));
}

void IceSceneGraph::IceSOPass::recordClear() const
{
    record(IceSGraEng::CmdClear(mClearColor.r, mClearColor.g, mClearColor.b, mClearColor.a, mClearDepth,
                                mClearStencil, mClearFlags));
}

void IceSceneGraph::IceSOPass::recordViewProj(const IceSGraEng::IceResShader& shader)
{
    // The product is recomputed only after a setter marks it; the command is recorded on every
    // call.
    if (mViewProjDirty != 0)
    {
        mViewProj = mView.multiply(mProjection);
        mViewProjDirty = 0;
    }
    record(IceSGraEng::CmdSetViewProjMat(shader, mView, mViewProj));
}

void IceSceneGraph::IceSOPass::setProjection(const IceMatrix& projection)
{
    mProjection = projection;
    mViewProjDirty = 1;
}

void IceSceneGraph::IceSOPass::setView(const IceMatrix& view)
{
    mView = view;
    mViewProjDirty = 1;
}

void IceSceneGraph::IceSORendererPassList::drawObject(IceSOPass* outer, IceSO& object)
{
    // Objects in this renderer's slot are taken to be pass lists, whose constructor sets this
    // renderer index.
    auto& list = static_cast<IceSOPassList&>(object);
    const IceSceneGraph* graph = list.getSceneGraph();
    if (graph == nullptr)
    {
        return;
    }
    for (const IceSOPass::SPtr& pass : list.getPasses())
    {
        pass->bind();
        if (pass->isClearEnabled())
        {
            pass->recordClear();
        }
        graph->drawPass(*pass);
        if (pass->isClearEnabled())
        {
            record(IceSGraEng::CmdTransferBuffer());
        }
    }
    if (outer != nullptr)
    {
        // Restores the outer display, target and scissor; the outer clear is not recorded again.
        outer->bind();
    }
}
