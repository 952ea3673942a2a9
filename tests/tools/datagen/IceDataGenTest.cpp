/*
 * Checks that what IceDataGen writes is exactly what the engine's own read path expects. The
 * fixture points IceFile's data base path at a fresh temporary folder and creates the storage
 * engine. Files written by writeDataFile or buildDataSet are read back through a storage request,
 * descrambled with the key keyForName picks and inflated, then compared with the original bytes.
 * Further tests cover the text description's parsing and its line-numbered errors, the permissions
 * of written files, and save files that land under the save folder instead of hashed data names.
 */
#include "tools/datagen/lib/IceDataGen.h"

#include "engine/core/IceSharedBuffer.h"
#include "engine/platform/IceFile.h"
#include "engine/platform/IceMD5.h"
#include "engine/platform/IceSStorageEng.h"
#include "engine/platform/IceScrambler.h"
#include "tests/support/IceTempFolder.h"
#include "tools/datagen/lib/SaveFileWriter.h"
#include "tests/support/IceTestDataSet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
class IceDataGenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The temporary folder must exist before it becomes the base path; an ASSERT here ends the
        // test before any storage is created.
        ASSERT_FALSE(mData.path().empty());
        IceFile::setBasePaths(mData.path(), {});
        IceSStorageEng::create();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order, so the next test starts with no storage engine and no
        // base path.
        IceSStorageEng::destroy();
        IceFile::setBasePaths({}, {});
    }

    /// Reads a data file the way a loader does: through a storage request, waited for.
    IceSharedBuffer::SPtr readThroughStorage(const std::string& name)
    {
        IceSStorageEng::IceReader::SPtr reader =
            IceSStorageEng::instance()->requestRead(IceFile::kAreaData, name);
        // waitDone blocks until the request settles, so isError() and data() are read only after
        // the read has finished.
        reader->waitDone();
        // A failed read is a non-fatal failure here; callers still check the returned buffer with
        // ASSERT_TRUE.
        EXPECT_FALSE(reader->isError()) << name;
        return reader->data();
    }

    IceTempFolder mData;
};

std::vector<uint8_t> bytesOf(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}
} // namespace

TEST_F(IceDataGenTest, ADeflatedFileComesBackThroughStorageDescrambleAndInflate)
{
    std::string text;
    // 500 repeats of "sprite N;" give several kilobytes of repetitive text, so deflate shrinks it
    // and the size check below can hold.
    for (int i = 0; i < 500; ++i)
    {
        text += "sprite " + std::to_string(i) + ";";
    }
    const std::vector<uint8_t> plain = bytesOf(text);
    // A bare name, a Patch: name and an Addon:pack: name must each survive the round trip.
    for (const char* name : {"Fade.osb", "Patch:Fade.osb", "Addon:pack:Title.ttb"})
    {
        ASSERT_TRUE(IceDataGen::writeDataFile(mData.path(), name, plain, IceDataGen::Body::Deflated)) << name;
        IceSharedBuffer::SPtr stored = readThroughStorage(name);
        ASSERT_TRUE(stored) << name;
        EXPECT_LT(stored->size(), plain.size()) << name;
        // Descrambling comes before inflating, in place on the stored buffer, so the writer must
        // have deflated first and scrambled after.
        IceScrambler::descrambleData(IceDataGen::keyForName(name), {stored->data(), stored->size()});
        IceSharedBuffer::SPtr inflated;
        ASSERT_TRUE(IceSharedBuffer::createInflated(inflated, stored->data(), stored->size())) << name;
        EXPECT_EQ(std::vector<uint8_t>(inflated->data(), inflated->data() + inflated->size()), plain) << name;
    }
    // Three names, three files side by side in the one folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mData.path()), {}), 3);
}

TEST_F(IceDataGenTest, ScramblesByTheTypeOfTheBaseName)
{
    // The key follows the base name's extension after any Patch: or Addon: prefix and folder:
    // .osb, .scb and .bisar each map to their own key.
    EXPECT_EQ(IceDataGen::keyForName("Fade.osb"), IceScrambler::kKeySpriteSet);
    EXPECT_EQ(IceDataGen::keyForName("Addon:pack:Stage01.scb"), IceScrambler::kKeyScrollMap);
    EXPECT_EQ(IceDataGen::keyForName("Patch:dir/QXT5.bisar"), IceScrambler::kKeySound);
    // An unknown extension, a name that is only "osb" with no dot, and a dot inside a folder name
    // all give an empty key.
    EXPECT_TRUE(IceDataGen::keyForName("ReadMe.txt").empty());
    EXPECT_TRUE(IceDataGen::keyForName("osb").empty());
    EXPECT_TRUE(IceDataGen::keyForName("dir.osb/file").empty());

    // A type stored unscrambled and uncompressed comes back byte for byte.
    const std::vector<uint8_t> plain = bytesOf("as it stands");
    // With a Plain body and an empty key, storage must return the bytes unchanged.
    ASSERT_TRUE(IceDataGen::writeDataFile(mData.path(), "ReadMe.txt", plain, IceDataGen::Body::Plain));
    IceSharedBuffer::SPtr stored = readThroughStorage("ReadMe.txt");
    ASSERT_TRUE(stored);
    EXPECT_EQ(std::vector<uint8_t>(stored->data(), stored->data() + stored->size()), plain);
}

TEST_F(IceDataGenTest, RefusesNamesAndFoldersItCannotWrite)
{
    const std::vector<uint8_t> plain = bytesOf("x");
    // "Addon:pack" has a prefix but no file name; a folder that does not exist and an empty folder
    // are refused as well.
    EXPECT_FALSE(IceDataGen::writeDataFile(mData.path(), "Addon:pack", plain, IceDataGen::Body::Plain));
    EXPECT_FALSE(
        IceDataGen::writeDataFile(mData.file("missing"), "Fade.osb", plain, IceDataGen::Body::Plain));
    EXPECT_FALSE(IceDataGen::writeDataFile({}, "Fade.osb", plain, IceDataGen::Body::Plain));
}

