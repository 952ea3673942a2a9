/*
 * Tests the loading of set-data files: layers, named positions and a scroll map name. Generated
 * bytes are written into a temporary folder and loaded through an IceResUpdaterLoadSTB or straight
 * through IceResSetData::load. Any broken or missing file must still give a ready resource that is
 * marked failed and is empty. Placements that are out of x order, or that have a coordinate that
 * is not finite, are dropped and sorted on load, and each load reports this on one stderr line.
 * The fixture points the file base paths at the folder before it creates the storage engine, and
 * undoes both in reverse order.
 */
#include "engine/world/IceResSetData.h"

#include "IceWorldServices.h"
#include "engine/platform/IceFile.h"
#include "engine/platform/IceSStorageEng.h"
#include "tests/support/IceTempFolder.h"
#include "tools/datagen/lib/IceDataGen.h"
#include "tools/datagen/lib/SetDataWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr float kSharedNaN = std::numeric_limits<float>::quiet_NaN();

// Writes `v` little-endian into four bytes starting at `at`, with no bounds check; 0x08000000 at
// 36 puts 00 00 00 08 into bytes 36 to 39.
void putSetU32(std::vector<uint8_t>& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
    {
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    }
}

// Layer1 has one type and two placements, given with x 500 before x 100; Layer2 has neither. Three
// named positions make up the tree.
datagen::SetDataDesc sample()
{
    datagen::SetDataDesc desc;
    desc.scrollMap = "TestRoom.scb";
    desc.layers.push_back(
        {"Layer1", {0x00010000u}, {{0x00010000u, 500.0f, 1.0f}, {0x00010000u, 100.0f, 2.0f}}});
    desc.layers.push_back({"Layer2", {}, {}});
    desc.positions = {{"Start", 64.0f, 96.0f}, {"Door", 928.0f, 64.0f}, {"Boss", 3000.0f, 0.0f}};
    return desc;
}

std::vector<uint8_t> sampleBytes()
{
    std::vector<uint8_t> bytes;
    std::string error;
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value;
    // the bytes are returned even when writing fails.
    EXPECT_TRUE(datagen::writeSetData(sample(), bytes, error)) << error;
    return bytes;
}

class IceResSetDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        IceFile::setBasePaths(mFolder.path(), mFolder.path());
        IceSStorageEng::create();
        IceResUpdater::setRootTask(nullptr);
    }
    void TearDown() override
    {
        IceSStorageEng::destroy();
        IceFile::setBasePaths({}, {});
    }

    // Builds a loader for `name` unless one is passed in. If it has a pending request, waits for
    // it and runs one update that must return true. The set data must be ready afterwards whether
    // or not the load failed.
    IceResUpdaterLoadSTB::SPtr load(const std::string& name, IceResUpdaterLoadSTB::SPtr loader = nullptr)
    {
        if (!loader)
        {
            loader = new IceResUpdaterLoadSTB(name);
        }
        if (loader->request())
        {
            loader->request()->waitDone();
            EXPECT_TRUE(loader->update());
        }
        EXPECT_EQ(loader->setData()->ready(), 1);
        return loader;
    }

    IceTempFolder mFolder;
};
} // namespace

TEST_F(IceResSetDataTest, ReadsLayersNamedPositionsAndTheScrollMapName)
{
    ASSERT_TRUE(
        IceDataGen::writeDataFile(mFolder.path(), "Stage.stb", sampleBytes(), IceDataGen::Body::Plain));
    IceResUpdaterLoadSTB::SPtr loader = load("Stage.stb");
    ASSERT_EQ(loader->failed(), 0);
    const IceResSetData& data = *loader->setData();
    EXPECT_EQ(data.scrollMapName(), "TestRoom.scb");
    ASSERT_EQ(data.descriptorCount(), 2u);
    IceResSetData::Descriptor layer;
    ASSERT_TRUE(data.descriptor(0, layer));
    EXPECT_EQ(layer.placementCount, 2u);
    // Only indices 0 and 1 exist, so index 2 is refused rather than read past the table.
    EXPECT_FALSE(data.descriptor(2, layer));
    for (const auto& [name, x] : {std::pair{"Start", 64.0f}, {"Door", 928.0f}, {"Boss", 3000.0f}})
    {
        const auto position = data.findNamedEntry(name);
        ASSERT_TRUE(position) << name;
        EXPECT_EQ(position->x, x);
    }
    EXPECT_FALSE(data.findNamedEntry("Nowhere"));
}

