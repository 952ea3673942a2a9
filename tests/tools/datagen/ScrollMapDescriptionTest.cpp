// The text form of scroll maps made of rooms: room-sized blocks, area codes and named sequences.

#include "tools/datagen/lib/ScrollMapWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
/// Two rooms of 3 × 2 chips side by side over one room; areas 1 2 over 3; a sequence on the empty chip.
const char* const kRooms = "block 3 2\n"
                           "chip 16\n"
                           "tile . 000000 0\n"
                           "tile # 808080 16\n"
                           "tile n 400000 0\n"
                           "room A\n"
                           "#..\n"
                           "###\n"
                           "end\n"
                           "room B\n"
                           "...\n"
                           "..#\n"
                           "end\n"
                           "layer 0\n"
                           "AB\n"
                           "BA\n"
                           "end\n"
                           "area\n"
                           "12\n"
                           "3F\n"
                           "end\n"
                           "sequence Dark . n 60 # 30\n";
} // namespace

// Legend order numbers the tiles: '.' 0, '#' 1, 'n' 2. Rooms are numbered in the order they are
// defined, A 0 and B 1, and each becomes a 3 × 2 block of tile numbers.
TEST(ScrollMapDescription, RoomsBecomeBlocksWithTheirAreasAndSequences)
{
    datagen::ScrollMapDesc map;
    std::string error;
    ASSERT_TRUE(datagen::parseScrollMapDescription(kRooms, map, error)) << error;
    // The block size comes from the "block 3 2" line.
    EXPECT_EQ(map.blockWidth, 3);
    EXPECT_EQ(map.blockHeight, 2);
    ASSERT_EQ(map.blocks.size(), 2u);
    // Chips of a block top row first: tile numbers in legend order.
    EXPECT_EQ(map.blocks[0], (std::vector<uint16_t>{1, 0, 0, 1, 1, 1}));
    // Room B is "..." over "..#": only its last chip is tile 1.
    EXPECT_EQ(map.blocks[1], (std::vector<uint16_t>{0, 0, 0, 0, 0, 1}));
    ASSERT_EQ(map.layers.size(), 1u);
    // Layer rows "AB" over "BA" become room numbers, top row first.
    EXPECT_EQ(map.layers[0].blocks, (std::vector<uint16_t>{0, 1, 1, 0}));
    // The area grid takes its size from its rows: two rows of two hex digits.
    EXPECT_EQ(map.areaWidth, 2);
    EXPECT_EQ(map.areaHeight, 2);
    // The file keeps areas bottom row first.
    EXPECT_EQ(map.area, (std::vector<uint8_t>{3, 15, 1, 2}));
    ASSERT_EQ(map.sequences.size(), 1u);
    EXPECT_EQ(map.sequences[0].name, "Dark");
    // The sequence's first and only chip is tile '.', number 0.
    EXPECT_EQ(map.sequences[0].firstChip, 0);
    EXPECT_EQ(map.sequences[0].chipCount, 1);
    ASSERT_EQ(map.sequences[0].frames.size(), 2u);
    // A frame's value is the number of the tile named, so 'n' gives 2; the number after it is the
    // duration, so the '#' frame lasts 30.
    EXPECT_EQ(map.sequences[0].frames[0].value, 2);
    EXPECT_EQ(map.sequences[0].frames[1].duration, 30);
    std::vector<uint8_t> bytes;
    // The parsed map is also accepted by the writer.
    EXPECT_TRUE(datagen::writeScrollMap(map, bytes, error)) << error;
}

