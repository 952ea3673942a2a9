/*
 * Tests IceTNode structure with Probe nodes and the Forest helper. Forest builds trees from
 * strings such as A(B(C D) E) and finds nodes by name. Each tree forms one ring in pre-order.
 * ringOf output is compared with the expected walk after attaching, detaching and destroying, and
 * expectConsistent is called on each tree touched. The log records detach, attach and destruction
 * hooks in order.
 */
#include "engine/core/IceTNode.h"
#include "IceTreeTestSupport.h"

#include <gtest/gtest.h>

using icetest::expectConsistent;
using icetest::Forest;
using icetest::Probe;
using icetest::ringOf;

namespace
{
TEST(IceTNode, NewNodeIsARingOfOne)
{
    // A node built with a null log, on its own, links to itself and reports no parent, children,
    // type or placement.
    IceTSharedPointer<Probe> node(new Probe("A", nullptr));
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->getNext(), node.get());
    EXPECT_EQ(node->getPrev(), node.get());
    EXPECT_EQ(node->getLast(), node.get());
    EXPECT_EQ(node->getChildCount(), 0u);
    EXPECT_EQ(node->getType(), 0u);
    EXPECT_EQ(node->getPlacement(), 0u);
    EXPECT_FALSE(node->isSkip());
}

struct AttachCase
{
    const char* tree;
    const char* parent;
    const char* child; // a new node
    bool first;
    const char* ring;
};

class IceTNodeAttach : public ::testing::TestWithParam<AttachCase>
{
};

TEST_P(IceTNodeAttach, SplicesTheChildIntoWalkOrder)
{
    const AttachCase& c = GetParam();
    std::string log;
    Forest forest(&log);
    Probe* root = forest.build(c.tree);
    // X comes with its own child z, so every attach must splice a two-node subtree.
    Probe* child = forest.build(std::string(c.child) + "(z)");
    log.clear();
    if (c.first)
    {
        forest[c.parent]->addChildTaskFirst(child);
    }
    else
    {
        forest[c.parent]->addChildTask(child);
    }
    EXPECT_EQ(ringOf(root), c.ring);
    EXPECT_EQ(child->getParent(), forest[c.parent]);
    EXPECT_EQ(forest[c.parent]->getChildren().back().get(), child); // newest last in either case
    EXPECT_EQ(log, std::string("-") + c.child + "+" + c.child); // detach of a parentless node still tells it
    expectConsistent(root);
}

// For example, in A(B(C D) E), adding X first under B places Xz right after B, giving ABXzCDE.
// Adding it last places Xz after B's last descendant D, giving ABCDXzE.
INSTANTIATE_TEST_SUITE_P(Cases, IceTNodeAttach,
                         ::testing::Values(AttachCase{"A", "A", "X", false, "AXz"},
                                           AttachCase{"A", "A", "X", true, "AXz"},
                                           AttachCase{"A(B(C D) E)", "A", "X", false, "ABCDEXz"},
                                           AttachCase{"A(B(C D) E)", "A", "X", true, "AXzBCDE"},
                                           AttachCase{"A(B(C D) E)", "B", "X", false, "ABCDXzE"},
                                           AttachCase{"A(B(C D) E)", "B", "X", true, "ABXzCDE"},
                                           // The deepest last node: every ancestor's last moves with it.
                                           AttachCase{"A(B(C(D)))", "D", "X", false, "ABCDXz"},
                                           AttachCase{"A(B(C(D)))", "D", "X", true, "ABCDXz"},
                                           AttachCase{"A(B(C(D)) E)", "C", "X", true, "ABCXzDE"}));

