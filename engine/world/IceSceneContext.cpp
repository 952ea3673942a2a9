#include "engine/world/IceSceneContext.h"

#include "engine/core/IceMatrix.h"
#include "engine/core/IceNameHash.h"
#include "engine/core/IceObjParams.h"
#include "engine/core/IceTask.h"
#include "engine/core/IceVariant.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceResSetData.h"
#include "engine/world/IceSetLayer.h"

#include <algorithm>
#include <cassert>

namespace
{
bool isLayerIndex(int32_t layer)
{
    return layer >= 0 && layer < IceSceneContext::kLayerCount;
}

/// How far `v` lies beyond ±half; 0 inside or on the border.
float beyond(float v, float half)
{
    if (v < -half)
    {
        return -v - half;
    }
    if (v > half)
    {
        return v - half;
    }
    return 0.0f;
}
} // namespace

IceSceneContext::IceSceneContext()
{
    for (IceJSONValue::SPtr& tree : mValueTrees)
    {
        tree = new IceJSONValue(IceVariant(), IceVariant());
    }
}

IceSceneContext::~IceSceneContext()
{
    // Engines still pointing here would dangle once the scene is gone; clearing them first also keeps the
    // works that die below from reaching a half-destroyed context.
    IceSSceneContext::forget(*this);
    // The members then go in reverse order of declaration: value trees, set layers, layer tasks, placement
    // loader, scroll slot, hit groups.
}

void IceSceneContext::createLayerTasks(IceTask& parent, IceSceneGraph* graphA, IceSceneGraph* graphB,
                                       IceObjParams* root, float width, float height)
{
    mGraphA = graphA;
    mGraphB = graphB;
    mRoot = root;
    mHitTables.hitRoot = root;
    mVisibleWidth = width;
    mVisibleHeight = height;
    IceSceneTaskRoot::createLayers(parent, root, mLayers);
}

IceTaskNode* IceSceneContext::getLayerTask(int32_t layer)
{
    return getLayer(layer);
}

IceObjParams* IceSceneContext::getLayerParams(int32_t layer)
{
    return getLayer(layer);
}

uint32_t IceSceneContext::getAdjustAttrAt(const void* ownerKey, const IceVector3& point) const
{
    // A box of size 0 at the point overlaps exactly the bodies that contain it.
    const IceObjAdjustRoot* ring = mScroll.ring.get();
    const IceObjAdjust* body =
        ring != nullptr ? ring->findOverlap(ownerKey, point.x, point.y, 0.0f, 0.0f, 0) : nullptr;
    return body != nullptr ? body->getAttribute() : 0;
}

IceSceneTaskRoot* IceSceneContext::getLayer(int32_t layer) const
{
    assert(isLayerIndex(layer));
    return isLayerIndex(layer) ? mLayers[static_cast<size_t>(layer)].get() : nullptr;
}

IceSSceneContext::~IceSSceneContext()
{
    if (mCurrent != nullptr && IceWorkBase::getLayerHost() == mCurrent)
    {
        IceWorkBase::setLayerHost(nullptr);
    }
    if (mCurrent != nullptr && IceWorkBase::getSolidBodies() == mCurrent)
    {
        IceWorkBase::setSolidBodies(nullptr);
    }
}

IceSceneContext* IceSSceneContext::current()
{
    const IceSSceneContext* service = instance();
    return service != nullptr ? service->mCurrent : nullptr;
}

void IceSSceneContext::setCurrent(IceSceneContext* context)
{
    mCurrent = context;
    if (IceSSetEng* set = IceSSetEng::instance())
    {
        set->setSetData(context != nullptr ? &context->getSetData() : nullptr);
    }
    if (IceSHitEng* hit = IceSHitEng::instance())
    {
        hit->setTables(context != nullptr ? &context->getHitTables() : nullptr);
    }
    if (IceSScrollEng* scroll = IceSScrollEng::instance())
    {
        scroll->setSlot(context != nullptr ? &context->getScrollSlot() : nullptr);
    }
    IceWorkBase::setSolidBodies(context);
    // A scene still being built has no layers yet; until it has, works attach nowhere rather than to null.
    IceWorkBase::setLayerHost(context != nullptr && context->hasLayerTasks() ? context : nullptr);
}