TEST_F(IceDataGenTest, BuildsADataSetFromItsDescription)
{
    IceTempFolder sources;
    std::ofstream(sources.file("hello.txt")) << "hello";
    std::ofstream(sources.file("set.txt")) << "# comment\n\nplain Hello.txt hello.txt\n"
                                           << "deflated Hello.osb hello.txt\n";
    std::string error;
    // Lines starting with # and blank lines are skipped; every other line reads "<body> <name>
    // <source>", with the source found beside the description.
    ASSERT_TRUE(IceDataGen::buildDataSet(sources.file("set.txt"), mData.path(), error)) << error;
    // Game data is readable by every user; only the owner writes it.
    constexpr auto kDataFileMode = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_read | std::filesystem::perms::others_read;
    for (const char* name : {"Hello.txt", "Hello.osb"})
    {
        // Data files are stored under hashDataName of their name, not under the name itself.
        const std::filesystem::path path = mData.file(hashDataName(name));
        ASSERT_TRUE(std::filesystem::exists(path)) << name;
        EXPECT_EQ(std::filesystem::status(path).permissions(), kDataFileMode) << name;
    }
    // What IceFile writes on its own, a save file, stays the owner's alone.
    IceFile save;
    // A save written by IceFile alone gets owner-only permissions, unlike the data files above.
    ASSERT_TRUE(save.open(mData.file("save.bin"), IceFile::kAreaPath, IceFile::kModeWrite));
    ASSERT_TRUE(save.write(reinterpret_cast<const uint8_t*>("s"), 1));
    ASSERT_TRUE(save.close());
    EXPECT_EQ(std::filesystem::status(mData.file("save.bin")).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // Each broken description is paired with a piece of its expected error; ":1:" shows the
    // failing line's number is reported.
    const struct
    {
        const char* line;
        const char* complaint;
    } broken[] = {
        {"zipped Hello.osb hello.txt", ":1: expected"},
        {"plain Hello.osb", ":1: expected"},
        {"plain Hello.osb hello.txt extra", ":1: expected"},
        {"plain Hello.osb missing.txt", ":1: cannot read missing.txt"},
        {"plain Addon:x hello.txt", ":1: cannot write Addon:x"},
    };
    for (const auto& b : broken)
    {
        std::ofstream(sources.file("bad.txt")) << b.line << "\n";
        error.clear();
        EXPECT_FALSE(IceDataGen::buildDataSet(sources.file("bad.txt"), mData.path(), error)) << b.line;
        EXPECT_NE(error.find(b.complaint), std::string::npos) << b.line << " gave: " << error;
    }
    // A description file that does not exist also fails.
    EXPECT_FALSE(IceDataGen::buildDataSet(sources.file("none.txt"), mData.path(), error));
}

TEST_F(IceDataGenTest, ASaveFileLandsUnderItsOwnNameInTheSaveFolderAndStaysThere)
{
    IceTempFolder sources;
    std::ofstream(sources.file("one.txt")) << "lives 1\n";
    // A savegame line names a path inside the save folder, and its source text goes through the
    // save-file converter.
    std::ofstream(sources.file("set.txt")) << "savegame OneLife/GameData00.bin one.txt\n";
    std::string error;
    ASSERT_TRUE(IceDataGen::buildDataSet(sources.file("set.txt"), mData.path(), error)) << error;
    const std::filesystem::path saved =
        std::filesystem::path(mData.path()) / IceDataGen::kSaveFolder / "OneLife" / "GameData00.bin";
    std::ifstream in(saved, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> expected;
    // Builds the expected bytes with the same converter, so the check is that buildDataSet stores
    // its output unchanged.
    ASSERT_TRUE(datagen::gameSaveFromText("lives 1\n", expected, error)) << error;
    EXPECT_EQ(bytes, expected) << "stored as the game writes it, neither scrambled again nor renamed";
    // A save file is not also written under a hashed data name.
    EXPECT_FALSE(std::filesystem::exists(mData.file(hashDataName("OneLife/GameData00.bin"))));

    // A name that leaves the save folder, and a description the writer refuses.
    std::ofstream(sources.file("bad.txt")) << "lives 300\n";
    // The first three names climb out of the save folder or are absolute; the last is refused by
    // the converter for its "lives 300" text.
    for (const char* line : {"savegame ../GameData00.bin one.txt", "savegame /tmp/GameData00.bin one.txt",
                             "savegame A/../../GameData00.bin one.txt", "savegame Bad.bin bad.txt"})
    {
        std::ofstream(sources.file("set.txt")) << line << "\n";
        error.clear();
        EXPECT_FALSE(IceDataGen::buildDataSet(sources.file("set.txt"), mData.path(), error)) << line;
        EXPECT_NE(error.find(":1: "), std::string::npos) << line << " gave: " << error;
    }
    // None of the refused lines left a file in the data folder itself.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(mData.path()) / "GameData00.bin"));
}

TEST_F(IceDataGenTest, TheCheckedInDataSetBuilds)
{
    std::string error;
    // The checked-in description must build in full, and ReadMe.txt is one of its outputs.
    EXPECT_TRUE(
        IceDataGen::buildDataSet(IceTestDataSet::sources() + "dataset.txt", mData.path(), error))
        << error;
    EXPECT_TRUE(std::filesystem::exists(mData.file(hashDataName("ReadMe.txt"))));
}
