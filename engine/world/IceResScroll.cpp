/*
 * Loads a scroll map. The bytes up to the first texel run are copied into a buffer of their own
 * and read through IceMapView. Its constructor takes the header fields, and its validate walks
 * every layer, block, command list and animation tree a scroll can reach, refusing the file when
 * an offset or index leaves the map. Only then are one or two textures made from the texel runs
 * after the map. The command and animation search trees share treeFind and treeNodes, shaped by
 * TreeShape. IceResUpdaterLoadSCB stores itself in the scroll engine's slot, and createScroll
 * later builds the IceScroll from the resource it loaded.
 */
#include "engine/world/IceResScroll.h"

#include "engine/core/IceByteReader.h"
#include "engine/world/IceFileTexture.h"
#include "engine/world/IceSScrollEng.h"
#include "engine/world/IceScroll.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Header fields, offsets from the start of the map.
constexpr size_t kHeaderSizeAt = 0;
constexpr size_t kSequenceNodeSizeAt = 8;
constexpr size_t kSequenceFrameSizeAt = 12;
// Four bytes multiplied pairwise by the map view: width is the byte at +0 times the byte at +2,
// height is +1 times +3.
constexpr size_t kChipFactorsAt = 16;
constexpr size_t kBlockSizeAt = 20;
// Area width at +0 and height at +1, one byte each.
constexpr size_t kAreaSizeAt = 22;
constexpr size_t kChipDefsAt = 28;
constexpr size_t kChipAttrsAt = 32;
constexpr size_t kBlocksAt = 40;
constexpr size_t kLayerCountAt = 44;
constexpr size_t kLayersAt = 48;
constexpr size_t kAreaAt = 52;
constexpr size_t kMapTaskCountAt = 56;
constexpr size_t kMapTasksAt = 60;
constexpr size_t kCommandsAt = 64;
constexpr size_t kSequencesAt = 68;
constexpr size_t kTextureSizeAt = 72;
// The offset of the first texel run, which load also takes as the length of the map block.
constexpr size_t kTexelsAt = 76;
constexpr size_t kSecondTexelsAt = 80;
constexpr size_t kFormatAt = 84;
constexpr size_t kSecondFormatAt = 85;
constexpr size_t kChipAnimeRecordSizeAt = 88;
constexpr size_t kChipAnimeRecordsAt = 92;
constexpr size_t kChipAnimeNodeSizeAt = 96;
constexpr size_t kChipAnimeFrameSizeAt = 100;
constexpr size_t kChipAnimeTreeAt = 104;
static_assert(kChipAnimeTreeAt + 4 == IceResScroll::kHeaderSizeChipAnime, "the chip-animation fields end it");

// Layer and map-task records: width byte, height byte, a flags byte read only for layers, then the
// u32 grid offset at +4.
constexpr uint32_t kRecordSize = 8;
// Command tree nodes: a one-byte code, two one-byte children, the u32 command count at +4 and the
// u32 list offset at +8, relative to the command tree's base.
constexpr uint32_t kCommandNodeSize = 12;
// Sequence and chip-animation nodes: key, two u16 children, then fields up to the u32 at +16.
constexpr uint32_t kAnimeNodeMinSize = 20;
// A frame needs its u16 value and its u16 duration.
constexpr uint32_t kFrameMinSize = 4;
// A chip-animation record needs its u16 chip count at +0 and its u32 array offset at +4, relative
// to the records base.
constexpr uint32_t kChipAnimeRecordMinSize = 8;

// Layer indices of the commands and the selected layer are bytes, so more layers could never be addressed;
// every layer also owns a mesh, which this keeps from multiplying without end. Map-task grids share the cap.
constexpr uint32_t kMaxLayers = 256;
// Chips the layers of one map may expand to (two bytes each in memory): a 16,384 × 1,024 map in two layers.
constexpr uint64_t kMaxMapChips = uint64_t{1} << 25;

bool isPowerOfTwo(int32_t v)
{
    // v & (v - 1) clears the lowest set bit, so it is zero only for a single bit: 16 & 15 is 0 but
    // 12 & 11 is 8. The v > 0 test is done first and refuses zero and negatives.
    return v > 0 && (v & (v - 1)) == 0;
}

