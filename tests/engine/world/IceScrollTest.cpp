#include "engine/world/IceScroll.h"

#include "IceScrollTestSupport.h"
#include "engine/core/IceFrameClock.h"
#include "engine/core/IceMatrix.h"
#include "engine/core/IceNameHash.h"
#include "engine/render/IceSceneGraph.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace scrolltest;
using datagen::ScrollMapDesc;

constexpr int32_t kU = 3;
constexpr int32_t kStride = IceSOMapChip::kVertexFloats;

class IceScrollTest : public ::testing::Test
{
protected:
    void SetUp() override { IceFrameClock::get().reset(); }
    void TearDown() override { IceFrameClock::get().reset(); }

    /// Follows a camera at (x, y): the camera's local matrix moves the world the other way.
    void attach(IceScroll& scroll) { scroll.IceObjParams::setParent(&mCamera); }
    void moveCamera(float x, float y) { mCamera.getLocalMatrix().setTranslation({-x, -y, 0.0f}); }

    /// The chip whose texture coordinates quad `quad` of layer `layer` shows, and checks its four corners.
    static int32_t chipOfQuad(const IceScroll& scroll, int32_t layer, int32_t quad)
    {
        const float* v = scroll.getLayers()[static_cast<size_t>(layer)]->getChipObject()->vertexData() +
                         static_cast<size_t>(quad) * 4 * kStride;
        const float u = v[kU];
        const float w = 16.0f / 16.0f;
        EXPECT_FLOAT_EQ(v[kU + 1], 1.0f);
        EXPECT_FLOAT_EQ(v[kStride + kU], u);
        EXPECT_FLOAT_EQ(v[kStride + kU + 1], 0.0f);
        EXPECT_FLOAT_EQ(v[2 * kStride + kU], u + w);
        EXPECT_FLOAT_EQ(v[3 * kStride + kU + 1], 1.0f);
        return chipOfU(u);
    }

    IceObjParams mCamera;
};

// A layer of one row per block row; chip = column + 100 × fileRow, so columns and rows can be told apart.
ScrollMapDesc columnsMap(uint8_t width, uint8_t height)
{
    ScrollMapDesc map = baseMap();
    map.layers.push_back(layerOf(width, height, 0, [](int32_t c, int32_t r) { return c + 100 * r; }));
    return map;
}
} // namespace

TEST_F(IceScrollTest, FileRowsBecomeBottomUpMapRows)
{
    // 2 × 2-chip blocks: block 0 holds chips 1 2 / 3 4 (top row first), block 1 chips 5 6 / 7 8.
    ScrollMapDesc map = baseMap();
    map.blockWidth = 2;
    map.blockHeight = 2;
    map.blocks = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    map.layers.push_back(layerOf(2, 2, 0, [](int32_t c, int32_t r) { return c == r ? 0 : 1; }));
    IceScroll::SPtr scroll = makeScroll(map);
    const IceScroll::IceLayer& layer = *scroll->getLayers()[0];
    ASSERT_EQ(layer.getWidth(), 4);
    ASSERT_EQ(layer.getHeight(), 4);
    // File: top block row = blocks 0 1, bottom block row = blocks 1 0.
    const int32_t expected[4][4] = {// map row 0 (bottom) first
                                    {7, 8, 3, 4},
                                    {5, 6, 1, 2},
                                    {3, 4, 7, 8},
                                    {1, 2, 5, 6}};
    for (int32_t row = 0; row < 4; ++row)
    {
        for (int32_t column = 0; column < 4; ++column)
        {
            EXPECT_EQ(scroll->getChipIndex(0, column, row), expected[row][column]) << column << "," << row;
        }
    }
    EXPECT_EQ(scroll->getChipIndex(0, 4, 0), 0);
    EXPECT_EQ(scroll->getChipIndex(0, 0, -1), 0);
    EXPECT_EQ(scroll->getChipIndex(1, 0, 0), 0);
}

