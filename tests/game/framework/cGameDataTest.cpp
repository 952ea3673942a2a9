/*
 * Tests cGameData, the save record of one game: its fixed-size image, the reset values of
 * out-of-range fields on load, new games by type, maximums derived from flags, restarts and
 * copies. Records are filled through setters or progress() and written by imageOf(). They are then
 * read into a fresh record and compared field by field or byte by byte. Loading a clean image
 * leaves the dirty flag off, while a repair, a refused image, a copy or a real change sets it.
 */
#include "game/framework/cGameData.h"

#include "engine/core/IceByteReader.h"
#include "game/framework/sGameManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
std::vector<uint8_t> imageOf(const cGameData& data)
{
    // The 0xEE fill makes any byte the writer skips show up in the layout and round-trip checks.
    std::vector<uint8_t> image(cGameData::kImageSize, 0xEE);
    EXPECT_TRUE(data.writeSaveImage(image));
    return image;
}

void progress(cGameData& data)
{
    // The member life of 1 set at the end is later replaced by the loader with the full maximum.
    data.startNewGame(0, 1);
    data.setFlag(6);
    data.setFlag(12);
    data.setFlag(15);
    data.setFlag(30);
    // Bit 63 of stage 10 is the top bit of its 64-bit stage word.
    data.setStageFlag(3, 0);
    data.setStageFlag(10, 63);
    data.setStageSnapshot(4, 0xABCD0123u);
    data.setStage(4);
    data.setCurrentMember(2);
    data.setSubWeapon(0, 3);
    data.setSubWeapon(1, 4);
    data.setSubWeapon(3, 0);
    data.setLives(99);
    data.setScore(1'234'567);
    data.setPlayTime(216'000'000);
    data.setMemberLife(2, 1);
}
} // namespace

TEST(cGameData, ImageRoundTripsTheStoredFieldsAndRecomputesTheRest)
{
    cGameData saved;
    progress(saved);
    cGameData loaded;
    ASSERT_TRUE(loaded.readSaveImage(imageOf(saved)));
    EXPECT_FALSE(loaded.isDirty());
    EXPECT_EQ(loaded.getGameType(), 0);
    EXPECT_EQ(loaded.getMode(), 1);
    EXPECT_EQ(loaded.getLives(), 99);
    EXPECT_EQ(loaded.getScore(), 1'234'567u);
    EXPECT_EQ(loaded.getPlayTime(), 216'000'000u);
    EXPECT_EQ(loaded.getFlags(), saved.getFlags());
    EXPECT_EQ(loaded.getCurrentStage(), 4);
    EXPECT_EQ(loaded.getCurrentMember(), 2);
    for (int32_t s = 0; s < cGameData::kStageCount; ++s)
    {
        EXPECT_EQ(loaded.getStageWord(s), saved.getStageWord(s)) << s;
        EXPECT_EQ(loaded.getStageSnapshot(s), saved.getStageSnapshot(s)) << s;
    }
    EXPECT_EQ(loaded.getStageWord(10), uint64_t{1} << 63);
    const int32_t subWeapons[] = {3, 4, 1, 0};
    for (int32_t m = 0; m < 4; ++m)
    {
        EXPECT_EQ(loaded.getMember(m).subWeapon, subWeapons[m]);
        // One life-up: every member's max life + 2, and life refilled to it whatever it was when saved.
        EXPECT_EQ(loaded.getMember(m).maxLife, cGameData::baseMaxLife(m) + 2);
        EXPECT_EQ(loaded.getMember(m).life, loaded.getMember(m).maxLife);
    }
    EXPECT_EQ(loaded.getMaxWeaponPoints(), 50) << "mode 1: 40 + one weapon-up";
    EXPECT_EQ(loaded.getWeaponPoints(), 10);
    // The saved and loaded images are byte-equal even though member 2's life changed on load, so
    // the lives are not part of the image.
    EXPECT_EQ(imageOf(loaded), imageOf(saved));

    cGameData empty;
    cGameData emptyLoaded;
    ASSERT_TRUE(emptyLoaded.readSaveImage(imageOf(empty)));
    EXPECT_TRUE(emptyLoaded.isEmpty());
    EXPECT_EQ(emptyLoaded.getCurrentStage(), cGameData::kNoStage);
}

