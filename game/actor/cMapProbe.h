#pragma once

// Probes of the scroll map that movement and the families use to find walls, ground and ceilings near a
// point, and the attribute probes around a move box. World units, y up, 16-pixel chips. Chips with any bit
// of a mask are treated as empty.

#include "engine/core/IceVector3.h"
#include "game/actor/cCellMove.h"

#include <cstdint>

class IceScroll;

namespace cMapProbe
{
/// How far the wall scans reach to each side, and the ground scan below the point's chip, pixels.
constexpr float kWallScanReach = 400.0f;
constexpr float kGroundScanReach = 240.0f;

/// The attribute of the chip under `point` as the map defines it, whether or not the point lies in a
/// slope's solid part; 0 for shapes that are never solid.
uint32_t chipAttrRaw(const IceScroll& scroll, const IceVector3& point);

/// The x of the nearest wall face to the left of `point` within kWallScanReach; `found` 0 and the point's x
/// when the point is inside a wall or none is in reach. One-way chips are never walls.
float findWallLeft(const IceScroll& scroll, const IceVector3& point, uint32_t mask, uint8_t& found);
/// The mirror of findWallLeft: the left face of the nearest wall to the right.
float findWallRight(const IceScroll& scroll, const IceVector3& point, uint32_t mask, uint8_t& found);
/// The y of the ground surface at or below `point` (above it when the point is buried) within
/// kGroundScanReach; one-way chips count. `found` 0 and the point's y when there is none.
float findGround(const IceScroll& scroll, const IceVector3& point, uint32_t mask, uint8_t& found);
/// Just below the lower face of the first chip above `point` within `chipsUp` chips; from inside a block,
/// just below the top of the block column within `chipsDown` chips. `found` 0 and the point's y for none.
float findCeiling(const IceScroll& scroll, const IceVector3& point, uint32_t mask, int32_t chipsDown,
                  int32_t chipsUp, uint8_t& found);

/// The box variants: the probes at the box's samples, the nearest result of those that found something,
/// the point's coordinate when none did.
float findWallLeftOfBox(const IceScroll& scroll, const IceVector3& point, const cCellBox& box);
float findWallRightOfBox(const IceScroll& scroll, const IceVector3& point, const cCellBox& box);
float findGroundUnderBox(const IceScroll& scroll, const IceVector3& point, const cCellBox& box,
                         uint8_t& found);
float findCeilingOverBox(const IceScroll& scroll, const IceVector3& point, const cCellBox& box,
                         int32_t chipsDown, int32_t chipsUp, uint8_t& found);

/// The way out of the solid chips at a point along one axis, and whether it leaves through a slope: the
/// chips buried under a slope's surface belong to the slope as its own solid part does. Only the collision
/// point meets a slope; the edges of a box pass over it.
struct cWayOut
{
    /// Pixels to the first free point, signed along the axis; 0 when the point is free.
    float distance = 0.0f;
    bool throughSlope = false;
};
/// Against a horizontal move: toward −x for a move to the right, toward +x for one to the left.
cWayOut wayOutBack(const IceScroll& scroll, const IceVector3& point, bool right, uint32_t mask);
/// Upward, the way feet leave the ground they stand in.
cWayOut wayOutUp(const IceScroll& scroll, const IceVector3& point, uint32_t mask);

/// What the collision point met on a horizontal step.
struct cPointStep
{
    uint8_t wallAhead = 0;
    uint8_t wallBehind = 0;
    uint8_t floor = 0;
    bool passedOneWay = false;
};
/// The collision point's horizontal step by `dx` (not 0) over the map, moving `point`: up a slope rising
/// ahead; forward out of a slope falling ahead; back out of a block entered from free space, or up onto it
/// (and onto a slope above it) from a solid column; through one-way chips. With `stand` and no wall ahead it
/// follows a slope descending ahead instead of stepping off it. A point that does not `meetChips` (a box
/// hanging from the ceiling it stands in) only follows.
cPointStep stepOverMap(const IceScroll& scroll, IceVector3& point, float dx, uint32_t mask, bool stand,
                       bool meetChips);

/// Answers the attribute of whatever lies at a point (a chip, a body), 0 for nothing.
class cAttrSource
{
public:
    virtual ~cAttrSource() = default;
    virtual uint32_t attrAt(const IceVector3& point, uint32_t mask) const = 0;
};

/// The chips of a scroll map as an attribute source.
class cMapAttrSource final : public cAttrSource
{
public:
    explicit cMapAttrSource(const IceScroll& scroll) : mScroll(scroll) {}
    uint32_t attrAt(const IceVector3& point, uint32_t mask) const override;

private:
    const IceScroll& mScroll;
};

/// The sides of a box the attribute probes look at.
enum class cSide
{
    kLeft,
    kRight,
    kTop,
    kBottom,
};

/// The attribute just outside one side of the box at `point`: first the point itself moved 1/256 out
/// (left, right, bottom), any non-empty attribute; then the first full block among the samples along that
/// side; 0 otherwise and for 0 samples. The top looks at the sampled row only.
uint32_t attrAtSide(const cAttrSource& source, const IceVector3& point, const cCellBox& box, cSide side);
/// The OR of the attributes at (hSamples + 1) × (vSamples + 1) points over the box; 0 when either count is 0.
uint32_t attrInBox(const cAttrSource& source, const IceVector3& point, const cCellBox& box);
} // namespace cMapProbe
