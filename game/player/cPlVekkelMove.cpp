// The bat's movement: its own cell resolver, which never stands it on ground, lets it fly through stairs and
// sideways through slow ground, stops its head under ceilings and keeps it from rising while an edge lies in
// a solid chip; the hazard probes after the move; and the corner correction of a dash. World units, y up,
// 16-pixel chips; the bat's box stands on its bottom centre.

#include "game/player/cPlVekkel.h"

#include "engine/world/IceScroll.h"
#include "game/actor/cCellMove.h"
#include "game/framework/cScene.h"
#include "game/framework/TitleUtil.h"

#include <algorithm>
#include <cmath>

namespace
{
using cCellMove::kChip;
using TitleUtil::kSubPixel;
using cCellMove::shapeOf;

/// A neighbour walls a stairs chip in when its shape is one of 16 to 31.
constexpr uint32_t kShapeWallBit = 0x10u;
/// The look-ahead column: how far ahead of the centre, and how many chips it reads from the head down.
constexpr float kAheadDistance = 8.0f;
constexpr int32_t kAheadChips = 8;

using cCell = cHitWork::cCell;
using cCellList = cHitWork::CellList;

bool contains(const cCellList& list, const cCell& cell)
{
    return cCellMove::findCell(list, cell) != list.end();
}

/// The cells of `moved` that `start` does not hold.
cCellList entered(const cCellList& moved, const cCellList& start)
{
    cCellList out;
    for (const cCell& cell : moved)
    {
        if (!contains(start, cell))
        {
            out.push_back(cell);
        }
    }
    return out;
}

/// Offsets 0, 16, 32, … along `length`, the last one at `length` itself.
template <class F> void forEachOffset(float length, F&& visit)
{
    for (float offset = 0.0f;; offset += kChip)
    {
        if (offset >= length)
        {
            visit(length);
            return;
        }
        visit(offset);
    }
}

/// Down to a multiple of 16, and the rest, for a whole number of pixels.
int32_t chipBase(int32_t v)
{
    return v - ((v % 16) + 16) % 16;
}
} // namespace

void cPlVekkel::moveBat()
{
    if ((stateFlags & kStateDamaged) != 0)
    {
        applyForm(kFormHuman);
        return;
    }
    // A transformation holds the bat where it is.
    if (isFlying())
    {
        return;
    }
    integrateVelocity();
    moveBatBody();

    const IceVector3 d = getVelocity();
    const MoveBody& box = getBodyBox();
    const IceVector3 p = getPos();
    const float half = box.width * 0.5f;
    stateFlags &= ~kStateContactMask;
    const IceObjAdjustRoot* ring = cCellMove::currentRing();
    const IceScroll* scroll = cCellMove::currentScroll();
    // A platform body's attribute where it has one, else the map chip's.
    const auto attrAt = [&](float x, float y)
    {
        if (ring != nullptr)
        {
            const IceObjAdjust* body = ring->findOverlap(cCellMove::ownerKey(*this), x, y, 0.0f, 0.0f, 0);
            if (body != nullptr && body->getAttribute() != 0)
            {
                return body->getAttribute();
            }
        }
        return scroll != nullptr ? scroll->getChipAttr({x, y, p.z}) : 0u;
    };
    uint32_t noted = 0;
    forEachOffset(box.width,
                  [&](float offset)
                  {
                      const float x = p.x - half + offset;
                      noted |= attrAt(x, p.y - kSubPixel) & (cHitWork::kAttrPit | cHitWork::kAttrSpikes);
                      if (d.y >= 0.0f || isFloor() != 0)
                      {
                          noted |= attrAt(x, p.y + box.height + kSubPixel) & cHitWork::kAttrSpikes;
                      }
                  });
    forEachOffset(box.height,
                  [&](float offset)
                  {
                      const float y = p.y + offset;
                      if (d.x <= 0.0f || isWallRight() != 0)
                      {
                          noted |= attrAt(p.x - half - kSubPixel, y) & cHitWork::kAttrSpikes;
                      }
                      if (d.x >= 0.0f || isWallLeft() != 0)
                      {
                          noted |= attrAt(p.x + half + kSubPixel, y) & cHitWork::kAttrSpikes;
                      }
                  });
    wasOnGround = isOnGroundFlag();
    // Only a pit acts on the bat, and it kills whatever the invincibility. Spikes are noted but harm the bat
    // only after a pit has already started the death, which takes the whole vital: they change nothing.
    if (isActive() && (noted & cHitWork::kAttrPit) != 0)
    {
        startDieAction();
    }
}

