#pragma once

#include "engine/core/IceVector3.h"

#include <cstdint>

class cHitWork;

/// The running scene's player as enemies, bosses and generators read it, fetched anew for every use: the
/// player object can go at any frame.
namespace cEmPlayerView
{
struct cView
{
    cHitWork* work = nullptr;
    /// The middle of the feet.
    IceVector3 position;
    /// The middle of the body box: what enemies aim at.
    IceVector3 bodyCenter;
    /// The middle of the body box where the player's last update began.
    IceVector3 prevBodyCenter;
    /// The body box, standing on `position`.
    float bodyWidth = 0.0f;
    float bodyHeight = 0.0f;
    /// 0 right, 1 left.
    int32_t direction = 0;
    /// False while the player is dying or dead.
    bool active = false;
    bool onGround = false;
};

/// Fills `out` from the running scene's player; false, with `out` empty, without one.
bool look(cView& out);

// The player's geometry against an enemy's points, from the body centre; each answers false (and leaves
// its out value alone) without a player. Whether the player is active is the caller's question.

/// The body centre's x and y less `from`'s.
bool dxFrom(const IceVector3& from, float& dx);
bool dyFrom(const IceVector3& from, float& dy);
/// The body centre lies in front of `x` for `direction` (0 right, 1 left): strictly, or `x` itself too.
bool isInFront(float x, int32_t direction, bool inclusive);
/// The direction that faces the body centre from `x`: 1 (left) when it lies left of `x`, else 0 (also
/// without a player).
int32_t facingFrom(float x);
/// The body centre's x lies between `lo` and `hi`: ends included, or strictly.
bool isXWithin(float lo, float hi, bool inclusive);
/// The body box (x ± half its width, from the feet up its height) overlaps the box of that size centred
/// at `centre`; boxes that only touch do not overlap.
bool overlapsBox(const IceVector3& centre, float width, float height);
/// Where a shot from `from` at `speed` pixels a frame aims to meet a moving player: the body centre moved
/// on by its last frame's movement times the frames the shot needs to reach it, times `share`. The body
/// centre itself for a speed of 0 or less.
bool aimAhead(const IceVector3& from, float speed, float share, IceVector3& out);
} // namespace cEmPlayerView