TEST(IceTNode, ReattachMovesTheSubtreeBetweenTrees)
{
    std::string log;
    Forest forest(&log);
    Probe* a = forest.build("A(B(C D) E)");
    Probe* z = forest.build("Z(Y)");
    log.clear();

    // B moves with its descendants C and D to below Y. A's ring closes over the gap.
    forest["Y"]->addChildTask(forest["B"]);

    EXPECT_EQ(log, "-B+B");
    EXPECT_EQ(ringOf(a), "AE");
    EXPECT_EQ(ringOf(z), "ZYBCD");
    EXPECT_EQ(a->getChildCount(), 1u);
    expectConsistent(a);
    expectConsistent(z);

    // Back again, this time in front of A's remaining child.
    a->addChildTaskFirst(forest["B"]);
    EXPECT_EQ(ringOf(a), "ABCDE");
    EXPECT_EQ(ringOf(z), "ZY");
    expectConsistent(a);
    expectConsistent(z);
}

TEST(IceTNode, DetachCutsTheSubtreeIntoItsOwnRing)
{
    std::string log;
    Forest forest(&log);
    Probe* a = forest.build("A(B(C D) E(F))");
    log.clear();

    // Detaching E takes F along, and A's ring ends at D.
    forest["E"]->detach(); // the root's last subtree
    EXPECT_EQ(ringOf(a), "ABCD");
    EXPECT_EQ(ringOf(forest["E"]), "EF");
    EXPECT_EQ(forest["E"]->getParent(), nullptr);
    expectConsistent(a);
    expectConsistent(forest["E"]);

    forest["C"]->detach();
    EXPECT_EQ(ringOf(a), "ABD");
    EXPECT_EQ(ringOf(forest["C"]), "C");
    expectConsistent(a);
    EXPECT_EQ(log, "-E-C");
}

TEST(IceTNode, DetachReleasesTheParentsReference)
{
    std::string log;
    Forest forest(&log);
    forest.build("A(B(C))");
    Probe* b = forest["B"];
    // Dropping the forest's entries leaves A holding the only reference to B, and B the only one
    // to C.
    forest.nodes.erase("B");
    forest.nodes.erase("C");
    log.clear();

    b->detach(); // the parent held the last references of B and, through B, of C
    EXPECT_EQ(log, "-B~B-C~C");
    EXPECT_EQ(forest["A"]->getChildCount(), 0u);
    EXPECT_EQ(ringOf(forest["A"]), "A");
}

TEST(IceTNode, DestroyingANodeDetachesItsChildrenFrontToBack)
{
    std::string log;
    Forest forest(&log);
    IceTSharedPointer<Probe> a = forest.build("A(B C(D))");
    IceTSharedPointer<Probe> keepC = forest["C"];
    forest.nodes.clear();
    log.clear();

    a.reset();
    // A dies first, then detaches B, which dies. C survives the detach because keepC holds it, and
    // it keeps D as its child.
    EXPECT_EQ(log, "~A-B~B-C");
    EXPECT_EQ(keepC->getParent(), nullptr);
    EXPECT_EQ(ringOf(keepC.get()), "CD");
    expectConsistent(keepC.get());
}
// leaveLog records each node told it is leaving its parent. A parentless detach adds nothing, and
// the destruction of A tells B's subtree and then E.
TEST(IceTNode, EveryNodeOfASubtreeLeavingItsParentIsToldRootFirst)
{
    struct Case
    {
        const char* what;
        std::function<void(Forest&)> act;
        const char* left;
    };
    const Case cases[] = {
        {"a detach", [](Forest& f) { f["B"]->detach(); }, "BCD"},
        {"a leaf's detach", [](Forest& f) { f["E"]->detach(); }, "E"},
        {"a move to another parent", [](Forest& f) { f["Z"]->addChildTask(f["B"]); }, "BCD"},
        {"a detach without a parent", [](Forest& f) { f["Z"]->detach(); }, ""},
        {"the parent's destruction", [](Forest& f) { f.nodes.erase("A"); }, "BCDE"},
    };
    for (const Case& c : cases)
    {
        std::string leaves;
        Forest forest;
        forest.build("A(B(C D) E)");
        forest.build("Z");
        // Every node of both trees logs into the same string.
        for (auto& [name, node] : forest.nodes)
        {
            node->leaveLog = &leaves;
        }
        c.act(forest);
        EXPECT_EQ(leaves, c.left) << c.what;
    }
}
} // namespace