// The shape of one of the file's search trees: where its nodes start, their size, the key's width and the
// children's width (the all-ones value of that width meaning none).
struct TreeShape
{
    uint32_t base;
    uint32_t nodeSize;
    uint32_t keyBytes;
    uint32_t childBytes;

    // The reserved child value also bounds the indices a child can name: a one-byte tree addresses
    // nodes 0..254.
    uint32_t none() const { return childBytes == 1 ? 0xFFu : 0xFFFFu; }
    // Computed in size_t, so index times nodeSize does not wrap at 32 bits.
    size_t nodeOffset(uint32_t index) const { return base + size_t{index} * nodeSize; }
};

// Any width other than 1 or 2 reads a u32; callers learn of out-of-range reads through
// reader.ok().
uint32_t readWidth(IceByteReader& reader, size_t at, uint32_t bytes)
{
    switch (bytes)
    {
        case 1:
            return reader.readU8At(at);
        case 2:
            return reader.readU16At(at);
        default:
            return reader.readU32At(at);
    }
}

bool nodeInside(const IceByteReader& reader, const TreeShape& tree, uint32_t index)
{
    // Asks whether index + 1 whole nodes fit from the base, so the node itself ends inside the
    // bytes; the 64-bit count keeps index + 1 from wrapping.
    return reader.fitsAt(tree.base, uint64_t{index} + 1, tree.nodeSize);
}

// The node holding `key`, or none(). A search takes at most as many steps as there can be nodes, so a cycle
// cannot hold it.
uint32_t treeFind(std::span<const uint8_t> bytes, const TreeShape& tree, uint32_t key)
{
    IceByteReader reader(bytes);
    uint32_t index = 0;
    // One iteration per index a child can name, so a path that loops back on itself runs out of
    // steps instead of spinning.
    for (uint32_t step = 0; step < tree.none(); ++step)
    {
        if (!nodeInside(reader, tree, index))
        {
            return tree.none();
        }
        const size_t at = tree.nodeOffset(index);
        const uint32_t nodeKey = readWidth(reader, at, tree.keyBytes);
        if (nodeKey == key)
        {
            // A match counts only if every read on the way stayed inside the bytes.
            return reader.ok() ? index : tree.none();
        }
        // Left child for a smaller key, right child for an equal or larger one: with one-byte keys
        // and children, a node at 100 holding key 7, searched for 9, reads its child at 102.
        const size_t child = at + tree.keyBytes + (key < nodeKey ? 0 : tree.childBytes);
        index = readWidth(reader, child, tree.childBytes);
        if (!reader.ok() || index == tree.none())
        {
            return tree.none();
        }
    }
    return tree.none();
}

// Every node reachable from the root, each once; false for a child outside the bytes or a node reached twice.
bool treeNodes(std::span<const uint8_t> bytes, const TreeShape& tree, std::vector<uint32_t>& nodes)
{
    IceByteReader reader(bytes);
    // Every index except none() is below none(), and none() is never pushed, so the vector is
    // indexed directly.
    std::vector<bool> seen(tree.none(), false);
    std::vector<uint32_t> pending = {0};
    nodes.clear();
    while (!pending.empty())
    {
        const uint32_t index = pending.back();
        pending.pop_back();
        // Reaching a node a second time means two parents share it or there is a cycle; either way
        // the tree is refused.
        if (seen[index] || !nodeInside(reader, tree, index))
        {
            return false;
        }
        seen[index] = true;
        nodes.push_back(index);
        const size_t at = tree.nodeOffset(index) + tree.keyBytes;
        for (uint32_t side = 0; side < 2; ++side)
        {
            const uint32_t child = readWidth(reader, at + side * tree.childBytes, tree.childBytes);
            if (child != tree.none())
            {
                pending.push_back(child);
            }
        }
    }
    // A failed child read does not stop the walk, but it makes the whole result false here.
    return reader.ok();
}
} // namespace

// ---- the map view

