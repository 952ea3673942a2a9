/*
 * Loads and reads a stage's placement file. load checks the header, the descriptors, the type
 * lists, the placement arrays, the scroll-map name and the named-position tree against the
 * buffer's size. It then groups descriptors that share one array and refuses arrays that only
 * partly overlap. Next it mends each distinct array in place, writes the new counts into the
 * descriptors and keeps the buffer along with the tree's node count. The accessors read
 * descriptors, the map name and named positions from that stored buffer through a bounds-checked
 * reader. The loader class makes the resource, hands its bytes to load and stores itself in the
 * scene's set-data slot.
 */
#include "engine/world/IceResSetData.h"

#include "engine/core/IceByteReader.h"
#include "engine/core/IceNameHash.h"
#include "engine/core/IceSearchTree.h"
#include "engine/world/IceSSetEng.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
std::span<const uint8_t> fileOf(const IceSharedBuffer& buffer)
{
    return {buffer.data(), buffer.size()};
}

bool fits(uint64_t offset, uint64_t count, uint64_t recordSize, uint64_t size)
{
    // The offset is tested first so that size - offset cannot wrap, and dividing instead of
    // multiplying keeps count × recordSize from overflowing; e.g. offset 20, count 3, record 24,
    // size 92 gives (92 - 20) / 24 = 3, which fits.
    return offset <= size && count <= (size - offset) / recordSize;
}

IceSearchTree treeOf(std::span<const uint8_t> bytes, uint32_t offset, uint32_t count)
{
    return IceSearchTree(bytes, offset, count, IceResSetData::kNodeSize);
}

/// One placement array and the descriptors that point at it.
struct PlacementArray
{
    uint32_t offset;
    uint32_t count;
    std::vector<uint32_t> descriptors;

    // Computed in 64 bits so that a large offset and count cannot wrap past the arrays that
    // follow.
    uint64_t end() const { return uint64_t{offset} + uint64_t{count} * IceResSetData::kPlacementSize; }
};

