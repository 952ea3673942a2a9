#pragma once

// The first stage's own event for the room runner's event factory, and the points of its lower corridor
// the boss-road tests use.

#include "game/event/cEvent01.h"
#include "game/scene/cSceneParams.h"

/// Stage 1's event as a first entry in the story, whatever the scene asked for.
inline cEventBase* makeStageOneEvent(const cSceneStageParams& /*params*/)
{
    // The event keeps the parameters it was made with, so they outlive it.
    static cSceneStageParams stage(1, 0);
    return new cEvent01(stage);
}

/// Where the lower corridor's floor lies, and a point of the boss's first room past the trigger line.
constexpr float kLowerFloorY = 272.0f;
constexpr float kPastTriggerX = 3500.0f;
