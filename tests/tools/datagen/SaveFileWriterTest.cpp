/*
 * Checks the save writer against the layout these tests read back. A file is 4096 bytes: a 16-byte
 * header holds a four-character magic, a 32-bit version at 4, a 32-bit size at 8 and 16-bit
 * checksums at 12 and 14, and the body follows, scrambled with two keys and zero-padded.
 * plainBlock recovers the padded body so a test can compare it with what it fed in. The checksum
 * at 12 is checked against that plain body and the one at 14 against the bytes as stored. Each
 * SaveDamage is compared with an undamaged file to show which bytes it changes, and the game and
 * settings text forms are checked field by field at body offsets.
 */
#include "tools/datagen/lib/SaveFileWriter.h"

#include "engine/core/IceByteReader.h"
#include "engine/platform/IceScrambler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using datagen::SaveDamage;
using datagen::SaveKind;

// A body whose bytes are i × 7 + 3 truncated to 8 bits: 3, 10, 17, … up to 255 at index 36, then 6
// at 37. Since 7 is odd, every byte value appears once in any 256 consecutive bytes, so a shifted
// or dropped byte shows up in a comparison.
std::vector<uint8_t> countingBody(size_t n)
{
    std::vector<uint8_t> body(n);
    for (size_t i = 0; i < n; ++i)
    {
        body[i] = static_cast<uint8_t>(i * 7 + 3);
    }
    return body;
}

std::vector<uint8_t> plainBlock(const std::vector<uint8_t>& file)
{
    // Everything after the 16-byte header: 4080 bytes, the body plus its zero padding, still
    // scrambled.
    std::vector<uint8_t> block(file.begin() + 16, file.end());
    // The second key's pass is undone before the first key's.
    IceScrambler::descrambleData(IceScrambler::kKeySaveSecond, block);
    IceScrambler::descrambleData(IceScrambler::kKeySaveFirst, block);
    return block;
}
} // namespace

TEST(SaveFileWriter, ChecksumFoldsTheCarryIntoBitZero)
{
    // An empty body sums to 0.
    EXPECT_EQ(datagen::saveChecksum({}), 0);
    const std::vector<uint8_t> small = {1, 2, 3, 250};
    // 1 + 2 + 3 + 250 = 256 never passes bit 15, so the fold does nothing and the plain sum is the
    // result.
    EXPECT_EQ(datagen::saveChecksum(small), 256);
    // 258 bytes of 0xFF sum to 0x101FE; each carry out of bit 15 is OR-ed, not added, into bit 0.
    std::vector<uint8_t> ones(258, 0xFF);
    // Reference fold applied after every byte rather than once at the end: 257 bytes of 0xFF reach
    // exactly 0xFFFF, then the 258th carries out of bit 15 and the fold leaves 0x00FF.
    uint32_t expected = 0;
    for (uint8_t b : ones)
    {
        expected += b;
        expected = (expected | (expected >> 16)) & 0xFFFF;
    }
    EXPECT_EQ(datagen::saveChecksum(ones), expected);
    std::vector<uint8_t> wrap(300, 0xFF);
    // 300 bytes of 0xFF carry out of bit 15 more than once; only the 16-bit range is asserted
    // here, not a value.
    EXPECT_LE(datagen::saveChecksum(wrap), 0xFFFF);
}

