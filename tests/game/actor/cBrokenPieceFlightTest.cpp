/*
 * Tests the static helpers that fly broken pieces. negatedCount picks how many pieces get a
 * negated value, and signedFill spreads signed values through a shuffled order. scatter turns
 * direction, speed, spread, speed variance, reflection and jitter into launches, and positionAt
 * gives the closed-form flight. bounceVelocity, restingBottom and crossesChipTop handle landing on
 * 16-unit chips, and icePieceCount sizes a break. Several tests compare the next draw of a
 * generator copy to show that a call drew nothing.
 */
#include "game/actor/cBrokenPieceFlight.h"

#include "engine/core/IceRand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace
{
constexpr float kPi = 3.1415927f;

/// A generator on the standard seeds scaled by `seed`.
IceRand seeded(uint32_t seed)
{
    IceRand rand;
    rand.seed(seed);
    return rand;
}

// Sizes the output to n, so scatter fills one launch per element.
std::vector<cBrokenPieceLaunch> launch(const cBrokenPieceScatter& s, size_t n, float jx, float jy,
                                       IceRand& rand)
{
    std::vector<cBrokenPieceLaunch> out(n);
    cBrokenPieceFlight::scatter(s, jx, jy, rand, out);
    return out;
}

// Speed in the x-y plane; z is left out.
float speedOf(const IceVector3& v)
{
    return std::hypot(v.x, v.y);
}
} // namespace

TEST(cBrokenPieceFlight, NegatedCountLiesBetweenAQuarterAndThreeQuartersAndAskNothingWithoutAChoice)
{
    // One piece leaves no choice: the generator must not be asked (asked for a number below 0 it would answer
    // its raw word).
    IceRand rand;
    IceRand untouched = rand;
    EXPECT_EQ(cBrokenPieceFlight::negatedCount(1, rand), 1u);
    EXPECT_EQ(rand.random(), untouched.random());
    for (uint32_t n = 2; n <= 40; ++n)
    {
        // For n = 10 the bounds are ceil(2.5) = 3 and 7.5 cut to 7. For n = 2 both are 1, so
        // exactly one piece is negated.
        const auto low = static_cast<uint32_t>(std::ceil(n * 0.25));
        const auto high = static_cast<uint32_t>(n * 0.75);
        for (uint32_t seed = 1; seed <= 20; ++seed)
        {
            IceRand r = seeded(seed);
            const uint32_t m = cBrokenPieceFlight::negatedCount(n, r);
            EXPECT_GE(m, std::max(low, 1u)) << n;
            EXPECT_LE(m, std::max(high, 1u)) << n;
        }
    }
}

TEST(cBrokenPieceFlight, SignedFillNegatesTheOnePieceAlwaysAndExactlyOneOfTwo)
{
    for (uint32_t seed = 1; seed <= 50; ++seed)
    {
        IceRand rand = seeded(seed);
        std::vector<uint32_t> order1 = {0};
        std::vector<float> one = {0.0f};
        // With width 3 the lone value must land in [-3, 0].
        cBrokenPieceFlight::signedFill(order1, one, 3.0f, rand);
        EXPECT_LE(one[0], 0.0f);
        EXPECT_GE(one[0], -3.0f);

        std::vector<uint32_t> order2 = {0, 1};
        std::vector<float> two = {0.0f, 0.0f};
        cBrokenPieceFlight::signedFill(order2, two, 3.0f, rand);
        const int negative = (two[0] < 0.0f) + (two[1] < 0.0f);
        // A zero draw cannot be told from its negation; the generator does not give two in a row here.
        EXPECT_EQ(negative, 1) << seed;
    }
}

TEST(cBrokenPieceFlight, SignedFillKeepsTheOrderAPermutationAndTheValuesInsideTheWidth)
{
    IceRand rand = seeded(7);
    // The same order vector is passed to every round; the test expects it to stay a permutation of
    // 0 to 12.
    std::vector<uint32_t> order(13);
    std::iota(order.begin(), order.end(), 0u);
    for (int round = 0; round < 10; ++round)
    {
        std::vector<float> column(13, 0.0f);
        cBrokenPieceFlight::signedFill(order, column, 2.5f, rand);
        std::vector<uint32_t> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        for (uint32_t i = 0; i < 13; ++i)
        {
            EXPECT_EQ(sorted[i], i);
            EXPECT_LE(std::fabs(column[i]), 2.5f);
        }
        const auto negative = std::count_if(column.begin(), column.end(), [](float v) { return v < 0.0f; });
        // For 13 pieces, 4 and 9 are ceil(13·0.25) and 13·0.75 cut down, the same bounds
        // negatedCount keeps.
        EXPECT_GE(negative, 4);
        EXPECT_LE(negative, 9);
    }
}