IceResScroll::IceMapView::IceMapView(std::span<uint8_t> map) : mMap(map)
{
    // Each field is read without stopping; a single failed read leaves reader.ok() false and the
    // whole view refused below.
    IceByteReader reader(map);
    const uint32_t headerSize = reader.readU32At(kHeaderSizeAt);
    mSequenceNodeSize = reader.readU32At(kSequenceNodeSizeAt);
    mSequenceFrameSize = reader.readU32At(kSequenceFrameSizeAt);
    // The product of two bytes: factors 4 and 4 give chips 16 wide, which must be a power of two.
    mChipWidth = reader.readU8At(kChipFactorsAt) * reader.readU8At(kChipFactorsAt + 2);
    mChipHeight = reader.readU8At(kChipFactorsAt + 1) * reader.readU8At(kChipFactorsAt + 3);
    mBlockWidth = reader.readU8At(kBlockSizeAt);
    mBlockHeight = reader.readU8At(kBlockSizeAt + 1);
    mAreaWidth = reader.readU8At(kAreaSizeAt);
    mAreaHeight = reader.readU8At(kAreaSizeAt + 1);
    mChipDefs = reader.readU32At(kChipDefsAt);
    mChipAttrs = reader.readU32At(kChipAttrsAt);
    mBlocks = reader.readU32At(kBlocksAt);
    mLayerCount = reader.readU32At(kLayerCountAt);
    mLayers = reader.readU32At(kLayersAt);
    mArea = reader.readU32At(kAreaAt);
    mMapTaskCount = reader.readU32At(kMapTaskCountAt);
    mMapTasks = reader.readU32At(kMapTasksAt);
    mCommands = reader.readU32At(kCommandsAt);
    mSequences = reader.readU32At(kSequencesAt);
    mTextureWidth = reader.readU16At(kTextureSizeAt);
    mTextureHeight = reader.readU16At(kTextureSizeAt + 2);
    // The chip-animation fields exist only in the longer header; a shorter one means none, whatever the
    // bytes after it hold.
    if (headerSize >= kHeaderSizeChipAnime)
    {
        mChipAnimeRecordSize = reader.readU32At(kChipAnimeRecordSizeAt);
        mChipAnimeRecords = reader.readU32At(kChipAnimeRecordsAt);
        mChipAnimeNodeSize = reader.readU32At(kChipAnimeNodeSizeAt);
        mChipAnimeFrameSize = reader.readU32At(kChipAnimeFrameSizeAt);
        mChipAnimeTree = reader.readU32At(kChipAnimeTreeAt);
    }
    // Chips that have both an 8-byte definition and a 4-byte attribute before the map ends: a
    // 1000-byte map with definitions at 200 and attributes at 600 gives min(100, 100) = 100 chips.
    if (mChipDefs <= map.size() && mChipAttrs <= map.size())
    {
        mChipCount = static_cast<uint32_t>(
            std::min<size_t>((map.size() - mChipDefs) / 8, (map.size() - mChipAttrs) / 4));
    }
    // The scroll map keeps the in-chip remainder with a mask and divides by the block and texture sizes.
    mOk = reader.ok() && headerSize >= kHeaderSize && isPowerOfTwo(mChipWidth) && isPowerOfTwo(mChipHeight) &&
          mBlockWidth > 0 && mBlockHeight > 0 && mTextureWidth > 0 && mTextureHeight > 0;
    // Whatever was read is dropped in favour of a default-constructed view.
    if (!mOk)
    {
        *this = IceMapView();
    }
}

bool IceResScroll::IceMapView::inside(uint64_t offset, uint64_t count, uint64_t size) const
{
    // The subtraction runs only after offset is known to be within the map, so it cannot wrap.
    return offset <= mMap.size() && count * size <= mMap.size() - offset;
}

bool IceResScroll::IceMapView::chipRange(uint32_t first, uint32_t count) const
{
    // The sum is 64-bit: first 0xFFFFFFFF with count 2 fails against any chip count instead of
    // wrapping to 1.
    return uint64_t{first} + count <= mChipCount;
}

uint32_t IceResScroll::IceMapView::chipAttr(uint32_t chip) const
{
    IceByteReader reader(mMap);
    // A chip outside the table reads as attribute 0.
    return chip < mChipCount ? reader.readU32At(mChipAttrs + size_t{chip} * 4) : 0;
}