TEST_F(IceResSetDataTest, EveryKindOfBrokenFileGivesAnEmptyReadyResource)
{
    const std::vector<uint8_t> good = sampleBytes();
    // Offsets in the sample: layer 0's descriptor at 20, its placements after its one type.
    const uint32_t placements = 20 + 2 * 24 + 4;
    // Each case breaks one field of a copy of the good bytes. The header holds the descriptor
    // count at 4, a name offset at 8 and the tree offset at 16. Each 24-byte descriptor, the first
    // at 20, holds its type list at +8, its placement count at +16 and its placement offset at
    // +20.
    const std::vector<std::pair<const char*, std::function<void(std::vector<uint8_t>&)>>> cases = {
        {"short header", [](std::vector<uint8_t>& b) { b.resize(12); }},
        {"descriptor count", [](std::vector<uint8_t>& b) { putSetU32(b, 4, 0x10000000u); }},
        {"name offset", [](std::vector<uint8_t>& b) { putSetU32(b, 8, 0xFFFFFFF0u); }},
        {"name without NUL", [](std::vector<uint8_t>& b) { b.pop_back(); }},
        {"type list", [](std::vector<uint8_t>& b) { putSetU32(b, 20 + 8, 0x40000000u); }},
        {"placement count", [](std::vector<uint8_t>& b) { putSetU32(b, 20 + 16, 0x08000000u); }},
        {"placement offset", [](std::vector<uint8_t>& b) { putSetU32(b, 20 + 20, 0xFFFFFFE0u); }},
        {"placements over the descriptors",
         [](std::vector<uint8_t>& b) { putSetU32(b, 20 + 20, 20u + 24u); }},
        {"placements over another layer's",
         [](std::vector<uint8_t>& b)
         {
             /* Layer 2 takes the second placement of layer 1's two. */
             putSetU32(b, 20 + 24 + 16, 1u);
             // Placements are 32 bytes each, so 72 + 32 = 104 is the second placement of the first
             // layer, which this makes overlap the second layer's one.
             putSetU32(b, 20 + 24 + 20, placements + 32);
         }},
        {"tree offset", [](std::vector<uint8_t>& b) { putSetU32(b, 16, static_cast<uint32_t>(b.size())); }},
        {"tree without a whole node",
         [](std::vector<uint8_t>& b) { putSetU32(b, 16, static_cast<uint32_t>(b.size() - 10)); }},
        {"tree child index", [](std::vector<uint8_t>& b) { putSetU32(b, b[16] + 4u, 77u); }},
        {"tree cycle", [](std::vector<uint8_t>& b) { putSetU32(b, b[16] + 4u, 0u); }},
    };
    int n = 0;
    for (const auto& [what, breakIt] : cases)
    {
        std::vector<uint8_t> bytes = good;
        breakIt(bytes);
        // Each case gets its own file name: Bad0.stb, Bad1.stb and so on.
        const std::string name = "Bad" + std::to_string(n++) + ".stb";
        ASSERT_TRUE(IceDataGen::writeDataFile(mFolder.path(), name, bytes, IceDataGen::Body::Plain));
        IceResUpdaterLoadSTB::SPtr loader = load(name);
        EXPECT_EQ(loader->failed(), 1) << what;
        const IceResSetData& data = *loader->setData();
        // A failed resource is ready but holds nothing: no buffer, no descriptors, no names and an
        // empty scroll map name.
        EXPECT_FALSE(data.data()) << what;
        EXPECT_EQ(data.descriptorCount(), 0u) << what;
        EXPECT_FALSE(data.findNamedEntry("Start")) << what;
        EXPECT_EQ(data.scrollMapName(), "") << what;
    }
    // A file that does not exist goes through the same path and ends in the same empty, failed
    // state.
    IceResUpdaterLoadSTB::SPtr missing = load("Missing.stb");
    EXPECT_EQ(missing->failed(), 1);
    EXPECT_FALSE(missing->setData()->data());
}

