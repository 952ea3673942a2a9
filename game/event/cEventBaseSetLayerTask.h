#pragma once

#include "engine/core/IceVariant.h"
#include "engine/world/IceScroll.h"
#include "game/event/cEventBase.h"

#include <cstdint>

/// The task a set-layer grid makes while the camera is in a room: it retires the slot's previous layer and
/// its objects and loads the layer of the room's number ("Layer" followed by it), then settles the load with
/// the event. Its load is settled exactly once, also when the task goes before the layer is ready (the
/// camera left the room, or the scroll map went away), so a stage's set-up never waits for a load that no
/// task will finish.
class cEventBaseSetLayerTask : public IceScroll::IceMapTask
{
public:
    cEventBaseSetLayerTask(IceScroll* scroll, cEventBase::cSetLayerControl* control, uint8_t code);
    ~cEventBaseSetLayerTask() override;

    bool main(IceContext& ctx, IceContext::Stack& st) override;

    const IceVariant& getLayerName() const { return mLayerName; }
    cEventBase::cSetLayerControl* getControl() const { return mControl.get(); }

private:
    /// Lowers the owner's count for this task's load, once.
    void settle();

    IceScroll* mScroll;
    /// Held so that the slot outlives the tasks of a scroll map that outlives the event.
    cEventBase::cSetLayerControl::SPtr mControl;
    IceVariant mLayerName;
    bool mLoadRaised = false;
    bool mSettled = false;
};