TEST_F(IceScrollTest, LayersRunInFlagOrderAndTakeTheirPriorities)
{
    ScrollMapDesc map = baseMap();
    for (const uint8_t flags : {0x00, 0x80, 0x81, 0x80})
    {
        map.layers.push_back(layerOf(1, 1, flags, [](int32_t, int32_t) { return 1; }));
    }
    IceScroll::SPtr scroll = makeScroll(map);
    const std::vector<IceScroll::IceLayer*> order = scroll->getOrderedLayers();
    const auto& layers = scroll->getLayers();
    ASSERT_EQ(order.size(), 4u);
    // Larger flag bytes first; layers with the same byte in file order.
    EXPECT_EQ(order[0], layers[2].get());
    EXPECT_EQ(order[1], layers[1].get());
    EXPECT_EQ(order[2], layers[3].get());
    EXPECT_EQ(order[3], layers[0].get());
    EXPECT_EQ(layers[0]->priority, IceScroll::kPriorityBack);
    EXPECT_EQ(layers[1]->priority, IceScroll::kPriorityFront);
    EXPECT_EQ(layers[2]->priority, IceScroll::kPriorityFront);

    // Shown layers are linked for drawing every frame; a hidden one leaves its list.
    IceSceneGraph::SPtr graph = new IceSceneGraph();
    scroll->setSceneGraph(graph.get());
    attach(*scroll);
    scroll->frame();
    for (const auto& layer : layers)
    {
        EXPECT_TRUE(layer->getChipObject()->isLinked());
    }
    layers[1]->shown = false;
    scroll->frame();
    EXPECT_FALSE(layers[1]->getChipObject()->isLinked());
    EXPECT_TRUE(layers[2]->getChipObject()->isLinked());
    scroll.reset();
}

TEST_F(IceScrollTest, TheCameraPicksTheFirstColumnAndTheInChipOffset)
{
    IceScroll::SPtr scroll = makeScroll(columnsMap(100, 2));
    ASSERT_EQ(scroll->getViewColumns(), 28);
    ASSERT_EQ(scroll->getViewRows(), 28);
    attach(*scroll);
    moveCamera(1000.7f, 20.0f);
    scroll->frame();
    EXPECT_FLOAT_EQ(scroll->getCameraPosition().x, 1000.0f);
    EXPECT_FLOAT_EQ(scroll->getLocalMatrix()(3, 0), 1000.0f);
    EXPECT_FLOAT_EQ(scroll->getLocalMatrix()(3, 1), 20.0f);
    const IceSOMapChip& chip = *scroll->getLayers()[0]->getChipObject();
    EXPECT_FLOAT_EQ(chip.getLocalMatrix()(3, 0), -8.0f);
    EXPECT_FLOAT_EQ(chip.getLocalMatrix()(3, 1), -4.0f);
    // Column 62 − 14 = 48 fills the first mesh column; row 1 − 14 < 0, so the bottom map row lands on mesh
    // row 13, and map row 1 (the file's top row, chips 0..99) above it.
    EXPECT_EQ(chipOfQuad(*scroll, 0, 13 * 28 + 0), 148);
    EXPECT_EQ(chipOfQuad(*scroll, 0, 14 * 28 + 0), 48);
    EXPECT_EQ(chipOfQuad(*scroll, 0, 14 * 28 + 27), 75);
    // The quads below the map keep the coordinates they had.
    EXPECT_FLOAT_EQ(scroll->getLayers()[0]->getChipObject()->vertexData()[12 * 28 * 4 * kStride + kU], 0.0f);

    // Near the map's start the window is entered to the right; past its right edge the columns stop.
    moveCamera(0.0f, 0.0f);
    scroll->frame();
    EXPECT_EQ(chipOfQuad(*scroll, 0, 14 * 28 + 14), 100);
    EXPECT_EQ(chipOfQuad(*scroll, 0, 14 * 28 + 27), 113);
    moveCamera(1590.0f, 0.0f);
    scroll->frame();
    // Column 99 − 14 = 85 first; columns 85..99 fill mesh columns 0..14.
    EXPECT_EQ(chipOfQuad(*scroll, 0, 14 * 28 + 14), 199);
}

