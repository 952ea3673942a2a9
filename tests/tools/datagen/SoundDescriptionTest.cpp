/*
 * Checks how a sound group description names its entries. A name of "0x" or "0X" followed by hex
 * digits is taken as the hash itself, and any other name is hashed with IceNameHash. Hashes named
 * in bank and song lines are read by the same rule and kept as references.
 */
#include "tools/datagen/lib/SoundDescription.h"

#include "engine/core/IceNameHash.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace
{
uint32_t hashOf(const datagen::SoundEntryDesc& entry)
{
    // Every entry alternative has a `hash` member, so one generic lambda reads it whatever the
    // kind.
    return std::visit([](const auto& d) { return d.hash; }, entry);
}

TEST(SoundDescription, ANameOfZeroXAndHexDigitsIsTheHashItselfAndAnyOtherNameIsHashed)
{
    std::vector<datagen::SoundEntryDesc> entries;
    std::string error;
    ASSERT_TRUE(datagen::parseSoundGroupDescription("tone 0x7A02ADBB 1 10 440 50\n"
                                                    "tone 0Xff 1 10 440 50\n"
                                                    "tone BGM_00_0 1 10 440 50\n"
                                                    "instruments 0x00000010 3 0x7A02ADBB 69\n"
                                                    "song 0x20 2 0x10 180 60/48\n",
                                                    entries, error))
        << error;
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(hashOf(entries[0]), 0x7A02ADBBu);
    // An uppercase prefix with lowercase digits is accepted: 0Xff is 0xFF.
    EXPECT_EQ(hashOf(entries[1]), 0xFFu);
    EXPECT_EQ(hashOf(entries[2]), IceNameHash("BGM_00_0"));
    const auto& bank = std::get<datagen::SoundInstrumentBankDesc>(entries[3]);
    EXPECT_EQ(bank.hash, 0x10u);
    ASSERT_EQ(bank.instruments.size(), 1u);
    ASSERT_EQ(bank.instruments[0].regions.size(), 1u);
    // The bank's region keeps the sound hash named in its line.
    EXPECT_EQ(bank.instruments[0].regions[0].soundHash, 0x7A02ADBBu);
    const auto& song = std::get<datagen::SoundSongDesc>(entries[4]);
    EXPECT_EQ(song.hash, 0x20u);
    // The song's third field, 0x10, is the bank's hash.
    EXPECT_EQ(song.instrumentBankHash, 0x10u);
}

TEST(SoundDescription, AHashNameThatIsNotOneToEightHexDigitsIsRefused)
{
    // Refused: a prefix with no digits, nine digits, the non-hex G, and "0x-1" as the sound hash
    // an instruments line refers to; "BANK" is an ordinary name and is hashed.
    for (const char* line : {"tone 0x 1 10 440 50", "tone 0x123456789 1 10 440 50", "tone 0xABCG 1 10 440 50",
                             "instruments BANK 3 0x-1 69"})
    {
        std::vector<datagen::SoundEntryDesc> entries;
        std::string error;
        EXPECT_FALSE(datagen::parseSoundGroupDescription(line, entries, error)) << line;
    }
}
} // namespace
