/*
 * Answers collision questions against the chips of a scroll map's first layer. chipAttrRaw turns a
 * point into a clamped cell and its attribute. The wall, ground and ceiling finders start from
 * that chip and walk outward chip by chip, and they call the scroll's solid probes to find where a
 * slope's surface lies inside its chip. The box variants run a finder at evenly spaced samples and
 * keep the nearest hit. The side and in-box queries read through a cAttrSource, and stepOverMap
 * moves one collision point sideways and reports what it met.
 */
#include "game/actor/cMapProbe.h"

#include "engine/world/IceScroll.h"
#include "game/actor/cCellMove.h"
#include "game/framework/TitleUtil.h"

#include <algorithm>
#include <cmath>

namespace cMapProbe
{
namespace
{
using cCellMove::isEmptyOrMasked;
using cCellMove::isSlope;
using cCellMove::isSolidBlock;
using cCellMove::kChip;
using TitleUtil::kSubPixel;
using cCellMove::kOneWay;
using cCellMove::kShapeMask;
using cCellMove::kShapeSolid;
using cCellMove::snapDown;

/// Whole pixels toward zero, then the chip, held inside the layer as the map's own queries hold it.
int32_t cellIndex(float v, int32_t side, int32_t count)
{
    // The clamp keeps the float-to-int cast inside int32's range, and the v == v test sends NaN to
    // cell 0. Truncation is toward zero: with 16-pixel chips, 37.9 gives 37 / 16 = column 2, and
    // −20 gives −1, which is clamped to column 0.
    constexpr float kLimit = 1073741824.0f;
    const int32_t whole = v == v ? static_cast<int32_t>(std::clamp(v, -kLimit, kLimit)) : 0;
    // A count of 0 would give the range [0, −1]; the max makes it [0, 0] so std::clamp's bounds
    // stay ordered.
    return std::clamp(whole / side, 0, std::max(count - 1, 0));
}

/// One scan towards the left (sign −1) or the right (+1); the mirror swaps the face returned and the probe.
float findWall(const IceScroll& scroll, const IceVector3& point, uint32_t mask, uint8_t& found, float sign)
{
    // Adding kOneWay to the mask makes one-way chips read as empty, so a platform that can be
    // jumped through never stops a horizontal scan.
    mask |= kOneWay;
    found = 1;
    const bool left = sign < 0.0f;
    // The probe leaves solid toward the side that faces the point (+x for a left scan), so the
    // distance it returns lands on the wall's face.
    const auto probeInward = [&](const IceVector3& p, uint8_t& moved)
    { return left ? scroll.probeSolidPlusX(p, mask, moved) : scroll.probeSolidMinusX(p, mask, moved); };

    const float x0 = snapDown(point.x);
    const uint32_t here = chipAttrRaw(scroll, point);
    // An empty or masked chip goes straight to the scan. In a block, or in the solid part of a
    // slope, the point is inside a wall and gets its own x back with found 0.
    if (!isEmptyOrMasked(here, mask))
    {
        uint8_t moved = 0;
        if (!isSolidBlock(here, mask))
        {
            (void)probeInward(point, moved);
        }
        if (isSolidBlock(here, mask) || moved != 0)
        {
            found = 0;
            return point.x;
        }
        // The free part of a slope: its solid part, on the scan's side, is the wall.
        const IceVector3 edge{left ? x0 : x0 + kChip - kSubPixel, point.y, point.z};
        const float d = probeInward(edge, moved);
        if (moved != 0)
        {
            return edge.x + d;
        }
    }
    // The scan starts one chip away and steps by whole chips; with 16-pixel chips k runs 16, 32, …
    // 400, which is 25 chips.
    for (float k = kChip; k <= kWallScanReach; k += kChip)
    {
        const IceVector3 p{left ? x0 - k : x0 + k, point.y, point.z};
        const uint32_t attr = chipAttrRaw(scroll, p);
        if (isSolidBlock(attr, mask))
        {
            // A block to the left has its face on its right side, x0 − k + kChip; a block to the
            // right has its face at its own left edge p.x. For x0 = 64 and a block found at k =
            // 32, a left scan gives 48.
            return left ? p.x + kChip : p.x;
        }
        // A slope counts only when unmasked. Its face is found as for the point's own chip, and a
        // slope whose solid part misses the probe row is passed over.
        if (isSlope(attr) && (attr & mask) == 0)
        {
            const IceVector3 edge{left ? p.x : p.x + kChip - kSubPixel, p.y, p.z};
            uint8_t moved = 0;
            const float d = probeInward(edge, moved);
            if (moved != 0)
            {
                return edge.x + d;
            }
        }
    }
    found = 0;
    return point.x;
}

/// The probe at every sample of a box side; `pick` keeps the better of two results.
template <class Probe, class Pick>
float overSamples(const IceVector3& point, float from, float length, int32_t samples, bool alongX,
                  float fallback, uint8_t& found, Probe&& probe, Pick&& pick)
{
    // found starts at 0 and best at the fallback, so with no hits the caller gets the point's
    // coordinate; the first hit replaces the fallback outright and later hits go through pick.
    found = 0;
    float best = fallback;
    // The bound is inclusive: 2 samples give three probes, and 0 samples still probe one point.
    for (int32_t i = 0; i <= samples; ++i)
    {
        IceVector3 p = point;
        (alongX ? p.x : p.y) = cCellMove::samplePoint(from, length, i, samples);
        uint8_t f = 0;
        const float v = probe(p, f);
        if (f != 0)
        {
            // For the left-wall box, hits at x 100 and 120 with one sample missing give maxOf →
            // 120, the nearer wall.
            best = found != 0 ? pick(best, v) : v;
            found = 1;
        }
    }
    return best;
}

float maxOf(float a, float b)
{
    return std::max(a, b);
}

float minOf(float a, float b)
{
    return std::min(a, b);
}

/// Slope shapes 1-15 rise to the right, 17-31 to the left.
bool risesRight(uint32_t attr)
{
    return (attr & kShapeMask) >= 1 && (attr & kShapeMask) < kShapeSolid;
}

bool risesLeft(uint32_t attr)
{
    // Shapes from kShapeNone upward are left out, the same range chipAttrRaw turns into 0.
    return (attr & kShapeMask) > kShapeSolid && (attr & kShapeMask) < cCellMove::kShapeNone;
}

/// The descending-slope follow looks this much deeper than the horizontal move.
constexpr float kSlopeFollowExtra = 1.0f;
} // namespace

uint32_t chipAttrRaw(const IceScroll& scroll, const IceVector3& point)
{
    // With no layers, or a chip size of 0 or less, there is no grid to index, so every point reads
    // as empty.
    if (scroll.getLayers().empty() || scroll.getChipWidth() <= 0 || scroll.getChipHeight() <= 0)
    {
        return 0;
    }
    // Only the front layer is consulted; any further layers never affect collision here.
    const IceScroll::IceLayer& layer = *scroll.getLayers().front();
    const int32_t column = cellIndex(point.x, scroll.getChipWidth(), layer.getWidth());
    const int32_t row = cellIndex(point.y, scroll.getChipHeight(), layer.getHeight());
    const uint32_t attr = scroll.getMap().chipAttr(layer.getChip(column, row));
    // Shapes at or above kShapeNone are never solid, so they come back as 0 instead of carrying
    // their other bits.
    return (attr & kShapeMask) >= cCellMove::kShapeNone ? 0 : attr;
}

float findWallLeft(const IceScroll& scroll, const IceVector3& point, uint32_t mask, uint8_t& found)
{
    return findWall(scroll, point, mask, found, -1.0f);
}

float findWallRight(const IceScroll& scroll, const IceVector3& point, uint32_t mask, uint8_t& found)
{
    return findWall(scroll, point, mask, found, 1.0f);
}

float findGround(const IceScroll& scroll, const IceVector3& point, uint32_t mask, uint8_t& found)
{
    // found is set at the start and cleared only at the bottom, so every early return reports a
    // hit.
    found = 1;
    const auto surfaceFrom = [&](float y)
    {
        uint8_t moved = 0;
        // The probe gives the upward distance out of solid at height y, so y plus that distance is
        // the slope's surface in this column.
        return y + scroll.probeSolidPlusY({point.x, y, point.z}, mask, moved);
    };
    const uint32_t here = chipAttrRaw(scroll, point);
    const float y0 = snapDown(point.y);
    // There are three cases: a free point scans down for the first block or slope, a point inside
    // a slope reads that slope's surface, and a point buried in a block scans up for the first
    // chip that is not solid. The mask is not widened here, so one-way chips stop the fall.
    if (isEmptyOrMasked(here, mask))
    {
        for (float k = kChip; k <= kGroundScanReach; k += kChip)
        {
            const uint32_t attr = chipAttrRaw(scroll, {point.x, y0 - k, point.z});
            if (isSolidBlock(attr, mask))
            {
                // A block's top lies one chip above its lower edge: with y0 = 96 and a block found
                // at k = 32, the ground is at 80.
                return y0 - k + kChip;
            }
            if (isSlope(attr) && (attr & mask) == 0)
            {
                return surfaceFrom(y0 - k);
            }
        }
    }
    else if (isSlope(here))
    {
        return surfaceFrom(y0);
    }
    else
    {
        for (float k = kChip; k <= kGroundScanReach; k += kChip)
        {
            const uint32_t attr = chipAttrRaw(scroll, {point.x, point.y + k, point.z});
            if (isSolidBlock(attr, mask))
            {
                // Full blocks are climbed through; the first chip of any other kind ends the scan.
                continue;
            }
            const float top = snapDown(point.y + k);
            // An empty chip's lower edge is the ground; a slope's surface is probed from its lower
            // edge.
            return isEmptyOrMasked(attr, mask) ? top : surfaceFrom(top);
        }
    }
    found = 0;
    return point.y;
}

float findCeiling(const IceScroll& scroll, const IceVector3& point, uint32_t mask, int32_t chipsDown,
                  int32_t chipsUp, uint8_t& found)
{
    // As with walls, one-way chips read as empty, so they never form a ceiling.
    mask |= kOneWay;
    found = 1;
    // A point in the open looks up for a chip; a point inside a full block looks down for where
    // the block column ends.
    if (!isSolidBlock(chipAttrRaw(scroll, point), mask))
    {
        const float y0 = snapDown(point.y);
        // chipsUp of 0 or less skips the loop and reports nothing found.
        for (int32_t i = 1; i <= chipsUp; ++i)
        {
            const float lower = y0 + kChip * static_cast<float>(i);
            // The test point is the top sub-pixel of each chip above, so a slope chip counts as
            // soon as it has any shape there. The answer is one sub-pixel under that chip's lower
            // edge: with y0 = 64 and a hit at i = 2, lower is 96 and the result is 96 − kSubPixel.
            if (!isEmptyOrMasked(chipAttrRaw(scroll, {point.x, lower + kChip - kSubPixel, point.z}), mask))
            {
                return lower - kSubPixel;
            }
        }
    }
    else
    {
        for (int32_t i = 1; i <= chipsDown; ++i)
        {
            const float y = point.y - kChip * static_cast<float>(i);
            // The first chip below that is not a full block ends the column; the answer is one
            // sub-pixel under the top of that chip.
            if (!isSolidBlock(chipAttrRaw(scroll, {point.x, y, point.z}), mask))
            {
                return snapDown(y) + kChip - kSubPixel;
            }
        }
    }
    found = 0;
    return point.y;
}

float findWallLeftOfBox(const IceScroll& scroll, const IceVector3& point, const cCellBox& box)
{
    uint8_t found = 0;
    // The samples run up the box's height from point.y. maxOf keeps the rightmost face, the wall
    // nearest on the left; the right variant's minOf keeps the leftmost face.
    return overSamples(
        point, point.y, box.height, box.verticalSamples, false, point.x, found,
        [&](const IceVector3& p, uint8_t& f) { return findWallLeft(scroll, p, box.ignoreMask, f); }, maxOf);
}

float findWallRightOfBox(const IceScroll& scroll, const IceVector3& point, const cCellBox& box)
{
    uint8_t found = 0;
    return overSamples(
        point, point.y, box.height, box.verticalSamples, false, point.x, found,
        [&](const IceVector3& p, uint8_t& f) { return findWallRight(scroll, p, box.ignoreMask, f); }, minOf);
}

float findGroundUnderBox(const IceScroll& scroll, const IceVector3& point, const cCellBox& box,
                         uint8_t& found)
{
    // The samples run across the width, centred on point.x. maxOf keeps the highest ground under
    // any sample; the ceiling variant's minOf keeps the lowest ceiling.
    return overSamples(
        point, point.x - box.width * 0.5f, box.width, box.horizontalSamples, true, point.y, found,
        [&](const IceVector3& p, uint8_t& f) { return findGround(scroll, p, box.ignoreMask, f); }, maxOf);
}

float findCeilingOverBox(const IceScroll& scroll, const IceVector3& point, const cCellBox& box,
                         int32_t chipsDown, int32_t chipsUp, uint8_t& found)
{
    return overSamples(
        point, point.x - box.width * 0.5f, box.width, box.horizontalSamples, true, point.y, found,
        [&](const IceVector3& p, uint8_t& f)
        { return findCeiling(scroll, p, box.ignoreMask, chipsDown, chipsUp, f); },
        minOf);
}

uint32_t cMapAttrSource::attrAt(const IceVector3& point, uint32_t mask) const
{
    const uint32_t attr = mScroll.getChipAttr(point);
    // Any shared mask bit makes the chip read as 0, so callers see masked chips exactly as empty
    // ones.
    return (attr & mask) != 0 ? 0 : attr;
}

uint32_t attrAtSide(const cAttrSource& source, const IceVector3& point, const cCellBox& box, cSide side)
{
    // The point itself, 1/256 out of the box's bottom centre on that side; the top has no such point.
    if (side != cSide::kTop)
    {
        // Left and right move the x one sub-pixel outward and the bottom moves the y one sub-pixel
        // down; the top skips this check entirely.
        const IceVector3 p{point.x + (side == cSide::kLeft    ? -kSubPixel
                                      : side == cSide::kRight ? kSubPixel
                                                              : 0.0f),
                           point.y - (side == cSide::kBottom ? kSubPixel : 0.0f), point.z};
        const uint32_t attr = source.attrAt(p, box.ignoreMask);
        // Any non-empty shape found here is returned, slopes included, while the samples below
        // return only full blocks.
        if ((attr & kShapeMask) != 0)
        {
            return attr;
        }
    }
    const bool vertical = side == cSide::kLeft || side == cSide::kRight;
    const int32_t samples = vertical ? box.verticalSamples : box.horizontalSamples;
    // With 0 samples the side scan is skipped, but the nudged-point check above has already run.
    if (samples == 0)
    {
        return 0;
    }
    for (int32_t i = 0; i <= samples; ++i)
    {
        IceVector3 p = point;
        if (vertical)
        {
            // Left and right samples sit half the width plus a sub-pixel out from the centre line
            // and are spread up the box's height.
            p.x += (side == cSide::kLeft ? -1.0f : 1.0f) * (box.width * 0.5f + kSubPixel);
            p.y = cCellMove::samplePoint(point.y, box.height, i, samples);
        }
        else
        {
            p.x = cCellMove::samplePoint(point.x - box.width * 0.5f, box.width, i, samples);
            // Top and bottom samples span the width from its left edge and sit one sub-pixel above
            // the top or below the feet.
            p.y += side == cSide::kTop ? box.height + kSubPixel : -kSubPixel;
        }
        const uint32_t attr = source.attrAt(p, box.ignoreMask);
        if ((attr & kShapeMask) == kShapeSolid)
        {
            return attr;
        }
    }
    return 0;
}

uint32_t attrInBox(const cAttrSource& source, const IceVector3& point, const cCellBox& box)
{
    if (box.horizontalSamples == 0 || box.verticalSamples == 0)
    {
        return 0;
    }
    // The OR gathers every bit seen, so a box that touches several kinds of chip reports their
    // bits merged. For example, 2 horizontal and 1 vertical samples probe 3 × 2 = 6 points.
    uint32_t bits = 0;
    for (int32_t j = 0; j <= box.verticalSamples; ++j)
    {
        for (int32_t i = 0; i <= box.horizontalSamples; ++i)
        {
            const IceVector3 p{
                cCellMove::samplePoint(point.x - box.width * 0.5f, box.width, i, box.horizontalSamples),
                cCellMove::samplePoint(point.y, box.height, j, box.verticalSamples), point.z};
            bits |= source.attrAt(p, box.ignoreMask);
        }
    }
    return bits;
}
cWayOut wayOutBack(const IceScroll& scroll, const IceVector3& point, bool right, uint32_t mask)
{
    uint8_t moved = 0;
    cWayOut out;
    // For a move to the right the probe looks toward −x, so the distance is 0 or negative; for a
    // move to the left it is 0 or positive.
    out.distance =
        right ? scroll.probeSolidMinusX(point, mask, moved) : scroll.probeSolidPlusX(point, mask, moved);
    if (moved != 0)
    {
        // The last solid point of the way out.
        const IceVector3 last{point.x + out.distance + (right ? kSubPixel : -kSubPixel), point.y, point.z};
        out.throughSlope = isSlope(scroll.getChipAttr(last));
    }
    // With moved 0, the distance is whatever the probe returned and throughSlope stays false.
    return out;
}

cWayOut wayOutUp(const IceScroll& scroll, const IceVector3& point, uint32_t mask)
{
    uint8_t moved = 0;
    cWayOut out;
    out.distance = scroll.probeSolidPlusY(point, mask, moved);
    if (moved != 0)
    {
        out.throughSlope =
            isSlope(scroll.getChipAttr({point.x, point.y + out.distance - kSubPixel, point.z}));
    }
    return out;
}

cPointStep stepOverMap(const IceScroll& scroll, IceVector3& p, float dx, uint32_t mask, bool stand,
                       bool meetChips)
{
    // Written for a move to the right; a move to the left mirrors the slopes, probes and walls.
    const bool right = dx > 0.0f;
    // probeBack leaves solid against the move and probeOn along it; backward and forward judge a
    // push's sign in the move's own direction.
    const auto probeBack = [&](const IceVector3& at, uint8_t& moved)
    { return right ? scroll.probeSolidMinusX(at, mask, moved) : scroll.probeSolidPlusX(at, mask, moved); };
    const auto probeOn = [&](const IceVector3& at, uint8_t& moved)
    { return right ? scroll.probeSolidPlusX(at, mask, moved) : scroll.probeSolidMinusX(at, mask, moved); };
    const auto backward = [&](float v) { return right ? v < 0.0f : v > 0.0f; };
    const auto forward = [&](float v) { return right ? v > 0.0f : v < 0.0f; };
    cPointStep met;
    uint8_t moved = 0;

    // The point moves first, and every branch below corrects the new position.
    p.x += dx;
    // Without meetChips the attribute is 0, which matches none of the shape branches, so only the
    // slope follow at the end can run.
    const uint32_t a = meetChips ? scroll.getChipAttr(p) : 0u;
    const bool aUnmasked = (a & mask) == 0;
    // A slope rising ahead lifts the point to its surface; floor records whether the probe had to
    // move it.
    if (aUnmasked && (right ? risesRight(a) : risesLeft(a)))
    {
        p.y += scroll.probeSolidPlusY(p, mask, moved);
        met.floor |= moved;
    }
    else if (aUnmasked && (right ? risesLeft(a) : risesRight(a)))
    {
        // On a slope falling ahead, a one-way slope is simply passed. Otherwise a point that ended
        // inside the solid part is pushed forward out of it and flagged wallBehind.
        if (cCellMove::isOneWay(a))
        {
            met.passedOneWay = true;
        }
        else if (const float push = probeOn(p, moved); forward(push))
        {
            p.x += push;
            met.wallBehind = 1;
        }
    }
    else if (aUnmasked && (a & kShapeMask) == kShapeSolid)
    {
        // behindX is in the chip column the point came from: the last sub-pixel of the column
        // before for a rightward move, the first pixel of the column after for a leftward one. u
        // is the chip directly above.
        const float behindX = right ? snapDown(p.x) - kSubPixel : snapDown(p.x) + kChip;
        const uint32_t b = scroll.getChipAttr({behindX, p.y, p.z});
        const float aboveY = snapDown(p.y) + kChip;
        const uint32_t u = scroll.getChipAttr({p.x, aboveY, p.z});
        const bool oneWay = cCellMove::isOneWay(a);
        // Free space behind means the point entered the block from the side, so it is put back at
        // behindX and the block counts as a wall ahead. Otherwise the point came from a solid
        // column and tries to climb instead.
        if (isEmptyOrMasked(b, mask))
        {
            if (oneWay)
            {
                met.passedOneWay = true;
            }
            else
            {
                p.x = behindX;
                met.wallAhead = 1;
            }
        }
        else if (isEmptyOrMasked(u, mask))
        {
            if (oneWay)
            {
                met.passedOneWay = true;
            }
            else
            {
                // With free space above, the point is lifted onto the block's top and floor is
                // set.
                p.y = aboveY;
                met.floor = 1;
            }
        }
        else if (isSlope(u))
        {
            // With a slope above, the point rises into that chip and then up to the slope's
            // surface, without setting floor.
            p.y = aboveY;
            p.y += scroll.probeSolidPlusY(p, mask, moved);
        }
        else if (oneWay)
        {
            met.passedOneWay = true;
        }
        else
        {
            // When the chip above is neither free nor a slope, the point is raised a chip and, if
            // it is still buried, pushed back against the move.
            p.y = aboveY;
            if (const float push = probeBack(p, moved); backward(push))
            {
                p.x += push;
                met.wallAhead = 1;
            }
        }
    }
    // The follow runs for any standing point that no wall stopped, including one that has just
    // climbed.
    if (stand && met.wallAhead == 0)
    {
        // Follow a descending slope instead of stepping off it into the air.
        const IceVector3 below{p.x, p.y - (std::fabs(dx) + kSlopeFollowExtra), p.z};
        const float up = scroll.probeSolidPlusY(below, mask, moved);
        if (moved != 0)
        {
            p.y = below.y + up;
        }
    }
    return met;
}
} // namespace cMapProbe