TEST_F(IceScrollTest, TheMeshIsAGridOfChipsAroundTheOrigin)
{
    IceScroll::SPtr scroll = makeScroll(columnsMap(4, 1));
    const IceSOMapChip& chip = *scroll->getLayers()[0]->getChipObject();
    ASSERT_EQ(chip.getQuadCount(), 28 * 28);
    const float* v =
        chip.getVertexBuffer() ? reinterpret_cast<const float*>(chip.getVertexBuffer()->data()) : nullptr;
    ASSERT_NE(v, nullptr);
    // Quad (row 1, column 2): lower-left at (2 × 16 − 224, 1 × 16 − 224); corners LL, UL, UR, LR.
    const float* q = v + (1 * 28 + 2) * 4 * kStride;
    const float corners[4][2] = {{-192, -208}, {-192, -192}, {-176, -192}, {-176, -208}};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_FLOAT_EQ(q[k * kStride], corners[k][0]);
        EXPECT_FLOAT_EQ(q[k * kStride + 1], corners[k][1]);
        EXPECT_FLOAT_EQ(q[k * kStride + 2], 0.0f);
    }
    EXPECT_EQ(chip.getMinFilter(), IceSOMapChip::kFilterPoint);
    EXPECT_EQ(chip.getParent(), static_cast<const IceObjParams*>(scroll.get()));
}