namespace
{
/// Loads `desc` as written, without a loader; the error output of the load goes into `log`.
IceResSetData::SPtr loadDirect(const datagen::SetDataDesc& desc, std::string& log, bool& loaded)
{
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(datagen::writeSetData(desc, bytes, error)) << error;
    // The bytes are copied into a shared buffer of exactly their size, so load() sees the writer's
    // output unchanged.
    IceSharedBuffer::SPtr buffer = new IceSharedBuffer(static_cast<uint32_t>(bytes.size()));
    std::memcpy(buffer->data(), bytes.data(), bytes.size());
    IceResSetData::SPtr data = new IceResSetData("Mended.stb");
    // Stderr is captured only around load(), so the log holds just the mend report, if any.
    testing::internal::CaptureStderr();
    loaded = data->load(buffer);
    log = testing::internal::GetCapturedStderr();
    return data;
}

/// The (p1, x) of a layer's placements as the loaded file holds them.
std::vector<std::pair<uint32_t, float>> placementsOf(const IceResSetData& data, uint32_t layer)
{
    IceResSetData::Descriptor d;
    EXPECT_TRUE(data.descriptor(layer, d));
    std::vector<std::pair<uint32_t, float>> out;
    for (uint32_t i = 0; i < d.placementCount; ++i)
    {
        // The offset is computed in size_t, so the placement base plus i × 32 cannot wrap in 32
        // bits. In the sample, layer 0's placements sit at 72 and 104.
        const IceSetPlacement p =
            IceSetPlacement::read({data.bytes(), data.data()->size()}, size_t{d.placements} + size_t{i} * 32);
        out.emplace_back(p.p1, p.x);
    }
    return out;
}

// Counts newlines, because each mend report is one line.
size_t linesIn(const std::string& log)
{
    return static_cast<size_t>(std::count(log.begin(), log.end(), '\n'));
}
} // namespace