TEST(cGameData, ImageLayout)
{
    cGameData data;
    progress(data);
    const std::vector<uint8_t> image = imageOf(data);
    IceByteReader in(image);
    // Traced from progress(): format word 1 at 0, type and mode at 4 and 5, lives at 6, score and
    // play time as words at 8 and 0xC, and the first two members' sub-weapons at 0x10 and 0x11.
    EXPECT_EQ(in.readU32At(0x000), 1u);
    EXPECT_EQ(image[0x004], 0);
    EXPECT_EQ(image[0x005], 1);
    EXPECT_EQ(image[0x006], 99);
    EXPECT_EQ(in.readU32At(0x008), 1'234'567u);
    EXPECT_EQ(in.readU32At(0x00C), 216'000'000u);
    EXPECT_EQ(image[0x010], 3);
    EXPECT_EQ(image[0x011], 4);
    EXPECT_EQ(in.readU32At(0x014), data.getFlags());
    EXPECT_EQ(in.readU32At(0x020 + 16 * 3), 1u);
    EXPECT_EQ(in.readU32At(0x028 + 16 * 10), 0x80000000u);
    // Current stage 4, its snapshot slot and current member 2 follow. Bytes 0x007 and 0x42F are
    // written as zero despite the fill.
    EXPECT_EQ(image[0x220], 4);
    EXPECT_EQ(in.readU32At(0x228 + 16 * 4), 0xABCD0123u);
    EXPECT_EQ(image[0x428], 2);
    EXPECT_EQ(image[0x007], 0);
    EXPECT_EQ(image[0x42F], 0);
}

TEST(cGameData, RefusedFormatWordLeavesAnEmptyDirtySlot)
{
    cGameData data;
    progress(data);
    std::vector<uint8_t> image = imageOf(data);
    // Clearing the first byte of the format word makes the loader refuse the image. The record is
    // reset to empty and marked dirty rather than keeping the progress.
    image[0] = 0;
    ASSERT_FALSE(data.readSaveImage(image));
    EXPECT_TRUE(data.isEmpty());
    EXPECT_TRUE(data.isDirty());
    EXPECT_EQ(data.getScore(), 0u);
}

TEST(cGameData, EachOutOfRangeFieldTakesItsResetValue)
{
    struct Case
    {
        const char* name;
        size_t at;
        uint32_t value;
        std::function<int64_t(const cGameData&)> field;
        int64_t expected;
    };
    // Each case writes one bad value into a valid type 1, mode 0 image with score 500. From the
    // rows: type 3 resets to 2, mode 2 to 0, and lives 101 or 254 to 4. Stages 0, 11 and 200 read
    // as 12, and member 4 reads as 255.
    const Case cases[] = {
        {"type", 0x004, 3, &cGameData::getGameType, 2},
        {"mode", 0x005, 2, &cGameData::getMode, 0},
        {"lives", 0x006, 101, [](const cGameData& d) { return d.getLives(); }, 4},
        {"lives 254", 0x006, 254, [](const cGameData& d) { return d.getLives(); }, 4},
        {"score", 0x008, 10'000'000, [](const cGameData& d) { return d.getScore(); }, 0},
        {"play time", 0x00C, 216'000'001, [](const cGameData& d) { return d.getPlayTime(); }, 0},
        {"Torhaven's sub-weapon", 0x010, 4, [](const cGameData& d) { return d.getMember(0).subWeapon; }, 0},
        {"Vekkel's sub-weapon", 0x013, 2, [](const cGameData& d) { return d.getMember(3).subWeapon; }, 0},
        {"stage 11", 0x220, 11, &cGameData::getCurrentStage, 12},
        {"stage 0", 0x220, 0, &cGameData::getCurrentStage, 12},
        {"stage 200", 0x220, 200, &cGameData::getCurrentStage, 12},
        {"member", 0x428, 4, &cGameData::getCurrentMember, 255},
    };
    for (const Case& c : cases)
    {
        cGameData source;
        source.startNewGame(1, 0);
        source.setScore(500);
        std::vector<uint8_t> image = imageOf(source);
        // Values above 0xFF are written as four bytes, low byte first, so 10,000,000 fills 0x008
        // to 0x00B.
        for (size_t i = 0; i < (c.value > 0xFF ? 4u : 1u); ++i)
        {
            image[c.at + i] = static_cast<uint8_t>(c.value >> (8 * i));
        }
        cGameData loaded;
        ASSERT_TRUE(loaded.readSaveImage(image)) << c.name;
        EXPECT_EQ(c.field(loaded), c.expected) << c.name;
        EXPECT_TRUE(loaded.isDirty()) << c.name;
        if (c.at != 0x008)
        {
            EXPECT_EQ(loaded.getScore(), 500u) << c.name << ": the other fields still load";
        }
    }
}

