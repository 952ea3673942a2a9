/*
 * Tests IceMatrix, a 4×4 float matrix used with row vectors. Its elements are stored row after
 * row, with the translation in elements 12 to 14. Besides its elements, a matrix keeps a
 * known-identity mark and a change counter. The tests pin down which operations keep or set the
 * mark, which ones bump the counter, and that a product with a marked identity is a plain copy.
 * Further tests check product order, left-handed rotations, which side translations go on,
 * inversion, perspective, the divide by w and transposition.
 */
#include "engine/core/IceMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

namespace
{
constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;
constexpr float kTolerance = 1e-5f;

// A tolerance of 0 demands exact equality element by element; otherwise each element may differ by
// up to the tolerance.
void expectElements(const IceMatrix& m, const float (&expected)[16], float tolerance = 0.0f)
{
    for (int i = 0; i < 16; ++i)
    {
        if (tolerance == 0.0f)
        {
            EXPECT_EQ(m.elements()[i], expected[i]) << "element " << i;
        }
        else
        {
            EXPECT_NEAR(m.elements()[i], expected[i], tolerance) << "element " << i;
        }
    }
}

void expectVector(const IceVector3& v, const IceVector3& expected)
{
    EXPECT_NEAR(v.x, expected.x, kTolerance);
    EXPECT_NEAR(v.y, expected.y, kTolerance);
    EXPECT_NEAR(v.z, expected.z, kTolerance);
}

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

TEST(IceMatrix, NewMatrixIsAKnownIdentityAtZero)
{
    const IceMatrix m;
    EXPECT_TRUE(m.isIdentity());
    EXPECT_EQ(m.getIdentityStamp(), 0u);
    EXPECT_EQ(m.getChangeCounter(), 0u);
    expectElements(m, kIdentity);
}

// Each operation applied to a fresh known identity: whether it is still known as one afterwards and how far
// the change counter moved.
TEST(IceMatrix, IdentityMarkPerOperation)
{
    const IceMatrix other = IceMatrix::translation({1, 2, 3});
    struct Case
    {
        const char* name;
        std::function<void(IceMatrix&)> op;
        bool identity;
        uint32_t counterStep;
    };
    // A step of 0 means the call took a neutral argument on a marked identity and changed nothing.
    // Setters such as setIdentity and setScaling count a step even when the result is an identity.
    // assign copies elements but not the mark.
    const Case cases[] = {
        {"setIdentity", [](IceMatrix& m) { m.setIdentity(); }, true, 1},
        {"setRotationZ 0", [](IceMatrix& m) { m.setRotationZ(0); }, true, 1},
        {"setRotationZ", [](IceMatrix& m) { m.setRotationZ(0.5f); }, false, 1},
        {"rotateX 0", [](IceMatrix& m) { m.rotateX(0); }, true, 0},
        {"rotateY 0", [](IceMatrix& m) { m.rotateY(0); }, true, 0},
        {"rotateZ 0", [](IceMatrix& m) { m.rotateZ(0); }, true, 0},
        {"rotateX", [](IceMatrix& m) { m.rotateX(0.5f); }, false, 1},
        {"rotateY", [](IceMatrix& m) { m.rotateY(0.5f); }, false, 1},
        {"rotateZ", [](IceMatrix& m) { m.rotateZ(0.5f); }, false, 1},
        {"setTranslation 0", [](IceMatrix& m) { m.setTranslation({}); }, true, 1},
        {"setTranslation",
         [](IceMatrix& m) {
             m.setTranslation({1, 0, 0});
         },
         false, 1},
        {"translate 0", [](IceMatrix& m) { m.translate({}); }, true, 0},
        {"translate",
         [](IceMatrix& m) {
             m.translate({0, 0, 1});
         },
         false, 1},
        {"preTranslate 0", [](IceMatrix& m) { m.preTranslate({}); }, true, 0},
        {"preTranslate",
         [](IceMatrix& m) {
             m.preTranslate({0, 1, 0});
         },
         false, 1},
        {"scale 1",
         [](IceMatrix& m) {
             m.scale({1, 1, 1});
         },
         true, 0},
        {"scale",
         [](IceMatrix& m) {
             m.scale({1, 2, 1});
         },
         false, 1},
        {"setScaling 1",
         [](IceMatrix& m) {
             m.setScaling({1, 1, 1});
         },
         true, 1},
        {"setScaling",
         [](IceMatrix& m) {
             m.setScaling({2, 2, 2});
         },
         false, 1},
        {"multiplyBy identity", [](IceMatrix& m) { m.multiplyBy(IceMatrix()); }, true, 0},
        {"multiplyBy", [&](IceMatrix& m) { m.multiplyBy(other); }, false, 1},
        {"assign identity", [](IceMatrix& m) { m.assign(IceMatrix()); }, false, 1},
        {"setRow", [](IceMatrix& m) { m.setRow(3, 0, 0, 0, 1); }, false, 1},
    };
    for (const Case& c : cases)
    {
        IceMatrix m;
        // rotateZ then setIdentity gives a marked identity whose counter is already past zero, so
        // each case measures only its own step.
        m.rotateZ(1.0f);
        m.setIdentity();
        const uint32_t before = m.getChangeCounter();
        c.op(m);
        EXPECT_EQ(m.isIdentity(), c.identity) << c.name;
        EXPECT_EQ(m.getChangeCounter() - before, c.counterStep) << c.name;
    }
}

TEST(IceMatrix, SettersWithNeutralArgumentsRestoreTheMark)
{
    IceMatrix m = IceMatrix::rotationY(0.3f);
    ASSERT_FALSE(m.isIdentity());
    // setRotationZ rebuilds the whole matrix, so the mark comes back even after a Y rotation.
    m.setRotationZ(0);
    EXPECT_TRUE(m.isIdentity());
    expectElements(m, kIdentity);

    m.scale({2, 2, 2});
    // setScaling replaces the scaled diagonal rather than multiplying into it, so 2 becomes 1
    // again.
    m.setScaling({1, 1, 1});
    EXPECT_TRUE(m.isIdentity());
    expectElements(m, kIdentity);

    m.translate({4, 0, 0});
    m.setTranslation({});
    EXPECT_TRUE(m.isIdentity());
    expectElements(m, kIdentity);
}

TEST(IceMatrix, ElementsSpellingAnIdentityAreNotAKnownIdentity)
{
    // Built from elements, or assigned from an identity, a matrix is not marked, even though its
    // elements equal kIdentity.
    EXPECT_FALSE(IceMatrix(kIdentity).isIdentity());
    IceMatrix m = IceMatrix::rotationX(1.0f);
    m.assign(IceMatrix());
    expectElements(m, kIdentity);
    EXPECT_FALSE(m.isIdentity());
}

// A product through a known identity must be a plain copy: 0 × infinity in a real product would turn the
// untouched elements into NaN, so exact elements prove no product was made.
TEST(IceMatrix, KnownIdentityFactorsAreCopiedNotMultiplied)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float e[16] = {inf, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    const IceMatrix m(e);

    expectElements(IceMatrix().multiply(m), e);
    expectElements(m.multiply(IceMatrix()), e);

    IceMatrix into;
    into.multiplyBy(m);
    expectElements(into, e);
    EXPECT_FALSE(into.isIdentity());

    IceMatrix both = IceMatrix().multiply(IceMatrix());
    EXPECT_TRUE(both.isIdentity());

    // The same product made with a matrix that only looks like an identity does go through the elements.
    const IceMatrix lookalike(kIdentity);
    // Element (1, 0) sums row 1 of the lookalike times column 0 of m; the 0 × inf term makes it
    // NaN.
    EXPECT_TRUE(std::isnan(lookalike.multiply(m)(1, 0)));
}

TEST(IceMatrix, MultiplyAppliesTheLeftFactorFirst)
{
    const IceMatrix a({1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 4, 5, 1});
    const IceMatrix b = IceMatrix::scaling({2, 3, 4});
    // With row vectors, row 0 of a, (1, 2, 0, 0), scaled by (2, 3, 4) becomes (2, 6, 0, 0), and
    // the translation row (3, 4, 5) becomes (6, 12, 20), so b acts after a.
    const float ab[16] = {2, 6, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 6, 12, 20, 1};
    expectElements(a.multiply(b), ab);
    EXPECT_FALSE(a.multiply(b).isIdentity());

    IceMatrix c = a;
    c.multiplyBy(b);
    expectElements(c, ab);
}

TEST(IceMatrix, RotationsAreLeftHandedForRowVectors)
{
    // About z a quarter turn takes x to y; about x it takes y to z; about y it takes z to x.
    expectVector(IceMatrix::rotationZ(kHalfPi).transformCoord({1, 0, 0}), {0, 1, 0});
    expectVector(IceMatrix::rotationX(kHalfPi).transformCoord({0, 1, 0}), {0, 0, 1});
    expectVector(IceMatrix::rotationY(kHalfPi).transformCoord({0, 0, 1}), {1, 0, 0});

    IceMatrix m;
    m.rotateX(kHalfPi);
    m.rotateY(kHalfPi);
    m.rotateZ(kHalfPi);
    // y → z (x turn) → x (y turn) → y (z turn).
    expectVector(m.transformCoord({0, 1, 0}), {0, 1, 0});
    // x: the x turn keeps x, the y turn takes x to −z, and the z turn keeps −z.
    expectVector(m.transformCoord({1, 0, 0}), {0, 0, -1});
}

TEST(IceMatrix, TranslateAndPreTranslateSitOnOppositeSides)
{
    IceMatrix post;
    post.setRotationZ(kHalfPi);
    post.translate({10, 0, 0});
    // Rotated first, then moved.
    expectVector(post.transformCoord({1, 0, 0}), {10, 1, 0});

    IceMatrix pre;
    pre.setRotationZ(kHalfPi);
    pre.preTranslate({10, 0, 0});
    // Moved first, then rotated.
    expectVector(pre.transformCoord({1, 0, 0}), {0, 11, 0});

    IceMatrix fromIdentity;
    fromIdentity.translate({1, 2, 3});
    // translate on a marked identity writes 1, 2, 3 into elements 12 to 14.
    expectElements(fromIdentity, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1});
    fromIdentity.scale({2, 3, 4});
    // The scale acts after the translation, so the translation row becomes (1·2, 2·3, 3·4) = (2,
    // 6, 12).
    expectElements(fromIdentity, {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 2, 6, 12, 1});
}