TEST_F(IceScrollTest, LayerCommandsReconfigureTheSelectedLayer)
{
    ScrollMapDesc map = columnsMap(8, 2);
    map.layers.push_back(map.layers[0]);
    map.layers.push_back(map.layers[0]);
    const float motion[6] = {1, 2, 3, 4, 5, 6};
    datagen::ScrollCommandList& list = map.commandLists.emplace_back();
    list.code = 1;
    list.commands.selectLayer(1)
        .show(1)
        .priority(5)
        .blendMode(3)
        .offset(10.0f, 20.0f)
        .scrollFactors(4, 2)
        .drift(2, 1, 0.5f, -0.25f)
        .secondMotion(motion)
        .modColor(0.5f, 0.25f, 1.0f, 0.75f)
        .addColor(0.125f, 0.0f, 0.0f, 0.0f)
        .playSequence("Rain");
    datagen::ScrollCommandList& unknown = map.commandLists.emplace_back();
    unknown.code = 2;
    unknown.commands.selectLayer(2).show(1).raw({99, 0, 0, 0}).selectLayer(1).show(0);
    map.sequences.push_back({"Rain", 5, 1, 0, {{10, 4}}});
    map.mapTaskGrids.push_back({1, 1, {1}});
    IceScroll::SPtr scroll = makeScroll(map);
    const auto& layers = scroll->getLayers();
    // A map with a command table starts with every layer hidden.
    for (const auto& layer : layers)
    {
        EXPECT_FALSE(layer->shown);
    }
    attach(*scroll);
    moveCamera(100.0f, 50.0f);
    scroll->frame();

    // The file's map-task grid ran the list of code 1 through its factory.
    ASSERT_EQ(scroll->getMapTaskLayers().size(), 1u);
    EXPECT_EQ(scroll->getMapTaskLayers().front()->getLastCode(), 1);
    EXPECT_EQ(scroll->getMapTaskLayers().front()->getCurrentTask(), nullptr);
    EXPECT_EQ(scroll->getSelectedLayer(), 1);
    const IceScroll::IceLayer& layer = *layers[1];
    EXPECT_FALSE(layers[0]->shown);
    EXPECT_TRUE(layer.shown);
    EXPECT_EQ(layer.priority, 5);
    EXPECT_EQ(layer.getChipObject()->getBlendMode(), 3);
    EXPECT_FLOAT_EQ(layer.offset.x, 10.0f);
    EXPECT_FLOAT_EQ(layer.offset.y, 20.0f);
    EXPECT_FLOAT_EQ(layer.factors.x, 0.0f);
    EXPECT_FLOAT_EQ(layer.factors.y, 0.5f);
    EXPECT_FLOAT_EQ(layer.driftVelocity.x, 0.5f);
    EXPECT_FLOAT_EQ(layer.wrapPeriod.x, 32.0f);
    EXPECT_FLOAT_EQ(layer.wrapPeriod.y, 16.0f);
    EXPECT_FLOAT_EQ(layer.secondSwitch.x, 1.0f);
    EXPECT_FLOAT_EQ(layer.secondSwitch.y, 4.0f);
    EXPECT_FLOAT_EQ(layer.secondVelocity.y, 5.0f);
    EXPECT_FLOAT_EQ(layer.thirdVector.y, 6.0f);
    EXPECT_FLOAT_EQ(layer.getChipObject()->getOwnModColor().g, 0.25f);
    EXPECT_FLOAT_EQ(layer.getChipObject()->getOwnAddColor().r, 0.125f);
    EXPECT_TRUE(scroll->isSequencePlaying(IceNameHash("Rain")));

    // Factor 0 holds the layer on the screen: its position ignores the camera; factor 1 follows the map.
    const float driftBefore = layer.driftOffset.x;
    moveCamera(400.0f, 50.0f);
    scroll->frame();
    EXPECT_FLOAT_EQ(layer.position.x, 10.0f + layer.driftOffset.x);
    EXPECT_FLOAT_EQ(layer.driftOffset.x, driftBefore + 0.5f);
    EXPECT_FLOAT_EQ(layer.secondOffset.x, 4.0f);
    EXPECT_FLOAT_EQ(layer.position.y, 0.5f * 50.0f + 20.0f + layer.driftOffset.y);

    // An unknown opcode ends its list: the commands after it never run.
    scroll->executeLayerCommands(2);
    EXPECT_TRUE(layers[2]->shown);
    EXPECT_TRUE(layers[1]->shown);
    EXPECT_EQ(scroll->getSelectedLayer(), 2);
    // A code without a list does nothing.
    scroll->executeLayerCommands(7);
    EXPECT_EQ(scroll->getSelectedLayer(), 2);
}

TEST_F(IceScrollTest, DriftWrapsWithinItsPeriod)
{
    ScrollMapDesc map = columnsMap(4, 2);
    map.commandLists.push_back({0, {}});
    map.commandLists[0].commands.show(1).drift(1, 0, 5.0f, 0.0f);
    IceScroll::SPtr scroll = makeScroll(map);
    scroll->executeLayerCommands(0);
    IceScroll::IceLayer& layer = *scroll->getLayers()[0];
    const float expected[] = {5, 10, 15, 4, 9};
    for (const float x : expected)
    {
        layer.advance(1.0f);
        EXPECT_FLOAT_EQ(layer.driftOffset.x, x);
    }
    // Without a period the drift stays at rest.
    layer.wrapPeriod = {};
    layer.advance(1.0f);
    EXPECT_FLOAT_EQ(layer.driftOffset.x, 0.0f);
}

