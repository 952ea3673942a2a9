/*
 * Checks how a scroll map resource loads and validates its data: maps built by the data generator
 * are written deflated into a temp folder, loaded through IceResUpdaterLoadSCB inside a frame, and
 * then the kept map part, both textures and the IceScroll made from it are inspected. A table of
 * byte patches applied to one known-good map checks that each unsound field makes load fail and
 * leave no data. For faults inside the map part, it also checks that an IceScroll built straight
 * from the patched part has no layers. The fixture points file base paths at the temp folder
 * before creating the storage engine, and tears down in reverse. The last tests cover the stage
 * slot in IceSScrollEng and a room from the test data set.
 */
#include "engine/world/IceResScroll.h"

#include "IceScrollTestSupport.h"
#include "engine/core/IceByteReader.h"
#include "engine/platform/IceFile.h"
#include "engine/world/IceSScrollEng.h"
#include "engine/world/IceScroll.h"
#include "tests/engine/render/IceGraTestFixture.h"
#include "tests/support/IceTempFolder.h"
#include "tools/datagen/lib/IceDataGen.h"
#include "tests/support/IceTestDataSet.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using namespace scrolltest;
using datagen::ScrollMapDesc;
using datagen::ScrollMapLayout;

// Writes v little-endian, lowest byte first: v = 0x01020304 at 10 gives bytes 10..13 = 04 03 02
// 01. A failed ASSERT_LE only returns from this helper, so the calling test still runs on.
void putScrollU32(std::vector<uint8_t>& bytes, size_t at, uint32_t v)
{
    ASSERT_LE(at + 4, bytes.size());
    for (int i = 0; i < 4; ++i)
    {
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    }
}