void cPlVekkel::moveBatBody()
{
    const MoveBody& box = getBodyBox();
    IceVector3 d = getVelocity();
    if (const IceScroll* scroll = cCellMove::currentScroll(); scroll != nullptr && d.y > 0.0f)
    {
        // The bat does not rise into water at its top edge.
        const IceVector3 p = getPos();
        for (int32_t i = 0; i <= box.horizontalSamples; ++i)
        {
            const float x = cCellMove::samplePoint(p.x - box.width * 0.5f, box.width, i, box.horizontalSamples);
            if ((scroll->getChipAttr({x, p.y + box.height, p.z}) & cHitWork::kAttrWater) != 0)
            {
                d.y = 0.0f;
                setVelocity(d);
                break;
            }
        }
    }
    moveWithBatCellCollision(d, box.width, box.horizontalSamples, box.height, box.verticalSamples,
                             box.ignoreMask);
}

bool cPlVekkel::getEnclosedStairsCell(const IceVector3& point, cCell& out)
{
    const IceScroll* scroll = cCellMove::currentScroll();
    if (scroll == nullptr)
    {
        return false;
    }
    const uint32_t attribute = scroll->getChipAttr(point);
    if ((attribute & (cHitWork::kAttrStairsBody | cHitWork::kAttrStairsFoot)) == 0)
    {
        return false;
    }
    for (const IceVector3& side : {IceVector3{point.x + kChip, point.y, point.z},
                                   IceVector3{point.x - kChip, point.y, point.z},
                                   IceVector3{point.x, point.y + kChip, point.z}})
    {
        if ((shapeOf(scroll->getChipAttr(side)) & kShapeWallBit) == 0)
        {
            return false;
        }
    }
    // Filled as the chip's own cell, with no flags: it never walls the bat in sideways.
    return cCellMove::getMapCellAt(*scroll, point, 0, out);
}

/// One move of the bat's resolver: the box, the collision point, the move still to make (the rise apart, which
/// the side pass may hold) and the walls, ceiling and floor met.
struct cPlVekkel::BatMove
{
    MoveBody box;
    IceVector3 p;
    IceVector3 d;
    float dy = 0.0f;
    bool wallRight = false;
    bool wallLeft = false;
    bool ceiling = false;
    bool floor = false;
};

void cPlVekkel::moveWithBatCellCollision(const IceVector3& move, float width, uint16_t horizontalSamples,
                                         float height, uint16_t verticalSamples, uint32_t mask)
{
    BatMove m;
    m.box = {width, height, horizontalSamples, verticalSamples, mask};
    m.d = move;
    m.p = getPos() + getCollisionOffset();
    // Platform bodies push first; the bat rides the floor or wall body that pushes it.
    resolveCellCollision(m.d, width, height, mask, false);
    m.dy = m.d.y;
    moveBatAlongX(m);
    moveBatAlongY(m);
    setMapContacts(m.wallRight ? 1 : 0, m.wallLeft ? 1 : 0, m.floor ? 1 : 0, m.ceiling ? 1 : 0);
    setOnGroundFlag(0);
    setPosition(getPos() + IceVector3{m.d.x, m.dy, m.d.z});
}

void cPlVekkel::collectBatCells(const BatMove& m, cCellList& list, const IceVector3& at, const IceVector3& dir,
                                uint32_t mask)
{
    collectEdgeCells(list, at, dir, m.box.width, m.box.horizontalSamples, m.box.height, m.box.verticalSamples,
                     mask);
}

void cPlVekkel::addEnclosedStairs(const BatMove& m, cCellList& list, float x, float feet)
{
    for (int32_t i = 0; i <= m.box.verticalSamples; ++i)
    {
        cCell cell;
        if (getEnclosedStairsCell(
                {x, cCellMove::samplePoint(feet, m.box.height, i, m.box.verticalSamples), m.p.z}, cell))
        {
            list.push_back(cell);
        }
    }
}

bool cPlVekkel::isBatBlocked(const BatMove& m, float x, float y, cCell& cell)
{
    return getMapCellAt({x, y, m.p.z}, m.box.ignoreMask, cell) || getEnclosedStairsCell({x, y, m.p.z}, cell);
}

void cPlVekkel::takeAheadColumn(const BatMove& m, cCellList& start)
{
    const float s = m.d.x > 0.0f ? 1.0f : (m.d.x < 0.0f ? -1.0f : 0.0f);
    const float head = m.p.y + m.box.height;
    const float ahead = m.p.x + kAheadDistance * s;
    cCell cell;
    // How deep the chips go under the head: the one ahead of it, then the column the centre is in.
    int32_t depth = isBatBlocked(m, ahead, head, cell) ? 1 : 0;
    for (int32_t j = 1; depth < kAheadChips && isBatBlocked(m, m.p.x, head - kChip * static_cast<float>(j), cell);
         ++j)
    {
        ++depth;
    }
    // The column ahead, from the head down, until its first free chip below the head row.
    cCellList column;
    for (int32_t j = 0; j < kAheadChips; ++j)
    {
        if (!isBatBlocked(m, ahead, head - kChip * static_cast<float>(j), cell))
        {
            if (j == 0)
            {
                continue;
            }
            break;
        }
        if (!contains(column, cell))
        {
            column.push_back(cell);
        }
    }
    if (static_cast<int32_t>(column.size()) <= depth)
    {
        start.insert(start.end(), column.begin(), column.end());
    }
}

