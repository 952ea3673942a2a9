/*
 * Checks how IceFile turns a name and an area into a path, and how it reads and writes real files
 * in a temporary folder. Every test starts from fixed roots set by the fixture and cleared
 * afterwards. Results are inspected with plain streams and a folder listing. A write is expected
 * to reach the named file only through a successful close. Before that, on a failed close, on
 * destruction or on a reopen, the old file stays and no other entry is left beside it.
 */
#include "engine/platform/IceFile.h"

#include "engine/platform/IceMD5.h"
#include "tests/support/IceTempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <vector>

namespace
{
class IceFileTest : public ::testing::Test
{
protected:
    // The first argument is the data root and the second the executable folder, as the expected
    // paths in the mapping test show.
    void SetUp() override { IceFile::setBasePaths("/game/Data", "/game/bin"); }
    // Clearing both roots keeps one test's roots from reaching the next.
    void TearDown() override { IceFile::setBasePaths({}, {}); }
};

// Reads the whole file as raw bytes; a file that cannot be opened reads as an empty string.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const std::string& path, const std::string& bytes)
{
    // The stream is a temporary, so it truncates, writes and closes within this one statement.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Lists bare file names in the directory iterator's order, which is unspecified; the tests compare
// only against single-entry lists, where order cannot matter.
std::vector<std::string> folderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        names.push_back(entry.path().filename().string());
    }
    return names;
}
} // namespace

TEST_F(IceFileTest, MapsNamesOfEachAreaToTheirPaths)
{
    struct Case
    {
        const char* name;
        int32_t area;
        std::string path;
    };
    // Names in the path area pass through unchanged, relative or absolute. The Addon prefix takes
    // the pack name up to the second colon and keeps every later colon of the file part, so
    // "Addon:pack:sub/x:y" maps through hashDataName("DataAddon/pack/sub/x:y").
    const Case cases[] = {
        {"save/a.bin", IceFile::kAreaPath, "save/a.bin"},
        {"/abs/a.bin", IceFile::kAreaPath, "/abs/a.bin"},
        {"SystemData.bin", IceFile::kAreaExecutable, "/game/bin/SystemData.bin"},
        {"Fade.osb", IceFile::kAreaData, "/game/Data/" + hashDataName("Fade.osb")},
        {"Patch:Fade.osb", IceFile::kAreaData, "/game/Data/" + hashDataName("Patch/Fade.osb")},
        {"Addon:pack:file.osb", IceFile::kAreaData, "/game/Data/" + hashDataName("DataAddon/pack/file.osb")},
        {"Addon:pack:sub/x:y", IceFile::kAreaData, "/game/Data/" + hashDataName("DataAddon/pack/sub/x:y")},
        // Only the start of a name is a prefix.
        {"Fade.Patch:osb", IceFile::kAreaData, "/game/Data/" + hashDataName("Fade.Patch:osb")},
    };
    for (const Case& c : cases)
    {
        std::string path;
        ASSERT_TRUE(IceFile::resolvePath(c.name, c.area, path)) << c.name;
        EXPECT_EQ(path, c.path) << c.name;
    }
}

TEST_F(IceFileTest, RefusesMalformedNamesAndUnknownAreas)
{
    struct Case
    {
        const char* name;
        int32_t area;
    };
    // Addon names need a non-empty pack and a non-empty file after it. Areas other than the three
    // named ones are refused. An empty name is refused even in areas that join no data root.
    const Case cases[] = {
        {"Addon:", IceFile::kAreaData},
        {"Addon:pack", IceFile::kAreaData},
        {"Addon:pack:", IceFile::kAreaData},
        {"Addon::file.osb", IceFile::kAreaData},
        {"Fade.osb", 3},
        {"Fade.osb", -1},
        {"", IceFile::kAreaPath},
        {"", IceFile::kAreaExecutable},
    };
    for (const Case& c : cases)
    {
        std::string path = "untouched";
        EXPECT_FALSE(IceFile::resolvePath(c.name, c.area, path)) << c.name << " area " << c.area;
        IceFile file;
        // The same inputs also make open fail and leave the file closed.
        EXPECT_FALSE(file.open(c.name, c.area, IceFile::kModeRead)) << c.name;
        EXPECT_FALSE(file.isOpen());
    }
}