TEST(IceMatrix, InverseUndoesTheMatrix)
{
    IceMatrix affine = IceMatrix::scaling({2, 4, 8});
    affine.translate({1, 2, 3});
    IceMatrix inv;
    ASSERT_TRUE(affine.inverse(inv));
    // Undoing scale-then-move means moving by −(1, 2, 3) and then scaling by the reciprocals:
    // −1/2, −2/4 and −3/8 give −0.5, −0.5 and −0.375.
    expectElements(inv, {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, -0.5f, -0.5f, -0.375f, 1});

    // A full matrix with a projective column: both products give the identity.
    const IceMatrix general({2, 1, 0, 3, 1, 3, 2, 1, 0, 1, 4, 2, 5, 2, 1, 1});
    ASSERT_TRUE(general.inverse(inv));
    expectElements(inv.multiply(general), kIdentity, kTolerance);
    expectElements(general.multiply(inv), kIdentity, kTolerance);

    // In place.
    IceMatrix self = general;
    // inverse may write into its own source and gives the same elements as writing elsewhere.
    ASSERT_TRUE(self.inverse(self));
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(self.elements()[i], inv.elements()[i]);
    }
}

TEST(IceMatrix, InverseOfSingularFailsAndOfIdentityStaysKnown)
{
    const IceMatrix singular = IceMatrix::scaling({1, 0, 1});
    IceMatrix out = IceMatrix::translation({7, 8, 9});
    const IceMatrix before = out;
    // On failure the output keeps both its elements and its change counter.
    EXPECT_FALSE(singular.inverse(out));
    expectElements(out, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 8, 9, 1});
    EXPECT_EQ(out.getChangeCounter(), before.getChangeCounter());

    // The inverse of a marked identity is itself marked.
    ASSERT_TRUE(IceMatrix().inverse(out));
    EXPECT_TRUE(out.isIdentity());
    expectElements(out, kIdentity);
}

