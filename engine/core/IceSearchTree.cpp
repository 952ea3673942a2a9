/*
 * Reads a search tree from borrowed bytes through IceByteReader. find descends from node 0,
 * choosing the smaller or larger child by unsigned key comparison. reachable walks the whole tree
 * with an explicit stack to validate it. Both give up on an out-of-range child index or a failed
 * read.
 */
#include "engine/core/IceSearchTree.h"

#include "engine/core/IceByteReader.h"

#include <cassert>

IceSearchTree::IceSearchTree(std::span<const uint8_t> bytes, size_t offset, uint32_t count, uint32_t nodeSize)
    : mBytes(bytes), mOffset(offset), mCount(count), mNodeSize(nodeSize)
{
    // Only checked in builds where assert is active.
    assert(nodeSize >= kMinNodeSize);
}

int32_t IceSearchTree::find(uint32_t key) const
{
    IceByteReader reader(mBytes);
    // An empty tree starts at kNone, so the loop body never runs.
    int32_t index = mCount > 0 ? 0 : kNone;
    // A search of a sound tree visits each node at most once; more steps than nodes means a cycle.
    for (uint32_t steps = 0; index != kNone && steps < mCount; ++steps)
    {
        // Child indices come from the file, so any value other than −1 must be range-checked here.
        if (index < 0 || static_cast<uint32_t>(index) >= mCount)
        {
            return kNone;
        }
        const size_t at = nodeOffset(index);
        const uint32_t nodeKey = reader.readU32At(at);
        const int32_t smaller = reader.readI32At(at + 4);
        const int32_t larger = reader.readI32At(at + 8);
        // A read outside the bytes turns ok() false, and the fields read are then not used.
        if (!reader.ok())
        {
            return kNone;
        }
        if (nodeKey == key)
        {
            return index;
        }
        // Searching for key 5 at a node with key 9 continues at the smaller child.
        index = key < nodeKey ? smaller : larger;
    }
    return kNone;
}

bool IceSearchTree::reachable(std::vector<int32_t>& nodes) const
{
    nodes.clear();
    IceByteReader reader(mBytes);
    // Rejects an array that does not fit in the bytes before any node is read.
    if (!reader.fitsAt(mOffset, mCount, mNodeSize))
    {
        return false;
    }
    if (mCount == 0)
    {
        return true;
    }
    // A node is marked when pushed, so a second parent offering it fails at once.
    std::vector<bool> seen(mCount, false);
    std::vector<int32_t> pending{0};
    seen[0] = true;
    while (!pending.empty())
    {
        const int32_t index = pending.back();
        pending.pop_back();
        nodes.push_back(index);
        const size_t at = nodeOffset(index);
        for (const int32_t child : {reader.readI32At(at + 4), reader.readI32At(at + 8)})
        {
            if (child == kNone)
            {
                continue;
            }
            if (child < 0 || static_cast<uint32_t>(child) >= mCount || seen[static_cast<size_t>(child)])
            {
                // On failure, nodes is left empty.
                nodes.clear();
                return false;
            }
            seen[static_cast<size_t>(child)] = true;
            pending.push_back(child);
        }
    }
    // Catches any failed read made during the walk.
    return reader.ok();
}
