/*
 * Turns a ScrollMapDesc into the bytes of a scroll map, and turns the small text description into
 * a ScrollMapDesc. writeScrollMap first writes a fixed header full of placeholders, then each
 * section in turn: chips, blocks, layer and map-task grids, area, command table, sequences, chip
 * animations and texels. It notes where each section starts and patches those offsets into the
 * header at the end. Tables that point at variable-length data are written as fixed-size records
 * with a zero offset, which is patched as each piece follows. ScrollCommands collects one command
 * list's bytes and count; parseScrollMapDescription reads the description line by line through a
 * small mode machine.
 */
#include "tools/datagen/lib/ScrollMapWriter.h"

#include "engine/core/IceByteWriter.h"
#include "engine/core/IceNameHash.h"
#include "tools/datagen/lib/SearchTreeWriter.h"

#include <cstring>
#include <map>
#include <sstream>

namespace datagen
{
namespace
{
constexpr uint32_t kScrollMapWriterHeaderSize = 88;
constexpr uint32_t kHeaderSizeChipAnime = 108;
// Bytes per tree node: a 4-byte key, two 2-byte child indices, the caller's eight bytes of fields,
// then the u32 tail offset at +16.
constexpr uint32_t kAnimeNodeSize = 20;
// One ScrollFrame: u16 value, then u16 duration.
constexpr uint32_t kFrameSize = 4;
// A chip-animation record: u16 destination count, u16 zero, then the u32 offset of its chips
// measured from the first record.
constexpr uint32_t kChipAnimeRecordSize = 8;

// Appends zero bytes until the size is a multiple of 4: 10 bytes gain 2, while an aligned size
// gains none.
void pad4(IceByteWriter& w)
{
    while (w.size() % 4 != 0)
    {
        w.writeU8(0);
    }
}

uint32_t here(const IceByteWriter& w)
{
    return static_cast<uint32_t>(w.size());
}

// Overwrites a u32 already written at `at` and passes on whatever patchU32 reports; some callers
// below ignore the result.
bool patch(IceByteWriter& w, size_t at, uint32_t v)
{
    return w.patchU32(at, v);
}

// Lays out a tree of named nodes (u32 key, u16 children, then the node's own fields from +8): the nodes
// first, then what each node points at, written by `tail` (given the node's item and the tree's start).
template <class Item, class Fields, class Tail>
bool writeAnimeTree(IceByteWriter& w, const std::vector<Item>& items, Fields fields, Tail tail,
                    std::string& error)
{
    std::vector<uint32_t> keys;
    for (const Item& item : items)
    {
        // Keys are name hashes, so two different names with the same hash are rejected like
        // duplicates.
        keys.push_back(IceNameHash(item.name));
    }
    std::vector<SearchTreeNode> nodes;
    // The limit stays below 0xFFFF because 0xFFFF is the u16 marker for a missing child.
    if (!buildSearchTree(keys, nodes) || nodes.size() >= 0xFFFF)
    {
        error = "two animations share a name hash, or there are too many";
        return false;
    }
    const uint32_t tree = here(w);
    for (const SearchTreeNode& node : nodes)
    {
        w.writeU32(node.key);
        w.writeU16(node.smaller < 0 ? 0xFFFF : static_cast<uint16_t>(node.smaller));
        w.writeU16(node.larger < 0 ? 0xFFFF : static_cast<uint16_t>(node.larger));
        // fields must write exactly eight bytes; otherwise the patch at node + 16 misses and the
        // nodes lose their 20-byte stride.
        fields(w, items[node.item]);
        // Placeholder for the offset of this node's tail, which the second loop fills.
        w.writeU32(0);
    }
    for (size_t n = 0; n < nodes.size(); ++n)
    {
        const uint32_t at = here(w);
        tail(w, items[nodes[n].item]);
        // The offset is measured from the tree's start, not the file: in a tree at 400, node 1
        // whose frames start at 480 gets 80, patched at 436.
        if (!patch(w, tree + n * kAnimeNodeSize + 16, at - tree))
        {
            return false;
        }
    }
    return true;
}

// Frames are four bytes each, so they need no padding after them.
void writeFrames(IceByteWriter& w, const std::vector<ScrollFrame>& frames)
{
    for (const ScrollFrame& frame : frames)
    {
        w.writeU16(frame.value);
        w.writeU16(frame.duration);
    }
}
} // namespace

// ---- commands

ScrollCommands& ScrollCommands::small(uint8_t opcode, uint8_t a, uint8_t b)
{
    // Every command starts with this four-byte word, whose last byte is padding. Operands appended
    // afterwards by f32 or named belong to the same command and add nothing to the count.
    mBytes.insert(mBytes.end(), {opcode, a, b, 0});
    ++mCount;
    return *this;
}

// Appends the float's bit pattern least significant byte first, so the bytes are little-endian
// whatever the host's byte order; the count does not change.
void ScrollCommands::f32(float v)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &v, 4);
    for (int i = 0; i < 4; ++i)
    {
        mBytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    }
}

