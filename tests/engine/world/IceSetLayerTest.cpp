#include "engine/world/IceSetLayer.h"

#include "IceWorldServices.h"
#include "engine/core/IceNameHash.h"
#include "engine/core/IceObjParams.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceResSetData.h"
#include "tools/datagen/lib/SetDataWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
using datagen::SetDataDesc;
using datagen::SetPlacementDesc;

constexpr uint32_t kEnemy = 0x00010000u;
constexpr uint32_t kBoss = 0x00020000u;
constexpr uint32_t kUnknown = 0x00030000u;

std::vector<IceWorkBase*>& made()
{
    static std::vector<IceWorkBase*> works;
    return works;
}

IceWorkBase* makeLayerWork(const IceVector3& position, uint32_t /*type*/, uint8_t flags, uint32_t p1,
                           uint32_t p2, uint32_t p3, uint32_t /*layerHash*/)
{
    auto* work = new IceWorkBase(flags, p1, p2, p3);
    work->getLocalMatrix().setRow(3, position.x, position.y, 0.0f, 1.0f);
    made().push_back(work);
    return work;
}

// Every frame's update of a spawned work counts here: the immediate-run flag shows in it.
struct CountingWork : IceWorkBase
{
    bool update() override
    {
        ++updates;
        return IceWorkBase::update();
    }
    inline static int updates = 0;
};

IceWorkBase* makeCounting(const IceVector3& position, uint32_t type, uint8_t flags, uint32_t p1, uint32_t p2,
                          uint32_t p3, uint32_t layerHash)
{
    (void)type;
    (void)layerHash;
    auto* work = new CountingWork();
    work->getLocalMatrix().setRow(3, position.x, position.y, 0.0f, 1.0f);
    (void)flags;
    (void)p1;
    (void)p2;
    (void)p3;
    made().push_back(work);
    return work;
}

const std::array<IceSetObjInfo, 3> kLayerTable = {{
    {kEnemy, 6, "", makeLayerWork, 32.0f},
    {kBoss, 6, "", makeLayerWork, 1024.0f},
    {0x00060000u, 2, "", makeCounting, 32.0f},
}};

struct Handler : IceWorkBase::IceHandler
{
    void onRemoveRequest(IceWorkBase* /*work*/) override { ++removeRequests; }
    int removeRequests = 0;
};

class IceSetLayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        made().clear();
        ASSERT_TRUE(services.set().registerObjectTypes(kLayerTable));
        context.createLayerTasks(*sceneTask, nullptr, nullptr, &camera, 400.0f, 240.0f);
        services.scenes().setCurrent(&context);
        lookAt(1000.0f, 0.0f);
    }
    void TearDown() override { services.scenes().setCurrent(nullptr); }

    // The camera transform maps world to screen, so it holds the negated camera position.
    void lookAt(float x, float y) { camera.getLocalMatrix().setRow(3, -x, -y, 0.0f, 1.0f); }

    IceResSetData::SPtr dataOf(const SetDataDesc& desc)
    {
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(datagen::writeSetData(desc, bytes, error)) << error;
        IceSharedBuffer::SPtr buffer = new IceSharedBuffer(static_cast<uint32_t>(bytes.size()));
        std::memcpy(buffer->data(), bytes.data(), bytes.size());
        IceResSetData::SPtr data = new IceResSetData("Test.stb");
        EXPECT_TRUE(data->load(buffer));
        return data;
    }

    IceSetLayer::SPtr layerOf(const IceResSetData::SPtr& data, float margin = 128.0f)
    {
        return IceSetLayer::createByName(data.get(), 400.0f, 240.0f, "Layer1", margin, 32.0f, &camera);
    }

    // One frame of the set layer alone.
    static void frame(IceSetLayer& layer) { layer.update(); }

    static std::vector<uint32_t> spawnedIndices(const IceSetLayer& layer)
    {
        std::vector<uint32_t> out;
        for (const auto& [index, entry] : layer.spawned())
        {
            out.push_back(index);
        }
        return out;
    }

    IceWorldServices services;
    IceSceneContext context;
    IceObjParams camera;
    IceTask::SPtr sceneTask{new IceTask()};
};