TEST(ScrollMapDescription, BrokenRoomMapsAreRefused)
{
    struct Case
    {
        const char* what;
        std::string from;
        std::string to;
    };
    const std::string rooms = kRooms;
    // Each case swaps the first occurrence of `from` in kRooms for `to`, breaking one rule: row
    // length, row count, unknown tile, unknown room, area rows, a non-hex digit, missing or
    // unknown frames, a zero duration, or "block" after a tile line.
    const Case cases[] = {
        {"a room row too short", "#..\n###\n", "#.\n###\n"},
        {"a room with a row too many", "#..\n###\nend\n", "#..\n###\n...\nend\n"},
        {"a room of an unknown tile", "...\n..#\n", "...\n..?\n"},
        {"a layer naming no room", "AB\nBA\n", "AB\nBC\n"},
        {"an area row too few", "12\n3F\n", "12\n"},
        {"an area row too narrow", "12\n3F\n", "12\n3\n"},
        {"an area digit that is not hex", "12\n3F\n", "12\n3G\n"},
        {"a sequence without frames", "sequence Dark . n 60 # 30\n", "sequence Dark .\n"},
        {"a sequence of no tile", "sequence Dark . n 60 # 30\n", "sequence Dark ? n 60\n"},
        {"a frame of no length", "sequence Dark . n 60 # 30\n", "sequence Dark . n 0\n"},
        {"blocks after the tiles", "block 3 2\nchip 16\n", "chip 16\ntile x 000000 0\nblock 3 2\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string text = rooms;
        const size_t at = text.find(c.from);
        // Guards that the edit applied; otherwise the case would test the unchanged, valid text.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, c.from.size(), c.to);
        datagen::ScrollMapDesc map;
        std::string error;
        EXPECT_FALSE(datagen::parseScrollMapDescription(text, map, error));
        // Only that some error is given; its wording is not checked.
        EXPECT_FALSE(error.empty());
    }
}

TEST(ScrollMapDescription, ATileMayTakeAChipNumberFurtherOnAndTheChipsBetweenAreEmpty)
{
    // '#' asks for chip 4 with a fourth field; 'w' has none and takes the chip after it, 5.
    const char* const text = "chip 16\n"
                             "tile . 000000 0\n"
                             "tile # 808080 16 4\n"
                             "tile w 404040 16\n"
                             "layer 0\n"
                             ".#w\n"
                             "end\n";
    datagen::ScrollMapDesc map;
    std::string error;
    ASSERT_TRUE(datagen::parseScrollMapDescription(text, map, error)) << error;
    ASSERT_EQ(map.layers.size(), 1u);
    // '#' is chip 4, the next tile follows it; chips 1-3 are empty and black.
    EXPECT_EQ(map.layers[0].blocks, (std::vector<uint16_t>{0, 4, 5}));
    // One attribute per chip: the 16 given to '#' and 'w' at chips 4 and 5, and 0 for '.' and for
    // the three empty chips between.
    EXPECT_EQ(map.chipAttrs, (std::vector<uint32_t>{0, 0, 0, 0, 16, 16}));
    ASSERT_EQ(map.chipDefs.size(), 6u);
    // Six chips of 16 texels side by side make 96 texels.
    EXPECT_EQ(map.textureWidth, 6 * 16);
    // Row 0, x 32: byte 2 of chip 2's first texel, 0 as the chip is empty.
    EXPECT_EQ(map.texels[(2 * 16) * 4 + 2], 0);
    // Row 0, x 64: the same byte of chip 4's first texel holds 0x80 from colour 808080.
    EXPECT_EQ(map.texels[(4 * 16) * 4 + 2], 0x80);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(datagen::writeScrollMap(map, bytes, error)) << error;

    // Refused: a chip number below one already taken (3 then 2), the same number twice (1 then 1),
    // and chip 600 at a chip size of 128.
    for (const char* refused : {"chip 16\ntile . 000000 0 3\ntile # 808080 16 2\nlayer 0\n.#\nend\n",
                                "chip 16\ntile . 000000 0 1\ntile # 808080 16 1\nlayer 0\n.#\nend\n",
                                "chip 128\ntile . 000000 0 600\nlayer 0\n.\nend\n"})
    {
        // `map` still holds the earlier result; only the return value and a non-empty error are
        // checked.
        EXPECT_FALSE(datagen::parseScrollMapDescription(refused, map, error)) << refused;
        EXPECT_FALSE(error.empty());
    }
}

TEST(ScrollMapDescription, ATileOfColourDashIsSeeThroughAndAColourThatIsNoHexNumberIsRefused)
{
    const char* const text = "chip 16\n"
                             "tile . 182028 0\n"
                             "tile , - 0\n"
                             "layer 0\n"
                             ".,\n"
                             "end\n";
    datagen::ScrollMapDesc map;
    std::string error;
    ASSERT_TRUE(datagen::parseScrollMapDescription(text, map, error)) << error;
    // Two chips of 16 × 16 texels, 4 bytes each.
    ASSERT_EQ(map.texels.size(), size_t{2} * 16 * 16 * 4);
    // Every texel of tile 0 is opaque, every texel of the see-through tile 1 has alpha 0.
    for (uint32_t y = 0; y < 16; ++y)
    {
        // x runs over both chips side by side: 0 to 15 is tile '.', 16 to 31 the see-through tile.
        for (uint32_t x = 0; x < 32; ++x)
        {
            // Byte 3 of each 4-byte texel is alpha.
            const uint8_t alpha = map.texels[(size_t{y} * map.textureWidth + x) * 4 + 3];
            EXPECT_EQ(alpha, x < 16 ? 0xFF : 0x00) << x << ", " << y;
        }
    }

    // Refused colours: a non-hex digit G, a dash followed by digits, and a plus sign.
    for (const char* refused : {"chip 16\ntile . 18202G 0\nlayer 0\n.\nend\n",
                                "chip 16\ntile . -12345 0\nlayer 0\n.\nend\n",
                                "chip 16\ntile . + 0\nlayer 0\n.\nend\n"})
    {
        EXPECT_FALSE(datagen::parseScrollMapDescription(refused, map, error)) << refused;
        EXPECT_FALSE(error.empty());
    }
}
