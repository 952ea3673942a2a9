#include "engine/core/IceObjParams.h"

#include "engine/core/IceFrameClock.h"

#include <gtest/gtest.h>

namespace
{
constexpr float kParamsTolerance = 1e-5f;

void expectParamsMatrix(const IceMatrix& m, const float (&expected)[16])
{
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_NEAR(m.elements()[i], expected[i], kParamsTolerance) << "element " << i;
    }
}

void expectSame(const IceMatrix& a, const IceMatrix& b)
{
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_NEAR(a.elements()[i], b.elements()[i], kParamsTolerance) << "element " << i;
    }
}

// Starts every test in a frame past the first, outside the update, where a new object's stamps are stale.
struct IceObjParamsTest : ::testing::Test
{
    void SetUp() override
    {
        clock.reset();
        clock.setFrameCounter(10);
    }
    void TearDown() override { clock.reset(); }
    void nextFrame()
    {
        clock.beginUpdate();
        clock.endUpdate();
    }

    IceFrameClock& clock = IceFrameClock::get();
};

TEST_F(IceObjParamsTest, DefaultChainMultipliesLocalsUpToTheRoot)
{
    IceObjParams root;
    IceObjParams child;
    IceObjParams grandchild;
    child.setParent(&root);
    grandchild.setParent(&child);
    root.getLocalMatrix().setTranslation({100, 0, 0});
    child.getLocalMatrix().setRotationZ(0.7f);
    child.getLocalMatrix().translate({0, 5, 0});
    grandchild.getLocalMatrix().setScaling({2, 3, 1});
    grandchild.getLocalMatrix().translate({1, 0, 0});

    const IceMatrix expected =
        grandchild.getLocalMatrix().multiply(child.getLocalMatrix()).multiply(root.getLocalMatrix());
    expectSame(grandchild.getWorldMatrix(), expected);
    // The root's translation comes last, so it is not scaled or turned.
    EXPECT_NEAR(grandchild.getWorldMatrix()(3, 0), expected(3, 0), kParamsTolerance);
    EXPECT_GT(grandchild.getWorldMatrix()(3, 0), 99.0f);

    IceMatrix accumulated;
    grandchild.accumulateMatrix(nullptr, accumulated);
    expectSame(accumulated, expected);
}