SetDataDesc oneLayer(std::vector<SetPlacementDesc> placements)
{
    SetDataDesc desc;
    desc.scrollMap = "Room.scb";
    desc.layers.push_back({"Layer1", {}, std::move(placements)});
    return desc;
}
} // namespace

TEST_F(IceSetLayerTest, SpawnsExactlyThePlacementsInsideTheWindowAndTheRowMargin)
{
    // Width 400, layer margin 128, camera at 1000: the layer window is 672 <= x < 1328. An enemy (row
    // margin 32) also needs dx <= 232; a boss (margin 1024) is held by the layer window alone.
    IceResSetData::SPtr data = dataOf(oneLayer({
        {kBoss, 671.0f, 0.0f},  // 0: left of the window
        {kBoss, 672.0f, 0.0f},  // 1: on its left edge
        {kEnemy, 767.0f, 0.0f}, // 2: dx 233
        {kEnemy, 768.0f, 0.0f}, // 3: dx 232
        {kUnknown, 1000.0f, 0.0f},
        {kEnemy, 1000.0f, 353.0f}, // 5: dy 353 > 120 + 232
        {kEnemy, 1232.0f, 0.0f},   // 6: dx 232
        {kBoss, 1328.0f, 0.0f},    // 7: on the right edge: outside
    }));
    IceSetLayer::SPtr layer = layerOf(data);
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->nameHash(), IceNameHash("Layer1"));
    frame(*layer);
    EXPECT_TRUE(layer->isLoaded());
    EXPECT_EQ(spawnedIndices(*layer), (std::vector<uint32_t>{1, 3, 6}));
    EXPECT_EQ(layer->leftCursor(), 1);
    EXPECT_EQ(layer->rightCursor(), 6);

    const IceWorkBase* enemy = layer->spawned().at(3).work.get();
    EXPECT_EQ(enemy->getParent(), context.getLayer(6)) << "attached under the row's layer";
    EXPECT_EQ(enemy->getTransformParent(), context.getLayerParams(6));

    // Only a window with nothing but the edge placement: the cursors rest on it and it still stays out.
    IceResSetData::SPtr edge = dataOf(oneLayer({{kBoss, 1328.0f, 0.0f}}));
    IceSetLayer::SPtr edgeLayer = layerOf(edge);
    frame(*edgeLayer);
    EXPECT_TRUE(edgeLayer->spawned().empty());
}

