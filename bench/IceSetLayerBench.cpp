// One frame of a set layer in a long stage: 2,000 placements spread over a map 64,000 units wide, the camera
// moving 12 units a frame across it and back, the layer spawning what comes near and ending what falls
// behind, and the spawned objects run under the scene's layer tasks. Reported per frame, with the objects
// alive on average.

#include "engine/core/IceObjParams.h"
#include "engine/core/IceSharedBuffer.h"
#include "engine/core/IceVector3.h"
#include "engine/core/IceWorkBase.h"
#include "engine/world/IceResSetData.h"
#include "engine/world/IceSHitEng.h"
#include "engine/world/IceSScrollEng.h"
#include "engine/world/IceSSetEng.h"
#include "engine/world/IceSceneContext.h"
#include "engine/world/IceSetLayer.h"
#include "tools/datagen/lib/SetDataWriter.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
// There are 2,000 placements, matching the "placements" counter reported at the end.
constexpr int kPlacements = 2000;
constexpr float kMapWidth = 64000.0f;
constexpr float kMapHeight = 960.0f;
// At 12 units a frame, one pass across the 64,000-unit map takes about 5,334 frames.
constexpr float kStep = 12.0f;
constexpr uint32_t kEnemy = 0x00010000u;
constexpr uint32_t kGimmick = 0x00020000u;
constexpr uint32_t kItem = 0x000A0000u;

// The factory signature is the one the table entries take. It ignores the type and layer hash, and
// puts the object at the placement's x and y with z 0 in row 3 of its local matrix.
IceWorkBase* makeWork(const IceVector3& position, uint32_t /*type*/, uint8_t flags, uint32_t p1, uint32_t p2,
                      uint32_t p3, uint32_t /*layerHash*/)
{
    auto* work = new IceWorkBase(flags, p1, p2, p3);
    work->getLocalMatrix().setRow(3, position.x, position.y, 0.0f, 1.0f);
    return work;
}

// This table is registered with the set engine before any layer is built.
const std::array<IceSetObjInfo, 3> kTable = {{
    {kEnemy, 6, "", makeWork, 32.0f},
    {kGimmick, 2, "", makeWork, 256.0f},
    {kItem, 10, "", makeWork, 16.0f},
}};

// The function returns an empty pointer if either writing or loading the data fails.
IceResSetData::SPtr makeData()
{
    // A fixed seed, so every run places the same objects.
    std::minstd_rand random(4242u);
    datagen::SetDataDesc desc;
    desc.scrollMap = "Long.scb";
    datagen::SetLayerDesc& layer = desc.layers.emplace_back();
    layer.name = "Layer1";
    layer.types = {kEnemy, kGimmick, kItem};
    for (int i = 0; i < kPlacements; ++i)
    {
        // The i % 10 test comes first, so i = 20 is a gimmick, not an item. Over 2,000 placements
        // this gives 200 gimmicks, 400 items and 1,400 enemies.
        const uint32_t type = i % 10 == 0 ? kGimmick : i % 4 == 0 ? kItem : kEnemy;
        // Positions are whole numbers, x from 0 to 63,999 and y from 0 to 959.
        const auto x = static_cast<float>(random() % static_cast<uint32_t>(kMapWidth));
        const auto y = static_cast<float>(random() % static_cast<uint32_t>(kMapHeight));
        layer.placements.push_back({type, x, y});
    }
    std::vector<uint8_t> bytes;
    std::string error;
    if (!datagen::writeSetData(desc, bytes, error))
    {
        return {};
    }
    IceSharedBuffer::SPtr buffer = new IceSharedBuffer(static_cast<uint32_t>(bytes.size()));
    std::memcpy(buffer->data(), bytes.data(), bytes.size());
    IceResSetData::SPtr data = new IceResSetData("Long.stb");
    return data->load(buffer) ? data : IceResSetData::SPtr();
}

void BM_CameraSweepFrame(benchmark::State& state)
{
    // The engines are created in this order and destroyed in reverse at the end.
    IceSHitEng::create();
    IceSScrollEng::create();
    IceSSetEng::create();
    IceSSceneContext::create();
    (void)IceSSetEng::instance()->registerObjectTypes(kTable);
    {
        IceResSetData::SPtr data = makeData();
        IceSceneContext context;
        IceObjParams camera;
        IceTask::SPtr sceneTask = new IceTask();
        // The layer tasks are attached under sceneTask, which is the tree updated each frame.
        context.createLayerTasks(*sceneTask, nullptr, nullptr, &camera, 400.0f, 240.0f);
        // The context is made current before the layer is created, and cleared after the layer is
        // released and before the context goes out of scope.
        IceSSceneContext::instance()->setCurrent(&context);
        IceSetLayer::SPtr layer =
            data ? IceSetLayer::createByName(data.get(), 400.0f, 240.0f, "Layer1", 128.0f, 32.0f, &camera)
                 : nullptr;
        if (!layer)
        {
            state.SkipWithError("set layer not built");
        }
        else
        {
            float x = 0.0f;
            float step = kStep;
            double alive = 0.0;
            for (auto _ : state)
            {
                // The camera bounces between the edges. From 63,996 a step gives 64,008, the step
                // flips, and the next frame returns to 63,996. Starting from 0, the first frame is
                // at 12.
                x += step;
                if (x <= 0.0f || x >= kMapWidth)
                {
                    step = -step;
                }
                // The camera translation is the negated position, held at mid-height, -480.
                camera.getLocalMatrix().setRow(3, -x, -kMapHeight * 0.5f, 0.0f, 1.0f);
                // Each frame, the layer spawns and ends objects first, then the scene's task tree
                // runs.
                layer->update();
                IceTaskNode::updateTree(sceneTask.get());
                // The live count is summed per frame; dividing by the iteration count below gives
                // the average.
                alive += static_cast<double>(layer->spawned().size());
            }
            state.counters["alive"] = alive / static_cast<double>(state.iterations());
            state.counters["placements"] = kPlacements;
        }
        // The layer is released while the engines still exist.
        layer.reset();
        IceSSceneContext::instance()->setCurrent(nullptr);
    }
    IceSSceneContext::destroy();
    IceSSetEng::destroy();
    IceSScrollEng::destroy();
    IceSHitEng::destroy();
}
BENCHMARK(BM_CameraSweepFrame)->Unit(benchmark::kMicrosecond);
} // namespace
