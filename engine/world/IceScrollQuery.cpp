// The collision queries of the scroll map: what lies under a point of layer 0, how far a point must move to
// leave its solid chips, and which area a point is in. Movement code calls them many times a frame, so they
// read the chip numbers and the attribute table in place and allocate nothing.

#include "engine/world/IceScroll.h"

#include <algorithm>
#include <limits>

namespace
{
using View = IceResScroll::IceMapView;

/// Where the probes stop when they leave a chip downward or leftward: just outside it, in the neighbour.
constexpr float kJustOutside = 1.0f / 256.0f;

/// The slope shapes 1-15 rise to the right; 17-31 are their mirror images.
constexpr uint32_t kFirstFalling = IceScroll::kShapeSolid + 1;

/// The surface of a rising slope at in-chip x e over a chip b pixels high: ((base × b) >> baseShift) + (e >> step).
/// A shallow slope is cut into pieces stacked at eighths, quarters or halves of the chip, hence the bases.
struct SlopeRow
{
    int32_t base;
    int32_t baseShift;
    int32_t step;
};
constexpr SlopeRow kSlopes[kFirstFalling - 1] = {
    {0, 0, 0}, // shape 0 is empty and never looked up
    {0, 0, 0}, {0, 0, 1}, {1, 1, 1}, {0, 0, 2}, {1, 2, 2}, {1, 1, 2}, {3, 2, 2}, {0, 0, 3},
    {1, 3, 3}, {1, 2, 3}, {3, 3, 3}, {1, 1, 3}, {5, 3, 3}, {6, 3, 3}, {7, 3, 3},
};

/// A chip and the position inside it, along one axis.
struct Cell
{
    int32_t index;
    int32_t inside;
};

/// Whole pixels toward zero. Past ±2^30 a point lies beyond every map edge anyway; holding it there keeps the
/// conversion defined.
int32_t wholePixels(float v)
{
    constexpr float kLimit = 1073741824.0f;
    return v == v ? static_cast<int32_t>(std::clamp(v, -kLimit, kLimit)) : 0;
}

/// Truncating division, so a point just left of or below the map keeps its negative remainder in chip 0;
/// further out it takes the first chip's near side, past the far edge the last chip's far side.
Cell cellOf(float v, int32_t side, int32_t count)
{
    const int32_t whole = wholePixels(v);
    Cell cell{whole / side, whole % side};
    if (cell.index < 0)
    {
        return {0, 0};
    }
    if (cell.index >= count)
    {
        return {count - 1, side - 1};
    }
    return cell;
}

/// The solid part of a chip along the probe's axis: below `boundary` (low) or from it on (high).
struct Surface
{
    int32_t boundary;
    bool low;

