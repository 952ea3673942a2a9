#pragma once

// Writer of the scroll map ".scb": the plain (inflated) bytes of a map given as chips, blocks, layers, grids,
// layer commands, named sequences, chip animations and texels; and the small text description the test data
// set's maps are written in.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace datagen
{

/// A command list of the layer-command table, built one command at a time.
class ScrollCommands
{
public:
    ScrollCommands& selectLayer(uint8_t layer) { return small(0, layer); }
    ScrollCommands& show(uint8_t shown) { return small(1, shown); }
    ScrollCommands& priority(uint8_t priority) { return small(2, priority); }
    ScrollCommands& blendMode(uint8_t mode) { return small(3, mode); }
    ScrollCommands& offset(float x, float y);
    /// Indices 0..4 of the factors 1.0, 0.75, 0.5, 0.25, 0.0.
    ScrollCommands& scrollFactors(uint8_t x, uint8_t y);
    /// Wrap periods in blocks, velocities in pixels per frame.
    ScrollCommands& drift(uint8_t blocksX, uint8_t blocksY, float vx, float vy);
    /// The six floats in file order (+4 … +24).
    ScrollCommands& secondMotion(const float (&values)[6]);
    ScrollCommands& playSequence(std::string_view name) { return named(8, name); }
    ScrollCommands& stopSequence(std::string_view name) { return named(9, name); }
    ScrollCommands& modColor(float r, float g, float b, float a) { return colour(10, r, g, b, a); }
    ScrollCommands& addColor(float r, float g, float b, float a) { return colour(11, r, g, b, a); }
    ScrollCommands& playChipAnime(std::string_view name) { return named(12, name); }
    ScrollCommands& stopChipAnime(std::string_view name) { return named(13, name); }
    /// Any bytes counted as one command: for lists that must be broken on purpose.
    ScrollCommands& raw(std::vector<uint8_t> bytes);

    const std::vector<uint8_t>& bytes() const { return mBytes; }
    uint32_t count() const { return mCount; }

private:
    ScrollCommands& small(uint8_t opcode, uint8_t a, uint8_t b = 0);
    ScrollCommands& named(uint8_t opcode, std::string_view name);
    ScrollCommands& colour(uint8_t opcode, float r, float g, float b, float a);
    void f32(float v);

    std::vector<uint8_t> mBytes;
    uint32_t mCount = 0;
};

struct ScrollLayerDesc
{
    /// In blocks.
    uint8_t width = 0;
    uint8_t height = 0;
    uint8_t flags = 0;
    /// Block numbers, top row first, each row left to right.
    std::vector<uint16_t> blocks;
};

struct ScrollGridDesc
{
    uint8_t width = 0;
    uint8_t height = 0;
    /// One code per block, bottom row first.
    std::vector<uint8_t> codes;
};

struct ScrollCommandList
{
    uint8_t code = 0;
    ScrollCommands commands;
};

struct ScrollFrame
{
    /// Source chip number (named sequence) or frame column (chip animation).
    uint16_t value = 0;
    uint16_t duration = 1;
};

struct ScrollSequence
{
    std::string name;
    uint16_t firstChip = 0;
    uint16_t chipCount = 0;
    /// Bit 15: play once.
    uint16_t loop = 0;
    std::vector<ScrollFrame> frames;
};

struct ScrollChipAnime
{
    std::string name;
    uint16_t loop = 0;
    std::vector<uint16_t> destinations;
    /// Per frame column, one source chip per destination.
    std::vector<std::vector<uint16_t>> columns;
    std::vector<ScrollFrame> frames;
};

struct ScrollMapDesc
{
    /// Chip sides are factor A × factor B pixels.
    uint8_t chipWidthA = 16;
    uint8_t chipHeightA = 16;
    uint8_t chipWidthB = 1;
    uint8_t chipHeightB = 1;
    /// Block sides in chips.
    uint8_t blockWidth = 1;
    uint8_t blockHeight = 1;
    uint8_t areaWidth = 1;
    uint8_t areaHeight = 1;
    /// One code per block, bottom row first; zeros when shorter.
    std::vector<uint8_t> area;
    /// The texture coordinate (u, v) of each chip's lower-left corner.
    std::vector<std::pair<float, float>> chipDefs;
    /// Zeros when shorter than chipDefs.
    std::vector<uint32_t> chipAttrs;
    /// Each block's chips, top row first.
    std::vector<std::vector<uint16_t>> blocks;
    std::vector<ScrollLayerDesc> layers;
    std::vector<ScrollGridDesc> mapTaskGrids;
    /// Writes the layer-command table even when it has no list (every layer then starts hidden).
    bool commandTable = false;
    std::vector<ScrollCommandList> commandLists;
    std::vector<ScrollSequence> sequences;
    std::vector<ScrollChipAnime> chipAnimes;
    /// The 108-byte header with the chip-animation fields, or the 88-byte one without.
    bool chipAnimeHeader = true;
    uint16_t textureWidth = 16;
    uint16_t textureHeight = 16;
    /// 4 bytes a texel (blue, green, red, alpha), top row first; zeros when shorter.
    std::vector<uint8_t> texels;
    /// Written as a second texture when not empty.
    std::vector<uint8_t> secondTexels;
};

/// File offsets of what writeScrollMap laid out, for tests that change a field.
struct ScrollMapLayout
{
    uint32_t chipDefs = 0;
    uint32_t chipAttrs = 0;
    uint32_t blocks = 0;
    uint32_t layers = 0;
    uint32_t area = 0;
    uint32_t mapTasks = 0;
    uint32_t commands = 0;
    /// Where each command list starts, in the order of ScrollMapDesc::commandLists.
    std::vector<uint32_t> commandLists;
    uint32_t sequences = 0;
    uint32_t chipAnimeRecords = 0;
    uint32_t chipAnimeTree = 0;
    uint32_t texels = 0;
};

/// The map's bytes. False, with `error` set, when two names or codes share a key, a tree has more nodes
/// than its child indices can name, or a table is larger than its count field.
[[nodiscard]] bool writeScrollMap(const ScrollMapDesc& map, std::vector<uint8_t>& out, std::string& error,
                                  ScrollMapLayout* layout = nullptr);

/// Reads a map description: one layer of tiles drawn as characters.
///
///     chip 16                 the chip side in pixels (a power of two)
///     tile # 8C6A4A 16        a tile: its character, colour RRGGBB and attribute word, and optionally
///                             its chip number (above every earlier tile's; the chips skipped are empty);
///                             a colour "-" makes a see-through tile (alpha 0), for a layer drawn in front
///     layer 0                 a layer with its flag byte; its rows follow, top row first, until "end"
///     ####
///     #..#
///     end
///
/// Each tile is one chip of one solid colour and one block; the texture holds the tiles in a row. The area
/// grid covers the first layer with code 0. Blank lines and lines starting with "#" outside a layer are
/// skipped.
///
/// A map of rooms makes its blocks room-sized instead, and may give area codes and named sequences:
///
///     block 25 15             first line: blocks (rooms) of 25 x 15 chips; the layers' characters name rooms
///     room A                  a room: 15 rows of 25 tiles, top row first, until "end"
///     area                    one hex digit (the area code) a block of the first layer, top row first, until
///     0110                    "end"; zeros without it
///     end
///     sequence Dark . n 60    a named sequence writing tile "n" over tile "." for 60 frames, looping; more
///                             "<tile> <frames>" pairs give more frames
[[nodiscard]] bool parseScrollMapDescription(std::string_view description, ScrollMapDesc& map,
                                             std::string& error);

} // namespace datagen
