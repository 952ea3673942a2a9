// One frame of a four-layer scroll map while the camera moves: the map follows the camera, each layer
// rewrites its window of chips (784 quads of 16 pixels) at its own scroll factor, the colour renderer
// records one indexed draw per layer with the vertex copy, and the frame is executed on the null back end.
// Reported per frame.

#include "engine/core/IceFrameClock.h"
#include "engine/core/IceSResPool.h"
#include "engine/render/IceGraCmd.h"
#include "engine/render/IceSGraEng.h"
#include "engine/render/IceSceneGraph.h"
#include "engine/render/backend/null/IceGraBackEndNull.h"
#include "engine/world/IceResScroll.h"
#include "engine/world/IceScroll.h"
#include "tools/datagen/lib/ScrollMapWriter.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using E = IceSGraEng;

// Four layers of 256 × 64 chips in 4 × 4-chip blocks; the back three scroll slower, as parallax layers do.
std::vector<uint8_t> fourLayerMap()
{
    // The description is filled in here and serialised by writeScrollMap at the end; the benchmark
    // loads the resulting bytes as if they were a map file.
    datagen::ScrollMapDesc map;
    map.blockWidth = 4;
    map.blockHeight = 4;
    map.textureWidth = 256;
    map.textureHeight = 256;
    // There are 256 chip definitions. Chip n gets n % 16 / 16 and (n / 16 + 1) / 16; for chip 17
    // that is 0.0625 and 0.125.
    for (int32_t n = 0; n < 256; ++n)
    {
        map.chipDefs.emplace_back(static_cast<float>(n % 16) / 16.0f, static_cast<float>(n / 16 + 1) / 16.0f);
    }
    // There are 64 blocks of 16 chip indices each, one per chip of a 4 × 4 block.
    for (int32_t b = 0; b < 64; ++b)
    {
        std::vector<uint16_t>& block = map.blocks.emplace_back();
        for (int32_t k = 0; k < 16; ++k)
        {
            // The index (b * 7 + k * 3) % 256 always names one of the 256 chips; for b = 1 and k =
            // 2 it is 13.
            block.push_back(static_cast<uint16_t>((b * 7 + k * 3) % 256));
        }
    }
    // One layer is built per flags value, four in all, in the order they will be selected by index
    // 0 to 3.
    for (uint8_t flags : {0x80, 0x03, 0x02, 0x01})
    {
        datagen::ScrollLayerDesc& layer = map.layers.emplace_back();
        // Each layer is 64 × 16 blocks, the same as the area size set below. At 4 chips a block,
        // that gives the 256 × 64 chips.
        layer = {64, 16, flags, {}};
        for (int32_t k = 0; k < 64 * 16; ++k)
        {
            // The index (k * 13 + flags) % 64 stays within the 64 blocks, and the flags term makes
            // each layer's pattern differ; for k = 1 and flags 0x80 it is 141 % 64 = 13.
            layer.blocks.push_back(static_cast<uint16_t>((k * 13 + flags) % 64));
        }
    }
    map.areaWidth = 64;
    map.areaHeight = 16;
    map.commandTable = true;
    const uint8_t factors[4] = {0, 1, 2, 3};
    datagen::ScrollCommandList& list = map.commandLists.emplace_back();
    list.code = 0;
    for (uint8_t layer = 0; layer < 4; ++layer)
    {
        // Each layer is selected, shown, and given the same factor on both axes from the table
        // above.
        list.commands.selectLayer(layer).show(1).scrollFactors(factors[layer], factors[layer]);
    }
    list.commands.drift(4, 0, 0.5f, 0.0f);
    map.mapTaskGrids.push_back({64, 16, {}});
    std::vector<uint8_t> bytes;
    std::string error;
    // If the writer fails, an empty vector is returned, and the load below is handed that.
    if (!datagen::writeScrollMap(map, bytes, error))
    {
        bytes.clear();
    }
    return bytes;
}

void BM_ScrollFrame(benchmark::State& state)
{
    // The pool and the graphics engine exist before anything is recorded, and are destroyed in the
    // reverse order at the end.
    IceSResPool::create();
    auto backEnd = std::make_unique<IceGraBackEndNull>();
    backEnd->setTracing(false);
    // A reference is kept before ownership moves into the engine, so draw counts can still be read
    // from the null back end.
    IceGraBackEndNull& null = *backEnd;
    IceSGraEng::create(std::move(backEnd));
    IceSGraEng& eng = *IceSGraEng::instance();
    IceFrameClock& clock = IceFrameClock::get();
    clock.reset();
    {
        // The buffer starts fresh with the init command, which runs with the setup frame at
        // handOff and executeCommands below.
        eng.resetRecordBuffer();
        eng.record(E::CmdInit());
        IceSceneGraph::SPtr graph(new IceSceneGraph());
        IceSceneGraph::IceSOPass::SPtr pass(new IceSceneGraph::IceSOPass(0));
        pass->setRenderer(new IceSOMapChip::IceSORendererMapChip());
        const std::vector<uint8_t> bytes = fourLayerMap();
        IceSharedBuffer::SPtr file(new IceSharedBuffer(static_cast<uint32_t>(bytes.size())));
        std::memcpy(file->data(), bytes.data(), bytes.size());
        IceResScroll::SPtr res(new IceResScroll("Bench.scb"));
        // SkipWithError does not return. With no map, the scroll pointer is null and the loop
        // below breaks at once.
        if (!res->load(file))
        {
            state.SkipWithError("the map was refused");
        }
        IceScroll::SPtr scroll = res->createScroll(IceScroll::kStageViewSize);
        IceObjParams camera;
        if (scroll)
        {
            // The base-class parent is the camera, so moving the camera's local matrix moves the
            // scroll.
            scroll->IceObjParams::setParent(&camera);
            scroll->setSceneGraph(graph.get());
        }
        eng.handOff();
        eng.executeCommands();

        // Only the last frame's figures are kept; the counters report that frame.
        uint32_t draws = 0;
        uint32_t recorded = 0;
        float x = 300.0f;
        for (auto _ : state)
        {
            if (!scroll)
            {
                break;
            }
            clock.setFrameCounter(clock.getFrameCounter() + 1);
            eng.resetRecordBuffer();
            // Sweeps the map back and forth at 3.3 pixels a frame, crossing chips and blocks.
            x = x > 3800.0f ? 300.0f : x + 3.3f;
            // The translation is the camera position negated. At x = 1000, y is -(200 + 50) =
            // -250.
            camera.getLocalMatrix().setTranslation({-x, -(200.0f + x * 0.05f), 0.0f});
            scroll->frame();
            graph->drawPass(*pass);
            // The write position counts the bytes recorded since the reset at the top of this
            // frame.
            recorded = eng.recordBuffer()->writePos();
            // The null back end's count accumulates across frames, so this frame's draws are the
            // difference.
            const uint32_t before = null.count(E::CmdDrawIndexed::kId);
            eng.handOff();
            eng.executeCommands();
            draws = null.count(E::CmdDrawIndexed::kId) - before;
        }
        state.counters["draws"] = draws;
        state.counters["bytes"] = recorded;
        state.counters["dropped"] = eng.droppedRecords();
        // The scroll is released while the graphics engine still exists.
        scroll.reset();
        eng.resetRecordBuffer();
    }
    IceSGraEng::destroy();
    IceSResPool::destroy();
    clock.reset();
}
BENCHMARK(BM_ScrollFrame)->Unit(benchmark::kMicrosecond);
} // namespace
