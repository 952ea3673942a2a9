#pragma once

#include "engine/core/IceObjParams.h"
#include "engine/core/IceTask.h"

#include <array>
#include <cstdint>

/// One task layer of a scene: the task under which the scene's objects of that layer live, and the transform
/// node that hands them the camera. It runs no coroutine of its own beyond the task's idle main, so it stays
/// until its scene ends it.
class IceSceneTaskRoot : public IceTask, public IceObjParams
{
public:
    using SPtr = IceTSharedPointer<IceSceneTaskRoot>;

    /// Task layers of a scene. The engine itself places objects on layers 2, 6 and 10, the stage's scroll
    /// map on 30 and the set layers on 31, which run after every object layer.
    static constexpr int32_t kLayerCount = 32;
    using Layers = std::array<SPtr, kLayerCount>;

    IceSceneTaskRoot() = default;
    ~IceSceneTaskRoot() override = default;

    /// Builds the 32 layer roots of a scene in layer order: each takes `camera` (borrowed; null for none) as
    /// its transform parent, replaces the root held in its slot of `layers` and is attached as the last
    /// child of `parent`, so the layers run in order after the parent's earlier children.
    static void createLayers(IceTask& parent, IceObjParams* camera, Layers& layers);
};
