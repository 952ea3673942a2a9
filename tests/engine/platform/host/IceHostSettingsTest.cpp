/*
 * Tests IceHostSettings, a name=value text file of 32-bit values read with load, changed in memory
 * with writeDword or writeInt, and written back with save. Each test works in a temporary folder,
 * and one redirects HOME and XDG_DATA_HOME through IceEnvironmentScope to check where defaultPath
 * puts the file. The saved text is compared byte for byte, which pins the accepted value range,
 * the name rules, the order of entries and what a failed save leaves behind.
 */
#include "engine/platform/host/IceHostSettings.h"

#include "engine/platform/host/IceHostPaths.h"
#include "tests/support/IceTempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace
{
using namespace std::string_literals;

// Binary mode keeps '\r' and embedded zero bytes exactly as given, which the skipped-lines test
// relies on.
void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// One environment variable set (or removed, for none) while the scope lasts; the old value comes back.
class IceEnvironmentScope
{
public:
    IceEnvironmentScope(const char* name, const std::optional<std::string>& value) : mName(name)
    {
        if (const char* old = std::getenv(name))
        {
            mOld = old;
        }
        put(value);
    }
    ~IceEnvironmentScope() { put(mOld); }
    // Copying is deleted so the old value is restored exactly once.
    IceEnvironmentScope(const IceEnvironmentScope&) = delete;
    IceEnvironmentScope& operator=(const IceEnvironmentScope&) = delete;

private:
    void put(const std::optional<std::string>& value) const
    {
        if (value)
        {
            // setenv and unsetenv are POSIX calls; the final 1 overwrites any value already set.
            setenv(mName, value->c_str(), 1);
        }
        else
        {
            unsetenv(mName);
        }
    }

    // Only the pointer is kept, so the name must outlive the scope; every caller passes a string
    // literal.
    const char* mName;
    std::optional<std::string> mOld;
};

// XDG_DATA_HOME empty or relative counts as unset: the settings folder goes under ~/.local/share, never at
// the root or under the current folder; an absolute one is taken as it stands.
TEST(IceHostSettings, TheSettingsFolderFollowsTheXdgRule)
{
    IceTempFolder home;
    // HOME points at the temporary folder, so every default path below lands inside it.
    const IceEnvironmentScope homeScope("HOME", home.path());
    const std::string program = IceHostExecutableName();
    const std::string underHome = home.path() + "/.local/share/Morv/" + program + "/settings.txt";
    const std::string absolute = home.file("data");
    struct Case
    {
        std::optional<std::string> dataHome;
        std::string path;
    };
    const Case cases[] = {
        {std::nullopt, underHome},
        {"", underHome},
        {"relative/share", underHome},
        {absolute, absolute + "/Morv/" + program + "/settings.txt"},
    };
    for (const Case& c : cases)
    {
        // Declared inside the loop so each case's XDG_DATA_HOME is restored before the next one is
        // set.
        const IceEnvironmentScope dataScope("XDG_DATA_HOME", c.dataHome);
        EXPECT_EQ(IceHostSettings::defaultPath(), c.path) << c.dataHome.value_or("(unset)");
        // defaultPath must create the folder it names, not only return the path.
        EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(c.path).parent_path()));
    }
    // No folder named relative may appear in the current folder, so the relative value was never
    // used.
    EXPECT_FALSE(std::filesystem::exists("relative"));
}

TEST(IceHostSettings, ValuesSurviveASaveAndLoad)
{
    IceTempFolder folder;
    IceHostSettings settings(folder.file("settings.txt"));
    ASSERT_TRUE(settings.load());
    // -40 is stored as its 32-bit pattern 4294967256; the second write to WinPosY replaces the
    // first rather than adding a line.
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
    // A missing file is not an error; it loads as empty.
    EXPECT_TRUE(settings.load());
    uint32_t value = 0;
    EXPECT_FALSE(settings.readDword("WinPosX", value));
}

TEST(IceHostSettings, NegativeValuesAreWrittenWithTheirSign)
{
    IceTempFolder folder;
    IceHostSettings settings(folder.file("settings.txt"));
    ASSERT_TRUE(settings.writeInt("WinPosX", -40));
    ASSERT_TRUE(settings.writeInt("WinPosY", 40));
    ASSERT_TRUE(settings.writeInt("WinWidth", INT32_MIN));
    ASSERT_TRUE(settings.save());
    EXPECT_EQ(readText(settings.path()), "WinPosX=-40\nWinPosY=40\nWinWidth=-2147483648\n");

    IceHostSettings again(settings.path());
    ASSERT_TRUE(again.load());
    int32_t value = 0;
    ASSERT_TRUE(again.readInt("WinPosX", value));
    EXPECT_EQ(value, -40);
    ASSERT_TRUE(again.readInt("WinWidth", value));
    EXPECT_EQ(value, INT32_MIN);
    uint32_t bits = 0;
    // readDword accepts the signed text and returns its bit pattern.
    ASSERT_TRUE(again.readDword("WinPosX", bits));
    EXPECT_EQ(bits, static_cast<uint32_t>(-40));
}