TEST(cGameData, NewGamesByType)
{
    cGameData data;
    // Type 0 starts at stage 1 with only member 0 available and 5 weapon points. Flag 7 then makes
    // member 2 available, while index 4 never is.
    data.startNewGame(0, 0);
    EXPECT_TRUE(data.isDirty());
    EXPECT_EQ(data.getCurrentMember(), 0);
    EXPECT_EQ(data.getCurrentStage(), 1);
    EXPECT_EQ(data.getStageWord(1), 1u);
    EXPECT_TRUE(data.isMemberAvailable(0));
    for (int32_t m = 1; m < 4; ++m)
    {
        EXPECT_FALSE(data.isMemberAvailable(m)) << m;
    }
    data.setFlag(7);
    EXPECT_TRUE(data.isMemberAvailable(2));
    EXPECT_FALSE(data.isMemberAvailable(4));
    EXPECT_EQ(data.getWeaponPoints(), 5);

    // Type 1 leaves member 0 out, starts on member 1 with 10 weapon points and takes the snapshot
    // for stage 1 at once.
    data.startNewGame(1, 1);
    EXPECT_FALSE(data.isMemberAvailable(0));
    EXPECT_EQ(data.getCurrentMember(), 1);
    EXPECT_EQ(data.getWeaponPoints(), 10);
    EXPECT_EQ(data.getStageSnapshot(1), data.getFlags());
    // Type 1: the party is wiped only when members 1-3 all have no life.
    data.setMemberLife(1, 0);
    data.setMemberLife(2, 0);
    EXPECT_FALSE(data.isPartyWiped());
    data.setMemberLife(3, 0);
    EXPECT_TRUE(data.isPartyWiped());

    data.startNewGame(2, 0);
    EXPECT_EQ(data.getFlags() & cGameData::kFlagsTypeTwo, cGameData::kFlagsTypeTwo);
    for (int32_t m = 0; m < 4; ++m)
    {
        EXPECT_EQ(data.getMember(m).subWeapon, 1);
    }
}

TEST(cGameData, ForcedWipeFlagOfTheRunCountsAsAWipedParty)
{
    sGameManager::create();
    cGameData data;
    data.startNewGame(0, 0);
    EXPECT_FALSE(data.isPartyWiped());
    // The run flag on the game manager counts as a wipe even though every member here has life.
    sGameManager::instance()->setRunFlags(sGameManager::kRunFlagPartyWiped);
    EXPECT_TRUE(data.isPartyWiped());
    sGameManager::destroy();
}

TEST(cGameData, LifeUpsRaiseEveryMaximum)
{
    cGameData data;
    // Flags 12 to 14 are three life-ups, each adding 2 to every maximum. recalcMaxLife refills
    // life to the new maximums.
    data.setFlag(12);
    data.setFlag(13);
    data.setFlag(14);
    data.recalcMaxLife();
    const int32_t expected[] = {18, 16, 12, 14};
    for (int32_t m = 0; m < 4; ++m)
    {
        EXPECT_EQ(data.getMember(m).maxLife, expected[m]);
        EXPECT_EQ(data.getMember(m).life, expected[m]);
    }
    data.setFlag(16);
    data.recalcWeaponPoints(0, true);
    EXPECT_EQ(data.getMaxWeaponPoints(), 40);
    data.recalcWeaponPoints(1, false);
    EXPECT_EQ(data.getMaxWeaponPoints(), 50);
    EXPECT_EQ(data.getWeaponPoints(), 10);
}