TEST(SaveFileWriter, AValidFileHoldsItsHeaderAndTheScrambledBody)
{
    // One row per save kind. The size word differs from the body length in both rows (344 against
    // 248, 1060 against 1072), so it is checked as its own constant.
    struct Case
    {
        SaveKind kind;
        const char* magic;
        uint32_t version;
        uint32_t size;
        size_t bodyLength;
    };
    for (const Case& c :
         {Case{SaveKind::System, "SYS ", 1, 344, 248}, Case{SaveKind::Game, "GAME", 0, 1060, 1072}})
    {
        const std::vector<uint8_t> body = countingBody(c.bodyLength);
        const std::vector<uint8_t> file = datagen::writeSaveFile({c.kind, body});
        // The file length is 4096 for both body lengths.
        ASSERT_EQ(file.size(), 4096u);
        IceByteReader in(file);
        // Compared as four raw bytes; the system magic ends in a space.
        EXPECT_EQ(std::string(file.begin(), file.begin() + 4), c.magic);
        EXPECT_EQ(in.readU32At(4), c.version);
        EXPECT_EQ(in.readU32At(8), c.size);
        const std::vector<uint8_t> block = plainBlock(file);
        EXPECT_TRUE(std::equal(body.begin(), body.end(), block.begin()));
        // Every byte after the body, up to the end of the 4080-byte block, is zero.
        EXPECT_TRUE(std::all_of(block.begin() + c.bodyLength, block.end(), [](uint8_t b) { return b == 0; }));
        // The checksum at 12 covers only the plain body, c.bodyLength bytes.
        EXPECT_EQ(in.readU16At(12), datagen::saveChecksum(std::span(block).first(c.bodyLength)));
        // The checksum at 14 covers the same number of bytes as stored in the file, still
        // scrambled, starting right after the header.
        EXPECT_EQ(in.readU16At(14), datagen::saveChecksum(std::span(file).subspan(16, c.bodyLength)));
    }
}

TEST(SaveFileWriter, EachDamageBreaksOnlyItsOwnPart)
{
    const std::vector<uint8_t> body = countingBody(248);
    const std::vector<uint8_t> good = datagen::writeSaveFile({SaveKind::System, body});
    // Each damaged file is built from the same System body as `good`, so any difference comes from
    // the damage alone.
    auto make = [&](SaveDamage damage) {
        return datagen::writeSaveFile({SaveKind::System, body, -1, damage});
    };

    EXPECT_NE(make(SaveDamage::Magic)[0], good[0]);
    // Version damage gives 2 where the valid System file has 1; size damage on the next line gives
    // 345 where it has 344.
    EXPECT_EQ(IceByteReader(make(SaveDamage::Version)).readU32At(4), 2u);
    EXPECT_EQ(IceByteReader(make(SaveDamage::Size)).readU32At(8), 345u);
    // Truncation drops exactly one byte of the 4096.
    EXPECT_EQ(make(SaveDamage::Truncated).size(), 4095u);
    // All-zeros clears the header too, not only the body.
    EXPECT_EQ(make(SaveDamage::AllZeros), std::vector<uint8_t>(4096, 0));
    const std::vector<uint8_t> zero = make(SaveDamage::ZeroChecksums);
    // One 32-bit read at 12 covers both 16-bit checksums, so both are zero.
    EXPECT_EQ(IceByteReader(zero).readU32At(12), 0u);
    // The scrambled block is left as in the valid file.
    EXPECT_TRUE(std::equal(zero.begin() + 16, zero.end(), good.begin() + 16));

    // A changed plain byte keeps the header's checksums of the original body; a changed scrambled byte
    // breaks only the scrambled block.
    const std::vector<uint8_t> plain = make(SaveDamage::PlainByte);
    // Bytes 0 to 13 (magic, version, size and the plain checksum) match the valid file.
    EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + 14, good.begin()));
    // The checksum at 14 agrees with the damaged file's stored block, while the one at 12 is still
    // the valid file's.
    EXPECT_EQ(IceByteReader(plain).readU16At(14), datagen::saveChecksum(std::span(plain).subspan(16, 248)));
    EXPECT_NE(plainBlock(plain)[5], body[5]);
    const std::vector<uint8_t> scrambled = make(SaveDamage::ScrambledByte);
    // The whole header, both checksums included, is unchanged; only stored byte 5 of the block
    // differs.
    EXPECT_TRUE(std::equal(scrambled.begin(), scrambled.begin() + 16, good.begin()));
    EXPECT_NE(scrambled[16 + 5], good[16 + 5]);

    // A Game file with an empty body: its version word moves from 0 to 1.
    EXPECT_EQ(
        IceByteReader(datagen::writeSaveFile({SaveKind::Game, {}, -1, SaveDamage::Version})).readU32At(4),
        1u);
    // A System body of 249 bytes, one more than the 248 used above, gives an empty vector instead
    // of a file.
    EXPECT_TRUE(datagen::writeSaveFile({SaveKind::System, countingBody(249)}).empty());
}

