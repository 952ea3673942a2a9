/*
 * Builds a balanced binary search tree over u32 keys as a flat node array for the writers' lookup
 * tables. buildSearchTree sorts key indices and rejects duplicates; placeRange then makes each
 * range's middle a node and links the nodes built from its two halves.
 */
#include "tools/datagen/lib/SearchTreeWriter.h"

#include <algorithm>
#include <numeric>

namespace datagen
{
namespace
{
// Numbers nodes in pre-order, so the middle key of the whole range becomes node 0.
int32_t placeRange(std::span<const uint32_t> keys, const std::vector<size_t>& sorted, size_t first,
                   size_t last, std::vector<SearchTreeNode>& nodes)
{
    if (first == last)
    {
        return -1;
    }
    // For four keys the middle is index 2, the third smallest.
    const size_t middle = first + (last - first) / 2;
    const auto index = static_cast<int32_t>(nodes.size());
    nodes.push_back({keys[sorted[middle]], -1, -1, sorted[middle]});
    const int32_t smaller = placeRange(keys, sorted, first, middle, nodes);
    const int32_t larger = placeRange(keys, sorted, middle + 1, last, nodes);
    // The children are numbered after their parent, so the parent's links are filled only once
    // both recursions return.
    nodes[static_cast<size_t>(index)].smaller = smaller;
    nodes[static_cast<size_t>(index)].larger = larger;
    return index;
}
} // namespace

bool buildSearchTree(std::span<const uint32_t> keys, std::vector<SearchTreeNode>& nodes)
{
    nodes.clear();
    std::vector<size_t> sorted(keys.size());
    std::iota(sorted.begin(), sorted.end(), size_t{0});
    // Sorting indices keeps each node's item pointing into the caller's key list. Keys {30, 10,
    // 20} give node 0 key 20 (item 2), node 1 key 10 and node 2 key 30.
    std::sort(sorted.begin(), sorted.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    for (size_t i = 1; i < sorted.size(); ++i)
    {
        // After sorting, equal keys are adjacent.
        if (keys[sorted[i - 1]] == keys[sorted[i]])
        {
            return false;
        }
    }
    nodes.reserve(keys.size());
    placeRange(keys, sorted, 0, sorted.size(), nodes);
    return true;
}

} // namespace datagen
