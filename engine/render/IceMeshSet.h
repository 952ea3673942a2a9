#pragma once

// The mesh-set block: a u32 mesh count, then one 24-byte header per mesh {header size 24, vertex format,
// vertex offset, index offset (both from the header's own start), vertex count, index count}, then the
// vertex and 16-bit index data. Little-endian throughout. Sprite-set files carry these blocks, so a block is
// untrusted until a mesh of it has been checked by IceMeshRef::select.

#include "engine/core/IceSharedBuffer.h"

#include <cstdint>

namespace IceMeshSet
{
constexpr uint32_t kCountBytes = 4;
constexpr uint32_t kHeaderBytes = 24;
constexpr uint32_t kIndexBytes = 2;

/// Vertex formats: 0 {x, y, z, u, v}; 1 the same followed by red, green, blue, alpha; all f32.
constexpr uint32_t kFormatPlain = 0;
constexpr uint32_t kFormatColoured = 1;
constexpr uint32_t kVertexBytes[] = {20, 36};
constexpr uint32_t kFormatCount = 2;

/// A vertex as both formats store it; the colour is read only for the coloured format.
struct Vertex
{
    float x, y, z;
    float u, v;
    float red, green, blue, alpha;
};

/// One checked mesh: its counts fit the block, every index names a vertex, the index count is a whole
/// number of triangles. The pointers lie inside the block the mesh was checked against.
struct Mesh
{
    uint32_t format = kFormatPlain;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    const uint8_t* vertices = nullptr;
    const uint8_t* indices = nullptr;

    uint32_t index(uint32_t k) const;
    /// Vertex `n`; the colour is white for the plain format.
    Vertex vertex(uint32_t n) const;
};

/// A block of one mesh with room for its data, header filled; the caller writes vertices and indices.
IceSharedBuffer::SPtr create(uint32_t format, uint32_t vertexCount, uint32_t indexCount);
/// Writes vertex `n` (in the mesh's format) and index `k` of a block made by create.
void writeVertex(IceSharedBuffer& block, uint32_t n, const Vertex& vertex);
void writeIndex(IceSharedBuffer& block, uint32_t k, uint16_t index);
} // namespace IceMeshSet

/// A held mesh set and the mesh selected in it: what a sprite and each of its layers draw.
class IceMeshRef
{
public:
    /// Holds `set` (null releases the held one) and selects its mesh `index`. An index at or past the mesh
    /// count, or a mesh that does not pass the checks of IceMeshSet::Mesh, selects nothing: the set stays
    /// held and nothing is drawn from it.
    void select(IceSharedBuffer* set, uint32_t index);
    void clear();

    IceSharedBuffer* getMeshSet() const { return mSet.get(); }
    /// The selected mesh, or null.
    const IceMeshSet::Mesh* getMesh() const { return mSelected ? &mMesh : nullptr; }

private:
    IceSharedBuffer::SPtr mSet;
    IceMeshSet::Mesh mMesh;
    bool mSelected = false;
};
