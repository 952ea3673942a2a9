#include "game/event/cEvent01.h"
#include "game/framework/cSaveFile.h"

#include "game/framework/cGameData.h"
#include "game/player/cPlBase.h"
#include "tools/datagen/lib/SaveFileWriter.h"
#include "tests/support/IceTestDataSet.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using datagen::SaveDamage;
using datagen::SaveKind;

std::vector<uint8_t> pattern(size_t n, uint8_t seed)
{
    std::vector<uint8_t> body(n);
    for (size_t i = 0; i < n; ++i)
    {
        body[i] = static_cast<uint8_t>(seed + i * 13);
    }
    return body;
}
} // namespace

TEST(cSaveFile, ChecksumAgreesWithTheWriterOnLongRuns)
{
    for (size_t n : {0u, 1u, 248u, 1072u, 4080u})
    {
        const std::vector<uint8_t> bytes(n, 0xFF);
        EXPECT_EQ(cSaveFile::checksum(bytes), datagen::saveChecksum(bytes)) << n;
        const std::vector<uint8_t> mixed = pattern(n, 77);
        EXPECT_EQ(cSaveFile::checksum(mixed), datagen::saveChecksum(mixed)) << n;
    }
}

TEST(cSaveFile, BuildsByteForByteWhatTheWriterBuilds)
{
    const std::vector<uint8_t> system = pattern(248, 1);
    EXPECT_EQ(cSaveFile::build(cSaveFile::kSystem, system, false),
              datagen::writeSaveFile({SaveKind::System, system}));
    const std::vector<uint8_t> game = pattern(1072, 9);
    EXPECT_EQ(cSaveFile::build(cSaveFile::kGame, game, false),
              datagen::writeSaveFile({SaveKind::Game, game}));
    EXPECT_EQ(cSaveFile::build(cSaveFile::kSystem, system, true),
              datagen::writeSaveFile({SaveKind::System, system, -1, SaveDamage::ZeroChecksums}));
    EXPECT_TRUE(cSaveFile::build(cSaveFile::kSystem, pattern(249, 0), false).empty());
}

TEST(cSaveFile, EachDamageGivesItsCode)
{
    struct Case
    {
        SaveDamage damage;
        int32_t code;
    };
    const Case cases[] = {
        {SaveDamage::None, cSaveFile::kResultOk},
        {SaveDamage::Truncated, cSaveFile::kResultIoError},
        {SaveDamage::Magic, cSaveFile::kResultBadMagic},
        {SaveDamage::AllZeros, cSaveFile::kResultBadMagic},
        {SaveDamage::PlainByte, cSaveFile::kResultChecksum},
        {SaveDamage::ScrambledByte, cSaveFile::kResultChecksum},
        {SaveDamage::ZeroChecksums, cSaveFile::kResultChecksum},
        {SaveDamage::Version, cSaveFile::kResultVersion},
        {SaveDamage::Size, cSaveFile::kResultBadSize},
    };
    for (const auto& [kind, format] :
         {std::pair{SaveKind::System, &cSaveFile::kSystem}, std::pair{SaveKind::Game, &cSaveFile::kGame}})
    {
        const std::vector<uint8_t> body = pattern(format->bodyLength, 5);
        for (const Case& c : cases)
        {
            std::vector<uint8_t> out = {1, 2, 3};
            uint32_t version = 99;
            const std::vector<uint8_t> file = datagen::writeSaveFile({kind, body, -1, c.damage});
            EXPECT_EQ(cSaveFile::check(*format, file, out, version), c.code) << static_cast<int>(c.damage);
            if (c.code == cSaveFile::kResultOk)
            {
                EXPECT_EQ(out, body);
                EXPECT_EQ(version, format->version);
            }
            else
            {
                EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3})) << "a failed check hands nothing back";
                EXPECT_EQ(version, 99u);
            }
        }
    }
}

TEST(cSaveFile, LengthIsCheckedBeforeAnyHeaderFieldAndMagicBeforeVersion)
{
    std::vector<uint8_t> body;
    uint32_t version = 0;
    // A longer file with a valid start is still refused as a whole.
    std::vector<uint8_t> longer = datagen::writeSaveFile({SaveKind::System, pattern(248, 3)});
    longer.push_back(0);
    EXPECT_EQ(cSaveFile::check(cSaveFile::kSystem, longer, body, version), cSaveFile::kResultIoError);
    EXPECT_EQ(cSaveFile::check(cSaveFile::kSystem, {}, body, version), cSaveFile::kResultIoError);
    // A game file is not a system file.
    EXPECT_EQ(
        cSaveFile::check(cSaveFile::kSystem, datagen::writeSaveFile({SaveKind::Game, {}}), body, version),
        cSaveFile::kResultBadMagic);
    // Version 0 of the system file is still accepted; any version but 0 of a game file is not.
    EXPECT_EQ(cSaveFile::check(cSaveFile::kSystem, datagen::writeSaveFile({SaveKind::System, {}, 0}), body,
                               version),
              cSaveFile::kResultOk);
    EXPECT_EQ(version, 0u);
    EXPECT_EQ(cSaveFile::check(cSaveFile::kGame, datagen::writeSaveFile({SaveKind::Game, {}, 0xFFFFFFFF}),
                               body, version),
              cSaveFile::kResultVersion);
}