TEST_F(IceResSetDataTest, PlacementsOutOfOrderOrNotFiniteAreMendedNotRefused)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    using Row = std::pair<uint32_t, float>;
    // Each placement's last field (p1) names it. Expected rows keep only placements whose
    // coordinates are all finite, stable-sorted by x. In "not finite and out of order", 1 (x inf),
    // 3 (NaN), 4 (x -inf) and 5 (-inf) are dropped; 2 (30) and 6 (25) remain and become 6 then 2.
    struct Case
    {
        const char* what;
        std::vector<datagen::SetPlacementDesc> placements;
        std::vector<Row> expected;
    };
    // p1 names each placement; equal x keep their order.
    const Case cases[] = {
        {"sorted already",
         {{1, 10, 0, 0, 0, 1}, {1, 10, 0, 0, 0, 2}, {1, 20, 0, 0, 0, 3}},
         {{1, 10}, {2, 10}, {3, 20}}},
        {"out of order",
         {{1, 100, 0, 0, 0, 1}, {1, 10, 0, 0, 0, 2}, {1, 50, 0, 0, 0, 3}, {1, 10, 0, 0, 0, 4}},
         {{2, 10}, {4, 10}, {3, 50}, {1, 100}}},
        {"NaN x in order", {{1, 5, 0, 0, 0, 1}, {1, kNaN, 0, 0, 0, 2}, {1, 7, 0, 0, 0, 3}}, {{1, 5}, {3, 7}}},
        {"not finite and out of order",
         {{1, kInf, 0, 0, 0, 1},
          {1, 30, 0, 0, 0, 2},
          {1, 20, kNaN, 0, 0, 3},
          {1, -kInf, 0, 0, 0, 4},
          {1, 10, -kInf, 0, 0, 5},
          {1, 25, 0, 0, 0, 6}},
         {{6, 25}, {2, 30}}},
        {"nothing finite", {{1, kNaN, 0, 0, 0, 1}, {1, 0, kNaN, 0, 0, 2}}, {}},
    };
    for (const Case& c : cases)
    {
        datagen::SetDataDesc desc = sample();
        desc.layers[0].placements = c.placements;
        // Without this flag the writer would not keep the order given here, and the load would
        // have nothing to sort.
        desc.keepPlacementOrder = true;
        std::string log;
        bool loaded = false;
        IceResSetData::SPtr data = loadDirect(desc, log, loaded);
        ASSERT_TRUE(loaded) << c.what;
        EXPECT_EQ(placementsOf(*data, 0), c.expected) << c.what;
        // The other layers and the tree are untouched.
        IceResSetData::Descriptor second;
        ASSERT_TRUE(data->descriptor(1, second));
        // The mend touches only layer 0's array; Layer2 keeps zero placements and the named tree
        // still resolves.
        EXPECT_EQ(second.placementCount, 0u) << c.what;
        EXPECT_TRUE(data->findNamedEntry("Boss")) << c.what;
        // Only the already sorted case loads silently; every other case logs exactly one line
        // naming the file.
        const bool mended = std::string_view(c.what) != "sorted already";
        EXPECT_EQ(linesIn(log), mended ? 1u : 0u) << c.what << ": " << log;
        if (mended)
        {
            EXPECT_NE(log.find("Mended.stb"), std::string::npos) << log;
        }
    }
}

TEST_F(IceResSetDataTest, LayersSharingOnePlacementArrayAreMendedOnce)
{
    // Four layers over one array out of order with one NaN: every descriptor gets the mended count, the
    // array is sorted once and one line tells it.
    datagen::SetDataDesc desc = sample();
    // Loading drops 2 (NaN x) and sorts 3 (10) before 1 (30).
    desc.layers[0].placements = {{1, 30, 0, 0, 0, 1}, {1, kSharedNaN, 0, 0, 0, 2}, {1, 10, 0, 0, 0, 3}};
    desc.keepPlacementOrder = true;
    // Layers 1, 3 and 4 point at layer 0's array, so four descriptors share one array.
    desc.layers[1].sharesPlacementsOf = 0;
    for (const char* name : {"Layer3", "Layer4"})
    {
        datagen::SetLayerDesc shared{name, {}, {}};
        shared.sharesPlacementsOf = 0;
        desc.layers.push_back(shared);
    }
    std::string log;
    bool loaded = false;
    IceResSetData::SPtr data = loadDirect(desc, log, loaded);
    ASSERT_TRUE(loaded);
    for (uint32_t layer = 0; layer < 4; ++layer)
    {
        // Every sharing descriptor must see the count of 2 left after the drop, not the 3 that
        // were written.
        EXPECT_EQ(placementsOf(*data, layer), (std::vector<std::pair<uint32_t, float>>{{3, 10}, {1, 30}}))
            << layer;
    }
    EXPECT_EQ(linesIn(log), 1u) << log;
    // The single line reports both totals: one placement dropped and one array sorted.
    EXPECT_NE(log.find("1 placements without a finite position dropped, 1 placement arrays sorted"),
              std::string::npos)
        << log;
}