// Moves count 8-byte definitions inside the writable map copy; memmove because the ranges may
// overlap. An empty copy is reported as a failure.
bool IceResScroll::IceMapView::copyChipDefs(uint32_t dest, uint32_t source, uint32_t count) const
{
    if (count == 0 || !chipRange(dest, count) || !chipRange(source, count))
    {
        return false;
    }
    std::memmove(mMap.data() + mChipDefs + size_t{dest} * 8, mMap.data() + mChipDefs + size_t{source} * 8,
                 size_t{count} * 8);
    return true;
}

bool IceResScroll::IceMapView::layer(uint32_t index, Layer& out) const
{
    IceByteReader reader(mMap);
    // The index must be below the header's layer count and its record must fit in the map.
    if (index >= mLayerCount || !reader.fitsAt(mLayers, uint64_t{index} + 1, kRecordSize))
    {
        return false;
    }
    const size_t at = mLayers + size_t{index} * kRecordSize;
    out.width = reader.readU8At(at);
    out.height = reader.readU8At(at + 1);
    out.flags = reader.readU8At(at + 2);
    // Offset of the block grid from the map start; the byte at +3 is not read.
    out.grid = reader.readU32At(at + 4);
    return reader.ok();
}

// The grid holds row-major u16 block numbers, width per row: width 10, row 2, column 3 is entry 23
// at grid + 46. Cells outside the layer give block 0.
uint16_t IceResScroll::IceMapView::layerBlock(const Layer& layer, int32_t column, int32_t row) const
{
    if (column < 0 || row < 0 || column >= layer.width || row >= layer.height)
    {
        return 0;
    }
    IceByteReader reader(mMap);
    return reader.readU16At(layer.grid + (size_t{static_cast<uint32_t>(row)} * layer.width + column) * 2);
}

uint16_t IceResScroll::IceMapView::blockChip(uint32_t block, int32_t column, int32_t row) const
{
    if (column < 0 || row < 0 || column >= mBlockWidth || row >= mBlockHeight)
    {
        return 0;
    }
    // Each block stores its chips as row-major u16 numbers, blocks back to back: with 4×4 blocks,
    // block 3 row 1 column 2 is entry 54, at mBlocks + 108.
    const size_t blockChips = static_cast<size_t>(mBlockWidth) * static_cast<size_t>(mBlockHeight);
    IceByteReader reader(mMap);
    return reader.readU16At(mBlocks +
                            (block * blockChips + static_cast<size_t>(row) * mBlockWidth + column) * 2);
}

bool IceResScroll::IceMapView::mapTaskGrid(uint32_t index, MapTaskGrid& out) const
{
    IceByteReader reader(mMap);
    if (index >= mMapTaskCount || !reader.fitsAt(mMapTasks, uint64_t{index} + 1, kRecordSize))
    {
        return false;
    }
    const size_t at = mMapTasks + size_t{index} * kRecordSize;
    out.width = reader.readU8At(at);
    out.height = reader.readU8At(at + 1);
    out.grid = reader.readU32At(at + 4);
    // Task grids are one byte per cell, and the whole grid must lie inside the map.
    return reader.ok() && inside(out.grid, static_cast<uint64_t>(out.width) * out.height, 1);
}

uint8_t IceResScroll::IceMapView::areaCode(int32_t column, int32_t row) const
{
    if (column < 0 || row < 0 || column >= mAreaWidth || row >= mAreaHeight)
    {
        return 0;
    }
    IceByteReader reader(mMap);
    // The area holds one row-major byte per cell; cells outside it give code 0.
    return reader.readU8At(mArea + static_cast<size_t>(row) * mAreaWidth + column);
}

bool IceResScroll::IceMapView::findLayerCommands(uint8_t code, uint32_t& offset, uint32_t& count) const
{
    // A command offset of 0 means the map has no command tree.
    if (mCommands == 0)
    {
        return false;
    }
    const TreeShape tree{mCommands, kCommandNodeSize, 1, 1};
    const uint32_t node = treeFind(mMap, tree, code);
    if (node == tree.none())
    {
        return false;
    }
    IceByteReader reader(mMap);
    const size_t at = tree.nodeOffset(node);
    count = reader.readU32At(at + 4);
    // The list offset is relative to the command tree's base and summed in 64 bits; only its start
    // is checked here, its commands by validateCommandList.
    const uint64_t list = uint64_t{mCommands} + reader.readU32At(at + 8);
    if (!reader.ok() || list > mMap.size())
    {
        return false;
    }
    offset = static_cast<uint32_t>(list);
    return true;
}

