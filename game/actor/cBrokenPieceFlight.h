#pragma once

// The arithmetic of a debris burst, apart from the effect work that runs it: how the pieces are scattered at
// the start, where a piece is after t frames of flight, how it bounces off the ground and where it comes to
// rest. Everything here is a pure function of its arguments and the random generator it is given.

#include "engine/core/IceVector3.h"

#include <cstdint>
#include <span>

class IceRand;

/// The launch parameters of a burst, given beside its descriptor.
struct cBrokenPieceScatter
{
    /// Main launch direction; need not be of unit length.
    IceVector3 direction;
    /// Largest launch speed, pixels per frame.
    float speed = 0.0f;
    /// Clamped to [0, 1]: the launch angle deviates by up to spread × π/2 on either side.
    float spread = 0.0f;
    /// Clamped to [0, 1]: speeds lie between speed × (1 − variance) and speed.
    float speedVariance = 0.0f;
    /// When set, the direction is first mirrored on the plane of `normal` and pulled toward the normal.
    bool reflect = false;
    IceVector3 normal;
};

/// One piece as launched: its velocity (pixels per frame) and its start offset from the burst's position.
struct cBrokenPieceLaunch
{
    IceVector3 velocity;
    IceVector3 start;
};

namespace cBrokenPieceFlight
{
/// How many rows of an n-row column the signed fill negates: between a quarter and three quarters of them,
/// at least one. One random draw when there is a choice, none when there is not.
uint32_t negatedCount(uint32_t n, IceRand& rand);

/// Fills `column` (one value a row) with uniform(0, 1) × width and negates the values of `negatedCount` rows
/// picked by a partial shuffle of `order`, which holds a permutation of the row numbers and keeps the
/// shuffle for the next column. `order` and `column` have the same size.
void signedFill(std::span<uint32_t> order, std::span<float> column, float width, IceRand& rand);

/// Launches `out.size()` pieces: angles and speeds spread around the scatter direction, start offsets
/// within ± jitter / 2 (no offset on an axis whose jitter is below 2⁻²³). Nothing is drawn for no pieces.
void scatter(const cBrokenPieceScatter& scatter, float jitterX, float jitterY, IceRand& rand,
             std::span<cBrokenPieceLaunch> out);

/// Where a piece launched with `launch` is `t` frames later under `gravity` (pixels per frame²); z keeps
/// the start's z.
IceVector3 positionAt(const cBrokenPieceLaunch& launch, const IceVector3& gravity, float t);

/// The velocity after a bounce: halfway between the mirrored movement `moved` (this frame's displacement)
/// and straight up, turned by up to ± π/4 × randomness, at a speed between (1 − randomness / 2) × speed and
/// speed. Two random draws: the angle, then the speed.
IceVector3 bounceVelocity(const IceVector3& moved, float speed, float randomness, IceRand& rand);

/// The y of the top edge of the chip that a box bottom at `bottom` has sunk into (the chip holding
/// bottom + 16 rounded toward zero), so a piece that landed can be set on it.
float restingBottom(float bottom);

/// Whether the segment from `from` down to `to` crosses the top edge of `to`'s 16-pixel chip within that
/// chip's column; a segment of no height never does.
bool crossesChipTop(const IceVector3& to, const IceVector3& from);

/// Pieces of an ice block of width × height pixels: 3 up to 256 square pixels, 7 up to 2048, else 13.
uint32_t icePieceCount(float width, float height);
} // namespace cBrokenPieceFlight