TEST_F(IceResSetDataTest, AMegabyteOfDescriptorsOverOneLargeArrayLoads)
{
    // About 500 KB of placements out of order and 500 KB of descriptors all pointing at them: each array is
    // looked at once, so this loads in a moment even under the sanitizers.
    datagen::SetDataDesc desc;
    desc.scrollMap = "Big.scb";
    desc.keepPlacementOrder = true;
    datagen::SetLayerDesc first{"Layer0", {}, {}};
    // Placements with x descending from 16384 to 1, 16384 × 32 = 524288 bytes, all in reverse
    // order.
    constexpr uint32_t kPlacements = 16384;
    for (uint32_t i = 0; i < kPlacements; ++i)
    {
        first.placements.push_back({0x00010000u, static_cast<float>(kPlacements - i), 0.0f});
    }
    desc.layers.push_back(first);
    // 21000 descriptors × 24 = 504000 bytes, which together with the placements passes the 1000000
    // checked below.
    constexpr uint32_t kLayers = 21000;
    for (uint32_t i = 1; i < kLayers; ++i)
    {
        datagen::SetLayerDesc shared{"Layer" + std::to_string(i), {}, {}};
        shared.sharesPlacementsOf = 0;
        desc.layers.push_back(std::move(shared));
    }
    std::string log;
    bool loaded = false;
    IceResSetData::SPtr data = loadDirect(desc, log, loaded);
    ASSERT_TRUE(loaded);
    EXPECT_GT(data->data()->size(), 1000000u);
    EXPECT_EQ(linesIn(log), 1u);
    IceResSetData::Descriptor last;
    ASSERT_TRUE(data->descriptor(kLayers - 1, last));
    // The last descriptor shares layer 0's array, so it carries all 16384 placements, since none
    // is dropped.
    EXPECT_EQ(last.placementCount, kPlacements);
    const std::vector<std::pair<uint32_t, float>> placements = placementsOf(*data, kLayers - 1);
    // After the sort, x runs from 1 up to 16384.
    EXPECT_EQ(placements.front().second, 1.0f);
    EXPECT_EQ(placements.back().second, static_cast<float>(kPlacements));
}

TEST_F(IceResSetDataTest, ARequestFillsTheCurrentScenesSlotAndItsLayersComeFromIt)
{
    IceWorldServices services;
    // With no current scene, a request yields no loader.
    EXPECT_EQ(IceResUpdaterLoadSTB::request("Stage.stb"), nullptr) << "no scene";
    ASSERT_TRUE(
        IceDataGen::writeDataFile(mFolder.path(), "Stage.stb", sampleBytes(), IceDataGen::Body::Plain));
    IceSceneContext context;
    IceObjParams camera;
    IceTask::SPtr sceneTask{new IceTask()};
    // Gives the scene its layer tasks, among them the set layer, with a 400 × 240 view.
    context.createLayerTasks(*sceneTask, nullptr, nullptr, &camera, 400.0f, 240.0f);
    services.scenes().setCurrent(&context);
    IceResUpdaterLoadSTB::SPtr loader = IceResUpdaterLoadSTB::request("Stage.stb");
    ASSERT_TRUE(loader);
    // The request stores its loader in the current scene's set-data slot.
    EXPECT_EQ(context.getSetData().get(), loader.get());
    // Finishes that same loader rather than a new one, so the scene's slot holds loaded data.
    load("Stage.stb", loader);

    // "Layer2" is found in the loaded data and is parented under the scene's set layer; a name
    // absent from the file, such as "Layer7", gives nullptr.
    IceTask* layer = services.scenes().createSetLayer("Layer2", 128.0f, 32.0f);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getParent(), context.getLayer(IceSceneContext::kSetLayer));
    EXPECT_EQ(services.scenes().getSetLayer2(), layer);
    EXPECT_EQ(services.scenes().createSetLayer("Layer7", 128.0f, 32.0f), nullptr);
    // `context` is destroyed before `services`, so the current scene is cleared first, leaving
    // services with no pointer to a destroyed context.
    services.scenes().setCurrent(nullptr);
}