void IceSSceneContext::forget(IceSceneContext& context)
{
    if (IceSSceneContext* service = instance(); service != nullptr && service->mCurrent == &context)
    {
        service->mCurrent = nullptr;
    }
    if (IceSSetEng* set = IceSSetEng::instance();
        set != nullptr && set->getSetData() == &context.getSetData())
    {
        set->setSetData(nullptr);
    }
    if (IceSHitEng* hit = IceSHitEng::instance();
        hit != nullptr && hit->getTables() == &context.getHitTables())
    {
        hit->setTables(nullptr);
    }
    if (IceSScrollEng* scroll = IceSScrollEng::instance();
        scroll != nullptr && scroll->getSlot() == &context.getScrollSlot())
    {
        scroll->setSlot(nullptr);
    }
    if (IceWorkBase::getLayerHost() == &context)
    {
        IceWorkBase::setLayerHost(nullptr);
    }
    if (IceWorkBase::getSolidBodies() == &context)
    {
        IceWorkBase::setSolidBodies(nullptr);
    }
}

IceObjParams* IceSSceneContext::getLayerParams(int32_t layer) const
{
    return mCurrent != nullptr ? mCurrent->getLayerParams(layer) : nullptr;
}

float IceSSceneContext::distanceOutsideScreen(const IceVector3& point) const
{
    if (mCurrent == nullptr)
    {
        return 0.0f;
    }
    const IceObjParams* root = mCurrent->getRootTransform();
    const IceVector3 p = root != nullptr ? root->getLocalMatrix().transformCoord(point) : point;
    return std::max(beyond(p.x, mCurrent->getVisibleWidth() * 0.5f),
                    beyond(p.y, mCurrent->getVisibleHeight() * 0.5f));
}

IceTask* IceSSceneContext::enterSetLayer(uint32_t nameHash, IceTask* layer)
{
    if (mCurrent == nullptr || layer == nullptr)
    {
        return nullptr;
    }
    // A layer entered under the same name before stays in the task tree until it ends by itself.
    mCurrent->getSetLayers()[nameHash] = layer;
    if (IceSceneTaskRoot* parent = mCurrent->getLayer(IceSceneContext::kSetLayer))
    {
        parent->addChildTask(layer);
    }
    return layer;
}

IceTask* IceSSceneContext::createSetLayer(std::string_view name, float spawnMargin, float despawnMargin)
{
    if (mCurrent == nullptr)
    {
        return nullptr;
    }
    const IceSSetEng::SetDataSlot& loader = mCurrent->getSetData();
    // Only the placement loader stores itself in the set-data slot.
    const auto* data = loader ? dynamic_cast<const IceResSetData*>(loader->resource()) : nullptr;
    IceTask::SPtr layer =
        IceSetLayer::createByName(data, mCurrent->getVisibleWidth(), mCurrent->getVisibleHeight(), name,
                                  spawnMargin, despawnMargin, mCurrent->getRootTransform());
    return layer ? enterSetLayer(IceNameHash(name), layer.get()) : nullptr;
}

void IceSSceneContext::removeSetLayer(std::string_view name)
{
    if (mCurrent == nullptr)
    {
        return;
    }
    IceSceneContext::SetLayers& layers = mCurrent->getSetLayers();
    const auto it = layers.find(IceNameHash(name));
    if (it == layers.end())
    {
        return;
    }
    // The map's pointer keeps the layer alive through the detach; erasing it then releases the layer.
    it->second->detach();
    layers.erase(it);
}

IceTask* IceSSceneContext::getSetLayer2() const
{
    if (mCurrent == nullptr)
    {
        return nullptr;
    }
    static constexpr uint32_t kLayer2 = IceNameHash("Layer2");
    const IceSceneContext::SetLayers& layers = mCurrent->getSetLayers();
    const auto it = layers.find(kLayer2);
    return it != layers.end() ? it->second.get() : nullptr;
}
