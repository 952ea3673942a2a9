/*
 * Compares IceRand's output with a reference xorshift128 step. Checks cover the standard seeds,
 * modulo draws, seeding and the float range.
 */
#include "engine/core/IceRand.h"

#include <gtest/gtest.h>

namespace
{
// Reference xorshift128 step, written from the published recurrence.
struct Reference
{
    // The four standard xorshift128 seeds, which a default IceRand is expected to start from.
    uint32_t x = 123456789u, y = 362436069u, z = 521288629u, w = 88675123u;
    uint32_t next()
    {
        uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
};

TEST(IceRand, StandardSeedsGiveTheKnownSequence)
{
    IceRand r;
    // The first outputs of xorshift128 with the four standard seeds.
    EXPECT_EQ(r.random(), 3701687786u);
    EXPECT_EQ(r.random(), 458299110u);
    EXPECT_EQ(r.random(), 2500872618u);
}

TEST(IceRand, ModuloUsesTheSameStep)
{
    IceRand raw;
    IceRand mod;
    for (int i = 0; i < 100; ++i)
    {
        // random(0) gives the raw step, and random(7) is that value modulo 7.
        const uint32_t w = raw.random(0);
        EXPECT_EQ(mod.random(7), w % 7);
    }
}

TEST(IceRand, SeedScalesTheStandardSeeds)
{
    IceRand r;
    // seed(3) sets the state to 3 times each of the four constants below.
    r.seed(3);
    Reference ref;
    ref.x = 3u * 123456789u;
    ref.y = 3u * 23456789u;
    ref.z = 3u * 3456789u;
    ref.w = 3u * 456789u;
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(r.random(), ref.next());
    }
}

TEST(IceRand, SeedZeroKeepsTheStandardSeeds)
{
    IceRand seeded;
    // seed(0) keeps the standard seeds; an all-zero xorshift state would stay zero forever.
    seeded.seed(0);
    IceRand fresh;
    bool anyNonZero = false;
    for (int i = 0; i < 10; ++i)
    {
        const uint32_t v = seeded.random();
        anyNonZero |= v != 0;
        EXPECT_EQ(v, fresh.random());
    }
    EXPECT_TRUE(anyNonZero);
}

TEST(IceRand, FloatStaysInUnitRange)
{
    IceRand r;
    Reference ref;
    for (int i = 0; i < 1000; ++i)
    {
        const float f = r.randomFloat();
        const uint32_t w = ref.next();
        EXPECT_GE(f, 0.0f);
        EXPECT_LE(f, 1.0f);
        // Floats are the raw word times 2⁻³², so large words can round to exactly 1.0.
        EXPECT_EQ(f, static_cast<float>(w) * (1.0f / 4294967296.0f));
    }
    // The top raw values round up to exactly 1.0.
    EXPECT_EQ(static_cast<float>(0xFFFFFF80u) * (1.0f / 4294967296.0f), 1.0f);
}
} // namespace
