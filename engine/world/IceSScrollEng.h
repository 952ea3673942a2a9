#pragma once

// The scroll engine points at the current scene's scroll slot: the scene's scroll map, the loader of its
// map file and the head of its ring of solid bodies.

#include "engine/core/IceShared.h"
#include "engine/core/IceTask.h"
#include "engine/platform/IceResUpdater.h"
#include "engine/world/IceObjAdjust.h"

class IceSScrollEng : public IceTSingleton<IceSScrollEng>
{
public:
    /// One scene's scroll state. The ring head exists from the slot's construction, so the ring always
    /// exists; the map and its loader are null until the stage makes them.
    struct IceScrollSlot
    {
        IceScrollSlot() : ring(new IceObjAdjustRoot()) {}
        /// Releases the ring head, then the loader, then the map.
        ~IceScrollSlot()
        {
            ring.reset();
            loader.reset();
            scroll.reset();
        }
        IceScrollSlot(const IceScrollSlot&) = delete;
        IceScrollSlot& operator=(const IceScrollSlot&) = delete;

        /// The stage's scroll map, a task under scene layer 30.
        IceTask::SPtr scroll;
        /// The loader of the scroll map's file.
        IceResUpdaterLoad::SPtr loader;
        IceObjAdjustRoot::SPtr ring;
    };

    IceSScrollEng() = default;
    ~IceSScrollEng() override = default;

    /// The current scene's slot (borrowed), set by the scene context; null before any scene.
    void setSlot(IceScrollSlot* slot) { mSlot = slot; }
    IceScrollSlot* getSlot() const { return mSlot; }

    /// The current scene's ring head; null when no scene is current.
    IceObjAdjustRoot* getRing() const { return mSlot != nullptr ? mSlot->ring.get() : nullptr; }

private:
    IceScrollSlot* mSlot = nullptr;
};
