#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

/// A search tree as the engine's data files store it: an array of fixed-size nodes, node 0 the root, each
/// beginning with a u32 key (a name hash), the s32 index of the node with a smaller key and the s32 index of
/// the node with a larger key (−1 for none); keys are compared unsigned. The view borrows the bytes.
///
/// The bytes come from files, so nothing about the tree is trusted: every read is bounds-checked, and a
/// search takes at most as many steps as there are nodes, so a cycle cannot hold it. A loader calls
/// reachable() once to refuse a tree with a bad index or a cycle before the tree is used.
class IceSearchTree
{
public:
    static constexpr int32_t kNone = -1;
    /// Key and the two child indices.
    static constexpr uint32_t kMinNodeSize = 12;

    IceSearchTree() = default;
    /// `count` nodes of `nodeSize` bytes starting at `offset` in `bytes`. A count of 0 is the empty tree.
    IceSearchTree(std::span<const uint8_t> bytes, size_t offset, uint32_t count, uint32_t nodeSize);

    /// The index of the node holding `key`, or −1.
    int32_t find(uint32_t key) const;

    /// Whether the tree is sound: its nodes lie inside the bytes, every child index met on the way down from
    /// the root is −1 or a node of the array, and no node is reached twice (a cycle or a shared branch). On
    /// success `nodes` holds every node reachable from the root, the ones a search can reach.
    [[nodiscard]] bool reachable(std::vector<int32_t>& nodes) const;

    /// Byte offset of node `index` in the bytes; the caller reads a node's own fields after the first 12.
    size_t nodeOffset(int32_t index) const { return mOffset + static_cast<size_t>(index) * mNodeSize; }
    uint32_t count() const { return mCount; }

private:
    std::span<const uint8_t> mBytes;
    size_t mOffset = 0;
    uint32_t mCount = 0;
    uint32_t mNodeSize = kMinNodeSize;
};
