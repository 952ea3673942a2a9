// The data set's settings save, as the game's own loader reads it: the settings a first start writes, with the
// boss rush open, so a player who copies it beside the program finds BOSS RUSH on the title.

#include "game/framework/cSaveFile.h"
#include "game/framework/cSystemData.h"
#include "game/framework/cTaskBackup.h"
#include "tests/support/IceTestDataSet.h"
#include "tools/datagen/lib/IceDataGen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{
std::vector<uint8_t> dataSetSave(const std::string& name)
{
    const std::filesystem::path path =
        std::filesystem::path(IceTestDataSet::folder()) / IceDataGen::kSaveFolder / name;
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
} // namespace

TEST(cDataSetSettingsSave, ReadsAsTheFirstStartsSettingsWithTheBossRushOpen)
{
    const std::vector<uint8_t> file = dataSetSave(std::string("BossRushOpen/") + cTaskBackup::kSystemFileName);
    ASSERT_EQ(file.size(), cSaveFile::kFileSize) << "the data set holds Saves/BossRushOpen/SystemData.bin";
    std::vector<uint8_t> body;
    uint32_t version = 0;
    ASSERT_EQ(cSaveFile::check(cSaveFile::kSystem, file, body, version), cSaveFile::kResultOk);
    cSystemData loaded;
    ASSERT_TRUE(loaded.readSaveImage(body));
    EXPECT_FALSE(loaded.isDirty()) << "every value read as it stands: nothing was repaired";
    EXPECT_NE(loaded.getFlagBits() & 1u << cSystemData::kFlagUnlockAll, 0u) << "the boss rush is open";
    EXPECT_EQ(loaded.getCurrentSlot(), cSystemData::kNoSlot);
    EXPECT_FALSE(loaded.isLanguageChosen()) << "the language follows the locale";

    // Everything else is what a first start writes: the defaults, byte for byte.
    cSystemData first;
    first.setFlagBit(cSystemData::kFlagUnlockAll);
    std::vector<uint8_t> expected(cSystemData::kImageSize);
    ASSERT_TRUE(first.writeSaveImage(expected));
    std::vector<uint8_t> image(cSystemData::kImageSize);
    ASSERT_TRUE(loaded.writeSaveImage(image));
    for (size_t at = 0; at < cSystemData::kImageSize; ++at)
    {
        EXPECT_EQ(image[at], expected[at]) << "byte 0x" << std::hex << at;
    }
}