TEST_F(IceScrollTest, NamedSequencesCopyChipsRestartAndEnd)
{
    ScrollMapDesc map = columnsMap(4, 1);
    map.sequences.push_back({"Once", 5, 2, IceScroll::IceMapView::kLoopOnce, {{10, 2}, {20, 3}}});
    map.sequences.push_back({"Loop", 30, 1, 1, {{40, 1}, {41, 1}, {42, 1}}});
    IceScroll::SPtr scroll = makeScroll(map);
    const uint32_t once = IceNameHash("Once");
    scroll->playSequence(once);
    scroll->playSequence(IceNameHash("Missing"));
    ASSERT_TRUE(scroll->isSequencePlaying(once));
    EXPECT_FALSE(scroll->isSequencePlaying(IceNameHash("Missing")));

    // Frame 0 for 2 frames, then frame 1 for 3, then the player goes and the chips keep frame 1.
    const int32_t chip5[] = {10, 10, 20, 20, 20};
    for (const int32_t expected : chip5)
    {
        scroll->frame();
        EXPECT_EQ(chipDefU(*scroll, 5), expected);
        EXPECT_EQ(chipDefU(*scroll, 6), expected + 1);
        EXPECT_TRUE(scroll->isSequencePlaying(once));
    }
    scroll->frame();
    EXPECT_FALSE(scroll->isSequencePlaying(once));
    EXPECT_EQ(chipDefU(*scroll, 5), 20);

    // Restarting a running sequence sends it back to frame 0 without a second player.
    scroll->playSequence(once);
    scroll->frame();
    scroll->frame();
    scroll->frame();
    EXPECT_EQ(chipDefU(*scroll, 5), 20);
    scroll->playSequence(once);
    scroll->frame();
    EXPECT_EQ(chipDefU(*scroll, 5), 10);
    scroll->stopSequence(once);
    EXPECT_FALSE(scroll->isSequencePlaying(once));

    // A looping sequence goes back to its loop frame.
    scroll->playSequence(IceNameHash("Loop"));
    std::vector<int32_t> shown;
    for (int i = 0; i < 6; ++i)
    {
        scroll->frame();
        shown.push_back(chipDefU(*scroll, 30));
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{40, 41, 42, 41, 42, 41}));
}

TEST_F(IceScrollTest, CatchingUpStepsByTheDurationOfTheFrameCurrentAtTheStart)
{
    ScrollMapDesc map = columnsMap(4, 1);
    map.sequences.push_back({"Long", 5, 1, 0, {{10, 2}, {11, 10}}});
    IceScroll::SPtr scroll = makeScroll(map);
    IceFrameClock::get().setTimeStep(5.0f);
    scroll->playSequence(IceNameHash("Long"));
    scroll->frame();
    EXPECT_EQ(chipDefU(*scroll, 5), 10);
    // Time 5 against frame 0's 2: two steps of 2 pass frame 1 (whose own 10 would have held it) and loop.
    scroll->frame();
    EXPECT_EQ(chipDefU(*scroll, 5), 10);
}

TEST_F(IceScrollTest, ChipAnimationsCopyEachColumnOverTheirChips)
{
    ScrollMapDesc map = columnsMap(4, 1);
    map.chipAnimes.push_back({"Water", 0, {1, 3}, {{50, 51}, {60, 61}}, {{0, 1}, {1, 2}}});
    IceScroll::SPtr scroll = makeScroll(map);
    attach(*scroll);
    moveCamera(0.0f, 0.0f);
    scroll->playChipAnime(IceNameHash("Water"));
    scroll->frame();
    EXPECT_EQ(chipDefU(*scroll, 1), 50);
    EXPECT_EQ(chipDefU(*scroll, 3), 51);
    EXPECT_EQ(chipDefU(*scroll, 2), 2);
    scroll->frame();
    EXPECT_EQ(chipDefU(*scroll, 1), 60);
    EXPECT_EQ(chipDefU(*scroll, 3), 61);
    // The next layer update draws the new definitions wherever the chips are used (cell (1, 0) holds chip 1).
    EXPECT_EQ(chipOfQuad(*scroll, 0, 14 * 28 + 15), 50);
    scroll->frame();
    EXPECT_EQ(chipOfQuad(*scroll, 0, 14 * 28 + 15), 60);
    scroll->frame();
    EXPECT_EQ(chipDefU(*scroll, 1), 50);
    scroll->stopChipAnime(IceNameHash("Water"));
    EXPECT_FALSE(scroll->isChipAnimePlaying(IceNameHash("Water")));

    // With the short header the chip-animation fields are not read, whatever they hold.
    std::vector<uint8_t> bytes = mapBytes(map);
    bytes[0] = 88;
    IceScroll::SPtr shortHeader = new IceScroll(mapPart(bytes), nullptr, nullptr, IceScroll::kStageViewSize);
    ASSERT_EQ(shortHeader->getLayers().size(), 1u);
    shortHeader->playChipAnime(IceNameHash("Water"));
    EXPECT_FALSE(shortHeader->isChipAnimePlaying(IceNameHash("Water")));
}