// The parent's world matrix scales by 2 and turns a quarter about z, then moves by (10, 20, 0); the child
// stretches x by 3 and moves by (1, 0, 0). Their product is
// rows (0, 6, 0, 0), (−2, 0, 0, 0), (0, 0, 2, 0), (10, 22, 0, 1).
TEST_F(IceObjParamsTest, InheritMaskPicksThePartsOfTheParent)
{
    IceObjParams parent;
    parent.getLocalMatrix().assign(IceMatrix({0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 10, 20, 0, 1}));
    struct Case
    {
        uint16_t mask;
        float world[16];
    };
    const Case cases[] = {
        // Nothing inherited.
        {0x00, {3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1}},
        // Scale and rotation bring the translation with them, whether or not it is asked for.
        {0x03, {0, 6, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 10, 22, 0, 1}},
        {0x07, {0, 6, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 10, 22, 0, 1}},
        {0xFFFF, {0, 6, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 10, 22, 0, 1}},
        // Position only: own rotation and size.
        {0x04, {3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 22, 0, 1}},
        // Rotation only: the product's directions at the local lengths.
        {0x02, {0, 3, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1}},
        {0x06, {0, 3, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 22, 0, 1}},
        // Scale only: the local directions at the product's lengths.
        {0x01, {6, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 0, 0, 1}},
        {0x05, {6, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 10, 22, 0, 1}},
        // Bits above the transform parts do not change the matrix.
        {0x78, {3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mask);
        IceObjParams child;
        child.setParent(&parent);
        child.getLocalMatrix().setScaling({3, 1, 1});
        child.getLocalMatrix().translate({1, 0, 0});
        child.setInheritMask(c.mask);
        expectParamsMatrix(child.getWorldMatrix(), c.world);
    }
}

TEST_F(IceObjParamsTest, WorldMatrixIsRecomputedInTheUpdateAndCachedOutside)
{
    IceObjParams parent;
    IceObjParams child;
    child.setParent(&parent);
    parent.getLocalMatrix().setTranslation({5, 0, 0});
    EXPECT_EQ(child.getWorldMatrix()(3, 0), 5.0f);

    // Outside the update a frame's matrix stays as first computed.
    parent.getLocalMatrix().setTranslation({7, 0, 0});
    EXPECT_EQ(child.getWorldMatrix()(3, 0), 5.0f);

    // Inside the update every request walks the chain again.
    clock.beginUpdate();
    EXPECT_EQ(child.getWorldMatrix()(3, 0), 7.0f);
    parent.getLocalMatrix().setTranslation({9, 0, 0});
    EXPECT_EQ(child.getWorldMatrix()(3, 0), 9.0f);
    clock.endUpdate();

    // The next frame's first request outside the update picks up what changed since.
    parent.getLocalMatrix().setTranslation({11, 0, 0});
    EXPECT_EQ(child.getWorldMatrix()(3, 0), 11.0f);
    parent.getLocalMatrix().setTranslation({13, 0, 0});
    EXPECT_EQ(child.getWorldMatrix()(3, 0), 11.0f);
}

TEST_F(IceObjParamsTest, ColoursCombineWithTheParentPerInheritBit)
{
    IceObjParams parent;
    IceObjParams child;
    child.setParent(&parent);
    parent.setModColor({1, 0.5f, 1, 1});
    child.setModColor({0.5f, 1, 1, 1});
    parent.setAddColor({0.25f, 0, 0, 0});
    child.setAddColor({0, 0.5f, 0, 0.125f});
    EXPECT_EQ(child.getModColor(), (IceColor{0.5f, 0.5f, 1, 1}));
    EXPECT_EQ(child.getAddColor(), (IceColor{0.25f, 0.5f, 0, 0.125f}));

    nextFrame();
    child.setInheritMask(IceObjParams::kInheritAll & ~IceObjParams::kInheritModColor);
    EXPECT_EQ(child.getModColor(), (IceColor{0.5f, 1, 1, 1}));
    EXPECT_EQ(child.getAddColor(), (IceColor{0.25f, 0.5f, 0, 0.125f}));

    nextFrame();
    child.setInheritMask(IceObjParams::kInheritAll & ~IceObjParams::kInheritAddColor);
    EXPECT_EQ(child.getModColor(), (IceColor{0.5f, 0.5f, 1, 1}));
    EXPECT_EQ(child.getAddColor(), (IceColor{0, 0.5f, 0, 0.125f}));
}

TEST_F(IceObjParamsTest, ColoursCarryThroughNeutralLinks)
{
    // A white, zero middle link must still pass the root's tint down to the leaf.
    IceObjParams root;
    IceObjParams middle;
    IceObjParams leaf;
    middle.setParent(&root);
    leaf.setParent(&middle);
    root.setModColor({0.5f, 0.5f, 0.5f, 1});
    root.setAddColor({0.1f, 0, 0, 0});
    leaf.setModColor({0.5f, 1, 1, 0.5f});
    EXPECT_EQ(leaf.getModColor(), (IceColor{0.25f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(leaf.getAddColor(), (IceColor{0.1f, 0, 0, 0}));

    // Neutral all the way up: the leaf keeps its own colours.
    nextFrame();
    root.setModColor(IceObjParams::kWhite);
    root.setAddColor(IceObjParams::kZero);
    EXPECT_EQ(leaf.getModColor(), (IceColor{0.5f, 1, 1, 0.5f}));
    EXPECT_EQ(leaf.getAddColor(), IceObjParams::kZero);
}

TEST_F(IceObjParamsTest, EffectiveValuesStayFixedForTheRestOfTheFrame)
{
    IceObjParams parent;
    IceObjParams child;
    child.setParent(&parent);
    parent.setModColor({0.5f, 0.5f, 0.5f, 0.5f});
    parent.setTimeScale(0.5f);
    EXPECT_EQ(child.getModColor().r, 0.5f);
    EXPECT_EQ(child.getTimeScale(), 0.5f);
    EXPECT_TRUE(child.isVisible());

    // Also inside the update: only the world matrix is recomputed there.
    clock.beginUpdate();
    parent.setModColor(IceObjParams::kWhite);
    parent.setTimeScale(2.0f);
    parent.setVisible(false);
    EXPECT_EQ(child.getModColor().r, 0.5f);
    EXPECT_EQ(child.getTimeScale(), 0.5f);
    EXPECT_TRUE(child.isVisible());
    clock.endUpdate();

    EXPECT_EQ(child.getModColor().r, 1.0f);
    EXPECT_EQ(child.getTimeScale(), 2.0f);
    EXPECT_FALSE(child.isVisible());
}

TEST_F(IceObjParamsTest, InvisibilityFlowsDownInheritingLinksOnly)
{
    IceObjParams grandparent;
    IceObjParams parent;
    IceObjParams child;
    IceObjParams sibling;
    parent.setParent(&grandparent);
    child.setParent(&parent);
    sibling.setParent(&parent);
    grandparent.setVisible(false);
    EXPECT_FALSE(child.isVisible());
    EXPECT_FALSE(sibling.isVisible());
    EXPECT_FALSE(parent.isVisible());

    nextFrame();
    parent.setInheritMask(IceObjParams::kInheritAll & ~IceObjParams::kInheritVisible);
    EXPECT_TRUE(child.isVisible());
    EXPECT_TRUE(parent.isVisible());
    EXPECT_FALSE(grandparent.isVisible());

    // An object's own flag is read on every request; only what comes from above is cached.
    child.setVisible(false);
    EXPECT_FALSE(child.isVisible());
    EXPECT_TRUE(sibling.isVisible());
}

TEST_F(IceObjParamsTest, TimeScaleMultipliesDownTheChain)
{
    IceObjParams root;
    IceObjParams middle;
    IceObjParams leaf;
    middle.setParent(&root);
    leaf.setParent(&middle);
    root.setTimeScale(0.5f);
    middle.setTimeScale(0.5f);
    leaf.setTimeScale(3.0f);
    EXPECT_EQ(leaf.getTimeScale(), 0.75f);

    nextFrame();
    middle.setInheritMask(IceObjParams::kInheritAll & ~IceObjParams::kInheritTimeScale);
    EXPECT_EQ(leaf.getTimeScale(), 1.5f);
}

TEST_F(IceObjParamsTest, FirstFrameReadsConstructionDefaults)
{
    // Frame stamps start at 0, the counter's value during the first frame's update.
    clock.reset();
    IceObjParams parent;
    IceObjParams child;
    child.setParent(&parent);
    parent.setVisible(false);
    child.setModColor({0.5f, 0.5f, 0.5f, 0.5f});
    child.setTimeScale(2.0f);
    EXPECT_EQ(child.getModColor(), IceObjParams::kWhite);
    EXPECT_EQ(child.getTimeScale(), 1.0f);
    EXPECT_TRUE(child.isVisible());

    nextFrame();
    EXPECT_EQ(child.getModColor(), (IceColor{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(child.getTimeScale(), 2.0f);
    EXPECT_FALSE(child.isVisible());
}

TEST_F(IceObjParamsTest, AccumulateMatrixStopsBeforeTheAncestorAndSkipsIdentities)
{
    IceObjParams root;
    IceObjParams middle;
    IceObjParams part;
    middle.setParent(&root);
    part.setParent(&middle);
    root.getLocalMatrix().setTranslation({1000, 0, 0});
    middle.getLocalMatrix().setScaling({2, 2, 2});
    part.setInheritMask(0);

    // The part's local matrix is an untouched identity: the first real factor is copied in.
    IceMatrix m;
    part.accumulateMatrix(&root, m);
    EXPECT_FALSE(m.isIdentity());
    expectSame(m, middle.getLocalMatrix());

    // Into a non-identity start the factors multiply in order; the inherit mask plays no part.
    part.getLocalMatrix().setTranslation({1, 0, 0});
    IceMatrix start = IceMatrix::translation({0, 3, 0});
    part.accumulateMatrix(nullptr, start);
    expectParamsMatrix(start, {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1002, 6, 0, 1});

    // Stopping at this object itself contributes nothing.
    IceMatrix none;
    part.accumulateMatrix(&part, none);
    EXPECT_TRUE(none.isIdentity());
}

TEST_F(IceObjParamsTest, CopyTakesEveryFieldButNoIdentityMark)
{
    IceObjParams parent;
    IceObjParams source;
    source.setParent(&parent);
    source.setModColor({0.5f, 0.5f, 0.5f, 1});
    source.setAddColor({0, 0, 0.5f, 0});
    source.setVisible(false);
    source.setTimeScale(0.25f);
    source.setInheritMask(0x0F);
    ASSERT_TRUE(source.getLocalMatrix().isIdentity());

    IceObjParams copy;
    copy = source;
    EXPECT_EQ(copy.getParent(), &parent);
    EXPECT_EQ(copy.getOwnModColor(), source.getOwnModColor());
    EXPECT_EQ(copy.getOwnAddColor(), source.getOwnAddColor());
    EXPECT_FALSE(copy.getOwnVisible());
    EXPECT_EQ(copy.getOwnTimeScale(), 0.25f);
    EXPECT_EQ(copy.getInheritMask(), 0x0F);
    EXPECT_FALSE(copy.getLocalMatrix().isIdentity());
    expectSame(copy.getLocalMatrix(), source.getLocalMatrix());

    const IceObjParams constructed(source);
    EXPECT_FALSE(constructed.getLocalMatrix().isIdentity());
    EXPECT_EQ(constructed.getOwnTimeScale(), 0.25f);
}
} // namespace
