#pragma once

// The movers bosses share beyond the actor's plain curves: the bob about a base height, the eased cubic
// Bezier, and the straight and Hermite moves of a point (a part's base point, or a boss's position). The
// coroutines are cBsCommonBaseWork's (sinMove, bezier3CurveC, lerp, hermite); their argument blocks and
// arithmetic stand here.

#include "engine/core/IceTask.h"
#include "engine/core/IceVector3.h"

#include <algorithm>

namespace cBsMove
{
/// The bob: 4 pixels up and down about the base height, one period per 128 frames.
inline constexpr float kBobAmplitude = 4.0f;
inline constexpr float kBobPhaseStep = 0.049087387f;
inline constexpr float kFullTurn = 6.2831855f;

/// The cubic Hermite curve from `from` (slope `fromSlope`) to `to` (slope `toSlope`) at s in [0, 1]; the
/// slopes are per unit of s.
constexpr float hermite(float from, float fromSlope, float to, float toSlope, float s)
{
    const float s2 = s * s;
    const float s3 = s2 * s;
    return (2.0f * s3 - 3.0f * s2 + 1.0f) * from + (3.0f * s2 - 2.0f * s3) * to + (s3 - 2.0f * s2 + s) * fromSlope +
           (s3 - s2) * toSlope;
}

/// elapsed / duration, clamped to [0, 1]; 1 for a duration that is not positive.
constexpr float progress(float elapsed, float duration)
{
    return duration > 0.0f ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 1.0f;
}

/// Whether the bob starts from the phase the boss keeps (the caller resets it when it wants) or from 0.
enum class cBobPhase
{
    kKeep,
    kReset,
};

/// Arguments of sinMove: the bob lasts about 2 × `duration` frames about `baseY`; only y is written.
struct IceCoArgssinMove : IceTask::IceCoArgs
{
    IceCoArgssinMove(float d, float base, cBobPhase p) : duration(d), baseY(base), phase(p) {}
    float duration;
    float baseY;
    cBobPhase phase;
};

/// Arguments of bezier3CurveC: the curve p0-p3, its duration in frames and the slopes of its easing at the
/// start and the end (frames of curve time per unit of progress; duration for both is an even pace).
struct IceCoArgsbezier3CurveC : IceTask::IceCoArgs
{
    IceVector3 p0;
    IceVector3 p1;
    IceVector3 p2;
    IceVector3 p3;
    float duration = 0.0f;
    float startSlope = 0.0f;
    float endSlope = 0.0f;
};

/// The point lerp and hermite move, and the elapsed time they count.
struct cPoint
{
    /// The point; null moves the work's own position.
    IceVector3* field = nullptr;
    /// Elapsed frames, shared by the movers of one part so that a new move restarts it; null keeps the
    /// mover's own.
    float* elapsed = nullptr;
};

/// Arguments of lerp and hermite: from `start` to `end` over `duration` frames (x and y; z is set with the
/// end point), Hermite-eased with the two scalar tangents (applied to x and y alike) or straight.
struct IceCoArgsmovePoint : IceTask::IceCoArgs
{
    cPoint point;
    IceVector3 start;
    float startTangent = 0.0f;
    IceVector3 end;
    float endTangent = 0.0f;
    float duration = 0.0f;
    bool eased = false;
};
struct IceCoArgslerp : IceCoArgsmovePoint
{
    IceCoArgslerp(cPoint p, const IceVector3& from, const IceVector3& to, float frames)
    {
        point = p;
        start = from;
        end = to;
        duration = frames;
    }
};
struct IceCoArgshermite : IceCoArgsmovePoint
{
    IceCoArgshermite(cPoint p, const IceVector3& from, float fromTangent, const IceVector3& to, float toTangent,
                     float frames)
    {
        point = p;
        start = from;
        startTangent = fromTangent;
        end = to;
        endTangent = toTangent;
        duration = frames;
        eased = true;
    }
};
} // namespace cBsMove