TEST_F(IceFileTest, AnUnsetRootOpensNothing)
{
    // Without roots a save name would otherwise land at the top of the file system.
    IceFile::setBasePaths({}, {});
    std::string path;
    EXPECT_FALSE(IceFile::resolvePath("SystemData.bin", IceFile::kAreaExecutable, path));
    EXPECT_FALSE(IceFile::resolvePath("Fade.osb", IceFile::kAreaData, path));
}

TEST_F(IceFileTest, InitBasePathsPutsDataUnderTheCurrentFolder)
{
    // The data root is derived from the current folder. The executable folder only has to exist,
    // since its place depends on where the test binary runs.
    IceFile::initBasePaths();
    EXPECT_EQ(IceFile::dataRoot(), std::filesystem::current_path().string() + "/Data");
    EXPECT_FALSE(IceFile::executableFolder().empty());
    EXPECT_TRUE(std::filesystem::is_directory(IceFile::executableFolder()));
}

TEST_F(IceFileTest, InitBasePathsKeepsAnOverrideUntilItIsCleared)
{
    // The override takes effect at once and outlives both a cleared setBasePaths and a fresh
    // initBasePaths; only clearBasePathOverride lets initBasePaths derive the roots again.
    IceFile::setBasePathOverride("/run/Data", "/run/saves");
    EXPECT_EQ(IceFile::dataRoot(), "/run/Data");
    IceFile::setBasePaths({}, {});
    IceFile::initBasePaths();
    EXPECT_EQ(IceFile::dataRoot(), "/run/Data");
    EXPECT_EQ(IceFile::executableFolder(), "/run/saves");
    std::string path;
    ASSERT_TRUE(IceFile::resolvePath("SystemData.bin", IceFile::kAreaExecutable, path));
    EXPECT_EQ(path, "/run/saves/SystemData.bin");

    IceFile::clearBasePathOverride();
    IceFile::initBasePaths();
    EXPECT_EQ(IceFile::dataRoot(), std::filesystem::current_path().string() + "/Data");
}

TEST_F(IceFileTest, ReadsExactlyWhatIsThereAndNoMore)
{
    IceTempFolder folder;
    writeAll(folder.file("a.bin"), "hello");
    IceFile file;
    ASSERT_TRUE(file.open(folder.file("a.bin"), IceFile::kAreaPath, IceFile::kModeRead));
    EXPECT_EQ(file.size(), 5);
    uint8_t bytes[8] = {};
    // Asking for 8 bytes from a 5-byte file fails rather than handing back the 5 that exist.
    EXPECT_FALSE(file.read(bytes, sizeof(bytes))) << "a short read is an error";
    // Opening again on an already open file is allowed and gives the exact-length read a fresh
    // start.
    ASSERT_TRUE(file.open(folder.file("a.bin"), IceFile::kAreaPath, IceFile::kModeRead));
    EXPECT_TRUE(file.read(bytes, 5));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 5), "hello");
    EXPECT_TRUE(file.close());
    // A closed file reports size 0.
    EXPECT_EQ(file.size(), 0);
}

TEST_F(IceFileTest, AWriteReplacesTheFileOnlyWhenClosed)
{
    IceTempFolder folder;
    // Only the executable folder is set, so the kAreaExecutable name lands in the temporary
    // folder.
    IceFile::setBasePaths({}, folder.path());
    writeAll(folder.file("Save.bin"), "old");
    IceFile file;
    ASSERT_TRUE(file.open("Save.bin", IceFile::kAreaExecutable, IceFile::kModeWrite));
    const std::string bytes = "new contents";
    ASSERT_TRUE(file.write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    // Until close the written bytes are kept away from Save.bin, which still holds its old
    // contents.
    EXPECT_EQ(readAll(folder.file("Save.bin")), "old");
    ASSERT_TRUE(file.close());
    EXPECT_EQ(readAll(folder.file("Save.bin")), bytes);
    // After the commit only the named file is left, with no leftover entry beside it.
    EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"Save.bin"});
}

