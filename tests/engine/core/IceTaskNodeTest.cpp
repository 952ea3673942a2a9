/*
 * Tests IceTaskNode::updateTree. It updates the nodes of a subtree in pre-order and passes over a
 * node marked skip along with its subtree. A node whose update reports finished is detached with
 * its subtree, unless it is a walk root with no parent. Probe logs updates by name, mixed with
 * "-X"/"+X" entries for detach and attach. The tests also check that dynamicCast follows the chain
 * of class records.
 */
#include "engine/core/IceTaskNode.h"
#include "engine/core/IceTask.h"
#include "IceTreeTestSupport.h"

#include <gtest/gtest.h>

using icetest::expectConsistent;
using icetest::Forest;
using icetest::Probe;
using icetest::ringOf;

namespace
{
struct WalkCase
{
    const char* name;
    const char* tree;
    const char* walkRoot;
    const char* skip;   // nodes with skip set
    const char* finish; // nodes whose update reports finished
    const char* updated;
    const char* remaining; // ring of the tree's top after the walk
};

class IceTaskNodeWalk : public ::testing::TestWithParam<WalkCase>
{
};

TEST_P(IceTaskNodeWalk, UpdatesInPreOrderAndRemovesFinishedSubtrees)
{
    const WalkCase& c = GetParam();
    std::string log;
    Forest forest(&log);
    Probe* top = forest.build(c.tree);
    // Each character of skip and finish names one node of the tree.
    for (const char* s = c.skip; *s != 0; ++s)
    {
        forest[std::string(1, *s)]->setSkip(true);
    }
    for (const char* s = c.finish; *s != 0; ++s)
    {
        forest[std::string(1, *s)]->finish = true;
    }
    log.clear();

    IceTaskNode::updateTree(forest[c.walkRoot]);

    std::string updated;
    // Drops each "-X" detach entry, both the minus and the name after it, and keeps the update
    // letters.
    for (size_t i = 0; i < log.size(); ++i)
    {
        if (log[i] != '-')
        {
            updated += log[i];
        }
        else
        {
            ++i; // a detach: not an update
        }
    }
    EXPECT_EQ(updated, c.updated);
    EXPECT_EQ(ringOf(top), c.remaining);
    expectConsistent(top);
}

// For example, FinishedAfterSkipped skips B with its child C. It updates A, D and E, removes D as
// finished, and leaves ring ABCE.
INSTANTIATE_TEST_SUITE_P(
    Cases, IceTaskNodeWalk,
    ::testing::Values(WalkCase{"All", "A(B(C D) E(F))", "A", "", "", "ABCDEF", "ABCDEF"},
                      WalkCase{"LoneRootFinishes", "A", "A", "", "A", "A", "A"},
                      WalkCase{"RootFinishesWithItsTree", "A(B C)", "A", "", "A", "A", "ABC"},
                      WalkCase{"SkippedRoot", "A(B C)", "A", "A", "", "", "ABC"},
                      WalkCase{"SkippedMiddle", "A(B(C D) E)", "A", "B", "", "AE", "ABCDE"},
                      WalkCase{"SkippedLastLeaf", "A(B(C D) E)", "A", "E", "", "ABCD", "ABCDE"},
                      WalkCase{"SkippedInnerLast", "A(B(C D) E)", "A", "D", "", "ABCE", "ABCDE"},
                      WalkCase{"FinishedMiddle", "A(B(C D) E)", "A", "", "B", "ABE", "AE"},
                      WalkCase{"FinishedLeaf", "A(B(C D) E)", "A", "", "C", "ABCDE", "ABDE"},
                      WalkCase{"FinishedLastSubtree", "A(B E(F))", "A", "", "E", "ABE", "AB"},
                      WalkCase{"FinishedAfterSkipped", "A(B(C) D E)", "A", "B", "D", "ADE", "ABCE"},
                      WalkCase{"SubtreeOnly", "A(B(C D) E)", "B", "", "", "BCD", "ABCDE"},
                      WalkCase{"SubtreeRootFinishes", "A(B(C D) E)", "B", "", "B", "B", "AE"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IceTaskNodeWalk, ChildrenAttachedDuringTheUpdateRunInTheSameWalk)
{
    struct Case
    {
        bool first;
        const char* updated;
    };
    // X added under B during B's update: as last child it runs after C (ABCXE), and as first child
    // before C (ABXCE).
    for (const Case c : {Case{false, "ABCXE"}, Case{true, "ABXCE"}})
    {
        std::string log;
        Forest forest(&log);
        Probe* a = forest.build("A(B(C) E)");
        IceTSharedPointer<Probe> x(new Probe("X", &log));
        forest["B"]->onUpdate = [&](Probe& self)
        {
            c.first ? self.addChildTaskFirst(x.get()) : self.addChildTask(x.get());
            return false;
        };
        log.clear();
        IceTaskNode::updateTree(a);
        // c.updated + 2 drops the "AB" already logged before the attach.
        EXPECT_EQ(log, std::string("AB-X+X") + (c.updated + 2)) << c.first;
        expectConsistent(a);
    }
}

TEST(IceTaskNodeWalk, NodesAttachedBeforeTheCurrentPositionWaitForTheNextWalk)
{
    std::string log;
    Forest forest(&log);
    Probe* a = forest.build("A(B E)");
    IceTSharedPointer<Probe> x(new Probe("X", &log));
    IceTSharedPointer<Probe> y(new Probe("Y", &log));
    forest["E"]->onUpdate = [&](Probe&)
    {
        if (x->getParent() == nullptr)
        {
            a->addChildTaskFirst(x.get());      // before B: already passed
            forest["E"]->addChildTask(y.get()); // below the root's last: still ahead
        }
        return false;
    };
    log.clear();
    IceTaskNode::updateTree(a);
    // Y sits below the current node, so it updates in this walk. X lands behind the position
    // reached and waits.
    EXPECT_EQ(log, "ABE-X+X-Y+YY");
    log.clear();
    IceTaskNode::updateTree(a);
    // In the second walk X runs before B, now that it is A's first child.
    EXPECT_EQ(log, "AXBEY");
}

TEST(IceTaskNode, DynamicCastFollowsTheClassRecord)
{
    IceObject::SPtr plain(new IceObject);
    IceTaskNode::SPtr node(new IceTaskNode);
    IceTask::SPtr task(new IceTask);
    EXPECT_EQ(IceTaskNode::dynamicCast(node.get()), node.get());
    EXPECT_EQ(IceTaskNode::dynamicCast(task.get()), task.get());
    EXPECT_EQ(IceTaskNode::dynamicCast(plain.get()), nullptr);
    EXPECT_EQ(IceTaskNode::dynamicCast(nullptr), nullptr);
    // A task has no record of its own.
    EXPECT_EQ(task->getDTI(), &IceTaskNode::staticDTI());
    // The record chain runs IceTaskNode, then IceTNodeBase, then IceObject.
    EXPECT_EQ(IceTaskNode::staticDTI().parent(), &IceTNodeBase::staticDTI());
    EXPECT_EQ(IceTNodeBase::staticDTI().parent(), &IceObject::staticDTI());
}

TEST(IceTaskNode, PlainNodeIsRemovedAtItsFirstWalk)
{
    IceTaskNode::SPtr child(new IceTaskNode);
    IceTask::SPtr task(new IceTask);
    task->addChildTask(child.get());
    // The walk removes the plain child node, so the task ends with no children and the child with
    // no parent.
    IceTaskNode::updateTree(task.get());
    EXPECT_EQ(task->getChildCount(), 0u);
    EXPECT_EQ(child->getParent(), nullptr);
}
} // namespace
