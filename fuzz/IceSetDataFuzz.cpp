// The placement-file parser and set layers on whatever it accepts. The input is the descrambled file when
// its first byte is 0; otherwise the rest is read as (offset, value) patches over a generated file of two
// layers and a named-position tree, so mutations get past the header checks into the descriptors,
// placements and tree. Every layer of an accepted file is driven by a camera sweeping back and forth over
// its placements, spawning and leaving objects of every respawn mode, some of which end themselves.

#include "IceFuzzPatches.h"
#include "engine/core/IceObjParams.h"
#include "engine/core/IceVector3.h"
#include "engine/core/IceWorkBase.h"
#include "engine/world/IceResSetData.h"
#include "engine/world/IceSHitEng.h"
#include "engine/world/IceSScrollEng.h"
#include "engine/world/IceSSetEng.h"
#include "engine/world/IceSceneContext.h"
#include "engine/world/IceSetLayer.h"
#include "tools/datagen/lib/SetDataWriter.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kEnemy = 0x00010000u;
constexpr uint32_t kGimmick = 0x00020000u;
constexpr uint32_t kItem = 0x000A0000u;
constexpr int kFrames = 24;

// Ends itself on its second update when its first parameter is odd, as a defeated enemy would.
struct FinishingWork : IceWorkBase
{
    using IceWorkBase::IceWorkBase;
    bool update() override
    {
        if ((getP1() & 1) != 0 && ++updates > 1)
        {
            setStatus(kStatusFinished);
        }
        return IceWorkBase::update();
    }
    int updates = 0;
};

IceWorkBase* makeWork(const IceVector3& position, uint32_t /*type*/, uint8_t flags, uint32_t p1, uint32_t p2,
                      uint32_t p3, uint32_t /*layerHash*/)
{
    auto* work = new FinishingWork(flags, p1, p2, p3);
    work->getLocalMatrix().setRow(3, position.x, position.y, 0.0f, 1.0f);
    return work;
}

const std::array<IceSetObjInfo, 3> kTable = {{
    {kEnemy, 6, "", makeWork, 32.0f},
    {kGimmick, 2, "", makeWork, 512.0f},
    {kItem, 10, "", makeWork, 0.0f},
}};

const char* const kNames[] = {"Start", "Door", "Boss", "Nowhere"};

std::vector<uint8_t> seedFile()
{
    datagen::SetDataDesc desc;
    desc.scrollMap = "Room.scb";
    datagen::SetLayerDesc& first = desc.layers.emplace_back();
    first.name = "Layer1";
    first.types = {kEnemy, kGimmick, 0x00030000u};
    for (uint32_t i = 0; i < 12; ++i)
    {
        const uint32_t type = i % 4 == 3 ? 0x00030000u : (i % 2 == 0 ? kEnemy : kGimmick);
        first.placements.push_back({type, static_cast<float>(i * 150), static_cast<float>(i % 3) * 90.0f,
                                    static_cast<uint8_t>(i % 3), static_cast<uint8_t>(i & 1), i, 0, 0});
    }
    desc.layers.push_back({"Layer2", {kItem}, {{kItem, 400.0f, 0.0f, 2, 0, 1}, {kItem, 900.0f, 0.0f}}});
    desc.positions = {{"Start", 64.0f, 96.0f}, {"Door", 928.0f, 64.0f}, {"Boss", 3000.0f, 0.0f}};
    std::vector<uint8_t> bytes;
    std::string error;
    (void)datagen::writeSetData(desc, bytes, error);
    return bytes;
}

void createServices()
{
    IceSHitEng::create();
    IceSScrollEng::create();
    IceSSetEng::create();
    IceSSceneContext::create();
    (void)IceSSetEng::instance()->registerObjectTypes(kTable);
}

// Sweeps the camera from the layer's first placement to its last and back, with a jump in the middle.
void drive(const IceResSetData& data, IceObjParams& camera, IceTask& sceneTask, IceSceneContext& context)
{
    const uint32_t count = data.descriptorCount();
    std::vector<IceSetLayer::SPtr> layers;
    for (uint32_t i = 0; i < count && i < 8; ++i)
    {
        IceResSetData::Descriptor descriptor;
        if (!data.descriptor(i, descriptor))
        {
            std::abort();
        }
        layers.emplace_back(new IceSetLayer(data.data(), descriptor, 400.0f, 240.0f, 128.0f, 32.0f, &camera));
        // A loaded layer is in x order with finite positions only: the loader mends what is not.
        const IceSetLayer& layer = *layers.back();
        for (uint32_t p = 0; p < layer.placementCount(); ++p)
        {
            const IceSetPlacement placement = layer.placement(p);
            if (!std::isfinite(placement.x) || !std::isfinite(placement.y) ||
                (p > 0 && placement.x < layer.placement(p - 1).x))
            {
                std::abort();
            }
        }
    }
    for (const IceSetLayer::SPtr& layer : layers)
    {
        float from = 0.0f;
        float to = 1000.0f;
        if (layer->placementCount() > 0)
        {
            from = layer->placement(0).x;
            to = layer->placement(layer->placementCount() - 1).x;
        }
        for (int f = 0; f < kFrames; ++f)
        {
            const float t = static_cast<float>(f < kFrames / 2 ? f : kFrames - 1 - f) / (kFrames / 2);
            const float x = f == kFrames / 2 ? to + 5000.0f : from + (to - from) * t;
            camera.getLocalMatrix().setRow(3, -x, -static_cast<float>(f % 5) * 40.0f, 0.0f, 1.0f);
            context.setImmediateRun(f % 7 == 3);
            layer->update();
            IceTaskNode::updateTree(&sceneTask);
            for (const auto& [index, entry] : layer->spawned())
            {
                if (index >= layer->placementCount())
                {
                    std::abort();
                }
            }
        }
        layer->removeAll(layer->nameHash() % 2 == 0);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<uint8_t> seed = seedFile();
    if (size == 0 || size > (1u << 20))
    {
        return 0;
    }
    if (IceSSetEng::instance() == nullptr)
    {
        createServices();
    }
    IceSharedBuffer::SPtr bytes = fuzzFileOf(data, size, seed);
    IceResSetData::SPtr res = new IceResSetData("Fuzz.stb");
    if (!res->load(bytes))
    {
        if (res->data() || res->descriptorCount() != 0 || !res->scrollMapName().empty())
        {
            std::abort();
        }
        return 0;
    }
    (void)res->scrollMapName();
    for (const char* name : kNames)
    {
        (void)res->findNamedEntry(name);
    }
    IceResSetData::Descriptor past;
    if (res->descriptor(res->descriptorCount(), past))
    {
        std::abort();
    }

    IceSceneContext context;
    IceObjParams camera;
    IceTask::SPtr sceneTask = new IceTask();
    context.createLayerTasks(*sceneTask, nullptr, nullptr, &camera, 400.0f, 240.0f);
    IceSSceneContext::instance()->setCurrent(&context);
    drive(*res, camera, *sceneTask, context);
    IceSSceneContext::instance()->setCurrent(nullptr);
    return 0;
}