void cPlVekkel::moveBatAlongX(BatMove& m)
{
    // Slow ground does not stop the bat sideways.
    const uint32_t sideMask = m.box.ignoreMask | cHitWork::kAttrSlow;
    const IceVector3 dir{m.d.x, 0.0f, 0.0f};
    cCellList start;
    cCellList moved;
    collectBatCells(m, start, m.p, dir, sideMask);
    collectBatCells(m, moved, {m.p.x + m.d.x, m.p.y, m.p.z}, dir, sideMask);
    collectBatCells(m, start, m.p, {-m.d.x, 0.0f, 0.0f}, sideMask);
    addEnclosedStairs(m, start, m.p.x + m.d.x, m.p.y);
    if (!start.empty())
    {
        // An edge in a solid chip holds the rise.
        if (m.d.y > 0.0f &&
            std::any_of(start.begin(), start.end(), [](const cCell& c) { return c.oneWay == 0; }))
        {
            m.dy = 0.0f;
        }
        takeAheadColumn(m, start);
    }
    // One-way chips wall the bat in sideways as any other.
    const bool right = m.d.x > 0.0f;
    float face = 0.0f;
    if (cCellMove::nearestNewWall(moved, start, right, true, face))
    {
        (right ? m.wallRight : m.wallLeft) = true;
        m.d.x = face - (m.p.x + (right ? m.box.width : -m.box.width) * 0.5f);
    }
    m.p.x += m.d.x;
}

void cPlVekkel::moveBatAlongY(BatMove& m)
{
    // Here slow ground counts.
    const uint32_t mask = m.box.ignoreMask;
    float& dy = m.dy;
    cCellList start;
    cCellList moved;
    collectBatCells(m, start, m.p, {0.0f, dy, 0.0f}, mask);
    collectBatCells(m, moved, {m.p.x, m.p.y + dy, m.p.z}, {0.0f, dy, 0.0f}, mask);
    collectBatCells(m, start, m.p, {0.0f, -dy, 0.0f}, mask);
    addEnclosedStairs(m, start, m.p.x, m.p.y + dy);
    const cCellList newCells = entered(moved, start);
    bool startCeiling = false;
    bool startFloor = false;
    for (const cCell& cell : start)
    {
        const bool slow = (cell.attribute & cHitWork::kAttrSlow) != 0;
        if (cell.oneWay == 0 && !slow && dy > 0.0f)
        {
            dy = 0.0f;
        }
        if (slow && dy < 0.0f)
        {
            dy = 0.0f;
        }
        if (cell.ceiling != 0 && cell.oneWay == 0)
        {
            startCeiling = true;
        }
        else if (cell.floor != 0)
        {
            startFloor = true;
        }
    }
    const float feet = m.p.y + dy;
    float lowest = 0.0f;
    float highest = 0.0f;
    for (const cCell& cell : newCells)
    {
        if (cell.ceiling != 0 && cell.oneWay == 0)
        {
            if (!startCeiling)
            {
                lowest = m.ceiling ? std::min(lowest, cell.bottom) : cell.bottom;
                m.ceiling = true;
            }
        }
        else if (cell.floor != 0 && !startFloor)
        {
            highest = m.floor ? std::max(highest, cell.top) : cell.top;
            m.floor = true;
        }
    }
    // The ceiling wins: the head stops under it and no floor is applied.
    if (m.ceiling)
    {
        dy += lowest - (feet + m.box.height);
    }
    else if (m.floor)
    {
        dy += highest - feet;
    }
}

void cPlVekkel::correctDashCorner(const IceVector3& point)
{
    const IceScroll* scroll = cCellMove::currentScroll();
    if (scroll == nullptr)
    {
        return;
    }
    const MoveBody& box = getBodyBox();
    const auto solid = [&](float x, float y)
    {
        const uint32_t attr = scroll->getChipAttr({x, y, point.z});
        return shapeOf(attr) != 0 && (attr & box.ignoreMask) == 0;
    };
    const IceVector3 now = getPos();
    const auto feet = static_cast<int32_t>(point.y);
    if (feet - chipBase(feet) >= static_cast<int32_t>(kCornerReach) && solid(point.x, point.y) &&
        !solid(point.x, point.y + kChip))
    {
        // A low corner ahead: onto its top.
        setPosition({now.x, static_cast<float>(chipBase(feet)) + kChip, now.z});
        return;
    }
    const float top = point.y + box.height;
    const auto head = static_cast<int32_t>(top);
    if (head - chipBase(head) <= static_cast<int32_t>(kCornerReach) && solid(point.x, top) &&
        !solid(point.x, top - kChip))
    {
        // The head just entered a chip ahead: down under it.
        setPosition({now.x, static_cast<float>(chipBase(head)) - kSubPixel - box.height, now.z});
    }
}
