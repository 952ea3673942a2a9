#include "engine/platform/host/IceHostSettings.h"

#include "tests/support/IceTempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(IceHostSettings, ValuesSurviveASaveAndLoad)
{
    IceTempFolder folder;
    IceHostSettings settings(folder.file("settings.txt"));
    ASSERT_TRUE(settings.load());
    ASSERT_TRUE(settings.writeDword("WinPosX", static_cast<uint32_t>(-40)));
    ASSERT_TRUE(settings.writeDword("WinPosY", 120));
    ASSERT_TRUE(settings.writeDword("WinPosY", 121));
    ASSERT_TRUE(settings.save());

    IceHostSettings again(settings.path());
    ASSERT_TRUE(again.load());
    uint32_t value = 0;
    ASSERT_TRUE(again.readDword("WinPosX", value));
    EXPECT_EQ(static_cast<int32_t>(value), -40);
    ASSERT_TRUE(again.readDword("WinPosY", value));
    EXPECT_EQ(value, 121u);
    EXPECT_FALSE(again.readDword("WinSizeX", value));
    EXPECT_EQ(readText(settings.path()), "WinPosX=4294967256\nWinPosY=121\n");
}

TEST(IceHostSettings, AMissingFileHoldsNoValues)
{
    IceTempFolder folder;
    IceHostSettings settings(folder.file("absent.txt"));
    EXPECT_TRUE(settings.load());
    uint32_t value = 0;
    EXPECT_FALSE(settings.readDword("WinPosX", value));
}

TEST(IceHostSettings, LinesThatAreNotANameAndA32BitValueAreSkipped)
{
    IceTempFolder folder;
    const std::string path = folder.file("settings.txt");
    writeText(
        path,
        "Good=7\r\n=5\nNoValue=\nNegative=-1\nTooBig=4294967296\nTrailing=12x\nno equals\nLast=4294967295");
    IceHostSettings settings(path);
    ASSERT_TRUE(settings.load());
    uint32_t value = 0;
    ASSERT_TRUE(settings.readDword("Good", value));
    EXPECT_EQ(value, 7u);
    ASSERT_TRUE(settings.readDword("Last", value));
    EXPECT_EQ(value, 4294967295u);
    for (const char* name : {"", "NoValue", "Negative", "TooBig", "Trailing", "no equals"})
    {
        EXPECT_FALSE(settings.readDword(name, value)) << name;
    }
}

TEST(IceHostSettings, NamesThatWouldBreakTheFileAreRefused)
{
    IceHostSettings settings("unused");
    for (const char* name : {"", "A=B", "Two\nLines", "Cr\r"})
    {
        EXPECT_FALSE(settings.writeDword(name, 1)) << name;
    }
}

TEST(IceHostSettings, AFailedSaveLeavesTheOldFile)
{
    IceTempFolder folder;
    const std::string path = folder.file("settings.txt");
    writeText(path, "WinPosX=3\n");
    // The temporary file goes beside the settings file; a folder in its place makes the write fail.
    std::filesystem::create_directory(path + ".tmp");
    std::filesystem::create_directory(path + ".tmp/blocker");
    IceHostSettings settings(path);
    ASSERT_TRUE(settings.load());
    ASSERT_TRUE(settings.writeDword("WinPosX", 9));
    EXPECT_FALSE(settings.save());
    EXPECT_EQ(readText(path), "WinPosX=3\n");
}
} // namespace
