#include "engine/world/IceResSetData.h"

#include "engine/core/IceByteReader.h"
#include "engine/core/IceNameHash.h"
#include "engine/core/IceSearchTree.h"
#include "engine/world/IceSSetEng.h"

#include <vector>

namespace
{
std::span<const uint8_t> fileOf(const IceSharedBuffer& buffer)
{
    return {buffer.data(), buffer.size()};
}

bool fits(uint64_t offset, uint64_t count, uint64_t recordSize, uint64_t size)
{
    return offset <= size && count <= (size - offset) / recordSize;
}

IceSearchTree treeOf(std::span<const uint8_t> bytes, uint32_t offset, uint32_t count)
{
    return IceSearchTree(bytes, offset, count, IceResSetData::kNodeSize);
}

// The placements of a layer must be in ascending x: the spawn window's cursors rely on it.
bool sortedByX(IceByteReader& reader, uint32_t offset, uint32_t count)
{
    float previous = 0.0f;
    for (uint32_t i = 0; i < count; ++i)
    {
        const float x = reader.readF32At(size_t{offset} + size_t{i} * IceResSetData::kPlacementSize +
                                         offsetof(IceSetPlacement, x));
        if (x != x || (i > 0 && x < previous))
        {
            return false;
        }
        previous = x;
    }
    return reader.ok();
}
} // namespace

bool IceResSetData::load(const IceSharedBuffer::SPtr& bytes)
{
    if (!bytes || bytes->size() < kHeaderSize)
    {
        return false;
    }
    const std::span<const uint8_t> file(bytes->data(), bytes->size());
    const uint64_t size = file.size();
    IceByteReader reader(file);
    const uint32_t count = reader.readU32At(4);
    const uint32_t nameOffset = reader.readU32At(8);
    const uint32_t treeOffset = reader.readU32At(16);
    if (!fits(kHeaderSize, count, kDescriptorSize, size))
    {
        return false;
    }
    reader.readStringAt(nameOffset);
    for (uint32_t i = 0; i < count; ++i)
    {
        const size_t at = kHeaderSize + size_t{i} * kDescriptorSize;
        const uint32_t typeCount = reader.readU32At(at + 8);
        const uint32_t types = reader.readU32At(at + 12);
        const uint32_t placementCount = reader.readU32At(at + 16);
        const uint32_t placements = reader.readU32At(at + 20);
        if ((typeCount > 0 && !fits(types, typeCount, 4, size)) ||
            (placementCount > 0 && (!fits(placements, placementCount, kPlacementSize, size) ||
                                    !sortedByX(reader, placements, placementCount))))
        {
            return false;
        }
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
        treeCount = static_cast<uint32_t>((size - treeOffset) / kNodeSize);
        std::vector<int32_t> nodes;
        if (treeCount == 0 || !treeOf(file, treeOffset, treeCount).reachable(nodes))
        {
            return false;
        }
    }
    if (!reader.ok())
    {
        return false;
    }
    setData(bytes);
    mTreeCount = treeCount;
    return true;
}

uint32_t IceResSetData::descriptorCount() const
{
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
    IceSSetEng::SetDataSlot* slot = engine != nullptr ? engine->getSetData() : nullptr;
    if (slot == nullptr)
    {
        return nullptr;
    }
    IceResUpdaterLoadSTB::SPtr loader = new IceResUpdaterLoadSTB(name);
    *slot = loader;
    return loader.get();
}