// Sequence nodes name their chips directly, first chip at +8 and count at +10. Chip-animation
// nodes give a record index at +8, whose record holds the count and the array offset. The frame
// table offset at +16 is relative to the tree's base, and each frame is bounds-checked later by
// frame().
bool IceResScroll::IceMapView::readAnimeNode(uint32_t nodeOffset, bool chipAnime, AnimeNode& out) const
{
    IceByteReader reader(mMap);
    const uint32_t tree = chipAnime ? mChipAnimeTree : mSequences;
    AnimeNode node;
    node.frameCount = reader.readU16At(nodeOffset + 12);
    node.loop = reader.readU16At(nodeOffset + 14);
    const uint64_t frames = uint64_t{tree} + reader.readU32At(nodeOffset + 16);
    node.frameSize = chipAnime ? mChipAnimeFrameSize : mSequenceFrameSize;
    if (chipAnime)
    {
        const uint64_t record =
            mChipAnimeRecords + uint64_t{reader.readU16At(nodeOffset + 8)} * mChipAnimeRecordSize;
        // A record smaller than its two fields, or one running past the map, refuses the node.
        if (mChipAnimeRecordSize < kChipAnimeRecordMinSize || !inside(record, 1, mChipAnimeRecordSize))
        {
            return false;
        }
        node.chipCount = reader.readU16At(record);
        const uint64_t array = uint64_t{mChipAnimeRecords} + reader.readU32At(record + 4);
        if (array > mMap.size())
        {
            return false;
        }
        node.chipArray = static_cast<uint32_t>(array);
    }
    else
    {
        node.firstChip = reader.readU16At(nodeOffset + 8);
        node.chipCount = reader.readU16At(nodeOffset + 10);
    }
    // frameSize must hold at least a frame's value and duration.
    if (!reader.ok() || frames > mMap.size() || node.frameSize < kFrameMinSize)
    {
        return false;
    }
    node.frames = static_cast<uint32_t>(frames);
    out = node;
    return true;
}

bool IceResScroll::IceMapView::findAnime(uint32_t hash, bool chipAnime, AnimeNode& out) const
{
    const uint32_t base = chipAnime ? mChipAnimeTree : mSequences;
    const uint32_t nodeSize = chipAnime ? mChipAnimeNodeSize : mSequenceNodeSize;
    if (base == 0 || nodeSize < kAnimeNodeMinSize)
    {
        return false;
    }
    // Animation trees use 4-byte hash keys and 2-byte children.
    const TreeShape tree{base, nodeSize, 4, 2};
    const uint32_t node = treeFind(mMap, tree, hash);
    return node != tree.none() && readAnimeNode(static_cast<uint32_t>(tree.nodeOffset(node)), chipAnime, out);
}

bool IceResScroll::IceMapView::frame(const AnimeNode& node, uint32_t index, Frame& out) const
{
    IceByteReader reader(mMap);
    // The index must be below the node's frame count, and the whole frame must fit in the map.
    if (index >= node.frameCount || !reader.fitsAt(node.frames, uint64_t{index} + 1, node.frameSize))
    {
        return false;
    }
    const size_t at = node.frames + size_t{index} * node.frameSize;
    out.value = reader.readU16At(at);
    out.duration = reader.readU16At(at + 2);
    return reader.ok();
}

bool IceResScroll::IceMapView::chipArrayEntry(const AnimeNode& node, uint32_t index, uint16_t& out) const
{
    IceByteReader reader(mMap);
    // The index is not compared with the chip count; only the read staying inside the map is
    // required.
    const uint16_t value = reader.readU16At(node.chipArray + size_t{index} * 2);
    if (!reader.ok())
    {
        return false;
    }
    out = value;
    return true;
}

// ---- validation

