#pragma once

// The room-quake monitors of the bosses whose rooms quake (bosses 2, 4 and 7): the stone rain and the
// camera shake, each running for the fight in a task group of the boss and acting while its flag holds.
// The coroutines are cBsWork's (stoneRain, quakeShake); their argument blocks stand here.

#include "engine/core/IceTask.h"
#include "engine/core/IceVector3.h"

#include <functional>

namespace cBsQuake
{
/// Stones start this far above the screen's top edge.
inline constexpr float kStoneRise = 16.0f;
/// The wait before each stone is randomFloat × this many frames.
inline constexpr float kStoneWaitFrames = 30.0f;

/// Arguments of stoneRain. While `holds` answers true: wait randomFloat × 30 frames, then one stone from
/// `drop` at (screen left + spanLeft + randomFloat × spanWidth, screen top + 16, 0): the wait is drawn
/// before the x, and a wait that has begun ends with its stone even when the flag clears meanwhile. The
/// flag is tested again in the next frame, so stones fall one every 1 to 31 frames.
struct IceCoArgsstoneRain : IceTask::IceCoArgs
{
    std::function<bool()> holds;
    /// Makes one stone at the point (the boss's own debris burst).
    std::function<void(const IceVector3& point)> drop;
    float spanLeft = 0.0f;
    float spanWidth = 400.0f;
};

/// Arguments of quakeShake. Every frame while `holds` answers true the camera shakes vertically (amplitude,
/// frames). With a `rumble`, the frames of continuous shaking are counted by the time step and it plays
/// each time they reach `rumbleEvery`, the count starting over then and whenever the flag clears.
struct IceCoArgsquakeShake : IceTask::IceCoArgs
{
    std::function<bool()> holds;
    float amplitude = 0.0f;
    float frames = 0.0f;
    std::function<void()> rumble;
    float rumbleEvery = 0.0f;
};
} // namespace cBsQuake
