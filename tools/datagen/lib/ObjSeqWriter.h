#pragma once

// The sprite-set writer: the plain (inflated, not yet scrambled) bytes of a ".osb" file from a description
// of its sequences, nodes, tracks and keys, hit boxes, meshes and generated textures. Loader tests build
// their fixtures with it; the test data set builds its sprite sets from the text form (objSeqFromText).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace datagen
{

struct ObjSeqKeyDesc
{
    float time = 0.0f;
    /// 0 step, 1 linear, 2 Hermite.
    uint32_t interp = 1;
    /// Slot 0 keys store `index` (the mesh-and-box index) in place of the value.
    float value = 0.0f;
    uint32_t index = 0;
    float inSlope = 0.0f;
    float outSlope = 0.0f;
};

struct ObjSeqTrackDesc
{
    uint32_t slot = 0;
    /// 1 loops, anything else plays once.
    uint32_t loopMode = 0;
    uint32_t loopKey = 0;
    std::vector<ObjSeqKeyDesc> keys;
};

/// The emitter record's fields after its unread first word, as the file stores them.
struct ObjSeqEmitterDesc
{
    uint32_t spriteSet = 0;
    uint32_t sequence = 0;
    float rate = 1.0f;
    float fadeIn = 0.0f;
    float hold = 0.0f;
    float fadeOut = 0.0f;
    float spread = 0.0f;
    float box[3] = {0.0f, 0.0f, 0.0f};
    float speed = 0.0f;
    float speedRange = 0.0f;
    float acceleration[3] = {0.0f, 0.0f, 0.0f};
    uint8_t flags = 0;
};

struct ObjSeqNodeDesc
{
    uint32_t hash = 0;
    uint32_t parentHash = 0;
    /// 44, 52 or 60 (or more): which optional fields the record carries. Every node of a sequence is
    /// written with the size of the sequence's first node.
    uint32_t recordBytes = 60;
    uint32_t blendMode = 1;
    /// 0 nested sequence, 1 scroll map, other values none.
    uint32_t attachKind = 2;
    uint32_t attachResource = 0;
    uint32_t attachSequence = 0;
    float lightRadius = 0.0f;
    uint32_t flags = 0;
    uint32_t ribbonPoints = 0;
    float ribbonWidth = 0.0f;
    std::optional<ObjSeqEmitterDesc> emitter;
    std::vector<ObjSeqTrackDesc> tracks;
};

struct ObjSeqSequenceDesc
{
    uint32_t hash = 0;
    float length = 0.0f;
    std::vector<ObjSeqNodeDesc> nodes;
};

struct ObjSeqBoxDesc
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t mask = 0;
};

/// One entry of the hit-box directory, indexed by the mesh-and-box index of the mesh keys.
struct ObjSeqHitEntryDesc
{
    std::vector<ObjSeqBoxDesc> attack;
    std::vector<ObjSeqBoxDesc> body;
};

struct ObjSeqVertexDesc
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float u = 0.0f, v = 0.0f;
    float red = 1.0f, green = 1.0f, blue = 1.0f, alpha = 1.0f;
};

struct ObjSeqMeshDesc
{
    /// 0 {x, y, z, u, v}; 1 with a colour after each vertex.
    uint32_t format = 0;
    std::vector<ObjSeqVertexDesc> vertices;
    std::vector<uint16_t> indices;
};

struct ObjSeqDesc
{
    /// 44 (or more, below 56) for no normal map; 56 with one.
    uint32_t headerBytes = 44;
    /// Texels; 0 writes no texels and no mesh set.
    uint32_t width = 0;
    uint32_t height = 0;
    /// width × height texels each, 0xAARRGGBB, top row first; the normal map only with a 56-byte header.
    std::vector<uint32_t> colour;
    std::vector<uint32_t> normal;
    std::vector<ObjSeqMeshDesc> meshes;
    /// Written as a balanced search tree over the hashes (distinct), in any order given.
    std::vector<ObjSeqSequenceDesc> sequences;
    std::vector<ObjSeqHitEntryDesc> hitDirectory;
};

/// A mesh of one quad (two triangles, format 0) centred on the origin, `width` × `height` units, whose
/// texture coordinates span u0..u1 and v0..v1 (v down).
ObjSeqMeshDesc objSeqQuad(float width, float height, float u0 = 0.0f, float v0 = 0.0f, float u1 = 1.0f,
                          float v1 = 1.0f);

/// Where the writer put what, for fixtures that break a file on purpose.
struct ObjSeqLayout
{
    uint32_t sequenceTable = 0;
    /// Entry index of each sequence, in the order given.
    std::vector<uint32_t> sequenceEntries;
    /// Offset of the first node record of each sequence, in the order given.
    std::vector<uint32_t> nodeRecords;
    /// Offset of every track in the order written (sequences, nodes, tracks as given).
    std::vector<uint32_t> tracks;
    uint32_t dataBytes = 0;
};

/// The inflated file bytes; empty when two sequences share a hash (a search could find only one of them).
std::vector<uint8_t> writeObjSeq(const ObjSeqDesc& desc, ObjSeqLayout* layout = nullptr);

/// Builds a sprite set from its text description (the form of tools/datagen/data/*.osbdesc); false with a
/// message naming the line when the text does not parse.
[[nodiscard]] bool objSeqFromText(const std::string& text, std::vector<uint8_t>& out, std::string& error);
struct ObjSeqWordDrawn;
/// The description objSeqFromText writes, for checks of a data set's pictures against their boxes; `words`,
/// when given, receives how its words were drawn (see objSeqPaintWords).
[[nodiscard]] bool objSeqDescFromText(const std::string& text, ObjSeqDesc& desc, std::string& error,
                                      std::vector<ObjSeqWordDrawn>* words = nullptr);

} // namespace datagen
