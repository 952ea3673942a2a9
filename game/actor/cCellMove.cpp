#include "game/actor/cCellMove.h"

#include "engine/world/IceScroll.h"

#include <algorithm>
#include <cmath>

namespace cCellMove
{
namespace
{
enum class cEdge
{
    kRight,
    kLeft,
    kHead,
    kFeet,
};

void mark(cContactCell& cell, cEdge edge)
{
    switch (edge)
    {
        case cEdge::kRight:
            cell.wallRight = 1;
            break;
        case cEdge::kLeft:
            cell.wallLeft = 1;
            break;
        case cEdge::kHead:
            cell.ceiling = 1;
            break;
        case cEdge::kFeet:
            cell.floor = 1;
            break;
    }
}

/// Adds the chip at `point` to the list, or only marks it when the list has it; false for no chip.
bool addChip(const IceScroll& scroll, cContactCellList& list, const IceVector3& point, uint32_t mask,
             const cEdge* edge)
{
    cContactCell cell;
    if (!getMapCellAt(scroll, point, mask, cell))
    {
        return false;
    }
    auto it = findCell(list, cell);
    if (it == list.end())
    {
        list.push_back(cell);
        it = list.end() - 1;
    }
    if (edge != nullptr)
    {
        mark(*it, *edge);
    }
    return true;
}

void addEdge(const IceScroll& scroll, cContactCellList& list, const IceVector3& point, const cCellBox& box,
             cEdge edge)
{
    const bool vertical = edge == cEdge::kRight || edge == cEdge::kLeft;
    const int32_t samples = vertical ? box.verticalSamples : box.horizontalSamples;
    for (int32_t i = 0; i <= samples; ++i)
    {
        IceVector3 p = point;
        if (vertical)
        {
            p.x += edge == cEdge::kRight ? box.width * 0.5f : -box.width * 0.5f;
            p.y = samplePoint(point.y, box.height, i, samples);
        }
        else
        {
            p.x = samplePoint(point.x - box.width * 0.5f, box.width, i, samples);
            p.y += edge == cEdge::kHead ? box.height : 0.0f;
        }
        (void)addChip(scroll, list, p, box.ignoreMask, &edge);
    }
}

/// The chips of the column at x, read from the head down 16 pixels at a time until kAheadSteps chips or
/// kAheadEmptyStop empty ones.
cContactCellList scanColumn(const IceScroll& scroll, float x, float headY, uint32_t mask)
{
    cContactCellList cells;
    int32_t empty = 0;
    for (int32_t k = 0; k < kAheadSteps; ++k)
    {
        if (!addChip(scroll, cells, {x, headY - kChip * static_cast<float>(k), 0.0f}, mask, nullptr) &&
            ++empty >= kAheadEmptyStop)
        {
            break;
        }
    }
    return cells;
}

void addAll(cContactCellList& to, const cContactCellList& from)
{
    for (const cContactCell& cell : from)
    {
        if (findCell(to, cell) == to.end())
        {
            to.push_back(cell);
        }
    }
}
} // namespace

float samplePoint(float from, float length, int32_t i, int32_t samples)
{
    return samples <= 0 ? from : from + length * static_cast<float>(i) / static_cast<float>(samples);
}

cContactCellList::iterator findCell(cContactCellList& list, const cContactCell& cell)
{
    return std::find_if(list.begin(), list.end(),
                        [&](const cContactCell& c)
                        {
                            return cell.body != nullptr
                                       ? c.body == cell.body
                                       : c.body == nullptr && c.column == cell.column && c.row == cell.row;
                        });
}

cContactCellList::const_iterator findCell(const cContactCellList& list, const cContactCell& cell)
{
    return findCell(const_cast<cContactCellList&>(list), cell);
}

bool getMapCellAt(const IceScroll& scroll, const IceVector3& point, uint32_t mask, cContactCell& out)
{
    const uint32_t attribute = scroll.getChipAttr(point);
    if ((attribute & kShapeMask) == 0 || (attribute & mask) != 0)
    {
        return false;
    }
    const auto column = static_cast<int32_t>(std::floor(point.x / kChip));
    const auto row = static_cast<int32_t>(std::floor(point.y / kChip));
    out = cContactCell{};
    out.left = kChip * static_cast<float>(column) - kJustOutside;
    out.bottom = kChip * static_cast<float>(row);
    out.right = kChip * static_cast<float>(column) + kChip;
    out.top = kChip * static_cast<float>(row) + kChip;
    out.attribute = attribute;
    out.oneWay = (attribute & kOneWay) != 0 ? 1 : 0;
    out.column = column;
    out.row = row;
    return true;
}

void collectEdgeCells(const IceScroll& scroll, cContactCellList& list, const IceVector3& point,
                      const IceVector3& move, const cCellBox& box)
{
    if (move.x > 0.0f)
    {
        addEdge(scroll, list, point, box, cEdge::kRight);
    }
    else if (move.x < 0.0f)
    {
        addEdge(scroll, list, point, box, cEdge::kLeft);
    }
    if (move.y > 0.0f)
    {
        addEdge(scroll, list, point, box, cEdge::kHead);
    }
    else if (move.y < 0.0f)
    {
        addEdge(scroll, list, point, box, cEdge::kFeet);
    }
}

bool crossesTopEdge(float feetY, float dy, float top)
{
    if (!(dy < 0.0f))
    {
        return false;
    }
    const float t = (top - feetY) / dy;
    return t >= -kSegmentTolerance && t <= 1.0f + kSegmentTolerance;
}

float resolveHorizontal(const IceScroll& scroll, const IceVector3& point, float dx, const cCellBox& box,
                        uint8_t& wall)
{
    wall = 0;
    if (dx == 0.0f)
    {
        return dx;
    }
    const bool right = dx > 0.0f;
    cContactCellList start;
    collectEdgeCells(scroll, start, point, {dx, 0.0f, 0.0f}, box);
    collectEdgeCells(scroll, start, point, {-dx, 0.0f, 0.0f}, box);

    // A column just ahead of the box that holds no more chips than the column at its edge is taken as
    // already entered.
    const float edge = point.x + (right ? box.width : -box.width) * 0.5f;
    const float headY = point.y + box.height;
    const cContactCellList first = scanColumn(scroll, edge, headY, box.ignoreMask);
    const cContactCellList ahead =
        scanColumn(scroll, edge + (right ? kAheadDistance : -kAheadDistance), headY, box.ignoreMask);
    if (ahead.size() <= first.size())
    {
        addAll(start, ahead);
    }

    cContactCellList moved;
    collectEdgeCells(scroll, moved, {point.x + dx, point.y, point.z}, {dx, 0.0f, 0.0f}, box);
    bool found = false;
    float face = 0.0f;
    for (const cContactCell& cell : moved)
    {
        const bool isWall = right ? cell.wallRight != 0 : cell.wallLeft != 0;
        if (!isWall || cell.oneWay != 0 || findCell(start, cell) != start.end())
        {
            continue;
        }
        const float f = right ? cell.left : cell.right;
        if (!found || (right ? f < face : f > face))
        {
            face = f;
        }
        found = true;
    }
    if (!found)
    {
        return dx;
    }
    wall = 1;
    return face - edge;
}

float resolveVertical(const IceScroll& scroll, const IceVector3& point, float dy, const cCellBox& box,
                      uint8_t& floor)
{
    floor = 0;
    if (!(dy < 0.0f))
    {
        return dy;
    }
    cContactCellList start;
    collectEdgeCells(scroll, start, point, {0.0f, dy, 0.0f}, box);
    collectEdgeCells(scroll, start, point, {0.0f, -dy, 0.0f}, box);

    // The row one chip below the head: chips there that lie within every chip the box already touches are
    // taken as already entered.
    cContactCellList below;
    for (int32_t i = 0; i <= box.horizontalSamples; ++i)
    {
        const IceVector3 p{samplePoint(point.x - box.width * 0.5f, box.width, i, box.horizontalSamples),
                           point.y + box.height - kChip, 0.0f};
        const bool within =
            std::all_of(start.begin(), start.end(),
                        [&](const cContactCell& s) { return p.x >= s.left && p.x <= s.right; });
        if (within)
        {
            (void)addChip(scroll, below, p, box.ignoreMask, nullptr);
        }
    }
    addAll(start, below);

    if (std::any_of(start.begin(), start.end(), [](const cContactCell& c) { return c.floor != 0; }))
    {
        return dy;
    }
    cContactCellList moved;
    collectEdgeCells(scroll, moved, {point.x, point.y + dy, point.z}, {0.0f, dy, 0.0f}, box);
    bool found = false;
    float top = 0.0f;
    for (const cContactCell& cell : moved)
    {
        const bool usable = cell.floor != 0 || (cell.ceiling != 0 && cell.oneWay != 0);
        if (!usable || findCell(start, cell) != start.end())
        {
            continue;
        }
        top = found ? std::max(top, cell.top) : cell.top;
        found = true;
    }
    if (!found)
    {
        return dy;
    }
    floor = 1;
    return top - point.y;
}
} // namespace cCellMove
