#pragma once

// The map side of the cell-based move resolver: contact cells gathered from the chips under the edges of a
// move box, and the horizontal and vertical passes that keep the box out of the chips they newly enter.
// World units, y up, 16-pixel chips; the box stands on its bottom centre.

#include "engine/core/IceVector3.h"
#include "game/actor/cHitWork.h"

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
/// Where a box pushed out of a chip's left or bottom side ends: just outside it.
constexpr float kJustOutside = 1.0f / 256.0f;
constexpr uint32_t kShapeMask = 0xFFu;
constexpr uint32_t kShapeSolid = 16u;
/// Chips and bodies with this bit hold a box from above only.
constexpr uint32_t kOneWay = 0x10000u;
/// Slack of the one-way segment test at either end of the feet's path.
constexpr float kSegmentTolerance = 1e-5f;
/// The look-ahead column of the horizontal pass: how far ahead of the box, and how many chips it reads at
/// most, from the head down.
constexpr float kAheadDistance = 8.0f;
constexpr int32_t kAheadSteps = 8;
/// The look-ahead column stops after this many empty chips.
constexpr int32_t kAheadEmptyStop = 2;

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

/// Whether the feet going from `feetY` by `dy` (downward) meet a top edge at `top`, with the slack of
/// kSegmentTolerance at both ends of the path.
bool crossesTopEdge(float feetY, float dy, float top);

/// The horizontal pass: `dx` cut so the box at `point` enters no wall chip it was not already in. Sets
/// `wall` when a wall stopped it. One-way chips are never walls.
float resolveHorizontal(const IceScroll& scroll, const IceVector3& point, float dx, const cCellBox& box,
                        uint8_t& wall);

/// The vertical pass, landing only: for a downward `dy`, the feet placed on the highest floor chip the move
/// newly enters, unless the feet already stand in a floor chip. Sets `floor` when it landed. Upward moves
/// pass unchanged.
float resolveVertical(const IceScroll& scroll, const IceVector3& point, float dy, const cCellBox& box,
                      uint8_t& floor);
} // namespace cCellMove