TEST(cBrokenPieceFlight, NoSpreadAndNoVarianceLaunchEveryPieceAlongTheDirectionAtFullSpeed)
{
    cBrokenPieceScatter s;
    // The direction has length 2, yet the velocity comes out at 6, so only its direction is used.
    s.direction = IceVector3(0.0f, 2.0f, 0.0f);
    s.speed = 6.0f;
    IceRand rand;
    for (const cBrokenPieceLaunch& piece : launch(s, 7, 0.0f, 0.0f, rand))
    {
        EXPECT_NEAR(piece.velocity.x, 0.0f, 1e-5f);
        EXPECT_FLOAT_EQ(piece.velocity.y, 6.0f);
        EXPECT_EQ(piece.velocity.z, 0.0f);
        EXPECT_EQ(piece.start, IceVector3(0.0f, 0.0f, 0.0f));
    }
    // Jitter moves the start points only, each within half the jitter.
    bool moved = false;
    // Jitter of 14 by 12 keeps each start within ±7 in x and ±6 in y, while the velocity is
    // unchanged.
    for (const cBrokenPieceLaunch& piece : launch(s, 7, 14.0f, 12.0f, rand))
    {
        EXPECT_FLOAT_EQ(piece.velocity.y, 6.0f);
        EXPECT_LE(std::fabs(piece.start.x), 7.0f);
        EXPECT_LE(std::fabs(piece.start.y), 6.0f);
        moved = moved || piece.start.x != 0.0f;
    }
    EXPECT_TRUE(moved);
}

TEST(cBrokenPieceFlight, SpreadAndVarianceStayInsideTheirRangesAndAreClamped)
{
    cBrokenPieceScatter s;
    s.direction = IceVector3(1.0f, 0.0f, 0.0f);
    s.speed = 6.0f;
    s.spread = 0.4f;
    s.speedVariance = 0.6f;
    IceRand rand = seeded(3);
    for (const cBrokenPieceLaunch& piece : launch(s, 13, 0.0f, 0.0f, rand))
    {
        // Spread 0.4 allows up to 0.4 of a quarter turn off the direction. Variance 0.6 allows
        // speeds from 6·(1 − 0.6) = 2.4 up to 6.
        EXPECT_LE(std::fabs(std::atan2(piece.velocity.y, piece.velocity.x)), 0.4f * kPi / 2.0f + 1e-5f);
        EXPECT_GE(speedOf(piece.velocity), 6.0f * 0.4f - 1e-4f);
        EXPECT_LE(speedOf(piece.velocity), 6.0f + 1e-4f);
    }
    // Out-of-range spread and variance act as 1: any angle within a quarter turn, any speed up to the top.
    s.spread = 5.0f;
    s.speedVariance = -2.0f;
    for (const cBrokenPieceLaunch& piece : launch(s, 13, 0.0f, 0.0f, rand))
    {
        EXPECT_LE(std::fabs(std::atan2(piece.velocity.y, piece.velocity.x)), kPi / 2.0f + 1e-5f);
        EXPECT_NEAR(speedOf(piece.velocity), 6.0f, 1e-4f);
    }
}

TEST(cBrokenPieceFlight, AReflectedDirectionIsMirroredOnTheNormalAndPulledTowardIt)
{
    cBrokenPieceScatter s;
    s.direction = IceVector3(1.0f, -1.0f, 0.0f);
    s.speed = 5.0f;
    s.reflect = true;
    s.normal = IceVector3(0.0f, 1.0f, 0.0f);
    IceRand rand;
    const std::vector<cBrokenPieceLaunch> pieces = launch(s, 1, 0.0f, 0.0f, rand);
    // The incoming (1, -1) normalised and mirrored on the normal (0, 1) gives (r, r). Two thirds
    // of that plus one third of the normal gives (0.667r, 0.667r + 0.333), and the speed stays 5.
    const float r = std::sqrt(0.5f);
    const float expected = std::atan2(0.667f * r + 0.333f, 0.667f * r);
    EXPECT_NEAR(std::atan2(pieces[0].velocity.y, pieces[0].velocity.x), expected, 1e-5f);
    EXPECT_NEAR(speedOf(pieces[0].velocity), 5.0f, 1e-4f);
}

TEST(cBrokenPieceFlight, NoPiecesDrawNothing)
{
    cBrokenPieceScatter s;
    s.speed = 1.0f;
    IceRand rand;
    IceRand untouched = rand;
    // An empty output gets no launches, and the generator's next draw must be unchanged.
    cBrokenPieceFlight::scatter(s, 10.0f, 10.0f, rand, {});
    EXPECT_EQ(rand.random(), untouched.random());
}