namespace
{
struct FactoryLog
{
    std::vector<uint8_t> codes;
    std::vector<uintptr_t> users;
    bool makeTasks = true;
};
FactoryLog sLog;

IceTask* countingFactory(IceScroll::IceMapTaskLayer& /*layer*/, IceScroll& /*scroll*/, uintptr_t user,
                         uint8_t code)
{
    sLog.codes.push_back(code);
    sLog.users.push_back(user);
    return sLog.makeTasks ? new IceScroll::IceMapTask(code) : nullptr;
}
} // namespace

TEST_F(IceScrollTest, MapTaskFactoriesRunOnlyWhenTheCodeChanges)
{
    IceScroll::SPtr scroll = makeScroll(columnsMap(8, 2));
    attach(*scroll);
    FactoryLog& log = sLog;
    log = {};
    // 16-pixel blocks; bottom row 7 7 9 4, top row all 3.
    IceSharedBuffer::SPtr grid = new IceSharedBuffer(8);
    const uint8_t codes[8] = {7, 7, 9, 4, 3, 3, 3, 3};
    std::memcpy(grid->data(), codes, 8);
    // The user value carries a pointer whole.
    const auto user = reinterpret_cast<uintptr_t>(&log);
    IceScroll::IceMapTaskLayer* layer = scroll->addMapTaskLayer(grid, 4, &countingFactory, user);
    ASSERT_EQ(layer->getHeight(), 2);

    moveCamera(5.0f, 5.0f);
    scroll->frame();
    ASSERT_EQ(log.codes, std::vector<uint8_t>{7});
    EXPECT_EQ(log.users, std::vector<uintptr_t>{user});
    EXPECT_EQ(layer->getUser(), user);
    IceTask* first = layer->getCurrentTask();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getParent(), scroll.get());
    EXPECT_EQ(static_cast<IceScroll::IceMapTask*>(first)->getCode(), 7u);

    // The neighbouring block has the same code: the task stays.
    moveCamera(20.0f, 5.0f);
    scroll->frame();
    EXPECT_EQ(log.codes.size(), 1u);
    EXPECT_EQ(layer->getCurrentTask(), first);

    IceTask::SPtr keep = first;
    moveCamera(40.0f, 5.0f);
    scroll->frame();
    EXPECT_EQ(log.codes, (std::vector<uint8_t>{7, 9}));
    EXPECT_EQ(keep->getParent(), nullptr);
    EXPECT_EQ(layer->getCurrentTask()->getParent(), scroll.get());

    // Far outside the grid the camera is held to its edge cells; a factory may make no task.
    log.makeTasks = false;
    moveCamera(5000.0f, 5000.0f);
    scroll->frame();
    moveCamera(-50.0f, 0.0f);
    scroll->frame();
    EXPECT_EQ(log.codes, (std::vector<uint8_t>{7, 9, 3, 7}));
    EXPECT_EQ(layer->getCurrentTask(), nullptr);

    // A first cell of 255 makes nothing: 255 is the code before any.
    IceSharedBuffer::SPtr none = new IceSharedBuffer(1);
    none->data()[0] = IceScroll::kNoCode;
    IceScroll::IceMapTaskLayer* quiet = scroll->addMapTaskLayer(none, 1, &countingFactory, user);
    scroll->frame();
    EXPECT_EQ(log.codes.size(), 4u);
    EXPECT_EQ(quiet->getCurrentTask(), nullptr);
}