TEST(IceHostSettings, LinesThatAreNotANameAndA32BitValueAreSkipped)
{
    IceTempFolder folder;
    const std::string path = folder.file("settings.txt");
    // Accepted values run from -2147483648 to 4294967295. A CR before the newline is accepted,
    // while an empty name, an empty value, an out-of-range number, -0, a plus sign, trailing text,
    // a missing '=', a zero byte or a bare CR inside the line drops the whole line. The last line
    // needs no newline.
    writeText(path, ("Good=7\r\n=5\nNoValue=\nNegative=-1\nTooBig=4294967296\nTooSmall=-2147483649\n"
                     "MinusZero=-0\nPlus=+3\nTrailing=12x\nno equals\nNul\0Name=3\nCr\rInside=4\n"
                     "Last=4294967295"s));
    IceHostSettings settings(path);
    ASSERT_TRUE(settings.load());
    uint32_t value = 0;
    ASSERT_TRUE(settings.readDword("Good", value));
    EXPECT_EQ(value, 7u);
    ASSERT_TRUE(settings.readDword("Last", value));
    EXPECT_EQ(value, 4294967295u);
    int32_t signedValue = 0;
    ASSERT_TRUE(settings.readInt("Negative", signedValue));
    EXPECT_EQ(signedValue, -1);
    for (const std::string name : {"", "NoValue", "TooBig", "TooSmall", "MinusZero", "Plus", "Trailing",
                                   "no equals", "Nul", "Cr\rInside"})
    {
        EXPECT_FALSE(settings.readDword(name, value)) << name;
    }
    EXPECT_FALSE(settings.readDword(std::string("Nul\0Name", 8), value));

    // What was taken saves back exactly as it was read.
    ASSERT_TRUE(settings.save());
    // Entries come back in name order (Good, Last, Negative), not in file order and without the
    // CR, and a second load and save leaves the text unchanged.
    EXPECT_EQ(readText(path), "Good=7\nLast=4294967295\nNegative=-1\n");
    IceHostSettings again(path);
    ASSERT_TRUE(again.load());
    ASSERT_TRUE(again.save());
    EXPECT_EQ(readText(path), "Good=7\nLast=4294967295\nNegative=-1\n");
}

TEST(IceHostSettings, NamesThatWouldBreakTheFileAreRefused)
{
    // The path is never opened because nothing is saved.
    IceHostSettings settings("unused");
    // Both writers refuse an empty name and names holding '=', LF, CR or a zero byte.
    for (const std::string& name : {std::string(), std::string("A=B"), std::string("Two\nLines"),
                                   std::string("Cr\r"), std::string("Nul\0", 4)})
    {
        EXPECT_FALSE(settings.writeDword(name, 1)) << name;
        EXPECT_FALSE(settings.writeInt(name, -1)) << name;
    }
}

TEST(IceHostSettings, AFailedSaveLeavesWhatWasThereAndSaysWhy)
{
    IceTempFolder folder;
    // A folder where the file should be: the new file can never replace it.
    const std::string path = folder.file("settings.txt");
    std::filesystem::create_directory(path);
    writeText(path + "/kept", "x");
    IceHostSettings settings(path);
    ASSERT_TRUE(settings.writeDword("WinPosX", 9));
    std::string error;
    // save reports failure through its optional error pointer with a non-empty message.
    EXPECT_FALSE(settings.save(&error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readText(path + "/kept"), "x");
    // Only the blocking folder may remain in the temporary folder, so no temporary file from the
    // save is left.
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1) << "a temporary file was left behind";

    // A folder that does not exist cannot take the temporary file either.
    IceHostSettings nowhere(folder.file("missing/settings.txt"));
    ASSERT_TRUE(nowhere.writeDword("WinPosX", 9));
    EXPECT_FALSE(nowhere.save(&error));
    // Unlike defaultPath, save does not create a missing parent folder.
    EXPECT_FALSE(std::filesystem::exists(folder.file("missing")));
}
} // namespace
