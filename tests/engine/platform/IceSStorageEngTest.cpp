/*
 * Checks the storage engine singleton's asynchronous read and write requests against a temporary
 * folder. The fixture creates a fresh engine for each test and destroys it afterwards. Each
 * request returns a shared reader or writer handle, and the tests wait on it and then check its
 * done, error and data state. The tests cover reading a data file under its digest name, missing
 * files, the size limit on a read, and writes that copy their bytes when asked. They also cover a
 * request whose thread cannot start, and shutdown or waitForRequests letting in-flight requests
 * finish.
 */
#include "engine/platform/IceSStorageEng.h"

#include "engine/platform/IceFile.h"
#include "engine/platform/IceMD5.h"
#include "tests/support/IceTempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace
{
class IceSStorageEngTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(mFolder.path().empty());
        // Both base paths point at the temp folder, so the files the engine opens are the ones
        // mFolder.file names and readAll inspects.
        IceFile::setBasePaths(mFolder.path(), mFolder.path());
        // The engine is created only after the paths are set, and TearDown destroys it before the
        // paths are cleared.
        IceSStorageEng::create();
    }
    void TearDown() override
    {
        IceSStorageEng::destroy();
        // Resetting to empty paths keeps this test's folder from carrying over into the next test.
        IceFile::setBasePaths({}, {});
    }

    IceSStorageEng& storage() { return *IceSStorageEng::instance(); }

    std::string readAll(const std::string& name)
    {
        // If the file is absent the stream never opens and the iterator range is empty, so a
        // missing file reads as "".
        std::ifstream in(mFolder.file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    IceTempFolder mFolder;
};

std::string bufferText(const IceSharedBuffer::SPtr& buffer)
{
    // The string takes exactly size() bytes, so embedded zero bytes are kept and no terminator is
    // needed.
    return std::string(reinterpret_cast<const char*>(buffer->data()), buffer->size());
}
} // namespace

TEST_F(IceSStorageEngTest, ReadsADataFileUnderItsDigest)
{
    // The file is written under the digest of the slash form, while the request uses the colon
    // form, so the engine is expected to map "Patch:Fade.osb" onto that digest name.
    std::ofstream(mFolder.file(hashDataName("Patch/Fade.osb")), std::ios::binary) << "patched bytes";
    IceSStorageEng::IceReader::SPtr reader = storage().requestRead(IceFile::kAreaData, "Patch:Fade.osb");
    reader->waitDone();
    ASSERT_TRUE(reader->isDone());
    EXPECT_FALSE(reader->isError());
    ASSERT_TRUE(reader->data());
    EXPECT_EQ(bufferText(reader->data()), "patched bytes");
    // After releaseData the reader keeps its done state but no longer holds a buffer.
    reader->releaseData();
    EXPECT_FALSE(reader->data());
}

TEST_F(IceSStorageEngTest, AMissingOrMalformedFileGivesErrorAndDone)
{
    // Neither name has a digest file written for it, and each must still finish with done and
    // error set and no buffer.
    for (const char* name : {"Missing.osb", "Addon:pack"})
    {
        IceSStorageEng::IceReader::SPtr reader = storage().requestRead(IceFile::kAreaData, name);
        reader->waitDone();
        EXPECT_TRUE(reader->isDone()) << name;
        EXPECT_TRUE(reader->isError()) << name;
        EXPECT_FALSE(reader->data()) << name;
    }
}

TEST_F(IceSStorageEngTest, AFileLongerThanTheReadAllowsIsAnError)
{
    std::ofstream(mFolder.file(hashDataName("Sized.osb")), std::ios::binary) << "thirteen char";
    // The file holds 13 bytes: a limit of 13 fits exactly and succeeds, while 12 is one byte short
    // and must fail with no buffer.
    for (uint32_t limit : {13u, 12u})
    {
        SCOPED_TRACE(limit);
        IceSStorageEng::IceReader::SPtr reader =
            storage().requestRead(IceFile::kAreaData, "Sized.osb", limit);
        reader->waitDone();
        EXPECT_EQ(reader->isError(), limit < 13);
        EXPECT_EQ(static_cast<bool>(reader->data()), limit >= 13);
    }
}

