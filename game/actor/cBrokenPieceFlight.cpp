/*
 * Pure helpers for a debris burst. scatter draws each piece's launch angle, speed and start offset
 * column by column through signedFill, and all the columns share one shuffled row order.
 * positionAt evaluates the ballistic path, bounceVelocity gives the new velocity after ground
 * contact, and restingBottom and crossesChipTop snap to and test against 16-pixel chips. Random
 * draws come in a fixed order, so one generator state always yields the same burst.
 */
#include "game/actor/cBrokenPieceFlight.h"

#include "engine/core/IceRand.h"
#include "game/framework/TitleUtil.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numeric>
#include <utility>
#include <vector>

namespace
{
constexpr float kPi = 3.1415927f;
/// Below this a jitter or a segment height counts as none (the float epsilon).
constexpr float kTiny = 1.1920929e-7f;
// Side of a map chip in pixels; restingBottom snaps to multiples of it.
constexpr float kChip = 16.0f;
/// A reflected direction is pulled this far toward the normal, so debris off a wall also lifts.
constexpr float kReflectedWeight = 0.667f;
constexpr float kNormalWeight = 0.333f;

} // namespace

namespace cBrokenPieceFlight
{
uint32_t negatedCount(uint32_t n, IceRand& rand)
{
    // k1 is the smallest count and k2 is one past the largest. For n = 8: k1 = ceil(2) = 2 and k2
    // = int(6) + 1 = 7, so random(5) + 2 gives 2 to 6.
    const auto k1 = static_cast<uint32_t>(std::ceil(static_cast<float>(n) * 0.25f));
    const uint32_t k2 = static_cast<uint32_t>(static_cast<float>(n) * 0.75f) + 1u;
    // With nothing to choose the generator is not asked: asked for a number below 0 it answers its raw
    // word, which would make the count nonsense.
    if (k2 <= k1)
    {
        // Reached for small n. For n = 1: k1 = ceil(0.25) = 1 and k2 = int(0.75) + 1 = 1, so the
        // count is 1 with no draw.
        return k2;
    }
    return rand.random(k2 - k1) + k1;
}

void signedFill(std::span<uint32_t> order, std::span<float> column, float width, IceRand& rand)
{
    assert(order.size() == column.size());
    const auto n = static_cast<uint32_t>(std::min(order.size(), column.size()));
    if (n == 0)
    {
        return;
    }
    // Capped at n so the swaps and the negation loop stay inside the spans.
    const uint32_t m = std::min(negatedCount(n, rand), n);
    for (uint32_t j = 0; j + 1 < m; ++j)
    {
        // Swaps positions 0 to m − 2 with random positions at or after them. order is kept as it
        // is for the next call, so later columns shuffle further from this one's result.
        std::swap(order[j], order[rand.random(n - j) + j]);
    }
    for (uint32_t i = 0; i < n; ++i)
    {
        column[i] = rand.randomFloat() * width;
    }
    for (uint32_t r = 0; r < m; ++r)
    {
        // Skips any entry that is not a valid row number, which can only happen if the caller's
        // order was not a permutation.
        if (order[r] < n)
        {
            column[order[r]] = -column[order[r]];
        }
    }
}

void scatter(const cBrokenPieceScatter& scatter, float jitterX, float jitterY, IceRand& rand,
             std::span<cBrokenPieceLaunch> out)
{
    const size_t n = out.size();
    if (n == 0)
    {
        return;
    }
    IceVector3 d = scatter.direction;
    if (scatter.reflect)
    {
        const IceVector3& normal = scatter.normal;
        // Mirror of d on the normal's plane. With normal (0, 1, 0) and d (1, −1, 0): r = (1, −1) −
        // (0, 1) × (2 × −1) = (1, 1), and then d ≈ (0.707, 0.707) × 0.667 + (0, 0.333) = (0.471,
        // 0.805).
        const IceVector3 r = d - normal * (2.0f * normal.dot(d));
        d = r.normalized() * kReflectedWeight + normal * kNormalWeight;
    }
    // Only x and y steer the launch; every piece's velocity has z = 0.
    const float baseAngle = std::atan2(d.y, d.x);
    const float angleWidth = std::clamp(scatter.spread, 0.0f, 1.0f) * kPi * 0.5f;
    const float variance = std::clamp(scatter.speedVariance, 0.0f, 1.0f);
    // Centre of the speed range. With speed 10 and variance 0.4: base = 10 × 0.5 × 1.6 = 8 and
    // width = 2, so speeds run from 6 to 10.
    const float baseSpeed = scatter.speed * 0.5f * (2.0f - variance);
    const float speedWidth = scatter.speed - baseSpeed;

    std::vector<uint32_t> order(n);
    std::iota(order.begin(), order.end(), 0u);
    std::vector<float> angle(n, 0.0f);
    std::vector<float> speed(n, 0.0f);
    std::vector<float> x(n, 0.0f);
    std::vector<float> y(n, 0.0f);
    // Draw order is angle, speed, x, y. A skipped jitter axis draws nothing and leaves its offsets
    // at 0.
    signedFill(order, angle, angleWidth, rand);
    signedFill(order, speed, speedWidth, rand);
    if (std::fabs(jitterX) >= kTiny)
    {
        signedFill(order, x, jitterX * 0.5f, rand);
    }
    if (std::fabs(jitterY) >= kTiny)
    {
        signedFill(order, y, jitterY * 0.5f, rand);
    }
    for (size_t i = 0; i < n; ++i)
    {
        const float theta = baseAngle + angle[i];
        const float s = baseSpeed + speed[i];
        out[i].velocity = IceVector3(std::cos(theta) * s, std::sin(theta) * s, 0.0f);
        out[i].start = IceVector3(x[i], y[i], 0.0f);
    }
}

IceVector3 positionAt(const cBrokenPieceLaunch& launch, const IceVector3& gravity, float t)
{
    // Kinematic t²/2 term: the position is velocity × t + start + gravity × t²/2.
    const float half = 0.5f * t * t;
    return {launch.velocity.x * t + launch.start.x + gravity.x * half,
            launch.velocity.y * t + launch.start.y + gravity.y * half, launch.start.z};
}

IceVector3 bounceVelocity(const IceVector3& moved, float speed, float randomness, IceRand& rand)
{
    const float a = randomness * (-kPi / 4.0f);
    // Uniform in [a, −a], which is ± π/4 × randomness around zero. Randomness 0 gives no turn.
    const float turn = a + rand.randomFloat() * (-2.0f * a);
    const float mirrored = std::atan2(-moved.y, moved.x);
    // Bisects the mirrored direction and straight up. A piece moving (1, −1) mirrors to π/4, so
    // its angle is (π/4 + π/2) / 2 = 3π/8.
    const float angle = (mirrored + kPi * 0.5f) * 0.5f + turn;
    const float low = (1.0f - randomness * 0.5f) * speed;
    const float s = low + rand.randomFloat() * (speed - low);
    return {std::cos(angle) * s, std::sin(angle) * s, 0.0f};
}

float restingBottom(float bottom)
{
    // The +16 picks the chip above the one the bottom has sunk into. For bottom 20: b = 36, and 16
    // × floor(36 / 16) = 32.
    const float b = bottom + kChip;
    if (b >= 0.0f)
    {
        return kChip * std::floor(std::trunc(b) / kChip);
    }
    // Negative case, mirrored so that rounding still goes toward zero. For bottom −20: b = −4,
    // which gives −16 × ceil(4 / 16) = −16.
    return -kChip * std::ceil(std::trunc(-b) / kChip);
}

bool crossesChipTop(const IceVector3& to, const IceVector3& from)
{
    const float height = from.y - to.y;
    if (std::fabs(height) < kTiny)
    {
        return false;
    }
    const float top = TitleUtil::cellEnd16(to.y);
    // The segment must run from at or above this top edge to at or below it.
    if (from.y < top || to.y > top)
    {
        return false;
    }
    // Interpolates x where the segment meets the top, at fraction (from.y − top) / height of the
    // way from `from` to `to`.
    const float x = from.x + (to.x - from.x) * ((from.y - top) / height);
    return x >= TitleUtil::floorTo16(to.x) && x <= TitleUtil::cellEnd16(to.x);
}

uint32_t icePieceCount(float width, float height)
{
    // Examples: 16 × 16 = 256 gives 3 pieces, 32 × 32 = 1024 gives 7, and 64 × 64 = 4096 gives 13.
    const float area = width * height;
    if (area <= 256.0f)
    {
        return 3;
    }
    return area <= 2048.0f ? 7 : 13;
}
} // namespace cBrokenPieceFlight