TEST_F(IceScrollTest, PointFilteringReachesEveryLayer)
{
    ScrollMapDesc map = columnsMap(2, 2);
    map.layers.push_back(map.layers[0]);
    IceScroll::SPtr scroll = makeScroll(map);
    for (const auto& layer : scroll->getLayers())
    {
        layer->getChipObject()->setMinFilter(IceSOMapChip::kFilterLinear);
        layer->getChipObject()->setMagFilter(IceSOMapChip::kFilterLinear);
    }
    scroll->setMinFilterPoint();
    scroll->setMagFilterPoint();
    EXPECT_EQ(scroll->getMinFilter(), IceSOMapChip::kFilterPoint);
    EXPECT_EQ(scroll->getMagFilter(), IceSOMapChip::kFilterPoint);
    for (const auto& layer : scroll->getLayers())
    {
        EXPECT_EQ(layer->getChipObject()->getMinFilter(), IceSOMapChip::kFilterPoint);
        EXPECT_EQ(layer->getChipObject()->getMagFilter(), IceSOMapChip::kFilterPoint);
    }
}

TEST_F(IceScrollTest, TheMeshOriginKeepsEveryChipOnItsMapCell)
{
    // The mesh is offset by half its side in whole chips, not by half the view size: for 64- and 128-pixel
    // chips in a 448 view (odd sides 7 and 3) and for 2-pixel chips (a side cut to 128) half the view would
    // draw the map off its collision grid. Whatever the side, the chip of map column 20 must be drawn with
    // its lower-left corner at x = 20 × s, y = 0.
    struct Case
    {
        uint8_t side;
        int32_t meshSide;
    };
    for (const Case& c : {Case{16, 28}, Case{64, 7}, Case{128, 3}, Case{2, 128}})
    {
        ScrollMapDesc map = baseMap();
        map.chipWidthA = c.side;
        map.chipHeightA = c.side;
        map.textureWidth = 128;
        map.textureHeight = 128;
        map.layers.push_back(layerOf(40, 4, 0, [](int32_t column, int32_t) { return column; }));
        IceScroll::SPtr scroll = makeScroll(map);
        ASSERT_EQ(scroll->getLayers().size(), 1u) << int{c.side};
        const IceScroll::IceLayer& layer = *scroll->getLayers()[0];
        ASSERT_EQ(layer.getMeshSide(), c.meshSide) << int{c.side};
        const float s = c.side;
        const float* v = layer.getChipObject()->vertexData();
        EXPECT_FLOAT_EQ(v[0], -static_cast<float>(c.meshSide / 2) * s) << int{c.side};

        attach(*scroll);
        moveCamera(20.0f * s + s / 2.0f, s / 2.0f);
        scroll->frame();
        const int32_t half = c.meshSide / 2;
        const float* quad = v + static_cast<size_t>(half * c.meshSide + half) * 4 * kStride;
        EXPECT_EQ(chipOfU(quad[kU]), 20) << int{c.side};
        const float worldX =
            scroll->getLocalMatrix()(3, 0) + layer.getChipObject()->getLocalMatrix()(3, 0) + quad[0];
        const float worldY =
            scroll->getLocalMatrix()(3, 1) + layer.getChipObject()->getLocalMatrix()(3, 1) + quad[1];
        EXPECT_FLOAT_EQ(worldX, 20.0f * s) << int{c.side};
        EXPECT_FLOAT_EQ(worldY, 0.0f) << int{c.side};
    }
}