bool IceResScroll::IceMapView::validate() const
{
    IceByteReader reader(mMap);
    // The layer and task counts are capped before any loop runs over them. The area must be
    // non-empty and fit, and both record tables must fit whole.
    if (!mOk || mLayerCount > kMaxLayers || mMapTaskCount > kMaxLayers ||
        !inside(mArea, static_cast<uint64_t>(mAreaWidth) * mAreaHeight, 1) || mAreaWidth == 0 ||
        mAreaHeight == 0 || !reader.fitsAt(mLayers, mLayerCount, kRecordSize) ||
        !reader.fitsAt(mMapTasks, mMapTaskCount, kRecordSize))
    {
        return false;
    }
    for (uint32_t i = 0; i < mMapTaskCount; ++i)
    {
        MapTaskGrid grid;
        // Every map-task grid must be non-empty and lie inside the map.
        if (!mapTaskGrid(i, grid) || grid.width == 0 || grid.height == 0)
        {
            return false;
        }
    }
    // Layers, then commands, then sequences, then chip animations; the first failure stops the
    // rest.
    return validateLayers() && validateCommands() && validateAnimes(false) && validateAnimes(true);
}

bool IceResScroll::IceMapView::validateLayers() const
{
    const uint64_t blockChips = static_cast<uint64_t>(mBlockWidth) * static_cast<uint64_t>(mBlockHeight);
    // One flag for each possible u16 block number.
    std::vector<bool> checkedBlocks(0x10000, false);
    uint64_t mapChips = 0;
    for (uint32_t i = 0; i < mLayerCount; ++i)
    {
        Layer record;
        if (!layer(i, record) || record.width == 0 || record.height == 0 ||
            !inside(record.grid, static_cast<uint64_t>(record.width) * record.height, 2))
        {
            return false;
        }
        // Chips the layers expand to: with 16×16-chip blocks, a layer of 64×4 blocks is 65,536
        // chips, far below the 33,554,432 cap.
        mapChips += static_cast<uint64_t>(record.width) * record.height * blockChips;
        if (mapChips > kMaxMapChips)
        {
            return false;
        }
        for (int32_t row = 0; row < record.height; ++row)
        {
            for (int32_t column = 0; column < record.width; ++column)
            {
                const uint16_t block = layerBlock(record, column, row);
                // Each block is checked once, however often the layers use it.
                if (checkedBlocks[block])
                {
                    continue;
                }
                checkedBlocks[block] = true;
                // The block's start is computed in 64 bits, and every chip number in it must be
                // below mChipCount.
                if (!inside(mBlocks + uint64_t{block} * blockChips * 2, blockChips, 2))
                {
                    return false;
                }
                for (int32_t k = 0; k < mBlockHeight; ++k)
                {
                    for (int32_t l = 0; l < mBlockWidth; ++l)
                    {
                        if (blockChip(block, l, k) >= mChipCount)
                        {
                            return false;
                        }
                    }
                }
            }
        }
    }
    return true;
}

bool IceResScroll::IceMapView::validateCommands() const
{
    if (mCommands == 0)
    {
        return true;
    }
    const TreeShape tree{mCommands, kCommandNodeSize, 1, 1};
    std::vector<uint32_t> nodes;
    // Every reachable node is listed, but only those a search for their own code reaches are
    // checked.
    if (!treeNodes(mMap, tree, nodes))
    {
        return false;
    }
    for (const uint32_t node : nodes)
    {
        IceByteReader reader(mMap);
        // A node's key is its layer code byte.
        const uint8_t code = reader.readU8At(tree.nodeOffset(node));
        uint32_t offset = 0;
        uint32_t count = 0;
        // A node that a search for its own code does not reach is never run.
        if (!reader.ok() || !findLayerCommands(code, offset, count))
        {
            continue;
        }
        if (!validateCommandList(offset, count))
        {
            return false;
        }
    }
    return true;
}