TEST_F(IceSetLayerTest, RemovesWorksAsTheCameraLeavesAndRespawnsByMode)
{
    IceResSetData::SPtr data = dataOf(oneLayer({
        {kEnemy, 1000.0f, 0.0f, 0},
        {kEnemy, 1010.0f, 0.0f, 1},
        {kEnemy, 1020.0f, 0.0f, 2},
    }));
    IceSetLayer::SPtr layer = layerOf(data);
    frame(*layer);
    ASSERT_EQ(spawnedIndices(*layer), (std::vector<uint32_t>{0, 1, 2}));
    auto handler = IceWorkBase::IceHandler::SPtr(new Handler());
    IceWorkBase::SPtr alive = layer->spawned().at(0).work;
    alive->addHandler(handler.get());

    // Defeat all three: the entries stay without works while the camera stays.
    for (const auto& [index, entry] : layer->spawned())
    {
        entry.work->setStatus(IceWorkBase::kStatusFinished);
    }
    frame(*layer);
    EXPECT_EQ(layer->spawned().size(), 3u);
    for (const auto& [index, entry] : layer->spawned())
    {
        EXPECT_FALSE(entry.work);
    }
    EXPECT_FALSE(layer->isSpawnable(1));
    EXPECT_EQ(layer->placement(2).type, IceSetPlacement::kNoObject);
    EXPECT_EQ(static_cast<Handler&>(*handler).removeRequests, 0)
        << "a finished work is not ended by the layer";

    // Past margin + despawn margin + half width (32 + 32 + 200 = 264) the entries go; coming back respawns
    // only mode 0.
    lookAt(1250.0f, 0.0f);
    frame(*layer);
    EXPECT_EQ(spawnedIndices(*layer), (std::vector<uint32_t>{0, 1, 2})) << "still inside the keep window";
    lookAt(1400.0f, 0.0f);
    frame(*layer);
    EXPECT_TRUE(layer->spawned().empty());
    lookAt(1000.0f, 0.0f);
    frame(*layer);
    EXPECT_EQ(spawnedIndices(*layer), (std::vector<uint32_t>{0}));

    // A live work that leaves is ended, its observers told first.
    IceWorkBase::SPtr again = layer->spawned().at(0).work;
    again->addHandler(handler.get());
    lookAt(1400.0f, 0.0f);
    frame(*layer);
    EXPECT_TRUE(layer->spawned().empty());
    EXPECT_TRUE(again->isEndRequested());
    EXPECT_EQ(static_cast<Handler&>(*handler).removeRequests, 1);

    // Mode 2 wrote into the shared file: a new layer from it does not spawn the placement either.
    lookAt(1000.0f, 0.0f);
    IceSetLayer::SPtr second = layerOf(data);
    frame(*second);
    EXPECT_EQ(spawnedIndices(*second), (std::vector<uint32_t>{0, 1}));
}

TEST_F(IceSetLayerTest, AWorkThatEndedByItselfBlocksItsPlacementUntilLeftBehind)
{
    IceResSetData::SPtr data = dataOf(oneLayer({{kEnemy, 1000.0f, 0.0f}}));
    IceSetLayer::SPtr layer = layerOf(data);
    frame(*layer);
    IceWorkBase::SPtr work = layer->spawned().at(0).work;
    work->detach();
    frame(*layer);
    ASSERT_EQ(layer->spawned().size(), 1u);
    EXPECT_FALSE(layer->spawned().at(0).work) << "no respawn while the entry stays";
    lookAt(2000.0f, 0.0f);
    frame(*layer);
    lookAt(1000.0f, 0.0f);
    frame(*layer);
    ASSERT_EQ(layer->spawned().size(), 1u);
    EXPECT_NE(layer->spawned().at(0).work, work);
}

TEST_F(IceSetLayerTest, TheNotificationSeesEachStepAndCanHoldAnEntry)
{
    IceResSetData::SPtr data = dataOf(oneLayer({{kEnemy, 1000.0f, 0.0f}}));
    IceSetLayer::SPtr layer = layerOf(data);
    static std::vector<int32_t> notices;
    static bool letGo = false;
    notices.clear();
    layer->setNotification(
        [](int32_t notice, uint32_t user, IceWorkBase*, IceSetLayer*, uint32_t index,
           const IceSetPlacement& p)
        {
            EXPECT_EQ(user, 7u);
            EXPECT_EQ(index, 0u);
            EXPECT_EQ(p.type, kEnemy);
            notices.push_back(notice);
            return notice != IceSetLayer::kLeft || letGo;
        },
        7);
    frame(*layer);
    frame(*layer);
    lookAt(2000.0f, 0.0f);
    frame(*layer);
    EXPECT_EQ(layer->spawned().size(), 1u) << "held by the notification";
    letGo = true;
    frame(*layer);
    EXPECT_TRUE(layer->spawned().empty());
    EXPECT_EQ(notices, (std::vector<int32_t>{0, 1, 2, 2}));
}