TEST(cBrokenPieceFlight, ThePositionIsTheClosedFormOfTheFlight)
{
    // At t 0 the position is (-3, 1, 4), so that member is the start and (2, 5, 0) is the
    // velocity. At t 10, y = 1 + 5·10 + 0.5·(-0.5)·100 = 26.
    const cBrokenPieceLaunch piece{IceVector3(2.0f, 5.0f, 0.0f), IceVector3(-3.0f, 1.0f, 4.0f)};
    const IceVector3 g(0.0f, -0.5f, 0.0f);
    struct Case
    {
        float t;
        IceVector3 at;
    };
    const Case cases[] = {
        {0.0f, {-3.0f, 1.0f, 4.0f}},
        {1.0f, {-1.0f, 5.75f, 4.0f}},
        {10.0f, {17.0f, 26.0f, 4.0f}},
        {20.0f, {37.0f, 1.0f, 4.0f}},
    };
    for (const Case& c : cases)
    {
        const IceVector3 p = cBrokenPieceFlight::positionAt(piece, g, c.t);
        EXPECT_FLOAT_EQ(p.x, c.at.x) << c.t;
        EXPECT_FLOAT_EQ(p.y, c.at.y) << c.t;
        EXPECT_EQ(p.z, c.at.z) << c.t;
    }
}

TEST(cBrokenPieceFlight, ABounceLeavesHalfwayBetweenTheMirroredMovementAndStraightUp)
{
    IceRand rand;
    // Straight down at 4 with randomness 0 leaves straight up at the given speed 3.
    const IceVector3 down =
        cBrokenPieceFlight::bounceVelocity(IceVector3(0.0f, -4.0f, 0.0f), 3.0f, 0.0f, rand);
    EXPECT_NEAR(down.x, 0.0f, 1e-5f);
    EXPECT_NEAR(down.y, 3.0f, 1e-5f);
    const IceVector3 slanted =
        cBrokenPieceFlight::bounceVelocity(IceVector3(4.0f, -4.0f, 0.0f), 3.0f, 0.0f, rand);
    // The mirrored direction of (4, -4) points at 45°, and halfway to straight up (90°) is 67.5°,
    // that is 3π/8.
    EXPECT_NEAR(std::atan2(slanted.y, slanted.x), 3.0f * kPi / 8.0f, 1e-5f);
    EXPECT_NEAR(speedOf(slanted), 3.0f, 1e-5f);
    // Full randomness: within a quarter turn of that direction, at half to full speed.
    for (int i = 0; i < 50; ++i)
    {
        const IceVector3 v =
            cBrokenPieceFlight::bounceVelocity(IceVector3(0.0f, -4.0f, 0.0f), 3.0f, 1.0f, rand);
        EXPECT_LE(std::fabs(std::atan2(v.y, v.x) - kPi / 2.0f), kPi / 4.0f + 1e-5f);
        EXPECT_GE(speedOf(v), 1.5f - 1e-5f);
        EXPECT_LE(speedOf(v), 3.0f + 1e-5f);
    }
}

TEST(cBrokenPieceFlight, ALandedBottomRestsOnTheTopOfTheChipItSankInto)
{
    struct Case
    {
        float bottom;
        float rest;
    };
    // The bottom rests on floor(bottom / 16)·16 + 16. For example, -21 gives -32 + 16 = -16, and 0
    // gives 16.
    const Case cases[] = {{-3.0f, 0.0f},  {0.0f, 16.0f},    {13.5f, 16.0f},  {17.0f, 32.0f},
                          {-16.0f, 0.0f}, {-21.0f, -16.0f}, {-33.0f, -32.0f}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(cBrokenPieceFlight::restingBottom(c.bottom), c.rest) << c.bottom;
    }
}

TEST(cBrokenPieceFlight, AOneWayTopIsCrossedOnlyFromAboveWithinTheChipColumn)
{
    struct Case
    {
        IceVector3 to;
        IceVector3 from;
        bool crosses;
    };
    // For y 30 the chip spans 16 to 32, so a previous y of 33 was above its top and 31 was not.
    const Case cases[] = {
        {{8.0f, 30.0f, 0.0f}, {8.0f, 33.0f, 0.0f}, true},
        // Already below the top edge in the previous frame: it came up through the floor.
        {{8.0f, 30.0f, 0.0f}, {8.0f, 31.0f, 0.0f}, false},
        {{8.0f, 30.0f, 0.0f}, {-10.0f, 40.0f, 0.0f}, true},
        {{2.0f, 30.0f, 0.0f}, {-30.0f, 33.0f, 0.0f}, false},
        {{8.0f, 30.0f, 0.0f}, {0.0f, 30.0f, 0.0f}, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(cBrokenPieceFlight::crossesChipTop(c.to, c.from), c.crosses)
            << c.to.x << "," << c.to.y << " from " << c.from.x << "," << c.from.y;
    }
}

TEST(cBrokenPieceFlight, AnIceBlockBreaksIntoPiecesByItsArea)
{
    struct Case
    {
        float w;
        float h;
        uint32_t pieces;
    };
    // The rows expect 3 pieces from 16×14 up to 16×16, 7 for 32×32 and 64×32, and 13 for 64×48; a
    // zero size still gives 3.
    const Case cases[] = {{16, 14, 3}, {16, 16, 3}, {32, 32, 7}, {64, 32, 7}, {64, 48, 13}, {0, 0, 3}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(cBrokenPieceFlight::icePieceCount(c.w, c.h), c.pieces) << c.w << " x " << c.h;
    }
}