// The text form of a play-through: the fields land where the game reads them, what no line sets stays as
// a new game of type 0 has it, and a bad line is refused with its number.
TEST(SaveFileWriter, APlayThroughFromItsTextFormFillsTheGameBody)
{
    struct Case
    {
        const char* text;
        uint8_t type, mode, lives;
        uint32_t score, flags;
        uint8_t stage, member, subWeapon2;
    };
    // The empty text gives the defaults: lives 4, stage 1, second sub-weapon 1, the rest 0.
    // "joined 1" and "joined 3" set flag bits 6 and 8 (0x140), and "flag 30" and "flag 0" add bits
    // 30 and 0 to them.
    const Case cases[] = {
        {"", 0, 0, 4, 0, 0, 1, 0, 1},
        {"# a casual play-through\nmode 1\nlives 255\n", 0, 1, 255, 0, 0, 1, 0, 1},
        {"type 2\nscore 4096\njoined 1\njoined 3\nstage 3\nmember 3\nsubweapon 2 4\n", 2, 0, 4, 4096,
         (1u << 6) | (1u << 8), 3, 3, 4},
        {"flag 30\njoined 1\nflag 0\n", 0, 0, 4, 0, (1u << 30) | (1u << 6) | 1u, 1, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::vector<uint8_t> file;
        std::string error;
        ASSERT_TRUE(datagen::gameSaveFromText(c.text, file, error)) << error;
        ASSERT_EQ(file.size(), 4096u);
        EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "GAME");
        const std::vector<uint8_t> block = plainBlock(file);
        IceByteReader body(block);
        // The format word of a game body is 1; the settings body below has 0.
        EXPECT_EQ(body.readU32At(0x000), 1u) << "the body's format";
        EXPECT_EQ(body.readU8At(0x004), c.type);
        EXPECT_EQ(body.readU8At(0x005), c.mode);
        EXPECT_EQ(body.readU8At(0x006), c.lives);
        EXPECT_EQ(body.readU32At(0x008), c.score);
        // Byte 0x10 is 1 in every case; no line of these texts sets it.
        EXPECT_EQ(body.readU8At(0x010), 1);
        EXPECT_EQ(body.readU8At(0x012), c.subWeapon2);
        EXPECT_EQ(body.readU32At(0x014), c.flags);
        // Per-stage records of 16 bytes from 0x20: stage 1 is read at 0x30, stage 3 at 0x50.
        EXPECT_EQ(body.readU32At(0x020 + 16 * c.stage), 1u) << "the current stage is reached";
        // Snapshots of 16 bytes from 0x228: stage 3's is at 0x258.
        EXPECT_EQ(body.readU32At(0x228 + 16 * c.stage), c.flags) << "and its snapshot holds the flags";
        EXPECT_EQ(body.readU8At(0x220), c.stage);
        EXPECT_EQ(body.readU8At(0x428), c.member);
        EXPECT_EQ(IceByteReader(file).readU16At(12), datagen::saveChecksum(std::span(block).first(1072)));
    }
    // Each text breaks one rule: lives 256 past the byte, lives with no value, mode 2, stages 0
    // and 11, joined 0 and 4, member 4, sub-weapon slot 4, a negative score, a second value after
    // type, flag bit 32, and a valid first line followed by an unknown word.
    for (const char* bad : {"lives 256\n", "lives\n", "mode 2\n", "stage 0\n", "stage 11\n", "joined 0\n",
                            "joined 4\n", "member 4\n", "subweapon 4 1\n", "score -1\n", "type 1 2\n", "flag 32\n",
                            "mode 1\nparty 2\n"})
    {
        std::vector<uint8_t> file;
        std::string error;
        EXPECT_FALSE(datagen::gameSaveFromText(bad, file, error)) << bad;
        EXPECT_NE(error.find("line "), std::string::npos) << bad << " gave: " << error;
    }
}