TEST_F(IceSetLayerTest, TheImmediateRunFlagRunsANewWorkInItsSpawnFrame)
{
    SetDataDesc desc = oneLayer({{0x00060000u, 1000.0f, 0.0f}, {0x00060000u, 1010.0f, 0.0f}});
    IceResSetData::SPtr data = dataOf(desc);
    CountingWork::updates = 0;
    IceSetLayer::SPtr layer = layerOf(data);
    frame(*layer);
    EXPECT_EQ(CountingWork::updates, 0);
    layer->removeAll(true);
    context.setImmediateRun(true);
    frame(*layer);
    EXPECT_EQ(CountingWork::updates, 2);
    context.setImmediateRun(false);
}

TEST_F(IceSetLayerTest, RemoveAllTellsObserversAndEndsAtOnceOrOnRequest)
{
    IceResSetData::SPtr data = dataOf(oneLayer({{kEnemy, 1000.0f, 0.0f}, {kEnemy, 1010.0f, 0.0f}}));
    auto handler = IceWorkBase::IceHandler::SPtr(new Handler());
    for (const bool atOnce : {true, false})
    {
        IceSetLayer::SPtr layer = layerOf(data);
        frame(*layer);
        ASSERT_EQ(layer->spawned().size(), 2u);
        IceWorkBase::SPtr first = layer->spawned().at(0).work;
        IceWorkBase::SPtr second = layer->spawned().at(1).work;
        first->addHandler(handler.get());
        second->detach(); // no longer in the tree: left alone
        const int before = static_cast<Handler&>(*handler).removeRequests;
        layer->removeAll(atOnce);
        EXPECT_TRUE(layer->spawned().empty());
        EXPECT_EQ(static_cast<Handler&>(*handler).removeRequests, before + 1);
        EXPECT_EQ(first->getParent() == nullptr, atOnce);
        EXPECT_EQ(first->isEndRequested(), !atOnce);
        EXPECT_FALSE(second->isEndRequested());
    }
    // The destructor ends what is still spawned.
    IceSetLayer::SPtr layer = layerOf(data);
    frame(*layer);
    IceWorkBase::SPtr work = layer->spawned().at(0).work;
    layer.reset();
    EXPECT_TRUE(work->isEndRequested());
}

TEST_F(IceSetLayerTest, EmptyLayersUnknownNamesAndTheSceneContext)
{
    SetDataDesc desc = oneLayer({});
    desc.layers.push_back({"Layer2", {kUnknown}, {{kEnemy, 1000.0f, 0.0f}}});
    IceResSetData::SPtr data = dataOf(desc);
    IceSetLayer::SPtr empty = layerOf(data);
    ASSERT_TRUE(empty);
    frame(*empty);
    frame(*empty);
    EXPECT_TRUE(empty->spawned().empty());
    EXPECT_EQ(IceSetLayer::createByName(data.get(), 400, 240, "Layer9", 128, 32, &camera), nullptr);
    EXPECT_EQ(IceSetLayer::createByName(nullptr, 400, 240, "Layer1", 128, 32, &camera), nullptr);
    IceResSetData::SPtr unloaded = new IceResSetData("None.stb");
    EXPECT_EQ(IceSetLayer::createByName(unloaded.get(), 400, 240, "Layer1", 128, 32, &camera), nullptr);

    // Through the scene: no placement loader yet gives nothing.
    EXPECT_EQ(services.scenes().createSetLayer("Layer2", 128.0f, 32.0f), nullptr);
}

TEST_F(IceSetLayerTest, EachUnknownTypeIsReportedOnce)
{
    // Unknown types in the preload list and in placements, some twice; a placement of no object and a
    // known type are not reported.
    constexpr uint32_t kUnlisted = 0x00050000u;
    SetDataDesc desc = oneLayer({
        {kUnknown, 1000.0f, 0.0f},
        {kUnknown, 1010.0f, 0.0f},
        {kUnlisted, 1020.0f, 0.0f},
        {IceSetPlacement::kNoObject, 1030.0f, 0.0f},
        {kEnemy, 1040.0f, 0.0f},
    });
    desc.layers[0].types = {kUnknown, kEnemy, 0x00040000u, kUnknown};
    IceResSetData::SPtr data = dataOf(desc);
    IceSetLayer::SPtr layer = layerOf(data);
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i)
    {
        frame(*layer);
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(spawnedIndices(*layer), std::vector<uint32_t>{4});
    const auto lines = [&log](const std::string& text)
    {
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        {
            ++n;
        }
        return n;
    };
    EXPECT_EQ(lines("\n"), 3u) << log;
    EXPECT_EQ(lines("unknown object type 00030000"), 1u) << log;
    EXPECT_EQ(lines("unknown object type 00040000"), 1u) << log;
    EXPECT_EQ(lines("unknown object type 00050000"), 1u) << log;
}