TEST_F(IceSStorageEngTest, AWriteTakesTheBytesAsTheyWereWhenAsked)
{
    std::vector<uint8_t> bytes = {'o', 'l', 'd', '!'};
    IceSStorageEng::IceWriter::SPtr writer = storage().requestWrite(
        IceFile::kAreaExecutable, "Save.bin", bytes.data(), static_cast<uint32_t>(bytes.size()));
    // Overwriting the source right after the request shows the writer kept its own copy, because
    // the file must still read "old!".
    bytes.assign(bytes.size(), 'X');
    writer->waitDone();
    EXPECT_FALSE(writer->isError());
    EXPECT_EQ(readAll("Save.bin"), "old!");
}

TEST_F(IceSStorageEngTest, AFailedWriteIsReported)
{
    const uint8_t bytes[] = {1, 2, 3};
    IceSStorageEng::IceWriter::SPtr writer =
        storage().requestWrite(IceFile::kAreaExecutable, "no-such-folder/Save.bin", bytes, sizeof(bytes));
    writer->waitDone();
    EXPECT_TRUE(writer->isError());
}

TEST_F(IceSStorageEngTest, ARequestWithoutAThreadFailsAtOnce)
{
    std::ofstream(mFolder.file(hashDataName("Fade.osb")), std::ios::binary) << "x";
    // Thread creation is forced to fail only around this one request and is restored at once, so
    // later requests start normally.
    IceThread::simulateCreateFailure(true);
    IceSStorageEng::IceReader::SPtr reader = storage().requestRead(IceFile::kAreaData, "Fade.osb");
    IceThread::simulateCreateFailure(false);
    // Already finished: a loader that waits for it is not left waiting.
    EXPECT_TRUE(reader->isDone());
    EXPECT_TRUE(reader->isError());
    // A count of 1 means only the test's handle still holds the reader.
    EXPECT_EQ(reader->refCount(), 1) << "no running reference is left behind";
}

TEST_F(IceSStorageEngTest, RequestsOutliveTheirOwnersAndShutdownWaitsForThem)
{
    const std::vector<uint8_t> bytes(256 * 1024, 0x42);
    std::vector<IceSStorageEng::IceReader::SPtr> kept;
    for (int i = 0; i < 8; ++i)
    {
        const std::string name = "Save" + std::to_string(i) + ".bin";
        // Dropped at once: the running reference carries it to the end.
        storage().requestWrite(IceFile::kAreaExecutable, name, bytes.data(),
                               static_cast<uint32_t>(bytes.size()));
        kept.push_back(storage().requestRead(IceFile::kAreaExecutable, name));
    }
    // Destroying the engine while the 256 KiB writes may still be running must block until every
    // request is finished, as the checks below require.
    IceSStorageEng::destroy();
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_TRUE(kept[i]->isDone());
        EXPECT_EQ(readAll("Save" + std::to_string(i) + ".bin").size(), bytes.size()) << i;
    }
}

TEST_F(IceSStorageEngTest, WaitingForRequestsLeavesEveryStartedOneDoneAndTheEngineUsable)
{
    const std::vector<uint8_t> bytes(64 * 1024, 0x17);
    std::vector<IceSStorageEng::IceWriter::SPtr> writes;
    for (int i = 0; i < 6; ++i)
    {
        writes.push_back(storage().requestWrite(IceFile::kAreaExecutable, "Part" + std::to_string(i) + ".bin",
                                                bytes.data(), static_cast<uint32_t>(bytes.size())));
    }
    // Blocks until all six writes have finished, so each one is done and its file has full size.
    storage().waitForRequests();
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_TRUE(writes[i]->isDone()) << i;
        EXPECT_EQ(readAll("Part" + std::to_string(i) + ".bin").size(), bytes.size()) << i;
    }
    // Nothing left to wait for: a second wait returns, and new requests still run.
    storage().waitForRequests();
    IceSStorageEng::IceReader::SPtr reader = storage().requestRead(IceFile::kAreaExecutable, "Part0.bin");
    // The engine stays usable after a wait, so this read of a file written above must finish
    // without error.
    storage().waitForRequests();
    ASSERT_TRUE(reader->isDone());
    EXPECT_FALSE(reader->isError());
}
