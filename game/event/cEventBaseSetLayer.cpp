// Set layers by room: the slots' controls and the tasks the set-layer grids make.

#include "game/event/cEventBaseSetLayerTask.h"

#include "engine/core/IceCoroutine.h"
#include "engine/world/IceSceneContext.h"
#include "engine/world/IceSetLayer.h"
#include "engine/render/IceSceneTaskRoot.h"

#include <cassert>
#include <cstdio>

namespace
{
/// Spawn margins beyond the screen edge, pixels: the third layer holds objects seen from far away.
constexpr float kSpawnMargin = 128.0f;
constexpr float kFarSpawnMargin = 2048.0f;
// Only a layer with exactly this name gets kFarSpawnMargin in load.
constexpr const char* kFarLayerName = "Layer3";
constexpr float kRemoveMargin = 32.0f;
} // namespace

// Removes the slot's previous layer from the scene context and raises the owner's pending count.
// It then asks the scene context for the new layer. The result is held only as pending until
// commit. It is null when there is no scene context, or when the created task is not an
// IceSetLayer.
IceSetLayer* cEventBase::cSetLayerControl::load(const IceVariant& name)
{
    if (mCurrentName.length() != 0)
    {
        // Loading the same name again also drops the committed layer before it is removed.
        if (mCurrentName.equals(name.getText()))
        {
            mCurrentLayer.reset();
        }
        if (IceSSceneContext* scenes = IceSSceneContext::instance())
        {
            scenes->removeSetLayer(mCurrentName.getText());
        }
    }
    mCurrentName = name;
    if (mOwner != nullptr)
    {
        // The count goes up before the request, and the task that called load lowers it again in
        // settle.
        mOwner->raisePendingSetLayers();
    }
    IceSetLayer* layer = nullptr;
    if (IceSSceneContext* scenes = IceSSceneContext::instance())
    {
        const float margin = name.equals(kFarLayerName) ? kFarSpawnMargin : kSpawnMargin;
        IceTask* task = scenes->createSetLayer(name.getText(), margin, kRemoveMargin);
        layer = dynamic_cast<IceSetLayer*>(task);
        if (task != nullptr && layer == nullptr)
        {
            std::fprintf(stderr, "game: set layer \"%s\" is not a set layer; the slot stays empty.\n",
                         name.getText());
        }
    }
    mPendingLayer = layer;
    return layer;
}

// Does nothing while no layer has been committed, as on the first room entered.
void cEventBase::cSetLayerControl::retire()
{
    if (!mCurrentLayer)
    {
        return;
    }
    mCurrentLayer->removeAll(false);
    // Objects a layer no longer keeps (ones that were handed on, or outlived their entry) carry its tag too.
    cEventBase::removeTaggedObjects(mCurrentLayer->nameHash(), false);
}

// Promotes the pending layer even when it is null, so a failed load leaves the slot empty.
void cEventBase::cSetLayerControl::commit()
{
    mCurrentLayer = mPendingLayer;
    mPendingLayer.reset();
}

void cEventBase::raisePendingSetLayers()
{
    ++mPendingSetLayers;
}

void cEventBase::settlePendingSetLayer()
{
    // The assert catches a double settle in debug builds. The if keeps the count from dropping
    // below zero when asserts are off.
    assert(mPendingSetLayers > 0 && "a set-layer load settled twice");
    if (mPendingSetLayers > 0)
    {
        --mPendingSetLayers;
    }
}

IceTask* cEventBase::createSetLayerTask(IceScroll::IceMapTaskLayer& /*layer*/, IceScroll& scroll,
                                        uintptr_t user, uint8_t code)
{
    // user is the control's address, as registered by setRoomSetLayerTable. A user of 0 makes no
    // task.
    auto* control = reinterpret_cast<cSetLayerControl*>(user);
    if (control == nullptr)
    {
        return nullptr;
    }
    return new cEventBaseSetLayerTask(&scroll, control, code);
}

cEventBaseSetLayerTask::cEventBaseSetLayerTask(IceScroll* scroll, cEventBase::cSetLayerControl* control,
                                               uint8_t code)
    : IceScroll::IceMapTask(code), mScroll(scroll), mControl(control)
{
    // A code of 3 gives "Layer3", the name that load compares with kFarLayerName.
    mLayerName.format("Layer%u", static_cast<unsigned>(code));
}

cEventBaseSetLayerTask::~cEventBaseSetLayerTask()
{
    settle();
}

// Only a task whose load was raised lowers the count, and only once. This holds whether main
// reaches its end or the task is destroyed first.
void cEventBaseSetLayerTask::settle()
{
    if (!mLoadRaised || mSettled)
    {
        return;
    }
    mSettled = true;
    if (cEventBase* owner = mControl->getOwner())
    {
        owner->settlePendingSetLayer();
    }
}

bool cEventBaseSetLayerTask::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceTSharedPointer<IceSetLayer> layer;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Nothing is retired or loaded while the owner reports the camera catching up. Without an
    // owner the task goes straight on.
    while (mControl->getOwner() != nullptr && mControl->getOwner()->isCameraCatchingUp())
    {
        ICE_CO_YIELD();
    }
    mControl->retire();
    lo->layer = mControl->load(mLayerName);
    // Set right after load raised the count, so from here on the destructor also settles it.
    mLoadRaised = true;
    // A null layer skips the wait and is committed as an empty slot.
    if (lo->layer)
    {
        while (!lo->layer->isLoaded())
        {
            ICE_CO_YIELD();
        }
    }
    mControl->commit();
    settle();
    ICE_CO_FINISH();
}
