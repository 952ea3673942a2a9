/*
 * Reads and writes mesh-set blocks in place. checkMesh validates one mesh's header, data ranges
 * and indices before IceMeshRef exposes it; after that, Mesh reads indices and vertices straight
 * from the block by memcpy with no further checks. create lays out a one-mesh block with vertices
 * right after its header and indices after them. writeVertex and writeIndex find their place
 * through that header's format and offsets, so they need a block made by create.
 */
#include "engine/render/IceMeshSet.h"

#include <bit>
#include <cstring>

// Mesh data is read in place on every draw; the block's byte order is the host's.
static_assert(std::endian::native == std::endian::little, "mesh sets are read in place as little-endian");
// vertex() copies up to a whole coloured record into one Vertex, so that record must be exactly
// the struct's size for the copy to stay inside it.
static_assert(sizeof(IceMeshSet::Vertex) == IceMeshSet::kVertexBytes[IceMeshSet::kFormatColoured],
              "the coloured format is the whole vertex record");

namespace
{
uint32_t readU32(const uint8_t* p)
{
    uint32_t value;
    // memcpy reads a field at any byte offset, aligned or not.
    std::memcpy(&value, p, sizeof(value));
    return value;
}

void writeU32(uint8_t* p, uint32_t value)
{
    std::memcpy(p, &value, sizeof(value));
}

// Header fields, as byte offsets from the header's start.
constexpr uint32_t kFieldSize = 0;
constexpr uint32_t kFieldFormat = 4;
constexpr uint32_t kFieldVertexOffset = 8;
constexpr uint32_t kFieldIndexOffset = 12;
constexpr uint32_t kFieldVertexCount = 16;
constexpr uint32_t kFieldIndexCount = 20;

// Checks offset + bytes <= size without forming the sum, which could overflow; e.g. offset 10,
// bytes 5, size 12 gives 5 <= 2, false.
bool fits(uint64_t offset, uint64_t bytes, uint64_t size)
{
    return offset <= size && bytes <= size - offset;
}

// Checks mesh `index` of `set` and fills `out`; false leaves `out` unusable.
bool checkMesh(const IceSharedBuffer& set, uint32_t index, IceMeshSet::Mesh& out)
{
    using namespace IceMeshSet;
    const uint64_t size = set.size();
    // The mesh count is read only once the block is known to hold its four bytes.
    if (size < kCountBytes || index >= readU32(set.data()))
    {
        return false;
    }
    // Header position in 64 bits; e.g. mesh 2 starts at 4 + 24 * 2 = 52.
    const uint64_t header = kCountBytes + uint64_t{kHeaderBytes} * index;
    if (!fits(header, kHeaderBytes, size))
    {
        return false;
    }
    const uint8_t* h = set.data() + header;
    out.format = readU32(h + kFieldFormat);
    out.vertexCount = readU32(h + kFieldVertexCount);
    out.indexCount = readU32(h + kFieldIndexCount);
    // Both data offsets count from this mesh's own header, not from the block's start.
    const uint64_t vertexStart = header + readU32(h + kFieldVertexOffset);
    const uint64_t indexStart = header + readU32(h + kFieldIndexOffset);
    // Counts are widened before multiplying, since a u32 count times 36 bytes can exceed 32 bits.
    if (out.format >= kFormatCount || out.indexCount % 3 != 0 ||
        !fits(vertexStart, uint64_t{out.vertexCount} * kVertexBytes[out.format], size) ||
        !fits(indexStart, uint64_t{out.indexCount} * kIndexBytes, size))
    {
        return false;
    }
    out.vertices = set.data() + vertexStart;
    out.indices = set.data() + indexStart;
    // With every index checked here, callers can address vertices by index() without bounds
    // checks.
    for (uint32_t k = 0; k < out.indexCount; ++k)
    {
        if (out.index(k) >= out.vertexCount)
        {
            return false;
        }
    }
    return true;
}
} // namespace

uint32_t IceMeshSet::Mesh::index(uint32_t k) const
{
    uint16_t value;
    std::memcpy(&value, indices + uint64_t{k} * kIndexBytes, sizeof(value));
    return value;
}

IceMeshSet::Vertex IceMeshSet::Mesh::vertex(uint32_t n) const
{
    // Plain format copies only 20 bytes, so the colour keeps these defaults, opaque white.
    Vertex v{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    const uint32_t stride = kVertexBytes[format];
    std::memcpy(&v, vertices + uint64_t{n} * stride, stride);
    return v;
}

IceSharedBuffer::SPtr IceMeshSet::create(uint32_t format, uint32_t vertexCount, uint32_t indexCount)
{
    // An unknown format falls back to plain.
    format = format < kFormatCount ? format : kFormatPlain;
    const uint32_t vertexBytes = kVertexBytes[format];
    const uint32_t vertexOffset = kHeaderBytes;
    const uint32_t indexOffset = vertexOffset + vertexCount * vertexBytes;
    IceSharedBuffer::SPtr block(new IceSharedBuffer(kCountBytes + indexOffset + indexCount * kIndexBytes));
    uint8_t* h = block->data() + kCountBytes;
    writeU32(block->data(), 1);
    writeU32(h + kFieldSize, kHeaderBytes);
    writeU32(h + kFieldFormat, format);
    writeU32(h + kFieldVertexOffset, vertexOffset);
    writeU32(h + kFieldIndexOffset, indexOffset);
    writeU32(h + kFieldVertexCount, vertexCount);
    writeU32(h + kFieldIndexCount, indexCount);
    return block;
}

void IceMeshSet::writeVertex(IceSharedBuffer& block, uint32_t n, const Vertex& vertex)
{
    const uint8_t* h = block.data() + kCountBytes;
    const uint32_t stride = kVertexBytes[readU32(h + kFieldFormat)];
    std::memcpy(block.data() + kCountBytes + readU32(h + kFieldVertexOffset) + n * stride, &vertex, stride);
}

void IceMeshSet::writeIndex(IceSharedBuffer& block, uint32_t k, uint16_t index)
{
    const uint8_t* h = block.data() + kCountBytes;
    std::memcpy(block.data() + kCountBytes + readU32(h + kFieldIndexOffset) + k * kIndexBytes, &index,
                sizeof(index));
}

void IceMeshRef::select(IceSharedBuffer* set, uint32_t index)
{
    // Cleared first, so a failed check leaves the new set held but nothing selected.
    mSelected = false;
    mSet = set;
    if (set != nullptr)
    {
        mSelected = checkMesh(*set, index, mMesh);
    }
}

void IceMeshRef::clear()
{
    mSelected = false;
    mSet.reset();
}