bool IceResScroll::IceMapView::validateCommandList(uint32_t offset, uint32_t count) const
{
    IceByteReader reader(mMap);
    size_t at = offset;
    // The count caps how many commands are read; an unknown opcode may end the list sooner.
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t opcode = reader.readU8At(at);
        if (!reader.ok())
        {
            return false;
        }
        // An unknown opcode ends the list where it stands; what follows it is never read.
        if (opcode >= kOpcodeCount)
        {
            return true;
        }
        // Each opcode has a fixed length: a 3-byte command at 200 must fit bytes 200..202, and the
        // next one starts at 203.
        const uint8_t length = kCommandLength[opcode];
        if (!reader.fitsAt(at, length, 1))
        {
            return false;
        }
        const uint8_t a = reader.readU8At(at + 1);
        const uint8_t b = reader.readU8At(at + 2);
        // A layer selection must name an existing layer, and both scroll factor indices must be
        // below kFactorCount.
        if ((opcode == kSelectLayer && a >= mLayerCount) ||
            (opcode == kScrollFactors && (a >= kFactorCount || b >= kFactorCount)))
        {
            return false;
        }
        at += length;
    }
    return true;
}

bool IceResScroll::IceMapView::validateAnimes(bool chipAnime) const
{
    const uint32_t base = chipAnime ? mChipAnimeTree : mSequences;
    // A base of 0 means the map has no tree of this kind.
    if (base == 0)
    {
        return true;
    }
    const uint32_t nodeSize = chipAnime ? mChipAnimeNodeSize : mSequenceNodeSize;
    if (nodeSize < kAnimeNodeMinSize)
    {
        return false;
    }
    const TreeShape tree{base, nodeSize, 4, 2};
    std::vector<uint32_t> nodes;
    if (!treeNodes(mMap, tree, nodes))
    {
        return false;
    }
    // Nodes may share frame tables and chip arrays, which would make the checks repeat; a sound map spends
    // its bytes on its own frames (4 bytes each) and chips (2 bytes each), so it stays far below one check
    // per byte, and a map that needs more is refused rather than checked for ever.
    uint64_t budget = uint64_t{mMap.size()} + 0x10000;
    for (const uint32_t index : nodes)
    {
        AnimeNode node;
        // A node needs at least one frame. Unless kLoopOnce is set, its loop frame must exist. A
        // sequence's chip run must fit the chip table.
        if (!readAnimeNode(static_cast<uint32_t>(tree.nodeOffset(index)), chipAnime, node) ||
            node.frameCount == 0 || ((node.loop & kLoopOnce) == 0 && node.loop >= node.frameCount) ||
            !chipRange(node.firstChip, chipAnime ? 0 : node.chipCount))
        {
            return false;
        }
        for (uint32_t f = 0; f < node.frameCount; ++f)
        {
            Frame fr;
            const uint64_t cost = 1 + (chipAnime ? 2 * uint64_t{node.chipCount} : 0);
            if (cost > budget || !frame(node, f, fr) || fr.duration == 0)
            {
                return false;
            }
            budget -= cost;
            if (!chipAnime)
            {
                // A sequence frame's value is the first chip of its run: count 4 with value 10
                // needs chips 10..13.
                if (!chipRange(fr.value, node.chipCount))
                {
                    return false;
                }
                continue;
            }
            // The first chipCount array entries are destinations; each frame value picks a block
            // of sources after them: count 3 with value 2 reads sources from entries 9..11.
            for (uint32_t i = 0; i < node.chipCount; ++i)
            {
                uint16_t dest = 0;
                uint16_t source = 0;
                if (!chipArrayEntry(node, i, dest) ||
                    !chipArrayEntry(node, node.chipCount * (uint32_t{fr.value} + 1) + i, source) ||
                    dest >= mChipCount || source >= mChipCount)
                {
                    return false;
                }
            }
        }
    }
    return true;
}

// ---- the resource