TEST(cGameData, RestartFromStageForgetsThatStageAndLaterOnes)
{
    cGameData data;
    data.startNewGame(0, 0);
    for (int32_t s = 1; s <= 10; ++s)
    {
        data.setStageFlag(s, 0);
        data.setStageFlag(s, 1);
    }
    data.setStageSnapshot(3, 0x40u);
    data.setFlag(12);
    data.setDirty(false);
    // Stage words 1 and 2 keep their value of 3, while stages 3 to 10 are cleared. The flags come
    // from stage 3's snapshot, and the maximum life is recomputed from them, back to 12 for member
    // 0.
    data.restartFromStage(3);
    EXPECT_EQ(data.getStageWord(1), 3u);
    EXPECT_EQ(data.getStageWord(2), 3u);
    for (int32_t s = 3; s <= 10; ++s)
    {
        EXPECT_EQ(data.getStageWord(s), 0u) << s;
    }
    EXPECT_EQ(data.getFlags(), 0x40u);
    EXPECT_EQ(data.getMember(0).maxLife, 12) << "the snapshot had no life-up";
    EXPECT_TRUE(data.isDirty());

    // Stages outside 0-10 are not ones the record knows: nothing changes.
    cGameData other;
    other.startNewGame(0, 0);
    other.setDirty(false);
    for (int32_t stage : {11, 12, -1, 1000})
    {
        other.restartFromStage(stage);
        EXPECT_EQ(other.getStageWord(1), 1u) << stage;
        EXPECT_FALSE(other.isDirty()) << stage;
    }
}

TEST(cGameData, StageSettersIgnoreStagesOutsideOneToTen)
{
    cGameData data;
    // Stages 0 and 11 and flag bit 64 are refused without marking the record dirty. Out-of-range
    // stage words read 0.
    data.setStage(0);
    data.setStage(11);
    data.setStageFlag(0, 1);
    data.setStageFlag(11, 1);
    data.setStageFlag(3, 64);
    EXPECT_FALSE(data.isDirty());
    EXPECT_EQ(data.getCurrentStage(), 12);
    data.setStage(10);
    EXPECT_EQ(data.getCurrentStage(), 10);
    EXPECT_EQ(data.getStageWord(-5), 0u);
    EXPECT_EQ(data.getStageWord(11), 0u);
}

TEST(cGameData, TheStyleIsCasualOrTheRulesWithAStockAndMarksTheRecordOnlyWhenItChanges)
{
    cGameData data;
    data.setMode(0);
    EXPECT_FALSE(data.isDirty());
    data.setMode(cGameData::kModeCasual);
    EXPECT_TRUE(data.isDirty());
    EXPECT_EQ(data.getMode(), 1);
    data.setMode(7);
    EXPECT_EQ(data.getMode(), 0) << "any other value reads the rules with a stock";
}

TEST(cGameData, TheCasualStyleStockIsKeptAsStoredAndSurvivesTheImage)
{
    cGameData record;
    record.startNewGame(0, cGameData::kModeCasual);
    // In casual mode a stock of 200 is held at kMaxLives, while kUnlimitedLives is kept and loads
    // back without counting as a repair.
    record.setLives(200);
    EXPECT_EQ(record.getLives(), cGameData::kMaxLives);
    record.setLives(cGameData::kUnlimitedLives);
    EXPECT_EQ(record.getLives(), cGameData::kUnlimitedLives);
    cGameData loaded;
    ASSERT_TRUE(loaded.readSaveImage(imageOf(record)));
    EXPECT_EQ(loaded.getLives(), cGameData::kUnlimitedLives);
    EXPECT_FALSE(loaded.isDirty());
}

TEST(cGameData, CopyTakesEveryFieldButDirtyThenMarksDirty)
{
    cGameData source;
    progress(source);
    source.setDirty(false);
    cGameData copy;
    // The derived weapon points and member life are copied too. Only the copy is marked dirty.
    copy.copyFrom(source);
    EXPECT_TRUE(copy.isDirty());
    EXPECT_FALSE(source.isDirty());
    EXPECT_EQ(imageOf(copy), imageOf(source));
    EXPECT_EQ(copy.getMember(2).life, 1);
    EXPECT_EQ(copy.getWeaponPoints(), source.getWeaponPoints());
    EXPECT_EQ(copy.getMaxWeaponPoints(), source.getMaxWeaponPoints());
}

TEST(cGameData, BossRushRecord)
{
    cGameData data;
    // The boss rush record starts at stage 10 on member 0 with 1 life and 30 of 30 weapon points.
    // Its fixed flags include kFlagsTypeTwo.
    data.startBossRush(1, true);
    EXPECT_EQ(data.getCurrentStage(), 10);
    EXPECT_EQ(data.getCurrentMember(), 0);
    EXPECT_EQ(data.getLives(), 1);
    EXPECT_EQ(data.getMaxWeaponPoints(), 30);
    EXPECT_EQ(data.getWeaponPoints(), 30);
    EXPECT_EQ(data.getFlags(), 0x1C0u | cGameData::kFlagsTypeTwo);
    EXPECT_EQ(data.getMember(1).subWeapon, 0);
}
