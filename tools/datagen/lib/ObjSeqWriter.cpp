/*
 * Turns a sprite-set description into its binary file, and reads the text form of such a
 * description. writeObjSeq works in two passes over the same order (sequences, then their nodes,
 * then their tracks): first it works out every offset, then it writes the header, the sequence
 * table in search-tree order, node records, tracks, emitters, the hit directory and its boxes, and
 * last the colour texels, normal texels and mesh set. objSeqDescFromText parses one command per
 * line into an ObjSeqDesc. Once every line is read it fills the texture, paints labels, then front
 * marks, then words. objSeqFromText chains the parse and the writer.
 */
#include "tools/datagen/lib/ObjSeqWriter.h"

#include "engine/core/IceByteWriter.h"
#include "engine/core/IceNameHash.h"
#include "tools/datagen/lib/BitmapFontRender.h"
#include "tools/datagen/lib/ObjSeqWords.h"
#include "tools/datagen/lib/SearchTreeWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace datagen
{
namespace
{
// Each sequence-table entry is the seven 32-bit words written in the table loop below.
constexpr uint32_t kSequenceBytes = 28;
// A track is a five-word header followed by its keys, each of which is five words.
constexpr uint32_t kTrackBytes = 20;
constexpr uint32_t kKeyBytes = 20;
// Three u32 words, thirteen floats and one flag byte make 65 bytes, so whatever follows an emitter
// is not 4-byte aligned.
constexpr uint32_t kEmitterBytes = 65;
// A directory entry is four words (attack count and offset, body count and offset); a box is five
// words.
constexpr uint32_t kDirectoryBytes = 16;
constexpr uint32_t kBoxBytes = 20;
// A mesh header is six words: its own size, format, vertex offset, index offset, vertex count and
// index count.
constexpr uint32_t kMeshHeaderBytes = 24;
// Eleven header words plus the three normal-map words give 56 bytes; a header at least this long
// is what switches the normal map on.
constexpr uint32_t kNormalMapHeaderBytes = 56;
// A node record is fifteen words, 60 bytes; a 44-byte stride keeps its first eleven, up to the
// attach sequence.
constexpr uint32_t kMinNodeBytes = 44;
// Stored in a node record's emitter-offset field when the node has no emitter.
constexpr uint32_t kNoEmitter = 0xFFFFFFFFu;

// For example, a track with three keys takes 20 + 3 × 20 = 80 bytes.
uint32_t trackBytes(const ObjSeqTrackDesc& track)
{
    return kTrackBytes + kKeyBytes * static_cast<uint32_t>(track.keys.size());
}

// Every node of a sequence shares the first node's recordBytes, raised to at least 44; with no
// nodes the stride is multiplied by zero.
uint32_t strideOf(const ObjSeqSequenceDesc& seq)
{
    return seq.nodes.empty() ? kMinNodeBytes : std::max(seq.nodes.front().recordBytes, kMinNodeBytes);
}

// Appends zero bytes up to `to`; it does nothing when the writer is already that long or longer.
void pad(IceByteWriter& w, size_t to)
{
    while (w.size() < to)
    {
        w.writeU8(0);
    }
}

// A count, then one header per mesh, then each mesh's vertices and indices in the same order.
// Offsets count from the start of their own header: one format-0 quad has its header at start + 4,
// so its vertices start 24 bytes on, and its indices start 24 + 80 = 104.
void writeMeshSet(IceByteWriter& w, const std::vector<ObjSeqMeshDesc>& meshes)
{
    const size_t start = w.size();
    w.writeU32(static_cast<uint32_t>(meshes.size()));
    size_t data = start + 4 + kMeshHeaderBytes * meshes.size();
    for (size_t m = 0; m < meshes.size(); ++m)
    {
        const ObjSeqMeshDesc& mesh = meshes[m];
        const size_t header = start + 4 + kMeshHeaderBytes * m;
        // Format 1 adds four colour floats to the five of position and texture coordinates.
        const uint32_t stride = mesh.format == 1 ? 36 : 20;
        w.writeU32(kMeshHeaderBytes);
        w.writeU32(mesh.format);
        w.writeU32(static_cast<uint32_t>(data - header));
        data += stride * mesh.vertices.size();
        w.writeU32(static_cast<uint32_t>(data - header));
        data += 2 * mesh.indices.size();
        w.writeU32(static_cast<uint32_t>(mesh.vertices.size()));
        w.writeU32(static_cast<uint32_t>(mesh.indices.size()));
    }
    for (const ObjSeqMeshDesc& mesh : meshes)
    {
        for (const ObjSeqVertexDesc& v : mesh.vertices)
        {
            for (float f : {v.x, v.y, v.z, v.u, v.v})
            {
                w.writeF32(f);
            }
            if (mesh.format == 1)
            {
                for (float f : {v.red, v.green, v.blue, v.alpha})
                {
                    w.writeF32(f);
                }
            }
        }
        for (uint16_t index : mesh.indices)
        {
            w.writeU16(index);
        }
    }
}

// Texels missing from a short vector are written as 0, so exactly `count` words always go out.
void writeTexels(IceByteWriter& w, const std::vector<uint32_t>& texels, size_t count)
{
    // 0xAARRGGBB as a little-endian word is the device's blue, green, red, alpha byte order.
    for (size_t i = 0; i < count; ++i)
    {
        w.writeU32(i < texels.size() ? texels[i] : 0);
    }
}

// A zero word, the sprite-set and sequence numbers, thirteen floats and the flag byte: the 65
// bytes counted by kEmitterBytes.
void writeEmitter(IceByteWriter& w, const ObjSeqEmitterDesc& e)
{
    w.writeU32(0);
    w.writeU32(e.spriteSet);
    w.writeU32(e.sequence);
    for (float f : {e.rate, e.fadeIn, e.hold, e.fadeOut, e.spread, e.box[0], e.box[1], e.box[2], e.speed,
                    e.speedRange, e.acceleration[0], e.acceleration[1], e.acceleration[2]})
    {
        w.writeF32(f);
    }
    w.writeU8(e.flags);
}
} // namespace

// Vertices run bottom-left, top-left, top-right, bottom-right, with v0 at the top edge, and two
// triangles (0,1,2) and (0,2,3) cover the quad. A quad 8 wide spans x from -4 to 4.
ObjSeqMeshDesc objSeqQuad(float width, float height, float u0, float v0, float u1, float v1)
{
    const float l = -width / 2.0f, r = width / 2.0f, b = -height / 2.0f, t = height / 2.0f;
    ObjSeqMeshDesc mesh;
    mesh.vertices = {{l, b, 0.0f, u0, v1}, {l, t, 0.0f, u0, v0}, {r, t, 0.0f, u1, v0}, {r, b, 0.0f, u1, v1}};
    mesh.indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

// Returns an empty vector when buildSearchTree rejects the hashes; objSeqFromText reports that as
// two sequences sharing a hash.
std::vector<uint8_t> writeObjSeq(const ObjSeqDesc& desc, ObjSeqLayout* layout)
{
    ObjSeqLayout where;
    // The header is never shorter than the eleven words that are always written.
    const uint32_t headerBytes = std::max<uint32_t>(desc.headerBytes, 44);
    const bool normalMap = headerBytes >= kNormalMapHeaderBytes;
    // A texture needs both sides nonzero; without one, no texels, normal map or mesh set are
    // written, and the mesh-set offset is 0.
    const bool textured = desc.width != 0 && desc.height != 0;

    // Offsets first: table, node records, tracks, emitters, directory, boxes; the data block ends there.
    std::vector<uint32_t> hashes;
    for (const ObjSeqSequenceDesc& seq : desc.sequences)
    {
        hashes.push_back(seq.hash);
    }
    std::vector<SearchTreeNode> tree;
    if (!buildSearchTree(hashes, tree))
    {
        return {};
    }
    where.sequenceTable = headerBytes;
    // Node records follow the table, sequence after sequence.
    uint32_t at = headerBytes + kSequenceBytes * static_cast<uint32_t>(desc.sequences.size());
    for (const ObjSeqSequenceDesc& seq : desc.sequences)
    {
        where.nodeRecords.push_back(at);
        at += strideOf(seq) * static_cast<uint32_t>(seq.nodes.size());
    }
    // Where each node's tracks start, indexed by the node's position across all sequences; a node
    // without tracks still gets an entry.
    std::vector<uint32_t> nodeTracks;
    for (const ObjSeqSequenceDesc& seq : desc.sequences)
    {
        for (const ObjSeqNodeDesc& node : seq.nodes)
        {
            nodeTracks.push_back(at);
            for (const ObjSeqTrackDesc& track : node.tracks)
            {
                where.tracks.push_back(at);
                at += trackBytes(track);
            }
        }
    }
    std::vector<uint32_t> emitters;
    for (const ObjSeqSequenceDesc& seq : desc.sequences)
    {
        for (const ObjSeqNodeDesc& node : seq.nodes)
        {
            // Only nodes with an emitter take space, so the offsets stay packed.
            emitters.push_back(node.emitter ? at : kNoEmitter);
            at += node.emitter ? kEmitterBytes : 0;
        }
    }
    const uint32_t directory = at;
    // The box runs follow the directory, one attack run and then one body run per entry, the same
    // pairing the directory loop reads back.
    at += kDirectoryBytes * static_cast<uint32_t>(desc.hitDirectory.size());
    std::vector<uint32_t> boxRuns;
    for (const ObjSeqHitEntryDesc& entry : desc.hitDirectory)
    {
        for (const auto* list : {&entry.attack, &entry.body})
        {
            boxRuns.push_back(at);
            at += kBoxBytes * static_cast<uint32_t>(list->size());
        }
    }
    where.dataBytes = at;
    // Four bytes a texel: a 64 × 32 texture gives 8,192 bytes, and the same again for a normal
    // map.
    const uint32_t texelBytes = textured ? desc.width * desc.height * 4 : 0;
    const uint32_t normalOffset = where.dataBytes + texelBytes;
    // The mesh set comes after the colour texels, and after the normal texels too when there is a
    // normal map.
    const uint32_t meshSetOffset = normalOffset + (normalMap ? texelBytes : 0);

    IceByteWriter w;
    // The header; its unread words stay 0.
    w.writeU32(headerBytes);
    w.writeU32(texelBytes);
    w.writeU32(0);
    w.writeU32(desc.width);
    w.writeU32(desc.height);
    w.writeU32(where.dataBytes);
    // The mesh set's size is only known once it has been written, so this word is patched at the
    // end.
    const size_t meshSetBytesField = w.size();
    w.writeU32(0);
    w.writeU32(textured ? meshSetOffset : 0);
    w.writeU32(0);
    w.writeU32(0);
    w.writeU32(directory);
    if (normalMap)
    {
        w.writeU32(textured ? texelBytes : 0);
        w.writeU32(0);
        w.writeU32(textured ? normalOffset : 0);
    }
    // Zero-fills a header declared longer than the words written, such as a 64-byte header.
    pad(w, headerBytes);

    where.sequenceEntries.resize(desc.sequences.size());
    // The table is written in tree order: entry e holds sequence tree[e].item, its smaller/larger
    // words link the tree, and sequenceEntries maps each sequence back to its entry.
    for (size_t e = 0; e < tree.size(); ++e)
    {
        const size_t s = tree[e].item;
        const ObjSeqSequenceDesc& seq = desc.sequences[s];
        where.sequenceEntries[s] = static_cast<uint32_t>(e);
        w.writeU32(0);
        w.writeU32(seq.hash);
        w.writeF32(seq.length);
        w.writeI32(tree[e].smaller);
        w.writeI32(tree[e].larger);
        w.writeU32(static_cast<uint32_t>(seq.nodes.size()));
        w.writeU32(where.nodeRecords[s]);
    }

    // Counts nodes in the same order as the offset pass, to pick out their track and emitter
    // offsets.
    size_t flat = 0;
    for (const ObjSeqSequenceDesc& seq : desc.sequences)
    {
        const uint32_t stride = strideOf(seq);
        for (const ObjSeqNodeDesc& node : seq.nodes)
        {
            const size_t start = w.size();
            w.writeU32(stride);
            w.writeU32(node.hash);
            w.writeU32(node.parentHash);
            w.writeU32(static_cast<uint32_t>(node.tracks.size()));
            w.writeU32(nodeTracks[flat]);
            w.writeU32(0);
            w.writeU32(emitters[flat]);
            w.writeU32(node.blendMode);
            w.writeU32(node.attachKind);
            w.writeU32(node.attachResource);
            w.writeU32(node.attachSequence);
            w.writeF32(node.lightRadius);
            w.writeU32(node.flags);
            w.writeU32(node.ribbonPoints);
            w.writeF32(node.ribbonWidth);
            // A shorter record keeps only its first fields.
            std::vector<uint8_t> bytes = w.take();
            // Resizing to start + stride cuts a record longer than the stride, or pads it with
            // zeros, so each record is exactly stride bytes, as the offset pass counted.
            bytes.resize(start + stride, 0);
            w.writeBytes(bytes);
            ++flat;
        }
    }
    for (const ObjSeqSequenceDesc& seq : desc.sequences)
    {
        for (const ObjSeqNodeDesc& node : seq.nodes)
        {
            for (const ObjSeqTrackDesc& track : node.tracks)
            {
                w.writeU32(0);
                w.writeU32(static_cast<uint32_t>(track.keys.size()));
                w.writeU32(track.slot);
                w.writeU32(track.loopMode);
                w.writeU32(track.loopKey);
                for (const ObjSeqKeyDesc& key : track.keys)
                {
                    w.writeF32(key.time);
                    w.writeU32(key.interp);
                    // Slot 0 is the mesh track, so its keys carry a mesh index instead of a float
                    // value.
                    if (track.slot == 0)
                    {
                        w.writeU32(key.index);
                    }
                    else
                    {
                        w.writeF32(key.value);
                    }
                    w.writeF32(key.inSlope);
                    w.writeF32(key.outSlope);
                }
            }
        }
    }
    for (const ObjSeqSequenceDesc& seq : desc.sequences)
    {
        for (const ObjSeqNodeDesc& node : seq.nodes)
        {
            if (node.emitter)
            {
                writeEmitter(w, *node.emitter);
            }
        }
    }
    // Steps through boxRuns two at a time, attack then body, as they were stored.
    size_t run = 0;
    for (const ObjSeqHitEntryDesc& entry : desc.hitDirectory)
    {
        w.writeU32(static_cast<uint32_t>(entry.attack.size()));
        w.writeU32(boxRuns[run++]);
        w.writeU32(static_cast<uint32_t>(entry.body.size()));
        w.writeU32(boxRuns[run++]);
    }
    for (const ObjSeqHitEntryDesc& entry : desc.hitDirectory)
    {
        for (const auto* list : {&entry.attack, &entry.body})
        {
            for (const ObjSeqBoxDesc& box : *list)
            {
                w.writeI32(box.x);
                w.writeI32(box.y);
                w.writeI32(box.width);
                w.writeI32(box.height);
                w.writeU32(box.mask);
            }
        }
    }

    if (textured)
    {
        const size_t texels = size_t{desc.width} * desc.height;
        writeTexels(w, desc.colour, texels);
        if (normalMap)
        {
            writeTexels(w, desc.normal, texels);
        }
        writeMeshSet(w, desc.meshes);
        // The size runs from the mesh set's start to the end of the file.
        const bool patched = w.patchU32(meshSetBytesField, static_cast<uint32_t>(w.size() - meshSetOffset));
        (void)patched;
    }
    // The layout is optional; callers that pass a pointer get the offsets worked out above.
    if (layout != nullptr)
    {
        *layout = where;
    }
    return w.take();
}

// ---- the text form

namespace
{
// Maps a track name in the text form to its slot number.
struct SlotName
{
    const char* name;
    uint32_t slot;
};

constexpr SlotName kSlots[] = {
    {"mesh", 0},  {"scaleX", 1}, {"scaleY", 2},  {"scaleZ", 3},    {"rotX", 4},     {"rotY", 5},
    {"rotZ", 6},  {"x", 7},      {"y", 8},       {"z", 9},         {"red", 10},     {"green", 11},
    {"blue", 12}, {"alpha", 13}, {"addRed", 14}, {"addGreen", 15}, {"addBlue", 16}, {"addAlpha", 17},
};

// A key's interpolation is its index in this list: step 0, linear 1, hermite 2.
constexpr const char* kInterps[] = {"step", "linear", "hermite"};

// Exactly eight hex digits with nothing after them; `out` is written even when the word fails the
// check.
bool parseColour(const std::string& word, uint32_t& out)
{
    char* end = nullptr;
    out = static_cast<uint32_t>(std::strtoul(word.c_str(), &end, 16));
    return word.size() == 8 && end != nullptr && *end == '\0';
}

/// The face labels are drawn in: one the tests need installed anyway.
constexpr const char* kLabelFace = "DejaVu Sans";

/// Draws `text` centred over the texture in `colour` (0xAARRGGBB), blended by the letters' coverage.
bool paintLabel(ObjSeqDesc& desc, const std::string& text, uint32_t colour, std::string& error)
{
    // The label is laid out over the whole texture.
    std::vector<float> cover;
    if (!renderLabel(kLabelFace, text, desc.width, desc.height, cover, error))
    {
        return false;
    }
    // Each of the four bytes, alpha included, moves from the texel toward the label colour by the
    // coverage. A channel of 0x00 under 0xFF at coverage 0.5 becomes lround(127.5) = 128.
    for (size_t i = 0; i < desc.colour.size() && i < cover.size(); ++i)
    {
        uint32_t mixed = 0;
        for (int shift = 0; shift < 32; shift += 8)
        {
            const float under = static_cast<float>(desc.colour[i] >> shift & 0xFFu);
            const float over = static_cast<float>(colour >> shift & 0xFFu);
            mixed |= static_cast<uint32_t>(std::lround(under + (over - under) * cover[i])) << shift;
        }
        desc.colour[i] = mixed;
    }
    return true;
}
/// Paints the front side of an actor's picture, its right fifth (the side it faces unmirrored), so the
/// picture shows where it faces and reads the same in both facings.
void paintFrontMark(ObjSeqDesc& desc, uint32_t colour)
{
    // One fifth of the width, at least one column: width 12 gives columns 10 and 11, and width 3
    // gives column 2.
    const uint32_t band = std::max(1u, desc.width / 5u);
    for (uint32_t y = 0; y < desc.height; ++y)
    {
        for (uint32_t x = desc.width - std::min(band, desc.width); x < desc.width; ++x)
        {
            desc.colour[size_t{y} * desc.width + x] = colour;
        }
    }
}
} // namespace

namespace
{
/// Reads a sequence name: one word, or words between double quotes (a name with spaces, quotes not kept).
bool readSequenceName(std::istringstream& fields, std::string& name)
{
    // For example, the fields `"Walk` and `Left"` become Walk Left. Spaces between words collapse
    // to one, and `""` alone is rejected as empty.
    if (!(fields >> name))
    {
        return false;
    }
    if (!name.starts_with('"'))
    {
        return true;
    }
    name.erase(0, 1);
    while (!name.ends_with('"'))
    {
        std::string more;
        if (!(fields >> more))
        {
            return false;
        }
        name += ' ' + more;
    }
    name.pop_back();
    return !name.empty();
}
} // namespace

// Fails on the first unreadable line, or when the writer returns nothing.
bool objSeqFromText(const std::string& text, std::vector<uint8_t>& out, std::string& error)
{
    ObjSeqDesc desc;
    if (!objSeqDescFromText(text, desc, error))
    {
        return false;
    }
    out = writeObjSeq(desc);
    if (out.empty())
    {
        error = "two sequences share a name hash";
        return false;
    }
    return true;
}

bool objSeqDescFromText(const std::string& text, ObjSeqDesc& desc, std::string& error,
                        std::vector<ObjSeqWordDrawn>* drawn)
{
    // Starts from a fresh description, so nothing from an earlier call carries over.
    desc = ObjSeqDesc();
    uint32_t fill = 0xFFFFFFFFu;
    uint32_t normalFill = 0xFF8080FFu;
    struct Label
    {
        uint32_t colour;
        std::string text;
    };
    std::vector<Label> labels;
    std::vector<ObjSeqWordDesc> words;
    // The settings from wordtexels and wordlines apply to every later word until they are changed.
    uint32_t wordTexels = ObjSeqWordDesc().texelsPerPixel;
    uint32_t wordLinePitch = 0;
    std::vector<uint32_t> marks;
    std::istringstream lines(text);
    std::string line;
    // Line numbers count every line, blank and comment lines included, so an error points at the
    // line as written.
    for (int lineNumber = 1; std::getline(lines, line); ++lineNumber)
    {
        std::istringstream fields(line);
        std::string word;
        if (!(fields >> word) || word.starts_with('#'))
        {
            continue;
        }
        bool ok = true;
        std::string name, extra;
        if (word == "header")
        {
            // Anything under 44 is raised to 44 by the writer; 56 or more adds the normal map.
            ok = static_cast<bool>(fields >> desc.headerBytes);
        }
        else if (word == "texture")
        {
            std::string colour;
            // The fill colour is only applied after the last line, so a texture line may come
            // anywhere.
            ok = fields >> desc.width >> desc.height >> colour && parseColour(colour, fill);
        }
        else if (word == "normal")
        {
            std::string colour;
            ok = fields >> colour && parseColour(colour, normalFill);
            // Forces the normal-map header; a later header line can still change it.
            desc.headerBytes = kNormalMapHeaderBytes;
        }
        else if (word == "label")
        {
            Label label{0, {}};
            std::string colour;
            ok = fields >> colour && parseColour(colour, label.colour) &&
                 std::getline(fields >> std::ws, label.text) && !label.text.empty();
            labels.push_back(label);
        }
        else if (word == "quad")
        {
            // Centred on the node, or on the given point (an actor's picture standing on its feet).
            float width = 0.0f, height = 0.0f, x = 0.0f, y = 0.0f;
            // The offset is optional, but an x without a y fails the line.
            ok = static_cast<bool>(fields >> width >> height);
            if (ok && fields >> x)
            {
                ok = static_cast<bool>(fields >> y);
            }
            ObjSeqMeshDesc mesh = objSeqQuad(width, height);
            for (ObjSeqVertexDesc& v : mesh.vertices)
            {
                v.x += x;
                v.y += y;
            }
            desc.meshes.push_back(mesh);
            // Each quad and word gets its own directory entry, so attack and body lines attach to
            // the mesh declared last.
            desc.hitDirectory.emplace_back();
        }
        else if (word == "mark")
        {
            std::string colour;
            uint32_t mark = 0;
            ok = fields >> colour && parseColour(colour, mark);
            marks.push_back(mark);
        }
        else if (word == "wordtexels")
        {
            // Texels per pixel may be anything from 1 to 8.
            ok = fields >> wordTexels && wordTexels >= 1 && wordTexels <= 8;
        }
        else if (word == "wordlines")
        {
            ok = fields >> wordLinePitch && wordLinePitch <= 256;
        }
        else if (word == "word")
        {
            // The next mesh: a quad of that size showing the words, drawn in a region of its own.
            ObjSeqWordDesc w;
            std::string colour;
            ok = fields >> w.width >> w.height >> colour && parseColour(colour, w.colour) && w.width > 0.0f &&
                 w.height > 0.0f && std::getline(fields >> std::ws, w.text) && !w.text.empty();
            // The word's mesh is the placeholder quad pushed next; objSeqPaintWords later points
            // it at the word's region.
            w.mesh = desc.meshes.size();
            w.texelsPerPixel = wordTexels;
            w.linePitch = wordLinePitch;
            words.push_back(w);
            desc.meshes.push_back(objSeqQuad(w.width, w.height));
            desc.hitDirectory.emplace_back();
        }
        else if (word == "wordja")
        {
            // The last word's Japanese text.
            ok = !words.empty() && std::getline(fields >> std::ws, words.back().japanese) &&
                 !words.back().japanese.empty();
        }
        else if (word == "attack" || word == "body")
        {
            // A hit box of the last quad: its centre and size from the node, pixels.
            ObjSeqBoxDesc box;
            std::string mask;
            // A box needs a mesh before it; the mask is eight hex digits.
            ok = !desc.hitDirectory.empty() && fields >> box.x >> box.y >> box.width >> box.height >> mask &&
                 parseColour(mask, box.mask);
            if (ok)
            {
                ObjSeqHitEntryDesc& entry = desc.hitDirectory.back();
                (word == "attack" ? entry.attack : entry.body).push_back(box);
            }
        }
        else if (word == "sequence")
        {
            ObjSeqSequenceDesc seq;
            ok = readSequenceName(fields, name) && fields >> seq.length;
            seq.hash = IceNameHash(name);
            desc.sequences.push_back(seq);
        }
        else if (word == "still")
        {
            // The short form of a placeholder motion: one node showing one mesh for the whole length,
            // optionally looping.
            ObjSeqSequenceDesc seq;
            ObjSeqNodeDesc node;
            ObjSeqTrackDesc track;
            ObjSeqKeyDesc key;
            std::string loop;
            // Form: still <name> <length> <mesh index> [loop]; any word other than "loop" after
            // the index fails.
            ok = readSequenceName(fields, name) && fields >> seq.length >> key.index;
            if (ok && fields >> loop)
            {
                ok = loop == "loop";
                track.loopMode = 1;
            }
            if (ok)
            {
                seq.hash = IceNameHash(name);
                // The one node is always named "Quad", with a single mesh track.
                node.hash = IceNameHash("Quad");
                key.interp = 0;
                // A track ends at its last key but one, so one key stands past the length: the motion lasts
                // its length whether it loops or plays once.
                for (const float time : {0.0f, seq.length, seq.length + 1.0f})
                {
                    key.time = time;
                    track.keys.push_back(key);
                }
                node.tracks.push_back(track);
                seq.nodes.push_back(node);
                desc.sequences.push_back(seq);
            }
        }
        else if (word == "node")
        {
            ObjSeqNodeDesc node;
            // Options are "parent <name>" and "blend <n>"; anything else, including a parent with
            // no name, fails the line.
            ok = !desc.sequences.empty() && fields >> name;
            node.hash = IceNameHash(name);
            for (std::string option; ok && fields >> option;)
            {
                std::string parent;
                if (option == "parent" && fields >> parent)
                {
                    node.parentHash = IceNameHash(parent);
                }
                else if (option == "blend")
                {
                    ok = static_cast<bool>(fields >> node.blendMode);
                }
                else
                {
                    ok = false;
                }
            }
            if (ok)
            {
                desc.sequences.back().nodes.push_back(node);
            }
        }
        else if (word == "track")
        {
            ObjSeqTrackDesc track;
            // A track needs a node; its name must be one of kSlots.
            ok = !desc.sequences.empty() && !desc.sequences.back().nodes.empty() && fields >> name;
            const auto* slot = std::find_if(std::begin(kSlots), std::end(kSlots),
                                            [&](const SlotName& s) { return name == s.name; });
            ok = ok && slot != std::end(kSlots);
            std::string loop;
            if (ok && fields >> loop)
            {
                // "loop" must be followed by the key to loop back to.
                ok = loop == "loop" && fields >> track.loopKey;
                track.loopMode = 1;
            }
            if (ok)
            {
                track.slot = slot->slot;
                desc.sequences.back().nodes.back().tracks.push_back(track);
            }
        }
        else if (word == "key")
        {
            ObjSeqKeyDesc key;
            std::string interp;
            // A key needs a track, a time and one of the kInterps names.
            ok = !desc.sequences.empty() && !desc.sequences.back().nodes.empty() &&
                 !desc.sequences.back().nodes.back().tracks.empty() && fields >> key.time >> interp;
            const auto* found = std::find(std::begin(kInterps), std::end(kInterps), interp);
            ok = ok && found != std::end(kInterps);
            if (ok)
            {
                key.interp = static_cast<uint32_t>(found - std::begin(kInterps));
                ObjSeqTrackDesc& track = desc.sequences.back().nodes.back().tracks.back();
                // The mesh slot reads an index and other slots a value; the slopes are optional,
                // but one slope alone fails.
                ok = track.slot == 0 ? static_cast<bool>(fields >> key.index)
                                     : static_cast<bool>(fields >> key.value);
                if (ok && fields >> key.inSlope)
                {
                    ok = static_cast<bool>(fields >> key.outSlope);
                }
                track.keys.push_back(key);
            }
        }
        else
        {
            ok = false;
        }
        // Words left over after a command fail the line just as a missing one does.
        if (!ok || (fields >> extra))
        {
            error = "line " + std::to_string(lineNumber) + ": cannot read \"" + line + "\"";
            return false;
        }
    }
    // A texture with a zero side stays empty, so labels and marks have nothing to paint.
    if (desc.width != 0 && desc.height != 0)
    {
        desc.colour.assign(size_t{desc.width} * desc.height, fill);
        desc.normal.assign(size_t{desc.width} * desc.height, normalFill);
    }
    // The order matters: labels and then marks paint the base texture, and the words come last
    // because they grow it and move the other quads' coordinates.
    for (const Label& label : labels)
    {
        if (!paintLabel(desc, label.text, label.colour, error))
        {
            return false;
        }
    }
    for (const uint32_t mark : marks)
    {
        paintFrontMark(desc, mark);
    }
    return objSeqPaintWords(desc, words, error, {}, drawn);
}

} // namespace datagen