TEST_F(IceScrollTest, AWrittenChipIsSeenByQueriesAndDrawnInTheSameFrame)
{
    // Chip 20 is solid; the layer is 60 × 4 cells of the empty chip 0.
    ScrollMapDesc map = baseMap();
    map.chipAttrs.assign(kChipCount, 0);
    map.chipAttrs[20] = IceScroll::kShapeSolid;
    map.layers.push_back(layerOf(60, 4, 0, [](int32_t, int32_t) { return 0; }));
    IceScroll::SPtr scroll = makeScroll(map);
    attach(*scroll);
    moveCamera(80.0f, 32.0f);
    scroll->frame();
    const IceVector3 inCell{3 * 16 + 8, 16 + 4, 0};
    uint8_t moved = 0;
    EXPECT_EQ(scroll->getChipAttr(inCell), 0u);
    EXPECT_FLOAT_EQ(scroll->probeSolidPlusY(inCell, 0, moved), 0.0f);
    // Cell (3, 1) is drawn by mesh column 9 + 3 and mesh row 12 + 1: the window starts left of and below
    // the map.
    const int32_t quad = 13 * 28 + 12;
    EXPECT_EQ(chipOfQuad(*scroll, 0, quad), 0);

    // Written after the map's frame: no update runs in between.
    ASSERT_TRUE(scroll->setChipIndex(0, 3, 1, 20));
    EXPECT_EQ(scroll->getChipIndex(0, 3, 1), 20);
    EXPECT_EQ(scroll->getChipAttr(inCell), IceScroll::kShapeSolid);
    EXPECT_FLOAT_EQ(scroll->probeSolidPlusY(inCell, 0, moved), 12.0f);
    EXPECT_EQ(moved, 1);
    EXPECT_LT(scroll->probeSolidMinusX(inCell, 0, moved), 0.0f);
    EXPECT_EQ(chipOfQuad(*scroll, 0, quad), 20);

    // Refused writes change neither the cells nor the mesh. The map defines every chip whose definition
    // fits before its end, far fewer than 0xFFFF here.
    ASSERT_LT(scroll->getMap().chipCount(), 0xFFFFu);
    const float* vertices = scroll->getLayers()[0]->getChipObject()->vertexData();
    const size_t floats = static_cast<size_t>(28 * 28 * 4 * kStride);
    const std::vector<float> before(vertices, vertices + floats);
    struct Refused
    {
        const char* what;
        int32_t layer;
        int32_t column;
        int32_t row;
        uint16_t chip;
    };
    for (const Refused& r : {Refused{"no layer 1", 1, 3, 1, 5}, Refused{"layer -1", -1, 3, 1, 5},
                             Refused{"column -1", 0, -1, 1, 5}, Refused{"column past the width", 0, 60, 1, 5},
                             Refused{"row -1", 0, 3, -1, 5}, Refused{"row past the height", 0, 3, 4, 5},
                             Refused{"chip the map lacks", 0, 3, 1, 0xFFFF}})
    {
        EXPECT_FALSE(scroll->setChipIndex(r.layer, r.column, r.row, r.chip)) << r.what;
    }
    EXPECT_EQ(scroll->getChipIndex(0, 3, 1), 20);
    EXPECT_EQ(std::vector<float>(vertices, vertices + floats), before);

    // A cell outside the drawn window leaves the mesh alone and is drawn once the camera reaches it.
    ASSERT_TRUE(scroll->setChipIndex(0, 50, 0, 21));
    EXPECT_EQ(std::vector<float>(vertices, vertices + floats), before);
    moveCamera(50 * 16 + 8, 32.0f);
    scroll->frame();
    EXPECT_EQ(chipOfQuad(*scroll, 0, 12 * 28 + 14), 21);
    // The next frames redraw the written chips from the layer.
    moveCamera(80.0f, 32.0f);
    scroll->frame();
    EXPECT_EQ(chipOfQuad(*scroll, 0, quad), 20);
}