TEST(IceMatrix, PerspectiveMapsTheDepthRangeAfterTheDivide)
{
    // Quarter-turn field of view: tan(45°) = 1, so y is divided by depth and x also by the aspect.
    const IceMatrix p = IceMatrix::perspectiveFovLH(kHalfPi, 2.0f, 1.0f, 11.0f);
    // For a field of view of π/2, tan(π/4) = 1, so the y scale is 1 and the x scale is 1/2 = 0.5.
    // The depth entries are 11/(11 − 1) = 1.1 and −1·11/10 = −1.1, and the 1 in column 3 copies z
    // into w.
    expectElements(p, {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.1f, 1, 0, 0, -1.1f, 0}, kTolerance);
    expectVector(p.transformCoord({0, 0, 1}), {0, 0, 0});
    expectVector(p.transformCoord({0, 0, 11}), {0, 0, 1});
    // For (2, 3, 4), w = 4, so x = 2·0.5/4 = 0.25, y = 3/4 = 0.75 and z = (4·1.1 − 1.1)/4 = 0.825.
    expectVector(p.transformCoord({2, 3, 4}), {0.25f, 0.75f, 0.825f});
}

TEST(IceMatrix, TransformCoordDividesByW)
{
    const IceMatrix m({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2});
    // Element 15 makes w = 2, which divides (4, 6, 8) down to (2, 3, 4).
    expectVector(m.transformCoord({4, 6, 8}), {2, 3, 4});
    // Row 0 has a 1 in column 3, so w picks up x, and the translation row adds (1, 2, 3), giving
    // (4, 4, 4) before the divide.
    const IceMatrix withW({1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1});
    // w = x + 1 = 4.
    expectVector(withW.transformCoord({3, 2, 1}), {1, 1, 1});
}

TEST(IceMatrix, TransposeSwapsRowsAndColumns)
{
    const IceMatrix m({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    expectElements(m.transposed(), {1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16});
    // The transpose of a marked identity keeps the mark.
    EXPECT_TRUE(IceMatrix().transposed().isIdentity());
}
} // namespace
