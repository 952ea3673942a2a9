/*
 * Checks a three-component float vector: its default value, component-wise arithmetic, the cross
 * product on the unit axes and on one mixed pair, and normalization, including that a zero vector
 * normalizes to zero.
 */
#include "engine/core/IceVector3.h"

#include <gtest/gtest.h>

namespace
{
TEST(IceVector3, NewVectorIsZero)
{
    const IceVector3 v;
    EXPECT_EQ(v, IceVector3(0, 0, 0));
}

TEST(IceVector3, ArithmeticIsComponentWise)
{
    const IceVector3 a(1, 2, 3);
    const IceVector3 b(4, -5, 6);
    EXPECT_EQ(a + b, IceVector3(5, -3, 9));
    EXPECT_EQ(a - b, IceVector3(-3, 7, -3));
    EXPECT_EQ(a * 2.0f, IceVector3(2, 4, 6));
    EXPECT_EQ(IceVector3(2, 4, 8) / 4.0f, IceVector3(0.5f, 1, 2));
    // Division goes through the reciprocal, which is not exact for 3.
    const float third = 1.0f / 3.0f;
    EXPECT_EQ((IceVector3(1, 2, 5) / 3.0f).z, 5.0f * third);
}

TEST(IceVector3, CrossFollowsTheAxes)
{
    const IceVector3 x(1, 0, 0);
    const IceVector3 y(0, 1, 0);
    const IceVector3 z(0, 0, 1);
    EXPECT_EQ(x.cross(y), z);
    EXPECT_EQ(y.cross(z), x);
    EXPECT_EQ(z.cross(x), y);
    EXPECT_EQ(y.cross(x), IceVector3(0, 0, -1));
    // Worked: (2*6-3*5, 3*4-1*6, 1*5-2*4) gives (-3, 6, -3).
    EXPECT_EQ(IceVector3(1, 2, 3).cross(IceVector3(4, 5, 6)), IceVector3(-3, 6, -3));
}

TEST(IceVector3, NormalizedHasUnitLengthAndZeroStaysZero)
{
    // A 3-4-5 triangle: dividing by length 5 gives (0.6, 0, -0.8).
    const IceVector3 n = IceVector3(3, 0, -4).normalized();
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.y, 0.0f);
    EXPECT_FLOAT_EQ(n.z, -0.8f);
    EXPECT_FLOAT_EQ(n.length(), 1.0f);
    EXPECT_EQ(IceVector3().normalized(), IceVector3());
}
} // namespace