ScrollCommands& ScrollCommands::offset(float x, float y)
{
    // Offset is one command of 12 bytes: the word with opcode 4, then x, then y.
    small(4, 0);
    f32(x);
    f32(y);
    return *this;
}

ScrollCommands& ScrollCommands::scrollFactors(uint8_t x, uint8_t y)
{
    return small(5, x, y);
}

ScrollCommands& ScrollCommands::drift(uint8_t blocksX, uint8_t blocksY, float vx, float vy)
{
    // Twelve bytes: the word carrying both wrap periods, then the two velocities.
    small(6, blocksX, blocksY);
    f32(vx);
    f32(vy);
    return *this;
}

ScrollCommands& ScrollCommands::secondMotion(const float (&values)[6])
{
    // 28 bytes: the word, then the six floats in array order.
    small(7, 0);
    for (const float v : values)
    {
        f32(v);
    }
    return *this;
}

ScrollCommands& ScrollCommands::named(uint8_t opcode, std::string_view name)
{
    // Eight bytes: the word, then the name's hash little-endian. The name itself is not stored.
    small(opcode, 0);
    const uint32_t hash = IceNameHash(name);
    for (int i = 0; i < 4; ++i)
    {
        mBytes.push_back(static_cast<uint8_t>(hash >> (8 * i)));
    }
    return *this;
}

ScrollCommands& ScrollCommands::colour(uint8_t opcode, float r, float g, float b, float a)
{
    // 20 bytes: the word, then r, g, b and a.
    small(opcode, 0);
    for (const float v : {r, g, b, a})
    {
        f32(v);
    }
    return *this;
}

ScrollCommands& ScrollCommands::raw(std::vector<uint8_t> bytes)
{
    // The bytes are appended as given, with no alignment, and the count rises by one whatever
    // their length, even for an empty vector.
    mBytes.insert(mBytes.end(), bytes.begin(), bytes.end());
    ++mCount;
    return *this;
}

// ---- the map