    bool solid(int32_t inside) const { return low ? inside < boundary : inside >= boundary; }
};

/// A solid square along a probe: so full that the plus probes always leave it at its far side and the minus
/// probes at its near side.
constexpr Surface kSquarePlus{std::numeric_limits<int32_t>::min(), false};
constexpr Surface kSquareMinus{std::numeric_limits<int32_t>::max(), true};

/// A slope seen along y at in-chip x `e`: solid up to and including its surface height.
Surface slopeAlongY(uint32_t shape, int32_t e, int32_t h)
{
    const bool falling = shape >= kFirstFalling;
    const SlopeRow& row = kSlopes[falling ? shape - IceScroll::kShapeSolid : shape];
    const int32_t q = falling ? h - 1 - e : e;
    return {((row.base * h) >> row.baseShift) + (q >> row.step) + 1, true};
}

/// A slope seen along x at in-chip y `g`: the inverse of its surface, solid right of it when rising and left
/// of it when falling.
Surface slopeAlongX(uint32_t shape, int32_t g, int32_t w, int32_t h)
{
    const bool falling = shape >= kFirstFalling;
    const SlopeRow& row = kSlopes[falling ? shape - IceScroll::kShapeSolid : shape];
    const int32_t x = (g - ((row.base * h) >> row.baseShift)) * (1 << row.step);
    return falling ? Surface{w - x, true} : Surface{x, false};
}

bool isSlope(uint32_t shape)
{
    return shape != IceScroll::kShapeEmpty && shape != IceScroll::kShapeSolid && shape < IceScroll::kShapeNone;
}

/// The layer that carries collision: the first of the file, whatever its draw order.
const IceScroll::IceLayer* collisionLayer(const IceScroll& scroll)
{
    return scroll.getLayers().empty() ? nullptr : scroll.getLayers().front().get();
}

uint32_t attrAt(const View& map, const IceScroll::IceLayer& layer, int32_t column, int32_t row)
{
    return map.chipAttr(layer.getChip(column, row));
}

float finish(float distance, uint8_t& moved)
{
    moved = distance != 0.0f ? 1 : 0;
    return distance;
}

/// The scan shared by the four probes. It walks chip by chip along one axis, at most two blocks far, and
/// stops at the first chip that is empty, masked or leaves the point outside its solid part.
float probe(const IceScroll& scroll, const IceVector3& point, bool alongY, bool plus, uint32_t stopMask,
            uint8_t& moved)
{
    moved = 0;
    const IceScroll::IceLayer* layer = collisionLayer(scroll);
    if (layer == nullptr)
    {
        return 0.0f;
    }
    const View& map = scroll.getMap();
    const int32_t w = map.chipWidth();
    const int32_t h = map.chipHeight();
    const int32_t side = alongY ? h : w;
    const int32_t count = alongY ? layer->getHeight() : layer->getWidth();
    const Cell fixed = alongY ? cellOf(point.x, w, layer->getWidth()) : cellOf(point.y, h, layer->getHeight());
    const int32_t limit = 2 * (alongY ? map.blockHeight() : map.blockWidth());
    const float start = alongY ? point.y : point.x;
    float c = start;
    for (int32_t i = 0; i < limit; ++i)
    {
        const Cell cell = cellOf(c, side, count);
        const uint32_t attr = alongY ? attrAt(map, *layer, fixed.index, cell.index)
                                     : attrAt(map, *layer, cell.index, fixed.index);
        const uint32_t shape = attr & IceScroll::kShapeMask;
        if ((attr & stopMask) != 0 || shape == IceScroll::kShapeEmpty)
        {
            return finish(c - start, moved);
        }
        if (shape >= IceScroll::kShapeNone)
        {
            // Not solid, yet no way out of it either: the scan stays put and runs out its limit.
            continue;
        }
        const Surface surface = shape == IceScroll::kShapeSolid ? (plus ? kSquarePlus : kSquareMinus)
                                : alongY                        ? slopeAlongY(shape, fixed.inside, h)
                                                                : slopeAlongX(shape, fixed.inside, w, h);
        const bool solid = surface.solid(cell.inside);
        const int32_t origin = cell.index * side;
        if (plus && solid && !surface.low)
        {
            c = static_cast<float>(origin + side);
            continue;
        }
        if (!plus && solid && surface.low)
        {
            c = static_cast<float>(origin) - kJustOutside;
            continue;
        }
        // The point leaves this chip through its surface, or is not in its solid part at all.
        if (solid)
        {
            c = plus ? static_cast<float>(origin + surface.boundary)
                     : static_cast<float>(origin + surface.boundary) - kJustOutside;
        }
        return finish(c - start, moved);
    }
    return 0.0f;
}
} // namespace

uint32_t IceScroll::getChipAttr(const IceVector3& point) const
{
    const IceLayer* layer = collisionLayer(*this);
    if (layer == nullptr)
    {
        return 0;
    }
    const Cell column = cellOf(point.x, mMap.chipWidth(), layer->getWidth());
    const Cell row = cellOf(point.y, mMap.chipHeight(), layer->getHeight());
    const uint32_t attr = attrAt(mMap, *layer, column.index, row.index);
    const uint32_t shape = attr & kShapeMask;
    if (shape >= kShapeNone)
    {
        return 0;
    }
    if (isSlope(shape) && !slopeAlongY(shape, column.inside, mMap.chipHeight()).solid(row.inside))
    {
        return attr & ~kShapeMask;
    }
    return attr;
}

float IceScroll::probeSolidPlusY(const IceVector3& point, uint32_t stopMask, uint8_t& moved) const
{
    return probe(*this, point, true, true, stopMask, moved);
}

float IceScroll::probeSolidMinusY(const IceVector3& point, uint32_t stopMask, uint8_t& moved) const
{
    return probe(*this, point, true, false, stopMask, moved);
}

float IceScroll::probeSolidPlusX(const IceVector3& point, uint32_t stopMask, uint8_t& moved) const
{
    return probe(*this, point, false, true, stopMask, moved);
}

float IceScroll::probeSolidMinusX(const IceVector3& point, uint32_t stopMask, uint8_t& moved) const
{
    return probe(*this, point, false, false, stopMask, moved);
}

uint8_t IceScroll::getAreaCode(const IceVector3& point) const
{
    const int32_t blockWidth = mMap.blockWidth() * mMap.chipWidth();
    const int32_t blockHeight = mMap.blockHeight() * mMap.chipHeight();
    if (blockWidth <= 0 || blockHeight <= 0)
    {
        return 0;
    }
    // An empty grid clamps to cell 0, which the map answers with 0.
    const int32_t column = std::max(0, std::min(wholePixels(point.x) / blockWidth, mMap.areaWidth() - 1));
    const int32_t row = std::max(0, std::min(wholePixels(point.y) / blockHeight, mMap.areaHeight() - 1));
    return mMap.areaCode(column, row);
}
