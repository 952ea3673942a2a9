#pragma once

// The search trees of the engine's file formats: arrays of fixed-size nodes, node 0 the root, each with a
// u32 key (a name hash), the s32 index of the node with a smaller key and of the node with a larger key
// (−1 none), keys compared unsigned. Every format writer that stores such a tree orders its records with
// this.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace datagen
{

struct SearchTreeNode
{
    uint32_t key = 0;
    int32_t smaller = -1;
    int32_t larger = -1;
    /// Index of the node's key in the keys given to buildSearchTree.
    size_t item = 0;
};

/// A balanced tree over `keys`, in node order. False when two keys are equal: a search could find only one
/// of them (two names with one hash).
[[nodiscard]] bool buildSearchTree(std::span<const uint32_t> keys, std::vector<SearchTreeNode>& nodes);

} // namespace datagen
