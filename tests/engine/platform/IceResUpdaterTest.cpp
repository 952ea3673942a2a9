/*
 * Drives IceResUpdater loaders against data files generated into a temporary folder, which serves
 * as both roots. A test loader creates TestRes resources and counts its parses. The tests use it
 * to check pool sharing between patched and plain names, synchronous and asynchronous loads, and
 * what bad or oversized files leave behind in the resource. Before each test the fixture creates
 * the resource pool, the storage engine and a root task, and it removes them in reverse
 * afterwards. Asynchronous loaders attach to that root and are stepped frame by frame, waiting on
 * their read and then updating the tree.
 */
#include "engine/platform/IceResUpdater.h"

#include "engine/core/IceSResPool.h"
#include "engine/platform/IceFile.h"
#include "tests/support/IceTempFolder.h"
#include "tools/datagen/lib/IceDataGen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace
{
// A file resource with a handle of its own besides the data, as the texture-holding resources have.
class TestRes : public IceResFile
{
public:
    using IceResFile::IceResFile;

    // Drops the extra handle before the base clears the data, so a cleared resource holds neither;
    // the refusal test relies on this when it checks that both are empty.
    void clear() override
    {
        extra.reset();
        IceResFile::clear();
    }

    // Filled by TestLoader's parse, separately from the data buffer.
    IceSharedBuffer::SPtr extra;
};

// Keeps the parsed bytes and fills the extra handle; refuses a file whose text starts with "refuse", after
// filling both, so a refusal must be cleaned up by the loader.
class TestLoader : public IceResUpdaterLoad
{
public:
    // start runs here, after the base is fully built, so the virtual createResource and parse it
    // reaches are this class's overrides. With false the whole load, parse included, finishes
    // before the constructor returns.
    TestLoader(const Kind& kind, std::string_view name, bool asynchronous) : IceResUpdaterLoad(kind, name)
    {
        start(asynchronous);
    }

    // dynamic_cast gives null if the pooled resource is not a TestRes.
    TestRes* res() const { return dynamic_cast<TestRes*>(resource()); }

    // Counts parse calls on this loader; a pool hit, or a read that fails first, leaves it at 0.
    int parses = 0;

protected:
    IceResFile* createResource(std::string_view baseName) override { return new TestRes(baseName); }

    // Fills data and extra before deciding, so a refused file leaves both set for the loader to
    // clean up. The check passes unless the text begins with "refuse". For "refuse: bad header",
    // rfind at position 0 returns 0, so parse returns false.
    bool parse(IceResFile& resource, const IceSharedBuffer::SPtr& bytes) override
    {
        ++parses;
        auto& res = static_cast<TestRes&>(resource);
        res.setData(bytes);
        res.extra = new IceSharedBuffer(1);
        return text(bytes).rfind("refuse", 0) != 0;
    }

public:
    // Copies the buffer's bytes into a string; the buffer must not be null.
    static std::string text(const IceSharedBuffer::SPtr& bytes)
    {
        return std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    }
};

// A byte view over the text's characters with no copy, valid only while the text lives.
std::span<const uint8_t> bytesOf(std::string_view text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

class IceResUpdaterTest : public ::testing::Test
{
protected:
    // Far more frames than any read needs once waited for; a loader that never finishes fails instead of
    // hanging.
    static constexpr int kFrameLimit = 10;

    // An empty temporary path would leave the roots unset and no data name resolvable, so the test
    // stops early. Asynchronous loaders created later attach to mRoot.
    void SetUp() override
    {
        ASSERT_FALSE(mFolder.path().empty());
        IceFile::setBasePaths(mFolder.path(), mFolder.path());
        IceSResPool::create();
        IceSStorageEng::create();
        mRoot = new IceTask;
        IceResUpdater::setRootTask(mRoot.get());
    }
    void TearDown() override
    {
        // Detaches the root from IceResUpdater before releasing it, then destroys the services in
        // the reverse of their creation.
        IceResUpdater::setRootTask(nullptr);
        mRoot.reset();
        IceSStorageEng::destroy();
        IceSResPool::destroy();
        IceFile::setBasePaths({}, {});
    }

    void writeFile(std::string_view name, std::string_view plain, IceDataGen::Body body)
    {
        // Writes the plain bytes through IceDataGen under the data file name for `name`, in the
        // body form chosen by `body`.
        ASSERT_TRUE(IceDataGen::writeDataFile(mFolder.path(), name, bytesOf(plain), body));
    }

    // The file as the loader reads it, before descrambling.
    std::vector<uint8_t> scrambledDeflated(std::string_view name, std::string_view plain)
    {
        // Deflates, then scrambles according to the name's type, giving a valid file body that the
        // tests can damage or store directly.
        std::vector<uint8_t> body;
        EXPECT_TRUE(IceDataGen::deflateBody(bytesOf(plain), body));
        EXPECT_TRUE(IceDataGen::scrambleForType(name, body));
        return body;
    }

    void writeRaw(std::string_view name, const std::vector<uint8_t>& bytes)
    {
        if (bytes.empty())
        {
            // Written by hand: an empty write reaches fwrite with a null pointer.
            std::string digest;
            ASSERT_TRUE(IceFile::dataFileName(name, digest));
            // Opening the stream under the digest name is enough to leave a zero-length file.
            std::ofstream(mFolder.file(digest), std::ios::binary);
            return;
        }
        ASSERT_TRUE(IceDataGen::writeRawDataFile(mFolder.path(), name, bytes));
    }

    // Walks the root's tree once a frame, as the application does, until `loader` has left it.
    int runUntilDetached(IceResUpdaterLoad& loader)
    {
        int frames = 0;
        while (loader.getParent() != nullptr && frames < kFrameLimit)
        {
            // Waiting for the read before each tree walk makes the frame count independent of the
            // reading thread's timing.
            if (loader.request())
            {
                loader.request()->waitDone();
            }
            IceTaskNode::updateTree(mRoot.get());
            ++frames;
        }
        return frames;
    }

    IceTempFolder mFolder;
    IceTask::SPtr mRoot;
};
} // namespace

// A bare IceResUpdater has no work: its first update reports it finished, with no failure.
TEST_F(IceResUpdaterTest, ThePlainBaseEndsAtItsFirstRun)
{
    IceResUpdater::SPtr updater = new IceResUpdater;
    EXPECT_TRUE(updater->update());
    EXPECT_EQ(updater->failed(), 0);
}

TEST_F(IceResUpdaterTest, PatchedAndPlainNamesShareOneResourceAndOneRead)
{
    writeFile("Patch:Shared.osb", "patched", IceDataGen::Body::Deflated);
    writeFile("Shared.osb", "plain", IceDataGen::Body::Deflated);

    IceTSharedPointer<TestLoader> first =
        new TestLoader(IceResUpdaterLoad::kKindSpriteSet, "Patch:Shared.osb", true);
    IceTSharedPointer<TestLoader> second =
        new TestLoader(IceResUpdaterLoad::kKindSpriteSet, "Shared.osb", true);

    ASSERT_NE(first->res(), nullptr);
    // The patched name and the plain name resolve to one pooled resource named by the plain name,
    // while the loader keeps the name it was given.
    EXPECT_EQ(first->resource(), second->resource());
    EXPECT_EQ(first->resource()->name(), "Shared.osb");
    EXPECT_EQ(first->fileName().getText(), std::string("Patch:Shared.osb"));
    ASSERT_TRUE(first->request());
    EXPECT_FALSE(second->request()) << "a pool hit requests no read";
    EXPECT_EQ(first->getParent(), mRoot.get());
    EXPECT_EQ(second->getParent(), nullptr) << "a pool hit is attached nowhere";
    // Ready stays 0 until the first loader's read is parsed, and the second loader sees that
    // result without reading.
    EXPECT_EQ(first->resource()->ready(), 0) << "both wait on the one resource";

    EXPECT_GE(runUntilDetached(*first), 1);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(second->resource()->ready(), 1);
    EXPECT_EQ(first->failed(), 0);
    ASSERT_TRUE(first->res()->data());
    EXPECT_EQ(TestLoader::text(first->res()->data()), "patched") << "the file under the patched digest";
    EXPECT_FALSE(first->request()->data()) << "the file buffer is given back";
    EXPECT_EQ(second->parses, 0);
    // No load context stays alive once the loader has finished.
    EXPECT_EQ(first->getLiveContextCount(), 0);
}

TEST_F(IceResUpdaterTest, ASynchronousLoadIsDoneWhenTheConstructorReturns)
{
    writeFile("Fade.osb", "fade", IceDataGen::Body::Deflated);
    IceTSharedPointer<TestLoader> loader =
        new TestLoader(IceResUpdaterLoad::kKindSpriteSet, "Fade.osb", false);
    // A synchronous loader is never attached to the root, and its resource is ready before any
    // frame runs.
    EXPECT_EQ(loader->getParent(), nullptr);
    EXPECT_EQ(loader->resource()->ready(), 1);
    EXPECT_EQ(loader->failed(), 0);
    ASSERT_TRUE(loader->res()->data());
    EXPECT_EQ(TestLoader::text(loader->res()->data()), "fade");
    EXPECT_EQ(loader->getLiveContextCount(), 0);
}

TEST_F(IceResUpdaterTest, APlainKindHandsTheDescrambledFileToTheParser)
{
    // Body::Plain stores the bytes without deflating, and the parser still receives them
    // descrambled.
    writeFile("Stage01.stb", "placement bytes", IceDataGen::Body::Plain);
    IceTSharedPointer<TestLoader> loader =
        new TestLoader(IceResUpdaterLoad::kKindPlacement, "Stage01.stb", true);
    runUntilDetached(*loader);
    ASSERT_EQ(loader->resource()->ready(), 1);
    ASSERT_TRUE(loader->res()->data());
    EXPECT_EQ(TestLoader::text(loader->res()->data()), "placement bytes");
}

TEST_F(IceResUpdaterTest, ARefusedFileLeavesTheResourceEmptyAndReady)
{
    const std::string_view plain = "a sprite set that inflates to these bytes";
    std::vector<uint8_t> good = scrambledDeflated("X.osb", plain);
    // The first half of a valid file.
    std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    std::vector<uint8_t> corrupt = good;
    // Flips every third byte from index 8 on, leaving the first 8 bytes as they were.
    for (size_t i = 8; i < corrupt.size(); i += 3)
    {
        corrupt[i] ^= 0x5A;
    }
    std::vector<uint8_t> unscrambled;
    // Deflated only, never scrambled.
    ASSERT_TRUE(IceDataGen::deflateBody(bytesOf(plain), unscrambled));

    struct Case
    {
        const char* what;
        bool exists;
        std::vector<uint8_t> bytes;
        bool parsed;
    };
    // Only the last case reaches the parser; every other one fails in the read before parse.
    const std::vector<Case> cases = {
        {"missing", false, {}, false},
        {"empty", true, {}, false},
        {"truncated", true, truncated, false},
        {"corrupt", true, corrupt, false},
        {"stored without scrambling", true, unscrambled, false},
        {"refused by the parser", true, scrambledDeflated("X.osb", "refuse: bad header"), true},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        for (bool asynchronous : {true, false})
        {
            SCOPED_TRACE(std::string(c.what) + (asynchronous ? ", asynchronous" : ", synchronous"));
            // The counter runs across both modes, giving twelve different names, so no case finds
            // a resource pooled by an earlier one.
            const std::string name = "Broken" + std::to_string(index++) + ".osb";
            if (c.exists)
            {
                // The empty case goes through writeRaw's hand-written path.
                writeRaw(name, c.bytes);
            }
            testing::internal::CaptureStderr();
            IceTSharedPointer<TestLoader> loader =
                new TestLoader(IceResUpdaterLoad::kKindSpriteSet, name, asynchronous);
            runUntilDetached(*loader);
            const std::string log = testing::internal::GetCapturedStderr();
            // One line names the file and where it was looked for.
            std::string path;
            ASSERT_TRUE(IceFile::resolvePath(name, IceFile::kAreaData, path));
            EXPECT_NE(log.find(name), std::string::npos) << log;
            EXPECT_NE(log.find(path), std::string::npos) << log;
            // A missing file and a non-empty bad file each have their own wording; the empty file
            // is checked only for its name and path.
            if (!c.exists)
            {
                EXPECT_NE(log.find("missing or unreadable"), std::string::npos) << log;
            }
            else if (!c.bytes.empty())
            {
                EXPECT_NE(log.find("refused"), std::string::npos) << log;
            }
            EXPECT_EQ(loader->getParent(), nullptr);
            EXPECT_EQ(loader->resource()->ready(), 1);
            // Every case, the parser refusal included, counts as one failure, and the resource is
            // still marked ready.
            EXPECT_EQ(loader->failed(), 1);
            EXPECT_FALSE(loader->res()->data());
            // extra is empty even when parse filled it, so the resource was cleared after the
            // refusal.
            EXPECT_FALSE(loader->res()->extra);
            EXPECT_EQ(loader->parses, c.parsed ? 1 : 0);
        }
    }
}

TEST_F(IceResUpdaterTest, WithoutARootTheHolderDrivesAnAsynchronousLoader)
{
    // Without a root the loader attaches nowhere, so the test waits on the read and calls update
    // itself; true means the load is finished.
    IceResUpdater::setRootTask(nullptr);
    writeFile("Free.osb", "free", IceDataGen::Body::Deflated);
    IceTSharedPointer<TestLoader> loader =
        new TestLoader(IceResUpdaterLoad::kKindSpriteSet, "Free.osb", true);
    EXPECT_EQ(loader->getParent(), nullptr);
    loader->request()->waitDone();
    EXPECT_TRUE(loader->update());
    EXPECT_EQ(loader->resource()->ready(), 1);
    EXPECT_EQ(loader->failed(), 0);
}

TEST_F(IceResUpdaterTest, AFileLongerThanItsKindAllowsIsRefusedBeforeItIsRead)
{
    struct Case
    {
        const char* name;
        IceResUpdaterLoad::Kind kind;
    };
    const Case cases[] = {
        {"Huge.osb", IceResUpdaterLoad::kKindSpriteSet},
        {"Huge.scb", IceResUpdaterLoad::kKindScrollMap},
        {"Huge.stb", IceResUpdaterLoad::kKindPlacement},
        {"Patch:BMPFont.bfb", IceResUpdaterLoad::kKindBitmapFont},
        {"Huge.ttb", IceResUpdaterLoad::kKindTextTable},
        {"GROUP_HUGE", IceResUpdaterLoad::kKindSoundGroup},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A file of holes: as long as a file can be, at no cost on disk.
        std::string digest;
        // The data name is the case name followed by the kind's extension.
        ASSERT_TRUE(IceFile::dataFileName(std::string(c.name) + std::string(c.kind.extension), digest));
        std::ofstream(mFolder.file(digest), std::ios::binary) << "x";
        // This makes the file one byte past the kind's limit. Widening to uint64_t keeps the +1
        // from overflowing a narrower limit, and resize_file extends the file with a hole rather
        // than written bytes.
        std::filesystem::resize_file(mFolder.file(digest), uint64_t{c.kind.maxFileBytes} + 1);

        IceTSharedPointer<TestLoader> loader = new TestLoader(c.kind, c.name, false);
        ASSERT_TRUE(loader->request());
        // The read itself reports the error, so parse is never called.
        EXPECT_TRUE(loader->request()->isError()) << "refused by the read, not by the parser";
        EXPECT_EQ(loader->failed(), 1);
        EXPECT_EQ(loader->resource()->ready(), 1);
        EXPECT_EQ(loader->parses, 0);
        // Each oversized file is removed before the next case creates its own.
        std::filesystem::remove(mFolder.file(digest));
    }

    // A placement file of exactly its kind's limit is read and parsed.
    writeFile("Large.stb", "placements", IceDataGen::Body::Plain);
    std::string digest;
    ASSERT_TRUE(IceFile::dataFileName("Large.stb", digest));
    // resize_file pads the written text with zero bytes up to exactly the limit, and a file of
    // that size is still accepted, so the limit is inclusive.
    std::filesystem::resize_file(mFolder.file(digest), IceResUpdaterLoad::kMaxPlacementFileBytes);
    IceTSharedPointer<TestLoader> loader =
        new TestLoader(IceResUpdaterLoad::kKindPlacement, "Large.stb", false);
    EXPECT_EQ(loader->failed(), 0);
    EXPECT_EQ(loader->parses, 1);
    ASSERT_TRUE(loader->res()->data());
    // The parser receives all of the limit's bytes, padding included.
    EXPECT_EQ(loader->res()->data()->size(), IceResUpdaterLoad::kMaxPlacementFileBytes);
}
