/*
 * Resolves a box's move against the map's 16-pixel chips and against moving bodies. The cCellMove
 * functions sample points along the box edges that face the move and turn each solid chip under a
 * sample into a contact cell marked as wall, floor or ceiling. A contact only stops the box when
 * it is new, that is, absent from the set found at the start position, so a chip the box already
 * overlaps does not block it. cHitWork::moveWithCellCollision clears the contact flags, applies
 * body push-outs, resolves the map horizontally and then vertically with slope steps, and then
 * runs a ground pass that chooses the highest surface under the feet and the body to ride.
 */
#include "game/actor/cCellMove.h"

#include "engine/world/IceSScrollEng.h"
#include "engine/world/IceScroll.h"
#include "game/actor/cMapProbe.h"
#include "game/framework/TitleUtil.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Ties the local constant to the map's own at compile time, so shape tests here and in IceScroll
// agree.
static_assert(cCellMove::kShapeNone == IceScroll::kShapeNone, "the map's first shape that is never solid");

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

// Only ever sets a mark, so a chip reached by two edges keeps both marks.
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
    // Chips are deduplicated by column and row; a second sample on the same chip only adds its
    // edge mark.
    auto it = findCell(list, cell);
    if (it == list.end())
    {
        list.push_back(cell);
        // Recomputed after push_back, which may reallocate and invalidate any earlier iterator.
        it = list.end() - 1;
    }
    if (edge != nullptr)
    {
        mark(*it, *edge);
    }
    return true;
}

/// Whether the sample at `p` lies in a slope's body, which the box's edges pass over (the resolver's point
/// meets it): for a side, the way back out of it leads through a slope; for the feet, the way up does.
bool inSlopeBody(const IceScroll& scroll, const IceVector3& p, const cCellBox& box, cEdge edge)
{
    switch (edge)
    {
        case cEdge::kRight:
        case cEdge::kLeft:
            // One-way chips are added to the mask for the sides, so they never count as the slope
            // a side passes over.
            return cMapProbe::wayOutBack(scroll, p, edge == cEdge::kRight, box.ignoreMask | kOneWay)
                .throughSlope;
        case cEdge::kFeet:
            return cMapProbe::wayOutUp(scroll, p, box.ignoreMask).throughSlope;
        case cEdge::kHead:
            break;
    }
    return false;
}

/// Whether the edges take slopes as the chips they are, or pass over them (the resolver's own passes).
enum class cSlopes
{
    kAsChips,
    kPassed,
};

