#include "engine/world/IceResSetData.h"

#include "IceWorldServices.h"
#include "engine/platform/IceFile.h"
#include "engine/platform/IceSStorageEng.h"
#include "tests/support/IceTempFolder.h"
#include "tools/datagen/lib/IceDataGen.h"
#include "tools/datagen/lib/SetDataWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
void putU32(std::vector<uint8_t>& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
    {
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    }
}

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
    const std::vector<std::pair<const char*, std::function<void(std::vector<uint8_t>&)>>> cases = {
        {"short header", [](std::vector<uint8_t>& b) { b.resize(12); }},
        {"descriptor count", [](std::vector<uint8_t>& b) { putU32(b, 4, 0x10000000u); }},
        {"name offset", [](std::vector<uint8_t>& b) { putU32(b, 8, 0xFFFFFFF0u); }},
        {"name without NUL", [](std::vector<uint8_t>& b) { b.pop_back(); }},
        {"type list", [](std::vector<uint8_t>& b) { putU32(b, 20 + 8, 0x40000000u); }},
        {"placement count", [](std::vector<uint8_t>& b) { putU32(b, 20 + 16, 0x08000000u); }},
        {"placement offset", [](std::vector<uint8_t>& b) { putU32(b, 20 + 20, 0xFFFFFFE0u); }},
        {"unsorted x",
         [](std::vector<uint8_t>& b)
         {
             putU32(b, placements + 32 + 24, 0x41200000u); /* 10.0 after 100 */
         }},
        {"NaN x", [](std::vector<uint8_t>& b) { putU32(b, placements + 24, 0x7FC00000u); }},
        {"tree offset", [](std::vector<uint8_t>& b) { putU32(b, 16, static_cast<uint32_t>(b.size())); }},
        {"tree child index", [](std::vector<uint8_t>& b) { putU32(b, b[16] + 4u, 77u); }},
        {"tree cycle", [](std::vector<uint8_t>& b) { putU32(b, b[16] + 4u, 0u); }},
    };
    int n = 0;
    for (const auto& [what, breakIt] : cases)
    {
        std::vector<uint8_t> bytes = good;
        breakIt(bytes);
        const std::string name = "Bad" + std::to_string(n++) + ".stb";
        ASSERT_TRUE(IceDataGen::writeDataFile(mFolder.path(), name, bytes, IceDataGen::Body::Plain));
        IceResUpdaterLoadSTB::SPtr loader = load(name);
        EXPECT_EQ(loader->failed(), 1) << what;
        const IceResSetData& data = *loader->setData();
        EXPECT_FALSE(data.data()) << what;
        EXPECT_EQ(data.descriptorCount(), 0u) << what;
        EXPECT_FALSE(data.findNamedEntry("Start")) << what;
        EXPECT_EQ(data.scrollMapName(), "") << what;
    }
    IceResUpdaterLoadSTB::SPtr missing = load("Missing.stb");
    EXPECT_EQ(missing->failed(), 1);
    EXPECT_FALSE(missing->setData()->data());
}

TEST_F(IceResSetDataTest, ARequestFillsTheCurrentScenesSlotAndItsLayersComeFromIt)
{
    IceWorldServices services;
    EXPECT_EQ(IceResUpdaterLoadSTB::request("Stage.stb"), nullptr) << "no scene";
    ASSERT_TRUE(
        IceDataGen::writeDataFile(mFolder.path(), "Stage.stb", sampleBytes(), IceDataGen::Body::Plain));
    IceSceneContext context;
    IceObjParams camera;
    IceTask::SPtr sceneTask{new IceTask()};
    context.createLayerTasks(*sceneTask, nullptr, nullptr, &camera, 400.0f, 240.0f);
    services.scenes().setCurrent(&context);
    IceResUpdaterLoadSTB::SPtr loader = IceResUpdaterLoadSTB::request("Stage.stb");
    ASSERT_TRUE(loader);
    EXPECT_EQ(context.getSetData().get(), loader.get());
    load("Stage.stb", loader);

    IceTask* layer = services.scenes().createSetLayer("Layer2", 128.0f, 32.0f);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getParent(), context.getLayer(IceSceneContext::kSetLayer));
    EXPECT_EQ(services.scenes().getSetLayer2(), layer);
    EXPECT_EQ(services.scenes().createSetLayer("Layer7", 128.0f, 32.0f), nullptr);
    services.scenes().setCurrent(nullptr);
}