bool IceResScroll::load(const IceSharedBuffer::SPtr& bytes)
{
    // A null buffer fails before anything is made.
    if (!bytes)
    {
        return false;
    }
    IceByteReader reader(bytes->data(), bytes->size());
    const uint32_t mapSize = reader.readU32At(kTexelsAt);
    const uint32_t secondTexels = reader.readU32At(kSecondTexelsAt);
    const uint8_t format = reader.readU8At(kFormatAt);
    const uint8_t secondFormat = reader.readU8At(kSecondFormatAt);
    // The map is the file's first mapSize bytes, so they must all be present.
    if (!reader.ok() || mapSize > bytes->size())
    {
        return false;
    }
    // The map gets its own writable buffer, since copyChipDefs moves chip definitions inside it.
    IceSharedBuffer::SPtr map = new IceSharedBuffer(mapSize);
    std::memcpy(map->data(), bytes->data(), mapSize);
    const IceMapView view(std::span<uint8_t>(map->data(), map->size()));
    // The map is checked before any texture is created, so a refused file creates none.
    if (!view.validate())
    {
        return false;
    }
    const int32_t width = view.textureWidth();
    const int32_t height = view.textureHeight();
    const uint64_t texels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    // Texture width and height are above 0, guaranteed by the view; 256×256 texels need 262,144
    // bytes from mapSize, and the same again at the second run when it exists.
    if (!reader.fitsAt(mapSize, texels, 4) || (secondTexels != 0 && !reader.fitsAt(secondTexels, texels, 4)))
    {
        return false;
    }
    // The span length is the size just checked to fit.
    const auto pixels = [&](uint32_t at) { return std::span<const uint8_t>(bytes->data() + at, texels * 4); };
    IceResTexture::SPtr first = IceFileTexture::create(format, width, height, pixels(mapSize));
    IceResTexture::SPtr second;
    if (secondTexels != 0)
    {
        second = IceFileTexture::create(secondFormat, width, height, pixels(secondTexels));
    }
    // Data and textures are stored only after every check passed, so a failed load leaves the
    // resource as it was.
    setData(map);
    setTextures(first.get(), second.get());
    return true;
}

void IceResScroll::setTextures(IceResTexture* first, IceResTexture* second)
{
    mTexture = first;
    mSecondTexture = second;
}

IceScroll::SPtr IceResScroll::createScroll(int32_t viewSize) const
{
    // Without a loaded map there is no scroll.
    if (!data())
    {
        return {};
    }
    return new IceScroll(data(), mTexture.get(), mSecondTexture.get(), viewSize);
}

void IceResScroll::clear()
{
    // Textures are released before the base class clears the rest.
    mTexture.reset();
    mSecondTexture.reset();
    IceResFile::clear();
}

// ---- the loader

IceResUpdaterLoadSCB::IceResUpdaterLoadSCB(std::string_view name) : IceResUpdaterLoad(kKindScrollMap, name)
{
    // The loader is started with true as soon as it is constructed.
    start(true);
}

IceResFile* IceResUpdaterLoadSCB::createResource(std::string_view baseName)
{
    return new IceResScroll(baseName);
}

bool IceResUpdaterLoadSCB::parse(IceResFile& resource, const IceSharedBuffer::SPtr& bytes)
{
    return static_cast<IceResScroll&>(resource).load(bytes);
}

IceResUpdaterLoadSCB* IceResUpdaterLoadSCB::request(std::string_view name)
{
    IceSScrollEng* engine = IceSScrollEng::instance();
    // Without a scroll engine or a free slot nothing is loaded.
    IceSScrollEng::IceScrollSlot* slot = engine != nullptr ? engine->getSlot() : nullptr;
    if (slot == nullptr)
    {
        return nullptr;
    }
    IceResUpdaterLoadSCB::SPtr loader = new IceResUpdaterLoadSCB(name);
    // The slot keeps the loader, so the returned raw pointer stays valid while the slot holds it.
    slot->loader = loader;
    return loader.get();
}

IceScroll* IceResUpdaterLoadSCB::createScroll()
{
    IceSScrollEng* engine = IceSScrollEng::instance();
    IceSScrollEng::IceScrollSlot* slot = engine != nullptr ? engine->getSlot() : nullptr;
    if (slot == nullptr)
    {
        return nullptr;
    }
    if (slot->scroll)
    {
        // Any previous scroll is detached before the slot gets its replacement.
        slot->scroll->detach();
    }
    // Only this loader class stores itself in the slot, so its resource is a scroll-map resource.
    const auto* resource =
        slot->loader ? dynamic_cast<const IceResScroll*>(slot->loader->resource()) : nullptr;
    // A missing loader or resource, a resource of another kind, or an empty resource all leave the
    // slot holding a null scroll.
    IceScroll::SPtr scroll =
        resource != nullptr ? resource->createScroll(IceScroll::kStageViewSize) : nullptr;
    slot->scroll = scroll;
    return scroll.get();
}