void putU32(uint8_t* at, uint32_t v)
{
    // Little-endian: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
    {
        at[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

/// What mending the placement arrays of one file did.
struct Mended
{
    // Placements moved behind the count, summed over all arrays.
    uint32_t dropped = 0;
    // Arrays that needed sorting, not placements.
    uint32_t sorted = 0;
};

// The spawn window's cursors need each layer's placements in ascending x, and a placement without a finite
// position could never be placed. The array is rewritten in place: kept placements sorted by x (stably),
// then the dropped ones, past the new count that every descriptor of the array is given.
void mendArray(uint8_t* file, std::span<const uint8_t> bytes, const PlacementArray& array, Mended& mended)
{
    IceByteReader reader(bytes);
    struct Entry
    {
        float x;
        uint32_t index;
    };
    std::vector<Entry> kept;
    std::vector<uint32_t> dropped;
    kept.reserve(array.count);
    bool ordered = true;
    for (uint32_t i = 0; i < array.count; ++i)
    {
        const size_t at = size_t{array.offset} + size_t{i} * IceResSetData::kPlacementSize;
        const float x = reader.readF32At(at + IceSetPlacement::kXAt);
        const float y = reader.readF32At(at + IceSetPlacement::kYAt);
        if (!std::isfinite(x) || !std::isfinite(y))
        {
            dropped.push_back(i);
            continue;
        }
        // Non-finite entries were skipped above, so the comparison only sees finite x.
        ordered = ordered && (kept.empty() || kept.back().x <= x);
        kept.push_back({x, i});
    }
    // An array already in order keeps its bytes and its descriptors' counts untouched.
    if (ordered && dropped.empty())
    {
        return;
    }
    if (!ordered)
    {
        // Example: x = 5, NaN, 3, 3 keeps entries 0, 2, 3 and drops 1; the stable sort yields 2,
        // 3, 0, and the array is rewritten as 2, 3, 0, 1 with count 3.
        std::stable_sort(kept.begin(), kept.end(), [](const Entry& a, const Entry& b) { return a.x < b.x; });
        ++mended.sorted;
    }
    mended.dropped += static_cast<uint32_t>(dropped.size());

    constexpr size_t kSize = IceResSetData::kPlacementSize;
    uint8_t* first = file + array.offset;
    // The copy is needed because writing in place would overwrite records that have not been moved
    // yet.
    const std::vector<uint8_t> before(first, first + size_t{array.count} * kSize);
    uint8_t* out = first;
    for (const Entry& entry : kept)
    {
        std::memcpy(out, before.data() + size_t{entry.index} * kSize, kSize);
        out += kSize;
    }
    for (uint32_t index : dropped)
    {
        std::memcpy(out, before.data() + size_t{index} * kSize, kSize);
        out += kSize;
    }
    for (uint32_t descriptor : array.descriptors)
    {
        // Byte 16 of a descriptor is its placement count, the field load reads; every descriptor
        // that shares the array gets the same shrunken count.
        putU32(file + IceResSetData::kHeaderSize + size_t{descriptor} * IceResSetData::kDescriptorSize + 16,
               static_cast<uint32_t>(kept.size()));
    }
}
} // namespace

IceSetPlacement IceSetPlacement::read(std::span<const uint8_t> file, size_t at)
{
    IceByteReader reader(file);
    IceSetPlacement p;
    p.reserved = reader.readU32At(at);
    p.type = reader.readU32At(at + kTypeAt);
    p.respawn = reader.readU8At(at + kRespawnAt);
    p.flags = reader.readU8At(at + kFlagsAt);
    p.p1 = reader.readU32At(at + kParamsAt);
    p.p2 = reader.readU32At(at + kParamsAt + 4);
    p.p3 = reader.readU32At(at + kParamsAt + 8);
    p.x = reader.readF32At(at + kXAt);
    p.y = reader.readF32At(at + kYAt);
    // Any read past the file clears ok(), so a placement that does not fit comes back with type
    // kNoObject.
    return reader.ok() ? p : IceSetPlacement();
}

bool IceResSetData::load(const IceSharedBuffer::SPtr& bytes)
{
    if (!bytes || bytes->size() < kHeaderSize)
    {
        return false;
    }
    const std::span<const uint8_t> file(bytes->data(), bytes->size());
    const uint64_t size = file.size();
    IceByteReader reader(file);
    // Header fields: descriptor count at 4, scroll-map name offset at 8, tree offset at 16.
    const uint32_t count = reader.readU32At(4);
    const uint32_t nameOffset = reader.readU32At(8);
    const uint32_t treeOffset = reader.readU32At(16);
    if (!fits(kHeaderSize, count, kDescriptorSize, size))
    {
        return false;
    }
    // Set layers write into the placements (a placement finished for good), so no placement may lie over
    // the header or a descriptor.
    const uint64_t descriptorsEnd = kHeaderSize + uint64_t{count} * kDescriptorSize;
    // Read only so that a name running past the file clears the reader's ok(), which is tested
    // before anything is mended.
    reader.readStringAt(nameOffset);
    std::vector<PlacementArray> arrays;
    for (uint32_t i = 0; i < count; ++i)
    {
        const size_t at = kHeaderSize + size_t{i} * kDescriptorSize;
        const uint32_t typeCount = reader.readU32At(at + 8);
        const uint32_t types = reader.readU32At(at + 12);
        const uint32_t placementCount = reader.readU32At(at + 16);
        const uint32_t placements = reader.readU32At(at + 20);
        // A count of 0 needs no valid offset, so only nonzero counts are checked.
        if ((typeCount > 0 && !fits(types, typeCount, 4, size)) ||
            (placementCount > 0 &&
             (!fits(placements, placementCount, kPlacementSize, size) || placements < descriptorsEnd)))
        {
            return false;
        }
        if (placementCount > 0)
        {
            // Each descriptor contributes its own entry, tagged with its index; entries for the
            // same array are merged below.
            arrays.push_back({placements, placementCount, {i}});
        }
    }
    // Layers may share one array: each array is checked and mended once, whatever the number of its
    // descriptors. Arrays that overlap without being the same would mend each other's bytes: refused.
    std::sort(arrays.begin(), arrays.end(),
              [](const PlacementArray& a, const PlacementArray& b)
              { return a.offset != b.offset ? a.offset < b.offset : a.count < b.count; });
    std::vector<PlacementArray> distinct;
    for (PlacementArray& array : arrays)
    {
        if (!distinct.empty() && distinct.back().offset == array.offset &&
            distinct.back().count == array.count)
        {
            distinct.back().descriptors.push_back(array.descriptors.front());
            continue;
        }
        // Arrays that are kept never overlap, so their ends increase and comparing with the last
        // one is enough; e.g. (0, 2) followed by (0, 3) is refused.
        if (!distinct.empty() && distinct.back().end() > array.offset)
        {
            return false;
        }
        distinct.push_back(std::move(array));
    }
    // The file does not store the tree's node count: every whole node from the tree's offset to the end of
    // the file may be one, and the walk from the root decides which are.
    uint32_t treeCount = 0;
    if (treeOffset != 0)
    {
        if (treeOffset >= size)
        {
            return false;
        }
        // Example: a 200-byte file with the tree at 128 gives (200 - 128) / 24 = 3 candidate
        // nodes.
        treeCount = static_cast<uint32_t>((size - treeOffset) / kNodeSize);
        if (treeCount == 0)
        {
            return false;
        }
    }
    std::vector<int32_t> nodes;
    // ok() also covers every descriptor field and the name read above, so a single failed read
    // refuses the file.
    if (!reader.ok() || (treeCount > 0 && !treeOf(file, treeOffset, treeCount).reachable(nodes)))
    {
        return false;
    }
    Mended mended;
    for (const PlacementArray& array : distinct)
    {
        // The writes go through the shared buffer's own bytes; `file` views the same memory, so
        // later reads see the mended arrays.
        mendArray(bytes->data(), file, array, mended);
    }
    // A tree that shares bytes with a mended array may have been moved with it: checked again as it stands.
    if ((mended.dropped > 0 || mended.sorted > 0) && treeCount > 0 &&
        !treeOf(file, treeOffset, treeCount).reachable(nodes))
    {
        return false;
    }
    if (mended.dropped > 0 || mended.sorted > 0)
    {
        std::fprintf(stderr,
                     "IceResSetData: %s: %u placements without a finite position dropped, %u placement "
                     "arrays sorted by x\n",
                     name().c_str(), mended.dropped, mended.sorted);
    }
    // The node count is kept because the file does not store it, and findNamedEntry needs it to
    // rebuild the tree.
    setData(bytes);
    mTreeCount = treeCount;
    return true;
}

uint32_t IceResSetData::descriptorCount() const
{
    // The count was checked by load, so every index below it names a descriptor inside the file.
    return data() ? IceByteReader(fileOf(*data())).readU32At(4) : 0;
}

bool IceResSetData::descriptor(uint32_t index, Descriptor& out) const
{
    if (index >= descriptorCount())
    {
        return false;
    }
    IceByteReader reader(fileOf(*data()));
    const size_t at = kHeaderSize + size_t{index} * kDescriptorSize;
    out.nameHash = reader.readU32At(at + 4);
    out.typeCount = reader.readU32At(at + 8);
    out.types = reader.readU32At(at + 12);
    out.placementCount = reader.readU32At(at + 16);
    out.placements = reader.readU32At(at + 20);
    return reader.ok();
}

std::string_view IceResSetData::scrollMapName() const
{
    if (!data())
    {
        return {};
    }
    IceByteReader reader(fileOf(*data()));
    return reader.readStringAt(reader.readU32At(8));
}

std::optional<IceResSetData::NamedPosition> IceResSetData::findNamedEntry(std::string_view name) const
{
    if (!data() || mTreeCount == 0)
    {
        return std::nullopt;
    }
    const std::span<const uint8_t> file = fileOf(*data());
    IceByteReader reader(file);
    const IceSearchTree tree = treeOf(file, reader.readU32At(16), mTreeCount);
    const int32_t node = tree.find(IceNameHash(name));
    if (node < 0)
    {
        return std::nullopt;
    }
    const size_t at = tree.nodeOffset(node);
    // A node stores its x at byte 12 and its y at byte 16.
    return NamedPosition{reader.readF32At(at + 12), reader.readF32At(at + 16)};
}

IceResUpdaterLoadSTB::IceResUpdaterLoadSTB(std::string_view name) : IceResUpdaterLoad(kKindPlacement, name)
{
    start(true);
}

IceResFile* IceResUpdaterLoadSTB::createResource(std::string_view baseName)
{
    return new IceResSetData(baseName);
}

bool IceResUpdaterLoadSTB::parse(IceResFile& resource, const IceSharedBuffer::SPtr& bytes)
{
    return static_cast<IceResSetData&>(resource).load(bytes);
}

IceResUpdaterLoadSTB* IceResUpdaterLoadSTB::request(std::string_view name)
{
    IceSSetEng* engine = IceSSetEng::instance();
    // There is no slot when the engine instance or its current set-data slot is null.
    IceSSetEng::SetDataSlot* slot = engine != nullptr ? engine->getSetData() : nullptr;
    if (slot == nullptr)
    {
        return nullptr;
    }
    IceResUpdaterLoadSTB::SPtr loader = new IceResUpdaterLoadSTB(name);
    *slot = loader;
    return loader.get();
}