TEST(SaveFileWriter, SettingsFromTheirTextFormFillTheSystemBody)
{
    std::vector<uint8_t> file;
    std::string error;
    ASSERT_TRUE(datagen::settingsSaveFromText("", file, error)) << error;
    ASSERT_EQ(file.size(), 4096u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "SYS ");
    std::vector<uint8_t> block = plainBlock(file);
    // With no language line byte 0x91 is 0xFF, with no slot line byte 0xD8 is 0xFF, and with no
    // flag line the flag word at 0xE0 is 0.
    EXPECT_EQ(IceByteReader(block).readU8At(0x91), 0xFF) << "no line: the locale's language";
    EXPECT_EQ(IceByteReader(block).readU8At(0xD8), 0xFF) << "no line: no slot in use";
    EXPECT_EQ(IceByteReader(block).readU32At(0xE0), 0u);

    ASSERT_TRUE(datagen::settingsSaveFromText("# a comment\nscale 3\nbrightness 40\nvolume 70\noptionflag 1\n"
                                              "windowed 1\nlanguage 11\nslot 7\nflag 1\nflag 4\n"
                                              "padactions 8 7 6 5 4 3 2 1\n"
                                              "keys 80 0 1 2 3 4 5 6 7 8 9 10 11\n"
                                              "secondkeys 255 1 80 255 2 3 4 5 6 7 8 9 10\n"
                                              "calibration 47 255 0 1 2 3 4 5 6 7 8 9 10 11 12 13\n",
                                              file, error))
        << error;
    block = plainBlock(file);
    IceByteReader body(block);
    EXPECT_EQ(body.readU32At(0x00), 0u) << "the body's format";
    EXPECT_EQ(body.readU8At(0x04), 3);
    EXPECT_EQ(body.readU8At(0x06), 40);
    EXPECT_EQ(body.readU8At(0x07), 1);
    EXPECT_EQ(body.readU8At(0x15), 1);
    // The eight pad actions are bytes 0x18 to 0x1F in line order: 8 at 0x18, 1 at 0x1F.
    EXPECT_EQ(body.readU8At(0x18), 8);
    EXPECT_EQ(body.readU8At(0x1F), 1);
    // Thirteen 32-bit keys from 0x28: the first, 80, at 0x28 and the last, 11, at 0x58.
    EXPECT_EQ(body.readU32At(0x28), 80u);
    EXPECT_EQ(body.readU32At(0x28 + 4 * 12), 11u);
    // The second keys follow at 0x5C, also thirteen words: 255 first, 80 third at 0x64, 10 last at
    // 0x8C.
    EXPECT_EQ(body.readU32At(0x5C), 255u);
    EXPECT_EQ(body.readU32At(0x5C + 4 * 2), 80u);
    EXPECT_EQ(body.readU32At(0x5C + 4 * 12), 10u);
    EXPECT_EQ(body.readU8At(0x90), 70);
    EXPECT_EQ(body.readU8At(0x91), 11);
    // Sixteen calibration words from 0x98: 47 at 0x98, 255 at 0x9C, 13 at 0xD4.
    EXPECT_EQ(body.readU32At(0x98), 47u);
    EXPECT_EQ(body.readU32At(0x98 + 4), 255u);
    EXPECT_EQ(body.readU32At(0x98 + 4 * 15), 13u);
    EXPECT_EQ(body.readU8At(0xD8), 7);
    // "flag 1" and "flag 4" set bits 1 and 4: 2 + 16 = 0x12.
    EXPECT_EQ(body.readU32At(0xE0), 0x12u);
    EXPECT_EQ(IceByteReader(file).readU16At(12), datagen::saveChecksum(std::span(block).first(248)));

    // Out-of-range values (scale 4, brightness 101, language 12, slot 8, key 81, calibration 48),
    // lists of the wrong length or contents, a missing or extra value, and "mode", a word of the
    // game text only.
    for (const char* bad : {"scale 4\n", "brightness 101\n", "volume\n", "optionflag 2\n", "language 12\n",
                            "slot 8\n", "flag 32\n", "padactions 1 2 3 4 5 6 7\n", "padactions 1 2 3 4 5 6 7 9\n",
                            "keys 1 2 3 4 5 6 7 8 9 10 11 12 81\n", "secondkeys 0 1 1 1 1 1 1 1 1 1 1 1 1\n",
                            "calibration 48 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n", "windowed 1 1\n", "mode 1\n"})
    {
        // `file` and `error` carry over from the successful call; only the result and the "line "
        // mark are checked.
        EXPECT_FALSE(datagen::settingsSaveFromText(bad, file, error)) << bad;
        EXPECT_NE(error.find("line "), std::string::npos) << bad << " gave: " << error;
    }
}