void addEdge(const IceScroll& scroll, cContactCellList& list, const IceVector3& point, const cCellBox& box,
             cEdge edge, cSlopes slopes)
{
    const bool vertical = edge == cEdge::kRight || edge == cEdge::kLeft;
    // A box has samples + 1 points per edge, both ends included. For height 32 and verticalSamples
    // 2, the side points lie at y, y + 16 and y + 32.
    const int32_t samples = vertical ? box.verticalSamples : box.horizontalSamples;
    for (int32_t i = 0; i <= samples; ++i)
    {
        IceVector3 p = point;
        if (vertical)
        {
            // The box point is its bottom centre: the sides lie ± width/2 from it and the head
            // lies height above it.
            p.x += edge == cEdge::kRight ? box.width * 0.5f : -box.width * 0.5f;
            p.y = samplePoint(point.y, box.height, i, samples);
        }
        else
        {
            p.x = samplePoint(point.x - box.width * 0.5f, box.width, i, samples);
            p.y += edge == cEdge::kHead ? box.height : 0.0f;
        }
        if (slopes == cSlopes::kPassed && inSlopeBody(scroll, p, box, edge))
        {
            continue;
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
    // Stops after kAheadEmptyStop empty chips in total, not in a row. The && means empty only
    // grows on a miss.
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

void collectEdges(const IceScroll& scroll, cContactCellList& list, const IceVector3& point,
                  const IceVector3& move, const cCellBox& box, cSlopes slopes)
{
    // Only the edges facing the move are sampled; an axis with zero movement contributes none.
    if (move.x > 0.0f)
    {
        addEdge(scroll, list, point, box, cEdge::kRight, slopes);
    }
    else if (move.x < 0.0f)
    {
        addEdge(scroll, list, point, box, cEdge::kLeft, slopes);
    }
    if (move.y > 0.0f)
    {
        addEdge(scroll, list, point, box, cEdge::kHead, slopes);
    }
    else if (move.y < 0.0f)
    {
        addEdge(scroll, list, point, box, cEdge::kFeet, slopes);
    }
}

// Merges without duplicates, using the same identity as findCell.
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

const IceScroll* currentScroll()
{
    const IceSScrollEng* scrolls = IceSScrollEng::instance();
    // Gives nullptr when there is no engine, no slot, or a slot whose scroll is not an IceScroll;
    // every caller here then skips the map.
    if (scrolls == nullptr || scrolls->getSlot() == nullptr)
    {
        return nullptr;
    }
    return dynamic_cast<const IceScroll*>(scrolls->getSlot()->scroll.get());
}

IceObjAdjustRoot* currentRing()
{
    const IceSScrollEng* scrolls = IceSScrollEng::instance();
    return scrolls != nullptr ? scrolls->getRing() : nullptr;
}

float samplePoint(float from, float length, int32_t i, int32_t samples)
{
    // With zero or negative samples there is only one point, at `from`, which also avoids dividing
    // by zero.
    return samples <= 0 ? from : from + length * static_cast<float>(i) / static_cast<float>(samples);
}

cContactCellList::iterator findCell(cContactCellList& list, const cContactCell& cell)
{
    return std::find_if(list.begin(), list.end(),
                        [&](const cContactCell& c)
                        {
                            // Body cells match by body pointer only. Map cells match by column and
                            // row and have no body, so the two kinds never match each other.
                            return cell.body != nullptr
                                       ? c.body == cell.body
                                       : c.body == nullptr && c.column == cell.column && c.row == cell.row;
                        });
}

cContactCellList::const_iterator findCell(const cContactCellList& list, const cContactCell& cell)
{
    // Reuses the mutable search; find_if does not modify the list.
    return findCell(const_cast<cContactCellList&>(list), cell);
}

bool getMapCellAt(const IceScroll& scroll, const IceVector3& point, uint32_t mask, cContactCell& out)
{
    const uint32_t attribute = scroll.getChipAttr(point);
    // No chip if the attribute has no shape bits or any bit in the ignore mask.
    if ((attribute & kShapeMask) == 0 || (attribute & mask) != 0)
    {
        return false;
    }
    // floor, not truncation, keeps negative coordinates in the right chip: x = −1 gives column −1,
    // not 0.
    const auto column = static_cast<int32_t>(std::floor(point.x / kChip));
    const auto row = static_cast<int32_t>(std::floor(point.y / kChip));
    out = cContactCell{};
    // The left edge is pulled back by kSubPixel; the other three edges lie exactly on the 16-pixel
    // grid.
    out.left = kChip * static_cast<float>(column) - TitleUtil::kSubPixel;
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
    collectEdges(scroll, list, point, move, box, cSlopes::kAsChips);
}

bool nearestNewWall(const cContactCellList& moved, const cContactCellList& start, bool right, bool oneWayWalls,
                    float& face)
{
    bool found = false;
    for (const cContactCell& cell : moved)
    {
        const bool isWall = right ? cell.wallRight != 0 : cell.wallLeft != 0;
        // Skipped: non-walls, one-way walls unless oneWayWalls is set, and cells already in the
        // start set.
        if (!isWall || (cell.oneWay != 0 && !oneWayWalls) || findCell(start, cell) != start.end())
        {
            continue;
        }
        const float f = right ? cell.left : cell.right;
        // Keeps the face nearest the box: the smallest left face for a move to the right, the
        // largest right face for a move to the left.
        if (!found || (right ? f < face : f > face))
        {
            face = f;
        }
        found = true;
    }
    return found;
}

bool crossesTopEdge(float feetY, float dy, float top)
{
    // Only downward moves can cross a top; a zero or rising dy returns false.
    if (!(dy < 0.0f))
    {
        return false;
    }
    // Fraction of the move at which the feet reach the top. For feetY 20, dy −8 and top 16: t =
    // 0.5, which counts as a crossing.
    const float t = (top - feetY) / dy;
    return t >= -kSegmentTolerance && t <= 1.0f + kSegmentTolerance;
}

float resolveHorizontal(const IceScroll& scroll, const IceVector3& point, float dx, const cCellBox& box,
                        uint8_t& wall)
{
    wall = 0;
    // No movement means no wall, and the map is not read.
    if (dx == 0.0f)
    {
        return dx;
    }
    const bool right = dx > 0.0f;
    cContactCellList start;
    // The start set is collected in both directions, so chips the box already overlaps on either
    // side are not taken as walls it hits.
    collectEdges(scroll, start, point, {dx, 0.0f, 0.0f}, box, cSlopes::kPassed);
    collectEdges(scroll, start, point, {-dx, 0.0f, 0.0f}, box, cSlopes::kPassed);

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
    // Edges at the destination. Only cells that are not in the start set can block the move.
    collectEdges(scroll, moved, {point.x + dx, point.y, point.z}, {dx, 0.0f, 0.0f}, box, cSlopes::kPassed);
    float face = 0.0f;
    if (!nearestNewWall(moved, start, right, false, face))
    {
        return dx;
    }
    wall = 1;
    // Distance from the leading edge to the wall face. With the edge at 108, dx 10 and a face at
    // 112 − kSubPixel, the move is cut to about 4.
    return face - edge;
}

float resolveVertical(const IceScroll& scroll, const IceVector3& point, float dy, const cCellBox& box,
                      uint8_t& floor)
{
    floor = 0;
    // Rising and zero moves pass unchanged with floor = 0; only falls are resolved.
    if (!(dy < 0.0f))
    {
        return dy;
    }
    cContactCellList start;
    collectEdges(scroll, start, point, {0.0f, dy, 0.0f}, box, cSlopes::kPassed);
    // As in the horizontal pass, both directions are collected so that overlapped chips count as
    // already entered.
    collectEdges(scroll, start, point, {0.0f, -dy, 0.0f}, box, cSlopes::kPassed);

    // The row one chip below the head: chips there that lie within every chip the box already touches are
    // taken as already entered.
    cContactCellList below;
    for (int32_t i = 0; i <= box.horizontalSamples; ++i)
    {
        const IceVector3 p{samplePoint(point.x - box.width * 0.5f, box.width, i, box.horizontalSamples),
                           point.y + box.height - kChip, 0.0f};
        // With an empty start set all_of is true, so every sample in that row is checked.
        const bool within =
            std::all_of(start.begin(), start.end(),
                        [&](const cContactCell& s) { return p.x >= s.left && p.x <= s.right; });
        if (within)
        {
            (void)addChip(scroll, below, p, box.ignoreMask, nullptr);
        }
    }
    addAll(start, below);

    // A box that already touches a floor at its start keeps its whole fall; the later slope and
    // ground passes handle it.
    if (std::any_of(start.begin(), start.end(), [](const cContactCell& c) { return c.floor != 0; }))
    {
        return dy;
    }
    cContactCellList moved;
    collectEdges(scroll, moved, {point.x, point.y + dy, point.z}, {0.0f, dy, 0.0f}, box, cSlopes::kPassed);
    bool found = false;
    float top = 0.0f;
    for (const cContactCell& cell : moved)
    {
        const bool usable = cell.floor != 0 || (cell.ceiling != 0 && cell.oneWay != 0);
        if (!usable || findCell(start, cell) != start.end())
        {
            continue;
        }
        // Keeps the highest top among the new floor cells, so the feet land on the topmost surface
        // crossed.
        top = found ? std::max(top, cell.top) : cell.top;
        found = true;
    }
    if (!found)
    {
        return dy;
    }
    floor = 1;
    // A move that puts the feet exactly on that top.
    return top - point.y;
}
} // namespace cCellMove

// ---- The hittable work's cell resolver ----

namespace
{
using cCellMove::currentRing;
using cCellMove::currentScroll;
using cCellMove::forEachContact;
using cCellMove::isInOneWay;
using cCellMove::isOneWay;
using cCellMove::ownerKey;
using cCellMove::shapeOf;

/// Body push-outs beyond this, per axis, are ignored, and a ridden body pulls the feet only this close.
constexpr float kMaxBodyPush = 8.0f;
/// The ground pass: the sweep's steps, its extra reach, and how far under the feet it looks for chips.
constexpr float kGroundSweepStep = 8.0f;
// Extra downward length added to the ground sweep beyond twice the requested fall.
constexpr float kGroundSweepExtra = 4.0f;
// Depth under the feet that the ground pass reaches even when there is no fall.
constexpr float kGroundReach = 8.0f;
} // namespace

bool cHitWork::getMapCellAt(const IceVector3& p, uint32_t mask, cCell& out)
{
    const IceScroll* scroll = currentScroll();
    // Without a current scroll there is no chip and the result is false.
    return scroll != nullptr && cCellMove::getMapCellAt(*scroll, p, mask, out);
}

void cHitWork::collectEdgeCells(CellList& cells, const IceVector3& p, const IceVector3& move, float width,
                                uint16_t horizontalSamples, float height, uint16_t verticalSamples,
                                uint32_t mask)
{
    if (const IceScroll* scroll = currentScroll())
    {
        // Packs the loose parameters into the box used by the free functions; without a scroll the
        // list stays unchanged.
        cCellMove::collectEdgeCells(*scroll, cells, p, move,
                                    {width, height, horizontalSamples, verticalSamples, mask});
    }
}

cHitWork::CellList::iterator cHitWork::findCell(CellList& cells, const cCell& cell)
{
    return cCellMove::findCell(cells, cell);
}

void cHitWork::resolveCellCollision(IceVector3& d, float width, float height, uint32_t mask, bool onGround)
{
    const IceObjAdjustRoot* ring = currentRing();
    // With no body ring, d and the contact flags stay unchanged.
    if (ring == nullptr)
    {
        return;
    }
    const IceVector3 p = getPos() + mCollisionOffset;
    const float feetAfter = p.y + d.y;
    const float boxLeft = p.x + d.x - width * 0.5f;
    const float boxRight = p.x + d.x + width * 0.5f;
    CellList cells;
    // The contact search is given the box's vertical centre (feet plus half the height), not its
    // feet.
    forEachContact(*ring, ownerKey(*this), p.x, p.y + height * 0.5f, width, height, d.x, d.y, mask,
                   [&](IceObjAdjust& body, const IceVector3& push)
                   {
                       const uint32_t attr = body.getAttribute();
                       const bool oneWay = isOneWay(attr);
                       // Bodies with no shape that are not one-way are ignored; every path returns
                       // true.
                       if (shapeOf(attr) == 0 && !oneWay)
                       {
                           return true;
                       }
                       const IceObjAdjust::Rect& r = body.getRect();
                       const float bodyMoveX = body.getMovement().x;
                       float qx = push.x;
                       float qy = push.y;
                       if (bodyMoveX != 0.0f && qy != 0.0f)
                       {
                           // A body that came from the side and only grazes the box's leading edge shoves it
                           // sideways instead of lifting it onto its top.
                           const float overlap = bodyMoveX > 0.0f ? r.right - boxLeft : boxRight - r.left;
                           if (overlap < std::fabs(bodyMoveX))
                           {
                               if (oneWay)
                               {
                                   return true;
                               }
                               qy = 0.0f;
                               qx = bodyMoveX > 0.0f ? overlap : -overlap;
                           }
                       }
                       // Each axis is dropped on its own: a qy of 12 becomes 0 while a qx of 3
                       // stays.
                       if (std::fabs(qx) > kMaxBodyPush)
                       {
                           qx = 0.0f;
                       }
                       if (std::fabs(qy) > kMaxBodyPush)
                       {
                           qy = 0.0f;
                       }
                       if (oneWay)
                       {
                           // Only a floor, and only for feet that come down through its top.
                           if (!cCellMove::crossesTopEdge(p.y, d.y, r.top))
                           {
                               return true;
                           }
                           qx = 0.0f;
                           // Snaps the feet onto the top, overriding whatever push the contact
                           // gave.
                           qy = r.top - feetAfter;
                       }
                       cCell cell;
                       cell.left = r.left;
                       cell.bottom = r.bottom;
                       cell.right = r.right;
                       cell.top = r.top;
                       cell.attribute = attr;
                       cell.oneWay = oneWay ? 1 : 0;
                       cell.body = &body;
                       cell.pushX = qx;
                       cell.pushY = qy;
                       // A push to the left means the body stands on the box's right side, and the
                       // reverse for a push to the right.
                       cell.wallRight = qx < 0.0f ? 1 : 0;
                       cell.wallLeft = qx > 0.0f ? 1 : 0;
                       // A one-way body with no vertical push still counts as floor: the feet rest
                       // exactly on its top.
                       cell.floor = qy > 0.0f || (oneWay && qy == 0.0f) ? 1 : 0;
                       cell.ceiling = qy < 0.0f ? 1 : 0;
                       // Deduplicated by body pointer, so a body reported twice pushes only once.
                       if (cCellMove::findCell(cells, cell) == cells.end())
                       {
                           cells.push_back(cell);
                       }
                       return true;
                   });

    const IceObjAdjust* ridden = getRiddenBody();
    cCell* floorBody = nullptr;
    cCell* wallBody = nullptr;
    for (cCell& cell : cells)
    {
        // In the air, a one-way body that is already ridden adds no push and no contact flags.
        if (!onGround && cell.oneWay != 0 && cell.body == ridden)
        {
            continue;
        }
        d.x += cell.pushX;
        d.y += cell.pushY;
        // The body with the largest upward push is the floor, and the one with the largest
        // sideways push is the wall; the rider is registered with both.
        if (cell.floor != 0 && (floorBody == nullptr || cell.pushY > floorBody->pushY))
        {
            floorBody = &cell;
        }
        if ((cell.wallLeft != 0 || cell.wallRight != 0) &&
            (wallBody == nullptr || std::fabs(cell.pushX) > std::fabs(wallBody->pushX)))
        {
            wallBody = &cell;
        }
        // ORed in, since moveWithCellCollision clears the flags once per move and later passes add
        // to them.
        mWallRight |= cell.wallRight;
        mWallLeft |= cell.wallLeft;
        mFloor |= cell.floor;
        mCeiling |= cell.ceiling;
    }
    if (floorBody != nullptr)
    {
        registerAsRider(floorBody->body);
    }
    if (wallBody != nullptr)
    {
        registerAsRider(wallBody->body);
    }
}

bool cHitWork::groundPass(const IceVector3& p, IceVector3& d, float requestedY, const MoveBody& box,
                          bool onGround)
{
    if (requestedY > 0.0f)
    {
        // A rising move leaves any ridden body and is never grounded.
        mRiddenBody.unlink();
        return false;
    }
    // Example: a requested fall of −4 gives reach 12.
    const float reach = kGroundReach - requestedY;
    bool found = false;
    float best = -std::numeric_limits<float>::infinity();
    IceObjAdjust* bestBody = nullptr;
    const auto offer = [&](float top, float rise, IceObjAdjust* body)
    {
        // The test starts rise above the feet, so a platform that moved up this frame by up to
        // rise is still caught from above.
        if (cCellMove::crossesTopEdge(p.y + rise, -(reach + rise), top) && (!found || top > best))
        {
            best = top;
            bestBody = body;
            found = true;
        }
    };

    if (const IceObjAdjustRoot* ring = currentRing())
    {
        // Example: requestedY −10 gives total −24, which makes 3 steps of −8 starting at p.y + 11.
        // A requestedY of 0 gives one step of −4 from p.y + 1.
        const float total = 2.0f * requestedY - kGroundSweepExtra;
        const int32_t steps = std::max(1, static_cast<int32_t>(std::ceil(-total / kGroundSweepStep)));
        const float step = total / static_cast<float>(steps);
        std::vector<IceObjAdjust*> seen;
        float feet = p.y + (1.0f - requestedY);
        for (int32_t k = 0; k < steps; ++k, feet += step)
        {
            forEachContact(*ring, ownerKey(*this), p.x, feet + box.height * 0.5f, box.width, box.height, 0.0f,
                           step, box.ignoreMask,
                           [&](IceObjAdjust& body, const IceVector3&)
                           {
                               // Collects each body once across all the sweep steps.
                               if (std::find(seen.begin(), seen.end(), &body) == seen.end())
                               {
                                   seen.push_back(&body);
                               }
                               return true;
                           });
        }
        for (IceObjAdjust* body : seen)
        {
            const uint32_t attr = body->getAttribute();
            // Same filter as in resolveCellCollision.
            if (shapeOf(attr) == 0 && !isOneWay(attr))
            {
                continue;
            }
            offer(body->getRect().top, std::max(0.0f, body->getMovement().y), body);
        }
    }
    if (const IceScroll* scroll = currentScroll())
    {
        for (int32_t i = 0; i <= box.horizontalSamples; ++i)
        {
            const IceVector3 at{
                cCellMove::samplePoint(p.x - box.width * 0.5f, box.width, i, box.horizontalSamples),
                p.y - reach, p.z};
            // A slope offers its surface over the sample, for the chips buried under it as for its own.
            const cMapProbe::cWayOut out = cMapProbe::wayOutUp(*scroll, at, box.ignoreMask);
            cCell cell;
            if (out.throughSlope)
            {
                // The surface height is where the way up from the sample comes out of the slope.
                offer(at.y + out.distance, 0.0f, nullptr);
            }
            else if (cCellMove::getMapCellAt(*scroll, at, box.ignoreMask, cell))
            {
                offer(cell.top, 0.0f, nullptr);
            }
        }
    }
    if (!found)
    {
        return false;
    }
    if (bestBody == nullptr)
    {
        // A map floor snaps only a box that was in the air; a grounded move keeps its d.
        if (!onGround)
        {
            d.y += best - p.y;
        }
        mRiddenBody.unlink();
        return true;
    }
    if (!onGround && isOneWay(bestBody->getAttribute()) && bestBody == getRiddenBody())
    {
        return true;
    }
    // The feet are pulled down only when the top lies within kMaxBodyPush. Further away, the body
    // is still recorded as ridden.
    if (std::fabs(best - p.y) < kMaxBodyPush)
    {
        d.y += best - p.y;
        registerAsRider(bestBody);
    }
    mRiddenBody.set(bestBody);
    return true;
}

void cHitWork::moveWithCellCollision(const IceVector3& move, float width, float height,
                                     uint16_t horizontalSamples, uint16_t verticalSamples, uint32_t mask,
                                     bool onGround, bool bodies)
{
    // Cleared once per move; each pass below ORs its contacts in.
    mWallRight = 0;
    mWallLeft = 0;
    mFloor = 0;
    mCeiling = 0;
    const MoveBody box{width, height, horizontalSamples, verticalSamples, mask};
    IceVector3 d = move;
    IceVector3 p = getPos() + mCollisionOffset;
    if (bodies)
    {
        // Body push-outs come first, so the map passes resolve the already-pushed displacement.
        resolveCellCollision(d, width, height, mask, onGround);
    }
    resolveMapCells(p, d, box, onGround);
    // && short-circuits: groundPass only runs for a box that was on the ground or found a floor,
    // and otherwise mOnGround is 0.
    mOnGround = (onGround || mFloor != 0) && groundPass(p, d, move.y, box, onGround) ? 1 : 0;
    setPosition(getPos() + d);
}

void cHitWork::resolveMapCells(IceVector3& p, IceVector3& d, const MoveBody& box, bool stand)
{
    const IceScroll* scroll = currentScroll();
    if (scroll == nullptr)
    {
        // Without a scroll, p moves by the whole d, and d and the flags stay as they were.
        p = p + d;
        return;
    }
    const IceVector3 from = p;
    uint8_t contact = 0;
    const bool right = d.x > 0.0f;
    const float dx = cCellMove::resolveHorizontal(*scroll, p, d.x, box, contact);
    (right ? mWallRight : mWallLeft) |= contact;
    float dy = d.y;
    // Slopes are only stepped over when some horizontal movement remains after the walls.
    if (dx != 0.0f)
    {
        // The edges passed over slopes: the point climbs them, follows them down while standing and steps as
        // the point resolver's does. A point that climbed does not fall in the same move.
        const cMapProbe::cPointStep met =
            cMapProbe::stepOverMap(*scroll, p, dx, box.ignoreMask, stand, box.height >= 0.0f);
        (right ? mWallRight : mWallLeft) |= met.wallAhead;
        (right ? mWallLeft : mWallRight) |= met.wallBehind;
        mFloor |= met.floor;
        if (met.floor != 0 && dy < 0.0f)
        {
            // Standing on a slope found while stepping cancels the fall for this move.
            dy = 0.0f;
        }
    }
    // Read before the vertical move, so the slope landing below can tell a one-way chip the point
    // started in.
    const bool wasInOneWay = isInOneWay(scroll->getChipAttr(p));
    dy = cCellMove::resolveVertical(*scroll, p, dy, box, contact);
    p.y += dy;
    mFloor |= contact;
    if (dy < 0.0f)
    {
        // A falling point lands on a slope, which the feet's edges passed over; up through a one-way slope it
        // already stood in, it passes.
        const cMapProbe::cWayOut out = cMapProbe::wayOutUp(*scroll, p, box.ignoreMask);
        if (out.distance > 0.0f && out.throughSlope && !(isOneWay(scroll->getChipAttr(p)) && wasInOneWay))
        {
            p.y += out.distance;
            mFloor = 1;
        }
    }
    // d becomes the total displacement of p after both axes, which the caller then applies.
    d.x = p.x - from.x;
    d.y = p.y - from.y;
}

void cHitWork::moveRider(const IceVector3& displacement)
{
    IceVector3 d = displacement;
    IceVector3 p = getPos() + mCollisionOffset;
    // Bodies are resolved as if the rider stood on them, but the map passes run with stand =
    // false.
    resolveCellCollision(d, mMoveBody.width, mMoveBody.height, mMoveBody.ignoreMask, true);
    resolveMapCells(p, d, mMoveBody, false);
    setPos(getPos() + d);
}
