#pragma once

// The cell-based move resolver of the hittable work: contact cells gathered from the chips under the edges
// of a move box and from the bodies it meets, the horizontal and vertical passes that keep the box out of
// the chips it newly enters, and the scene queries both resolvers share. World units, y up, 16-pixel chips;
// the box stands on its bottom centre.

#include "engine/core/IceVector3.h"
#include "engine/world/IceObjAdjust.h"
#include "game/actor/cHitWork.h"

#include <cmath>

#include <cstdint>
#include <vector>

class IceScroll;

/// A chip or a solid body the box touches (the hittable work's contact cell). Chips and bodies share the
/// attribute layout of the map: low byte the shape (16 a full block, 1-31 slopes), bit 16 one-way.
using cContactCell = cHitWork::cCell;
using cContactCellList = cHitWork::CellList;

/// Size and sampling of a move box, and the attribute bits it ignores.
using cCellBox = cHitWork::MoveBody;

namespace cCellMove
{
/// Chip side, pixels.
constexpr float kChip = 16.0f;
constexpr uint32_t kShapeMask = cHitWork::kAttrShapeMask;
constexpr uint32_t kShapeSolid = cHitWork::kAttrFullBlock;
/// Chips and bodies with this bit hold a box from above only.
constexpr uint32_t kOneWay = cHitWork::kAttrOneWay;
/// Shapes from here on are never solid.
constexpr uint32_t kShapeNone = 32u;
/// Slack of the one-way segment test at either end of the feet's path.
constexpr float kSegmentTolerance = 1e-5f;
/// The look-ahead column of the horizontal pass: how far ahead of the box, and how many chips it reads at
/// most, from the head down.
constexpr float kAheadDistance = 8.0f;
constexpr int32_t kAheadSteps = 8;
/// The look-ahead column stops after this many empty chips.
constexpr int32_t kAheadEmptyStop = 2;

inline uint32_t shapeOf(uint32_t attr)
{
    return attr & kShapeMask;
}

inline bool isOneWay(uint32_t attr)
{
    return (attr & kOneWay) != 0;
}

/// Inside the solid part of a one-way chip.
inline bool isInOneWay(uint32_t attr)
{
    return isOneWay(attr) && shapeOf(attr) != 0;
}

inline bool isSlope(uint32_t attr)
{
    const uint32_t shape = shapeOf(attr);
    return shape != 0 && shape != kShapeSolid && shape < kShapeNone;
}

inline bool isSolidBlock(uint32_t attr, uint32_t mask)
{
    return shapeOf(attr) == kShapeSolid && (attr & mask) == 0;
}

inline bool isEmptyOrMasked(uint32_t attr, uint32_t mask)
{
    return shapeOf(attr) == 0 || (attr & mask) != 0;
}

/// Down to the chip grid.
inline float snapDown(float v)
{
    return std::floor(v / kChip) * kChip;
}

/// The current scene's scroll map and ring of bodies; null without them.
const IceScroll* currentScroll();
IceObjAdjustRoot* currentRing();

/// The key a work's bodies carry, so queries pass over them.
inline const void* ownerKey(const cHitWork& work)
{
    return static_cast<const IceWorkBase*>(&work);
}

/// Every body of the ring that the box (centre x, y; size w, h) moved by (dx, dy) overlaps, in ring order,
/// with the push that takes the box out of it, until `visit` answers false.
template <class F>
void forEachContact(const IceObjAdjustRoot& ring, const void* key, float x, float y, float w, float h,
                    float dx, float dy, uint32_t mask, F&& visit)
{
    IceVector3 push;
    const IceObjAdjust* start = nullptr;
    while (IceObjAdjust* body = ring.resolveContact(key, start, x, y, w, h, dx, dy, mask, push))
    {
        start = body;
        if (!visit(*body, push))
        {
            return;
        }
    }
}

/// The i-th of samples + 1 points spread over [from, from + length]; one point at `from` with 0 samples.
float samplePoint(float from, float length, int32_t i, int32_t samples);

/// The entry that is the same cell (same body, or for chips the same column and row), or the end.
cContactCellList::iterator findCell(cContactCellList& list, const cContactCell& cell);
cContactCellList::const_iterator findCell(const cContactCellList& list, const cContactCell& cell);

/// The cell of the chip under `point`; false for an empty chip or one sharing a bit with `mask`.
bool getMapCellAt(const IceScroll& scroll, const IceVector3& point, uint32_t mask, cContactCell& out);

/// Adds the chip cells under the leading edges of `box` at `point` for `move`: right or left edge for the
/// sign of move.x (wall on that side), head or feet for the sign of move.y (ceiling or floor). A cell
/// already in the list only gets the flag.
void collectEdgeCells(const IceScroll& scroll, cContactCellList& list, const IceVector3& point,
                      const IceVector3& move, const cCellBox& box);

/// The face, nearest along the move, of the wall cells of `moved` on the side the move goes to (the right for
/// `right`) that `start` does not hold; false, `face` untouched, for none. One-way cells are walls only with
/// `oneWayWalls`.
bool nearestNewWall(const cContactCellList& moved, const cContactCellList& start, bool right, bool oneWayWalls,
                    float& face);

/// Whether the feet going from `feetY` by `dy` (downward) meet a top edge at `top`, with the slack of
/// kSegmentTolerance at both ends of the path.
bool crossesTopEdge(float feetY, float dy, float top);

/// The horizontal pass: `dx` cut so the box at `point` enters no wall chip it was not already in. Sets
/// `wall` when a wall stopped it. One-way chips are never walls, nor are a slope's body (cMapProbe::cWayOut)
/// and the chips buried under it: the collision point climbs those.
float resolveHorizontal(const IceScroll& scroll, const IceVector3& point, float dx, const cCellBox& box,
                        uint8_t& wall);

/// The vertical pass, landing only: for a downward `dy`, the feet placed on the highest floor chip the move
/// newly enters, unless the feet already stand in a floor chip. Sets `floor` when it landed. Upward moves
/// pass unchanged. The feet pass over a slope's body, on which the collision point lands.
float resolveVertical(const IceScroll& scroll, const IceVector3& point, float dy, const cCellBox& box,
                      uint8_t& floor);
} // namespace cCellMove