TEST_F(IceFileTest, AnEmptyWriteAndReadMoveNoBytes)
{
    IceTempFolder folder;
    IceFile::setBasePaths({}, folder.path());
    IceFile file;
    ASSERT_TRUE(file.open("Empty.bin", IceFile::kAreaExecutable, IceFile::kModeWrite));
    // A zero-length write with a null pointer succeeds, and the close then leaves an empty file.
    EXPECT_TRUE(file.write(nullptr, 0));
    ASSERT_TRUE(file.close());
    EXPECT_EQ(readAll(folder.file("Empty.bin")), "");
    ASSERT_TRUE(file.open("Empty.bin", IceFile::kAreaExecutable, IceFile::kModeRead));
    EXPECT_EQ(file.size(), 0);
    // Reading zero bytes into a null pointer succeeds as well.
    EXPECT_TRUE(file.read(nullptr, 0));
}

TEST_F(IceFileTest, AFailedWriteKeepsTheOldFileAndReportsFailure)
{
    IceTempFolder folder;
    IceFile::setBasePaths({}, folder.path());
    writeAll(folder.file("Save.bin"), "old");

    // Every test runs in a process of its own, so the file-size limit stays within this one.
    std::signal(SIGXFSZ, SIG_IGN);
    // The soft limit is 16 bytes and the hard limit unlimited, so the process can raise it back
    // afterwards. With SIGXFSZ ignored, going past the limit makes writes fail instead of ending
    // the process.
    const rlimit limit{16, RLIM_INFINITY};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    // 64 KiB is far past the 16-byte limit.
    const std::vector<uint8_t> bytes(64 * 1024, 0x5a);
    bool closed = true;
    {
        IceFile file;
        ASSERT_TRUE(file.open("Save.bin", IceFile::kAreaExecutable, IceFile::kModeWrite));
        (void)file.write(bytes.data(), bytes.size());
        // The write's own result goes unchecked because the failure may surface either at write or
        // only at close; close must report it either way.
        closed = file.close();
    }
    const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
    // The limit returns to unlimited before the checks below.
    setrlimit(RLIMIT_FSIZE, &unlimited);

    EXPECT_FALSE(closed);
    EXPECT_EQ(readAll(folder.file("Save.bin")), "old");
    EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"Save.bin"});
}

// Only an explicit close can report whether a write landed, so only it commits: a writer destroyed or
// opened again before it was closed leaves the old file and no temporary file behind.
TEST_F(IceFileTest, AWriteNeverClosedIsDiscarded)
{
    IceTempFolder folder;
    writeAll(folder.file("a.bin"), "old");
    const uint8_t byte = 1;
    {
        IceFile file;
        ASSERT_TRUE(file.open(folder.file("a.bin"), IceFile::kAreaPath, IceFile::kModeWrite));
        ASSERT_TRUE(file.write(&byte, 1));
    }
    EXPECT_EQ(readAll(folder.file("a.bin")), "old");
    EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"a.bin"});

    IceFile file;
    ASSERT_TRUE(file.open(folder.file("a.bin"), IceFile::kAreaPath, IceFile::kModeWrite));
    ASSERT_TRUE(file.write(&byte, 1));
    // Reopening for reading drops the pending write, so the file still holds the 3 bytes of "old".
    ASSERT_TRUE(file.open(folder.file("a.bin"), IceFile::kAreaPath, IceFile::kModeRead));
    EXPECT_EQ(file.size(), 3);
    EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"a.bin"});
}

TEST_F(IceFileTest, OpensNothingInAMissingFolderOrWithAnUnknownMode)
{
    IceTempFolder folder;
    writeAll(folder.file("a.bin"), "x");
    IceFile file;
    // A write open in a folder that does not exist fails instead of creating the folder, as the
    // final listing confirms.
    EXPECT_FALSE(file.open(folder.file("missing/a.bin"), IceFile::kAreaPath, IceFile::kModeWrite));
    EXPECT_FALSE(file.open(folder.file("missing/a.bin"), IceFile::kAreaPath, IceFile::kModeRead));
    // 2 is neither the read mode nor the write mode and is refused even though the file exists.
    EXPECT_FALSE(file.open(folder.file("a.bin"), IceFile::kAreaPath, 2));
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"a.bin"});
}