TEST_F(IceSetLayerTest, AFileWithPlacementsOutOfOrderOrNotFiniteStillPlacesTheRest)
{
    // Written as it stands: unsorted, with a NaN x and an infinite y among them. The loader mends it, and
    // the layer spawns every finite placement inside the window.
    SetDataDesc desc = oneLayer({
        {kEnemy, 1100.0f, 0.0f},
        {kEnemy, std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {kEnemy, 900.0f, 0.0f},
        {kEnemy, 1000.0f, std::numeric_limits<float>::infinity()},
        {kEnemy, 5000.0f, 0.0f},
        {kEnemy, 1000.0f, 0.0f},
    });
    desc.keepPlacementOrder = true;
    testing::internal::CaptureStderr();
    IceResSetData::SPtr data = dataOf(desc);
    testing::internal::GetCapturedStderr();
    IceSetLayer::SPtr layer = layerOf(data);
    ASSERT_TRUE(layer);
    ASSERT_EQ(layer->placementCount(), 4u);
    frame(*layer);
    EXPECT_EQ(spawnedIndices(*layer), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(layer->placement(0).x, 900.0f);
    EXPECT_EQ(layer->placement(3).x, 5000.0f);
}

TEST_F(IceSetLayerTest, RegistrationWaitsUntilNoLayerLives)
{
    // The spawned entries point at the registry's rows: a registration while a layer lives would free them
    // under it, so it is refused and the layer goes on with the rows it has.
    const std::array<IceSetObjInfo, 1> other = {{{kEnemy, 6, "", makeCounting, 500.0f}}};
    IceResSetData::SPtr data = dataOf(oneLayer({{kEnemy, 1000.0f, 0.0f}}));
    const IceSetObjInfo* before = services.set().findType(kEnemy);
    {
        IceSetLayer::SPtr layer = layerOf(data);
        frame(*layer);
        ASSERT_EQ(spawnedIndices(*layer), (std::vector<uint32_t>{0}));
        EXPECT_EQ(IceSSetEng::getLiveLayerCount(), 1);

        EXPECT_FALSE(services.set().registerObjectTypes(other));
        EXPECT_EQ(services.set().findType(kEnemy), before);
        EXPECT_FLOAT_EQ(services.set().findType(kEnemy)->spawnMargin, 32.0f);
        // The layer reads its rows while it walks its spawned entries: they must still be the live ones.
        lookAt(1100.0f, 0.0f);
        frame(*layer);
        lookAt(2000.0f, 0.0f);
        frame(*layer);
        EXPECT_TRUE(layer->spawned().empty());
    }
    EXPECT_EQ(IceSSetEng::getLiveLayerCount(), 0);

    // With no layer left, the same registration goes through, and a new layer spawns from the new rows.
    ASSERT_TRUE(services.set().registerObjectTypes(other));
    EXPECT_FLOAT_EQ(services.set().findType(kEnemy)->spawnMargin, 500.0f);
    CountingWork::updates = 0;
    lookAt(1000.0f, 0.0f);
    IceSetLayer::SPtr layer = layerOf(data);
    frame(*layer);
    ASSERT_EQ(spawnedIndices(*layer), (std::vector<uint32_t>{0}));
    EXPECT_NE(dynamic_cast<CountingWork*>(layer->spawned().at(0).work.get()), nullptr);
}
