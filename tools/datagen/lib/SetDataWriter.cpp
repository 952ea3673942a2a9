/*
 * Turns a set description into the bytes of the placement file, and parses the text form into that
 * description. writeSetData makes two passes over the layers. The first pass computes every
 * array's absolute offset in the same order the second pass writes the arrays, so the two loops
 * must stay in step or the descriptors point at the wrong bytes. The named positions go through
 * buildSearchTree first, and its node order decides the order of the tree records.
 * parseSetDataDescription fills the description one line at a time, and each "type" and "place"
 * line adds to the most recent layer.
 */
#include "tools/datagen/lib/SetDataWriter.h"

#include "engine/core/IceByteWriter.h"
#include "engine/core/IceNameHash.h"
#include "tools/datagen/lib/DescriptionLines.h"
#include "tools/datagen/lib/SearchTreeWriter.h"

#include <algorithm>

namespace datagen
{
namespace
{
// Five u32 header words: a zero, the layer count, the scroll map name's offset, a zero and the
// tree's offset.
constexpr uint32_t kSetDataWriterHeaderSize = 20;
// Six u32 words per layer descriptor, in the order the descriptor loop below writes them.
constexpr uint32_t kDescriptorSize = 24;
constexpr uint32_t kPlacementSize = 32;
// The key, the two child indices, x, y and a zero word.
constexpr uint32_t kNodeSize = 24;

// Reads the next word as a whole number. std::stoul with base 0 takes decimal, "0x" hex and
// leading-zero octal. The word must be used up entirely, so "12ab" fails. out is set before the
// checks, so callers rely on it only when the result is true.
bool readId(std::istringstream& fields, uint32_t& out)
{
    std::string word;
    if (!(fields >> word))
    {
        return false;
    }
    try
    {
        size_t used = 0;
        const unsigned long value = std::stoul(word, &used, 0);
        out = static_cast<uint32_t>(value);
        return used == word.size() && value <= 0xFFFFFFFFul;
    }
    catch (...)
    {
        return false;
    }
}
} // namespace

bool writeSetData(const SetDataDesc& desc, std::vector<uint8_t>& out, std::string& error)
{
    std::vector<uint32_t> keys;
    for (const SetNamedPosition& position : desc.positions)
    {
        keys.push_back(IceNameHash(position.name));
    }
    std::vector<SearchTreeNode> nodes;
    // Keys are pushed in position order, so node.item indexes desc.positions directly when the
    // tree records are written.
    if (!buildSearchTree(keys, nodes))
    {
        error = "two named positions share a name hash";
        return false;
    }
    const auto layerCount = static_cast<uint32_t>(desc.layers.size());
    // Offsets are absolute from the file's start. Example: layer 0 has 3 types and 5 placements,
    // and layer 1 has 1 type and shares layer 0. at starts at 20 + 2*24 = 68. Layer 0's types go
    // at 68 and its placements at 80, then at = 240. Layer 1's types go at 240, its placements
    // point at 80 with count 5, and at ends at 244.
    uint32_t at = kSetDataWriterHeaderSize + layerCount * kDescriptorSize;
    std::vector<uint32_t> types(layerCount);
    std::vector<uint32_t> placements(layerCount);
    std::vector<uint32_t> placementCounts(layerCount);
    for (uint32_t i = 0; i < layerCount; ++i)
    {
        const SetLayerDesc& layer = desc.layers[i];
        types[i] = at;
        at += static_cast<uint32_t>(layer.types.size()) * 4;
        if (layer.sharesPlacementsOf >= 0)
        {
            const auto shared = static_cast<uint32_t>(layer.sharesPlacementsOf);
            // Only an earlier layer already has its offset and count filled in, so a reference to
            // the same or a later layer is refused.
            if (shared >= i)
            {
                error = "a layer shares the placements of a layer that is not before it";
                return false;
            }
            placements[i] = placements[shared];
            placementCounts[i] = placementCounts[shared];
            // A sharing layer reserves no space for placements, which matches the write loop that
            // skips them.
            continue;
        }
        placements[i] = at;
        placementCounts[i] = static_cast<uint32_t>(layer.placements.size());
        at += placementCounts[i] * kPlacementSize;
    }
    // With no named positions the tree offset is 0, but the name still comes after the (empty)
    // tree at the same place.
    const uint32_t tree = nodes.empty() ? 0 : at;
    // The scroll map name comes right after the tree records.
    const uint32_t name = at + static_cast<uint32_t>(nodes.size()) * kNodeSize;

    IceByteWriter w;
    w.writeU32(0);
    w.writeU32(layerCount);
    w.writeU32(name);
    w.writeU32(0);
    w.writeU32(tree);
    for (uint32_t i = 0; i < layerCount; ++i)
    {
        const SetLayerDesc& layer = desc.layers[i];
        w.writeU32(0);
        w.writeU32(IceNameHash(layer.name));
        w.writeU32(static_cast<uint32_t>(layer.types.size()));
        w.writeU32(types[i]);
        w.writeU32(placementCounts[i]);
        w.writeU32(placements[i]);
    }
    // Writes each layer's types and then its own placements, the same order the offsets were
    // computed in.
    for (const SetLayerDesc& layer : desc.layers)
    {
        for (uint32_t type : layer.types)
        {
            w.writeU32(type);
        }
        if (layer.sharesPlacementsOf >= 0)
        {
            continue;
        }
        // The count in the descriptor is the size before sorting, and sorting does not change it.
        std::vector<SetPlacementDesc> sorted = layer.placements;
        if (!desc.keepPlacementOrder)
        {
            // stable_sort keeps placements with equal x in the order given.
            std::stable_sort(sorted.begin(), sorted.end(),
                             [](const SetPlacementDesc& a, const SetPlacementDesc& b) { return a.x < b.x; });
        }
        for (const SetPlacementDesc& p : sorted)
        {
            // 32 bytes: a zero word, the type, the respawn and flags bytes, two padding bytes,
            // three parameters, x and y.
            w.writeU32(0);
            w.writeU32(p.type);
            w.writeU8(p.respawn);
            w.writeU8(p.flags);
            w.writeU16(0);
            w.writeU32(p.p1);
            w.writeU32(p.p2);
            w.writeU32(p.p3);
            w.writeF32(p.x);
            w.writeF32(p.y);
        }
    }
    // Records follow the node order from buildSearchTree, so the smaller and larger indices refer
    // to these record positions.
    for (const SearchTreeNode& node : nodes)
    {
        const SetNamedPosition& position = desc.positions[node.item];
        w.writeU32(node.key);
        w.writeI32(node.smaller);
        w.writeI32(node.larger);
        w.writeF32(position.x);
        w.writeF32(position.y);
        w.writeU32(0);
    }
    w.writeString(desc.scrollMap);
    out = w.bytes();
    return true;
}

// Resets desc first, so a reused description starts empty.
bool parseSetDataDescription(std::string_view description, SetDataDesc& desc, std::string& error)
{
    desc = SetDataDesc{};
    return forEachDescriptionLine(
        description, error,
        [&desc](const std::string& word, std::istringstream& fields, std::string& complaint)
        {
            if (word == "scrollmap")
            {
                return static_cast<bool>(fields >> desc.scrollMap);
            }
            if (word == "layer")
            {
                // The new layer is pushed before its name is read, so later "type" and "place"
                // lines attach to it.
                desc.layers.emplace_back();
                return static_cast<bool>(fields >> desc.layers.back().name);
            }
            if (word == "position")
            {
                SetNamedPosition position;
                desc.positions.push_back(position);
                return static_cast<bool>(fields >> desc.positions.back().name >> desc.positions.back().x >>
                                         desc.positions.back().y);
            }
            // Only "type" and "place" are left; both need a current layer and both begin with a
            // type id.
            if (word != "type" && word != "place")
            {
                complaint = "unknown entry \"" + word + "\"";
                return false;
            }
            if (desc.layers.empty())
            {
                complaint = "\"" + word + "\" before the first layer";
                return false;
            }
            SetLayerDesc& layer = desc.layers.back();
            uint32_t type = 0;
            if (!readId(fields, type))
            {
                complaint = "expected a type id";
                return false;
            }
            if (word == "type")
            {
                layer.types.push_back(type);
                return true;
            }
            SetPlacementDesc p;
            p.type = type;
            if (!(fields >> p.x >> p.y))
            {
                complaint = "expected \"place <type> <x> <y> [<respawn> <flags> <p1> <p2> <p3>]\"";
                return false;
            }
            uint32_t respawn = 0;
            uint32_t flags = 0;
            // When a respawn number follows y, flags and the three parameters must follow too, and
            // respawn and flags must fit a byte. Example: "place 5 10 20" leaves respawn, flags
            // and the parameters at 0.
            if (readId(fields, respawn))
            {
                if (!readId(fields, flags) || !readId(fields, p.p1) || !readId(fields, p.p2) ||
                    !readId(fields, p.p3) || respawn > 255 || flags > 255)
                {
                    complaint = "expected respawn, flags and three parameters";
                    return false;
                }
            }
            p.respawn = static_cast<uint8_t>(respawn);
            p.flags = static_cast<uint8_t>(flags);
            layer.placements.push_back(p);
            return true;
        });
}

} // namespace datagen