bool writeScrollMap(const ScrollMapDesc& map, std::vector<uint8_t>& out, std::string& error,
                    ScrollMapLayout* layout)
{
    ScrollMapLayout at;
    IceByteWriter w;
    // The header size also decides which fields are patched at the end; only the 108-byte header
    // gets 88..104.
    const uint32_t headerSize = map.chipAnimeHeader ? kHeaderSizeChipAnime : kScrollMapWriterHeaderSize;
    w.writeU32(headerSize);
    // Offset 4 stays zero; offsets 8 and 12 record the tree node size and the frame size.
    w.writeU32(0);
    w.writeU32(kAnimeNodeSize);
    w.writeU32(kFrameSize);
    // Bytes 16..23 hold the eight size bytes in this order.
    for (const uint8_t b : {map.chipWidthA, map.chipHeightA, map.chipWidthB, map.chipHeightB, map.blockWidth,
                            map.blockHeight, map.areaWidth, map.areaHeight})
    {
        w.writeU8(b);
    }
    // The writer is at 24 here and both header sizes are multiples of 4, so this u32 loop stops
    // exactly at headerSize. The offset fields stay zero until they are patched.
    while (w.size() < headerSize)
    {
        w.writeU32(0);
    }

    // Each section's absolute start is kept in `at` and patched into the header only at the end,
    // once every position is known.
    at.chipDefs = here(w);
    for (const auto& [u, v] : map.chipDefs)
    {
        w.writeF32(u);
        w.writeF32(v);
    }
    at.chipAttrs = here(w);
    // One attribute word is written per chip definition, not per chipAttrs entry: extra attributes
    // are dropped and missing ones are written as 0.
    for (size_t i = 0; i < map.chipDefs.size(); ++i)
    {
        w.writeU32(i < map.chipAttrs.size() ? map.chipAttrs[i] : 0);
    }
    at.blocks = here(w);
    // Every block is written at exactly blockWidth × blockHeight cells, for example 25 × 15 = 375
    // u16. Shorter blocks are zero-filled and longer ones are cut.
    const size_t blockChips = size_t{map.blockWidth} * map.blockHeight;
    for (const std::vector<uint16_t>& block : map.blocks)
    {
        for (size_t i = 0; i < blockChips; ++i)
        {
            w.writeU16(i < block.size() ? block[i] : 0);
        }
    }
    // The u16 cells can leave the size at 2 mod 4, so the layer table is aligned here.
    pad4(w);
    // Layer and map-task records: width, height, a third byte, a pad byte, then the offset of the grid that
    // follows all records; layer grids hold u16 block numbers, map-task grids byte codes.
    const auto gridTable = [&w](const auto& grids, auto thirdByte, auto writeCell)
    {
        const uint32_t table = here(w);
        for (const auto& grid : grids)
        {
            w.writeU8(grid.width);
            w.writeU8(grid.height);
            w.writeU8(thirdByte(grid));
            w.writeU8(0);
            // Placeholder for the grid's absolute file offset; the tree tail offsets, by contrast,
            // are relative.
            w.writeU32(0);
        }
        for (size_t i = 0; i < grids.size(); ++i)
        {
            (void)patch(w, table + i * 8 + 4, here(w));
            // Each grid is written at the width × height of its record, zero-filled past its
            // stored cells.
            for (size_t k = 0; k < size_t{grids[i].width} * grids[i].height; ++k)
            {
                writeCell(grids[i], k);
            }
            // Each grid is aligned, so the next grid and whatever follows the table start on a
            // four-byte boundary.
            pad4(w);
        }
        return table;
    };
    // Layer records carry the flag byte as their third byte; map-task records carry 0 there.
    at.layers = gridTable(
        map.layers, [](const ScrollLayerDesc& l) { return l.flags; },
        [&w](const ScrollLayerDesc& l, size_t k) { w.writeU16(k < l.blocks.size() ? l.blocks[k] : 0); });
    at.area = here(w);
    // Writes areaWidth × areaHeight code bytes, with zeros past the end of map.area.
    for (size_t k = 0; k < size_t{map.areaWidth} * map.areaHeight; ++k)
    {
        w.writeU8(k < map.area.size() ? map.area[k] : 0);
    }
    pad4(w);
    at.mapTasks = gridTable(
        map.mapTaskGrids, [](const ScrollGridDesc&) { return uint8_t{0}; },
        [&w](const ScrollGridDesc& g, size_t k) { w.writeU8(k < g.codes.size() ? g.codes[k] : 0); });

    // The table is written when it is asked for or when there are lists; otherwise at.commands
    // stays 0, and so does header offset 64.
    if (map.commandTable || !map.commandLists.empty())
    {
        std::vector<uint32_t> keys;
        for (const ScrollCommandList& list : map.commandLists)
        {
            keys.push_back(list.code);
        }
        std::vector<SearchTreeNode> nodes;
        // The limit stays below 0xFF because 0xFF is the u8 marker for a missing child.
        if (!buildSearchTree(keys, nodes) || nodes.size() >= 0xFF)
        {
            error = "two command lists share a code, or there are too many";
            return false;
        }
        at.commands = here(w);
        if (nodes.empty())
        {
            // A table without lists: one node whose code no cell is likely to carry, with no commands.
            w.writeBytes(std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        }
        for (const SearchTreeNode& node : nodes)
        {
            // Each node is 12 bytes: code, smaller child, larger child, a pad byte, the command
            // count, then the list's offset from the table start, patched below.
            w.writeU8(static_cast<uint8_t>(node.key));
            w.writeU8(node.smaller < 0 ? 0xFF : static_cast<uint8_t>(node.smaller));
            w.writeU8(node.larger < 0 ? 0xFF : static_cast<uint8_t>(node.larger));
            w.writeU8(0);
            w.writeU32(map.commandLists[node.item].commands.count());
            w.writeU32(0);
        }
        // at.commandLists is indexed by each list's place in map.commandLists, not by tree node;
        // nodes[n].item maps a node back to that place.
        at.commandLists.assign(map.commandLists.size(), 0);
        for (size_t n = 0; n < nodes.size(); ++n)
        {
            at.commandLists[nodes[n].item] = here(w);
            (void)patch(w, at.commands + n * 12 + 8, here(w) - at.commands);
            // Padding after each list keeps the next list on four bytes, since the table itself
            // starts aligned after the grids' padding.
            w.writeBytes(map.commandLists[nodes[n].item].commands.bytes());
            pad4(w);
        }
    }

    // Without sequences, header offset 68 stays 0.
    if (!map.sequences.empty())
    {
        at.sequences = here(w);
        const auto fields = [](IceByteWriter& o, const ScrollSequence& s)
        {
            // These eight bytes fill the node from +8 to +16, just before its tail offset.
            o.writeU16(s.firstChip);
            o.writeU16(s.chipCount);
            o.writeU16(static_cast<uint16_t>(s.frames.size()));
            o.writeU16(s.loop);
        };
        const auto tail = [](IceByteWriter& o, const ScrollSequence& s) { writeFrames(o, s.frames); };
        if (!writeAnimeTree(w, map.sequences, fields, tail, error))
        {
            return false;
        }
    }

    // Chip animations are written only with the 108-byte header, because its fields are the only
    // place that holds their offsets.
    if (map.chipAnimeHeader && !map.chipAnimes.empty())
    {
        // The records and their chip arrays, then the tree whose nodes name the records by index. The tree's
        // node order is fixed by the keys, so a record's index is its position in the description.
        at.chipAnimeRecords = here(w);
        for (size_t i = 0; i < map.chipAnimes.size(); ++i)
        {
            // Each record is written with a zero offset, which the next loop patches.
            w.writeU16(static_cast<uint16_t>(map.chipAnimes[i].destinations.size()));
            w.writeU16(0);
            w.writeU32(0);
        }
        for (size_t i = 0; i < map.chipAnimes.size(); ++i)
        {
            const ScrollChipAnime& anime = map.chipAnimes[i];
            (void)patch(w, at.chipAnimeRecords + i * kChipAnimeRecordSize + 4, here(w) - at.chipAnimeRecords);
            // Chip data: the destinations, then every frame column cut or zero-filled to one
            // source per destination. For example, 3 destinations and 2 columns give 9 u16 values,
            // then 2 bytes of padding.
            for (const uint16_t chip : anime.destinations)
            {
                w.writeU16(chip);
            }
            for (const std::vector<uint16_t>& column : anime.columns)
            {
                for (size_t k = 0; k < anime.destinations.size(); ++k)
                {
                    w.writeU16(k < column.size() ? column[k] : 0);
                }
            }
            pad4(w);
        }
        // Maps each name to its record index for the tree's fields. A repeated name would keep its
        // last index, but writeAnimeTree then fails on the shared hash.
        std::map<std::string, uint16_t> recordOf;
        for (size_t i = 0; i < map.chipAnimes.size(); ++i)
        {
            recordOf[map.chipAnimes[i].name] = static_cast<uint16_t>(i);
        }
        at.chipAnimeTree = here(w);
        const auto fields = [&](IceByteWriter& o, const ScrollChipAnime& a)
        {
            // Every name passed to fields was inserted above, so this lookup always finds an
            // existing entry.
            o.writeU16(recordOf[a.name]);
            o.writeU16(0);
            o.writeU16(static_cast<uint16_t>(a.frames.size()));
            o.writeU16(a.loop);
        };
        const auto tail = [](IceByteWriter& o, const ScrollChipAnime& a) { writeFrames(o, a.frames); };
        if (!writeAnimeTree(w, map.chipAnimes, fields, tail, error))
        {
            return false;
        }
    }
    // Aligns the texels whichever optional sections were written.
    pad4(w);

    at.texels = here(w);
    // The size comes from the texture, not from map.texels: 16 × 16 gives 1024 bytes, zero-filled
    // or cut.
    const size_t texelBytes = size_t{map.textureWidth} * map.textureHeight * 4;
    for (size_t k = 0; k < texelBytes; ++k)
    {
        w.writeU8(k < map.texels.size() ? map.texels[k] : 0);
    }
    uint32_t secondTexels = 0;
    // A second texture has the same size as the first; without one, header offset 80 stays 0.
    if (!map.secondTexels.empty())
    {
        secondTexels = here(w);
        for (size_t k = 0; k < texelBytes; ++k)
        {
            w.writeU8(k < map.secondTexels.size() ? map.secondTexels[k] : 0);
        }
    }

    // Offsets 24, 36 and 84 are never patched and stay zero. The && chain stops at the first patch
    // that fails.
    const bool ok =
        patch(w, 28, at.chipDefs) && patch(w, 32, at.chipAttrs) && patch(w, 40, at.blocks) &&
        patch(w, 44, static_cast<uint32_t>(map.layers.size())) && patch(w, 48, at.layers) &&
        patch(w, 52, at.area) && patch(w, 56, static_cast<uint32_t>(map.mapTaskGrids.size())) &&
        patch(w, 60, at.mapTasks) && patch(w, 64, at.commands) && patch(w, 68, at.sequences) &&
        w.patchU16(72, map.textureWidth) && w.patchU16(74, map.textureHeight) && patch(w, 76, at.texels) &&
        patch(w, 80, secondTexels) &&
        (!map.chipAnimeHeader ||
         (patch(w, 88, kChipAnimeRecordSize) && patch(w, 92, at.chipAnimeRecords) &&
          patch(w, 96, kAnimeNodeSize) && patch(w, 100, kFrameSize) && patch(w, 104, at.chipAnimeTree)));
    if (!ok)
    {
        error = "the header could not be completed";
        return false;
    }
    // `out` and `layout` are set only on success.
    out = w.take();
    if (layout != nullptr)
    {
        *layout = at;
    }
    return true;
}

// ---- the description

bool parseScrollMapDescription(std::string_view description, ScrollMapDesc& map, std::string& error)
{
    // The tiles lie in one row of the texture, whose width is 16 bits.
    constexpr uint32_t kMaxTiles = 2048;
    struct Tile
    {
        // 0xRRGGBB as parsed from the hex colour; 0 for the empty chips a tile number skips.
        uint32_t colour;
        uint32_t attribute;
        /// A see-through tile: every texel's alpha 0, so the layers drawn before it show.
        bool clear = false;
    };
    struct Room
    {
        std::vector<std::string> rows;
    };
    struct Sequence
    {
        std::string name;
        // Tile characters are kept as characters and resolved after the whole text is read, so a
        // sequence may name tiles defined below it.
        char destination = 0;
        std::vector<std::pair<char, uint16_t>> frames;
    };
    // Maps each tile character to its chip number; without rooms, that number is also its block
    // number.
    std::map<char, uint16_t> chipOf;
    std::vector<Tile> tiles;
    // The chip side used when there is no chip line.
    uint32_t side = 16;
    // Room-sized blocks: 0 while every tile is a block of its own.
    uint32_t roomWidth = 0;
    uint32_t roomHeight = 0;
    // Maps each room character to its block number, in the order the room lines appear.
    std::map<char, uint16_t> roomOf;
    std::vector<Room> rooms;
    std::vector<Sequence> sequences;
    std::vector<std::string> areaRows;
    // Starts from a default description, so the B factors stay 1 and every field this parser never
    // sets keeps its default.
    map = ScrollMapDesc();
    std::istringstream in{std::string(description)};
    std::string line;
    int lineNumber = 0;
    // At most one of layer, room and inArea is active. While one is, every line belongs to it
    // until "end", so blank and "#" lines are read as rows.
    ScrollLayerDesc* layer = nullptr;
    Room* room = nullptr;
    bool inArea = false;
    while (std::getline(in, line))
    {
        ++lineNumber;
        // Prefix for every error raised by this line.
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        if (room != nullptr)
        {
            if (line == "end")
            {
                if (room->rows.size() != roomHeight)
                {
                    error = where + "a room needs as many rows as a block is high";
                    return false;
                }
                room = nullptr;
                continue;
            }
            // Rejects a row of the wrong width, and also a row past the block's height, before any
            // "end" could be checked.
            if (line.size() != roomWidth || room->rows.size() == roomHeight)
            {
                error = where + "rows of a room are as wide as a block, as many as it is high";
                return false;
            }
            for (const char c : line)
            {
                // Tiles must be defined before the rooms that use them.
                if (chipOf.count(c) == 0)
                {
                    error = where + "no tile '" + std::string(1, c) + "'";
                    return false;
                }
            }
            room->rows.push_back(line);
            continue;
        }
        if (inArea)
        {
            if (line == "end")
            {
                inArea = false;
                continue;
            }
            // An empty line passes this check as an empty row, which the width check after the
            // loop rejects.
            if (line.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos)
            {
                error = where + "area rows hold one hex digit a block";
                return false;
            }
            areaRows.push_back(line);
            continue;
        }
        if (layer != nullptr)
        {
            if (line == "end")
            {
                if (layer->height == 0)
                {
                    error = where + "a layer needs rows";
                    return false;
                }
                layer = nullptr;
                continue;
            }
            if (layer->height == 0)
            {
                // The first row fixes the width. A row longer than 255 wraps in this cast, but it
                // is still rejected by its length on the next line.
                layer->width = static_cast<uint8_t>(line.size());
            }
            // Height 255 here would mean a 256th row, which the u8 height cannot count.
            if (line.empty() || line.size() > 255 || line.size() != layer->width || layer->height == 255)
            {
                error = where + "rows of a layer are 1 to 255 tiles, all as wide, at most 255 of them";
                return false;
            }
            // With rooms, a layer character names a room (a block); otherwise it names a tile,
            // which is its own block.
            const std::map<char, uint16_t>& blockOf = roomWidth != 0 ? roomOf : chipOf;
            for (const char c : line)
            {
                const auto found = blockOf.find(c);
                if (found == blockOf.end())
                {
                    error = where + (roomWidth != 0 ? "no room '" : "no tile '") + std::string(1, c) + "'";
                    return false;
                }
                layer->blocks.push_back(found->second);
            }
            ++layer->height;
            continue;
        }
        if (line.empty() || line[0] == '#')
        {
            continue;
        }
        std::istringstream fields(line);
        std::string word;
        fields >> word;
        // The power-of-two test: 16 & 15 is 0 and passes, while 24 & 23 is 16 and fails. A chip
        // line that fails falls through to the final error.
        if (word == "chip" && (fields >> side) && side > 0 && side <= 128 && (side & (side - 1)) == 0)
        {
            continue;
        }
        std::string character;
        std::string colour;
        uint32_t attribute = 0;
        // The character must be new, and the colour must be six characters or "-"; its digits are
        // checked below.
        if (word == "tile" && (fields >> character >> colour >> attribute) && character.size() == 1 &&
            (colour.size() == 6 || colour == "-") && chipOf.count(character[0]) == 0)
        {
            // An optional chip number places the tile further on; the chips skipped are empty.
            uint32_t number = static_cast<uint32_t>(tiles.size());
            if (uint32_t given = 0; fields >> given)
            {
                // Chip numbers only grow. With tiles at 0 and 1, number 5 is accepted and chips
                // 2..4 become opaque tiles with colour 0 and attribute 0, while number 1 is
                // rejected.
                if (given < tiles.size() || given >= kMaxTiles)
                {
                    error = where + "a tile's chip number comes after every earlier tile's, below " +
                            std::to_string(kMaxTiles);
                    return false;
                }
                number = given;
            }
            tiles.resize(number, Tile{0, 0});
            chipOf[character[0]] = static_cast<uint16_t>(number);
            if (colour == "-")
            {
                tiles.push_back({0, attribute, true});
            }
            else if (colour.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos)
            {
                // Six hex digits fit in 24 bits, so stoul has room for the value.
                tiles.push_back({static_cast<uint32_t>(std::stoul(colour, nullptr, 16)), attribute});
            }
            else
            {
                error = where + "a tile's colour is RRGGBB in hexadecimal, or \"-\" for a see-through tile";
                return false;
            }
            continue;
        }
        unsigned flags = 0;
        if (word == "layer" && (fields >> flags) && flags <= 255)
        {
            layer = &map.layers.emplace_back();
            layer->flags = static_cast<uint8_t>(flags);
            continue;
        }
        // Accepted only before any tile or layer line, with both sides in 1..255 to fit the u8
        // block fields.
        if (word == "block" && map.layers.empty() && tiles.empty() && (fields >> roomWidth >> roomHeight) &&
            roomWidth > 0 && roomWidth <= 255 && roomHeight > 0 && roomHeight <= 255)
        {
            continue;
        }
        std::string name;
        // A room needs an earlier block line, and each character names only one room.
        if (word == "room" && roomWidth != 0 && (fields >> name) && name.size() == 1 &&
            roomOf.count(name[0]) == 0)
        {
            roomOf[name[0]] = static_cast<uint16_t>(rooms.size());
            room = &rooms.emplace_back();
            continue;
        }
        // Only one area section with rows is read; a later "area" line falls through to the error.
        if (word == "area" && areaRows.empty())
        {
            inArea = true;
            continue;
        }
        if (word == "sequence" && (fields >> name >> character) && character.size() == 1)
        {
            Sequence& sequence = sequences.emplace_back();
            sequence.name = name;
            sequence.destination = character[0];
            std::string frame;
            unsigned duration = 0;
            // Pairs are read until one fails. The line is rejected unless at least one frame was
            // read and the stream reached its end.
            while ((fields >> frame >> duration) && frame.size() == 1 && duration > 0 && duration <= 0xFFFF)
            {
                sequence.frames.emplace_back(frame[0], static_cast<uint16_t>(duration));
            }
            if (sequence.frames.empty() || !fields.eof())
            {
                error = where + "a sequence names its tile, then frames of a tile and a duration above 0";
                return false;
            }
            continue;
        }
        error =
            where +
            "expected \"chip <power of two>\", \"tile <char> <RRGGBB or -> <attribute>\", \"layer <flags>\", "
            "\"block <width> <height>\", \"room <char>\", \"area\" or \"sequence <name> <tile> <frames>\"";
        return false;
    }
    // The text must not end inside a layer, room or area.
    if (layer != nullptr || room != nullptr || inArea || map.layers.empty() || tiles.empty() ||
        (roomWidth != 0 && rooms.empty()))
    {
        error = "a map needs tiles, rooms when its blocks are rooms, and at least one finished layer";
        return false;
    }
    if (!areaRows.empty())
    {
        // The area covers only the first layer: one row for each of its rows and one digit for
        // each of its blocks.
        if (areaRows.size() != map.layers[0].height)
        {
            error = "the area has a row for every block row of the first layer";
            return false;
        }
        // Area rows are written top row first; the file keeps them bottom row first.
        for (auto row = areaRows.rbegin(); row != areaRows.rend(); ++row)
        {
            if (row->size() != map.layers[0].width)
            {
                error = "the area has a digit for every block of the first layer's rows";
                return false;
            }
            for (const char digit : *row)
            {
                // Each digit becomes one code byte; 'B' gives 11.
                map.area.push_back(static_cast<uint8_t>(std::stoul(std::string(1, digit), nullptr, 16)));
            }
        }
    }
    for (const Sequence& sequence : sequences)
    {
        ScrollSequence& out = map.sequences.emplace_back();
        out.name = sequence.name;
        // A described sequence animates one chip, its destination tile.
        out.chipCount = 1;
        const auto destination = chipOf.find(sequence.destination);
        if (destination == chipOf.end())
        {
            error = "sequence " + sequence.name + " names no tile";
            return false;
        }
        out.firstChip = destination->second;
        for (const auto& [tileChar, duration] : sequence.frames)
        {
            const auto source = chipOf.find(tileChar);
            if (source == chipOf.end())
            {
                error = "sequence " + sequence.name + " names no tile";
                return false;
            }
            out.frames.push_back({source->second, duration});
        }
    }
    map.chipWidthA = static_cast<uint8_t>(side);
    map.chipHeightA = static_cast<uint8_t>(side);
    // For example, side 128 with 512 tiles makes 65536 pixels, one more than the u16 width can
    // hold.
    if (side * tiles.size() > 0xFFFF)
    {
        error = "the tiles are wider together than a texture can be";
        return false;
    }
    // The tiles sit in one row: tile t starts at x = t × side, and the texture is one chip high.
    map.textureWidth = static_cast<uint16_t>(side * tiles.size());
    map.textureHeight = static_cast<uint16_t>(side);
    // The area matches the first layer. Without area rows, map.area stays empty and the writer
    // fills code 0.
    map.areaWidth = map.layers[0].width;
    map.areaHeight = map.layers[0].height;
    map.texels.resize(size_t{map.textureWidth} * map.textureHeight * 4);
    for (size_t t = 0; t < tiles.size(); ++t)
    {
        // u is the tile's fraction of the texture width, so tile 2 of 5 gives 0.4; v is 1.0 for
        // every chip.
        map.chipDefs.emplace_back(static_cast<float>(t) / static_cast<float>(tiles.size()), 1.0f);
        map.chipAttrs.push_back(tiles[t].attribute);
        if (roomWidth == 0)
        {
            // Without rooms, block t is the single chip t, which matches the 1 × 1 default block
            // size.
            map.blocks.push_back({static_cast<uint16_t>(t)});
        }
        for (uint32_t y = 0; y < side; ++y)
        {
            for (uint32_t x = 0; x < side; ++x)
            {
                // Byte offset of texel (x, y) of tile t. With side 16 and 5 tiles (width 80), t =
                // 2, x = 3 and y = 1 give (80 + 32 + 3) × 4 = 460.
                uint8_t* texel = &map.texels[((size_t{y} * map.textureWidth) + t * side + x) * 4];
                // Stored blue, green, red: 8C6A4A gives the bytes 4A, 6A, 8C, then alpha FF.
                texel[0] = static_cast<uint8_t>(tiles[t].colour);
                texel[1] = static_cast<uint8_t>(tiles[t].colour >> 8);
                texel[2] = static_cast<uint8_t>(tiles[t].colour >> 16);
                texel[3] = tiles[t].clear ? 0x00 : 0xFF;
            }
        }
    }
    if (roomWidth != 0)
    {
        map.blockWidth = static_cast<uint8_t>(roomWidth);
        map.blockHeight = static_cast<uint8_t>(roomHeight);
        // Room k becomes block k, the number its character was given in roomOf.
        for (const Room& r : rooms)
        {
            std::vector<uint16_t>& block = map.blocks.emplace_back();
            for (const std::string& row : r.rows)
            {
                for (const char c : row)
                {
                    // Row by row, top row first; every character was checked when its row was
                    // read.
                    block.push_back(chipOf[c]);
                }
            }
        }
    }
    return true;
}

} // namespace datagen