// Same little-endian order for 16 bits: 0x1234 at 72 puts 0x34 at 72 and 0x12 at 73.
void putU16(std::vector<uint8_t>& bytes, size_t at, uint16_t v)
{
    ASSERT_LE(at + 2, bytes.size());
    bytes[at] = static_cast<uint8_t>(v);
    bytes[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Reads a stored 32-bit field so the tests can follow the offsets inside the good map rather than
// hard-coding them.
uint32_t getU32(const std::vector<uint8_t>& bytes, size_t at)
{
    IceByteReader reader(bytes);
    return reader.readU32At(at);
}

// A map that uses every table: two layers, a map-task grid, a command list, a named sequence, a chip
// animation and two textures.
ScrollMapDesc fullMap()
{
    // Layer 0 is 2x2 with chips 1 + c + 2r, giving 1, 2, 3, 4. Layer 1 is 3x1 with chips 10, 11,
    // 12.
    ScrollMapDesc map = baseMap();
    map.layers.push_back(layerOf(2, 2, 0x80, [](int32_t c, int32_t r) { return 1 + c + 2 * r; }));
    map.layers.push_back(layerOf(3, 1, 0x00, [](int32_t c, int32_t) { return 10 + c; }));
    map.areaWidth = 2;
    map.areaHeight = 2;
    // Codes are stored row by row, so areaCode(1, 1) reads entry 1 + 2*1 = 3, which is 4.
    map.area = {1, 2, 3, 4};
    map.mapTaskGrids.push_back({2, 1, {0, 1}});
    map.commandLists.push_back({1, {}});
    // Only layers 0 and 1 exist, which is what the "command selects a missing layer" case relies
    // on when it patches the selected layer to 2.
    map.commandLists[0].commands.selectLayer(0).show(1).scrollFactors(0, 1);
    map.sequences.push_back({"Rain", 5, 2, 0, {{10, 3}, {12, 3}}});
    map.chipAnimes.push_back({"Water", IceResScroll::IceMapView::kLoopOnce, {1, 2}, {{20, 21}}, {{0, 4}}});
    // Each texel block is 16*16*4 = 1024 bytes. The fill values 0x11 and 0x22 differ so the two
    // textures cannot be mistaken for each other.
    map.texels.assign(16 * 16 * 4, 0x11);
    map.secondTexels.assign(16 * 16 * 4, 0x22);
    return map;
}

IceSharedBuffer::SPtr shared(const std::vector<uint8_t>& bytes)
{
    // Copies the vector into a new buffer of exactly its size, so load sees the bytes and nothing
    // past them.
    IceSharedBuffer::SPtr buffer = new IceSharedBuffer(static_cast<uint32_t>(bytes.size()));
    std::memcpy(buffer->data(), bytes.data(), bytes.size());
    return buffer;
}

class IceResScrollTest : public IceGraTest
{
protected:
    // Base paths must point at the temp folder before the storage engine is created and the device
    // started, so every file read resolves there.
    void SetUp() override
    {
        IceGraTest::SetUp();
        ASSERT_FALSE(mFolder.path().empty());
        IceFile::setBasePaths(mFolder.path(), mFolder.path());
        IceSStorageEng::create();
        IceResUpdater::setRootTask(nullptr);
        startDevice();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order: the storage engine goes before the base paths are
        // cleared.
        IceSStorageEng::destroy();
        IceFile::setBasePaths({}, {});
        IceGraTest::TearDown();
    }

    void writeFile(const std::string& name, const std::vector<uint8_t>& plain)
    {
        // The body is written deflated, so every load here also goes through decompression.
        ASSERT_TRUE(IceDataGen::writeDataFile(mFolder.path(), name, plain, IceDataGen::Body::Deflated));
    }

    // Loads as the game does, inside one frame whose commands are then run.
    IceResUpdaterLoadSCB::SPtr load(const std::string& name)
    {
        // When request() is non-null, the file is still being read and the resource must not be
        // ready. waitDone blocks until the read ends, and update then finishes the load. A null
        // request means the resource was already shared, so it must be ready at once.
        beginFrame();
        IceResUpdaterLoadSCB::SPtr loader = new IceResUpdaterLoadSCB(name);
        if (loader->request())
        {
            EXPECT_EQ(loader->scroll()->ready(), 0);
            loader->request()->waitDone();
            EXPECT_TRUE(loader->update());
        }
        EXPECT_EQ(loader->scroll()->ready(), 1);
        endFrame();
        return loader;
    }

    IceTempFolder mFolder;
};
} // namespace

TEST_F(IceResScrollTest, LoadsTheMapPartAndBothTextures)
{
    ScrollMapLayout layout;
    // The layout records where each table landed, so the checks below can compare against real
    // offsets.
    const std::vector<uint8_t> bytes = mapBytes(fullMap(), &layout);
    writeFile("Patch:Stage01.scb", bytes);
    IceResUpdaterLoadSCB::SPtr loader = load("Patch:Stage01.scb");
    ASSERT_EQ(loader->failed(), 0);
    const IceResScroll& res = *loader->scroll();
    // The "Patch:" prefix is not part of the resource name. The later load("Stage01.scb") finds
    // the same resource under that name.
    EXPECT_EQ(res.name(), "Stage01.scb");
    ASSERT_TRUE(res.data());
    // The resource keeps everything before the first texels and nothing after.
    EXPECT_EQ(res.data()->size(), layout.texels);
    ASSERT_NE(res.texture(), nullptr);
    ASSERT_NE(res.secondTexture(), nullptr);
    EXPECT_EQ(res.texture()->width(), 16);
    // Each texture costs one create and one write command, first texture before second.
    EXPECT_EQ(tracedIds(),
              (std::vector<int32_t>{IceSGraEng::CmdCreateTex::kId, IceSGraEng::CmdWriteTex::kId,
                                    IceSGraEng::CmdCreateTex::kId, IceSGraEng::CmdWriteTex::kId}));

    IceScroll::SPtr scroll = res.createScroll(IceScroll::kSequenceViewSize);
    ASSERT_TRUE(scroll);
    EXPECT_EQ(scroll->getViewColumns(), 32);
    ASSERT_EQ(scroll->getLayers().size(), 2u);
    // Layer 0, built with 0x80, draws from the second texture. The next test shows it gets null
    // when there is no second texture.
    EXPECT_EQ(scroll->getLayers()[0]->getChipObject()->getNormalTexture(), res.secondTexture());
    EXPECT_EQ(scroll->getMap().chipAttr(3), 0u);
    EXPECT_EQ(scroll->getMap().areaCode(1, 1), 4);

    // A second loader of the same file shares the resource and reads nothing.
    IceResUpdaterLoadSCB::SPtr again = load("Stage01.scb");
    EXPECT_EQ(again->scroll(), loader->scroll());
    // The shared resource is returned without a new read, so no request exists.
    EXPECT_FALSE(again->request());
}

TEST_F(IceResScrollTest, WithoutSecondTexelsThereIsNoSecondTexture)
{
    ScrollMapDesc map = fullMap();
    map.secondTexels.clear();
    writeFile("One.scb", mapBytes(map));
    IceResUpdaterLoadSCB::SPtr loader = load("One.scb");
    ASSERT_EQ(loader->failed(), 0);
    EXPECT_NE(loader->scroll()->texture(), nullptr);
    EXPECT_EQ(loader->scroll()->secondTexture(), nullptr);
    IceScroll::SPtr scroll = loader->scroll()->createScroll(IceScroll::kStageViewSize);
    ASSERT_TRUE(scroll);
    EXPECT_EQ(scroll->getLayers()[0]->getChipObject()->getNormalTexture(), nullptr);
}

TEST_F(IceResScrollTest, AMissingOrRefusedFileLeavesAnEmptyReadyResource)
{
    // A missing file still yields a ready resource; it just fails, has no data and makes no
    // scroll.
    IceResUpdaterLoadSCB::SPtr missing = load("Missing.scb");
    EXPECT_EQ(missing->failed(), 1);
    EXPECT_FALSE(missing->scroll()->data());
    EXPECT_FALSE(missing->scroll()->createScroll(IceScroll::kStageViewSize));

    std::vector<uint8_t> bytes = mapBytes(fullMap());
    // Byte 16 is the chip width, and 3 is not a power of two.
    bytes[16] = 3;
    writeFile("Bad.scb", bytes);
    IceResUpdaterLoadSCB::SPtr bad = load("Bad.scb");
    EXPECT_EQ(bad->failed(), 1);
    EXPECT_FALSE(bad->scroll()->data());
    EXPECT_EQ(bad->scroll()->texture(), nullptr);
    EXPECT_FALSE(bad->scroll()->createScroll(IceScroll::kStageViewSize));
}

TEST_F(IceResScrollTest, AnUnknownOpcodeEndsAListWhateverFollowsIt)
{
    ScrollMapDesc map = fullMap();
    // After the valid commands come opcode 99, a further 4-byte command and a lone byte 0xEE. Load
    // must stop at 99 and still succeed.
    map.commandLists[0].commands.raw({99, 0, 0, 0}).raw({0, 9, 0, 0}).raw({0xEE});
    IceResScroll::SPtr res = new IceResScroll("Unknown.scb");
    EXPECT_TRUE(res->load(shared(mapBytes(map))));
}

TEST_F(IceResScrollTest, EveryKindOfUnsoundMapIsRefused)
{
    ScrollMapLayout at;
    const std::vector<uint8_t> good = mapBytes(fullMap(), &at);
    {
        IceResScroll::SPtr res = new IceResScroll("Good.scb");
        // The unpatched map must load, so any refusal below comes from its patch alone.
        ASSERT_TRUE(res->load(shared(good)));
    }
    const size_t seqNode = at.sequences;
    // The field at +16 of a sequence node is taken relative to the node. The frames therefore
    // start at node + that value; chip animation nodes follow the same rule on the next lines.
    const size_t seqFrames = at.sequences + getU32(good, seqNode + 16);
    const size_t animeNode = at.chipAnimeTree;
    const size_t animeFrames = at.chipAnimeTree + getU32(good, animeNode + 16);
    const size_t animeArray = at.chipAnimeRecords + getU32(good, at.chipAnimeRecords + 4);
    // This value is used as is, as an offset from the start of the bytes.
    const size_t layerGrid = getU32(good, at.layers + 4);
    const size_t list = at.commandLists[0];
    // Base for the past-the-file cases. Setting offset 76 to fileSize + 1 ends the map part beyond
    // the file. Setting offset 80 to fileSize - 10 leaves 10 bytes for 1024 second texels.
    const uint32_t fileSize = static_cast<uint32_t>(good.size());

    using Change = std::function<void(std::vector<uint8_t>&)>;
    const struct
    {
        const char* what;
        Change change;
        /// The fault lies in the map part, not in the texels after it.
        bool inMap = true;
    } cases[] = {
        {"header shorter than 88 bytes", [](auto& b) { putScrollU32(b, 0, 40); }},
        {"chip width 0", [](auto& b) { b[16] = 0; }},
        {"chip width not a power of two", [](auto& b) { b[16] = 12; }},
        {"chip height not a power of two", [](auto& b) { b[19] = 3; }},
        {"block width 0", [](auto& b) { b[20] = 0; }},
        {"block height 0", [](auto& b) { b[21] = 0; }},
        {"area grid width 0", [](auto& b) { b[22] = 0; }},
        {"texture width 0", [](auto& b) { putU16(b, 72, 0); }},
        {"map part past the file", [&](auto& b) { putScrollU32(b, 76, fileSize + 1); }, false},
        {"texels past the file", [](auto& b) { b.resize(b.size() - 1); }, false},
        {"second texels past the file", [&](auto& b) { putScrollU32(b, 80, fileSize - 10); }, false},
        {"chip definitions past the map", [](auto& b) { putScrollU32(b, 28, 0xFFFFFF); }},
        {"block number past the block table", [&](auto& b) { putU16(b, layerGrid, 0xFFFF); }},
        {"chip number past the chip tables", [&](auto& b) { putU16(b, at.blocks + 2, 0xFFFF); }},
        {"layer table past the map", [](auto& b) { putScrollU32(b, 44, 256); }},
        {"more layers than a byte can select", [](auto& b) { putScrollU32(b, 44, 257); }},
        {"layer width 0", [&](auto& b) { b[at.layers] = 0; }},
        {"layer grid past the map", [&](auto& b) { putScrollU32(b, at.layers + 4, 0xFFFF00); }},
        {"area grid past the map", [](auto& b) { putScrollU32(b, 52, 0xFFFF00); }},
        {"map-task grid width 0", [&](auto& b) { b[at.mapTasks] = 0; }},
        {"map-task grid height 0", [&](auto& b) { b[at.mapTasks + 1] = 0; }},
        {"map-task grid past the map", [&](auto& b) { putScrollU32(b, at.mapTasks + 4, 0xFFFF00); }},
        {"command selects a missing layer", [&](auto& b) { b[list + 1] = 2; }},
        {"command picks a missing scroll factor", [&](auto& b) { b[list + 9] = 5; }},
        {"command tree loops", [&](auto& b) { b[at.commands + 1] = 0; }},
        {"command tree child past the map", [&](auto& b) { b[at.commands + 2] = 254; }},
        {"sequence tree loops", [&](auto& b) { putU16(b, seqNode + 4, 0); }},
        {"sequence tree child past the map", [&](auto& b) { putU16(b, seqNode + 6, 0xFFFE); }},
        {"sequence without frames", [&](auto& b) { putU16(b, seqNode + 12, 0); }},
        {"sequence loop frame past its frames", [&](auto& b) { putU16(b, seqNode + 14, 2); }},
        {"sequence frames past the map", [&](auto& b) { putScrollU32(b, seqNode + 16, 0xFFFFFF); }},
        {"sequence frame of duration 0", [&](auto& b) { putU16(b, seqFrames + 2, 0); }},
        {"sequence source past the chips", [&](auto& b) { putU16(b, seqFrames, 0xFFFF); }},
        {"sequence destination past the chips", [&](auto& b) { putU16(b, seqNode + 8, 0xFFFF); }},
        {"sequence node size too small", [](auto& b) { putScrollU32(b, 8, 12); }},
        {"chip animation record past the map", [&](auto& b) { putU16(b, animeNode + 8, 0xFFFF); }},
        {"chip animation frame of duration 0", [&](auto& b) { putU16(b, animeFrames + 2, 0); }},
        {"chip animation column past the map", [&](auto& b) { putU16(b, animeFrames, 0x7FFF); }},
        {"chip animation destination past the chips", [&](auto& b) { putU16(b, animeArray, 0xFFFF); }},
        {"chip animation source past the chips", [&](auto& b) { putU16(b, animeArray + 4, 0xFFFF); }},
        {"chip animation frame size too small", [](auto& b) { putScrollU32(b, 100, 2); }},
    };
    for (const auto& c : cases)
    {
        // Each case patches a fresh copy, so faults never pile up.
        std::vector<uint8_t> bytes = good;
        c.change(bytes);
        IceResScroll::SPtr res = new IceResScroll("Bad.scb");
        // The description is streamed into the failure message so a failing case can be named.
        EXPECT_FALSE(res->load(shared(bytes))) << c.what;
        EXPECT_FALSE(res->data()) << c.what;
        // A scroll map made from the same map part directly has nothing to show either.
        if (c.inMap)
        {
            // Built with null textures, which is enough to check that validation empties the
            // layers.
            IceScroll::SPtr scroll =
                new IceScroll(mapPart(bytes), nullptr, nullptr, IceScroll::kStageViewSize);
            EXPECT_TRUE(scroll->getLayers().empty()) << c.what;
            EXPECT_TRUE(scroll->getMapTaskLayers().empty()) << c.what;
        }
    }

    // A command list that claims more commands than the map holds after it (the list is the last table).
    ScrollMapDesc map = baseMap();
    map.layers.push_back(layerOf(1, 1, 0, [](int32_t, int32_t) { return 1; }));
    map.commandLists.push_back({1, {}});
    map.commandLists[0].commands.selectLayer(0).show(1).priority(3);
    ScrollMapLayout last;
    std::vector<uint8_t> bytes = mapBytes(map, &last);
    // Three 4-byte commands fill 12 bytes that end exactly where the texels begin, so the list is
    // the last table.
    ASSERT_EQ(last.commandLists[0] + 12, last.texels);
    IceResScroll::SPtr res = new IceResScroll("Short.scb");
    ASSERT_TRUE(res->load(shared(bytes)));
    // Claiming 4 commands needs 16 bytes, 4 more than remain before the texels.
    putScrollU32(bytes, last.commands + 4, 4);
    res = new IceResScroll("Short.scb");
    EXPECT_FALSE(res->load(shared(bytes)));
}

TEST_F(IceResScrollTest, TheStageRequestsItsMapAndMakesItInTheSceneSlot)
{
    // Without IceSScrollEng there is no slot, so both calls give null.
    EXPECT_EQ(IceResUpdaterLoadSCB::request("Stage01.scb"), nullptr);
    EXPECT_EQ(IceResUpdaterLoadSCB::createScroll(), nullptr);

    IceSScrollEng::create();
    IceSScrollEng::IceScrollSlot slot;
    IceSScrollEng::instance()->setSlot(&slot);
    writeFile("Stage01.scb", mapBytes(fullMap()));
    beginFrame();
    IceResUpdaterLoadSCB::SPtr first = IceResUpdaterLoadSCB::request("Missing.scb");
    ASSERT_NE(first, nullptr);
    // The slot now holds this loader in place of the first one. The raw pointer stays valid
    // through the slot's reference.
    IceResUpdaterLoadSCB* loader = IceResUpdaterLoadSCB::request("Stage01.scb");
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(slot.loader.get(), loader);
    // The slot has let go of the first loader, so only this test's pointer holds it.
    EXPECT_EQ(first->refCount(), 1);
    loader->request()->waitDone();
    EXPECT_TRUE(loader->update());
    endFrame();

    // The map that was there leaves the task tree; the new one takes its place in the slot.
    IceTask::SPtr layer = new IceTask();
    IceTask::SPtr old = new IceTask();
    layer->addChildTask(old.get());
    slot.scroll = old;
    beginFrame();
    IceScroll* scroll = IceResUpdaterLoadSCB::createScroll();
    endFrame();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_EQ(slot.scroll.get(), static_cast<IceTask*>(scroll));
    EXPECT_EQ(scroll->getViewSize(), IceScroll::kStageViewSize);
    EXPECT_EQ(scroll->getLayers().size(), 2u);

    // A map that did not load makes none.
    slot.loader = first;
    first->request()->waitDone();
    EXPECT_TRUE(first->update());
    EXPECT_EQ(IceResUpdaterLoadSCB::createScroll(), nullptr);
    EXPECT_FALSE(slot.scroll);

    // The slot is a local, so the engine's pointer to it is cleared before the engine is
    // destroyed.
    IceSScrollEng::instance()->setSlot(nullptr);
    IceSScrollEng::destroy();
}

TEST_F(IceResScrollTest, TheDataSetsRoomsLoad)
{
    std::ifstream in(IceTestDataSet::sources() + "TestRoom.txt");
    ASSERT_TRUE(in);
    // The whole text file is read into one string for the parser.
    const std::string description((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ScrollMapDesc map;
    std::string error;
    ASSERT_TRUE(datagen::parseScrollMapDescription(description, map, error)) << error;
    IceResScroll::SPtr res = new IceResScroll("TestRoom.scb");
    ASSERT_TRUE(res->load(shared(mapBytes(map))));
    IceScroll::SPtr scroll = res->createScroll(IceScroll::kStageViewSize);
    ASSERT_EQ(scroll->getLayers().size(), 1u);
    const IceScroll::IceLayer& layer = *scroll->getLayers()[0];
    EXPECT_EQ(layer.getWidth(), 30);
    EXPECT_EQ(layer.getHeight(), 9);
    // The bottom row is wall, solid; the room's inside is empty; the doorway opens on the right.
    EXPECT_EQ(scroll->getMap().chipAttr(scroll->getChipIndex(0, 5, 0)), 16u);
    EXPECT_EQ(scroll->getMap().chipAttr(scroll->getChipIndex(0, 5, 4)), 0u);
    EXPECT_EQ(scroll->getMap().chipAttr(scroll->getChipIndex(0, 29, 4)), 0u);
    EXPECT_EQ(scroll->getMap().chipAttr(scroll->getChipIndex(0, 29, 6)), 16u);
}