// The data set's save files, written by the writer from their text form, are read by the game as the
// play-throughs they describe, with nothing to repair: the stage-1 records the death and opening roads continue,
// and the records of the later stages. The stage-8 pair differs only in the party bits boss 9's death reads
// (none joined: Torhaven alone, who cuts it in two; all three joined: the normal death). A record holds no
// progress within stage 9 (its event keeps that), so the stage-9 record begins before the member battles.
TEST(cSaveFile, TheDataSetsSaveFilesReadBackAsTheirDescriptionsSay)
{
    struct Case
    {
        const char* description;
        int32_t lives;
        int32_t mode;
        /// The members available, one bit each, and the one in play.
        uint32_t party;
        int32_t member;
        bool openingSeen;
        int32_t gameType;
        bool chargeLearned;
        int32_t stage = 1;
    };
    for (const Case& c :
         {Case{"Casual.txt", cGameData::kUnlimitedLives, cGameData::kModeCasual, 0b0001, 0, true, 0, false},
          Case{"TwoMembers.txt", 4, 0, 0b0011, 0, true, 0, false},
          Case{"OneLife.txt", 1, 0, 0b0001, 0, true, 0, false},
          Case{"OpeningNotSeen.txt", 4, 0, 0b0001, 0, false, 0, false},
          // As a new game of the nightmare type begins: the first character away, the other three in the
          // party and the second in play.
          Case{"GameTypeOne.txt", 4, 0, 0b1110, 1, false, 1, false},
          Case{"OpeningSeen.txt", 4, 0, 0b0001, 0, true, 0, false},
          Case{"ChargeLearned.txt", 4, 0, 0b0001, 0, true, 0, true},
          Case{"GameTypeOneSeen.txt", 4, 0, 0b0000, 0, true, 1, false},
          Case{"Stage02.txt", 4, 0, 0b0101, 2, true, 0, false, 2},
          Case{"Stage03.txt", 4, 0, 0b0101, 0, true, 0, false, 3},
          Case{"Stage04.txt", 4, 0, 0b1101, 0, true, 0, false, 4},
          Case{"Stage05.txt", 4, 0, 0b0001, 0, true, 0, false, 5},
          Case{"Stage06.txt", 4, 0, 0b0101, 2, true, 0, false, 6},
          Case{"Stage07.txt", 4, 0, 0b0001, 0, true, 0, false, 7},
          Case{"Stage07Nightmare.txt", 4, 0, 0b1110, 0, true, 1, false, 7},
          Case{"Stage08.txt", 4, 0, 0b0001, 0, true, 0, false, 8},
          Case{"Stage08Party.txt", 4, 0, 0b1111, 0, true, 0, false, 8},
          Case{"Stage09.txt", 4, 0, 0b1110, 0, true, 1, false, 9}})
    {
        SCOPED_TRACE(c.description);
        std::ifstream in(IceTestDataSet::sources() + "saves/" + c.description);
        ASSERT_TRUE(in);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<uint8_t> file;
        std::string error;
        ASSERT_TRUE(datagen::gameSaveFromText(text, file, error)) << error;
        std::vector<uint8_t> body;
        uint32_t version = 99;
        ASSERT_EQ(cSaveFile::check(cSaveFile::kGame, file, body, version), cSaveFile::kResultOk);
        EXPECT_EQ(version, 0u);
        cGameData record;
        ASSERT_TRUE(record.readSaveImage(body));
        EXPECT_FALSE(record.isDirty()) << "no field was out of its range";
        EXPECT_EQ(record.getLives(), c.lives);
        EXPECT_EQ(record.getMode(), c.mode);
        for (int32_t m = 0; m < cGameData::kMemberCount; ++m)
        {
            EXPECT_EQ(record.isMemberAvailable(m), (c.party >> m & 1u) != 0) << "member " << m;
        }
        EXPECT_EQ(record.getCurrentMember(), c.member);
        EXPECT_EQ(record.isFlag(cEvent01::kFlagOpeningSeen), c.openingSeen);
        EXPECT_EQ(record.getGameType(), c.gameType);
        EXPECT_EQ(record.isFlag(cPlBase::kFlagCharge), c.chargeLearned);
        EXPECT_EQ(record.getCurrentStage(), c.stage);
        EXPECT_EQ(record.getStageWord(c.stage), 1u << cGameData::kStageReached);
        EXPECT_EQ(record.getStageSnapshot(c.stage), record.getFlags());
        EXPECT_EQ(record.getScore(), 0u);
    }
}
