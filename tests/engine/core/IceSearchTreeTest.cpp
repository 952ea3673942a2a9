/*
 * Tests IceSearchTree, which looks up nodes of a binary tree laid out in a byte buffer. Each node
 * record holds a key, a smaller-child index and a larger-child index, with -1 for no child, placed
 * at a start offset with a fixed stride. treeBytes writes such records with IceByteWriter. find
 * returns a node index or kNone. reachable lists the nodes reached from node 0 and refuses trees
 * with cycles, shared children or bad indexes.
 */
#include "engine/core/IceSearchTree.h"

#include "engine/core/IceByteWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
struct Node
{
    uint32_t key;
    int32_t smaller;
    int32_t larger;
};

// Nodes of 16 bytes: the three tree fields and a payload word, after `lead` bytes of something else.
std::vector<uint8_t> treeBytes(const std::vector<Node>& nodes, size_t lead = 0)
{
    // Each node takes 4+4+4+4 = 16 bytes, which matches the stride passed to the tree.
    IceByteWriter writer;
    for (size_t i = 0; i < lead; ++i)
    {
        writer.writeU8(0xEE);
    }
    for (const Node& n : nodes)
    {
        writer.writeU32(n.key);
        writer.writeI32(n.smaller);
        writer.writeI32(n.larger);
        writer.writeU32(0);
    }
    return writer.take();
}

// 50 at the root, 20 and 80 below it, 90 under 80; keys above 0x7FFFFFFF compare unsigned.
const std::vector<Node> kSound = {{50, 1, 2}, {20, -1, -1}, {80, -1, 3}, {0x90000000u, -1, -1}};
} // namespace

TEST(IceSearchTree, FindsEveryKeyAndNothingElse)
{
    const std::vector<uint8_t> bytes = treeBytes(kSound, 3);
    // Offset 3 skips the three 0xEE lead bytes, 4 is the node count and 16 the stride.
    const IceSearchTree tree(bytes, 3, 4, 16);
    EXPECT_EQ(tree.find(50), 0);
    EXPECT_EQ(tree.find(20), 1);
    EXPECT_EQ(tree.find(80), 2);
    EXPECT_EQ(tree.find(0x90000000u), 3);
    // 21 and 79 fall between existing keys, and 0xFFFFFFFF lies above them all. Each search ends
    // at a missing child.
    for (uint32_t missing : {0u, 21u, 79u, 0xFFFFFFFFu})
    {
        EXPECT_EQ(tree.find(missing), IceSearchTree::kNone) << missing;
    }
    std::vector<int32_t> nodes;
    ASSERT_TRUE(tree.reachable(nodes));
    std::sort(nodes.begin(), nodes.end());
    EXPECT_EQ(nodes, (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST(IceSearchTree, AnEmptyTreeFindsNothingAndIsSound)
{
    const IceSearchTree tree({}, 0, 0, 16);
    EXPECT_EQ(tree.find(0), IceSearchTree::kNone);
    // The vector starts non-empty to show that reachable replaces its contents.
    std::vector<int32_t> nodes{7};
    EXPECT_TRUE(tree.reachable(nodes));
    EXPECT_TRUE(nodes.empty());
}

TEST(IceSearchTree, BrokenTreesAreRefusedAndSearchesInThemEnd)
{
    struct Case
    {
        const char* what;
        std::vector<Node> nodes;
        uint32_t count;
    };
    const std::vector<Case> cases = {
        {"a node that is its own child", {{50, 0, -1}}, 1},
        {"a cycle through two nodes", {{50, -1, 1}, {80, 0, -1}}, 2},
        {"two parents share a child", {{50, 1, 2}, {20, -1, -1}, {80, 1, -1}}, 3},
        {"a child index past the nodes", {{50, -1, 2}, {80, -1, -1}}, 2},
        {"a negative child index other than -1", {{50, -2, -1}}, 1},
        {"more nodes than bytes", {{50, -1, -1}}, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> bytes = treeBytes(c.nodes);
        // These records start at offset 0. The count may exceed the records written, as in the
        // last case: 2 nodes over 16 bytes.
        const IceSearchTree tree(bytes, 0, c.count, 16);
        std::vector<int32_t> nodes;
        EXPECT_FALSE(tree.reachable(nodes));
        // A refused tree leaves the output empty, not partly filled.
        EXPECT_TRUE(nodes.empty());
        // Searching the unchecked tree for a key it lacks still ends.
        EXPECT_EQ(tree.find(90), IceSearchTree::kNone);
        EXPECT_EQ(tree.find(10), IceSearchTree::kNone);
    }
}

TEST(IceSearchTree, UnreachedNodesAreNotChecked)
{
    // Node 1 points nowhere sensible, but no search can get there.
    const std::vector<uint8_t> bytes = treeBytes({{50, -1, -1}, {80, 99, 1}});
    const IceSearchTree tree(bytes, 0, 2, 16);
    std::vector<int32_t> nodes;
    // Only nodes reachable from node 0 are checked, so node 1's index 99 is never examined.
    EXPECT_TRUE(tree.reachable(nodes));
    EXPECT_EQ(nodes, std::vector<int32_t>{0});
}
